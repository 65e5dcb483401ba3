// A CSS colour value, as SVG's fill, stroke and stop-color take it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillmere::detail {

// $AARRGGBB of Text, white space around it allowed: #rgb, #rgba, #rrggbb or #rrggbbaa; a
// colour keyword in any letter case, and none and transparent as transparent black;
// rgb(), rgba(), hsl() and hsla() with comma- or space-separated arguments, an alpha after
// "/" in the latter, channels clamped and rounded as CSS does. nullopt for anything else.
std::optional<std::uint32_t> ParseColor(std::string_view Text);

} // namespace quillmere::detail
