#include "svg/ValueParsing.h"

#include "quillmere/Ascii.h"

#include "AndroidColor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace quillmere::detail {

using ascii::IsSpace;
using ascii::Trim;

bool EqualsIgnoringCase(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return (X >= 'A' && X <= 'Z' ? X | 0x20 : X) == (Y >= 'A' && Y <= 'Z' ? Y | 0x20 : Y);
           });
}

// The element's name without an "svg:" prefix, which some tools write on every element.
std::string_view LocalName(pugi::xml_node Node)
{
    std::string_view Name = Node.name();
    if (Name.starts_with("svg:"))
        Name.remove_prefix(4);
    return Name;
}

// A length in user units; percentages of the viewport along Axis.
std::optional<double> ParseLength(std::string_view Text, TAxis Axis, double ViewportWidth, double ViewportHeight)
{
    Text = Trim(Text);
    double Value = 0;
    const char* First = Text.data() + (Text.starts_with('+') ? 1 : 0);
    const char* Last = Text.data() + Text.size();
    const auto [End, Error] = std::from_chars(First, Last, Value);
    if (Error != std::errc() || !std::isfinite(Value))
        return std::nullopt;
    const std::string_view Unit(End, static_cast<std::size_t>(Last - End));
    if (Unit.empty() || Unit == "px")
        return Value;
    if (Unit == "%") {
        const double Reference = Axis == TAxis::X   ? ViewportWidth
                                 : Axis == TAxis::Y ? ViewportHeight
                                                    : std::hypot(ViewportWidth, ViewportHeight) / std::sqrt(2.0);
        return Value * Reference / 100;
    }
    static constexpr std::pair<std::string_view, double> Units[] = {
        {"pt", 96.0 / 72}, {"pc", 16}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}, {"em", 16}, {"ex", 8}};
    for (const auto& [Name, Factor] : Units)
        if (EqualsIgnoringCase(Unit, Name))
            return Value * Factor;
    return std::nullopt;
}

// A number, or a percentage as a fraction.
std::optional<double> ParseNumberOrPercent(std::string_view Text)
{
    Text = Trim(Text);
    double Value = 0;
    const char* First = Text.data() + (Text.starts_with('+') ? 1 : 0);
    const auto [End, Error] = std::from_chars(First, Text.data() + Text.size(), Value);
    if (Error != std::errc() || !std::isfinite(Value))
        return std::nullopt;
    const std::string_view Unit(End, static_cast<std::size_t>(Text.data() + Text.size() - End));
    if (Unit.empty())
        return Value;
    if (Unit == "%")
        return Value / 100;
    return std::nullopt;
}

std::optional<double> ParseOpacity(std::string_view Text)
{
    const auto Value = ParseNumberOrPercent(Text);
    if (!Value)
        return std::nullopt;
    return std::clamp(*Value, 0.0, 1.0);
}

// $AARRGGBB of a CSS colour; nullopt when it is not one.
std::optional<std::uint32_t> ParseColor(std::string_view Text)
{
    Text = Trim(Text);
    // #rgb and #rrggbb, most colours, are in Android's form as they stand.
    const bool Plain = Text.starts_with('#') && (Text.size() == 4 || Text.size() == 7) &&
                       std::all_of(Text.begin() + 1, Text.end(), ascii::IsHexDigit<char>);
    const auto Android = Plain ? std::optional<std::string>(Text) : ToAndroidColor(std::u16string(Text.begin(), Text.end()));
    if (!Android)
        return std::nullopt;
    std::uint32_t Value = 0;
    std::from_chars(Android->data() + 1, Android->data() + Android->size(), Value, 16);
    switch (Android->size() - 1) {
    case 3:
    case 4: {
        // One digit per channel, alpha first where there are four.
        std::uint32_t Wide32 = 0;
        const std::size_t Digits = Android->size() - 1;
        for (std::size_t I = 0; I < Digits; ++I) {
            const std::uint32_t Digit = (Value >> (4 * (Digits - 1 - I))) & 0xF;
            Wide32 = (Wide32 << 8) | (Digit * 17);
        }
        return Digits == 3 ? (0xFF000000u | Wide32) : Wide32;
    }
    case 6:
        return 0xFF000000u | Value;
    default:
        return Value;
    }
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

std::optional<std::array<double, 4>> ParseViewBox(std::string_view Text)
{
    std::array<double, 4> Box{};
    std::size_t I = 0;
    for (double& Value : Box) {
        while (I < Text.size() && (IsSpace(Text[I]) || Text[I] == ','))
            ++I;
        const char* First = Text.data() + I + (I < Text.size() && Text[I] == '+' ? 1 : 0);
        const auto [End, Error] = std::from_chars(First, Text.data() + Text.size(), Value);
        if (Error != std::errc() || !std::isfinite(Value))
            return std::nullopt;
        I = static_cast<std::size_t>(End - Text.data());
    }
    if (!Trim(Text.substr(I)).empty() || Box[2] <= 0 || Box[3] <= 0)
        return std::nullopt;
    return Box;
}

// What a renderer applies to put Box into the rectangle X, Y, Width, Height.
TMatrix ViewBoxMatrix(const std::array<double, 4>& Box, std::string_view AspectRatio, double X, double Y, double Width,
                      double Height)
{
    std::string_view Text = Trim(AspectRatio);
    if (Text.starts_with("defer"))
        Text = Trim(Text.substr(5));
    const std::string_view Align = Text.substr(0, Text.find_first_of(" \t\r\n"));
    const bool Slice = Trim(Text.substr(Align.size())) == "slice";
    double ScaleX = Width / Box[2];
    double ScaleY = Height / Box[3];
    double AlignX = 0.5, AlignY = 0.5;
    if (Align == "none") {
        return Translation(X, Y) * Scaling(ScaleX, ScaleY) * Translation(-Box[0], -Box[1]);
    }
    if (Align.size() == 8 && Align[0] == 'x' && Align[4] == 'Y') {
        const std::string_view AX = Align.substr(1, 3), AY = Align.substr(5, 3);
        AlignX = AX == "Min" ? 0 : AX == "Max" ? 1 : 0.5;
        AlignY = AY == "Min" ? 0 : AY == "Max" ? 1 : 0.5;
    }
    const double Scale = Slice ? std::max(ScaleX, ScaleY) : std::min(ScaleX, ScaleY);
    const double OffsetX = X + (Width - Box[2] * Scale) * AlignX;
    const double OffsetY = Y + (Height - Box[3] * Scale) * AlignY;
    return Translation(OffsetX, OffsetY) * Scaling(Scale, Scale) * Translation(-Box[0], -Box[1]);
}

} // namespace quillmere::detail
