#include "svg/Regions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillmere::detail {
namespace {

// How far a curve's lines may stray from it, in output units.
constexpr double Tolerance = 0.01;
// Lines per curve at the most, whatever its size.
constexpr int MaxPieces = 256;
// Lines an area is swept over at the most: its crossings are sought pairwise within bands.
constexpr std::size_t MaxEdges = 20000;

double Distance(TPoint A, TPoint B)
{
    return std::hypot(A.X - B.X, A.Y - B.Y);
}

// Lines enough to keep a curve within Tolerance: its deviation from a chord falls with the
// square of the pieces, bounded by its control points' second differences.
int Pieces(double SecondDifference, double Factor)
{
    const double Count = std::ceil(std::sqrt(Factor * SecondDifference / Tolerance));
    return std::clamp(static_cast<int>(std::isfinite(Count) ? Count : MaxPieces), 1, MaxPieces);
}

// Outline's subpaths as polygons, in output units.
std::vector<std::vector<TPoint>> Flatten(const TOutline& Outline)
{
    std::vector<std::vector<TPoint>> Polygons;
    std::size_t Next = 0;
    TPoint Current, Start;
    // After a close, the next segment starts a figure of its own at the closed one's start.
    bool Open = false;
    const auto Add = [&](TPoint P) {
        if (!Open) {
            Polygons.emplace_back();
            Polygons.back().push_back(Start);
            Open = true;
        }
        Polygons.back().push_back(P);
        Current = P;
    };
    for (const TSegment Segment : Outline.Segments) {
        switch (Segment) {
        case TSegment::Move:
            Start = Current = Outline.Points[Next++];
            Open = false;
            break;
        case TSegment::Line:
            Add(Outline.Points[Next++]);
            break;
        case TSegment::Quad: {
            const TPoint P0 = Current, P1 = Outline.Points[Next], P2 = Outline.Points[Next + 1];
            Next += 2;
            const int Count = Pieces(Distance({P0.X - P1.X, P0.Y - P1.Y}, {P1.X - P2.X, P1.Y - P2.Y}), 0.25);
            for (int I = 1; I <= Count; ++I) {
                const double T = static_cast<double>(I) / Count, S = 1 - T;
                Add({S * S * P0.X + 2 * S * T * P1.X + T * T * P2.X, S * S * P0.Y + 2 * S * T * P1.Y + T * T * P2.Y});
            }
            break;
        }
        case TSegment::Cubic: {
            const TPoint P0 = Current, P1 = Outline.Points[Next], P2 = Outline.Points[Next + 1],
                         P3 = Outline.Points[Next + 2];
            Next += 3;
            const double Bend = std::max(Distance({P0.X - P1.X, P0.Y - P1.Y}, {P1.X - P2.X, P1.Y - P2.Y}),
                                         Distance({P1.X - P2.X, P1.Y - P2.Y}, {P2.X - P3.X, P2.Y - P3.Y}));
            const int Count = Pieces(Bend, 0.75);
            for (int I = 1; I <= Count; ++I) {
                const double T = static_cast<double>(I) / Count, S = 1 - T;
                const double A = S * S * S, B = 3 * S * S * T, C = 3 * S * T * T, D = T * T * T;
                Add({A * P0.X + B * P1.X + C * P2.X + D * P3.X, A * P0.Y + B * P1.Y + C * P2.Y + D * P3.Y});
            }
            break;
        }
        case TSegment::Close:
            Current = Start;
            Open = false;
            break;
        }
    }
    return Polygons;
}

// One line of a layer, its top above its bottom, and which way round it goes.
struct TEdge {
    TPoint Top, Bottom;
    int Winding = 0;
    std::size_t Layer = 0;

    double XAt(double Y) const
    {
        return Bottom.Y == Top.Y ? Top.X : Top.X + (Bottom.X - Top.X) * (Y - Top.Y) / (Bottom.Y - Top.Y);
    }
};

// The height where A and B cross strictly between Low and High, if they do.
std::optional<double> Crossing(const TEdge& A, const TEdge& B, double Low, double High)
{
    const double A0 = A.XAt(Low) - B.XAt(Low), A1 = A.XAt(High) - B.XAt(High);
    if ((A0 < 0) == (A1 < 0) || A0 == 0 || A1 == 0)
        return std::nullopt;
    const double Y = Low + (High - Low) * A0 / (A0 - A1);
    return Y > Low && Y < High ? std::optional<double>(Y) : std::nullopt;
}

// A polygon being built band by band: its left side downwards, its right side upwards.
struct TColumn {
    std::vector<TPoint> Left, Right;
    bool Continued = false;
};

} // namespace

