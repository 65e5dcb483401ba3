#include "output/PathDataText.h"

#include "values/ParseHelpers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quillmere::detail {

namespace {

// Longer than any number FormatNumber writes: a double has at most 309 integer digits.
constexpr std::size_t MaxNumberText = 400;

// FormatNumber by way of to_chars's exact decimal expansion, for what the short way leaves.
char* FormatNumberExactly(char* Out, double Value, int Precision)
{
    const int Magnitude = static_cast<int>(std::floor(std::log10(std::abs(Value))));
    int Decimals = Precision - 1 - Magnitude;
    if (Decimals < 0) {
        const double Unit = std::pow(10.0, -Decimals);
        Value = std::round(Value / Unit) * Unit;
        Decimals = 0;
    }
    Decimals = std::min(Decimals, Precision);
    char Buffer[MaxNumberText];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::fixed, Decimals);
    std::string_view Text(Buffer, static_cast<std::size_t>(Result.ptr - Buffer));
    if (Text.find('.') != std::string_view::npos) {
        Text = Text.substr(0, Text.find_last_not_of('0') + 1);
        if (Text.back() == '.')
            Text.remove_suffix(1);
    }
    if (Text == "-0") {
        *Out = '0';
        return Out + 1;
    }
    if (Text.starts_with("0."))
        Text.remove_prefix(1);
    else if (Text.starts_with("-0.")) {
        *Out++ = '-';
        Text.remove_prefix(2);
    }
    return std::copy(Text.begin(), Text.end(), Out);
}

// The doubles nearest 1e-16 to 1e16, by exponent plus 16.
constexpr std::array<double, 33> PowersOfTen = {1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6,
                                                1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,  1e3,  1e4,  1e5,
                                                1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13, 1e14, 1e15, 1e16};

// floor(log10(Size)) for Size between 1e-15 and 1e15, as the library's log10 gives it:
// from the binary exponent, and from log10 itself only right beside a power of ten,
// where its last bit decides.
int DecimalMagnitude(double Size)
{
    const int Binary = static_cast<int>((std::bit_cast<std::uint64_t>(Size) >> 52) & 0x7FF) - 1023;
    // floor(Binary * log10(2)), one below the magnitude or the magnitude itself.
    int Magnitude = (Binary * 78913) >> 18;
    if (Size >= PowersOfTen[static_cast<std::size_t>(Magnitude + 17)])
        ++Magnitude;
    constexpr double Beside = 1e-13;
    if (Size < PowersOfTen[static_cast<std::size_t>(Magnitude + 16)] * (1 + Beside) ||
        Size > PowersOfTen[static_cast<std::size_t>(Magnitude + 17)] * (1 - Beside))
        return static_cast<int>(std::floor(std::log10(Size)));
    return Magnitude;
}

// "00" to "99", for two digits a step.
constexpr auto DigitPairs = [] {
    std::array<char, 200> Pairs{};
    for (std::size_t I = 0; I < 100; ++I) {
        Pairs[2 * I] = static_cast<char>('0' + I / 10);
        Pairs[2 * I + 1] = static_cast<char>('0' + I % 10);
    }
    return Pairs;
}();

// Writes Digits with Decimals of them after the point, no zero before the point and no
// zero at the end after it, and returns the end.
template <typename TDigits>
char* WriteFixed(char* Out, TDigits Digits, int Decimals)
{
    while (Decimals > 0 && Digits % 10 == 0) {
        Digits /= 10;
        --Decimals;
    }
    // The digits end halfway, so that a whole run's width can be copied from anywhere before.
    constexpr std::size_t Run = 24;
    char Text[2 * Run];
    char* const End = Text + Run;
    char* First = End;
    for (; Digits >= 100; Digits /= 100) {
        const char* Pair = &DigitPairs[2 * static_cast<std::size_t>(Digits % 100)];
        *--First = Pair[1];
        *--First = Pair[0];
    }
    if (Digits >= 10) {
        const char* Pair = &DigitPairs[2 * static_cast<std::size_t>(Digits)];
        *--First = Pair[1];
        *--First = Pair[0];
    } else {
        *--First = static_cast<char>('0' + Digits);
    }
    // A few bytes each, copied as whole runs of a fixed width, which take a few moves
    // where a copy of the exact length would call memcpy; the bytes past the end are
    // overwritten or left beyond the text.
    const int Count = static_cast<int>(End - First);
    const int Whole = std::max(0, Count - Decimals);
    std::memcpy(Out, First, Run);
    Out += Whole;
    First += Whole;
    if (Decimals > 0) {
        *Out++ = '.';
        std::memset(Out, '0', Run);
        Out += Decimals - (Count - Whole);
        std::memcpy(Out, First, Run);
        Out += End - First;
    }
    return Out;
}

