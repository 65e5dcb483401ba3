// Areas a drawable paints, as polygons on its 108 x 108 viewport, and what of one stays
// visible under others drawn over it.
#pragma once

#include "svg/Geometry.h"
#include "svg/ResolvedPaths.h"

#include <polyclipping/clipper.hpp>

#include <vector>

namespace quillmere::detail {

// Non-overlapping polygons (outer rings counter-clockwise, holes clockwise) in units of
// 1/RegionUnitsPerDp of the viewport.
using TRegion = ClipperLib::Paths;
inline constexpr double RegionUnitsPerDp = 1000;

// The area Outline fills, by the non-zero or the even-odd rule.
TRegion FillRegion(const TOutline& Outline, bool EvenOdd);
// The area a stroke of Width along Outline covers, with its caps and joins.
TRegion StrokeRegion(const TOutline& Outline, double Width, TCap Cap, TJoin Join, double MiterLimit);

TRegion Intersection(const TRegion& A, const TRegion& B);
TRegion Difference(const TRegion& A, const TRegion& B);
TRegion Union(const TRegion& A, const TRegion& B);
// The outline of the region's rings, to be written with the even-odd rule.
TOutline OutlineOf(const TRegion& Region);

} // namespace quillmere::detail