std::optional<TOutline> AreaOutline(const std::vector<TLayer>& Layers, const TCoverage& Covered)
{
    std::vector<TEdge> Edges;
    std::vector<double> Heights;
    for (std::size_t Layer = 0; Layer < Layers.size(); ++Layer)
        for (const auto& Polygon : Flatten(*Layers[Layer].Outline))
            for (std::size_t I = 0; I < Polygon.size(); ++I) {
                const TPoint A = Polygon[I], B = Polygon[(I + 1) % Polygon.size()];
                if (!std::isfinite(A.X) || !std::isfinite(A.Y))
                    return std::nullopt;
                Heights.push_back(A.Y);
                if (A.Y != B.Y)
                    Edges.push_back(A.Y < B.Y ? TEdge{A, B, 1, Layer} : TEdge{B, A, -1, Layer});
                if (Edges.size() > MaxEdges)
                    return std::nullopt;
            }
    std::ranges::sort(Heights);
    Heights.erase(std::unique(Heights.begin(), Heights.end()), Heights.end());
    std::ranges::sort(Edges, [](const TEdge& A, const TEdge& B) { return A.Top.Y < B.Top.Y; });

    TOutline Area;
    std::vector<TColumn> Open, Next;
    const auto Finish = [&](TColumn& Column) {
        Area.MoveTo(Column.Left.front());
        for (std::size_t I = 1; I < Column.Left.size(); ++I)
            Area.LineTo(Column.Left[I]);
        for (auto P = Column.Right.rbegin(); P != Column.Right.rend(); ++P)
            Area.LineTo(*P);
        Area.Close();
    };
    std::vector<const TEdge*> Active;
    std::vector<bool> Inside(Layers.size());
    std::vector<int> Windings(Layers.size());
    std::size_t Entering = 0;
    for (std::size_t H = 0; H + 1 < Heights.size(); ++H) {
        while (Entering < Edges.size() && Edges[Entering].Top.Y <= Heights[H])
            Active.push_back(&Edges[Entering++]);
        std::erase_if(Active, [&](const TEdge* Edge) { return Edge->Bottom.Y <= Heights[H]; });
        // Bands between vertices, cut again where lines cross, so that no two cross inside one.
        std::vector<double> Cuts{Heights[H], Heights[H + 1]};
        for (std::size_t I = 0; I < Active.size(); ++I)
            for (std::size_t J = I + 1; J < Active.size(); ++J)
                if (const auto Y = Crossing(*Active[I], *Active[J], Heights[H], Heights[H + 1]))
                    Cuts.push_back(*Y);
        std::ranges::sort(Cuts);
        for (std::size_t C = 0; C + 1 < Cuts.size(); ++C) {
            const double Low = Cuts[C], High = Cuts[C + 1], Middle = (Low + High) / 2;
            if (!(High > Low))
                continue;
            std::ranges::sort(Active, [&](const TEdge* A, const TEdge* B) { return A->XAt(Middle) < B->XAt(Middle); });
            std::ranges::fill(Windings, 0);
            bool Covering = false;
            const TEdge* Left = nullptr;
            for (const TEdge* Edge : Active) {
                Windings[Edge->Layer] += Edge->Winding;
                for (std::size_t L = 0; L < Layers.size(); ++L)
                    Inside[L] = Layers[L].EvenOdd ? Windings[L] % 2 != 0 : Windings[L] != 0;
                const bool Now = Covered(Inside);
                if (Now == Covering)
                    continue;
                Covering = Now;
                if (Now) {
                    Left = Edge;
                    continue;
                }
                const TPoint TopLeft{Left->XAt(Low), Low}, TopRight{Edge->XAt(Low), Low};
                const TPoint BottomLeft{Left->XAt(High), High}, BottomRight{Edge->XAt(High), High};
                if (TopRight.X - TopLeft.X <= 0 && BottomRight.X - BottomLeft.X <= 0)
                    continue;
                const auto Continues = [&](const TColumn& Column) {
                    return !Column.Continued && Column.Left.back().Y == Low &&
                           std::abs(Column.Left.back().X - TopLeft.X) < 1e-9 &&
                           std::abs(Column.Right.back().X - TopRight.X) < 1e-9;
                };
                const auto Found = std::ranges::find_if(Open, Continues);
                if (Found != Open.end()) {
                    Found->Continued = true;
                    Found->Left.push_back(BottomLeft);
                    Found->Right.push_back(BottomRight);
                    Next.push_back(std::move(*Found));
                } else {
                    Next.push_back(TColumn{{TopLeft, BottomLeft}, {TopRight, BottomRight}, true});
                }
            }
            for (TColumn& Column : Open)
                if (!Column.Continued)
                    Finish(Column);
            Open.clear();
            std::swap(Open, Next);
            for (TColumn& Column : Open)
                Column.Continued = false;
        }
    }
    for (TColumn& Column : Open)
        Finish(Column);
    return Area;
}

bool IsOneFigure(const TOutline& Outline, int& Direction)
{
    const auto Polygons = Flatten(Outline);
    if (Polygons.size() != 1)
        return false;
    double Area = 0;
    for (const auto& Polygon : Polygons)
        for (std::size_t I = 0; I < Polygon.size(); ++I) {
            const TPoint A = Polygon[I], B = Polygon[(I + 1) % Polygon.size()];
            Area += A.X * B.Y - B.X * A.Y;
        }
    if (Area == 0 || !std::isfinite(Area))
        return false;
    Direction = Area > 0 ? 1 : -1;
    return true;
}

} // namespace quillmere::detail