// Writes FormatNumber's text at Out, which has room for MaxNumberText bytes, and returns
// its end. Most numbers are rounded in one multiplication: the product's own rounding
// error cannot change the digit unless it lands next to a half, and those, with
// magnitudes far from a drawing's, take the exact way.
char* FormatNumberTo(char* Out, double Value, int Precision)
{
    if (!std::isfinite(Value) || Value == 0) {
        *Out = '0';
        return Out + 1;
    }
    const double Size = std::abs(Value);
    if (Precision < 1 || Precision > 17 || Size >= 1e15 || Size < 1e-15)
        return FormatNumberExactly(Out, Value, Precision);
    int Decimals = Precision - 1 - DecimalMagnitude(Size);
    if (Decimals < 0)
        return FormatNumberExactly(Out, Value, Precision);
    Decimals = std::min(Decimals, Precision);
    const double Scaled = Size * ExactPowersOfTen[static_cast<std::size_t>(Decimals)];
    constexpr double Exact = 0x1p52;
    if (Scaled >= Exact)
        return FormatNumberExactly(Out, Value, Precision);
    // Scaled is positive: the conversion drops its fraction.
    const auto Whole = static_cast<std::uint64_t>(Scaled);
    const double Fraction = Scaled - static_cast<double>(Whole);
    if (std::abs(Fraction - 0.5) <= Scaled * 0x1p-50)
        return FormatNumberExactly(Out, Value, Precision);
    const std::uint64_t Digits = Whole + (Fraction > 0.5 ? 1 : 0);
    if (Digits == 0) {
        *Out = '0';
        return Out + 1;
    }
    if (Value < 0)
        *Out++ = '-';
    if (Digits <= UINT32_MAX)
        return WriteFixed(Out, static_cast<std::uint32_t>(Digits), Decimals);
    return WriteFixed(Out, Digits, Decimals);
}

} // namespace

std::string FormatNumber(double Value, int Precision)
{
    char Text[MaxNumberText];
    return std::string(Text, FormatNumberTo(Text, Value, Precision));
}

namespace {

// One number as FormatNumber writes it, without a string of its own.
class TNumberText {
public:
    void Set(double Value, int Precision)
    {
        Size = static_cast<std::size_t>(FormatNumberTo(Text, Value, Precision) - Text);
        HasPoint = std::find(Text, Text + Size, '.') != Text + Size;
    }
    std::string_view View() const { return {Text, Size}; }
    // The text is the start of MaxNumberText bytes that may be read.
    const char* Data() const { return Text; }
    bool Point() const { return HasPoint; }

private:
    char Text[MaxNumberText];
    std::size_t Size = 0;
    bool HasPoint = false;
};

struct TPointText {
    TNumberText X, Y;
};

// Joins numbers with no more separators than Android's parser needs. The text is kept
// longer than what is written, so that each number goes in without a check of its own.
class TPathWriter {
public:
    TPathWriter(int Precision, std::size_t Guess) : Precision(Precision) { Text.resize(Guess + Room); }

    void Command(char Letter)
    {
        MakeRoom();
        Text[Used++] = Letter;
        AfterCommand = true;
    }

