#include "svg/Regions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace quillmere::detail {
namespace {

// Lines an area is swept over at the most: its crossings are sought pairwise within bands.
constexpr std::size_t MaxEdges = 20000;

// Outline's subpaths as polygons, in its units.
std::vector<std::vector<TPoint>> Flatten(const TOutline& Outline, double Tolerance)
{
    std::vector<std::vector<TPoint>> Polygons;
    for (TPolyline& Line : FlattenOutline(Outline, Tolerance))
        Polygons.push_back(std::move(Line.Points));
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

// The stretch of width a line takes in a band.
struct TSpan {
    double Left = 0, Right = 0;
    const TEdge* Edge = nullptr;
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

bool Near(double A, double B)
{
    return std::abs(A - B) < 1e-9;
}

// Adds P to a column's side, in place of the last point where that lies on the line to P.
void ExtendSide(std::vector<TPoint>& Side, TPoint P)
{
    if (Side.size() >= 2) {
        const TPoint A = Side[Side.size() - 2], B = Side.back();
        const double Cross = (B.X - A.X) * (P.Y - A.Y) - (B.Y - A.Y) * (P.X - A.X);
        if (std::abs(Cross) <= 1e-9 * std::max(1.0, std::hypot(P.X - A.X, P.Y - A.Y))) {
            Side.back() = P;
            return;
        }
    }
    Side.push_back(P);
}

} // namespace

std::optional<TOutline> AreaOutline(const std::vector<TLayer>& Layers, const TCoverage& Covered, TSweepBudget& Budget,
                                    double Tolerance)
{
    std::vector<TEdge> Edges;
    std::vector<double> Heights;
    for (std::size_t Layer = 0; Layer < Layers.size(); ++Layer)
        for (const auto& Polygon : Flatten(*Layers[Layer].Outline, Tolerance))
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
    // Sorting the lines and their heights is work too, charged before it is done.
    const std::size_t Setup = 16 * (Edges.size() + Heights.size()) + 1;
    if (Setup > Budget.Pairs) {
        Budget.Pairs = 0;
        return std::nullopt;
    }
    Budget.Pairs -= Setup;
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
    // Kept from band to band, so that their storage is reused: the active lines with
    // where they stand across the middle of a band, and the rest.
    std::vector<std::pair<double, const TEdge*>> Keyed;
    std::vector<TSpan> Spans;
    std::vector<double> Cuts;
    std::vector<std::array<TPoint, 4>> Stretches;
    std::vector<bool> Inside(Layers.size());
    std::vector<int> Windings(Layers.size());
    std::size_t Entering = 0;
    for (std::size_t H = 0; H + 1 < Heights.size(); ++H) {
        while (Entering < Edges.size() && Edges[Entering].Top.Y <= Heights[H])
            Active.push_back(&Edges[Entering++]);
        std::erase_if(Active, [&](const TEdge* Edge) { return Edge->Bottom.Y <= Heights[H]; });
        // Bands between vertices, cut again where lines cross, so that no two cross inside one.
        Cuts.assign({Heights[H], Heights[H + 1]});
        // Two lines cross inside the band only where the stretches of width they take in it
        // overlap: sorted by their left ends, each is compared with those starting before
        // its right end, a few in a thin band.
        const std::size_t Sorting = 8 * Active.size() + 1;
        if (Sorting > Budget.Pairs) {
            Budget.Pairs = 0;
            return std::nullopt;
        }
        Budget.Pairs -= Sorting;
        Spans.clear();
        for (const TEdge* Edge : Active) {
            const double Top = Edge->XAt(Heights[H]), Bottom = Edge->XAt(Heights[H + 1]);
            Spans.push_back({std::min(Top, Bottom), std::max(Top, Bottom), Edge});
        }
        std::ranges::sort(Spans, [](const TSpan& A, const TSpan& B) { return A.Left < B.Left; });
        for (std::size_t I = 0; I < Spans.size(); ++I)
            for (std::size_t J = I + 1; J < Spans.size() && Spans[J].Left <= Spans[I].Right; ++J) {
                if (Budget.Pairs == 0)
                    return std::nullopt;
                --Budget.Pairs;
                if (const auto Y = Crossing(*Spans[I].Edge, *Spans[J].Edge, Heights[H], Heights[H + 1]))
                    Cuts.push_back(*Y);
            }
        std::ranges::sort(Cuts);
        for (std::size_t C = 0; C + 1 < Cuts.size(); ++C) {
            const double Low = Cuts[C], High = Cuts[C + 1], Middle = (Low + High) / 2;
            if (!(High > Low))
                continue;
            // Each band sorts its lines and walks them, asking of every layer at each: that,
            // too, is work the budget counts.
            const std::size_t Walk = Active.size() * (8 + Layers.size()) + 1;
            if (Walk > Budget.Pairs) {
                Budget.Pairs = 0;
                return std::nullopt;
            }
            Budget.Pairs -= Walk;
            // The lines keep their order from the band before but where they crossed or
            // entered: sorted by insertion, each step a pair the budget counts.
            Keyed.clear();
            for (const TEdge* Edge : Active)
                Keyed.push_back({Edge->XAt(Middle), Edge});
            for (std::size_t I = 1; I < Keyed.size(); ++I) {
                const auto Moving = Keyed[I];
                std::size_t J = I;
                for (; J > 0 && Moving.first < Keyed[J - 1].first; --J) {
                    if (Budget.Pairs == 0)
                        return std::nullopt;
                    --Budget.Pairs;
                    Keyed[J] = Keyed[J - 1];
                }
                Keyed[J] = Moving;
            }
            for (std::size_t I = 0; I < Keyed.size(); ++I)
                Active[I] = Keyed[I].second;
            std::ranges::fill(Windings, 0);
            Inside.assign(Layers.size(), false);
            // The covered stretches of this band, those that touch taken as one.
            Stretches.clear();
            bool Covering = false;
            const TEdge* Left = nullptr;
            for (const TEdge* Edge : Active) {
                // Only the edge's own layer can change whether the point is inside it.
                const std::size_t L = Edge->Layer;
                Windings[L] += Edge->Winding;
                Inside[L] = Layers[L].EvenOdd ? Windings[L] % 2 != 0 : Windings[L] != 0;
                const bool Now = Covered(Inside);
                if (Now == Covering)
                    continue;
                Covering = Now;
                if (Now) {
                    Left = Edge;
                    continue;
                }
                const std::array<TPoint, 4> Stretch{TPoint{Left->XAt(Low), Low}, TPoint{Edge->XAt(Low), Low},
                                                    TPoint{Left->XAt(High), High}, TPoint{Edge->XAt(High), High}};
                if (Stretch[1].X - Stretch[0].X <= 0 && Stretch[3].X - Stretch[2].X <= 0)
                    continue;
                if (!Stretches.empty() && Near(Stretches.back()[1].X, Stretch[0].X) &&
                    Near(Stretches.back()[3].X, Stretch[2].X)) {
                    Stretches.back()[1] = Stretch[1];
                    Stretches.back()[3] = Stretch[3];
                } else {
                    Stretches.push_back(Stretch);
                }
            }
            std::size_t Cursor = 0;
            for (const auto& Stretch : Stretches) {
                const TPoint TopLeft = Stretch[0], TopRight = Stretch[1], BottomLeft = Stretch[2],
                             BottomRight = Stretch[3];
                const auto Continues = [&](const TColumn& Column) {
                    return !Column.Continued && Column.Left.back().Y == Low && Near(Column.Left.back().X, TopLeft.X) &&
                           Near(Column.Right.back().X, TopRight.X);
                };
                // The columns come in the order of their stretches: one pass over them finds
                // each one that goes on; one not found starts a column of its own, as exact.
                while (Cursor < Open.size() &&
                       (Open[Cursor].Continued || Open[Cursor].Left.back().X < TopLeft.X - 1e-9))
                    ++Cursor;
                const auto Found = Cursor < Open.size() && Continues(Open[Cursor])
                                       ? Open.begin() + static_cast<std::ptrdiff_t>(Cursor)
                                       : Open.end();
                if (Found != Open.end()) {
                    Found->Continued = true;
                    // A point in line with the two before it adds nothing.
                    ExtendSide(Found->Left, BottomLeft);
                    ExtendSide(Found->Right, BottomRight);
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

std::optional<TOutline> StrokeArea(const TOutline& Outline, double Width, TCap Cap, TJoin Join, double MiterLimit,
                                   TSweepBudget& Budget, double Tolerance)
{
    if (Budget.Pairs == 0)
        return std::nullopt;
    const double H = Width / 2;
    TOutline Pieces;
    std::size_t Lines = 0;
    // Each piece drawn the same way round, so that the non-zero rule fills their union.
    const auto Add = [&](std::vector<TPoint> Polygon) {
        double Area = 0;
        for (std::size_t I = 0; I < Polygon.size(); ++I) {
            const TPoint A = Polygon[I], B = Polygon[(I + 1) % Polygon.size()];
            Area += A.X * B.Y - B.X * A.Y;
        }
        if (!(std::abs(Area) > 0))
            return;
        if (Area < 0)
            std::ranges::reverse(Polygon);
        Lines += Polygon.size();
        Pieces.MoveTo(Polygon.front());
        for (std::size_t I = 1; I < Polygon.size(); ++I)
            Pieces.LineTo(Polygon[I]);
        Pieces.Close();
    };
    // A slice of the pen's disc about Centre, Sweep radians on from the angle From.
    const auto Slice = [&](TPoint Centre, double From, double Sweep) {
        const double Step = 2 * std::acos(std::max(-1.0, 1 - Tolerance / std::max(H, Tolerance)));
        const int Count = PieceCount(std::ceil(std::abs(Sweep) / Step));
        std::vector<TPoint> Polygon{Centre};
        for (int I = 0; I <= Count; ++I) {
            const double Angle = From + Sweep * I / Count;
            Polygon.push_back({Centre.X + H * std::cos(Angle), Centre.Y + H * std::sin(Angle)});
        }
        Add(std::move(Polygon));
    };
    const auto Plus = [](TPoint A, TPoint B, double F) { return TPoint{A.X + B.X * F, A.Y + B.Y * F}; };
    for (TPolyline& Line : FlattenOutline(Outline, Tolerance)) {
        std::vector<TPoint>& P = Line.Points;
        P.erase(std::unique(P.begin(), P.end(), [](TPoint A, TPoint B) { return A.X == B.X && A.Y == B.Y; }), P.end());
        if (Line.Closed && P.size() > 1 && P.front().X == P.back().X && P.front().Y == P.back().Y)
            P.pop_back();
        if (P.size() == 1) {
            // A subpath without length draws its caps, a square one upright.
            if (Cap == TCap::Round)
                Slice(P[0], 0, 2 * std::numbers::pi);
            else if (Cap == TCap::Square)
                Add({{P[0].X - H, P[0].Y - H}, {P[0].X + H, P[0].Y - H}, {P[0].X + H, P[0].Y + H}, {P[0].X - H, P[0].Y + H}});
            continue;
        }
        const std::size_t Count = P.size();
        const std::size_t Segments = Line.Closed ? Count : Count - 1;
        const auto Direction = [&](std::size_t I) {
            const TPoint A = P[I % Count], B = P[(I + 1) % Count];
            const double Length = std::hypot(B.X - A.X, B.Y - A.Y);
            return TPoint{(B.X - A.X) / Length, (B.Y - A.Y) / Length};
        };
        for (std::size_t I = 0; I < Segments; ++I) {
            const TPoint D = Direction(I), A = P[I], B = P[(I + 1) % Count];
            const TPoint N{-D.Y * H, D.X * H};
            Add({Plus(A, N, 1), Plus(B, N, 1), Plus(B, N, -1), Plus(A, N, -1)});
        }
        for (std::size_t I = Line.Closed ? 0 : 1; I < (Line.Closed ? Count : Count - 1); ++I) {
            const TPoint D0 = Direction(I + Count - 1), D1 = Direction(I), V = P[I];
            const double Cross = D0.X * D1.Y - D0.Y * D1.X, Dot = D0.X * D1.X + D0.Y * D1.Y;
            if (std::abs(Cross) < 1e-12 && Dot > 0)
                continue;
            // The join fills the outer side of the turn.
            const double Side = Cross > 0 ? -1 : 1;
            const TPoint U0{-D0.Y * Side, D0.X * Side}, U1{-D1.Y * Side, D1.X * Side};
            const TPoint A = Plus(V, U0, H), B = Plus(V, U1, H);
            if (Join == TJoin::Round) {
                const double From = std::atan2(U0.Y, U0.X);
                double Sweep = std::atan2(U1.Y, U1.X) - From;
                while (Sweep > std::numbers::pi)
                    Sweep -= 2 * std::numbers::pi;
                while (Sweep < -std::numbers::pi)
                    Sweep += 2 * std::numbers::pi;
                Slice(V, From, Sweep);
                continue;
            }
            const TPoint Sum{U0.X + U1.X, U0.Y + U1.Y};
            const double Half = std::hypot(Sum.X, Sum.Y) / 2;
            if (Join == TJoin::Miter && Half > 0 && 1 / Half <= MiterLimit)
                Add({V, A, Plus(V, Sum, H / (2 * Half * Half)), B});
            else
                Add({V, A, B});
        }
        if (!Line.Closed && Cap != TCap::Butt) {
            for (const bool AtStart : {true, false}) {
                const TPoint End = AtStart ? P.front() : P.back();
                TPoint D = AtStart ? Direction(0) : Direction(Count - 2);
                if (AtStart)
                    D = {-D.X, -D.Y};
                const TPoint N{-D.Y * H, D.X * H};
                if (Cap == TCap::Square)
                    Add({Plus(End, N, 1), Plus(Plus(End, N, 1), D, H), Plus(Plus(End, N, -1), D, H), Plus(End, N, -1)});
                else
                    Slice(End, std::atan2(N.Y, N.X), -std::numbers::pi);
            }
        }
        if (Lines > MaxEdges || 16 * Lines > Budget.Pairs)
            return std::nullopt;
    }
    return AreaOutline({{&Pieces, false}}, [](const std::vector<bool>& Inside) { return Inside[0]; }, Budget, Tolerance);
}

bool IsOneFigure(const TOutline& Outline, int& Direction)
{
    const auto Polygons = Flatten(Outline, CurveTolerance);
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
