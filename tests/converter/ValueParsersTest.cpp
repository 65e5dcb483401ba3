// Each SVG value's parser, against a table of values as written.
#include "values/Angle.h"
#include "values/AspectRatio.h"
#include "values/Color.h"
#include "values/Css.h"
#include "values/DashArray.h"
#include "values/Length.h"
#include "values/Number.h"
#include "values/Paint.h"
#include "values/PaintOrder.h"
#include "values/ParseHelpers.h"
#include "values/Transform.h"
#include "values/ViewBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace quillmere::detail {
namespace {

// ReadNumber moves Pos past the longest text that is a number and leaves it at 0 when none starts
// there. ReadAttributeNumber is stricter: it refuses a point with no digit after it and a value
// too big for a double.
TEST(ReadNumber, ReadsSvgsNumberGrammarAndStopsAfterIt)
{
    // An exponent counts only when it has digits, so "1em" reads as 1 and stops at offset 1,
    // leaving "em" for whoever reads the unit. In ".5.5" the second point ends the first number at
    // offset 2. Leading space is not skipped. Overflow gives an infinite value and underflow gives
    // 0, both with the whole text used up.
    const struct {
        const char* Text;
        std::optional<double> Value;
        std::size_t End;
    } Cases[] = {
        {"12", 12, 2},        {"-1.5", -1.5, 4},  {"+.5", 0.5, 3},   {"5.", 5, 2},      {".5.5", 0.5, 2},
        {"1e3", 1000, 3},     {"2E-1x", 0.2, 4},  {"1e", 1, 1},      {"1em", 1, 1},     {"3e+", 3, 1},
        {"-", std::nullopt, 0}, {".", std::nullopt, 0}, {"e1", std::nullopt, 0}, {"", std::nullopt, 0},
        {" 1", std::nullopt, 0}, {"inf", std::nullopt, 0}, {"-1e999", -HUGE_VAL, 6}, {"1e-999", 0, 6},
    };
    for (const auto& Case : Cases) {
        std::size_t Pos = 0;
        EXPECT_EQ(ReadNumber(Case.Text, Pos), Case.Value) << Case.Text;
        EXPECT_EQ(Pos, Case.End) << Case.Text;
    }
    // "5." and "1e999", which ReadNumber takes, are refused here. "5.5." still yields 5.5, because
    // its first point has a digit after it, and the last point stays unread.
    const struct {
        const char* Text;
        std::optional<double> Value;
    } AttributeCases[] = {{"1e308", 1e308}, {"1e999", std::nullopt}, {"5.", std::nullopt}, {"5.e1", std::nullopt},
                          {"5.5.", 5.5}, {".5", 0.5}};
    for (const auto& Case : AttributeCases) {
        std::size_t Pos = 0;
        EXPECT_EQ(ReadAttributeNumber(Case.Text, Pos), Case.Value) << Case.Text;
        // The expected end is worked out from the text: one past its last digit, so 3 for "5.5."
        // and 5 for "1e308". A new row with digits after the number it expects would break this. A
        // refused number has to leave Pos at 0.
        EXPECT_EQ(Pos, Case.Value ? std::string_view(Case.Text).find_last_of("0123456789") + 1 : 0) << Case.Text;
    }
}

TEST(ParseTransform, EachTransformAndTheListsSeparators)
{
    // The six numbers stand in the order of SVG's matrix(a b c d e f). A list multiplies left to
    // right, so the rightmost transform reaches a point first: "scale(2)translate(1,1)" moves by
    // 2, as the shift is itself scaled, while a trailing scale(-1) turns a to d negative and
    // leaves 5 and 6 alone. One comma may stand between items, none after the last, and names are
    // case-sensitive.
    const struct {
        const char* Text;
        std::optional<std::array<double, 6>> Matrix;
    } Cases[] = {
        {"translate(1 2)", std::array{1.0, 0.0, 0.0, 1.0, 1.0, 2.0}},
        {"translate(3)", std::array{1.0, 0.0, 0.0, 1.0, 3.0, 0.0}},
        {" scale( 2 , 3 ) ", std::array{2.0, 0.0, 0.0, 3.0, 0.0, 0.0}},
        {"scale(2)translate(1,1)", std::array{2.0, 0.0, 0.0, 2.0, 2.0, 2.0}},
        {"matrix(1,2,3,4,5,6), scale(-1)", std::array{-1.0, -2.0, -3.0, -4.0, 5.0, 6.0}},
        {"matrix(1-2-3-4-5-6)", std::array{1.0, -2.0, -3.0, -4.0, -5.0, -6.0}},
        {"", std::array{1.0, 0.0, 0.0, 1.0, 0.0, 0.0}},
        {"translate(1 2", std::nullopt},
        {"translate(1,,2)", std::nullopt},
        {"translate(1,)", std::nullopt},
        {"scale(2),", std::nullopt},
        {"rotate(1 2)", std::nullopt},
        {"skewX()", std::nullopt},
        {"Translate(1)", std::nullopt},
        {"matrix(1 2 3 4 5 6 7)", std::nullopt},
        {"scale(2) x", std::nullopt},
    };
    for (const auto& Case : Cases) {
        // Starting from nines shows that a successful parse sets the matrix itself: the empty list
        // has to write the identity, not leave the caller's values in place. What a refused value
        // leaves in the matrix is not checked.
        TMatrix Matrix{9, 9, 9, 9, 9, 9};
        ASSERT_EQ(ParseTransform(Case.Text, Matrix), Case.Matrix.has_value()) << Case.Text;
        if (Case.Matrix) {
            EXPECT_EQ((std::array{Matrix.A, Matrix.B, Matrix.C, Matrix.D, Matrix.E, Matrix.F}), *Case.Matrix)
                << Case.Text;
        }
    }
    TMatrix Rotated;
    // The point (10, 5) lies (0, 5) from the centre (10, 0). A quarter turn takes that offset to
    // (-5, 0), so the point lands on (5, 0). The comparison allows a tiny error because the cosine
    // of 90 degrees does not come out as exactly 0 in floating point.
    ASSERT_TRUE(ParseTransform("rotate(90 10 0)", Rotated));
    EXPECT_NEAR(Rotated.Apply({10, 5}).X, 5, 1e-12);
    EXPECT_NEAR(Rotated.Apply({10, 5}).Y, 0, 1e-12);
}

TEST(ParseNumber, TheWholeValueIsOneNumber)
{
    // ParseNumber refuses a percentage, while ParseNumberOrPercent divides it by 100, so "1e2%" is
    // 1. Space around the value is ignored, but not between the number and its percent sign.
    const struct {
        const char* Text;
        std::optional<double> Number;
        std::optional<double> NumberOrPercent;
    } Cases[] = {
        {" 0.25 ", 0.25, 0.25}, {"5.", std::nullopt, std::nullopt}, {"50%", std::nullopt, 0.5}, {"-20 %", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt}, {"1px", std::nullopt, std::nullopt}, {"", std::nullopt, std::nullopt},
        {"1e2%", std::nullopt, 1},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(ParseNumber(Case.Text), Case.Number) << Case.Text;
        EXPECT_EQ(ParseNumberOrPercent(Case.Text), Case.NumberOrPercent) << Case.Text;
    }
    // Opacity out of range is clamped to 0 to 1 and not refused: "150%" is 1.5 and becomes 1. Text
    // that is no number gives nullopt, so the caller can tell it from an opacity of 0.
    EXPECT_EQ(ParseOpacity("150%"), 1);
    EXPECT_EQ(ParseOpacity("-2"), 0);
    EXPECT_EQ(ParseOpacity(".25"), 0.25);
    EXPECT_EQ(ParseOpacity("half"), std::nullopt);
}

TEST(ParseLength, EachUnitInUserUnits)
{
    // An inch is 96 user units, which makes 18pt 18 * 96 / 72 = 24 and 25.4mm 96. The em and ex
    // rows fix an em at 16 units and an ex at 8. Units are read in either case and must touch the
    // number. In "-1e1px" the exponent is read before the unit, giving -10.
    const struct {
        const char* Text;
        // Without a value the text is to be refused, and the two fields after it are not looked
        // at.
        std::optional<TLengthUnit> Unit;
        // In user units, percentages of 200.
        double UserUnits;
        // Whether the length can be resolved without a reference size. Among the rows that parse,
        // only the percentage cannot.
        bool Absolute;
    } Cases[] = {
        {"24", TLengthUnit::None, 24, true},      {" 24px ", TLengthUnit::Px, 24, true},
        {"24PX", TLengthUnit::Px, 24, true},      {"18pt", TLengthUnit::Pt, 24, true},
        {"1.5pc", TLengthUnit::Pc, 24, true},     {"25.4mm", TLengthUnit::Mm, 96, true},
        {"2.54cm", TLengthUnit::Cm, 96, true},    {"0.25in", TLengthUnit::In, 24, true},
        {"1.5em", TLengthUnit::Em, 24, true},     {"3ex", TLengthUnit::Ex, 24, true},
        {"12%", TLengthUnit::Percent, 24, false}, {"-1e1px", TLengthUnit::Px, -10, true},
        {"24 px", std::nullopt, 0, false},        {"24 %", std::nullopt, 0, false},
        {"24furlong", std::nullopt, 0, false},    {"px", std::nullopt, 0, false},
        {"", std::nullopt, 0, false},             {"24px;", std::nullopt, 0, false},
    };
    for (const auto& Case : Cases) {
        const auto Length = ParseLength(Case.Text);
        // This has to stop the test on a mismatch, since both optionals are dereferenced further
        // down. Refused rows leave the loop just after it.
        ASSERT_EQ(Length.has_value(), Case.Unit.has_value()) << Case.Text;
        if (!Length)
            continue;
        EXPECT_EQ(Length->Unit, *Case.Unit) << Case.Text;
        EXPECT_NEAR(UserUnits(*Length, 200), Case.UserUnits, 1e-9) << Case.Text;
        EXPECT_EQ(AbsoluteUserUnits(*Length).has_value(), Case.Absolute) << Case.Text;
    }
}

TEST(ParseDashArray, LengthsApartBySpaceOrCommaNoneEmptyNegativeRefused)
{
    // "none" parses to an empty list, whereas an empty text is refused. Zero lengths are kept,
    // even when there is nothing else. One bad item refuses the whole value, as in "4 2px;".
    const struct {
        const char* Text;
        // The lengths in user units, percentages of 200; nullopt where the value is refused.
        std::optional<std::vector<double>> Lengths;
    } Cases[] = {
        {"none", std::vector<double>{}},  {" 4 2 ", std::vector<double>{4, 2}}, {"4,2", std::vector<double>{4, 2}},
        {"4 , 2,1", std::vector<double>{4, 2, 1}}, {"1px 1mm 5%", std::vector<double>{1, 96 / 25.4, 10}},
        {"0 0", std::vector<double>{0, 0}}, {"4 -2", std::nullopt}, {"4,,2", std::nullopt}, {"4,", std::nullopt},
        {"4 2px;", std::nullopt}, {"dashed", std::nullopt}, {"", std::nullopt}, {"4 2 none", std::nullopt},
    };
    for (const auto& Case : Cases) {
        const auto Lengths = ParseDashArray(Case.Text);
        ASSERT_EQ(Lengths.has_value(), Case.Lengths.has_value()) << Case.Text;
        if (!Lengths)
            continue;
        // The sizes must agree before the loop indexes the parsed list by the expected one's
        // length.
        ASSERT_EQ(Lengths->Lengths.size(), Case.Lengths->size()) << Case.Text;
        for (std::size_t I = 0; I < Case.Lengths->size(); ++I)
            EXPECT_NEAR(UserUnits(Lengths->Lengths[I], 200), (*Case.Lengths)[I], 1e-9) << Case.Text;
        EXPECT_FALSE(Lengths->TooLong);
    }
    std::string Long;
    // The loop runs up to and including the limit, so the text holds one length too many.
    for (std::size_t I = 0; I <= MaxDashValues; ++I)
        Long += "1 ";
    // The closing "wide" is no length and would refuse a list that was read to its end. That the
    // parse succeeds shows that reading stops once the limit is passed, keeping the first
    // MaxDashValues lengths and setting TooLong.
    const auto TooLong = ParseDashArray(Long + "wide");
    ASSERT_TRUE(TooLong);
    EXPECT_TRUE(TooLong->TooLong);
    EXPECT_EQ(TooLong->Lengths.size(), MaxDashValues);
}

TEST(ParsePaintOrder, GivenPartsFirstTheOthersInTheirNormalOrder)
{
    using enum TPaintPart;
    // Parts that are not named follow in the order fill, stroke, markers: "stroke" alone gives
    // stroke, fill, markers. Keywords are read in either case and are set apart by space only. A
    // part named twice, or "normal" beside another keyword, refuses the value.
    const struct {
        const char* Text;
        std::optional<TPaintOrder> Order;
    } Cases[] = {
        {"normal", NormalPaintOrder},
        {"stroke", TPaintOrder{Stroke, Fill, Markers}},
        {" markers  stroke ", TPaintOrder{Markers, Stroke, Fill}},
        {"Fill Markers", TPaintOrder{Fill, Markers, Stroke}},
        {"markers stroke fill", TPaintOrder{Markers, Stroke, Fill}},
        {"stroke stroke", std::nullopt},
        {"stroke,fill", std::nullopt},
        {"normal stroke", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ParsePaintOrder(Case.Text), Case.Order) << Case.Text;
}

TEST(ParseViewBox, FourNumbersApartAsSvgListsThem)
{
    // A sign or a second point can start the next number without a separator, as in "-12-12 48 48"
    // and ".5.5 23 23". At most one comma may stand between two numbers, and none before the first
    // or after the last. Width and height must be above 0, and "24." is refused as in
    // ReadAttributeNumber.
    const struct {
        const char* Text;
        std::optional<std::array<double, 4>> Box;
    } Cases[] = {
        {"0 0 24 24", std::array{0.0, 0.0, 24.0, 24.0}},
        {" 0,0 , 24,24 ", std::array{0.0, 0.0, 24.0, 24.0}},
        {"0\t0\r\n24\f24", std::array{0.0, 0.0, 24.0, 24.0}},
        {"-12-12 48 48", std::array{-12.0, -12.0, 48.0, 48.0}},
        {".5.5 23 23", std::array{0.5, 0.5, 23.0, 23.0}},
        {"+1 +2 3e1 4E0", std::array{1.0, 2.0, 30.0, 4.0}},
        {"0,,0,24,24", std::nullopt},
        {",0 0 24 24", std::nullopt},
        {"0 0 24 24,", std::nullopt},
        {"0 0 24", std::nullopt},
        {"0 0 24. 24", std::nullopt},
        {"0 0 24 24 24", std::nullopt},
        {"0 0 0 24", std::nullopt},
        {"0 0 24 -24", std::nullopt},
        {"0 0 24px 24", std::nullopt},
        {"a b c d", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& Case : Cases) {
        const auto Box = ParseViewBox(Case.Text);
        ASSERT_EQ(Box.has_value(), Case.Box.has_value()) << Case.Text;
        if (Box) {
            EXPECT_EQ((std::array{Box->MinX, Box->MinY, Box->Width, Box->Height}), *Case.Box) << Case.Text;
        }
    }
}

TEST(ParseAspectRatio, EveryAlignmentMeetOrSliceAndNothingElse)
{
    const struct {
        const char* Text;
        // Min, Mid and Max become the fractions 0, 0.5 and 1. The two flags are written as 0 or 1
        // so that one array holds the whole result. "none" keeps both alignments at 0.5 and can
        // still carry slice. A leading "defer" is accepted but changes none of the four.
        std::optional<std::array<double, 4>> Aspect; // AlignX, AlignY, None, Slice
    } Cases[] = {
        {"xMinYMin", std::array{0.0, 0.0, 0.0, 0.0}},
        {"xMidYMax meet", std::array{0.5, 1.0, 0.0, 0.0}},
        {" xMaxYMid  slice ", std::array{1.0, 0.5, 0.0, 1.0}},
        {"defer xMinYMax slice", std::array{0.0, 1.0, 0.0, 1.0}},
        {"none", std::array{0.5, 0.5, 1.0, 0.0}},
        {"none slice", std::array{0.5, 0.5, 1.0, 1.0}},
        {"", std::nullopt},
        {"defer", std::nullopt},
        {"xmidymid", std::nullopt},
        {"XMinYMin", std::nullopt},
        {"xMinYLow", std::nullopt},
        {"xMinYMin foo", std::nullopt},
        {"xMinYMin meet slice", std::nullopt},
        {"xMinYMin,slice", std::nullopt},
        {"slice", std::nullopt},
        {"xMinYMin defer", std::nullopt},
    };
    for (const auto& Case : Cases) {
        const auto Aspect = ParseAspectRatio(Case.Text);
        ASSERT_EQ(Aspect.has_value(), Case.Aspect.has_value()) << Case.Text;
        if (Aspect) {
            EXPECT_EQ((std::array{Aspect->AlignX, Aspect->AlignY, double(Aspect->None), double(Aspect->Slice)}),
                      *Case.Aspect)
                << Case.Text;
        }
    }
}

TEST(ParseColor, EveryNotationToArgb)
{
    // Alpha is the top byte, though it comes last in the text: "#C03a" doubles each digit and
    // becomes AA CC 00 33. Fractions round to the nearest byte, so an alpha of .5 is 127.5 and
    // gives 0x80, and 25% is 63.75 and gives 0x40. Channels out of range are clamped, but numbers
    // and percentages may not be mixed within rgb(). "none" and "transparent" are a parsed 0,
    // unlike a refusal.
    const struct {
        const char* Text;
        std::optional<std::uint32_t> Argb;
    } Cases[] = {
        {"#c03", 0xFFCC0033},
        {" #C03a ", 0xAACC0033},
        {"#12abEF", 0xFF12ABEF},
        {"#12abef80", 0x8012ABEF},
        {"#12345", std::nullopt},
        {"#12g", std::nullopt},
        {"darkSLATEgray", 0xFF2F4F4F},
        {"none", 0},
        {"Transparent", 0},
        {"rgb(255, 0, 128)", 0xFFFF0080},
        {"rgba(100%, 50%, 0%, .5)", 0x80FF8000},
        {"rgb(255 0 0 / 25%)", 0x40FF0000},
        {"rgb(300, -5, 0)", 0xFFFF0000},
        {"rgb(255, 0%, 0)", std::nullopt},
        {"hsl(120, 100%, 50%)", 0xFF00FF00},
        {"hsla(0.5turn 100% 25% / 1)", 0xFF008080},
        {"hsl(120, 100, 50)", std::nullopt},
        {"rgb(1, 2)", std::nullopt},
        {"url(#a)", std::nullopt},
        {"", std::nullopt},
        {"red)", std::nullopt},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ParseColor(Case.Text), Case.Argb) << Case.Text;
}

TEST(ParseSvgColor, TakesRebeccapurpleSystemColoursAndTheColourBeforeAnIccColour)
{
    // An icc-color() after a colour is dropped and the colour before it is used. It cannot stand
    // alone, and a space must part the two. System colours have fixed values here and are matched
    // in either case.
    const struct {
        const char* Text;
        std::optional<std::uint32_t> Argb;
    } Cases[] = {
        {"RebeccaPurple", 0xFF663399},
        {" #c03 icc-color(acme-cmyk, 0.1, 0.8, 0.2, 0) ", 0xFFCC0033},
        {"rgb(0, 0, 255) icc-color(x, 1)", 0xFF0000FF},
        {"icc-color(acme-cmyk, 0.1)", std::nullopt},
        {"#c03icc-color(x, 1)", std::nullopt},
        {"teal", 0xFF008080},
        {"canvastext", 0xFF000000},
        {" ButtonFace ", 0xFFEFEFEF},
        {"ThreeDFace", 0xFFEFEFEF},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ParseSvgColor(Case.Text), Case.Argb) << Case.Text;
}

TEST(ParsePaint, NoneColourCurrentColorAndReferencesWithTheirFallback)
{
    using enum TPaint::TKind;
    // A refused value has no Kind, and the rest of its row is filler. Argb is nonzero only for a
    // plain colour, FallbackArgb only for a reference followed by one.
    const struct {
        const char* Text;
        std::optional<TPaint::TKind> Kind;
        std::uint32_t Argb;
        // The id without its "#" or quotes. Only a reference within the same document parses:
        // "url(g.svg#g)" is refused.
        const char* Url;
        // None stands both for a written "none" after the reference and for no fallback at all, so
        // the two cannot be told apart by this field.
        TPaint::TKind Fallback;
        std::uint32_t FallbackArgb;
    } Cases[] = {
        {"none", None, 0, "", None, 0},
        {" #fff ", Color, 0xFFFFFFFF, "", None, 0},
        {"CurrentColor", CurrentColor, 0, "", None, 0},
        {"context-fill", ContextFill, 0, "", None, 0},
        {" context-stroke ", ContextStroke, 0, "", None, 0},
        {"Context-Fill", std::nullopt, 0, "", None, 0},
        {"url(#g)", Url, 0, "g", None, 0},
        {"url( '#g' ) red", Url, 0, "g", Color, 0xFFFF0000},
        {"url(\"#g\") currentColor", Url, 0, "g", CurrentColor, 0},
        {"url(#g) none", Url, 0, "g", None, 0},
        {"url(g.svg#g)", std::nullopt, 0, "", None, 0},
        {"url(#g", std::nullopt, 0, "", None, 0},
        {"reddish", std::nullopt, 0, "", None, 0},
    };
    for (const auto& Case : Cases) {
        const auto Paint = ParsePaint(Case.Text);
        ASSERT_EQ(Paint.has_value(), Case.Kind.has_value()) << Case.Text;
        if (!Paint)
            continue;
        EXPECT_EQ(Paint->Kind, *Case.Kind) << Case.Text;
        EXPECT_EQ(Paint->Argb, Case.Argb) << Case.Text;
        EXPECT_EQ(Paint->Url, Case.Url) << Case.Text;
        EXPECT_EQ(Paint->FallbackKind, Case.Fallback) << Case.Text;
        EXPECT_EQ(Paint->FallbackArgb, Case.FallbackArgb) << Case.Text;
    }
}

TEST(ParseAngle, DegreesFromEachUnit)
{
    // A number without a unit is in degrees. A full turn is 400grad, which makes 50grad 45
    // degrees. The unit must touch the number, and "5.deg" fails on its bare point.
    const struct {
        const char* Text;
        std::optional<double> Degrees;
    } Cases[] = {
        {"45", 45},      {" -30deg ", -30},    {"3.14159265358979rad", 180}, {"50grad", 45},
        {"0.25turn", 90}, {"1e1deg", 10},      {"90 deg", std::nullopt},
        {"auto", std::nullopt}, {"", std::nullopt}, {"5.deg", std::nullopt},
    };
    for (const auto& Case : Cases) {
        const auto Degrees = ParseAngle(Case.Text);
        ASSERT_EQ(Degrees.has_value(), Case.Degrees.has_value()) << Case.Text;
        if (Degrees) {
            EXPECT_NEAR(*Degrees, *Case.Degrees, 1e-9) << Case.Text;
        }
    }
}

// Flattens declarations into text such as "fill=#fff!;", with "!" marking an important one, so
// that a single comparison covers names, values, importance and order.
std::string Written(const std::vector<TDeclaration>& Declarations)
{
    std::string Text;
    for (const TDeclaration& Declaration : Declarations)
        Text += Declaration.Name + "=" + Declaration.Value + (Declaration.Important ? "!" : "") + ";";
    return Text;
}

TEST(ParseDeclarations, NamesLowerCasedValuesTrimmedMalformedLeftOut)
{
    // A semicolon inside quotes does not end a declaration, and the spacing inside a value is
    // kept. "!important" is taken off the value and becomes a flag. A declaration lacking its
    // colon, name or value is dropped alone: in "fill; : red; stroke: ; opacity:.5" the last one
    // survives.
    const struct {
        const char* Text;
        const char* Declarations;
    } Cases[] = {
        {"fill: red; stroke:none", "fill=red;stroke=none;"},
        {" FILL : #fff !important ;", "fill=#fff!;"},
        {"fill: url('a;b'); stroke: rgb(1, 2, 3)", "fill=url('a;b');stroke=rgb(1, 2, 3);"},
        {"/* fill: red; */ stroke: blue", "stroke=blue;"},
        {"fill; : red; stroke: ; opacity:.5", "opacity=.5;"},
        {"", ""},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Written(ParseDeclarations(Case.Text)), Case.Declarations) << Case.Text;
}

TEST(ParseStyleSheet, RulesAndWhatItSkips)
{
    struct TCase {
        const char* Text;
        // Counts selectors, not blocks: "path, .a { fill: red }" makes two rules that share one
        // block.
        std::size_t Rules;
        // The declarations of the sheet's blocks joined in order. A block is kept even when its
        // selectors are all skipped, as "a:hover {fill:blue}" shows with no rules but
        // "fill=blue;".
        const char* Declarations;
        // What could not be used, in the order met. A block for print alone is left out without an
        // entry here, while a media condition in parentheses is listed, shortened to "@media
        // (...)".
        std::vector<std::string> Skipped;
    };
    // Blocks nested deeper than a sheet may nest them.
    std::string Nested;
    for (int I = 0; I < 20; ++I)
        Nested += "@media all { ";
    // Twenty closing braces match the twenty openings, so the depth is the only reason to skip
    // this sheet. It is reported as one "@media", not once per level.
    Nested += "path { fill: red }" + std::string(20, '}');
    // The row made from Nested holds a pointer into that string, so Nested must not change from
    // here on. Selectors are judged one by one: with the prefix y undeclared, "y|path" is skipped
    // and "x|path" beside it still counts. A combinator with nothing on one side, as in "a >" or
    // "+ b", also skips just its own selector.
    const TCase Cases[] = {
        {"/* a comment */", 0, "", {}},
        {"/* path { fill: red } */", 0, "", {}},
        {"@charset \"utf-8\";", 0, "", {}},
        {"@charset \"utf-8\"; /* nothing */", 0, "", {}},
        {"<!-- -->", 0, "", {}},
        {"", 0, "", {}},
        {"path, .a { fill: red }", 2, "fill=red;", {}},
        {"@import url(x.css); #b g{stroke:blue}", 1, "stroke=blue;", {"@import url(x.css)"}},
        {"@media print { path { fill: red } } a:hover {fill:blue}", 0, "fill=blue;", {"a:hover"}},
        {"@media screen { path { fill: red } } @MEDIA only screen, print { g { stroke: blue } }", 2,
         "fill=red;stroke=blue;", {}},
        {"@media screen { @media all { path { fill: red } } }", 1, "fill=red;", {}},
        {"@media (min-width: 10px) { path { fill: red } } @font-face { x: y }", 0, "", {"@media (...)", "@font-face"}},
        {Nested.c_str(), 0, "", {"@media"}},
        {"@namespace svg url(http://www.w3.org/2000/svg); svg|path, *|g, |g { fill: red }", 3, "fill=red;", {}},
        {"@namespace x 'http://example.com'; x|path, y|path { fill: red } @namespace bad; ", 1, "fill=red;",
         {"y|path", "@namespace bad"}},
        {"a > b + c ~ d[x='1']:first-child, e f>g {fill:blue}", 2, "fill=blue;", {}},
        {"a >, + b, c:nth-child(2) {fill:blue}", 0, "fill=blue;", {"a >", "+ b", "c:nth-child(2)"}},
    };
    for (const auto& Case : Cases) {
        // The parser fills a sheet handed in by the caller, so each row gets a new one and nothing
        // carries over from the row before.
        TStyleSheet Sheet;
        ParseStyleSheet(Case.Text, Sheet);
        EXPECT_EQ(Sheet.Rules.size(), Case.Rules) << Case.Text;
        std::string Declarations;
        for (const auto& Block : Sheet.Blocks)
            Declarations += Written(Block);
        EXPECT_EQ(Declarations, Case.Declarations) << Case.Text;
        EXPECT_EQ(Sheet.Skipped, Case.Skipped) << Case.Text;
    }
}

} // namespace
} // namespace quillmere::detail
