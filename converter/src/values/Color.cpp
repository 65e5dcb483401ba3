/*
 * Turns a CSS colour text into one 32-bit value with alpha in the top byte. ParseSvgColor cuts off
 * a trailing ICC colour, tries rebeccapurple and the system colours, and leaves the rest to
 * ParseColor, which picks hex, keyword or function from the first and last characters. A
 * function's arguments become tokens, are checked for their separators by SplitArguments, and end
 * as three bytes from RgbComponents or HslComponents. A nullopt from the chosen notation's steps
 * rejects the text, and no state outlives a call.
 */
#include "values/Color.h"

#include "colors/WebColors.h"

#include <quillmere/Ascii.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

namespace quillmere::detail {
namespace {

using ascii::EqualsIgnoringCase;
using ascii::IsDigit;
using ascii::IsLetter;

// $AARRGGBB of "#" and Digits, 3, 4, 6 or 8 hexadecimal digits with alpha last.
std::optional<std::uint32_t> FromHexNotation(std::string_view Digits)
{
    // Comes before the loop, which needs a real digit value for each character. No digits at all
    // pass here and are turned away by the switch.
    if (!std::ranges::all_of(Digits, ascii::IsHexDigit<char>))
        return std::nullopt;
    // The length is tested only afterwards: a longer text just shifts high bits out of the
    // unsigned Value before the default case refuses it. For "f80" the loop gives 0xFF8800, as 8 *
    // 17 is 0x88.
    std::uint32_t Value = 0;
    for (const char Digit : Digits) {
        const auto Nibble = static_cast<std::uint32_t>(ascii::HexDigitValue(Digit));
        // A short form's digit stands for two alike.
        Value = Digits.size() <= 4 ? (Value << 8 | Nibble * 17) : (Value << 4 | Nibble);
    }
    switch (Digits.size()) {
    case 3:
    case 6:
        return 0xFF000000u | Value;
    case 4:
    case 8:
        // Alpha was read last and sits in the low byte, so it is rotated to the top: 0x11223380
        // becomes 0x80112233.
        return Value >> 8 | Value << 24;
    default:
        return std::nullopt;
    }
}

std::optional<std::uint32_t> FromKeyword(std::string_view Text)
{
    // Zero is a successful result here, a colour with alpha 0; failure is nullopt, so callers must
    // test the optional and not the number.
    if (EqualsIgnoringCase(Text, "none") || EqualsIgnoringCase(Text, "transparent"))
        return 0;
    const auto Found = std::ranges::find_if(
        WebColors, [Text](const TWebColor& Color) { return EqualsIgnoringCase(Color.Name, Text); });
    if (Found == WebColors.end())
        return std::nullopt;
    return 0xFF000000u | Found->Rgb;
}

// A number, percentage or dimension between the parentheses of a colour function, or a ',' or '/'.
struct TToken {
    // Zero marks a value token. For ',' and '/' the other two fields carry nothing.
    char Delimiter = 0;
    double Value = 0;
    // Empty for a plain number, "%" for a percentage, else the dimension's unit.
    std::string_view Unit;
};

// Enough for the longest argument list, "r, g, b, a".
constexpr std::size_t MaxTokens = 7;

// Only the first Count items have been read; the others keep their defaults.
struct TTokens {
    std::array<TToken, MaxTokens> Items;
    std::size_t Count = 0;
};

// Walks the argument text once, with Position only moving forward. The units it returns are views
// into that text, which must outlive the tokens.
class TTokenizer {
public:
    explicit TTokenizer(std::string_view Text) : Text(Text) {}

    // Gives up at the first unreadable token or when an eighth one begins. Empty text succeeds
    // with Count 0, which SplitArguments then refuses.
    std::optional<TTokens> Run()
    {
        TTokens Tokens;
        for (SkipSpace(); Position < Text.size(); SkipSpace()) {
            if (Tokens.Count == MaxTokens)
                return std::nullopt;
            const auto Token = Next();
            if (!Token)
                return std::nullopt;
            Tokens.Items[Tokens.Count++] = *Token;
        }
        return Tokens;
    }

private:
    std::string_view Text;
    std::size_t Position = 0;

