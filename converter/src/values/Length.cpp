/*
 * Reads a length into a number and its unit, and later turns it into user units. ParseLength
 * leaves the value unscaled, so a percentage can wait for its reference; both directions share the
 * Units table, which holds every unit but None and Percent.
 */
#include "values/Length.h"

#include "values/ParseHelpers.h"

#include <quillmere/Ascii.h>

#include <utility>

namespace quillmere::detail {

namespace {

// Makes 2em come to 32 user units and 2ex to 16.
constexpr double DefaultFontSize = 16;

// Each unit's name and its size in px; the x-height taken as half the font size.
constexpr std::pair<std::string_view, std::pair<TLengthUnit, double>> Units[] = {
    {"px", {TLengthUnit::Px, 1}},        {"pt", {TLengthUnit::Pt, 96.0 / 72}},
    {"pc", {TLengthUnit::Pc, 16}},       {"mm", {TLengthUnit::Mm, 96 / 25.4}},
    {"cm", {TLengthUnit::Cm, 96 / 2.54}}, {"in", {TLengthUnit::In, 96}},
    {"em", {TLengthUnit::Em, DefaultFontSize}}, {"ex", {TLengthUnit::Ex, DefaultFontSize / 2}},
};

} // namespace

std::optional<TLength> ParseLength(std::string_view Text)
{
    std::size_t Pos = SkipSpaces(Text, 0);
    const auto Value = ReadAttributeNumber(Text, Pos);
    if (!Value)
        return std::nullopt;
    const std::string_view Unit = ascii::Trim(Text.substr(Pos));
    if (Unit.empty())
        return TLength{*Value, TLengthUnit::None};
    // The unit follows the number directly.
    if (ascii::IsSpace(Text[Pos]))
        return std::nullopt;
    if (Unit == "%")
        return TLength{*Value, TLengthUnit::Percent};
    for (const auto& [Name, Meaning] : Units)
        if (ascii::EqualsIgnoringCase(Unit, Name))
            return TLength{*Value, Meaning.first};
    return std::nullopt;
}

std::optional<double> AbsoluteUserUnits(const TLength& Length)
{
    if (Length.Unit == TLengthUnit::None)
        return Length.Value;
    // With the table, 72pt comes to 72 * 96 / 72 = 96. Percent has no row and falls through to
    // nullopt.
    for (const auto& [Name, Meaning] : Units)
        if (Meaning.first == Length.Unit)
            return Length.Value * Meaning.second;
    return std::nullopt;
}

double UserUnits(const TLength& Length, double PercentReference)
{
    if (Length.Unit == TLengthUnit::Percent)
        return Length.Value * PercentReference / 100;
    // Percent, the one unit without a result there, is dealt with above, so the optional holds a
    // value. A new unit needs a row in Units to keep this true.
    return *AbsoluteUserUnits(Length);
}

} // namespace quillmere::detail
