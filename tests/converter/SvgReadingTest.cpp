/*
 * Feeds small SVG documents to the converter and compares the drawables and the report that come
 * back, as text and without drawing a picture. Most tests wrap a fragment in Open, convert it
 * through Read, then flatten the foreground or monochrome layer with Summary and the report with
 * Subjects, so that a failure shows readable lines. The first part covers ordinary features as a
 * table of cases, then come layout, the monochrome layer and the wording of reports. The later
 * tests give broken or huge input and check for an exact error, an exact report or an upper bound
 * on the output.
 */
#include "TestFiles.h"

#include "output/PathPieces.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace quillmere::detail {
namespace {

// The view box is 108 by 108, the size of the drawable's viewport, so a coordinate in a test body
// comes out with the same number. The tag is left open: whoever appends a body also appends the
// closing svg tag. The xlink prefix is declared for the cases that use xlink:href.
const std::string Open = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                         "viewBox=\"0 0 108 108\">";

// The report is replaced by what test::Losses returns for it, so expectations on Report in the
// tests that call this see that list and not the converter's full one. Tests that need other
// options, such as the silhouette or a scale, call test::ReadAsSvg themselves.
TDrawables Read(const std::string& Svg, TColor Picked = clBlack)
{
    TConvertOptions Options;
    Options.FillColor = Picked;
    TDrawables Drawables = test::ReadAsSvg(Svg, Options);
    Drawables.Report = test::Losses(std::move(Drawables.Report));
    return Drawables;
}

// Every element under the drawable's root, one line each, depth first: its name and its
// attributes with "android:" left out, as "path pathData=M0 0H9Z fillColor=#FF0000".
std::vector<std::string> Summary(const std::string& Drawable)
{
    pugi::xml_document Document;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one. A drawable that does not parse is printed whole, and the walk goes on over
    // whatever was parsed.
    EXPECT_TRUE(Document.load_string(Drawable.c_str())) << Drawable;
    std::vector<std::string> Lines;
    // pugixml hands the walker the descendants of the node it starts from, not that node, so the
    // root's own attributes never show in a summary. A test that cares about them has to look at
    // the raw text. A local struct cannot capture the vector around it, hence the pointer, which
    // must be set before the walk.
    struct TWalker : pugi::xml_tree_walker {
        std::vector<std::string>* Lines;
        bool for_each(pugi::xml_node& Node) override
        {
            // Returning false would end the whole walk, so nodes that are not elements are passed
            // over with true.
            if (Node.type() != pugi::node_element)
                return true;
            std::string Line = Node.name();
            // Attributes keep the order in which the drawable writes them, so the expected lines
            // fix that order too.
            for (const pugi::xml_attribute Attribute : Node.attributes()) {
                std::string Name = Attribute.name();
                // The prefix goes from names only: a value keeps it, which is why a gradient's
                // holder reads "aapt:attr name=android:fillColor" in the expected lines.
                if (Name.starts_with("android:"))
                    Name.erase(0, 8);
                Line += " " + Name + "=" + Attribute.value();
            }
            Lines->push_back(Line);
            return true;
        }
    } Walker;
    Walker.Lines = &Lines;
    Document.document_element().traverse(Walker);
    return Lines;
}

// One "subject: effect" string for each finding, in report order. Count and Line are left out, so
// a test that depends on them checks them on the finding itself.
std::vector<std::string> Subjects(const TReport& Report)
{
    std::vector<std::string> Result;
    for (const TFinding& Finding : Report)
        Result.push_back(Finding.Subject + ": " + Finding.Effect);
    return Result;
}

struct TReadCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* Name;
    // What goes between Open and the closing svg tag. Attributes are quoted with apostrophes to
    // spare escapes in the C++ string.
    std::string Body;
    // The whole expected summary of the foreground: an element too many, one missing or one in
    // another place fails the case.
    std::vector<std::string> Foreground;
};

class SvgReadingCase : public testing::TestWithParam<TReadCase> {};

TEST_P(SvgReadingCase, DrawsAsTheSvg)
{
    // The picked colour differs from the default black so that currentColor without a color
    // property can be told from an ordinary unset fill. TColor keeps red in its lowest byte, so
    // 0x000000FF is written as #FF0000.
    const TDrawables Drawables = Read(Open + GetParam().Body + "</svg>", 0x000000FF);
    EXPECT_EQ(Summary(Drawables.Foreground), GetParam().Foreground);
    // The streamed message is evaluated only when the check fails, that is when the report has an
    // entry, so front() is never called on an empty list.
    EXPECT_TRUE(Drawables.Report.empty()) << Subjects(Drawables.Report).front();
}

