/*
 * Reads a whole value as one finite number, the three parsers differing in whether a percent sign
 * may follow and in the range they return.
 */
#include "values/Number.h"

#include "values/ParseHelpers.h"

#include <algorithm>

namespace quillmere::detail {

std::optional<double> ParseNumber(std::string_view Text)
{
    std::size_t Pos = SkipSpaces(Text, 0);
    const auto Value = ReadAttributeNumber(Text, Pos);
    if (!Value || !OnlySpacesFrom(Text, Pos))
        return std::nullopt;
    return Value;
}

std::optional<double> ParseNumberOrPercent(std::string_view Text)
{
    std::size_t Pos = SkipSpaces(Text, 0);
    const auto Value = ReadAttributeNumber(Text, Pos);
    if (!Value)
        return std::nullopt;
    // The sign must follow directly: "50%" gives 0.5, but "50 %" is refused.
    if (Pos < Text.size() && Text[Pos] == '%')
        return OnlySpacesFrom(Text, Pos + 1) ? std::optional(*Value / 100) : std::nullopt;
    return OnlySpacesFrom(Text, Pos) ? Value : std::nullopt;
}

std::optional<double> ParseOpacity(std::string_view Text)
{
    const auto Value = ParseNumberOrPercent(Text);
    if (!Value)
        return std::nullopt;
    // Values out of range are clamped, not refused: "150%" becomes 1.
    return std::clamp(*Value, 0.0, 1.0);
}

} // namespace quillmere::detail
