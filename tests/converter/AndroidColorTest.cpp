/*
 * Checks ToAndroidColor against tables of CSS colour texts and the Android notation expected for
 * each. The tests hand their tables to ExpectConversions, which widens each input to UTF-16 and
 * compares the result; an expected nullopt means that the text must be refused. The non-ASCII test
 * calls the function directly, because Widen can't express its inputs.
 */
#include "colors/AndroidColor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::detail {
namespace {

struct TCase {
    std::string_view Input;
    std::optional<std::string> Expected;
};

// Turns each char into one UTF-16 unit, which is right for ASCII only.
std::u16string Widen(std::string_view Ascii)
{
    return {Ascii.begin(), Ascii.end()};
}

void ExpectConversions(const std::vector<TCase>& Cases)
{
    for (const auto& [Input, Expected] : Cases) {
        // Names the input in a failure message; as EXPECT_EQ doesn't stop the test, the remaining
        // cases still run.
        SCOPED_TRACE(Input);
        EXPECT_EQ(ToAndroidColor(Widen(Input)), Expected);
    }
}

// CSS puts alpha last and Android puts it first, so "#1234" becomes "#4123". Only 3, 4, 6 or 8
// digits count, and their letter case is kept.
TEST(AndroidColorTest, HexNotationKeepsDigitsAndMovesAlphaToTheFront)
{
    ExpectConversions({
        {"#abc", "#abc"},
        {"#AbC", "#AbC"},
        {"#A1b2C3", "#A1b2C3"},
        {"#1234", "#4123"},
        {"#aBcD", "#DaBc"},
        {"#11223344", "#44112233"},
        {"#aabbccDD", "#DDaabbcc"},
        {" \t#fff\r\n\f", "#fff"},
        {"#", std::nullopt},
        {"#12", std::nullopt},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"#123456789", std::nullopt},
        {"#ggg", std::nullopt},
        {"# fff", std::nullopt},
        {"#fff fff", std::nullopt},
        {"fff", std::nullopt},
    });
}

// Space around a keyword is dropped, but space inside one makes it unknown. The two words for no
// paint give eight digits with zero alpha.
TEST(AndroidColorTest, KeywordsBecomeUpperCaseHex)
{
    ExpectConversions({
        {"red", "#FF0000"},
        {"AliceBlue", "#F0F8FF"},
        {"YELLOWGREEN", "#9ACD32"},
        {"lightgoldenrodyellow", "#FAFAD2"},
        {"gray", "#808080"},
        {"grey", "#808080"},
        {"DarkSlateGrey", "#2F4F4F"},
        {"skyblue", "#87CEEB"},
        {"  navy ", "#000080"},
        {"none", "#00000000"},
        {"Transparent", "#00000000"},
        {"rebeccapurple", std::nullopt},
        {"currentColor", std::nullopt},
        {"inherit", std::nullopt},
        {"url(#g1)", std::nullopt},
        {"re d", std::nullopt},
        {"", std::nullopt},
        {" \t ", std::nullopt},
    });
}

// Channels are clamped, then rounded: 300 gives FF, -20 gives 00, and 50.5% of 255 is 128.775, so
// 129 or 81 in hex. Alpha 25% is 63.75, so 64 or 40 in hex; full alpha leaves the short six-digit
// form.
TEST(AndroidColorTest, RgbFunctions)
{
    ExpectConversions({
        {"rgb(255, 0, 0)", "#FF0000"},
        {"RGB(0,128,255)", "#0080FF"},
        {"rgba( 10 , 20 , 30 )", "#0A141E"},
        {"rgb(100%, 50%, 0%)", "#FF8000"},
        {"rgb(50.5%, .5%, 0%)", "#810100"},
        {"rgb(300, -20, 12.5)", "#FF000D"},
        {"rgb(+10, 1e2, 2.55E+2)", "#0A64FF"},
        {"rgb(1e999, 1e-999, 0)", "#FF0000"},
        {"rgba(255, 0, 0, 0.5)", "#80FF0000"},
        {"rgba(0, 0, 255, 25%)", "#400000FF"},
        {"rgb(1, 2, 3, 0)", "#00010203"},
        {"rgba(1, 2, 3, -1)", "#00010203"},
        {"rgba(1, 2, 3, 1)", "#010203"},
        {"rgba(1, 2, 3, 150%)", "#010203"},
        {"rgb(255 128 0)", "#FF8000"},
        {"rgb(100% 0 50%)", "#FF0080"},
        {"rgb(255 128 0 / 25%)", "#40FF8000"},
        {"rgba(0 0 0/.5)", "#80000000"},
        {"\nrgb(1,2,3)\t", "#010203"},
    });
}

