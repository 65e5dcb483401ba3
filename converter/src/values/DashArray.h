// The stroke-dasharray property: the lengths of dashes and gaps along a stroke.
#pragma once

#include "values/Length.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace quillmere::detail {

// Values of a dash array read at most: no drawing needs more, and every element that
// inherits one carries it.
inline constexpr std::size_t MaxDashValues = 1000;

// A dash array's lengths as written, none for none; TooLong where it holds more than
// MaxDashValues, the rest not read.
struct TDashArray {
    std::vector<TLength> Lengths;
    bool TooLong = false;
};

// A dash array: none, or lengths, percentages or numbers apart by white space, a comma or
// both. nullopt when a value is no such thing, or is negative: SVG leaves such a value out.
std::optional<TDashArray> ParseDashArray(std::string_view Text);

} // namespace quillmere::detail
