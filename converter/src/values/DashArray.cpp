/*
 * Cuts a stroke-dasharray value into pieces at white space and commas and reads each with
 * ParseLength, so that one bad or negative piece rejects the whole value.
 */
#include "values/DashArray.h"

#include "values/ParseHelpers.h"

#include <quillmere/Ascii.h>

namespace quillmere::detail {

std::optional<TDashArray> ParseDashArray(std::string_view Text)
{
    Text = ascii::Trim(Text);
    TDashArray Array;
    if (ascii::EqualsIgnoringCase(Text, "none"))
        return Array;
    std::size_t Pos = 0;
    while (Pos < Text.size()) {
        // Checked before the next value is read, so exactly MaxDashValues values still count as
        // complete; only a further one sets TooLong, and nothing from it on is validated.
        if (Array.Lengths.size() == MaxDashValues) {
            Array.TooLong = true;
            return Array;
        }
        std::size_t End = Pos;
        while (End < Text.size() && !ascii::IsSpace(Text[End]) && Text[End] != ',')
            ++End;
        const auto Length = ParseLength(Text.substr(Pos, End - Pos));
        if (!Length || Length->Value < 0)
            return std::nullopt;
        Array.Lengths.push_back(*Length);
        Pos = SkipCommaSpaces(Text, End);
        // A comma needs a value after it.
        if (Pos == Text.size() && Text.substr(End).find(',') != std::string_view::npos)
            return std::nullopt;
    }
    if (Array.Lengths.empty())
        return std::nullopt;
    return Array;
}

} // namespace quillmere::detail
