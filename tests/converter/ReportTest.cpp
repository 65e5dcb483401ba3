#include "TestFiles.h"

#include "quillmere/SvgXmlConverter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace quillmere {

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

struct TExpected {
    std::string Subject;
    std::size_t Count;
    std::size_t Line;
    bool Kept;
};

struct TReportCase {
    const char* Fixture;
    std::vector<TExpected> Findings;
};

TReport ReportOf(const char* Fixture)
{
    const std::string Path = DataPath(std::string("report/") + Fixture);
    return ConvertSvgBytes(ReadBytes(Path), Path, {}).Report;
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
        {"single-quoted-d.svg", {{"d", 1, 2, false}, {"<path>", 0, 0, false}}},
        {"single-quoted-fill.svg", {{"fill", 1, 2, false}}},
        {"inherited-fill.svg", {{"fill", 1, 2, true}}},
        {"units.svg", {{"width=\"24mm\"", 1, 1, false}}},
        {"bad-viewbox.svg", {{"viewBox=\"0 0 24\"", 1, 1, false}}},
        {"no-path.svg", {{"<path>", 0, 0, false}}},
        {"not-well-formed.svg", {{"XML", 1, 5, false}}},
        {"defs.svg", {{"<clipPath>", 1, 4, true}}},
        {"png-renamed.svg", {{"<svg>", 1, 0, false}}},
        {"clean.svg", {}},
    };
    for (const TReportCase& Case : Cases) {
        const TReport Report = ReportOf(Case.Fixture);
        ASSERT_EQ(Report.size(), Case.Findings.size()) << Case.Fixture << testing::PrintToString(Report);
        for (std::size_t I = 0; I < Report.size(); ++I) {
            const TExpected& Expected = Case.Findings[I];
            EXPECT_EQ(Report[I].Subject, Expected.Subject) << Case.Fixture;
            EXPECT_EQ(Report[I].Count, Expected.Count) << Case.Fixture;
            EXPECT_EQ(Report[I].Line, Expected.Line) << Case.Fixture;
            EXPECT_EQ(Report[I].KeptByFullReading, Expected.Kept) << Case.Fixture;
            EXPECT_FALSE(Report[I].Effect.empty()) << Case.Fixture;
        }
    }
}

// A finding's line counts LF, CR LF and a lone CR each as one line end, in the XML
// reading (the circle) and in the text search (the single-quoted data) alike.
TEST(Report, LinesCountEveryKindOfLineEnd)
{
    const struct {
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
        const std::string Svg = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\">") + Case.LineEnds[0] +
                                "<path d=\"M0 0h1\"/>" + Case.LineEnds[1] + "<circle r=\"1\"/>" + Case.LineEnds[2] +
                                "<path d='M1 1'/>" + Case.LineEnds[3] + "</svg>";
        const TReport Report = ConvertSvgBytes(Svg, "lines.svg", {}).Report;
        ASSERT_EQ(Report.size(), 2u) << testing::PrintToString(Svg);
        EXPECT_EQ(Report[0].Subject, "<circle>");
        EXPECT_EQ(Report[0].Line, Case.CircleLine) << testing::PrintToString(Svg);
        EXPECT_EQ(Report[1].Subject, "d");
        EXPECT_EQ(Report[1].Line, Case.QuotedLine) << testing::PrintToString(Svg);
    }
}

TEST(Report, StrictFailsOnAFindingAndWritesNothing)
{
    TScratchDir Dir;
    WriteBytes(Dir / "circle.svg", ReadBytes(DataPath("report/circle.svg")));
    TConvertOptions Options;
    Options.Strict = true;
    try {
        ConvertSvg(Dir / "circle.svg", DeriveOutputPaths(Dir / "circle.svg"), Options);
        ADD_FAILURE() << "no error";
    } catch (const EStrictError& Error) {
        ASSERT_EQ(Error.Report.size(), 1u);
        EXPECT_EQ(Error.Report[0].Subject, "<circle>");
        EXPECT_NE(std::string(Error.what()).find("<circle>: not drawn (2 times, first on line 3)"), std::string::npos)
            << Error.what();
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), std::filesystem::directory_iterator()), 1);
    EXPECT_THROW(ConvertSvgBytes(ReadBytes(DataPath("report/png-renamed.svg")), "x.svg", Options), EStrictError);
}

TEST(Report, StrictWritesACleanSvg)
{
    TScratchDir Dir;
    WriteBytes(Dir / "clean.svg", ReadBytes(DataPath("report/clean.svg")));
    TConvertOptions Options;
    Options.Strict = true;
    const TOutputPaths Paths = DeriveOutputPaths(Dir / "clean.svg");
    EXPECT_TRUE(ConvertSvg(Dir / "clean.svg", Paths, Options).empty());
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

} // namespace
} // namespace quillmere