// Some expected numbers, worked out. Group opacity .5 times fill-opacity .5 is .25, and .25 * 255
// = 63.75 rounds to 64, hex 40; .5 * .2 gives 25.5 and so 1A. A stroke of 1pt is 1.3333 px,
// doubled by the scale to 2.6667. The stretched gradient has its end colour where x + y = 2 in its
// own units, so where x/10 + y/20 = 2 after the scale; the perpendicular from the origin meets
// that line at 16,8. The nested svg scales by 10 and is centred in a width of 20, so it starts at
// 50 + 5.
INSTANTIATE_TEST_SUITE_P(
    Features, SvgReadingCase,
    testing::Values(
        TReadCase{"Shapes",
                  "<rect x='1' y='2' width='3' height='4'/><line x1='0' y1='0' x2='9' y2='9' stroke='red'/>"
                  "<polygon points='0,0 9,0 9,9'/><polyline points='0 0 5 5 0 9' fill='red'/>",
                  {"path pathData=M1 2H4V6H1Z fillColor=#000000",
                   "path pathData=M0 0L9 9 strokeColor=#FF0000 strokeWidth=1", "path pathData=M0 0H9V9Z fillColor=#000000",
                   "path pathData=M0 0L5 5 0 9 fillColor=#FF0000"}},
        TReadCase{"RoundedRectangleRadiiAreClampedAndShared",
                  "<rect width='10' height='4' ry='5'/>",
                  {"path pathData=M5 0C7.7614 0 10 .89543 10 2 10 3.1046 7.7614 4 5 4 2.2386 4 0 3.1046 0 2 0 .89543 "
                   "2.2386 0 5 0Z fillColor=#000000"}},
        TReadCase{"InheritedPresentationAttributesAndStyleAttributeOverThem",
                  "<g fill='red' stroke='#00f' stroke-width='2'><path d='M0 0h9v9z' style='fill: lime; stroke:none'/>"
                  "<path d='M0 0h9v9z' stroke-linecap='round' stroke-linejoin='bevel' stroke-miterlimit='8'/></g>",
                  {"path pathData=M0 0H9V9Z fillColor=#00FF00",
                   "path pathData=M0 0H9V9Z fillColor=#FF0000 strokeColor=#0000FF strokeWidth=2 strokeLineCap=round "
                   "strokeLineJoin=bevel"}},
        TReadCase{"StyleSheetBySpecificityThenOrder",
                  "<style>path{fill:red} .a{fill:lime} #p{fill:blue} g .b{fill:yellow} .b{fill:teal} * {stroke:none} "
                  "path.a, rect {fill-rule:evenodd}</style>"
                  "<path class='a' d='M0 0h9v9z' fill='black'/><path id='p' class='a' d='M0 0h9v9z'/>"
                  "<g><path class='b' d='M0 0h9v9z'/></g><path class='b' d='M0 0h9v9z'/><path d='M0 0h9v9z'/>",
                  {"path pathData=M0 0H9V9Z fillColor=#00FF00 fillType=evenOdd",
                   "path pathData=M0 0H9V9Z fillColor=#0000FF fillType=evenOdd", "path pathData=M0 0H9V9Z fillColor=#FFFF00",
                   "path pathData=M0 0H9V9Z fillColor=#008080", "path pathData=M0 0H9V9Z fillColor=#FF0000"}},
        TReadCase{"ImportantBeatsTheStyleAttribute",
                  "<style>.a{fill:red !important}</style><path class='a' style='fill:blue' d='M0 0h9v9z'/>",
                  {"path pathData=M0 0H9V9Z fillColor=#FF0000"}},
        TReadCase{"TransformsAreBakedIntoCoordinatesAndScaleStrokes",
                  "<g transform='translate(10 10) scale(2)'><path d='M0 0h5' stroke='red' stroke-width='1pt'/>"
                  "<path d='M0 0h5v5z' transform='skewX(45)'/></g>",
                  {"path pathData=M10 10H20 fillColor=#000000 strokeColor=#FF0000 strokeWidth=2.6667",
                   "path pathData=M10 10H20L30 20Z fillColor=#000000"}},
        TReadCase{"CurrentColorTakesColorElseThePickedColour",
                  "<path d='M0 0h9v9z' fill='currentColor'/><g color='#123456'><path d='M0 0h9v9z' fill='currentColor'/></g>",
                  {"path pathData=M0 0H9V9Z fillColor=#FF0000", "path pathData=M0 0H9V9Z fillColor=#123456"}},
        TReadCase{"InvisibleStaysInvisible",
                  "<path d='M0 0h9v9z' fill='none'/><path d='M0 0h9v9z' fill='#ff000000'/><g display='none'><path "
                  "d='M0 0h9v9z'/></g><g visibility='hidden'><path d='M0 0h9v9z'/><path d='M1 1h9v9z' "
                  "visibility='visible'/></g><path d='M0 0h9v9z' style='display:none'/><rect width='0' height='9'/>",
                  {"path pathData=M1 1H10V10Z fillColor=#000000"}},
        TReadCase{"OpacityGoesOntoTheShapes",
                  "<g opacity='.5'><path d='M0 0h9v9z' fill='red' fill-opacity='.5'/><path d='M20 20h9v9z' stroke='red' "
                  "fill='none' stroke-opacity='.2'/></g>",
                  {"path pathData=M0 0H9V9Z fillColor=#40FF0000",
                   "path pathData=M20 20H29V29Z strokeColor=#1AFF0000 strokeWidth=1"}},
        TReadCase{"UseAndSymbolWithTheirViewports",
                  "<defs><path id='p' d='M0 0h2v2z'/><symbol id='s' viewBox='0 0 2 2'><path d='M0 0h2v2z'/></symbol></defs>"
                  "<use href='#p' x='10' fill='red'/><use xlink:href='#p' y='10'/>"
                  "<use href='#s' x='20' y='20' width='10' height='10'/>",
                  {"path pathData=M10 0H12V2Z fillColor=#FF0000", "path pathData=M0 10H2V12Z fillColor=#000000",
                   "path pathData=M20 20H30V30Z fillColor=#000000"}},
        TReadCase{"NestedSvgMapsItsViewBox",
                  "<svg x='50' y='50' width='20' height='10' viewBox='0 0 1 1'><path d='M0 0h1v1z'/></svg>",
                  {"path pathData=M55 50H65V60Z fillColor=#000000"}},
        TReadCase{"LinearGradientInheritsStopsThroughHref",
                  "<linearGradient id='base'><stop offset='0' stop-color='red'/><stop offset='100%' stop-color='blue' "
                  "stop-opacity='.5'/></linearGradient><linearGradient id='g' href='#base' x1='0' x2='0' y2='1' "
                  "spreadMethod='reflect'/><rect x='10' y='10' width='20' height='40' fill='url(#g)'/>",
                  {"path pathData=M10 10H30V50H10Z", "aapt:attr name=android:fillColor",
                   "gradient type=linear startX=10 startY=10 endX=10 endY=50 tileMode=mirror",
                   "item offset=0 color=#FF0000", "item offset=1 color=#800000FF"}},
        TReadCase{"LinearGradientStaysPerpendicularUnderAStretch",
                  "<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='0' y1='0' x2='1' y2='1'><stop "
                  "stop-color='red'/><stop offset='1' stop-color='blue'/></linearGradient>"
                  "<path d='M0 0h1v1h-1z' fill='url(#g)' transform='scale(10 20)'/>",
                  {"path pathData=M0 0H10V20H0Z", "aapt:attr name=android:fillColor",
                   "gradient type=linear startX=0 startY=0 endX=16 endY=8", "item offset=0 color=#FF0000",
                   "item offset=1 color=#0000FF"}},
        TReadCase{"AStopsCurrentColorIsItsOwnColorNotTheShapes",
                  "<g color='lime'><linearGradient id='g'><stop stop-color='currentColor'/><stop offset='1' "
                  "stop-color='red'/></linearGradient></g><rect width='9' height='9' fill='url(#g)' color='blue'/>",
                  {"path pathData=M0 0H9V9H0Z", "aapt:attr name=android:fillColor",
                   "gradient type=linear startX=0 startY=0 endX=9 endY=0", "item offset=0 color=#00FF00",
                   "item offset=1 color=#FF0000"}},
        TReadCase{"AStretchedStrokeWithoutLengthDrawsNothing",
                  "<path d='M4 4' fill='none' stroke='red' transform='scale(2 1)'/><path d='M4 4h0' fill='none' "
                  "stroke='red' stroke-linecap='square' stroke-width='2' transform='scale(2 1)'/>",
                  {"path pathData=M6 3V5H10V3Z fillColor=#FF0000"}},
        TReadCase{"RadialGradientAndSingleStops",
                  "<radialGradient id='r' cx='.5' cy='.5' r='.5'><stop offset='.2' stop-color='#fff'/><stop "
                  "offset='.1' stop-color='#000'/></radialGradient><linearGradient id='one'><stop stop-color='lime'/>"
                  "</linearGradient><circle cx='20' cy='20' r='10' fill='url(#r)' stroke='url(#one)'/>",
                  {"path pathData=M30 20C30 25.523 25.523 30 20 30 14.477 30 10 25.523 10 20 10 14.477 14.477 10 20 10 "
                   "25.523 10 30 14.477 30 20Z strokeColor=#00FF00 strokeWidth=1",
                   "aapt:attr name=android:fillColor", "gradient type=radial centerX=20 centerY=20 gradientRadius=10",
                   "item offset=.2 color=#FFFFFF", "item offset=.2 color=#000000"}},
        TReadCase{"ClipPathBecomesAClippingGroup",
                  "<clipPath id='c'><rect width='5' height='5'/><circle r='1' cx='9' cy='9' display='none'/></clipPath>"
                  "<g clip-path='url(#c)' transform='translate(1 1)'><path d='M0 0h9v9z'/></g>",
                  {"group", "clip-path pathData=M1 1H6V6H1Z", "path pathData=M1 1H10V10Z fillColor=#000000"}},
        TReadCase{"AnOpaqueMaskIsTheClipItDrawsAs",
                  "<mask id='m'><rect width='5' height='5' fill='#fff'/></mask>"
                  "<path d='M0 0h9v9z' mask='url(#m)'/>",
                  {"group", "clip-path pathData=M0 0H5V5H0Z", "path pathData=M0 0H9V9Z fillColor=#000000"}},
        TReadCase{"ObjectBoundingBoxClip",
                  "<clipPath id='c' clipPathUnits='objectBoundingBox'><rect width='.5' height='1'/></clipPath>"
                  "<rect x='10' y='10' width='20' height='20' clip-path='url(#c)'/>",
                  {"group", "clip-path pathData=M10 10H20V30H10Z", "path pathData=M10 10H30V30H10Z fillColor=#000000"}},
        TReadCase{"SwitchDrawsItsFirstChildOnly",
                  "<switch><g requiredExtensions='http://example.com/x'><path d='M0 0h1v1z'/></g><path d='M0 0h9v9z'/>"
                  "<path d='M5 5h9v9z'/></switch>",
                  {"path pathData=M0 0H9V9Z fillColor=#000000"}}),
    [](const testing::TestParamInfo<TReadCase>& Info) { return Info.param.Name; });

