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

// A CSS system colour keyword, in any letter case, as a browser's light colour scheme
// shows it, the deprecated ones as CSS maps them; nullopt for anything else.
std::optional<std::uint32_t> SystemColor(std::string_view Text);

// A colour as the full reading takes it: what ParseColor takes, rebeccapurple, a system
// colour, and a colour followed by an ICC colour, which names it in a profile a renderer
// may not have.
std::optional<std::uint32_t> ParseSvgColor(std::string_view Text);

} // namespace quillmere::detail
