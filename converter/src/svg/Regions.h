// Areas that one Android path cannot say by itself, written as polygons it fills the
// same: the union and intersection of clip shapes, even-odd areas as non-zero ones, and
// the area a stroke covers.
#pragma once

#include "svg/Geometry.h"
#include "svg/ResolvedPaths.h"

#include <functional>
#include <optional>
#include <vector>

namespace quillmere::detail {

// One outline taking part in an area, with the rule that says what is inside it.
struct TLayer {
    const TOutline* Outline = nullptr;
    bool EvenOdd = false;
};

// Tells from whether a point is inside each layer whether the area covers it.
using TCoverage = std::function<bool(const std::vector<bool>& Inside)>;

// The area Covered says of Layers, as polygons that do not overlap, all drawn one way
// round, so that the non-zero rule fills exactly it; curves become lines within a
// hundredth of a unit. nullopt when the layers hold too many lines to sweep.
std::optional<TOutline> AreaOutline(const std::vector<TLayer>& Layers, const TCoverage& Covered);

// The area a stroke Width wide covers along Outline, with its caps and joins, as polygons
// the non-zero rule fills; curves become lines within a hundredth of a unit. nullopt
// when it holds too many lines to sweep.
std::optional<TOutline> StrokeArea(const TOutline& Outline, double Width, TCap Cap, TJoin Join, double MiterLimit);

// Whether Outline is one closed figure (one subpath) with an area, Direction then the sign
// of that area: figures of one direction appended cover their union by the non-zero rule.
bool IsOneFigure(const TOutline& Outline, int& Direction);

} // namespace quillmere::detail
