// Path data in pieces short enough for Android's resource tools.
#pragma once

#include "quillmere/Conversion.h"
#include "svg/Geometry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quillmere::detail {

// The longest attribute value Android's resource tools store: aapt2 puts the text
// "STRING_TOO_LARGE" in place of a longer one, and the drawable then fails to inflate.
inline constexpr std::size_t MaxAttributeBytes = 32767;

// How far the lines of a cut piece may stray from the curves they follow, in output
// units: a fifth of a pixel at 4 px a dp.
inline constexpr double CutTolerance = 0.05;

// How a path's outline may be taken apart: the digits of its numbers; how far what is
// drawn reaches past the outline (half a stroke, with its joins); whether its area may be
// cut (a fill's may, a stroke's may not), by which rule, and within what tolerance of its
// curves, in the outline's units; and, where GridScale is not 0, that its x maps onto the
// output's as GridScale x + GridOffset, so that cuts go along whole dp, which are pixel
// edges at every density of whole pixels a dp and leave no seam there.
struct TPieceRules {
    int Precision = 5;
    double Reach = 0;
    bool Cuttable = true;
    bool EvenOdd = false;
    double Tolerance = CutTolerance;
    double GridScale = 1;
    double GridOffset = 0;
};

// Path data of at most this many bytes is cut into pieces; longer data, a hundred pieces
// and more, makes a drawable the launcher stalls on anyway and is left out.
inline constexpr std::size_t MaxCutBytes = 4 * 1024 * 1024;

// Outline, whose path data Length bytes long is longer than MaxAttributeBytes, as the
// path data of pieces of at most MaxAttributeBytes that, each drawn as a path of the same
// paint, draw what the whole does: its subpaths in groups whose bounds, Reach about them,
// do not meet, and a group still too long cut across into the vertical slabs of its area,
// curves kept as pieces. nullopt where it cannot be taken apart so.
std::optional<std::vector<std::string>> CutPathData(const TOutline& Outline, std::size_t Length,
                                                    const TPieceRules& Rules);

// The finding for Count paths left out, that could not be taken apart so.
TFinding TooLongFinding(std::size_t Count);

} // namespace quillmere::detail
