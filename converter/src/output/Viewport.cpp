/*
 * Turns the root element's sizing attributes, still text, into one scale and one translation per
 * axis for a square canvas. MapViewport takes a box from the viewBox or else from width and
 * height, reads the alignment and computes the mapping; ScaledAboutCentre can then resize the
 * result. The readers share a number scanner that moves the position only on success. Malformed
 * box or length text ends in nullopt and a message, while malformed alignment text falls back to
 * the default.
 */
#include "output/Viewport.h"

#include <quillmere/Ascii.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace quillmere::detail {

namespace {

using ascii::IsDigit;

std::size_t SkipWsp(std::string_view Text, std::size_t Pos)
{
    while (Pos < Text.size() && ascii::IsSpace(Text[Pos]))
        ++Pos;
    return Pos;
}

// One number of SVG's grammar at Pos (sign, digits, fraction, exponent); Pos moves past
// it. nullopt when none starts there.
std::optional<double> ReadNumber(std::string_view Text, std::size_t& Pos)
{
    // At runs ahead while Pos stays put, so a failed read leaves the caller's position as it was.
    std::size_t At = Pos;
    if (At < Text.size() && (Text[At] == '+' || Text[At] == '-'))
        ++At;
    const std::size_t Mantissa = At;
    while (At < Text.size() && IsDigit(Text[At]))
        ++At;
    // Digits on either side of the point will do: "5." and ".5" are numbers, "." and "-" are not.
    bool HasDigits = At > Mantissa;
    if (At < Text.size() && Text[At] == '.') {
        const std::size_t Fraction = ++At;
        while (At < Text.size() && IsDigit(Text[At]))
            ++At;
        HasDigits = HasDigits || At > Fraction;
    }
    if (!HasDigits)
        return std::nullopt;
    if (At < Text.size() && (Text[At] == 'e' || Text[At] == 'E')) {
        // The exponent counts only when a digit follows. In "2em" the e stays unread, so the
        // number is 2 and ReadLength then rejects "em" as a unit; "2e3" is read whole.
        std::size_t Exponent = At + 1;
        if (Exponent < Text.size() && (Text[Exponent] == '+' || Text[Exponent] == '-'))
            ++Exponent;
        if (Exponent < Text.size() && IsDigit(Text[Exponent])) {
            while (Exponent < Text.size() && IsDigit(Text[Exponent]))
                ++Exponent;
            At = Exponent;
        }
    }
    // from_chars takes no leading plus sign.
    const std::size_t Begin = Text[Pos] == '+' ? Pos + 1 : Pos;
    double Value = 0;
    const auto Result = std::from_chars(Text.data() + Begin, Text.data() + At, Value);
    // A value outside double's range, such as 1e999, fails here, so callers get finite numbers
    // only.
    if (Result.ec != std::errc() || !std::isfinite(Value))
        return std::nullopt;
    Pos = At;
    return Value;
}

// The four numbers of a viewBox, separated by white space and at most one comma each.
std::optional<std::array<double, 4>> ReadViewBox(std::string_view Text)
{
    std::array<double, 4> Numbers{};
    std::size_t Pos = SkipWsp(Text, 0);
    for (std::size_t I = 0; I < Numbers.size(); ++I) {
        if (I > 0) {
            // Before shows whether a separator was passed. "1.5.5" has none and is refused,
            // although ReadNumber alone would accept the ".5".
            const std::size_t Before = Pos;
            Pos = SkipWsp(Text, Pos);
            if (Pos < Text.size() && Text[Pos] == ',')
                Pos = SkipWsp(Text, Pos + 1);
            // A sign may follow a number directly ("0-2"), nothing else may.
            if (Pos == Before && Pos < Text.size() && Text[Pos] != '-' && Text[Pos] != '+')
                return std::nullopt;
        }
        const auto Number = ReadNumber(Text, Pos);
        if (!Number)
            return std::nullopt;
        Numbers[I] = *Number;
    }
    // MapViewport divides by the width and height, so neither may be zero or negative. Text after
    // the fourth number fails the box too.
    if (SkipWsp(Text, Pos) != Text.size() || Numbers[2] <= 0 || Numbers[3] <= 0)
        return std::nullopt;
    return Numbers;
}

// A width or height in user units or px; nullopt for other units or a value that is not positive.
std::optional<double> ReadLength(std::string_view Text)
{
    std::size_t Pos = SkipWsp(Text, 0);
    const auto Number = ReadNumber(Text, Pos);
    if (!Number || *Number <= 0)
        return std::nullopt;
    std::size_t End = Text.size();
    while (End > Pos && ascii::IsSpace(Text[End - 1]))
        --End;
    // The unit must touch the number: "24px" passes, but "24 px" leaves " px", three characters,
    // and fails.
    const std::string_view Unit = Text.substr(Pos, End - Pos);
    const bool IsPx = Unit.size() == 2 && (Unit[0] | 0x20) == 'p' && (Unit[1] | 0x20) == 'x';
    if (!Unit.empty() && !IsPx)
        return std::nullopt;
    return Number;
}

// The defaults double as the fallback for absent or unreadable values. Slice has no effect while
// None is set.
struct TAspect {
    // Where the viewBox sits in the free space: 0 min, 0.5 mid, 1 max; None stretches.
    double AlignX = 0.5;
    double AlignY = 0.5;
    bool None = false;
    bool Slice = false;
};

// preserveAspectRatio as SVG reads it; a value it cannot read leaves the default, xMidYMid meet.
TAspect ReadAspect(std::string_view Text)
{
    std::vector<std::string_view> Words;
    std::size_t Pos = 0;
    while ((Pos = SkipWsp(Text, Pos)) < Text.size()) {
        std::size_t End = Pos;
        while (End < Text.size() && !ascii::IsSpace(Text[End]))
            ++End;
        Words.push_back(Text.substr(Pos, End - Pos));
        Pos = End;
    }
    std::size_t Next = 0;
    if (Next < Words.size() && Words[Next] == "defer")
        ++Next;
    if (Next >= Words.size())
        return {};
    TAspect Aspect;
    const std::string_view Align = Words[Next++];
    const auto AxisAt = [](std::string_view Part) -> std::optional<double> {
        if (Part == "Min")
            return 0.0;
        if (Part == "Mid")
            return 0.5;
        if (Part == "Max")
            return 1.0;
        return std::nullopt;
    };
    if (Align == "none") {
        Aspect.None = true;
    } else {
        // The length check comes first because the indexing relies on it. In "xMinYMax", positions
        // 1 to 3 give "Min" and 5 to 7 give "Max", so AlignX is 0 and AlignY is 1.
        if (Align.size() != 8 || Align[0] != 'x' || Align[4] != 'Y')
            return {};
        const auto X = AxisAt(Align.substr(1, 3));
        const auto Y = AxisAt(Align.substr(5, 3));
        if (!X || !Y)
            return {};
        Aspect.AlignX = *X;
        Aspect.AlignY = *Y;
    }
    if (Next < Words.size()) {
        if (Words[Next] == "slice")
            Aspect.Slice = true;
        else if (Words[Next] != "meet")
            return {};
        ++Next;
    }
    // A leftover word discards what was already read: "xMinYMin meet extra" gives the centred
    // default, not the corner.
    if (Next != Words.size())
        return {};
    return Aspect;
}

std::string Quoted(const std::string& Name, const std::string& Value)
{
    return Name + "=\"" + Value + "\"";
}

} // namespace

