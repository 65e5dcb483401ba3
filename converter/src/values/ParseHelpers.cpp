/*
 * Holds the scanning steps the value parsers share, each working from a position in the text.
 * ReadNumber finds the extent of a number itself, then gets short ones by a single division and
 * leaves the rest to from_chars. ReadAttributeNumber calls it and refuses some of what it accepts.
 */
#include "values/ParseHelpers.h"

#include <quillmere/Ascii.h>

#include <charconv>
#include <cmath>
#include <cstdint>

namespace quillmere::detail {

using ascii::IsDigit;

std::size_t SkipSpaces(std::string_view Text, std::size_t Pos)
{
    while (Pos < Text.size() && ascii::IsSpace(Text[Pos]))
        ++Pos;
    return Pos;
}

// In "1,,2" this stops at the second comma, where reading the next number then fails.
std::size_t SkipCommaSpaces(std::string_view Text, std::size_t Pos)
{
    Pos = SkipSpaces(Text, Pos);
    if (Pos < Text.size() && Text[Pos] == ',')
        Pos = SkipSpaces(Text, Pos + 1);
    return Pos;
}

bool OnlySpacesFrom(std::string_view Text, std::size_t Pos)
{
    return SkipSpaces(Text, Pos) >= Text.size();
}

std::optional<double> ReadNumber(std::string_view Text, std::size_t& Pos)
{
    const char* const Start = Text.data() + Pos;
    const char* const Last = Text.data() + Text.size();
    const char* End = Start;
    if (End < Last && (*End == '+' || *End == '-'))
        ++End;
    // The digits as one integer, and how many of them follow the point: a number of
    // few digits is then one exact division away, with no need of from_chars.
    std::uint64_t Mantissa = 0;
    const char* const DigitsStart = End;
    // With many digits Mantissa may wrap around, which is defined for an unsigned type; it is only
    // used when there are at most 15.
    for (; End < Last && IsDigit(*End); ++End)
        Mantissa = Mantissa * 10 + static_cast<unsigned>(*End - '0');
    bool HasDigits = End > DigitsStart;
    std::ptrdiff_t Fraction = 0;
    const bool HasPoint = End < Last && *End == '.';
    if (HasPoint) {
        const char* const FractionStart = ++End;
        for (; End < Last && IsDigit(*End); ++End)
            Mantissa = Mantissa * 10 + static_cast<unsigned>(*End - '0');
        Fraction = End - FractionStart;
        HasDigits = HasDigits || Fraction > 0;
    }
    // A lone sign or point is no number, but ".5" and "5." both are.
    if (!HasDigits)
        return std::nullopt;
    const std::ptrdiff_t Digits = End - DigitsStart - (HasPoint ? 1 : 0);
    bool HasExponent = false;
    bool NegativeExponent = false;
    if (End < Last && (*End == 'e' || *End == 'E')) {
        // Without a digit after it the "e" is not taken, so "2em" reads as 2 and leaves "em" as
        // the unit.
        const char* Exponent = End + 1;
        NegativeExponent = Exponent < Last && *Exponent == '-';
        if (Exponent < Last && (*Exponent == '+' || *Exponent == '-'))
            ++Exponent;
        if (Exponent < Last && IsDigit(*Exponent)) {
            while (Exponent < Last && IsDigit(*Exponent))
                ++Exponent;
            End = Exponent;
            HasExponent = true;
        }
    }
    const bool Negative = *Start == '-';
    double Value = 0;
    // Both operands exact, so the quotient is the correctly rounded value from_chars gives.
    constexpr std::ptrdiff_t MaxExactDigits = 15;
    if (!HasExponent && Digits <= MaxExactDigits) {
        // "1.25" is 125 / 100. Fraction is at most 15 here, within the table.
        Value = static_cast<double>(Mantissa) / ExactPowersOfTen[static_cast<std::size_t>(Fraction)];
    } else {
        // from_chars accepts no plus sign, so either sign is skipped and a minus is put back at
        // the return.
        const char* First = Start + (*Start == '+' || *Start == '-' ? 1 : 0);
        const auto Result = std::from_chars(First, End, Value);
        // from_chars leaves Value alone when out of range, so the exponent's sign decides: "1e999"
        // becomes infinite, "1e-999" zero.
        if (Result.ec == std::errc::result_out_of_range)
            Value = HasExponent && NegativeExponent ? 0 : HUGE_VAL;
        else if (Result.ec != std::errc())
            return std::nullopt;
    }
    Pos = static_cast<std::size_t>(End - Text.data());
    return Negative ? -Value : Value;
}

std::optional<double> ReadAttributeNumber(std::string_view Text, std::size_t& Pos)
{
    // Works on a copy, so Pos stays where it was on every failure.
    std::size_t At = Pos;
    const auto Value = ReadNumber(Text, At);
    if (!Value || !std::isfinite(*Value))
        return std::nullopt;
    // Refuses "5." and also "5.e3", where the point is followed by the exponent.
    const std::size_t Point = Text.substr(Pos, At - Pos).find('.');
    if (Point != std::string_view::npos && (Pos + Point + 1 >= At || !IsDigit(Text[Pos + Point + 1])))
        return std::nullopt;
    Pos = At;
    return Value;
}

} // namespace quillmere::detail