// Covers how the root's view box, its width and height, preserveAspectRatio and the Scale option
// place the picture on the 108 by 108 viewport. The cases bring their own root element, so Open is
// not used here.
TEST(SvgReading, RootViewBoxSizeAndScaleMapOntoTheViewport)
{
    struct TCase {
        std::string Svg;
        TConvertOptions Options;
        const char* Data;
    };
    TConvertOptions Half;
    Half.Scale = 0.5;
    // A view box 24 wide scales by 108 / 24 = 4.5; one 24 by 12 becomes 54 high and is centred at
    // (108 - 54) / 2 = 27. With slice the larger factor 108 / 12 = 9 counts, which makes it 216
    // wide, running over the right edge. 1in is 96 px and stands in for a missing view box. With
    // neither size nor view box the coordinates stay as they are. Scale 0.5 leaves 54 of 108
    // units, again centred at 27.
    const TCase Cases[] = {
        {"<svg viewBox='0 0 24 24'><path d='M0 0h24v24z'/></svg>", {}, "M0 0H108V108Z"},
        {"<svg viewBox='0,0,24,12'><path d='M0 0h24v12z'/></svg>", {}, "M0 27H108V81Z"},
        {"<svg viewBox='0 0 24 12' preserveAspectRatio='xMinYMax slice'><path d='M0 0h24v12z'/></svg>", {}, "M0 0H216V108Z"},
        {"<svg viewBox='0 0 24 12' preserveAspectRatio='none'><path d='M0 0h24v12z'/></svg>", {}, "M0 0H108V108Z"},
        {"<svg width='1in' height='96px'><path d='M0 0h96v96z'/></svg>", {}, "M0 0H108V108Z"},
        {"<svg><path d='M0 0h9v9z'/></svg>", {}, "M0 0H9V9Z"},
        {"<svg viewBox='0 0 108 108'><path d='M0 0h108v108z'/></svg>", Half, "M27 27H81V81Z"},
    };
    for (const TCase& Case : Cases) {
        const auto Lines = Summary(test::ReadAsSvg(Case.Svg, Case.Options).Foreground);
        // Stops the test before Lines[0] is read from an empty list.
        ASSERT_EQ(Lines.size(), 1u) << Case.Svg;
        EXPECT_EQ(Lines[0], std::string("path pathData=") + Case.Data + " fillColor=#000000") << Case.Svg;
    }
}

