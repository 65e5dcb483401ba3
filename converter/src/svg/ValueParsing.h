// The values of the SVG's attributes and properties as the full reading parses them:
// lengths against the viewport, colours, paints and references.
#pragma once

#include "svg/Geometry.h"
#include "values/Color.h"
#include "values/Number.h"

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere::detail {

// The element's name without an "svg:" prefix, which some tools write on every element.
std::string_view LocalName(pugi::xml_node Node);

// What percentages of lengths refer to: the nearest viewport's size in user units.
struct TViewport {
    double Width = 108;
    double Height = 108;
};

enum class TAxis { X, Y, Other };

// A length (values/Length.h) in user units; percentages of the viewport along Axis.
std::optional<double> ParseLength(std::string_view Text, TAxis Axis, double ViewportWidth, double ViewportHeight);

// An opacity, held to 0..1.
std::optional<double> ParseOpacity(std::string_view Text);

// The id in "url(#id)", "url('#id')" or "url(\"#id\")"; Rest is what follows the parenthesis.
std::optional<std::string> UrlReference(std::string_view Text, std::string_view* Rest = nullptr);

// The id an href names ("#id"); empty when it names something else.
std::string_view HrefId(pugi::xml_node Element);

// A fill or stroke as written: none, a colour, currentColor or a reference with its fallback.
struct TPaint {
    enum class TKind : std::uint8_t { None, Color, CurrentColor, Url };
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
