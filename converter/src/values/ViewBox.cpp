/*
 * Both public functions share ReadNumbers, which accepts four numbers of either sign, so that
 * ParseViewBox can insist on a positive size while IsEmptyViewBox can still tell a zero-sized box
 * from malformed text.
 */
#include "values/ViewBox.h"

#include "values/ParseHelpers.h"

#include <array>

namespace quillmere::detail {

namespace {

// The four numbers of Text, whatever their signs; nullopt where it holds anything else.
std::optional<TViewBox> ReadNumbers(std::string_view Text)
{
    std::array<double, 4> Numbers{};
    std::size_t Pos = SkipSpaces(Text, 0);
    for (std::size_t I = 0; I < Numbers.size(); ++I) {
        if (I > 0)
            Pos = SkipCommaSpaces(Text, Pos);
        const auto Number = ReadAttributeNumber(Text, Pos);
        if (!Number)
            return std::nullopt;
        Numbers[I] = *Number;
    }
    if (!OnlySpacesFrom(Text, Pos))
        return std::nullopt;
    return TViewBox{Numbers[0], Numbers[1], Numbers[2], Numbers[3]};
}

} // namespace

std::optional<TViewBox> ParseViewBox(std::string_view Text)
{
    const auto Box = ReadNumbers(Text);
    if (!Box || Box->Width <= 0 || Box->Height <= 0)
        return std::nullopt;
    return Box;
}

bool IsEmptyViewBox(std::string_view Text)
{
    const auto Box = ReadNumbers(Text);
    // A negative side rules this out even beside a zero one: "0 0 0 5" is empty, "0 0 0 -5" is
    // not.
    return Box && (Box->Width == 0 || Box->Height == 0) && Box->Width >= 0 && Box->Height >= 0;
}

} // namespace quillmere::detail
