// What a resolved drawing paints, part by part, and what of each part shows where parts
// drawn after it hide it: the ground of the themed icon's tones, and of translucent groups
// drawn whole.
#pragma once

#include "svg/Regions.h"
#include "svg/ResolvedPaths.h"

#include <optional>
#include <vector>

namespace quillmere::detail {

// One paint of a resolved path, its fill or its stroke, over the area its clips let it show,
// in output coordinates: a fill's own outline by its rule where nothing clips it, else
// polygons that do not overlap, all drawn one way round.
// A paint whose gradient is round only in the coordinates its path's frame maps onto the
// output, a stretched radial one, is in those coordinates, and Frame is that frame.
struct TPaintedPart {
    TOutline Region;
    bool EvenOdd = false;
    TBounds Bounds;
    TResolvedPaint Paint;
    std::optional<TMatrix> Frame;
};

// The parts Drawing paints, in drawing order (a path's fill before its stroke), the areas it
// works out following curves within Tolerance; nullopt when they cost more than Budget allows.
std::optional<std::vector<TPaintedPart>> PaintedParts(const TResolvedDrawing& Drawing, TSweepBudget& Budget,
                                                      double Tolerance);

// Whether Paint hides what lies under it as an opaque one at Alpha does: its colour, or every
// stop of its gradient, opaque but for Alpha.
bool Hides(const TResolvedPaint& Paint, double Alpha = 1);

// What shows of a part: an outline and the rule that fills it.
struct TShownArea {
    TOutline Outline;
    bool EvenOdd = false;
};

// What shows of each of Parts where the parts drawn after it that Hiding marks hide it, all
// swept at once, curves within Tolerance: a part that nothing marked meets keeps its region,
// taken from Parts, curves and all; the others become polygons, empty where nothing shows.
// nullopt when that costs more than Budget allows.
std::optional<std::vector<TShownArea>> ShownAreas(std::vector<TPaintedPart>& Parts, const std::vector<char>& Hiding,
                                                  TSweepBudget& Budget, double Tolerance);

} // namespace quillmere::detail
