#include "output/AndroidPathData.h"

#include "values/ParseHelpers.h"

#include <quillmere/Ascii.h>

#include <cstring>

namespace quillmere::detail {

namespace {

// Android's parser splits numbers at white space, commas, a "-" that does not follow an
// exponent's "e", and a second "." in one number; nothing else.
bool IsAndroidSeparator(char C)
{
    return C == ' ' || C == ',' || C == '\t' || C == '\n' || C == '\r' || C == '\f';
}

using ascii::IsDigit;

bool IsCommand(char C)
{
    return ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z')) && C != 'e' && C != 'E';
}

// End of the SVG number that starts at Pos, or Pos when none starts there; HasDot
// tells whether it holds a ".".
std::size_t NumberEnd(std::string_view Data, std::size_t Pos, bool& HasDot)
{
    std::size_t At = Pos;
    if (!ReadNumber(Data, At))
        return Pos;
    HasDot = Data.substr(Pos, At - Pos).find('.') != std::string_view::npos;
    return At;
}

// Whether Android would read the two arc flags at Pos, or the number after them, as
// part of a longer number: only then does each flag get a separator after it.
bool FlagsNeedSeparators(std::string_view Data, std::size_t Pos)
{
    const auto GluesOn = [&](std::size_t At) {
        return At < Data.size() && (IsDigit(Data[At]) || Data[At] == '.' || Data[At] == '+');
    };
    if (GluesOn(Pos + 1))
        return true;
    std::size_t Sweep = Pos + 1;
    while (Sweep < Data.size() && IsAndroidSeparator(Data[Sweep]))
        ++Sweep;
    return Sweep < Data.size() && (Data[Sweep] == '0' || Data[Sweep] == '1') && GluesOn(Sweep + 1);
}

} // namespace

// Only arcs, plus signs and exponents can pack numbers in a way Android misreads. One
// memchr per character runs many bytes a step; most data holds none of them.
bool MayNeedAndroidSeparators(std::string_view SvgData)
{
    for (const char C : {'a', 'A', 'e', 'E', '+'}) {
        if (std::memchr(SvgData.data(), C, SvgData.size()))
            return true;
    }
    return false;
}

// Reads the data by SVG's grammar and puts a space wherever SVG ends a number but
// Android would read on: around packed arc flags, before a "+" sign, and before a "." that
// follows a number without one ("1e2.5"). Where the grammar fails, the rest is copied
// as it stands, since SVG renderers draw nothing past that point anyway.
std::string ToAndroidPathData(std::string_view SvgData)
{
    if (!MayNeedAndroidSeparators(SvgData))
        return std::string(SvgData);
    // The data is copied in runs up to each place that needs a space.
    std::string Out;
    std::size_t Copied = 0;
    const auto SeparateAt = [&](std::size_t At) {
        if (Out.empty())
            Out.reserve(SvgData.size() + 16);
        Out.append(SvgData.substr(Copied, At - Copied));
        Out += ' ';
        Copied = At;
    };
    char Command = 0;
    std::size_t Argument = 0;
    bool SeparateFlags = false;
    std::size_t Pos = 0;
    while (Pos < SvgData.size()) {
        const char C = SvgData[Pos];
        if (IsAndroidSeparator(C)) {
            ++Pos;
            continue;
        }
        if (IsCommand(C)) {
            Command = C;
            Argument = 0;
            ++Pos;
            continue;
        }
        const bool IsArc = Command == 'a' || Command == 'A';
        const std::size_t InArc = Argument % 7;
        if (IsArc && (InArc == 3 || InArc == 4)) {
            if (C != '0' && C != '1')
                break;
            if (InArc == 3)
                SeparateFlags = FlagsNeedSeparators(SvgData, Pos);
            ++Pos;
            ++Argument;
            bool HasDot = false;
            if (SeparateFlags && Pos < SvgData.size() && NumberEnd(SvgData, Pos, HasDot) != Pos)
                SeparateAt(Pos);
            continue;
        }
        bool HasDot = false;
        const std::size_t End = NumberEnd(SvgData, Pos, HasDot);
        if (End == Pos)
            break;
        Pos = End;
        ++Argument;
        if (Pos < SvgData.size() && (SvgData[Pos] == '+' || (!HasDot && SvgData[Pos] == '.')))
            SeparateAt(Pos);
    }
    Out.append(SvgData.substr(Copied));
    return Out;
}

} // namespace quillmere::detail
