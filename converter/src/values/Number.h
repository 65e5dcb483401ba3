// A number, or a number or percentage, as the whole of an attribute or property value.
#pragma once

#include <optional>
#include <string_view>

namespace quillmere::detail {

// The number Text holds, white space around it allowed; nullopt when it holds anything else.
std::optional<double> ParseNumber(std::string_view Text);

// A number, or a percentage as a fraction (50% is 0.5); nullopt for anything else.
std::optional<double> ParseNumberOrPercent(std::string_view Text);

// An opacity: a number or percentage held to 0..1; nullopt for anything else.
std::optional<double> ParseOpacity(std::string_view Text);

} // namespace quillmere::detail
