/*
 * Reads the attribute's words from left to right with one shared position that every NextWord call
 * moves on, so the calls have to follow the order of the grammar. A word out of place ends the
 * parse with nullopt.
 */
#include "values/AspectRatio.h"

#include "values/ParseHelpers.h"

#include <quillmere/Ascii.h>

namespace quillmere::detail {

namespace {

// The next word from Pos on, Pos moved past it; empty at the end.
std::string_view NextWord(std::string_view Text, std::size_t& Pos)
{
    const std::size_t Begin = SkipSpaces(Text, Pos);
    std::size_t End = Begin;
    while (End < Text.size() && !ascii::IsSpace(Text[End]))
        ++End;
    Pos = End;
    return Text.substr(Begin, End - Begin);
}

std::optional<double> AxisAlignment(std::string_view Part)
{
    if (Part == "Min")
        return 0.0;
    if (Part == "Mid")
        return 0.5;
    if (Part == "Max")
        return 1.0;
    return std::nullopt;
}

} // namespace

std::optional<TAspectRatio> ParseAspectRatio(std::string_view Text)
{
    std::size_t Pos = 0;
    std::string_view Word = NextWord(Text, Pos);
    if (Word == "defer")
        Word = NextWord(Text, Pos);
    TAspectRatio Aspect;
    if (Word == "none") {
        Aspect.None = true;
    } else {
        // Checking the length first keeps the indexing and both substr calls in range. "xMidYMax"
        // splits into x, Mid, Y, Max and gives 0.5 and 1; an empty word, as after a lone "defer",
        // is refused here.
        if (Word.size() != 8 || Word[0] != 'x' || Word[4] != 'Y')
            return std::nullopt;
        const auto X = AxisAlignment(Word.substr(1, 3));
        const auto Y = AxisAlignment(Word.substr(5, 3));
        if (!X || !Y)
            return std::nullopt;
        Aspect.AlignX = *X;
        Aspect.AlignY = *Y;
    }
    Word = NextWord(Text, Pos);
    // Also read after "none", so "none slice" sets both flags.
    if (Word == "slice")
        Aspect.Slice = true;
    else if (!Word.empty() && Word != "meet")
        return std::nullopt;
    if (!NextWord(Text, Pos).empty())
        return std::nullopt;
    return Aspect;
}

} // namespace quillmere::detail