    // Reading past the end gives '\0', which is no digit, letter or sign, so the look-ahead of one
    // or two characters needs no bounds test of its own.
    char At(std::size_t Index) const { return Index < Text.size() ? Text[Index] : '\0'; }

    void SkipSpace()
    {
        while (Position < Text.size() && ascii::IsSpace(Text[Position]))
            ++Position;
    }

    void SkipDigits()
    {
        while (IsDigit(At(Position)))
            ++Position;
    }

    // Must be called with Position inside Text, as Run's loop condition ensures. The number is
    // read before the unit because the unit starts where the number stopped.
    std::optional<TToken> Next()
    {
        const char First = Text[Position];
        if (First == ',' || First == '/') {
            ++Position;
            return TToken{.Delimiter = First, .Value = 0, .Unit = {}};
        }
        const auto Number = ReadNumber();
        if (!Number)
            return std::nullopt;
        return TToken{.Delimiter = 0, .Value = *Number, .Unit = ReadUnit()};
    }

    // Finds the extent of the number by hand and gives from_chars exactly that range. The sign is
    // kept out of it and applied at the end, since from_chars does not accept a leading '+'.
    std::optional<double> ReadNumber()
    {
        const bool Negative = At(Position) == '-';
        if (Negative || At(Position) == '+')
            ++Position;
        const std::size_t Start = Position;
        SkipDigits();
        // A point counts only with a digit after it: ".5" is read, while "1." stops after the 1
        // and the point left over makes the next token fail.
        if (At(Position) == '.' && IsDigit(At(Position + 1))) {
            ++Position;
            SkipDigits();
        }
        if (Position == Start)
            return std::nullopt;
        // An 'e' opens an exponent only if a digit follows, directly or after a sign. "1e3" is
        // therefore 1000, while "1em" stays the number 1 with the unit "em".
        bool NegativeExponent = false;
        const char Sign = At(Position + 1);
        if ((At(Position) == 'e' || At(Position) == 'E')
            && (IsDigit(Sign) || ((Sign == '+' || Sign == '-') && IsDigit(At(Position + 2))))) {
            NegativeExponent = Sign == '-';
            Position += IsDigit(Sign) ? 1 : 2;
            SkipDigits();
        }
        double Value = 0;
        const auto [End, Error] = std::from_chars(Text.data() + Start, Text.data() + Position, Value);
        if (Error == std::errc::result_out_of_range)
            Value = NegativeExponent ? 0 : std::numeric_limits<double>::max();
        else if (Error != std::errc() || End != Text.data() + Position)
            return std::nullopt;
        return Negative ? -Value : Value;
    }

