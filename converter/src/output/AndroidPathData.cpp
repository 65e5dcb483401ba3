#include "output/AndroidPathData.h"

#include "values/ParseHelpers.h"

#include <quillmere/Ascii.h>

#include <array>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace quillmere::detail {

namespace {

// Android's parser splits numbers at white space, commas, a "-" that does not follow an
// exponent's "e", and a second "." in one number; nothing else.
constexpr bool IsAndroidSeparator(char C)
{
    return C == ' ' || C == ',' || C == '\t' || C == '\n' || C == '\r' || C == '\f';
}

using ascii::IsDigit;

constexpr bool IsCommand(char C)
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

// How many numbers one use of Verb takes; 0 for a letter that is no command, and for z.
std::size_t CommandArity(char Verb)
{
    switch (Verb | 0x20) {
    case 'm': case 'l': case 't':
        return 2;
    case 'h': case 'v':
        return 1;
    case 'c':
        return 6;
    case 's': case 'q':
        return 4;
    case 'a':
        return 7;
    default:
        return 0;
    }
}

// What a character is to Android's path parser, looked up once per character: the data
// of a large SVG runs to many megabytes.
enum class TPathChar : unsigned char { Other, Separator, Command, Digit, Minus, Dot, Exponent, Plus };

constexpr std::array<TPathChar, 256> PathCharTable()
{
    std::array<TPathChar, 256> Table{};
    for (int C = 0; C < 256; ++C) {
        const char Char = static_cast<char>(C);
        TPathChar Kind = TPathChar::Other;
        if (IsAndroidSeparator(Char))
            Kind = TPathChar::Separator;
        else if (Char == 'e' || Char == 'E')
            Kind = TPathChar::Exponent;
        else if (IsCommand(Char))
            Kind = TPathChar::Command;
        else if (Char >= '0' && Char <= '9')
            Kind = TPathChar::Digit;
        else if (Char == '-')
            Kind = TPathChar::Minus;
        else if (Char == '.')
            Kind = TPathChar::Dot;
        else if (Char == '+')
            Kind = TPathChar::Plus;
        Table[static_cast<std::size_t>(C)] = Kind;
    }
    return Table;
}

constexpr std::array<TPathChar, 256> PathChars = PathCharTable();

TPathChar KindOf(char C)
{
    return PathChars[static_cast<unsigned char>(C)];
}

// Whether strtof reads the number that starts at Pos within a float's range; only a
// number with an exponent or many digits can overflow, so only such a one is read as a
// value. One too small is read as zero, which Android takes.
bool WithinFloatRange(std::string_view Data, std::size_t Pos)
{
    Pos += Data[Pos] == '+';
    double Value = 0;
    const char* First = Data.data() + Pos;
    const auto [Last, Error] = std::from_chars(First, Data.data() + Data.size(), Value);
    if (Error == std::errc::result_out_of_range) {
        const std::string_view Read(First, static_cast<std::size_t>(Last - First));
        const std::size_t Exponent = Read.find_first_of("eE");
        return Exponent != std::string_view::npos && Exponent + 1 < Read.size() && Read[Exponent + 1] == '-';
    }
    return Error == std::errc() && std::fabs(Value) <= FLT_MAX;
}

} // namespace

// One walk over the data, as Android's parser splits it: each command runs from its letter
// to the next letter other than an exponent's "e"; a number ends at a separator, at a "-"
// that neither starts it nor follows an "e", or at a second "."; strtof then reads each
// number from its first character, which needs a sign at most, then a digit, or a "." and
// a digit.
std::string AndroidPathDataProblem(std::string_view Data)
{
    const auto Quote = [](std::string_view Text) { return '"' + std::string(Text) + '"'; };
    const std::size_t Size = Data.size();
    std::size_t Pos = 0;
    while (Pos < Size && KindOf(Data[Pos]) == TPathChar::Separator)
        ++Pos;
    if (Pos == Size)
        return "empty";
    while (Pos < Size) {
        const char Verb = Data[Pos];
        const std::size_t Arity = CommandArity(Verb);
        if (Arity == 0 && Verb != 'z' && Verb != 'Z')
            return Quote(Data.substr(Pos, 1)) + " is no path command";
        std::size_t Numbers = 0;
        std::size_t At = Pos + 1;
        while (At < Size) {
            const TPathChar Kind = KindOf(Data[At]);
            if (Kind == TPathChar::Command)
                break;
            if (Kind == TPathChar::Separator || Arity == 0) {
                ++At;
                continue;
            }
            const std::size_t Number = At;
            std::size_t Lead = At + (Kind == TPathChar::Minus || Kind == TPathChar::Plus);
            const bool Reads = Lead < Size && (KindOf(Data[Lead]) == TPathChar::Digit ||
                                               (Data[Lead] == '.' && Lead + 1 < Size && KindOf(Data[Lead + 1]) == TPathChar::Digit));
            // The number's end, and what strtof could read past a float's range.
            bool SeenDot = false;
            bool PrevExponent = false;
            bool Exponent = false;
            std::size_t Digits = 0;
            bool Keep = false;
            for (At = Number; At < Size; ++At) {
                const TPathChar Here = KindOf(Data[At]);
                // Most of a number is digits.
                if (Here == TPathChar::Digit) {
                    Digits += !SeenDot && !Exponent;
                    PrevExponent = false;
                    continue;
                }
                if (Here == TPathChar::Separator || Here == TPathChar::Command)
                    break;
                if ((Here == TPathChar::Minus && At != Number && !PrevExponent) || (Here == TPathChar::Dot && SeenDot)) {
                    Keep = true;
                    break;
                }
                SeenDot = SeenDot || Here == TPathChar::Dot;
                PrevExponent = Here == TPathChar::Exponent;
                Exponent = Exponent || PrevExponent;
            }
            if (!Reads || ((Exponent || Digits > 38) && !WithinFloatRange(Data, Number)))
                return Quote(Data.substr(Number, At - Number)) + " is no number it reads";
            ++Numbers;
            // A separator after the number is passed over with it, a command letter is not.
            if (!Keep && At < Size && KindOf(Data[At]) == TPathChar::Separator)
                ++At;
        }
        if (Arity > 0 && Numbers % Arity != 0)
            return Quote(Data.substr(Pos, 1)) + " has " + std::to_string(Numbers) +
                   (Numbers == 1 ? " number" : " numbers") + ", not a multiple of " + std::to_string(Arity);
        Pos = At;
    }
    return {};
}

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