// Compares the raw text and not a summary, so the indentation, the line breaks, the root's
// attributes and the self-closing form are all part of what is expected.
TEST(SvgReading, LaysOutEachElementOnALineOfItsOwnAndLeavesOutClipsOverNothing)
{
    // Ends before the root tag is closed, because the cases differ there: the aapt namespace is
    // declared where a gradient needs it, and a root without children closes at once.
    const std::string Root = "<?xml version=\"1.0\" encoding=\"utf-8\"?><vector "
                             "xmlns:android=\"http://schemas.android.com/apk/res/android\" android:width=\"108dp\" "
                             "android:height=\"108dp\" android:viewportWidth=\"108.0\" android:viewportHeight=\"108.0\"";
    const std::string Clip = "<clipPath id='c'><rect width='5' height='5'/></clipPath>";
    struct TCase {
        std::string Body;
        std::string Foreground;
    };
    // In the first case the inner clipped group holds nothing and must leave no trace, while the
    // outer one stays for the path. That path's stroke is a plain attribute and its gradient fill
    // a nested element; the gradient runs over the shape's box, from 0 to 9.
    const TCase Cases[] = {
        {"<linearGradient id='g'><stop stop-color='red'/><stop offset='1' stop-color='blue'/></linearGradient>" + Clip +
             "<g clip-path='url(#c)'><g clip-path='url(#c)'/><path d='M0 0h9v9z' fill='url(#g)' stroke='red'/></g>",
         Root + " xmlns:aapt=\"http://schemas.android.com/aapt\">\n"
                "  <group>\n"
                "    <clip-path android:pathData=\"M0 0H5V5H0Z\"/>\n"
                "    <path android:pathData=\"M0 0H9V9Z\" android:strokeColor=\"#FF0000\" android:strokeWidth=\"1\">\n"
                "      <aapt:attr name=\"android:fillColor\">\n"
                "        <gradient android:type=\"linear\" android:startX=\"0\" android:startY=\"0\" android:endX=\"9\" "
                "android:endY=\"0\">\n"
                "          <item android:offset=\"0\" android:color=\"#FF0000\"/>\n"
                "          <item android:offset=\"1\" android:color=\"#0000FF\"/>\n"
                "        </gradient>\n"
                "      </aapt:attr>\n"
                "    </path>\n"
                "  </group>\n"
                "</vector>"},
        // The inner clip goes first, then the outer one it leaves empty, and the root is as if it never had them.
        {Clip + "<g clip-path='url(#c)'><g clip-path='url(#c)'/></g>", Root + "/>"},
    };
    for (const TCase& Case : Cases) {
        const TDrawables Drawables = Read(Open + Case.Body + "</svg>");
        EXPECT_EQ(Drawables.Foreground, Case.Foreground) << Case.Body;
    }
}

TEST(SvgReading, TheSilhouetteIsTheSameGeometryInWhiteWithItsAlpha)
{
    // The silhouette has to be asked for: the default monochrome layer is the one in tones, which
    // the next test reads.
    TConvertOptions Silhouette;
    Silhouette.Monochrome = TMonochrome::Silhouette;
    const TDrawables Drawables =
        test::ReadAsSvg(Open + "<path d='M0 0h9v9z' fill='#ff000080'/><path d='M0 0h9v9z' fill='none' stroke='blue' opacity='.5'/>"
                    "<linearGradient id='g'><stop stop-color='red'/><stop offset='1' stop-color='blue' stop-opacity='0'/>"
                    "</linearGradient><linearGradient id='o'><stop stop-color='red'/><stop offset='1' stop-color='blue'/>"
                    "</linearGradient><path d='M0 0h9v9z' fill='url(#g)'/><path d='M0 0h9v9z' fill='url(#o)' "
                    "fill-opacity='.25'/><path d='M0 0h9v9z' fill='none'/></svg>",
                        Silhouette);
    // CSS writes alpha last and Android first, so #ff000080 turns into #80FFFFFF. The gradient g
    // keeps its stops because their alpha varies. In o both stops are opaque and would be the same
    // white, so it collapses into one colour with fill-opacity .25, hex 40. The last path paints
    // nothing and has no line.
    EXPECT_EQ(Summary(Drawables.Monochrome),
              (std::vector<std::string>{"path pathData=M0 0H9V9Z fillColor=#80FFFFFF",
                                        "path pathData=M0 0H9V9Z strokeColor=#80FFFFFF strokeWidth=1",
                                        "path pathData=M0 0H9V9Z", "aapt:attr name=android:fillColor",
                                        "gradient type=linear startX=0 startY=0 endX=9 endY=0",
                                        "item offset=0 color=#FFFFFF", "item offset=1 color=#00FFFFFF",
                                        "path pathData=M0 0H9V9Z fillColor=#40FFFFFF"}));
    // The namespace is declared on the root, which Summary leaves out, so it is looked for in the
    // text.
    EXPECT_NE(Drawables.Monochrome.find("xmlns:aapt=\"http://schemas.android.com/aapt\""), std::string::npos);
}

// Tones: each region keeps what shows of it, in white with an alpha by its colour's
// luminance, and one that nothing opaque covers its own outline by its own rule; one colour
// stays the silhouette; invisible stays invisible.
TEST(SvgReading, TheMonochromeInTonesKeepsEachRegionApart)
{
    const TDrawables Drawables =
        Read(Open + "<path d='M0 0h20v20H0z' fill='#000'/><path d='M10 0h20v20H10z' fill='#fff'/>"
                    "<path d='M0 30h9v9H0z' fill='#f00' fill-opacity='0'/>"
                    "<path d='M40 40h20v20H40zM45 45h10v10H45z' fill='#fff' fill-rule='evenodd'/></svg>");
    // The white square hides the black one from x = 10 on, so the black one is cut to 0..10 and
    // its data is rebuilt. Black becomes fully opaque and white gets alpha 4D, 77 of 255 or about
    // .3, so it stays visible. The red square has no opacity and vanishes. The ring overlaps
    // nothing and keeps its own data together with evenOdd.
    EXPECT_EQ(Summary(Drawables.Monochrome),
              (std::vector<std::string>{"path pathData=M0 0V20H10V0Z fillColor=#FFFFFF",
                                        "path pathData=M10 0H30V20H10Z fillColor=#4DFFFFFF",
                                        "path pathData=M40 40H60V60H40ZM45 45H55V55H45Z fillColor=#4DFFFFFF fillType=evenOdd"}));
    const std::string OneColour = Open + "<path d='M0 0h20v20H0z' fill='#f00'/><path d='M10 0h20v20H10z' fill='#f00'/></svg>";
    TConvertOptions Silhouette;
    Silhouette.Monochrome = TMonochrome::Silhouette;
    // With a single colour there are no tones to tell apart, so both settings must give the same
    // text, including the overlap left uncut.
    EXPECT_EQ(Read(OneColour).Monochrome, test::ReadAsSvg(OneColour, Silhouette).Monochrome);
}

