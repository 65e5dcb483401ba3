// The two readings place the picture alike and say the same of the root, however its
// viewBox, width, height and preserveAspectRatio are written, and whatever a style sheet
// that sets nothing holds.
#include "quillmere/SvgXmlConverter.h"

#include <quillmere/drawing/Compare.h>
#include <quillmere/drawing/VectorDrawable.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quillmere {
namespace {

struct TRootCase {
    // The root's attributes, as written between "<svg" and ">".
    const char* Attributes;
    // What stands before the paths: a style element, or nothing.
    const char* Before = "";
};

constexpr TRootCase Cases[] = {
    // viewBox separators and numbers.
    {R"(viewBox="0 0 24 24")"},
    {R"(viewBox="0,0,24,24")"},
    {R"(viewBox="0, 0, 24, 24")"},
    {R"(viewBox=" 0 0 24 24 ")"},
    {"viewBox=\"0\t0\n24\r\n24\""},
    {R"(viewBox="0 0,24 24")"},
    {R"(viewBox="+0 +0 +24 +24")"},
    {R"(viewBox="-12-12 48 48")"},
    {R"(viewBox=".5.5 23 23")"},
    {R"(viewBox="0 0 2.4e1 24")"},
    {R"(viewBox="0 0 24E0 240e-1")"},
    {R"(viewBox="0 0 24. 24")"},
    {R"(viewBox="6 -6 12 36")"},
    // Malformed viewBoxes, read as absent.
    {R"(viewBox="0,,0,24,24")"},
    {R"(viewBox="0 0 24")"},
    {R"(viewBox="0 0 24 24 24")"},
    {R"(viewBox="0 0 0 24")"},
    {R"(viewBox="0 0 24 0")"},
    {R"(viewBox="0 0 -24 24")"},
    {R"(viewBox="a b c d")"},
    {R"(viewBox="")"},
    {R"(viewBox="0 0 24px 24")"},
    {R"(viewBox="0 0 24 24,")"},
    {R"(viewBox=",0 0 24 24")"},
    {R"(viewBox="0 0 1e 24")"},
    {R"(viewBox="none")"},
    {R"(viewBox="0,,0,24,24" width="48" height="48")"},
    {R"(viewBox="0 0 0 24" width="24mm" height="24mm")"},
    // width and height in every unit, without a viewBox.
    {R"(width="24" height="24")"},
    {R"(width="24px" height="24px")"},
    {R"(width="24PX" height="48Px")"},
    {R"(width="18pt" height="18pt")"},
    {R"(width="24mm" height="24mm")"},
    {R"(width="2.4cm" height="1.2cm")"},
    {R"(width="0.25in" height="0.25in")"},
    {R"(width="1.5pc" height="3pc")"},
    {R"(width="1.5em" height="1.5em")"},
    {R"(width="24em" height="24em")"},
    {R"(width="3ex" height="6ex")"},
    {R"(width=" 24 " height="+24")"},
    {R"(width="2.4e1" height="48")"},
    {R"(width="100%" height="100%")"},
    {R"(width="50%" height="24")"},
    {R"(width="24")"},
    {R"(height="24")"},
    {R"(width="12" height="36")"},
    // Malformed, zero and negative sizes, read as absent.
    {R"(width="0" height="24")"},
    {R"(width="0" height="0")"},
    {R"(width="-24" height="24")"},
    {R"(width="24 px" height="24")"},
    {R"(width="24furlong" height="24")"},
    {R"(width="abc" height="abc")"},
    {R"(width="" height="")"},
    {R"(width="0%" height="24")"},
    {R"(width="24px;" height="24")"},
    // A viewBox beside a size: the viewBox places the picture.
    {R"(viewBox="0 0 24 24" width="48" height="24")"},
    {R"(viewBox="0 0 24 24" width="0" height="24")"},
    {R"(viewBox="0 0 24 24" width="-1mm" height="10in")"},
    {R"(viewBox="0 0 24 24" width="100%" height="100%")"},
    // Every aspect form, on a wide and a tall viewBox.
    {R"(viewBox="0 0 48 24" preserveAspectRatio="xMinYMin")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="xMidYMin meet")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="xMaxYMin slice")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="xMinYMid")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="xMidYMid slice")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="xMaxYMid meet")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="xMinYMax slice")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="xMidYMax")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="xMaxYMax")"},
    {R"(viewBox="0 0 24 48" preserveAspectRatio="xMinYMin slice")"},
    {R"(viewBox="0 0 24 48" preserveAspectRatio="xMidYMin")"},
    {R"(viewBox="0 0 24 48" preserveAspectRatio="xMaxYMin")"},
    {R"(viewBox="0 0 24 48" preserveAspectRatio="xMinYMid meet")"},
    {R"(viewBox="0 0 24 48" preserveAspectRatio="xMaxYMid slice")"},
    {R"(viewBox="0 0 24 48" preserveAspectRatio="xMinYMax")"},
    {R"(viewBox="0 0 24 48" preserveAspectRatio="xMaxYMax slice")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="none")"},
    {R"(viewBox="0 0 24 48" preserveAspectRatio="none slice")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="defer xMinYMax")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="  xMaxYMax   slice  ")"},
    {R"(width="48" height="24" preserveAspectRatio="xMinYMin")"},
    {R"(width="6mm" height="12mm" preserveAspectRatio="xMaxYMax slice")"},
    {R"(preserveAspectRatio="xMinYMin slice")"},
    // Malformed aspects, read as xMidYMid meet.
    {R"(viewBox="0 0 48 24" preserveAspectRatio="xMinYMin foo")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="xmidymid")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="XMinYMin")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="slice")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="defer")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="xMinYMin meet slice")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="xMinYMin,slice")"},
    {R"(viewBox="0 0 48 24" preserveAspectRatio="xMinYLow")"},
    // Style sheets that set nothing.
    {R"(viewBox="0 0 24 24")", "<style>/* a comment */</style>"},
    {R"(viewBox="0 0 24 24")", "<style>/* path { fill: red } */</style>"},
    {R"(viewBox="0 0 24 24")", "<style>@charset \"utf-8\";</style>"},
    {R"(viewBox="0 0 24 24")", "<style>@charset \"utf-8\"; /* nothing */</style>"},
    {R"(viewBox="0 0 24 24")", "<style></style>"},
    {R"(viewBox="0 0 24 24")", "<style><![CDATA[ ]]></style>"},
    {R"(viewBox="0 0 24 24")", "<style type=\"text/css\"><!-- --></style>"},
};

void PrintTo(const TRootCase& Case, std::ostream* Out)
{
    *Out << Case.Attributes << ' ' << Case.Before;
}

// Shapes that tell every placement apart: no symmetry, two in 24 x 24, one in the right
// half of 48 x 24 and one in the lower half of 24 x 48, which a slice keeps.
std::string SvgOf(const TRootCase& Case)
{
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + Case.Attributes + ">\n" + Case.Before +
           "\n<path fill=\"#c03\" d=\"M2 2h10v6H2z\"/>\n<path fill=\"#06c\" d=\"M14 12h6v10h-6z\"/>\n"
           "<path fill=\"#3a3\" d=\"M26 4h18v16H26z\"/>\n<path fill=\"#fc0\" d=\"M3 28h10v16H3z\"/>\n</svg>\n";
}

// The findings both readings must share: the themed icon's differ, each reading having its own default.
std::string Describe(const TReport& Report)
{
    std::string Text;
    for (const TFinding& Finding : Report)
        if (Finding.Kind != TFindingKind::ThemedIcon)
            Text += FormatFinding(Finding) + "\n";
    return Text;
}

class RootAgreement : public testing::TestWithParam<TRootCase> {};

TEST_P(RootAgreement, BothReadingsDrawAndReportTheRootAlike)
{
    const std::string Svg = SvgOf(GetParam());
    SCOPED_TRACE(Svg);
    TConvertOptions Options;
    Options.Reading = TReading::Text;
    const TDrawables Text = ConvertSvgBytes(Svg, "root.svg", Options);
    Options.Reading = TReading::Svg;
    const TDrawables Full = ConvertSvgBytes(Svg, "root.svg", Options);
    constexpr int Side = 216;
    const drawing::TImage TextPicture = drawing::TVectorDrawable(Text.Foreground).Draw(Side, Side);
    const drawing::TImage FullPicture = drawing::TVectorDrawable(Full.Foreground).Draw(Side, Side);
    const drawing::TComparison Comparison = drawing::Compare(TextPicture, FullPicture);
    EXPECT_GE(Comparison.SoftCoverageIoU, 0.99);
    EXPECT_LE(Comparison.MeanColorDifference, 0.01);
    bool Drawn = false;
    for (const std::uint32_t Pixel : TextPicture.Pixels)
        Drawn = Drawn || (Pixel >> 24) != 0;
    EXPECT_TRUE(Drawn);
    EXPECT_EQ(Describe(Text.Report), Describe(Full.Report));
}

INSTANTIATE_TEST_SUITE_P(Table, RootAgreement, testing::ValuesIn(Cases));

} // namespace
} // namespace quillmere
