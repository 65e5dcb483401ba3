#include "svg/Geometry.h"

#include "quillmere/Ascii.h"
#include "values/ParseHelpers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace quillmere::detail {
namespace {


// Reads SVG's numbers, commas and white space from a piece of text.
class TNumberReader {
public:
    explicit TNumberReader(std::string_view Text) : Text(Text) {}

    void SkipSpace() { Position = SkipSpaces(Text, Position); }

    // White space with at most one comma in it.
    void SkipSeparator() { Position = SkipCommaSpaces(Text, Position); }

    bool AtEnd() const { return Position >= Text.size(); }
    char Peek() const { return Position < Text.size() ? Text[Position] : '\0'; }
    void Skip() { ++Position; }

    bool Number(double& Value)
    {
        const auto Read = ReadNumber(Text, Position);
        if (!Read)
            return false;
        Value = *Read;
        return true;
    }

    // An arc flag: one character, "0" or "1", which needs no separator after it.
    bool Flag(bool& Value)
    {
        if (Peek() != '0' && Peek() != '1')
            return false;
        Value = Text[Position++] == '1';
        return true;
    }

private:
    std::string_view Text;
    std::size_t Position = 0;
};

TPoint Reflect(TPoint Control, TPoint About)
{
    return {2 * About.X - Control.X, 2 * About.Y - Control.Y};
}

void AddRoots(double A, double B, double C, std::array<double, 2>& Roots, int& Count)
{
    constexpr double Tiny = 1e-12;
    if (std::abs(A) < Tiny) {
        if (std::abs(B) > Tiny)
            Roots[Count++] = -C / B;
        return;
    }
    const double Discriminant = B * B - 4 * A * C;
    if (Discriminant < 0)
        return;
    const double Root = std::sqrt(Discriminant);
    Roots[Count++] = (-B + Root) / (2 * A);
    Roots[Count++] = (-B - Root) / (2 * A);
}

double CubicAt(double P0, double P1, double P2, double P3, double T)
{
    const double U = 1 - T;
    return U * U * U * P0 + 3 * U * U * T * P1 + 3 * U * T * T * P2 + T * T * T * P3;
}

// Extremes of one coordinate of a cubic between its ends.
void AddCubicExtremes(double P0, double P1, double P2, double P3, double& Min, double& Max)
{
    std::array<double, 2> Roots{};
    int Count = 0;
    AddRoots(-P0 + 3 * P1 - 3 * P2 + P3, 2 * (P0 - 2 * P1 + P2), P1 - P0, Roots, Count);
    for (int I = 0; I < Count; ++I) {
        if (Roots[I] > 0 && Roots[I] < 1) {
            const double V = CubicAt(P0, P1, P2, P3, Roots[I]);
            Min = std::min(Min, V);
            Max = std::max(Max, V);
        }
    }
}

} // namespace

void TOutline::MoveTo(TPoint P)
{
    Segments.push_back(TSegment::Move);
    Points.push_back(P);
}

void TOutline::LineTo(TPoint P)
{
    Segments.push_back(TSegment::Line);
    Points.push_back(P);
}

void TOutline::QuadTo(TPoint C, TPoint P)
{
    Segments.push_back(TSegment::Quad);
    Points.push_back(C);
    Points.push_back(P);
}

void TOutline::CubicTo(TPoint C1, TPoint C2, TPoint P)
{
    Segments.push_back(TSegment::Cubic);
    Points.push_back(C1);
    Points.push_back(C2);
    Points.push_back(P);
}

void TOutline::Close()
{
    Segments.push_back(TSegment::Close);
}