TEST(SvgReading, ReportsWhatAndroidCannotDrawWithCountAndLine)
{
    const TDrawables Drawables =
        Read(Open + "\n<text>a</text><text>b</text>\n<image href='x.png'/>\n"
                    "<path d='M0 0h99' stroke='red' stroke-dasharray='.0001'/>\n<g filter='url(#f)'><path d='M0 0h9v9z'/></g>\n"
                    "<mask id='m'><rect width='5' height='5' fill='#808080' stroke='red' stroke-dasharray='1'/><circle r='5' fill='#808080'/></mask><path d='M0 0h9v9z' mask='url(#m)'/>\n"
                    "<g opacity='.5'><path d='M0 0h9v9z'/><path d='M5 5h9v9z' fill-opacity='.5'/></g>\n"
                    "<style>g:hover path {fill:red} @media (hover) {path{fill:blue}}</style>\n"
                    "<path d='M0 0h9v9z' fill='url(#missing)'/><path d='M0 0L5 5 Q' stroke='red'/>\n</svg>");
    EXPECT_EQ(Subjects(Drawables.Report),
              (std::vector<std::string>{"CSS selector g:hover path: ignored", "@media (...): ignored", "<text>: not drawn",
                                        "<image>: not drawn",
                                        "stroke-dasharray: drawn solid: the dashes exceed what a drawable can hold",
                                        "filter: ignored",
                                        "<mask>: ignored: only a mask of solid shapes, or of one shape filled with a gradient, is drawn",
                                        "opacity: applied to each shape: where they overlap it differs",
                                        "url(#missing): not found: drawn with its fallback",
                                        "d: drawn up to its first error"}));
    // Findings with the same subject and effect are merged into one with a count: the two text
    // elements give a single entry counted twice.
    EXPECT_EQ(Drawables.Report[2].Count, 2u);
    EXPECT_EQ(Drawables.Report[2].Line, 2u);
    EXPECT_EQ(Drawables.Report[0].Line, 8u);
    EXPECT_EQ(Drawables.Report[6].Line, 6u);
}

// A shape measured for a box of its own, and then drawn, is reported once.
TEST(SvgReading, AShapeMeasuredForItsBoxIsReportedOnce)
{
    // The L without coordinates is the error. The string ends inside the open tag so that each
    // case can add its attribute and close it. A clip in objectBoundingBox units and a transform
    // about the fill-box both need the shape's box before it is drawn, so its data is needed
    // twice.
    const std::string Broken = "<path d='M4 4h10v10z L' ";
    for (const std::string& Shape :
         {"<clipPath id='c' clipPathUnits='objectBoundingBox'><rect width='.5' height='1'/></clipPath>" + Broken +
              "clip-path='url(#c)'/>",
          Broken + "style='transform: rotate(5deg); transform-box: fill-box'/>"}) {
        const TReport Report = Read(Open + Shape + "</svg>").Report;
        const auto Found = std::ranges::find(Report, std::string("d"), &TFinding::Subject);
        // Guards the dereference below: find returns the end of the report when no finding has the
        // subject "d".
        ASSERT_NE(Found, Report.end()) << Shape;
        EXPECT_EQ(Found->Count, 1u) << Shape;
    }
}

// Browsers read a transform list they cannot parse as none, and draw the element.
TEST(SvgReading, AMalformedTransformIsIgnored)
{
    const TDrawables Drawables =
        Read(Open + "<path d='M0 0h9v9z' transform='translate(10 10) spin(3)'/>"
                    "<g transform='scale(2,)'><path d='M1 1h9v9z'/></g></svg>");
    // The whole list is dropped, not just its bad part: translate(10 10) is valid, yet the first
    // path stays at the origin. A group with a malformed transform still draws its children.
    EXPECT_EQ(Summary(Drawables.Foreground), (std::vector<std::string>{"path pathData=M0 0H9V9Z fillColor=#000000",
                                                                       "path pathData=M1 1H10V10Z fillColor=#000000"}));
    EXPECT_EQ(Subjects(Drawables.Report), std::vector<std::string>{"transform: malformed: ignored"});
    // One finding stands for both malformed lists.
    EXPECT_EQ(Drawables.Report[0].Count, 2u);
}

// A group or a shape at an opacity is drawn whole where what overlaps in it is covered by
// opaque shapes drawn over it: each shape as far as those leave it showing, a stroke as the
// area it covers.
TEST(SvgReading, AnOpacityOverOpaqueShapesThatOverlapIsDrawnWhole)
{
    const TDrawables Drawables =
        Read(Open + "<g opacity='.5'><path d='M0 0h20v20H0z' fill='#f00'/><path d='M10 0h20v20H10z' fill='#00f'/></g>"
                    "<path d='M40 40h20v20H40z' fill='#0f0' stroke='#000' stroke-width='4' stroke-linejoin='bevel' opacity='.5'/>"
                    "</svg>");
    // The red square is cut to the 10 units that the blue one leaves showing, so no point is
    // painted twice and .5, hex 80, can go on each colour. In the second shape a stroke 4 wide
    // reaches 2 to either side of the edge: the fill shrinks to 42..58, and the stroke becomes a
    // filled ring from 38 to 62 with its corners cut by the bevel.
    EXPECT_EQ(Summary(Drawables.Foreground),
              (std::vector<std::string>{"path pathData=M0 0V20H10V0Z fillColor=#80FF0000",
                                        "path pathData=M10 0H30V20H10Z fillColor=#800000FF",
                                        "path pathData=M42 42V58H58V42Z fillColor=#8000FF00",
                                        "path pathData=M40 38L38 40V60L40 62H60L62 60V40L60 38ZM42 42H58V58H42Z "
                                        "fillColor=#80000000"}));
    EXPECT_TRUE(Drawables.Report.empty()) << Subjects(Drawables.Report).front();
}

// The first group overlaps in the same way but has no opacity, so it must add nothing to the
// count. In the second the overlap lies one group below the opacity, and the upper shape is itself
// translucent, so cutting the lower one to what shows would change the picture.
TEST(SvgReading, AnOpacityOverTranslucentShapesThatOverlapIsReportedAtAnyDepth)
{
    // Overlaps under a group without opacity, then under a nested group of a translucent one.
    const TDrawables Drawables =
        Read(Open + "<g><path d='M0 0h9v9z'/><path d='M5 5h9v9z'/></g>"
                    "<g opacity='.5'><path d='M20 20h5v5z'/><g><path d='M0 0h9v9z'/><path d='M5 5h9v9z' fill-opacity='.5'/></g></g></svg>");
    EXPECT_EQ(Subjects(Drawables.Report),
              (std::vector<std::string>{"opacity: applied to each shape: where they overlap it differs"}));
    // Makes sure there is an entry before its count is read.
    ASSERT_EQ(Drawables.Report.size(), 1u);
    EXPECT_EQ(Drawables.Report[0].Count, 1u);
}

