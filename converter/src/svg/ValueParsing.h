// The values of the SVG's attributes and properties as the full reading parses them:
// lengths against the viewport, names and references between elements.
#pragma once

#include "svg/Geometry.h"
#include "values/Color.h"
#include "values/Number.h"
#include "values/Paint.h"

#include <pugixml.hpp>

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
    // The font size em and ex lengths refer to, an ex taken as half an em.
    double FontSize = 16;
};

enum class TAxis { X, Y, Other };

// A length (values/Length.h) in user units; percentages of the viewport along Axis.
std::optional<double> ParseLength(std::string_view Text, TAxis Axis, double ViewportWidth, double ViewportHeight);
// A length in user units; percentages of View along Axis, em and ex of its font size.
std::optional<double> ParseLength(std::string_view Text, TAxis Axis, const TViewport& View);

// The id an href names ("#id"); empty when it names something else.
std::string_view HrefId(pugi::xml_node Element);

// Whether Element's conditions hold, as a renderer whose language is English and which
// knows no extensions reads them: requiredExtensions never does, systemLanguage where one
// of its languages is "en" or starts with "en-". An element whose conditions fail is not
// drawn, nor is it the child a switch picks.
bool MeetsConditions(pugi::xml_node Element);

} // namespace quillmere::detail