void TOutline::ArcTo(TPoint From, double Rx, double Ry, double XAxisRotation, bool LargeArc, bool Sweep, TPoint To)
{
    if (From.X == To.X && From.Y == To.Y)
        return;
    Rx = std::abs(Rx);
    Ry = std::abs(Ry);
    if (Rx == 0 || Ry == 0 || !std::isfinite(Rx) || !std::isfinite(Ry) || !std::isfinite(XAxisRotation)) {
        LineTo(To);
        return;
    }
    const double Phi = XAxisRotation * std::numbers::pi / 180;
    const double CosPhi = std::cos(Phi);
    const double SinPhi = std::sin(Phi);
    const double Dx = (From.X - To.X) / 2;
    const double Dy = (From.Y - To.Y) / 2;
    const double X1 = CosPhi * Dx + SinPhi * Dy;
    const double Y1 = -SinPhi * Dx + CosPhi * Dy;
    const double Lambda = (X1 * X1) / (Rx * Rx) + (Y1 * Y1) / (Ry * Ry);
    if (Lambda > 1) {
        Rx *= std::sqrt(Lambda);
        Ry *= std::sqrt(Lambda);
    }
    const double Numerator = Rx * Rx * Ry * Ry - Rx * Rx * Y1 * Y1 - Ry * Ry * X1 * X1;
    const double Denominator = Rx * Rx * Y1 * Y1 + Ry * Ry * X1 * X1;
    // Radii so large that their squares overflow leave no arc to draw.
    if (!std::isfinite(Numerator) || !std::isfinite(Denominator) || Denominator == 0) {
        LineTo(To);
        return;
    }
    double Factor = std::sqrt(std::max(0.0, Numerator / Denominator));
    if (LargeArc == Sweep)
        Factor = -Factor;
    const double Cx1 = Factor * Rx * Y1 / Ry;
    const double Cy1 = -Factor * Ry * X1 / Rx;
    const double Cx = CosPhi * Cx1 - SinPhi * Cy1 + (From.X + To.X) / 2;
    const double Cy = SinPhi * Cx1 + CosPhi * Cy1 + (From.Y + To.Y) / 2;
    const auto Angle = [](double Ux, double Uy, double Vx, double Vy) { return std::atan2(Ux * Vy - Uy * Vx, Ux * Vx + Uy * Vy); };
    const double Theta = Angle(1, 0, (X1 - Cx1) / Rx, (Y1 - Cy1) / Ry);
    double Delta = Angle((X1 - Cx1) / Rx, (Y1 - Cy1) / Ry, (-X1 - Cx1) / Rx, (-Y1 - Cy1) / Ry);
    if (!Sweep && Delta > 0)
        Delta -= 2 * std::numbers::pi;
    else if (Sweep && Delta < 0)
        Delta += 2 * std::numbers::pi;
    if (!std::isfinite(Delta) || !std::isfinite(Cx) || !std::isfinite(Cy)) {
        LineTo(To);
        return;
    }
    const int Pieces = std::max(1, static_cast<int>(std::ceil(std::abs(Delta) / (std::numbers::pi / 2) - 1e-9)));
    const double Step = Delta / Pieces;
    const double Handle = 4.0 / 3.0 * std::tan(Step / 4);
    const auto OnEllipse = [&](double X, double Y) {
        return TPoint{Cx + CosPhi * Rx * X - SinPhi * Ry * Y, Cy + SinPhi * Rx * X + CosPhi * Ry * Y};
    };
    double Start = Theta;
    for (int I = 0; I < Pieces; ++I) {
        const double End = Start + Step;
        const double C0 = std::cos(Start), S0 = std::sin(Start), C1 = std::cos(End), S1 = std::sin(End);
        CubicTo(OnEllipse(C0 - Handle * S0, S0 + Handle * C0), OnEllipse(C1 + Handle * S1, S1 - Handle * C1),
                I + 1 == Pieces ? To : OnEllipse(C1, S1));
        Start = End;
    }
}

void TOutline::Append(const TOutline& Other)
{
    Segments.insert(Segments.end(), Other.Segments.begin(), Other.Segments.end());
    Points.insert(Points.end(), Other.Points.begin(), Other.Points.end());
}

void TOutline::Transform(const TMatrix& Matrix)
{
    for (TPoint& P : Points)
        P = Matrix.Apply(P);
}

