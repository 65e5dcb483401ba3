// Numbers and path data as the drawables write them.
#pragma once

#include "svg/Geometry.h"

#include <string>

namespace quillmere::detail {

// Number text without exponent, at most Precision significant digits and no fractional digit
// past the Precision-th; no needless zero, "-0" written "0".
std::string FormatNumber(double Value, int Precision);

// Path data Android's parser reads as written: absolute commands, no packed flags; it
// holds nothing an attribute value escapes.
std::string WritePathData(const TOutline& Outline, int Precision);

} // namespace quillmere::detail