// Entities each ten of the one before, the first Empty; or parameter entities alike, the
// first declaring an entity.
std::string Laughs(const std::string& Empty, bool Parameters = false)
{
    // Parameter entities are declared with a percent sign after the keyword and are referred to
    // with one as well; general entities use the ampersand.
    const std::string Mark = Parameters ? "%" : "&", Kind = Parameters ? "% " : "";
    // In the parameter form l0 holds a declaration of the entity x, and Empty plays no part.
    std::string Dtd = "<!DOCTYPE svg [<!ENTITY " + Kind + "l0 " + (Parameters ? "\"<!ENTITY x 'ha'>\"" : "'" + Empty + "'") + ">";
    // l1 to l11 each refer ten times to the one before, so a single reference to l11 stands for
    // 10^11 copies of l0, from a text of a few hundred bytes.
    for (int I = 1; I < 12; ++I) {
        Dtd += "<!ENTITY " + Kind + "l" + std::to_string(I) + " '";
        for (int J = 0; J < 10; ++J)
            Dtd += Mark + "l" + std::to_string(I - 1) + ";";
        Dtd += "'>";
    }
    // Parameter entities are expanded inside the document type, so that form calls l11 there; the
    // other calls it from an attribute value.
    return Dtd + (Parameters ? "%l11;]><svg><path d='M0 0h9v9z' fill='&x;'/></svg>"
                             : "]><svg><path d='M0 0h9v9z' fill='&l11;'/></svg>");
}

TEST(SvgReading, NotXmlOrNotSvgIsAClearError)
{
    const struct {
        std::string Bytes;
        std::string Error;
    } Cases[] = {
        {std::string("\x89PNG\r\n\x1a\n\0\0", 10),
         "The file \"icon.svg\" is not an SVG: not XML: No document element found at line 3"},
        {"A text file,\nnot an icon.\n", "The file \"icon.svg\" is not an SVG: not XML: No document element found at line 3"},
        {"<html><body/></html>", "The file \"icon.svg\" is not an SVG: no svg root element"},
        {"<svg>\n<g></svg>", "The SVG file \"icon.svg\" is not well-formed XML: Start-end tags mismatch at line 2"},        {"<!DOCTYPE svg [<!ENTITY a '&b;'><!ENTITY b '<g>&a;</g>'>]><svg>&a;</svg>",
         "The SVG file \"icon.svg\" is not well-formed XML: the entity \"a\" refers to itself"},
        // A billion laughs, and as many expansions of nothing: both stop at the budget.
        {Laughs("ha"), "The SVG file \"icon.svg\" expands its entities beyond 16 MB: not read"},
        {Laughs(""), "The SVG file \"icon.svg\" expands its entities beyond 16 MB: not read"},
        {"<!DOCTYPE svg [<!ENTITY % a '%b;'><!ENTITY % b '%a;'> %a;]><svg/>",
         "The SVG file \"icon.svg\" is not well-formed XML: the entity \"a\" refers to itself"},
        {Laughs("", true), "The SVG file \"icon.svg\" expands its entities beyond 16 MB: not read"},
    };
    for (const auto& Case : Cases) {
        try {
            Read(Case.Bytes);
            // Reached only if the conversion did not throw. The input is printed to show which
            // case it was.
            ADD_FAILURE() << Case.Bytes;
        } catch (const EConvertError& Error) {
            EXPECT_EQ(Error.what(), Case.Error);
        }
    }
}

// Hostile inputs: each gives a bounded result or a clear error. None may read a file,
// expand an entity, recurse without end or grow beyond a bound set by its own size.
TEST(SvgReading, InternalEntitiesAreExpandedAndExternalOnesNeverFetched)
{
    // Covers four kinds of entity: an internal one, an external file, a parameter entity that
    // declares another entity, and an external parameter entity. None of them may make the
    // document fail.
    const TDrawables Drawables =
        Read("<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY red 'red'><!ENTITY file SYSTEM 'file:///etc/hostname'>"
             "<!ENTITY % colours \"<!ENTITY blue '#00f'>\"> %colours; <!ENTITY % outside SYSTEM 'x.dtd'> %outside;]>"
             "<svg viewBox='0 0 108 108'><path d='M0 0h9v9z' fill='&red;'/><path d='M0 0h9v9z' fill='&file;'/>"
             "<path d='M0 0h9v9z' fill='&blue;'/></svg>");
    // The external file's content would have to show up in the second fill, which instead stays at
    // the default black. Blue shows that the declaration made through the parameter entity took
    // effect, and that the external one after it did no harm.
    EXPECT_EQ(Summary(Drawables.Foreground), (std::vector<std::string>{"path pathData=M0 0H9V9Z fillColor=#FF0000",
                                                                        "path pathData=M0 0H9V9Z fillColor=#000000",
                                                                        "path pathData=M0 0H9V9Z fillColor=#0000FF"}));
}

TEST(SvgReading, UseCyclesAndFanOutAreBounded)
{
    const TDrawables Cycle = Read(Open + "<g id='a'><use href='#b'/><path d='M0 0h9v9z'/></g><g id='b'><use href='#a'/>"
                                            "</g><use id='self' href='#self'/></svg>");
    // A cycle through two groups and an element that uses itself end in the same finding. The list
    // must match exactly, so nothing else may be reported.
    EXPECT_EQ(Subjects(Cycle.Report), std::vector<std::string>{"<use>: not drawn: it refers to itself"});

    // Forty levels of ten uses each would make 10^40 copies of one small path. A limit on depth
    // alone would not help, as forty levels are few; the copies themselves have to be counted.
    std::string FanOut = Open + "<defs><path id='l0' d='M0 0h1v1z'/>";
    for (int Level = 1; Level <= 40; ++Level) {
        FanOut += "<g id='l" + std::to_string(Level) + "'>";
        for (int I = 0; I < 10; ++I)
            FanOut += "<use href='#l" + std::to_string(Level - 1) + "'/>";
        FanOut += "</g>";
    }
    FanOut += "</defs><use href='#l40'/></svg>";
    const TDrawables Expanded = Read(FanOut);
    // Checked before front() and back() are used.
    ASSERT_EQ(Expanded.Report.size(), 2u);
    EXPECT_EQ(Subjects(Expanded.Report).front(),
              "<use>: not all drawn: the copies it makes exceed what a drawable can hold");
    EXPECT_EQ(Expanded.Report.back().Subject, "the foreground drawable");
    // The copies drawn before the limit stay in the drawable, so the test sets an upper bound
    // instead of expecting an exact number.
    EXPECT_LT(Summary(Expanded.Foreground).size(), 60000u);
}

