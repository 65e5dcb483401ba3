/*
 * Checks, mostly with tables of input and expected result, a scanner that finds gradient colours,
 * path tags and their attributes in UTF-16 SVG text by pattern, without parsing the XML. Tags
 * found by FindPathTags are what ExtractPathData and ExtractFill read, and a map of the kind
 * CollectGradientColors builds is where ResolveFillColor looks up url(#id).
 */
#include "text/SvgScanner.h"

#include <gtest/gtest.h>

namespace quillmere::detail {
namespace {

TEST(SvgScanner, CollectGradientColorsTakesOneLineGradientsAndStops)
{
    // An entry needs id in double quotes as the first attribute and a quoted stop-color later on
    // the same line, even in a following tag. In the style-only case the colon after stop-color
    // does not fit, so g3 runs on to #222 and scanning resumes behind it, leaving s3 without an
    // entry.
    const struct {
        const char* Name;
        std::u16string Text;
        GradientColorMap Map;
    } Cases[] = {
        {"stop colour on the next line adds nothing",
         u"<linearGradient id=\"g1\" x1=\"0\">\r\n<stop offset=\"0\" stop-color=\"#ff0000\"/>\r\n", {}},
        {"gradient and first stop on one line",
         u"<linearGradient id=\"g1\" x1=\"0\"><stop offset=\"0\" stop-color=\"#ff0000\"/></linearGradient>\r\n",
         {{u"g1", u"#ff0000"}}},
        {"stop with id", u"<stop id=\"s1\" offset=\"0\" stop-color=\"#00ff00\"/>\r\n", {{u"s1", u"#00ff00"}}},
        {"later id wins",
         u"<stop id=\"s1\" stop-color=\"#000001\"/>\r\n<STOP ID=\"s1\" STOP-COLOR=\"Red\"/>\r\n",
         {{u"s1", u"Red"}}},
        {"white space after the tag name crosses lines",
         u"<linearGradient\r\nid=\"g2\" stop-color=\"#abc\"/>\r\n", {{u"g2", u"#abc"}}},
        {"style-only gradient takes the next colour on its line and swallows that stop",
         u"<linearGradient id=\"g3\" style=\"stop-color:#111\"/><stop id=\"s3\" stop-color=\"#222\"/>\r\n",
         {{u"g3", u"#222"}}},
        {"not matched: radial, single quotes, id not first, id then >",
         u"<radialGradient id=\"r\" stop-color=\"#1\"/>\r\n<stop id='q' stop-color=\"#2\"/>\r\n"
         u"<stop offset=\"0\" id=\"n\" stop-color=\"#3\"/>\r\n<stop id=\"x\">stop-color=\"#4\"\r\n",
         {}},
        {"references read as text", u"<stop id=\"a&amp;b\" stop-color=\"&#35;fff\"/>\r\n", {{u"a&b", u"#fff"}}},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(CollectGradientColors(Case.Text), Case.Map) << Case.Name;
}

TEST(SvgScanner, FindPathTagsFindsWholeTagsInOrder)
{
    // A tag starts at <path when no further letter follows, so <pathway is skipped but
    // <path-effect and <path:x count. It ends at the first >, even a quoted one, which cuts the
    // last tag to <path d="a>. Comments and CDATA sections are searched like other text.
    const std::u16string Text =
        u"<svg><path d=\"M0 0\"/><pathway d=\"x\"/><svg:path d=\"y\"/>\r\n"
        u"<PATH\r\n  D=\"M1 1\"\r\n  FILL=\"red\">\r\n<path-effect/><path:x/><path>"
        u"<!-- <path d=\"c\"/> --><![CDATA[<path d=\"cd\"/>]]><path d=\"a>b\"/>";
    const std::vector<std::u16string_view> Expected = {
        u"<path d=\"M0 0\"/>", u"<PATH\r\n  D=\"M1 1\"\r\n  FILL=\"red\">", u"<path-effect/>", u"<path:x/>",
        u"<path>",             u"<path d=\"c\"/>",                          u"<path d=\"cd\"/>", u"<path d=\"a>",
    };
    EXPECT_EQ(FindPathTags(Text), Expected);
    EXPECT_TRUE(FindPathTags(u"<svg><rect/></svg>\r\n").empty());
}

// The values come as the SVG writes them; they are read as XML when they are used.
TEST(SvgScanner, ExtractPathDataAndFillTakeWholeAttributeNames)
{
    // The character before the name matters: without that check the d of id="p1" would give p1 as
    // path data. The first of two equal attributes wins, and an empty value gives nullopt just as
    // a missing one does.
    const struct {
        std::u16string_view Tag;
        std::optional<std::u16string_view> Data;
        std::optional<std::u16string_view> Fill;
    } Cases[] = {
        {u"<path d=\"M0 0\" fill=\"red\"/>", u"M0 0", u"red"},
        {u"<PATH D=\"M0 0\" FILL=\"red\"/>", u"M0 0", u"red"},
        {u"<path id=\"p1\" d=\"M1 1h2\" fill=\"#123456\"/>", u"M1 1h2", u"#123456"},
        {u"<path data-fill=\"x\" pathd=\"y\"/>", std::nullopt, std::nullopt},
        {u"<path\r\n d=\"M0\r\n 0\"\r\n\tfill=\"url(#g)\"/>", u"M0\r\n 0", u"url(#g)"},
        {u"<path d=\"\" fill=\"\"/>", std::nullopt, std::nullopt},
        {u"<path d=\"M0&#32;0\" fill=\"url(&#35;g1)\"/>", u"M0&#32;0", u"url(&#35;g1)"},
        {u"<path style=\"fill:red\" d='M0 0'/>", std::nullopt, std::nullopt},
        {u"<path d=\"M0 0\" d=\"M9 9\" fill=\"a\" fill=\"b\"/>", u"M0 0", u"a"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(ExtractPathData(Case.Tag), Case.Data) << std::string(Case.Tag.begin(), Case.Tag.end());
        EXPECT_EQ(ExtractFill(Case.Tag), Case.Fill) << std::string(Case.Tag.begin(), Case.Tag.end());
    }
}

TEST(SvgScanner, ResolveFillColorGivesAndroidColours)
{
    // Android puts alpha first where CSS puts it last, so g4 turns from #f008 into #8f00.
    const GradientColorMap Map = {{u"g1", u"#ff0000"}, {u"g2", u"red"}, {u"g3", u"currentColor"}, {u"g4", u"#f008"}};
    const struct {
        std::u16string_view Fill;
        const char* Color;
    } Cases[] = {
        {u"url(#g1)", "#ff0000"},
        {u"url(#g2)", "#FF0000"},
        {u"url(#g3)", "#0000FF"},
        {u"url(#g4)", "#8f00"},
        {u"url(#missing)", "#FF000000"},
        {u"url(#)", "#FF000000"},
        {u"url(#g1", "#FF000000"},
        {u"URL(#g1)", "#0000FF"},
        {u"#123456", "#123456"},
        {u"none", "#00000000"},
        {u"currentColor", "#0000FF"},
        {u"rgb(255,0,0)", "#FF0000"},
        {u"url(&#35;g1)", "#ff0000"},
        {u"&#114;ed", "#FF0000"},
        {u"\r\n red\t", "#FF0000"},
    };
    // The last argument is the colour for currentColor, with red in its low byte, so 0x00FF0000
    // comes out as #0000FF. A url( reference that finds no entry gives opaque black instead.
    for (const auto& Case : Cases)
        EXPECT_EQ(ResolveFillColor(Case.Fill, Map, 0x00FF0000), Case.Color)
            << std::string(Case.Fill.begin(), Case.Fill.end());
}

TEST(SvgScanner, UnpairedSurrogatesDoNotDisturbMatching)
{
    // A high surrogate with no low one after it, placed before, inside and between the tags.
    const char16_t Lone = 0xD800;
    const std::u16string Text = std::u16string(1, Lone) + u"<path d=\"M0 0" + Lone + u"\"/>" + Lone + u"<path d=\"M1 1\"/>";
    const auto Tags = FindPathTags(Text);
    // Stops the test here on a wrong count, since the lines below index both tags.
    ASSERT_EQ(Tags.size(), 2u);
    // Comparing addresses shows that the tag is a view into Text, not a copy, so Text must outlive
    // the tags.
    EXPECT_EQ(Tags[0].data(), Text.data() + 1);
    EXPECT_EQ(ExtractPathData(Tags[0]), u"M0 0" + std::u16string(1, Lone));
    EXPECT_EQ(ExtractPathData(Tags[1]), u"M1 1");
}

} // namespace
} // namespace quillmere::detail
