// Areas that one Android path cannot say by itself, written as polygons it fills the
// same: the union and intersection of clip shapes, even-odd areas as non-zero ones, and
// the area a stroke covers.
#pragma once

#include "svg/Geometry.h"
#include "svg/ResolvedPaths.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace quillmere::detail {

// One outline taking part in an area, with the rule that says what is inside it.
struct TLayer {
    const TOutline* Outline = nullptr;
    bool EvenOdd = false;
};

// The work the sweeps of one document may do together: pairs of lines compared within
// bands (those that share some width in one), the lines sorted in each band, and walked in
// each band asking each layer at each line, weighed as eight pairs and one a layer for each
// line. A sweep that would exceed it gives up, and so do all after it.
struct TSweepBudget {
    std::size_t Pairs = 50'000'000;

    // Takes Cost; false, leaving nothing, where less is left.
    bool Spend(std::size_t Cost)
    {
        if (Cost > Pairs) {
            Pairs = 0;
            return false;
        }
        Pairs -= Cost;
        return true;
    }
};

// How far a curve's lines may stray from it, in output units, unless a sweep is given its own.
inline constexpr double CurveTolerance = 0.01;

// Tells from whether a point is inside each layer whether the area covers it.
using TCoverage = std::function<bool(const std::vector<bool>& Inside)>;

// The area Covered says of Layers, as polygons that do not overlap, all drawn one way
// round, so that the non-zero rule fills exactly it; curves become lines within Tolerance.
// nullopt when the layers hold too many lines to sweep, or the sweep would spend more than
// what is left of Budget, from which it takes what it spends.
std::optional<TOutline> AreaOutline(const std::vector<TLayer>& Layers, const TCoverage& Covered, TSweepBudget& Budget,
                                    double Tolerance = CurveTolerance);

// One area in a stack drawn in order: its outline, the rule that says what is inside it,
// and whether it hides what is drawn before it.
struct TStackedLayer {
    const TOutline* Outline = nullptr;
    bool EvenOdd = false;
    bool Opaque = false;
};

// What shows of each of Stack's areas where the opaque ones drawn after it leave it
// showing, in one sweep of them all: for each, polygons that do not overlap, all drawn one
// way round; curves are followed by lines within Tolerance, and where three lines or more
// of a side follow one curve, they are written as that piece of it. nullopt when the sweep
// would spend more than what is left of Budget, from which it takes what it spends.
std::optional<std::vector<TOutline>> VisibleAreas(const std::vector<TStackedLayer>& Stack, TSweepBudget& Budget,
                                                  double Tolerance);

// The area a stroke Width wide covers along Outline, with its caps and joins, as polygons
// the non-zero rule fills; curves become lines within Tolerance. nullopt when it holds too
// many lines to sweep or Budget is spent, as for AreaOutline.
std::optional<TOutline> StrokeArea(const TOutline& Outline, double Width, TCap Cap, TJoin Join, double MiterLimit,
                                   TSweepBudget& Budget, double Tolerance = CurveTolerance);

// Whether Outline is one closed figure (one subpath) with an area, Direction then the sign
// of that area: figures of one direction appended cover their union by the non-zero rule.
bool IsOneFigure(const TOutline& Outline, int& Direction);

} // namespace quillmere::detail
