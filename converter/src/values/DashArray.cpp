#include "values/DashArray.h"

#include "values/ParseHelpers.h"

#include <quillmere/Ascii.h>

namespace quillmere::detail {

std::optional<std::vector<TLength>> ParseDashArray(std::string_view Text)
{
    Text = ascii::Trim(Text);
    std::vector<TLength> Lengths;
    if (ascii::EqualsIgnoringCase(Text, "none"))
        return Lengths;
    std::size_t Pos = 0;
    while (Pos < Text.size()) {
        std::size_t End = Pos;
        while (End < Text.size() && !ascii::IsSpace(Text[End]) && Text[End] != ',')
            ++End;
        const auto Length = ParseLength(Text.substr(Pos, End - Pos));
        if (!Length || Length->Value < 0)
            return std::nullopt;
        Lengths.push_back(*Length);
        Pos = SkipCommaSpaces(Text, End);
        // A comma needs a value after it.
        if (Pos == Text.size() && Text.substr(End).find(',') != std::string_view::npos)
            return std::nullopt;
    }
    if (Lengths.empty())
        return std::nullopt;
    return Lengths;
}

} // namespace quillmere::detail
