#include "values/ParseHelpers.h"

#include <quillmere/Ascii.h>

#include <charconv>
#include <cmath>

namespace quillmere::detail {

using ascii::IsDigit;

std::size_t SkipSpaces(std::string_view Text, std::size_t Pos)
{
    while (Pos < Text.size() && ascii::IsSpace(Text[Pos]))
        ++Pos;
    return Pos;
}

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
    std::size_t At = Pos;
    if (At < Text.size() && (Text[At] == '+' || Text[At] == '-'))
        ++At;
    const std::size_t Mantissa = At;
    while (At < Text.size() && IsDigit(Text[At]))
        ++At;
    bool HasDigits = At > Mantissa;
    if (At < Text.size() && Text[At] == '.') {
        const std::size_t Fraction = ++At;
        while (At < Text.size() && IsDigit(Text[At]))
            ++At;
        HasDigits = HasDigits || At > Fraction;
    }
    if (!HasDigits)
        return std::nullopt;
    if (At < Text.size() && (Text[At] == 'e' || Text[At] == 'E')) {
        std::size_t Exponent = At + 1;
        if (Exponent < Text.size() && (Text[Exponent] == '+' || Text[Exponent] == '-'))
            ++Exponent;
        if (Exponent < Text.size() && IsDigit(Text[Exponent])) {
            while (Exponent < Text.size() && IsDigit(Text[Exponent]))
                ++Exponent;
            At = Exponent;
        }
    }
    // from_chars takes no leading plus sign.
    const std::size_t Begin = Text[Pos] == '+' ? Pos + 1 : Pos;
    double Value = 0;
    const auto Result = std::from_chars(Text.data() + Begin, Text.data() + At, Value);
    if (Result.ec != std::errc() || !std::isfinite(Value))
        return std::nullopt;
    Pos = At;
    return Value;
}

} // namespace quillmere::detail
