/*
 * Turns outlines into integer polygons, combines these with Clipper and turns the result back into
 * an outline. Fills and strokes both pass through the same flattening and rounding, so their
 * regions lie on one grid and can be intersected, subtracted or joined without conversion.
 * Coordinates become dp again only in the last step, when an outline is made of the rings. No
 * state is kept between calls: each builds its own Clipper object and returns a new region.
 */
#include "output/PaintRegions.h"

#include "output/PaintedArea.h"


#include <algorithm>
#include <cmath>

namespace quillmere::detail {

namespace {

using namespace ClipperLib;

IntPoint ToUnits(TPoint P)
{
    const auto Units = [](double V) {
        // Clamped before rounding, because llround has no defined result for a value its type
        // cannot hold. 12.3456 dp becomes 12346 units.
        return static_cast<cInt>(std::llround(std::clamp(V, -CoordinateLimit, CoordinateLimit) * RegionUnitsPerDp));
    };
    return {Units(P.X), Units(P.Y)};
}

// Sub-paths of Outline as polylines in units, curves flattened; Closed tells which ended in a close.
struct TPolylines {
    Paths Lines;
    std::vector<bool> Closed;
};

TPolylines Flatten(const TOutline& Outline)
{
    TPolylines Out;
    for (const TPolyline& Line : FlattenOutline(Outline)) {
        Path Units;
        // Compared after rounding, so points that fall on the same unit count once and the size
        // checks of the callers see only steps that have a length.
        for (const TPoint& P : Line.Points)
            if (Units.empty() || Units.back() != ToUnits(P))
                Units.push_back(ToUnits(P));
        // Pushed even when few points are left, so that Lines and Closed keep the same index for a
        // sub-path.
        Out.Lines.push_back(std::move(Units));
        Out.Closed.push_back(Line.Closed);
    }
    return Out;
}

// Non-zero suits both operands because holes run against their outer ring: inside a hole the
// windings cancel, 1 - 1 = 0.
TRegion Combine(ClipType Type, const TRegion& A, const TRegion& B)
{
    Clipper Engine;
    Engine.AddPaths(A, ptSubject, true);
    Engine.AddPaths(B, ptClip, true);
    TRegion Result;
    Engine.Execute(Type, Result, pftNonZero, pftNonZero);
    return Result;
}

} // namespace

TRegion FillRegion(const TOutline& Outline, bool EvenOdd)
{
    TPolylines Lines = Flatten(Outline);
    Clipper Engine;
    // Added as closed whatever the Closed flag says, since a fill joins the last point to the
    // first.
    for (const Path& Line : Lines.Lines)
        if (Line.size() >= 3)
            Engine.AddPath(Line, ptSubject, true);
    TRegion Result;
    const PolyFillType Rule = EvenOdd ? pftEvenOdd : pftNonZero;
    Engine.Execute(ctUnion, Result, Rule, Rule);
    return Result;
}

TRegion StrokeRegion(const TOutline& Outline, double Width, TCap Cap, TJoin Join, double MiterLimit)
{
    // Written as a negation so that a NaN width also gives an empty region.
    if (!(Width > 0))
        return {};
    const TPolylines Lines = Flatten(Outline);
    // Clipper squares a join beyond the miter limit where a renderer bevels it: a little
    // more, never less, than is drawn.
    const JoinType Joins = Join == TJoin::Round ? jtRound : Join == TJoin::Miter ? jtMiter : jtSquare;
    const EndType Ends = Cap == TCap::Round ? etOpenRound : Cap == TCap::Square ? etOpenSquare : etOpenButt;
    // Round joins and caps may stray 10 units, or 0.01 dp, from a true arc.
    ClipperOffset Offset(std::max(MiterLimit, 1.0), 0.01 * RegionUnitsPerDp);
    for (std::size_t I = 0; I < Lines.Lines.size(); ++I) {
        const Path& Line = Lines.Lines[I];
        // A closed sub-path left with two points is stroked as an open line, with caps.
        if (Lines.Closed[I] && Line.size() >= 3)
            Offset.AddPath(Line, Joins, etClosedLine);
        else if (Line.size() >= 2)
            Offset.AddPath(Line, Joins, Ends);
    }
    TRegion Result;
    // The offset goes to each side of the line, hence half the width: a width of 3 dp gives 1500
    // units.
    Offset.Execute(Result, Width / 2 * RegionUnitsPerDp);
    return Result;
}

TRegion Intersection(const TRegion& A, const TRegion& B)
{
    if (A.empty() || B.empty())
        return {};
    return Combine(ctIntersection, A, B);
}

TRegion Difference(const TRegion& A, const TRegion& B)
{
    if (A.empty() || B.empty())
        return A;
    return Combine(ctDifference, A, B);
}

TRegion Union(const TRegion& A, const TRegion& B)
{
    return Combine(ctUnion, A, B);
}

// The division is in floating point and keeps fractions of a dp: 1500 units give 1.5.
TOutline OutlineOf(const TRegion& Region)
{
    TOutline Outline;
    for (const Path& Ring : Region) {
        if (Ring.size() < 3)
            continue;
        Outline.MoveTo({Ring[0].X / RegionUnitsPerDp, Ring[0].Y / RegionUnitsPerDp});
        for (std::size_t I = 1; I < Ring.size(); ++I)
            Outline.LineTo({Ring[I].X / RegionUnitsPerDp, Ring[I].Y / RegionUnitsPerDp});
        Outline.Close();
    }
    return Outline;
}

} // namespace quillmere::detail
