// The fill and stroke properties: a paint, and the references to paint servers in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere::detail {

// The id in "url(#id)", "url('#id')" or "url(\"#id\")"; Rest is what follows the parenthesis.
std::optional<std::string> UrlReference(std::string_view Text, std::string_view* Rest = nullptr);

// A fill or stroke as written: none, a colour, currentColor, a reference with its fallback,
// or the fill or stroke of the element a marker or a use's content is drawn for.
struct TPaint {
    enum class TKind : std::uint8_t { None, Color, CurrentColor, Url, ContextFill, ContextStroke };
    TKind Kind = TKind::None;
    std::uint32_t Argb = 0;
    std::string Url;
    // What a reference that leads nowhere draws instead: none unless the SVG names a colour.
    TKind FallbackKind = TKind::None;
    std::uint32_t FallbackArgb = 0;
};

// A fill or stroke value; nullopt when it is none of the paint forms.
std::optional<TPaint> ParsePaint(std::string_view Text);

} // namespace quillmere::detail