TOutline ParsePathData(std::string_view Data, bool& Error)
{
    TOutline Outline;
    // Room for a point every few bytes, so that the vectors rarely grow.
    Outline.Segments.reserve(Data.size() / 6);
    Outline.Points.reserve(Data.size() / 3);
    TNumberReader Reader(Data);
    TPoint Current, Start, LastControl;
    char Previous = 0;
    char Command = 0;
    Error = false;
    Reader.SkipSpace();
    while (!Reader.AtEnd()) {
        const char Next = Reader.Peek();
        const bool IsLetter = (Next >= 'a' && Next <= 'z') || (Next >= 'A' && Next <= 'Z');
        if (IsLetter) {
            Command = Next;
            Reader.Skip();
            Reader.SkipSpace();
        } else if (Command == 0 || Command == 'z' || Command == 'Z') {
            Error = true;
            break;
        }
        if (Outline.Empty() && Command != 'M' && Command != 'm') {
            Error = true;
            break;
        }
        const bool Relative = Command >= 'a';
        const TPoint Base = Relative ? Current : TPoint{};
        const char Upper = static_cast<char>(Relative ? Command - 32 : Command);
        std::array<double, 7> N{};
        bool LargeArc = false, Sweep = false;
        const auto ReadNumbers = [&](int Count, int First = 0) {
            for (int I = First; I < First + Count; ++I) {
                if (!Reader.Number(N[I]))
                    return false;
                Reader.SkipSeparator();
            }
            return true;
        };
        bool Read = true;
        switch (Upper) {
        case 'Z':
            Outline.Close();
            Current = Start;
            break;
        case 'M':
        case 'L':
        case 'T':
            Read = ReadNumbers(2);
            break;
        case 'H':
        case 'V':
            Read = ReadNumbers(1);
            break;
        case 'S':
        case 'Q':
            Read = ReadNumbers(4);
            break;
        case 'C':
            Read = ReadNumbers(6);
            break;
        case 'A':
            Read = ReadNumbers(3) && Reader.Flag(LargeArc);
            if (Read) {
                Reader.SkipSeparator();
                Read = Reader.Flag(Sweep);
                Reader.SkipSeparator();
            }
            Read = Read && ReadNumbers(2, 3);
            break;
        default:
            Read = false;
        }
        if (!Read) {
            Error = true;
            break;
        }
        const TPoint P0{Base.X + N[0], Base.Y + N[1]};
        switch (Upper) {
        case 'M':
            Outline.MoveTo(P0);
            Current = Start = LastControl = P0;
            // Pairs after a move draw lines.
            Command = Relative ? 'l' : 'L';
            break;
        case 'L':
            Outline.LineTo(P0);
            Current = LastControl = P0;
            break;
        case 'H':
            Current = LastControl = {Relative ? Current.X + N[0] : N[0], Current.Y};
            Outline.LineTo(Current);
            break;
        case 'V':
            Current = LastControl = {Current.X, Relative ? Current.Y + N[0] : N[0]};
            Outline.LineTo(Current);
            break;
        case 'C': {
            const TPoint C2{Base.X + N[2], Base.Y + N[3]};
            const TPoint P{Base.X + N[4], Base.Y + N[5]};
            Outline.CubicTo(P0, C2, P);
            LastControl = C2;
            Current = P;
            break;
        }
        case 'S': {
            const TPoint C1 = (Previous == 'C' || Previous == 'S') ? Reflect(LastControl, Current) : Current;
            const TPoint P{Base.X + N[2], Base.Y + N[3]};
            Outline.CubicTo(C1, P0, P);
            LastControl = P0;
            Current = P;
            break;
        }
        case 'Q': {
            const TPoint P{Base.X + N[2], Base.Y + N[3]};
            Outline.QuadTo(P0, P);
            LastControl = P0;
            Current = P;
            break;
        }
        case 'T': {
            const TPoint C = (Previous == 'Q' || Previous == 'T') ? Reflect(LastControl, Current) : Current;
            Outline.QuadTo(C, P0);
            LastControl = C;
            Current = P0;
            break;
        }
        case 'A': {
            const TPoint To{Base.X + N[3], Base.Y + N[4]};
            Outline.ArcTo(Current, N[0], N[1], N[2], LargeArc, Sweep, To);
            Current = LastControl = To;
            break;
        }
        default:
            break;
        }
        Previous = Upper;
        Reader.SkipSpace();
    }
    return Outline;
}

void TBounds::Add(TPoint P)
{
    if (!Valid) {
        MinX = MaxX = P.X;
        MinY = MaxY = P.Y;
        Valid = true;
        return;
    }
    MinX = std::min(MinX, P.X);
    MaxX = std::max(MaxX, P.X);
    MinY = std::min(MinY, P.Y);
    MaxY = std::max(MaxY, P.Y);
}

bool TBounds::Intersects(const TBounds& Other) const
{
    return Valid && Other.Valid && MinX < Other.MaxX && Other.MinX < MaxX && MinY < Other.MaxY && Other.MinY < MaxY;
}

TBounds OutlineBounds(const TOutline& Outline)
{
    TBounds Bounds;
    std::size_t Index = 0;
    TPoint Current;
    for (const TSegment Segment : Outline.Segments) {
        switch (Segment) {
        case TSegment::Move:
        case TSegment::Line:
            Current = Outline.Points[Index++];
            Bounds.Add(Current);
            break;
        case TSegment::Quad: {
            const TPoint C = Outline.Points[Index];
            const TPoint P = Outline.Points[Index + 1];
            Index += 2;
            // The same curve as a cubic: its control points two thirds of the way to C.
            const TPoint C1{Current.X + 2.0 / 3 * (C.X - Current.X), Current.Y + 2.0 / 3 * (C.Y - Current.Y)};
            const TPoint C2{P.X + 2.0 / 3 * (C.X - P.X), P.Y + 2.0 / 3 * (C.Y - P.Y)};
            Bounds.Add(P);
            AddCubicExtremes(Current.X, C1.X, C2.X, P.X, Bounds.MinX, Bounds.MaxX);
            AddCubicExtremes(Current.Y, C1.Y, C2.Y, P.Y, Bounds.MinY, Bounds.MaxY);
            Current = P;
            break;
        }
        case TSegment::Cubic: {
            const TPoint C1 = Outline.Points[Index];
            const TPoint C2 = Outline.Points[Index + 1];
            const TPoint P = Outline.Points[Index + 2];
            Index += 3;
            Bounds.Add(P);
            AddCubicExtremes(Current.X, C1.X, C2.X, P.X, Bounds.MinX, Bounds.MaxX);
            AddCubicExtremes(Current.Y, C1.Y, C2.Y, P.Y, Bounds.MinY, Bounds.MaxY);
            Current = P;
            break;
        }
        case TSegment::Close:
            break;
        }
    }
    return Bounds;
}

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