    void Number(const TNumberText& Item)
    {
        MakeRoom();
        char* Out = Text.data() + Used;
        const std::string_view Digits = Item.View();
        const bool NeedsSpace = !AfterCommand && Digits[0] != '-' && !(Digits[0] == '.' && LastHadPoint);
        if (NeedsSpace)
            *Out++ = ' ';
        // Most numbers are short: a copy of a fixed width takes a few moves where one of
        // the exact length calls memcpy. What it writes past the number is written over next.
        constexpr std::size_t Short = 32;
        std::memcpy(Out, Item.Data(), Digits.size() <= Short ? Short : Digits.size());
        Used = static_cast<std::size_t>(Out - Text.data()) + Digits.size();
        LastHadPoint = Item.Point();
        AfterCommand = false;
    }

    void Number(double Value)
    {
        Item.Set(Value, Precision);
        Number(Item);
    }

    void Point(TPoint P)
    {
        Number(P.X);
        Number(P.Y);
    }

    std::string Take()
    {
        Text.resize(Used);
        return std::move(Text);
    }

private:
    // A separator and the longest number.
    static constexpr std::size_t Room = MaxNumberText + 1;

    void MakeRoom()
    {
        if (Text.size() - Used < Room)
            Text.resize(2 * Text.size());
    }

    std::string Text;
    std::size_t Used = 0;
    int Precision;
    TNumberText Item;
    bool AfterCommand = true;
    bool LastHadPoint = false;
};

} // namespace

std::string WritePathData(const TOutline& Outline, int Precision)
{
    // Each segment's numbers and more letters and separators: a guess that saves regrowing.
    TPathWriter Writer(Precision,
                       Outline.Points.size() * 2 * (static_cast<std::size_t>(Precision) + 2) + Outline.Segments.size());
    std::size_t Index = 0;
    char Last = 0;
    // Three places for a point's text: the pen's position as written, where the contour
    // began, and the next end; the roles move between them instead of the text.
    TPointText Slots[3];
    std::size_t Pen = 0, Start = 0;
    const auto Begin = [&](char Letter) {
        // A repeated command letter may be left out, except after a move, whose pairs draw lines.
        if (Letter != Last || Letter == 'M')
            Writer.Command(Letter);
        Last = Letter;
    };
    for (const TSegment Segment : Outline.Segments) {
        TPoint End;
        switch (Segment) {
        case TSegment::Move:
            End = Outline.Points[Index++];
            Begin('M');
            break;
        case TSegment::Line:
            End = Outline.Points[Index++];
            break;
        case TSegment::Quad:
            Begin('Q');
            Writer.Point(Outline.Points[Index]);
            End = Outline.Points[Index + 1];
            Index += 2;
            break;
        case TSegment::Cubic:
            Begin('C');
            Writer.Point(Outline.Points[Index]);
            Writer.Point(Outline.Points[Index + 1]);
            End = Outline.Points[Index + 2];
            Index += 3;
            break;
        case TSegment::Close:
            Begin('Z');
            Pen = Start;
            continue;
        }
        const std::size_t NextSlot = Pen != Start ? 3 - Pen - Start : (Pen + 1) % 3;
        const TPointText& Current = Slots[Pen];
        TPointText& Next = Slots[NextSlot];
        Next.X.Set(End.X, Precision);
        Next.Y.Set(End.Y, Precision);
        if (Segment != TSegment::Line) {
            Writer.Number(Next.X);
            Writer.Number(Next.Y);
        } else if (Next.Y.View() == Current.Y.View()) {
            Begin('H');
            Writer.Number(Next.X);
        } else if (Next.X.View() == Current.X.View()) {
            Begin('V');
            Writer.Number(Next.Y);
        } else {
            Begin('L');
            Writer.Number(Next.X);
            Writer.Number(Next.Y);
        }
        Pen = NextSlot;
        if (Segment == TSegment::Move)
            Start = NextSlot;
    }
    return Writer.Take();
}

} // namespace quillmere::detail
