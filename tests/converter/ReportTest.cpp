/*
 * Checks what a conversion reports about an SVG. The first tests convert fixtures or SVG strings
 * built in place and compare the findings with tables, by subject, count and first line or as the
 * lines FormatFinding makes of them, in the text reading and for many inputs in the SVG reading
 * too. Two tests turn on strict mode and look at what reaches the disk. The ReportStream tests go
 * below the public calls: ReadBoth makes reports of one SVG from its XML read in pieces and as a
 * tree, and StreamsAsTheTree compares them as text printed through PrintTo, the tree's report
 * being the reference.
 */
#include "TestFiles.h"

#include "viewport/Viewport.h"
#include "quillmere/SvgXmlConverter.h"
#include "text/TextReport.h"
#include "text/SvgText.h"
#include "text/RootTag.h"
#include "text/SvgScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

namespace quillmere {

// googletest finds this by argument-dependent lookup, so it has to stand in TFinding's own
// namespace: in the unnamed one below it would not be found, and findings would print in some
// generic form. The ReportStream tests compare reports through this text, so a field left out
// here, as Kind is, is not compared there.
void PrintTo(const TFinding& Finding, std::ostream* Out)
{
    *Out << "{" << Finding.Subject << " | " << Finding.Effect << " | " << Finding.Count << " | " << Finding.Line << " | "
         << Finding.KeptByFullReading << "}";
}

namespace {

using test::DataPath;
using test::ReadBytes;
using test::TScratchDir;
using test::WriteBytes;

// One finding as a table row gives it. The effect has no field, since the test asks no more of it
// than that it is not empty.
struct TExpected {
    // "FILE" is a placeholder: the test replaces it with the fixture's path in double quotes,
    // which cannot be written in the table because it depends on where the data folder lies.
    std::string Subject;
    std::size_t Count;
    // Line of the first occurrence, counted from 1; 0 goes with a finding that has no place in the
    // file, as for no-path.svg.
    std::size_t Line;
    // Compared with KeptByFullReading: true for <circle>, false for <text> and <image>.
    bool Kept;
};

struct TReportCase {
    const char* Fixture;
    // In the report's order, as the test compares by index. An empty list says that the fixture
    // must give no loss.
    std::vector<TExpected> Findings;
};

// The same string goes to the conversion as the file's name and into the expected subject for
// "FILE", so both must come from here to match.
std::string FixturePath(const char* Fixture)
{
    return DataPath(std::string("report/") + Fixture);
}

// Converts with default options and passes the report through test::Losses, so the tables need not
// list findings that are not losses.
TReport ReportOf(const char* Fixture)
{
    const std::string Path = FixturePath(Fixture);
    return test::Losses(ConvertSvgBytes(ReadBytes(Path), Path, {}).Report);
}

TEST(Report, EachKindIsFoundWithItsCountAndFirstLine)
{
    const TReportCase Cases[] = {
        {"circle.svg", {{"<circle>", 2, 3, true}}},
        {"rect.svg", {{"<rect>", 1, 3, true}}},
        {"ellipse.svg", {{"<ellipse>", 1, 3, true}}},
        {"line.svg", {{"<line>", 1, 3, true}}},
        {"polyline.svg", {{"<polyline>", 1, 3, true}}},
        {"polygon.svg", {{"<polygon>", 1, 3, true}}},
        {"text.svg", {{"<text>", 1, 3, false}}},
        {"image.svg", {{"<image>", 1, 3, false}}},
        {"use.svg", {{"<use>", 1, 6, true}}},
        {"style-attribute.svg", {{"style", 1, 2, true}}},
        {"style-sheet.svg", {{"<style>", 1, 2, true}}},
        {"transform.svg", {{"transform", 2, 3, true}}},
        {"stroke.svg", {{"stroke", 1, 5, true}}},
        {"evenodd.svg", {{"fill-rule=\"evenodd\"", 1, 2, true}}},
        {"opacity.svg", {{"opacity", 1, 3, true}}},
        {"fill-opacity.svg", {{"fill-opacity", 1, 3, true}}},
        {"gradient.svg", {{"url(#g1)", 1, 5, true}}},
        {"single-quoted-d.svg", {{"d", 1, 2, false}, {"FILE", 0, 0, false}}},
        {"single-quoted-fill.svg", {{"fill", 1, 2, false}}},
        {"inherited-fill.svg", {{"fill", 1, 2, true}}},
        {"units.svg", {}},
        {"bad-viewbox.svg", {{"viewBox=\"0 0 24\"", 1, 1, false}}},
        {"no-path.svg", {{"FILE", 0, 0, false}}},
        {"not-well-formed.svg", {{"XML", 1, 5, false}}},
        {"defs.svg", {{"<clipPath>", 1, 4, true}}},
        {"png-renamed.svg", {{"FILE", 1, 4, false}}},
        {"text-file.svg", {{"FILE", 1, 3, false}}},
        {"mask.svg", {{"mask in <style>", 1, 2, true}, {"<mask>", 1, 3, true}, {"mask", 2, 4, true}}},
        {"clip-filter.svg", {{"clip-path", 1, 2, true}, {"filter", 1, 3, false}}},
        {"gradient-first-stop.svg", {{"gradient fill", 1, 3, true}}},
        {"hidden.svg", {{"display=\"none\"", 1, 2, true}, {"visibility", 1, 3, true}, {"<svg> inside the root", 1, 4, true}}},
        {"clean.svg", {}},
    };
    for (const TReportCase& Case : Cases) {
        const TReport Report = ReportOf(Case.Fixture);
        // Must be an assertion that ends the test: the loop below indexes Case.Findings by the
        // report's size and would run past its end if the report were longer. The fixtures after a
        // failing one are then not tried.
        ASSERT_EQ(Report.size(), Case.Findings.size()) << Case.Fixture << testing::PrintToString(Report);
        for (std::size_t I = 0; I < Report.size(); ++I) {
            const TExpected& Expected = Case.Findings[I];
            // A file that is no SVG, or has nothing to draw, is named by its path.
            const std::string Subject =
                Expected.Subject == "FILE" ? '"' + FixturePath(Case.Fixture) + '"' : Expected.Subject;
            EXPECT_EQ(Report[I].Subject, Subject) << Case.Fixture;
            EXPECT_EQ(Report[I].Count, Expected.Count) << Case.Fixture;
            EXPECT_EQ(Report[I].Line, Expected.Line) << Case.Fixture;
            EXPECT_EQ(Report[I].KeptByFullReading, Expected.Kept) << Case.Fixture;
            // The wording is left open here; the tests that go through Lines hold it to the
            // letter.
            EXPECT_FALSE(Report[I].Effect.empty()) << Case.Fixture;
        }
    }
}

// A finding's line counts LF, CR LF and a lone CR each as one line end, in the XML
// reading (the circle) and in the text search (the single-quoted data) alike.
TEST(Report, LinesCountEveryKindOfLineEnd)
{
    const struct {
        // What stands after the root's start tag, the first path, the circle and the single-quoted
        // path, in that order. The last one comes after both checked places, so it moves neither
        // line.
        const char* LineEnds[4];
        std::size_t CircleLine;
        std::size_t QuotedLine;
    } Cases[] = {
        {{"\n", "\n", "\n", "\n"}, 3, 4},
        {{"\r\n", "\r\n", "\r\n", "\r\n"}, 3, 4},
        {{"\r", "\r", "\r", "\r"}, 3, 4},
        {{"\n\r", "\r\r\n", "\n", "\r"}, 5, 6},
    };
    for (const auto& Case : Cases) {
        // The first path has double-quoted data and gives no finding, so the circle and the quoted
        // d are the two expected below.
        const std::string Svg = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\">") + Case.LineEnds[0] +
                                "<path d=\"M0 0h1\"/>" + Case.LineEnds[1] + "<circle r=\"1\"/>" + Case.LineEnds[2] +
                                "<path d='M1 1'/>" + Case.LineEnds[3] + "</svg>";
        const TReport Report = test::Losses(ConvertSvgBytes(Svg, "lines.svg", {}).Report);
        ASSERT_EQ(Report.size(), 2u) << testing::PrintToString(Svg);
        EXPECT_EQ(Report[0].Subject, "<circle>");
        EXPECT_EQ(Report[0].Line, Case.CircleLine) << testing::PrintToString(Svg);
        EXPECT_EQ(Report[1].Subject, "d");
        EXPECT_EQ(Report[1].Line, Case.QuotedLine) << testing::PrintToString(Svg);
    }
}

// A style element's sheet is read after its content, yet its finding still comes before
// the element's other findings on the same line, as they are found in the tag.
TEST(Report, ASheetComesBeforeTheStyleAttributeOfItsElement)
{
    const TReport Report = test::Losses(ConvertSvgBytes("<svg>\n<style style=\"fill:red\">.a{stroke:red}\n"
                                                         "<path style=\"fill:blue\" d=\"M0 0h1\"/></style></svg>",
                                                         "sheet.svg", {})
                                             .Report);
    ASSERT_EQ(Report.size(), 2u) << testing::PrintToString(Report);
    EXPECT_EQ(Report[0].Subject, "<style>");
    EXPECT_EQ(Report[1].Subject, "style");
    EXPECT_EQ(Report[1].Count, 2u);
    EXPECT_EQ(Report[0].Line, 2u);
    EXPECT_EQ(Report[1].Line, 2u);
}

// The subjects and effects of Report, one line each.
// The report's losses, one line each; where the picture sits on the launcher is tested apart.
std::vector<std::string> Lines(const TReport& Report)
{
    // Findings of another kind are dropped, so the vectors compared with this one list losses
    // alone, and an empty vector means no loss rather than an empty report.
    std::vector<std::string> Found;
    for (const TFinding& Finding : Report)
        if (Finding.Kind == TFindingKind::Loss)
            Found.push_back(FormatFinding(Finding));
    return Found;
}

// Path data Android's parser refuses fails the app as it inflates the drawable: the text
// search leaves such a path out and says so; the SVG reading draws what SVG draws of it.
TEST(Report, PathDataAndroidCannotReadIsLeftOutWithAFinding)
{
    // The same text is expected for each row of bad data: the text search does not say what is
    // wrong with it. The line is 2 because the root's start tag is followed by a line end.
    const std::string Left = "d: not path data Android reads: the path is left out (the full reading draws it up to "
                             "its first error) (line 2)";
    const struct {
        const char* Data;
        // The SVG reading does tell the cases apart. "M0 0L5 5 6" draws its line to 5 5 and stops
        // at the 6, which has no partner; 1e999 is well-formed but too large, so the finding is
        // about coordinates; white space alone has no error, just nothing to draw.
        const char* SvgFinding;
    } Cases[] = {
        {"hello", "d: drawn up to its first error (line 2)"},
        {"&amp;ent;", "d: drawn up to its first error (line 2)"},
        {"M0 0L50%", "d: drawn up to its first error (line 2)"},
        {"M0 0L1e999 0", "coordinates: beyond any number Android reads: not drawn (line 2)"},
        {"M0 0LNaN 5", "d: drawn up to its first error (line 2)"},
        {" \t ", "d: only white space: nothing drawn (line 2)"},
        {"M0 0L5 5 6", "d: drawn up to its first error (line 2)"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Data);
        // The second path is good data, so there is something to draw whatever the first one
        // holds, and the drawable can be checked for what was kept.
        const std::string Svg = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 108 108\">\n<path d=\"") +
                                Case.Data + "\"/>\n<path d=\"M0 0h9v9z\"/>\n</svg>\n";
        const TDrawables Text = ConvertSvgBytes(Svg, "x.svg", {});
        // Compares the whole list, so the test also fails on a second finding about the same path.
        EXPECT_EQ(Lines(Text.Report), std::vector<std::string>{Left});
        // Only the square is drawn.
        EXPECT_EQ(Text.Foreground.find("<path"), Text.Foreground.rfind("<path")) << Text.Foreground;
        // The check above also passes for a drawable with no path at all, where find and rfind
        // both give npos. Finding the square's data here rules that out.
        EXPECT_NE(Text.Foreground.find("M0 0h9v9z"), std::string::npos) << Text.Foreground;
        EXPECT_EQ(Lines(test::ReadAsSvg(Svg).Report), std::vector<std::string>{Case.SvgFinding});
    }
    // Android reads these as the SVG means them: nothing is left out.
    for (const char* Data : {"M0 0h9v9z", "M0,0 L 5e-50 1e3 z", "m0 0 .5.5-1-1", "M+1 1\n\tl2 2"}) {
        // The forms a stricter reader might trip over: ".5.5-1-1" is four numbers with no
        // separators (.5, .5, -1, -1), and the others bring exponents, a leading plus, commas, and
        // line ends or tabs between numbers.
        const std::string Svg = std::string("<svg viewBox=\"0 0 108 108\"><path d=\"") + Data + "\"/></svg>";
        EXPECT_TRUE(Lines(ConvertSvgBytes(Svg, "x.svg", {}).Report).empty()) << Data;
    }
}