// A mask's content fanned out by uses, or by masks whose shapes are masked in turn, is gathered
// within a budget; past it the mask is ignored and reported.
TEST(SvgReading, MaskContentIsBounded)
{
    std::string FanOut = Open + "<defs><rect id='l0' width='1' height='1' fill='white'/>";
    for (int Level = 1; Level <= 40; ++Level) {
        FanOut += "<g id='l" + std::to_string(Level) + "'>";
        for (int I = 0; I < 10; ++I)
            FanOut += "<use href='#l" + std::to_string(Level - 1) + "'/>";
        FanOut += "</g>";
    }
    // The second shape of the same growth: mask k0 has ten rectangles, each masked by k1, and so
    // on to k40, which is plain. Here it is the mask references that multiply and not the uses, so
    // a budget on uses alone would miss it.
    std::string Chained;
    for (int Level = 0; Level < 40; ++Level) {
        Chained += "<mask id='k" + std::to_string(Level) + "'>";
        for (int I = 0; I < 10; ++I)
            Chained += "<rect width='9' height='9' fill='white' mask='url(#k" + std::to_string(Level + 1) + ")'/>";
        Chained += "</mask>";
    }
    Chained += "<mask id='k40'><rect width='9' height='9' fill='white'/></mask>";
    // FanOut still has its defs open and closes them here, while Chained needs no defs. In both
    // inputs the mask to apply is k0, so the same masked path serves for both.
    for (const std::string& Masks : {FanOut + "</defs><mask id='k0'><use href='#l40'/></mask>", Open + Chained}) {
        const TDrawables Drawables = Read(Masks + "<path d='M0 0h9v9z' mask='url(#k0)'/></svg>");
        // The exact list also shows that the copies inside the mask are not reported a second time
        // as uses.
        EXPECT_EQ(Subjects(Drawables.Report),
                  std::vector<std::string>{"<mask>: ignored: its content exceeds what a drawable can hold"});
    }
}

TEST(SvgReading, MarkerCopiesAreBounded)
{
    // Markers of markers, each level's polyline of 20 vertices: 20^5 copies.
    std::string Points;
    // Twenty points in a zigzag: 0 0, 1 1, 2 0 and so on. marker-mid leaves out the first and the
    // last vertex, so one such polyline places 18 markers.
    for (int I = 0; I < 20; ++I)
        Points += std::to_string(I) + " " + std::to_string(I % 2) + " ";
    std::string Nested = Open + "<marker id='m0'><path d='M0 0h1v1z'/></marker>";
    for (int Level = 1; Level <= 5; ++Level)
        Nested += "<marker id='m" + std::to_string(Level) + "'><polyline points='" + Points + "' marker-mid='url(#m" +
                  std::to_string(Level - 1) + ")'/></marker>";
    const TDrawables Copies = Read(Nested + "<polyline points='" + Points + "' marker-mid='url(#m5)'/></svg>");
    ASSERT_FALSE(Copies.Report.empty());
    EXPECT_EQ(Subjects(Copies.Report).front(), "marker: not all drawn: the copies it makes exceed what a drawable can hold");
    // Bounds the number of elements, which is what grows when many small copies are made.
    EXPECT_LT(Summary(Copies.Foreground).size(), 110000u);

    // One marker of two thousand points at each of six hundred vertices.
    std::string Detailed = Open + "<marker id='d'><path d='M0 0";
    // Each round adds two short lines, so the marker's path has 2,000 of them. The steps are tiny
    // to keep the marker small while its data is long.
    for (int I = 0; I < 1000; ++I)
        Detailed += "h.001v.001";
    Detailed += "'/></marker><polyline marker-mid='url(#d)' points='";
    // Six rows of 100 vertices. The 598 inner ones would carry about 1.2 million points in fewer
    // than 600 paths, so a limit on the number of copies would let this through.
    for (int I = 0; I < 600; ++I)
        Detailed += std::to_string(I % 100) + " " + std::to_string(I / 100) + " ";
    const TDrawables Heavy = Read(Detailed + "'/></svg>");
    ASSERT_FALSE(Heavy.Report.empty());
    EXPECT_EQ(Subjects(Heavy.Report).front(), "marker: not all drawn: the copies it makes exceed what a drawable can hold");
    // Measured in bytes and not in elements, because here the size lies in the path data.
    EXPECT_LT(Heavy.Foreground.size(), 20'000'000u);
}

TEST(SvgReading, DeepNestingIsCutWithoutExhaustingTheStack)
{
    // Far deeper than the limit of 256 named in the finding, so code that recursed once for each
    // level before checking could run out of stack.
    constexpr int Depth = 100000;
    std::string Svg = Open;
    for (int I = 0; I < Depth; ++I)
        Svg += "<g>";
    Svg += "<path d='M0 0h9v9z'/>";
    for (int I = 0; I < Depth; ++I)
        Svg += "</g>";
    // A sibling after the deep branch: it must still be drawn, which shows that the cut ends that
    // branch and not the whole reading.
    Svg += "<path id='x' d='M0 0h1v1z'/></svg>";
    const TDrawables Drawables = Read(Svg);
    EXPECT_EQ(Subjects(Drawables.Report), std::vector<std::string>{"<g>: not drawn: nested more than 256 deep"});
    // The path at the bottom of the nesting is gone together with the groups beyond the limit,
    // leaving the sibling as the only line.
    EXPECT_EQ(Summary(Drawables.Foreground), std::vector<std::string>{"path pathData=M0 0H1V1Z fillColor=#000000"});
}