// Without a viewBox a renderer that fits the picture onto a canvas takes its width and
// height as the viewBox; so does this, preserveAspectRatio included.
std::optional<TViewportMapping> MapViewport(const TViewportAttributes& Attributes, double Size, std::string& Problem)
{
    // Left, top, width and height; left and top stay 0 when the box comes from the width and
    // height attributes.
    std::array<double, 4> Box{};
    // A viewBox wins: width and height are then not read at all, so a bad unit in them cannot fail
    // the mapping.
    if (Attributes.ViewBox) {
        const auto Read = ReadViewBox(*Attributes.ViewBox);
        if (!Read) {
            Problem = Quoted("viewBox", *Attributes.ViewBox) + " is not four numbers with a positive width and height";
            return std::nullopt;
        }
        Box = *Read;
    } else if (!Attributes.Width && !Attributes.Height) {
        return TViewportMapping{};
    } else {
        for (const auto* Side : {&Attributes.Width, &Attributes.Height}) {
            const std::string Name = Side == &Attributes.Width ? "width" : "height";
            if (!*Side) {
                Problem = Name + " is not given beside " + (Name == "width" ? "height" : "width");
                return std::nullopt;
            }
            const auto Length = ReadLength(**Side);
            if (!Length) {
                Problem = Quoted(Name, **Side) + " is not a positive length in user units or px";
                return std::nullopt;
            }
            Box[Side == &Attributes.Width ? 2 : 3] = *Length;
        }
    }
    const TAspect Aspect = Attributes.PreserveAspectRatio ? ReadAspect(*Attributes.PreserveAspectRatio) : TAspect{};
    TViewportMapping Mapping;
    if (Aspect.None) {
        Mapping.ScaleX = Size / Box[2];
        Mapping.ScaleY = Size / Box[3];
    } else {
        // The smaller ratio shows the whole box, the larger one covers the canvas. A 24 x 48 box
        // on 108 has the ratios 4.5 and 2.25: meet takes 2.25, slice 4.5.
        const double Scale = Aspect.Slice ? std::max(Size / Box[2], Size / Box[3]) : std::min(Size / Box[2], Size / Box[3]);
        Mapping.ScaleX = Scale;
        Mapping.ScaleY = Scale;
    }
    // The first term brings the box's corner to the origin, the second shares out the free space.
    // For the 24 x 48 box, meet fills 54 of the width, so xMid shifts by 27; slice makes the
    // height 216, so YMid shifts by -54 and both ends overhang equally.
    Mapping.TranslateX = -Box[0] * Mapping.ScaleX + Aspect.AlignX * (Size - Box[2] * Mapping.ScaleX);
    Mapping.TranslateY = -Box[1] * Mapping.ScaleY + Aspect.AlignY * (Size - Box[3] * Mapping.ScaleY);
    return Mapping;
}

TViewportMapping ScaledAboutCentre(const TViewportMapping& Mapping, double Scale, double Size)
{
    if (Scale == 1.0)
        return Mapping;
    // Scaling about a point c is x * s + c * (1 - s), which leaves c in place: with a Scale of 0.5
    // on 108, the centre maps to 54 * 0.5 + 27 = 54.
    const double Centre = Size / 2;
    return {Mapping.ScaleX * Scale, Mapping.ScaleY * Scale, Mapping.TranslateX * Scale + Centre * (1 - Scale),
            Mapping.TranslateY * Scale + Centre * (1 - Scale)};
}

} // namespace quillmere::detail
