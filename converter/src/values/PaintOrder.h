// The paint-order property: in which order a shape's fill, stroke and markers are painted.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillmere::detail {

enum class TPaintPart : std::uint8_t { Fill, Stroke, Markers };

// The three parts of a shape's painting, the first painted first.
using TPaintOrder = std::array<TPaintPart, 3>;

inline constexpr TPaintOrder NormalPaintOrder = {TPaintPart::Fill, TPaintPart::Stroke, TPaintPart::Markers};

// normal, or up to three of fill, stroke and markers, each once, apart by white space, the
// ones left out following in their normal order; nullopt for anything else.
std::optional<TPaintOrder> ParsePaintOrder(std::string_view Text);

// Whether Order paints the stroke before the fill.
bool StrokeBeforeFill(const TPaintOrder& Order);

} // namespace quillmere::detail
