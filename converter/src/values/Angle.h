// An angle: a number and its unit, as orient and CSS transforms write it.
#pragma once

#include <optional>
#include <string_view>

namespace quillmere::detail {

// Value in Unit (deg, rad, grad or turn, exact case) as degrees; nullopt for another unit.
std::optional<double> Degrees(double Value, std::string_view Unit);

// The angle Text holds in degrees: a number directly followed by one of those units or
// none, white space around it allowed; nullopt for anything else.
std::optional<double> ParseAngle(std::string_view Text);

} // namespace quillmere::detail