// Hues wrap around the circle, so -120 is 240, blue, and 480 is 120, green. Half a turn, 200grad
// and 3.1415927rad all mean 180 degrees, cyan. Saturation and lightness are clamped instead: -10%
// lightness is black.
TEST(AndroidColorTest, HslFunctions)
{
    ExpectConversions({
        {"hsl(0, 100%, 50%)", "#FF0000"},
        {"hsl(30, 100%, 50%)", "#FF8000"},
        {"hsl(120, 100%, 25%)", "#008000"},
        {"hsl(210, 50%, 40%)", "#336699"},
        {"hsl(0, 0%, 50%)", "#808080"},
        {"HSLA(240DEG, 100%, 50%)", "#0000FF"},
        {"hsl(-120, 100%, 50%)", "#0000FF"},
        {"hsl(480, 100%, 50%)", "#00FF00"},
        {"hsl(0.5turn, 100%, 50%)", "#00FFFF"},
        {"hsl(200grad 100% 50%)", "#00FFFF"},
        {"hsl(3.1415927rad 100% 50%)", "#00FFFF"},
        {"hsl(1e300turn, 100%, 50%)", "#FF0000"},
        {"hsl(120, 150%, -10%)", "#000000"},
        {"hsl(120 100 50)", "#00FF00"},
        {"hsla(120, 100%, 50%, 0.5)", "#8000FF00"},
        {"hsl(120 100% 50% / 50%)", "#8000FF00"},
    });
}

// Commas and spaces can't be mixed, and a slash before alpha goes only with spaces. The comma form
// is also stricter about units: "hsl(120, 100, 50)" is refused here, while "hsl(120 100 50)"
// passes above.
TEST(AndroidColorTest, MalformedFunctionsAreNotColours)
{
    ExpectConversions({
        {"rgb()", std::nullopt},
        {"rgb(255, 0)", std::nullopt},
        {"rgb(255, 0, 0, 0, 0)", std::nullopt},
        {"rgb(255, 0, 0,)", std::nullopt},
        {"rgb(, 255, 0, 0)", std::nullopt},
        {"rgb(255, 0 0)", std::nullopt},
        {"rgb(255 0 0, 1)", std::nullopt},
        {"rgb(255, 0, 0 / 1)", std::nullopt},
        {"rgb(255 0 0 /)", std::nullopt},
        {"rgb(255 0 0 / 1 / 1)", std::nullopt},
        {"rgb(255, 50%, 0)", std::nullopt},
        {"rgb(255px, 0, 0)", std::nullopt},
        {"rgb(1., 2, 3)", std::nullopt},
        {"rgb(0x10, 0, 0)", std::nullopt},
        {"rgb (255, 0, 0)", std::nullopt},
        {"rgb(255, 0, 0", std::nullopt},
        {"rgb(255, 0, 0))", std::nullopt},
        {"rgb(255, 0, 0) x", std::nullopt},
        {"rgb(none 0 0)", std::nullopt},
        {"hsl(120, 100, 50)", std::nullopt},
        {"hsl(120%, 100%, 50%)", std::nullopt},
        {"hsl(120deg2 100% 50%)", std::nullopt},
        {"hsl(120px, 100%, 50%)", std::nullopt},
        {"hsv(0, 100%, 50%)", std::nullopt},
    });
}

// A no-break space is not trimmed like ASCII space, and the fullwidth zero U+FF10 is not a hex
// digit, though it would make the third one.
TEST(AndroidColorTest, NonAsciiTextIsNotAColour)
{
    EXPECT_EQ(ToAndroidColor(u"\u00A0red"), std::nullopt);
    EXPECT_EQ(ToAndroidColor(u"r\u00E9d"), std::nullopt);
    EXPECT_EQ(ToAndroidColor(u"#ff\uFF10"), std::nullopt);
}

} // namespace
} // namespace quillmere::detail
