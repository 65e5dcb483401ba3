// The kinds of SVG elements, by local name, as both readings and the report tell them apart.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace quillmere::detail {

// The basic shapes: each draws an outline its attributes give, as a path's data would.
inline constexpr std::array<std::string_view, 6> BasicShapes = {"rect",     "circle",  "ellipse",
                                                                "line",     "polyline", "polygon"};
// Elements whose children are drawn where they stand.
inline constexpr std::array<std::string_view, 5> GroupingElements = {"g", "svg", "a", "switch", "use"};
// Content neither reading draws: text, images and embedded documents.
inline constexpr std::array<std::string_view, 5> UndrawnContent = {"text", "image", "foreignObject", "video",
                                                                   "canvas"};
// Elements whose content is drawn only where something refers to it, if at all.
inline constexpr std::array<std::string_view, 9> ReferencedContainers = {
    "defs", "clipPath", "mask", "pattern", "marker", "symbol", "linearGradient", "radialGradient", "filter"};

// Whether Name is one of Names.
template <std::size_t N>
constexpr bool IsOneOf(std::string_view Name, const std::array<std::string_view, N>& Names)
{
    return std::ranges::find(Names, Name) != Names.end();
}

// A path or a basic shape.
constexpr bool IsShapeElement(std::string_view Name)
{
    return Name == "path" || IsOneOf(Name, BasicShapes);
}

// A shape that encloses no area, so that only its stroke draws; a polyline's fill closes it.
constexpr bool IsOpenShape(std::string_view Name)
{
    return Name == "line";
}

// A shape that markers may decorate.
constexpr bool TakesMarkers(std::string_view Name)
{
    return Name == "path" || Name == "line" || Name == "polyline" || Name == "polygon";
}

} // namespace quillmere::detail