TEST(SvgReading, HugeNumbersNeverReachTheOutput)
{
    const TDrawables Drawables =
        Read(Open + "<path d='M0 0L1e400 5H9z'/><path d='M0 0h1e30v9z' stroke='red' stroke-width='1e300'/>"
                    "<path d='M0 0h9v9z' transform='scale(1e308) scale(1e308)'/>"
                    "<path d='M0 0h9v9z' fill='none' stroke='red' stroke-miterlimit='1e308'/></svg>");
    // Two outcomes to keep apart. 1e400 is too large for a double, as is the product of the two
    // scales, 1e616, and those paths are dropped. 1e30, the stroke width 1e300 and the miter limit
    // 1e308 are finite, so they are clamped to 1000000 and their paths stay.
    EXPECT_EQ(Summary(Drawables.Foreground),
              (std::vector<std::string>{
                  "path pathData=M0 0H1000000V9Z fillColor=#000000 strokeColor=#FF0000 strokeWidth=1000000",
                  "path pathData=M0 0H9V9Z strokeColor=#FF0000 strokeWidth=1 strokeMiterLimit=1000000"}));
    EXPECT_EQ(Subjects(Drawables.Report),
              (std::vector<std::string>{"coordinates: beyond any number Android reads: not drawn",
                                        "coordinates: clamped to ±1000000",
                                        "transform: beyond any number Android reads: not drawn",
                                        "stroke-miterlimit: clamped to 1000000"}));
}

// A clip is written as path data too, so its coordinates are held to the same bounds.
TEST(SvgReading, HugeNumbersNeverReachAClip)
{
    const TDrawables Drawables =
        Read(Open + "<clipPath id='c'><rect x='1e100' width='9' height='9'/></clipPath>"
                    "<mask id='m'><rect x='-1e200' width='9' height='9' fill='white'/></mask>"
                    "<path d='M0 0h9v9z' clip-path='url(#c)'/><path d='M0 0h8v8z' mask='url(#m)'/></svg>");
    // Both edges of each rectangle clamp to the same value, so the clip has no width. It is still
    // written: dropping it would show the whole path where the SVG shows nothing. The mask goes
    // the same way because a solid white one is turned into a clip.
    EXPECT_EQ(Summary(Drawables.Foreground),
              (std::vector<std::string>{"group", "clip-path pathData=M1000000 0H1000000V9H1000000Z",
                                        "path pathData=M0 0H9V9Z fillColor=#000000", "group",
                                        "clip-path pathData=M-1000000 0H-1000000V9H-1000000Z",
                                        "path pathData=M0 0H8V8Z fillColor=#000000"}));
    // The clip and the mask share one finding, as subject and effect are the same.
    EXPECT_EQ(Subjects(Drawables.Report), std::vector<std::string>{"coordinates: clamped to ±1000000"});
}

// A path whose data outgrows the writer's pieces goes out whole, in its place, in both
// readings and both layers.
TEST(SvgReading, PathDataLongerThanAnAttributeIsWrittenInPieces)
{
    // A comb of 6,000 teeth, one area, and 2,000 squares apart from each other.
    std::string Comb = "M0 20L0 0";
    // Teeth 1/60 apart reach x = 100 at the last step, with y going between 10 and 0. to_string
    // writes six decimals, so a point takes around 12 bytes and the comb over 60,000.
    for (int I = 1; I <= 6000; ++I)
        Comb += "L" + std::to_string(I / 60.0) + (I % 2 ? " 10" : " 0");
    Comb += "L100 20Z";
    std::string Squares;
    // Fifty squares in a row and forty rows, two units apart. The last row starts at y = 30 + 39 *
    // 2 = 108 and ends at 109.
    for (int I = 0; I < 2000; ++I)
        Squares += "M" + std::to_string(I % 50 * 2) + " " + std::to_string(30 + I / 50 * 2) + "h1v1h-1z";
    // Guards the test itself: if the limit were raised above the comb's length, nothing would be
    // split and the checks below would prove little.
    ASSERT_GT(Comb.size(), 2 * MaxAttributeBytes);
    // The short paths at 9 9 and 1 1 stand before and after the two long ones, so that the order
    // of the output can be seen from its first and last line.
    const std::string Svg = Open + R"(<path d="M9 9h1"/><path d=")" + Comb + R"("/><path d=")" + Squares +
                            R"("/><path d="M1 1h1"/></svg>)";
    for (const TReading Reading : {TReading::Svg, TReading::Text}) {
        TConvertOptions Options;
        Options.Reading = Reading;
        Options.Monochrome = TMonochrome::Silhouette;
        const TDrawables Drawables = ConvertSvgBytes(Svg, "icon.svg", Options);
        for (const std::string* Layer : {&Drawables.Foreground, &Drawables.Monochrome}) {
            const std::vector<std::string> Lines = Summary(*Layer);
            // Two of the lines are the short paths, so more than four means at least three pieces
            // for the two long shapes: one of them at least was split.
            ASSERT_GT(Lines.size(), 4u);
            EXPECT_TRUE(Lines.front().starts_with("path pathData=M9 9"));
            EXPECT_TRUE(Lines.back().starts_with("path pathData=M1 1"));
            // The pieces between, each short enough, reach as far as the comb and the squares.
            TBounds Reach;
            for (std::size_t I = 1; I + 1 < Lines.size(); ++I) {
                ASSERT_TRUE(Lines[I].starts_with("path pathData=M"));
                // The text before the data, "path pathData=", is 14 characters long, so the data
                // runs from 14 to End.
                const std::size_t End = Lines[I].find(" fillColor=");
                EXPECT_LE(End - 14, MaxAttributeBytes);
                bool Error = false;
                // A piece is read back with the converter's own parser, so it has to be valid path
                // data by itself and not merely a cut of the long string.
                const TBounds Bounds = OutlineBounds(ParsePathData(Lines[I].substr(14, End - 14), Error));
                EXPECT_FALSE(Error);
                // Two opposite corners are enough to widen Reach by the piece's whole box.
                Reach.Add({Bounds.MinX, Bounds.MinY});
                Reach.Add({Bounds.MaxX, Bounds.MaxY});
            }
            // Together the pieces must span both shapes: the comb gives 0, 0 and the right edge
            // 100, and the last row of squares the lower edge 109. A piece lost at either end
            // would pull one of these in.
            EXPECT_NEAR(Reach.MinX, 0, 1e-6);
            EXPECT_NEAR(Reach.MinY, 0, 1e-6);
            EXPECT_NEAR(Reach.MaxX, 100, 1e-6);
            EXPECT_NEAR(Reach.MaxY, 109, 1e-6);
        }
        // Splitting loses nothing, so neither reading may report it as a loss or as an error in
        // the data.
        EXPECT_TRUE(std::ranges::none_of(Drawables.Report, [](const TFinding& F) { return F.Subject == "path data" || F.Subject == "d"; }));
    }
}

} // namespace
} // namespace quillmere::detail
