/*
 * Turns attribute text and node names into values the SVG reading can use: lengths in user units,
 * reference ids and a verdict on conditional attributes. Lengths are parsed first and then scaled,
 * by the font size for em and ex, otherwise against the viewport. The names and ids returned are
 * views into the pugixml document, so they must not outlive it.
 */
#include "svg/ValueParsing.h"

#include "quillmere/Ascii.h"

#include "colors/AndroidColor.h"
#include "values/Length.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillmere::detail {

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
    // Other takes the diagonal over the square root of two, so a 108 by 108 viewport gives 108.
    const double Reference = Axis == TAxis::X   ? ViewportWidth
                             : Axis == TAxis::Y ? ViewportHeight
                                                : std::hypot(ViewportWidth, ViewportHeight) / std::sqrt(2.0);
    return UserUnits(*Length, Reference);
}

std::optional<double> ParseLength(std::string_view Text, TAxis Axis, const TViewport& View)
{
    const auto Length = ParseLength(Text);
    // Resolved here because the overload below gets no font size: "3ex" at size 16 gives 3 * 16 /
    // 2 = 24.
    if (Length && (Length->Unit == TLengthUnit::Em || Length->Unit == TLengthUnit::Ex))
        return Length->Value * View.FontSize / (Length->Unit == TLengthUnit::Ex ? 2 : 1);
    return ParseLength(Text, Axis, View.Width, View.Height);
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

bool MeetsConditions(pugi::xml_node Element)
{
    if (Element.attribute("requiredExtensions"))
        return false;
    const pugi::xml_attribute Languages = Element.attribute("systemLanguage");
    if (!Languages)
        return true;
    const std::string_view List = Languages.value();
    for (std::size_t Start = 0; Start <= List.size();) {
        // Without a further comma, find gives npos, which min turns into the list's end; Start
        // then passes the size and the loop ends.
        const std::size_t End = std::min(List.find(',', Start), List.size());
        const std::string_view Language = Trim(List.substr(Start, End - Start));
        // Matching "en" proves two characters, so Language[2] is read only when a third exists:
        // "en-GB" passes, "eng" fails.
        if (ascii::EqualsIgnoringCase(Language.substr(0, 2), "en") && (Language.size() == 2 || Language[2] == '-'))
            return true;
        Start = End + 1;
    }
    return false;
}

} // namespace quillmere::detail
