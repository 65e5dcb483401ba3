#include "output/AndroidPathData.h"

#include "values/ParseHelpers.h"

#include <quillmere/Ascii.h>

#include <charconv>
#include <cfloat>
#include <cmath>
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

// Where the number Android reads from Pos ends, as in its parser: at a space or comma, at a
// "-" that neither starts it nor follows an exponent's "e", or at a second "."; Keep tells
// that the character there starts the next number.
std::size_t AndroidNumberEnd(std::string_view Data, std::size_t Pos, std::size_t End, bool& Keep)
{
    Keep = false;
    bool SeenDot = false;
    bool AfterExponent = false;
    for (std::size_t At = Pos; At < End; ++At) {
        const bool PrevExponent = AfterExponent;
        AfterExponent = false;
        const char C = Data[At];
        if (IsAndroidSeparator(C))
            return At;
        if ((C == '-' && At != Pos && !PrevExponent) || (C == '.' && SeenDot)) {
            Keep = true;
            return At;
        }
        SeenDot = SeenDot || C == '.';
        AfterExponent = C == 'e' || C == 'E';
    }
    return End;
}

// Whether strtof, from Pos on, reads a number, and one within a float's range: it skips
// white space and reads a sign, then needs a digit, or a "." and a digit. Only a number
// with an exponent or many digits can overflow, so only such a one is read as a value.
bool ReadsFloatAt(std::string_view Data, std::size_t Pos)
{
    while (Pos < Data.size() && (Data[Pos] == ' ' || (Data[Pos] >= '\t' && Data[Pos] <= '\r')))
        ++Pos;
    // One sign; from_chars takes a "-" but no "+".
    const bool Plus = Pos < Data.size() && Data[Pos] == '+';
    Pos += Plus;
    const std::size_t Number = Pos;
    if (!Plus && Pos < Data.size() && Data[Pos] == '-')
        ++Pos;
    const std::size_t Mantissa = Pos;
    std::size_t Significant = 0;
    for (; Pos < Data.size() && IsDigit(Data[Pos]); ++Pos)
        Significant += Significant > 0 || Data[Pos] != '0';
    bool HasDigits = Pos > Mantissa;
    if (Pos < Data.size() && Data[Pos] == '.') {
        const std::size_t Fraction = ++Pos;
        while (Pos < Data.size() && IsDigit(Data[Pos]))
            ++Pos;
        HasDigits = HasDigits || Pos > Fraction;
    }
    if (!HasDigits)
        return false;
    bool HasExponent = false;
    if (Pos < Data.size() && (Data[Pos] == 'e' || Data[Pos] == 'E')) {
        std::size_t Exponent = Pos + 1;
        if (Exponent < Data.size() && (Data[Exponent] == '+' || Data[Exponent] == '-'))
            ++Exponent;
        HasExponent = Exponent < Data.size() && IsDigit(Data[Exponent]);
    }
    // Below 10^38 every number is within FLT_MAX, about 3.4 * 10^38.
    if (!HasExponent && Significant <= 38)
        return true;
    double Value = 0;
    const char* First = Data.data() + Number;
    const auto [Last, Error] = std::from_chars(First, Data.data() + Data.size(), Value);
    if (Error == std::errc::result_out_of_range) {
        // One too small is read as zero; only one too large fails.
        const std::string_view Read(First, static_cast<std::size_t>(Last - First));
        const std::size_t Exponent = Read.find_first_of("eE");
        return Exponent != std::string_view::npos && Exponent + 1 < Read.size() && Read[Exponent + 1] == '-';
    }
    return Error == std::errc() && std::fabs(Value) <= FLT_MAX;
}

} // namespace

std::string AndroidPathDataProblem(std::string_view Data)
{
    std::size_t Start = 0;
    while (Start < Data.size() && IsAndroidSeparator(Data[Start]))
        ++Start;
    if (Start == Data.size())
        return "empty";
    const auto Quote = [](std::string_view Text) { return '"' + std::string(Text) + '"'; };
    // Each command runs from its letter to the next letter other than an exponent's.
    for (std::size_t Pos = Start; Pos < Data.size();) {
        std::size_t End = Pos + 1;
        while (End < Data.size() && !IsCommand(Data[End]))
            ++End;
        const char Verb = Data[Pos];
        const std::size_t Arity = CommandArity(Verb);
        if (Arity == 0 && Verb != 'z' && Verb != 'Z')
            return Quote(Data.substr(Pos, 1)) + " is no path command";
        std::size_t Numbers = 0;
        for (std::size_t At = Pos + 1; Arity > 0 && At < End;) {
            bool Keep = false;
            const std::size_t NumberEnd = AndroidNumberEnd(Data, At, End, Keep);
            if (At < NumberEnd) {
                if (!ReadsFloatAt(Data, At))
                    return Quote(Data.substr(At, NumberEnd - At)) + " is no number it reads";
                ++Numbers;
            }
            At = Keep ? NumberEnd : NumberEnd + 1;
        }
        if (Arity > 0 && Numbers % Arity != 0)
            return Quote(Data.substr(Pos, 1)) + " has " + std::to_string(Numbers) +
                   (Numbers == 1 ? " number" : " numbers") + ", not a multiple of " + std::to_string(Arity);
        Pos = End;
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
