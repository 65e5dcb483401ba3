#include "svg/Regions.h"

#include <algorithm>
#include <cmath>

namespace quillmere::detail {
namespace {

// Grid points per output unit: a thousandth of a unit is under a hundredth of a pixel at
// the largest density, and coordinates within CoordinateLimit stay in Clipper's fast range.
constexpr double GridScale = 1000;
// How far a curve's lines may stray from it, in output units.
constexpr double Tolerance = 0.01;
// Lines per curve at the most, whatever its size.
constexpr int MaxPieces = 256;

ClipperLib::IntPoint GridPoint(TPoint P)
{
    return {static_cast<ClipperLib::cInt>(std::llround(P.X * GridScale)),
            static_cast<ClipperLib::cInt>(std::llround(P.Y * GridScale))};
}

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

TRegion Combine(ClipperLib::ClipType Type, const TRegion& A, const TRegion& B)
{
    ClipperLib::Clipper Clipper;
    Clipper.AddPaths(A.Polygons, ClipperLib::ptSubject, true);
    Clipper.AddPaths(B.Polygons, ClipperLib::ptClip, true);
    TRegion Result;
    Clipper.Execute(Type, Result.Polygons, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return Result;
}

} // namespace

TRegion OutlineRegion(const TOutline& Outline, bool EvenOdd)
{
    ClipperLib::Paths Paths;
    for (const auto& Polygon : Flatten(Outline)) {
        ClipperLib::Path Path;
        Path.reserve(Polygon.size());
        for (const TPoint P : Polygon)
            Path.push_back(GridPoint(P));
        if (Path.size() >= 3)
            Paths.push_back(std::move(Path));
    }
    ClipperLib::Clipper Clipper;
    Clipper.AddPaths(Paths, ClipperLib::ptSubject, true);
    TRegion Result;
    const auto Rule = EvenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
    Clipper.Execute(ClipperLib::ctUnion, Result.Polygons, Rule, Rule);
    return Result;
}

TRegion Union(const TRegion& A, const TRegion& B)
{
    return Combine(ClipperLib::ctUnion, A, B);
}

TRegion Intersection(const TRegion& A, const TRegion& B)
{
    return Combine(ClipperLib::ctIntersection, A, B);
}

TOutline RegionOutline(const TRegion& Region)
{
    TOutline Outline;
    for (const ClipperLib::Path& Path : Region.Polygons) {
        if (Path.empty())
            continue;
        const auto Point = [](const ClipperLib::IntPoint& P) {
            return TPoint{static_cast<double>(P.X) / GridScale, static_cast<double>(P.Y) / GridScale};
        };
        Outline.MoveTo(Point(Path.front()));
        for (std::size_t I = 1; I < Path.size(); ++I)
            Outline.LineTo(Point(Path[I]));
        Outline.Close();
    }
    return Outline;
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
