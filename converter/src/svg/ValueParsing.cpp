#include "svg/ValueParsing.h"

#include "quillmere/Ascii.h"

#include "values/Length.h"
#include "values/Number.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillmere::detail {

using ascii::EqualsIgnoringCase;
using ascii::Trim;

// The element's name without an "svg:" prefix, which some tools write on every element.
std::string_view LocalName(pugi::xml_node Node)
{
    std::string_view Name = Node.name();
    if (Name.starts_with("svg:"))
        Name.remove_prefix(4);
    return Name;
}

std::optional<double> ParseLength(std::string_view Text, TAxis Axis, double ViewportWidth, double ViewportHeight)
{
    const auto Length = ParseLength(Text);
    if (!Length)
        return std::nullopt;
    const double Reference = Axis == TAxis::X   ? ViewportWidth
                             : Axis == TAxis::Y ? ViewportHeight
                                                : std::hypot(ViewportWidth, ViewportHeight) / std::sqrt(2.0);
    return UserUnits(*Length, Reference);
}

std::optional<double> ParseOpacity(std::string_view Text)
{
    const auto Value = ParseNumberOrPercent(Text);
    if (!Value)
        return std::nullopt;
    return std::clamp(*Value, 0.0, 1.0);
}

// The id in "url(#id)", "url('#id')" or "url(\"#id\")"; Rest is what follows the parenthesis.
std::optional<std::string> UrlReference(std::string_view Text, std::string_view* Rest)
{
    Text = Trim(Text);
    if (!Text.starts_with("url("))
        return std::nullopt;
    const std::size_t Close = Text.find(')');
    if (Close == std::string_view::npos)
        return std::nullopt;
    std::string_view Inside = Trim(Text.substr(4, Close - 4));
    if (Inside.size() >= 2 && (Inside.front() == '"' || Inside.front() == '\'') && Inside.back() == Inside.front())
        Inside = Trim(Inside.substr(1, Inside.size() - 2));
    if (!Inside.starts_with('#'))
        return std::nullopt;
    if (Rest)
        *Rest = Trim(Text.substr(Close + 1));
    return std::string(Inside.substr(1));
}

// The id an href names ("#id"); empty when it names something else.
std::string_view HrefId(pugi::xml_node Element)
{
    std::string_view Href = Element.attribute("href").value();
    if (Href.empty())
        Href = Element.attribute("xlink:href").value();
    Href = Trim(Href);
    return Href.starts_with('#') ? Href.substr(1) : std::string_view();
}

std::optional<TPaint> ParsePaint(std::string_view Text)
{
    Text = Trim(Text);
    TPaint Paint;
    if (Text == "none")
        return Paint;
    if (EqualsIgnoringCase(Text, "currentColor")) {
        Paint.Kind = TPaint::TKind::CurrentColor;
        return Paint;
    }
    std::string_view Rest;
    if (auto Id = UrlReference(Text, &Rest)) {
        Paint.Kind = TPaint::TKind::Url;
        Paint.Url = std::move(*Id);
        if (EqualsIgnoringCase(Rest, "currentColor"))
            Paint.FallbackKind = TPaint::TKind::CurrentColor;
        else if (const auto Color = Rest.empty() || Rest == "none" ? std::nullopt : ParseColor(Rest)) {
            Paint.FallbackKind = TPaint::TKind::Color;
            Paint.FallbackArgb = *Color;
        }
        return Paint;
    }
    const auto Color = ParseColor(Text);
    if (!Color)
        return std::nullopt;
    Paint.Kind = TPaint::TKind::Color;
    Paint.Argb = *Color;
    return Paint;
}

} // namespace quillmere::detail
