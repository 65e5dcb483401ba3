/*
 * Reads the number first, then the run of letters touching it, and leaves the scaling to Degrees:
 * "0.5turn" gives 180, while "90 deg" fails at the space.
 */
#include "values/Angle.h"

#include "values/ParseHelpers.h"

#include <quillmere/Ascii.h>

#include <numbers>

namespace quillmere::detail {

std::optional<double> Degrees(double Value, std::string_view Unit)
{
    if (Unit.empty() || Unit == "deg")
        return Value;
    if (Unit == "rad")
        return Value * (180 / std::numbers::pi);
    if (Unit == "grad")
        return Value * 0.9;
    if (Unit == "turn")
        return Value * 360;
    return std::nullopt;
}

std::optional<double> ParseAngle(std::string_view Text)
{
    std::size_t Pos = SkipSpaces(Text, 0);
    const auto Value = ReadAttributeNumber(Text, Pos);
    if (!Value)
        return std::nullopt;
    // Stays at Pos when no letter follows, and Degrees takes that empty unit as degrees.
    std::size_t End = Pos;
    while (End < Text.size() && ascii::IsLetter(Text[End]))
        ++End;
    if (!OnlySpacesFrom(Text, End))
        return std::nullopt;
    return Degrees(*Value, Text.substr(Pos, End - Pos));
}

} // namespace quillmere::detail
