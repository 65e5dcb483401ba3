// Areas as polygons, for what one Android path cannot say by itself: the union and
// intersection of clip shapes, even-odd areas as non-zero ones, and strokes as outlines.
#pragma once

#include "svg/Geometry.h"

#include <clipper.hpp>

namespace quillmere::detail {

// An area in output coordinates: polygons that cover it by the non-zero rule, none
// crossing another, their points on a grid finer than any pixel a drawable is drawn at.
struct TRegion {
    ClipperLib::Paths Polygons;

    bool Empty() const { return Polygons.empty(); }
};

// What Outline covers by its fill rule, its curves as lines within a hundredth of a unit.
TRegion OutlineRegion(const TOutline& Outline, bool EvenOdd);

// What either covers.
TRegion Union(const TRegion& A, const TRegion& B);

// What both cover.
TRegion Intersection(const TRegion& A, const TRegion& B);

// The region as closed polygons, which Android's non-zero rule fills as the region.
TOutline RegionOutline(const TRegion& Region);

// Whether Outline is one closed figure (one subpath) with an area, Direction then the sign
// of that area: figures of one direction appended cover their union by the non-zero rule.
bool IsOneFigure(const TOutline& Outline, int& Direction);

} // namespace quillmere::detail