// The text search finds path tags wherever "<path" stands: those in places that hold no
// element are named, as is what XML forbids and both readings take all the same.
TEST(Report, PathsOutsideElementsAndMarkupXmlForbidsAreNamed)
{
    // Seventy names of each: the first 64 named, the rest in one finding.
    const auto Many = [](const std::string& Before, const std::string& After) {
        // Numbers the names from 0 to 69, so they are all different and each one counts towards
        // the limit on names.
        std::string Text;
        for (int I = 0; I < 70; ++I)
            Text += Before + std::to_string(I) + After;
        return Text;
    };
    const auto ManyFound = [] {
        std::vector<std::string> Lines;
        for (int I = 0; I < 64; ++I)
            Lines.push_back("&e" + std::to_string(I) +
                            ";: XML forbids a reference to an entity the file does not declare: left as written (line 3)");
        Lines.push_back("references to more undeclared entities: XML forbids a reference to an entity the file does not "
                        "declare: left as written (6 times, first on line 3)");
        for (int I = 0; I < 64; ++I)
            Lines.push_back("a" + std::to_string(I) + " given twice in one element: XML forbids it: the first is read (line 4)");
        Lines.push_back("more attributes given twice in one element: XML forbids it: the first is read (6 times, first on line 4)");
        return Lines;
    };
    const std::string Svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 108 108\">\n";
    // Uses double quotes, so it can be put whole inside the single-quoted id and ENTITY values
    // below.
    const std::string Square = "<path d=\"M0 0h9v9z\"/>";
    const struct {
        std::string Name;
        std::string Bytes;
        // Expected of the text search, which picks up path tags in comments, CDATA and the like
        // and so has to name them.
        std::vector<std::string> Text;
        // Expected of the SVG reading. It is empty where the sole oddity is a path outside the
        // elements, and repeats the text reading's line where XML itself is broken. The two rows
        // on entity w differ because a declaration inside a general entity's value is mere text,
        // while %p; in the DOCTYPE puts its value there as markup and so declares w.
        std::vector<std::string> Full;
    } Cases[] = {
        {"comment", Svg + Square + "\n<!-- " + Square + " -->\n</svg>",
         {"<path> in a comment: drawn though the SVG draws nothing there (line 3)"}, {}},
        {"CDATA", Svg + Square + "\n<style><![CDATA[ " + Square + " ]]></style>\n</svg>",
         {"<path> in CDATA: drawn though the SVG draws nothing there (line 3)"}, {}},
        {"processing instruction", Svg + Square + "\n<?note " + Square + " ?>\n</svg>",
         {"<path> in a processing instruction: drawn though the SVG draws nothing there (line 3)"}, {}},
        {"DOCTYPE", "<!DOCTYPE svg [\n<!ENTITY p '" + Square + "'>\n]>\n" + Svg + Square + "\n</svg>",
         {"<path> in the DOCTYPE: drawn though the SVG draws nothing there (line 2)"}, {}},
        {"attribute value", Svg + Square + "\n<g id='" + Square + "'/>\n</svg>",
         {"\"<\" in an attribute value: XML forbids it: read as it stands (line 3)",
          "<path> in an attribute value: drawn though the SVG draws nothing there (line 3)"},
         {"\"<\" in an attribute value: XML forbids it: read as it stands (line 3)"}},
        {"repeated attribute", Svg + "<path d=\"M0 0h9v9z\" fill=\"red\"\n fill=\"blue\"/>\n</svg>",
         {"fill given twice in one element: XML forbids it: the first is read (line 3)"},
         {"fill given twice in one element: XML forbids it: the first is read (line 3)"}},
        {"second root", Svg + Square + "\n</svg>\n<svg>" + Square + "</svg>\n",
         {"second root element <svg>: XML allows one root: not part of the SVG (line 4)",
          "<path> after the root element: drawn though it is not part of the SVG (line 4)"},
         {"second root element <svg>: XML allows one root: not part of the SVG (line 4)"}},
        {"path after the root", Svg + Square + "\n</svg>\n" + Square,
         {"second root element <path>: XML allows one root: not part of the SVG (line 4)",
          "<path> after the root element: drawn though it is not part of the SVG (line 4)"},
         {"second root element <path>: XML allows one root: not part of the SVG (line 4)"}},
        {"undeclared entity", Svg + Square + "\n<desc>&c; &amp; &#38;</desc>\n</svg>",
         {"&c;: XML forbids a reference to an entity the file does not declare: left as written (line 3)"},
         {"&c;: XML forbids a reference to an entity the file does not declare: left as written (line 3)"}},
        {"external entity", "<!DOCTYPE svg [\n<!ENTITY x SYSTEM 'x.txt'>\n]>\n" + Svg + Square + "\n<desc>&x;</desc>\n</svg>",
         {"&x;: an external entity, never fetched: left as written (line 6)"},
         {"&x;: an external entity, never fetched: left as written (line 6)"}},
        {"entity declared in a general entity's literal",
         "<!DOCTYPE svg [\n<!ENTITY p \"<!ENTITY w 'x'>\">\n]>\n" + Svg + Square + "\n<desc>&w;</desc>\n</svg>",
         {"&w;: XML forbids a reference to an entity the file does not declare: left as written (line 6)"},
         {"&w;: XML forbids a reference to an entity the file does not declare: left as written (line 6)"}},
        {"entity declared by a parameter entity",
         "<!DOCTYPE svg [\n<!ENTITY % p \"<!ENTITY w 'x'>\"> %p;\n]>\n" + Svg + Square + "\n<desc>&w;</desc>\n</svg>", {}, {}},
        {"many names", Svg + Square + "\n<desc>" + Many("&e", ";") + "</desc>\n<g " + Many("a", "='' ") + Many("a", "='' ") + "/>\n</svg>",
         ManyFound(), ManyFound()},
        {"well-formed", "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY c 'a'>]>\n<!-- &z; a > b -->\n" + Svg +
                            "<g id='a&lt;b&c;'>" + Square + "</g>\n<desc>& &c; &#x26;</desc>\n</svg>\n", {}, {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(Lines(ConvertSvgBytes(Case.Bytes, "x.svg", {}).Report), Case.Text);
        EXPECT_EQ(Lines(test::ReadAsSvg(Case.Bytes).Report), Case.Full);
    }
}

// Android parses and draws a vector drawable on the main thread: one of many thousands of
// elements, or of megabytes, is named in both readings, one of a usual size is not.
TEST(Report, AVeryLargeDrawableIsNamed)
{
    // Makes Count paths of Segments short lines each. The rows reach a great size in two ways:
    // 6000 paths with one line each are many elements with little data, while 20 paths of 10000
    // lines, at 7 or 8 characters a line, are few elements with about 1.5 million characters.
    const auto Paths = [](std::size_t Count, std::size_t Segments) {
        std::string Svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 108 108\">\n";
        for (std::size_t I = 0; I < Count; ++I) {
            Svg += "<path d=\"M" + std::to_string(I % 100) + " 1";
            for (std::size_t J = 0; J < Segments; ++J)
                Svg += J % 2 ? "l.25 .5" : "l.5 -.25";
            Svg += "z\"/>\n";
        }
        return Svg + "</svg>\n";
    };
    const struct {
        std::string Name;
        std::string Svg;
        bool Large;
    } Cases[] = {
        {"thousands of paths", Paths(6000, 1), true},
        {"megabytes of path data", Paths(20, 10000), true},
        {"a usual icon", Paths(200, 4), false},
    };
    for (const auto& Case : Cases) {
        for (const TReading Reading : {TReading::Text, TReading::Svg}) {
            SCOPED_TRACE(Case.Name + (Reading == TReading::Text ? ", text" : ", svg"));
            TConvertOptions Options;
            Options.Reading = Reading;
            const TReport Report = ConvertSvgBytes(Case.Svg, "x.svg", Options).Report;
            // Matches the start and end of the effect and leaves what stands in the brackets open,
            // as that may change with the drawable written.
            const bool Named = std::ranges::any_of(Report, [](const TFinding& Finding) {
                return Finding.Subject == "the foreground drawable" && Finding.Effect.starts_with("very large (") &&
                       Finding.Effect.ends_with("Android parses and draws it on the main thread, so the launcher may stall");
            });
            EXPECT_EQ(Named, Case.Large) << testing::PrintToString(Report);
        }
    }
}

TEST(Report, StrictFailsOnAFindingAndWritesNothing)
{
    TScratchDir Dir;
    // Works on a copy in an empty folder, so the derived output paths lie in that folder too and
    // anything written shows up in the count below.
    WriteBytes(Dir / "circle.svg", ReadBytes(DataPath("report/circle.svg")));
    TConvertOptions Options;
    Options.Strict = true;
    try {
        ConvertSvg(Dir / "circle.svg", DeriveOutputPaths(Dir / "circle.svg"), Options);
        ADD_FAILURE() << "no error";
    } catch (const EStrictError& Error) {
        ASSERT_EQ(test::Losses(Error.Report).size(), 1u);
        // Indexes the full report, not the filtered one of the line before, so the loss has to
        // come first in it.
        EXPECT_EQ(Error.Report[0].Subject, "<circle>");
        EXPECT_NE(std::string(Error.what()).find("<circle>: not drawn (2 times, first on line 3)"), std::string::npos)
            << Error.what();
    }
    // The one entry is the copied input. Counting entries rather than looking for the three
    // outputs also catches a staged file left behind under another name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), std::filesystem::directory_iterator()), 1);
    // Strict mode holds for the call that works on bytes as well, and for a file that is no SVG,
    // whose finding names the file instead of an element.
    EXPECT_THROW(ConvertSvgBytes(ReadBytes(DataPath("report/png-renamed.svg")), "x.svg", Options), EStrictError);
}

TEST(Report, StrictWritesACleanSvg)
{
    TScratchDir Dir;
    WriteBytes(Dir / "clean.svg", ReadBytes(DataPath("report/clean.svg")));
    TConvertOptions Options;
    Options.Strict = true;
    const TOutputPaths Paths = DeriveOutputPaths(Dir / "clean.svg");
    // Asks for no losses rather than an empty report: findings that test::Losses filters out do
    // not fail this test.
    EXPECT_TRUE(test::Losses(ConvertSvg(Dir / "clean.svg", Paths, Options)).empty());
    for (const std::string& Path : {Paths.Foreground, Paths.Monochrome, Paths.Background})
        EXPECT_TRUE(std::filesystem::exists(Path)) << Path;
}

TEST(Report, FormatFindingNamesCountAndFirstLine)
{
    const struct {
        TFinding Finding;
        const char* Text;
    } Cases[] = {
        {{"<circle>", "not drawn", 2, 3, true}, "<circle>: not drawn (2 times, first on line 3)"},
        {{"stroke", "not drawn", 1, 7, true}, "stroke: not drawn (line 7)"},
        {{"<path>", "none found", 0, 0, false}, "<path>: none found"},
        {{"<svg>", "missing", 1, 0, false}, "<svg>: missing"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(FormatFinding(Case.Finding), Case.Text);
}

// The report of Svg with its XML read in pieces of PieceSize bytes, when they read it, and as a tree.
struct TReadings {
    // Empty when the reader in pieces declines the SVG, which is an expected outcome for some
    // inputs and not an error.
    std::optional<TReport> Stream;
    // The reference the other two are compared with.
    TReport Tree;
    // What detail::ReportTextReading gives. It takes no piece size, so it stays the same when a
    // test asks for pieces of one byte.
    TReport Chosen;
};

// Follows the steps of a text reading by hand: decode, map the root's viewport for its problems,
// collect the gradients, then read the XML findings. The three readings get the same inputs, so a
// difference between their reports comes from the way the XML was read.
TReadings ReadBoth(std::string_view Svg, std::size_t PieceSize = detail::StreamPieceSize)
{
    const std::u16string Text = detail::DecodeSvgFileText(Svg);
    const detail::TRootProblems Problem =
        detail::MapRootViewport(detail::ReadRootSvgAttributes(Text), detail::ViewportSize).Problems;
    detail::TGradientColors Gradients(Text);
    // Made-up layers with one path, whatever Svg holds, so that each report is completed under the
    // same conditions. No drawable is written here, and so findings on the drawable itself have to
    // be allowed for by the caller.
    detail::TTextLayers One;
    One.Paths = 1;
    // Not const, because the findings are moved into CompleteReport below.
    auto Stream = detail::ReadXmlFindingsByStream(Svg, Text, Gradients, Problem, PieceSize);
    return {Stream ? std::optional(detail::CompleteReport(std::move(*Stream), Text, One, "x.svg")) : std::nullopt,
            detail::CompleteReport(detail::ReadXmlFindingsByTree(Svg, Text, Gradients, Problem), Text, One, "x.svg"),
            detail::ReportTextReading(Svg, Text, Gradients, Problem, One, "x.svg")};
}

// Reads Svg both ways: where the pieces read it, its report is the tree's to the letter.
// Returns whether they did.
bool StreamsAsTheTree(std::string_view Svg, const std::string& Name, std::size_t PieceSize = detail::StreamPieceSize)
{
    const TReadings Readings = ReadBoth(Svg, PieceSize);
    // Reports are compared as printed text, which covers the fields PrintTo writes and shows both
    // reports in full on a failure.
    const std::string Tree = testing::PrintToString(Readings.Tree);
    EXPECT_EQ(testing::PrintToString(Readings.Chosen), Tree) << Name;
    // An SVG the pieces declined is no failure here. The caller learns of it from the result and
    // decides whether it was to be expected.
    if (Readings.Stream) {
        EXPECT_EQ(testing::PrintToString(*Readings.Stream), Tree) << Name;
    }
    return Readings.Stream.has_value();
}

TEST(ReportStream, EveryFixtureIsReportedAsByTheTree)
{
    // Counts the fixtures read in pieces of one byte, not those read at the usual size, which are
    // held to an exact rule in the loop.
    std::size_t Streamed = 0;
    std::size_t Fixtures = 0;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(DataPath(""))) {
        if (Entry.path().extension() != ".svg")
            continue;
        ++Fixtures;
        const std::string Name = Entry.path().string();
        const std::string Svg = ReadBytes(Name);
        const bool Streams = StreamsAsTheTree(Svg, Name);
        // The only fixtures the pieces leave to the tree are those that are no XML or declare entities.
        const std::string File = Entry.path().filename().string();
        // By file name: the entities- fixtures declare entities, while their .expected.svg
        // counterparts do not and must be read in pieces. A new fixture that declares entities
        // needs the same prefix, or the check below fails for it.
        const bool DeclaresEntities = File.starts_with("entities-") && !File.ends_with(".expected.svg");
        EXPECT_EQ(Streams, File != "not-well-formed.svg" && File != "png-renamed.svg" && File != "text-file.svg" &&
                               !DeclaresEntities)
            << Name;
        // Cut wherever it can be: every element with content entered on its own.
        Streamed += StreamsAsTheTree(Svg, Name + ", in pieces of a byte", 1);
    }
    // Guards against a wrong or nearly empty data folder, with which the loop would pass having
    // compared little or nothing.
    EXPECT_GT(Fixtures, 50u);
    // With pieces of a byte the reader may decline more files, so no exact set is asked for, just
    // more than half: of 60 fixtures, at least 31.
    EXPECT_GT(Streamed, Fixtures / 2);
}

// A large SVG's XML is read while its layers are written; its report is the same.
TEST(ReportStream, ALargeSvgIsReportedAsByTheTree)
{
    std::string Svg = "<svg width=\"0\">\n<style>.a{fill:red}</style>\n";
    // Grows the text to at least 2 MiB (1 << 21 bytes). The repeated fill and opacity add to the
    // counts of their findings, not to the number of findings.
    for (int I = 0; Svg.size() < (1u << 21); ++I)
        Svg += "<path d=\"M0 0h" + std::to_string(I) + "\" fill=\"url(#g)\" opacity=\".5\"/>\n";
    Svg += "<circle/></svg>\n";
    const TReadings Readings = ReadBoth(Svg);
// Not const, as its last finding is taken off before the comparison. The conversion is given
// another file name than ReadBoth uses, so the reports can be equal only while no finding quotes
// the path.
TReport Report = test::Losses(ConvertSvgBytes(Svg, "large.svg", {}).Report);
    EXPECT_TRUE(Readings.Stream.has_value());
    // The conversion adds the finding on its large drawable after the XML's.
    ASSERT_EQ(Report.size(), 6u) << testing::PrintToString(Report);
    EXPECT_EQ(Report.back().Subject, "the foreground drawable");
    Report.pop_back();
    // Five findings are left on each side once the drawable's is gone, since ReadBoth writes no
    // drawable to judge.
    EXPECT_EQ(testing::PrintToString(Report), testing::PrintToString(Readings.Tree));
}

// A group larger than a piece is entered on its own and its content read in pieces.
TEST(ReportStream, ALargeGroupIsReportedAsByTheTree)
{
    // The outer <g> stays open until the last line, so nearly the whole megabyte is its content.
    // The sheet sits two levels further down, inside <defs>, which has to be tracked across the
    // pieces.
    std::string Svg = "<svg>\n<g stroke=\"red\">\n<defs><g><style>.a{fill:red}</style></g></defs>\n";
    for (int I = 0; Svg.size() < (1u << 20); ++I)
        Svg += "<g fill=\"red\"><path d=\"M0 0h" + std::to_string(I) + "\" fill=\"url(#g)\"/><rect/></g>\n";
    Svg += "<g opacity=\"0.5\">" + std::string(300000, ' ') + "<path d=\"M0\"/></g>\n</g><circle/></svg>\n";
    const TReadings Readings = ReadBoth(Svg);
    // An assertion, as the next line dereferences the optional.
    ASSERT_TRUE(Readings.Stream.has_value());
    EXPECT_EQ(testing::PrintToString(*Readings.Stream), testing::PrintToString(Readings.Tree));
    // Two reports that both missed everything would be equal too; the count shows that there were
    // findings to compare.
    EXPECT_EQ(Readings.Tree.size(), 6u) << testing::PrintToString(Readings.Tree);
}

std::string Repeated(std::string_view Text, std::size_t Times)
{
    std::string Out;
    for (std::size_t I = 0; I < Times; ++I)
        Out += Text;
    return Out;
}

TEST(ReportStream, EdgeCasesAreReportedAsByTheTree)
{
    // A sheet and a long attribute near a piece's size.
    const std::string LongSheet = "<style>" + std::string(200000, ' ') + ".a{fill:red}</style>";
    const std::string LongPath = "<path stroke=\"red\" d=\"M0 0" + std::string(150000, 'h') + "\"/>";
    const struct {
        const char* Name;
        std::string Svg;
        // Whether the pieces must read the SVG at the usual size; false means it is left to the
        // tree. Declined are, among others, DOCTYPEs with an internal subset that declares an
        // entity or a default attribute, broken nesting, a root other than <svg>, and a NUL. Depth
        // matters too: 50 nested groups are read, 200000 are not. The NUL row gives its length, 5
        // + 1 + 9 + 1 + 7 + 6 = 29 bytes, because a plain literal would end at the NUL.
        bool Streams;
    } Cases[] = {
        {"sheet", "<svg>\n<style>.a{fill:red}</style><path d=\"M0 0\"/></svg>", true},
        {"sheet split by a comment", "<svg><style>.a{fi<!-- -->ll:red}</style><path d=\"M0\"/></svg>", true},
        {"sheet split by an instruction", "<svg><style>.a{fill<?x y?>:red}</style><path d=\"M0\"/></svg>", true},
        {"sheet in CDATA", "<svg><style><![CDATA[.a{fill:red}]]></style></svg>", true},
        {"sheet split by CDATA", "<svg><style>.a{<![CDATA[fill:red}]]></style></svg>", true},
        {"sheet around an element", "<svg><style>.a{<g/>fill:red}<g/>.b{stroke:0}</style></svg>", true},
        {"sheet with references", "<svg><style>.a{f&#105;ll&#x3A;red&lt;}</style></svg>", true},
        {"sheet and style attribute on one element",
         "<svg><style style=\"fill:red\">.a{stroke:red}<path style=\"fill:blue\" d=\"M0\"/></style></svg>", true},
        {"style in style", "<svg><style>.a{<style>.b{fill:red}</style>}</style>\n<style>x{}</style></svg>", true},
        {"long sheet", "<svg>" + LongSheet + "\n" + LongPath + "\n<circle/></svg>", true},
        {"viewport and root findings", "<svg width=\"24mm\" style=\"fill:red\" transform=\"x\">\n<path d=\"M0\"/></svg>",
         true},
        {"prefixed container", "<s:svg xmlns:s=\"s\"><s:defs>\n<s:path d=\"M0\"/><s:rect/></s:defs></s:svg>", true},
        {"references in values", "<svg><path fill=\"url(#a&amp;b)\" d=\"M0\"/><path fill=\"url(#a&#9;b)\" d=\"M0\"/></svg>",
         true},
        {"line ends around a reference", "<svg>\r\n<path fill=\"\r\n url(#g)\t\" d=\"M0\"/>\r<path stroke=\"\tred\n\" d=\"M0\"/></svg>",
         true},
        {"line end inside a reference", "<svg><path fill=\"url(#a\nb)\" d=\"M0\"/></svg>", true},
        {"tab inside a reference", "<svg><path fill=\"url(#a\tb)\" d=\"M0\"/></svg>", true},
        {"declared encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><svg><circle/></svg>", true},
        {"byte-order mark", "\xEF\xBB\xBF\n<svg>\n<circle/></svg>", true},
        {"external DOCTYPE", "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"svg11.dtd\">\n<svg><rect/></svg>", true},
        {"entity of an external DOCTYPE", "<!DOCTYPE svg SYSTEM \"svg.dtd\"><svg><path fill=\"url(#g&e;)\" d=\"M0\"/></svg>",
         true},
        {"entity of an external DOCTYPE in text", "<!DOCTYPE svg SYSTEM \"svg.dtd\"><svg><style>&e;</style></svg>", true},
        {"entity of the internal subset",
         "<!DOCTYPE svg [<!ENTITY e \"url(#x)\">]><svg><path fill=\"&e;\" d=\"M0\"/></svg>", false},
        {"default attribute", "<!DOCTYPE svg [<!ATTLIST path fill CDATA \"url(#x)\">]><svg><path d=\"M0\"/></svg>", false},
        {"undefined entity", "<svg><path fill=\"&e;\" d=\"M0\"/></svg>", true},
        {"unclosed", "<svg><g>\n<circle/></svg>", false},
        {"end tag of another element", "<svg><g>\n<circle/></h></svg>", false},
        {"declaration past the prolog", "<svg>\n<?xml version=\"1.0\"?><circle/></svg>", false},
        {"instruction among the elements", "<svg><?pi x?><circle/></svg>", true},
        {"sheet larger than a piece", "<svg><style>" + std::string(300000, ' ') + ".a{fill:red}</style></svg>", true},
        {"sheet cut in its text", "<svg><style>" + std::string(300000, ' ') + "<!---->.a{fill:red}</style></svg>", false},
        {"large groups nested", "<svg>" + Repeated("<g>", 50) + LongPath + LongPath + Repeated("</g>", 50) + "</svg>", true},
        {"large groups nested deep", "<svg>" + Repeated("<g>", 200000) + "<rect/>" + Repeated("</g>", 200000) + "</svg>",
         false},
        {"junk after the root", "<svg><circle/></svg><svg><rect/></svg>", true},
        {"duplicate attribute", "<svg><path d=\"M0\" d=\"\" stroke=\"red\"/></svg>", true},
        {"control character", "<svg>\n<circle/>\x01</svg>", true},
        {"NUL", std::string("<svg>\n<circle/>\0<rect/></svg>", 29), false},
        {"Windows-1252", "<svg><text>\xE9</text></svg>", true},
        {"another root", "<html><path d=\"M0\"/><circle/></html>", false},
        {"another root, empty", "<svg2 width=\"1mm\"/>\n<svg><circle/></svg>", false},
        {"empty", "", false},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(StreamsAsTheTree(Case.Svg, Case.Name), Case.Streams) << Case.Name;
        // The result is dropped on purpose: with pieces of a byte it is open whether the SVG is
        // read or declined, but a report that does come back still has to equal the tree's.
        StreamsAsTheTree(Case.Svg, std::string(Case.Name) + ", in pieces of a byte", 1);
    }
}

} // namespace
} // namespace quillmere