    // Takes the whole identifier so that "deg2" is an unknown unit rather than "deg" and a number.
    std::string_view ReadUnit()
    {
        // No space is skipped first, so a unit must touch its number: in "50 %" the 50 stays plain
        // and the lone '%' fails as the next token.
        const std::size_t Start = Position;
        if (At(Position) == '%') {
            ++Position;
        } else if (IsLetter(At(Position)) || At(Position) == '_') {
            while (IsLetter(At(Position)) || IsDigit(At(Position)) || At(Position) == '_' || At(Position) == '-')
                ++Position;
        }
        return Text.substr(Start, Position - Start);
    }
};

// The arguments once their separators have been checked and dropped. Alpha is empty when none was
// written, which FromFunction reads as opaque.
struct TArguments {
    std::array<TToken, 3> Components;
    std::optional<TToken> Alpha;
    // The comma-separated form, stricter about which components may be plain numbers.
    bool Legacy = false;
};

// "a, b, c[, alpha]" or "a b c[ / alpha]".
std::optional<TArguments> SplitArguments(const TTokens& Tokens)
{
    const auto& Items = Tokens.Items;
    // The second token alone decides which form the whole list has to follow.
    const bool Legacy = Tokens.Count > 1 && Items[1].Delimiter == ',';
    const std::size_t Step = Legacy ? 2 : 1;
    // Both the index of the separator before alpha and the token count without alpha: 5 for "a, b,
    // c" and 3 for "a b c". An alpha adds two tokens, making 7 or 5.
    const std::size_t AlphaSeparator = Legacy ? 5 : 3;
    if (Tokens.Count != AlphaSeparator && Tokens.Count != AlphaSeparator + 2)
        return std::nullopt;
    // Checks every position, values included, so the forms cannot be mixed: "1 2 3, 0.5" fails at
    // index 3, where '/' is expected.
    for (std::size_t I = 0; I < Tokens.Count; ++I) {
        const char Expected = Legacy ? (I % 2 == 1 ? ',' : 0) : (I == AlphaSeparator ? '/' : 0);
        if (Items[I].Delimiter != Expected)
            return std::nullopt;
    }
    TArguments Arguments{
        .Components = {Items[0], Items[Step], Items[2 * Step]}, .Alpha = std::nullopt, .Legacy = Legacy};
    if (Tokens.Count > AlphaSeparator)
        Arguments.Alpha = Items[AlphaSeparator + 1];
    return Arguments;
}

// A delimiter token has an empty unit too, so this tells numbers apart only once SplitArguments
// has sorted the tokens.
bool IsNumber(const TToken& Token)
{
    return Token.Unit.empty();
}

bool IsPercentage(const TToken& Token)
{
    return Token.Unit == "%";
}

// A number on 0..NumberMax or a percentage, clamped and put on 0..Scale; nullopt for any other unit.
// Multiplying before dividing keeps ties such as 50% of 255 exact.
std::optional<double> Scaled(const TToken& Token, double NumberMax, double Scale)
{
    if (IsNumber(Token))
        return std::clamp(Token.Value, 0.0, NumberMax) * Scale / NumberMax;
    // On a scale of 255, 50% gives 50 * 255 / 100 = 127.5, which ToByte takes to 128.
    if (IsPercentage(Token))
        return std::clamp(Token.Value, 0.0, 100.0) * Scale / 100.0;
    return std::nullopt;
}

// Rounds halves up, as CSS does; X is already on 0..255.
std::uint32_t ToByte(double X)
{
    // The largest input, 255, becomes 255.5 and is floored to 255, so the result fits the eight
    // bits FromFunction shifts it into.
    return static_cast<std::uint32_t>(std::floor(X + 0.5));
}

std::optional<double> HueDegrees(const TToken& Token)
{
    struct TAngleUnit {
        std::string_view Name;
        double Degrees;
    };
    static constexpr std::array<TAngleUnit, 5> Units{{
        {"", 1.0},
        {"deg", 1.0},
        {"grad", 0.9},
        {"rad", 180.0 / std::numbers::pi},
        {"turn", 360.0},
    }};
    // A percentage has no entry in the table and is refused as a hue, like any unknown unit.
    const auto Unit = std::ranges::find_if(
        Units, [&Token](const TAngleUnit& Candidate) { return EqualsIgnoringCase(Candidate.Name, Token.Unit); });
    if (Unit == Units.end())
        return std::nullopt;
    // Reducing in the token's own unit first keeps a huge angle from overflowing to infinity.
    const double Degrees = std::fmod(Token.Value, 360.0 / Unit->Degrees) * Unit->Degrees;
    // fmod keeps the sign of its first operand, so -90 stays -90 and is moved to 270, while
    // 1.25turn is first reduced to 0.25 and gives 90.
    return Degrees < 0 ? Degrees + 360.0 : Degrees;
}

using TRgb = std::array<std::uint32_t, 3>;

std::optional<TRgb> RgbComponents(const TArguments& Arguments)
{
    const auto& Components = Arguments.Components;
    // With commas the three components must be all numbers or all percentages. Without commas they
    // may mix: "300 50% 0" gives the bytes 255, 128 and 0.
    if (Arguments.Legacy
        && !(std::ranges::all_of(Components, IsNumber) || std::ranges::all_of(Components, IsPercentage)))
        return std::nullopt;
    TRgb Bytes{};
    for (std::size_t I = 0; I < Components.size(); ++I) {
        const auto Value = Scaled(Components[I], 255.0, 255.0);
        if (!Value)
            return std::nullopt;
        Bytes[I] = ToByte(*Value);
    }
    return Bytes;
}

std::optional<TRgb> HslComponents(const TArguments& Arguments)
{
    const auto& [HueToken, SaturationToken, LightnessToken] = Arguments.Components;
    // Plain numbers are left to the form without commas, where Scaled reads them on 0..100, so 50
    // means the same as 50%.
    if (Arguments.Legacy && !(IsPercentage(SaturationToken) && IsPercentage(LightnessToken)))
        return std::nullopt;
    const auto Hue = HueDegrees(HueToken);
    const auto Saturation = Scaled(SaturationToken, 100.0, 1.0);
    const auto Lightness = Scaled(LightnessToken, 100.0, 1.0);
    if (!Hue || !Saturation || !Lightness)
        return std::nullopt;
    // The furthest a channel can lie from the lightness. At lightness 0 or 1 it is 0, and the hue
    // no longer matters.
    const double Chroma = *Saturation * std::min(*Lightness, 1.0 - *Lightness);
    // K places the channel on a circle of twelve steps of 30 degrees. At hue 0, saturation 1 and
    // lightness 0.5, N = 0 gives 0.5 + 0.5 and the byte 255, while N = 8 and N = 4 give 0: pure
    // red. The offsets 0, 8 and 4 stand for red, green and blue in that order.
    const auto Channel = [&](double N) {
        const double K = std::fmod(N + *Hue / 30.0, 12.0);
        return ToByte(255.0 * (*Lightness - Chroma * std::max(-1.0, std::min({K - 3.0, 9.0 - K, 1.0}))));
    };
    return TRgb{Channel(0), Channel(8), Channel(4)};
}

std::optional<std::uint32_t> FromFunction(std::string_view Text)
{
    const std::size_t Open = Text.find('(');
    if (Open == std::string_view::npos || !Text.ends_with(')'))
        return std::nullopt;
    // Nothing is trimmed here, so the name must touch its parenthesis: "rgb (1 2 3)" is refused.
    const std::string_view Name = Text.substr(0, Open);
    const bool Rgb = EqualsIgnoringCase(Name, "rgb") || EqualsIgnoringCase(Name, "rgba");
    const bool Hsl = EqualsIgnoringCase(Name, "hsl") || EqualsIgnoringCase(Name, "hsla");
    if (!Rgb && !Hsl)
        return std::nullopt;
    // The closing parenthesis lies after Open, so the length cannot drop below zero; "rgb()"
    // yields an empty text.
    const auto Tokens = TTokenizer(Text.substr(Open + 1, Text.size() - Open - 2)).Run();
    const auto Arguments = Tokens ? SplitArguments(*Tokens) : std::nullopt;
    if (!Arguments)
        return std::nullopt;
    const auto Color = Rgb ? RgbComponents(*Arguments) : HslComponents(*Arguments);
    // A plain alpha runs from 0 to 1: both 0.5 and 50% become 127.5 and then the byte 128.
    const auto Alpha = Arguments->Alpha ? Scaled(*Arguments->Alpha, 1.0, 255.0) : 255.0;
    if (!Color || !Alpha)
        return std::nullopt;
    return ToByte(*Alpha) << 24 | (*Color)[0] << 16 | (*Color)[1] << 8 | (*Color)[2];
}

} // namespace

std::optional<std::uint32_t> ParseColor(std::string_view Text)
{
    // Trimming comes first because the first and last characters choose the notation below, and
    // the empty test must precede front() and back().
    Text = ascii::Trim(Text);
    if (Text.empty())
        return std::nullopt;
    if (Text.front() == '#')
        return FromHexNotation(Text.substr(1));
    // No keyword ends in ")": a function is not looked up among them.
    if (Text.back() != ')')
        if (const auto Keyword = FromKeyword(Text))
            return Keyword;
    // A word that is no keyword ends up here as well and fails for lack of a parenthesis.
    return FromFunction(Text);
}

std::optional<std::uint32_t> SystemColor(std::string_view Text)
{
    // The entries hold no alpha; the opaque byte is added where a name matches.
    static constexpr std::pair<std::string_view, std::uint32_t> Colors[] = {
        {"Canvas", 0xFFFFFF},         {"CanvasText", 0x000000},      {"LinkText", 0x0000EE},
        {"VisitedText", 0x551A8B},    {"ActiveText", 0xFF0000},      {"ButtonFace", 0xEFEFEF},
        {"ButtonText", 0x000000},     {"ButtonBorder", 0x767676},    {"Field", 0xFFFFFF},
        {"FieldText", 0x000000},      {"Highlight", 0xB5D5FF},       {"HighlightText", 0x000000},
        {"SelectedItem", 0x0078D7},   {"SelectedItemText", 0xFFFFFF}, {"Mark", 0xFFFF00},
        {"MarkText", 0x000000},       {"GrayText", 0x808080},        {"AccentColor", 0x0078D7},
        {"AccentColorText", 0xFFFFFF},
        // The deprecated ones, as the current ones CSS maps them to.
        {"ActiveBorder", 0x767676},   {"ActiveCaption", 0xFFFFFF},   {"AppWorkspace", 0xFFFFFF},
        {"Background", 0xFFFFFF},     {"ButtonHighlight", 0xEFEFEF}, {"ButtonShadow", 0xEFEFEF},
        {"CaptionText", 0x000000},    {"InactiveBorder", 0x767676},  {"InactiveCaption", 0xFFFFFF},
        {"InactiveCaptionText", 0x808080}, {"InfoBackground", 0xFFFFFF}, {"InfoText", 0x000000},
        {"Menu", 0xFFFFFF},           {"MenuText", 0x000000},        {"Scrollbar", 0xFFFFFF},
        {"ThreeDDarkShadow", 0x767676}, {"ThreeDFace", 0xEFEFEF},    {"ThreeDHighlight", 0x767676},
        {"ThreeDLightShadow", 0x767676}, {"ThreeDShadow", 0x767676}, {"Window", 0xFFFFFF},
        {"WindowFrame", 0x767676},    {"WindowText", 0x000000}};
    Text = ascii::Trim(Text);
    // Every name is a word: most colours, written in hex or as a function, are not.
    if (Text.empty() || !ascii::IsLetter(Text.front()) || Text.find('(') != std::string_view::npos)
        return std::nullopt;
    for (const auto& [Name, Rgb] : Colors)
        if (ascii::EqualsIgnoringCase(Name, Text))
            return 0xFF000000u | Rgb;
    return std::nullopt;
}

std::optional<std::uint32_t> ParseSvgColor(std::string_view Text)
{
    Text = ascii::Trim(Text);
    // Cuts only where white space stands before the ICC part, so "red icc-color(p, 0.1)" leaves
    // "red ", and the steps below trim that space. An ICC colour with nothing before it is left
    // whole.
    if (const std::size_t Icc = Text.rfind("icc-color("); Icc != std::string_view::npos && Icc > 0 &&
                                                          ascii::IsSpace(Text[Icc - 1]) && Text.back() == ')')
        Text = Text.substr(0, Icc);
    if (ascii::EqualsIgnoringCase(ascii::Trim(Text), "rebeccapurple"))
        return 0xFF663399u;
    if (const auto System = SystemColor(Text))
        return System;
    return ParseColor(Text);
}

} // namespace quillmere::detail
