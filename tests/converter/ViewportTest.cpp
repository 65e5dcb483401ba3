/*
 * Checks how the root's viewBox, width, height and preserveAspectRatio become a scale and a shift
 * onto the square canvas. A table gives the places where two user-space points must land, which
 * together pin down both scales and both shifts. Further tests cover the size that percentages
 * refer to, the messages for malformed values with what is used instead, and shrinking a finished
 * mapping about the canvas centre.
 */
#include "viewport/Viewport.h"

#include <gtest/gtest.h>

namespace quillmere::detail {
namespace {

struct TCorner {
    double X;
    double Y;
};

// Attributes lists viewBox, width, height and preserveAspectRatio in that order, with {} for one
// that is absent. Name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct TMappingCase {
    const char* Name;
    TViewportAttributes Attributes;
    // Where the user-space points (0, 0) and (24, 24) land on the 108 canvas.
    TCorner TopLeft;
    // The point is (24, 24) whatever the box, so it is the box's own corner only when the box ends
    // there. In a box 48 wide that fills the canvas it lands halfway, at 24 * 108 / 48 = 54.
    TCorner BottomRight;
};

class MapRootViewportCase : public testing::TestWithParam<TMappingCase> {};

// Without a viewBox, absolute width and height stand in for one starting at 0, 0: "25.4mm" is 96
// units, the scale is 108 / 96 = 1.125, and 24 lands on 27. When either is missing or a percentage
// there is no box, and points keep their coordinates.
TEST_P(MapRootViewportCase, CornersLandWhereARendererDrawsThem)
{
    const TMappingCase& Case = GetParam();
    const TRootViewport Root = MapRootViewport(Case.Attributes, ViewportSize);
    // The message is built only when the check fails, and then there is a first problem to name.
    EXPECT_TRUE(Root.Problems.empty()) << Root.Problems.front().Subject;
    const TViewportMapping& Mapping = Root.Mapping;
    // The zero term is written out to show the full formula; for this point the shift alone
    // decides the result.
    EXPECT_NEAR(0 * Mapping.ScaleX + Mapping.TranslateX, Case.TopLeft.X, 1e-9);
    EXPECT_NEAR(0 * Mapping.ScaleY + Mapping.TranslateY, Case.TopLeft.Y, 1e-9);
    EXPECT_NEAR(24 * Mapping.ScaleX + Mapping.TranslateX, Case.BottomRight.X, 1e-9);
    EXPECT_NEAR(24 * Mapping.ScaleY + Mapping.TranslateY, Case.BottomRight.Y, 1e-9);
}

// For "0 0 48 24" the axis scales are 108 / 48 = 2.25 and 108 / 24 = 4.5. Meet takes the smaller:
// the picture is 54 high, and half of the spare 54 puts its top at 27. Slice takes the larger: the
// picture is 216 wide, and centring moves it left by 54. "none" uses each scale on its own axis.
// Without a viewBox the aspect is not applied, so "xMinYMin slice" still gives a centred meet.
const TMappingCase MappingCases[] = {
    {"ViewBox24", {"0 0 24 24", {}, {}, {}}, {0, 0}, {108, 108}},
    {"ViewBoxWithCommasAndPlus", {" 0,0 , +24,24 ", {}, {}, {}}, {0, 0}, {108, 108}},
    {"ViewBoxPackedSigns", {"-12-12 48 48", {}, {}, {}}, {27, 27}, {81, 81}},
    {"ViewBoxPackedPoints", {".0.0 24 24", {}, {}, {}}, {0, 0}, {108, 108}},
    {"ViewBoxOffset", {"12 12 24 24", {}, {}, {}}, {-54, -54}, {54, 54}},
    {"ViewBoxWinsOverSize", {"0 0 24 24", "48", "96px", {}}, {0, 0}, {108, 108}},
    {"WideViewBoxMeetsCentred", {"0 0 48 24", {}, {}, {}}, {0, 27}, {54, 81}},
    {"TallViewBoxMeetsCentred", {"0 0 24 48", {}, {}, {}}, {27, 0}, {81, 54}},
    {"WideMinMin", {"0 0 48 24", {}, {}, "xMinYMin"}, {0, 0}, {54, 54}},
    {"WideMaxMeet", {"0 0 48 24", {}, {}, "xMaxYMax meet"}, {0, 54}, {54, 108}},
    {"WideSliceCentred", {"0 0 48 24", {}, {}, "xMidYMid slice"}, {-54, 0}, {54, 108}},
    {"WideSliceMin", {"0 0 48 24", {}, {}, "defer xMinYMax slice"}, {0, 0}, {108, 108}},
    {"WideNoneStretches", {"0 0 48 24", {}, {}, "none"}, {0, 0}, {54, 108}},
    {"SizeInUserUnits", {{}, "24", "24", {}}, {0, 0}, {108, 108}},
    {"SizeInPx", {{}, " 24px ", "48PX", {}}, {27, 0}, {81, 54}},
    {"SizeInPt", {{}, "18pt", "18pt", {}}, {0, 0}, {108, 108}},
    {"SizeInMm", {{}, "25.4mm", "25.4mm", {}}, {0, 0}, {27, 27}},
    {"SizeInEm", {{}, "1.5em", "3ex", {}}, {0, 0}, {108, 108}},
    {"AspectNeedsAViewBox", {{}, "24", "48", "xMinYMin slice"}, {27, 0}, {81, 54}},
    {"PercentGivesNoSize", {{}, "100%", "24", {}}, {0, 0}, {24, 24}},
    {"OneSideGivesNoSize", {{}, "24", {}, {}}, {0, 0}, {24, 24}},
    {"NothingGiven", {{}, {}, {}, "xMinYMin slice"}, {0, 0}, {24, 24}},
    {"Canvas108", {"0 0 108 108", {}, {}, {}}, {0, 0}, {24, 24}},
};

// The last argument names each test after its row; otherwise the rows would only be numbered.
INSTANTIATE_TEST_SUITE_P(Table, MapRootViewportCase, testing::ValuesIn(MappingCases),
                         [](const testing::TestParamInfo<TMappingCase>& Info) { return std::string(Info.param.Name); });

// Width and Height are the lengths that percentages inside the picture refer to. The viewBox comes
// first, so 24 by 48 wins over a written size of 10. Next comes the absolute size, where 1in is
// 96, and last the canvas with an unchanged mapping.
TEST(MapRootViewport, PercentagesReferToTheViewBoxOrTheCanvas)
{
    const TRootViewport Boxed = MapRootViewport({"0 0 24 48", "10", "10", {}}, ViewportSize);
    EXPECT_EQ(Boxed.Width, 24);
    EXPECT_EQ(Boxed.Height, 48);
    const TRootViewport Sized = MapRootViewport({{}, "1in", "48", {}}, ViewportSize);
    EXPECT_EQ(Sized.Width, 96);
    EXPECT_EQ(Sized.Height, 48);
    const TRootViewport Neither = MapRootViewport({}, ViewportSize);
    EXPECT_TRUE(Neither.Mapping.IsIdentity());
    EXPECT_EQ(Neither.Width, ViewportSize);
}

// Malformed values are read as absent, or as the default aspect, and say so.
TEST(MapRootViewport, MalformedValuesAreReadAsSvgSaysAndSaySo)
{
    // A malformed viewBox still lets the size take over: with width and height 48 the scale is
    // 2.25 and 24 lands on 54. A malformed size leaves the coordinates unchanged. A malformed
    // aspect gives the centred meet, hence 24 * 2.25 + 27 = 81 down the canvas.
    const struct {
        TViewportAttributes Attributes;
        TRootProblems Problems;
        // Where the user-space point (24, 24) lands.
        TCorner BottomRight;
    } Cases[] = {
        {{"0 0 24", {}, {}, {}},
         {{"viewBox=\"0 0 24\"", "not four numbers with a positive width and height; read as if absent"}},
         {24, 24}},
        {{"0,,0,24,24", "48", "48", {}},
         {{"viewBox=\"0,,0,24,24\"", "not four numbers with a positive width and height; read as if absent"}},
         {54, 54}},
        {{"0 0 0 24", {}, {}, {}},
         {{"viewBox=\"0 0 0 24\"", "not four numbers with a positive width and height; read as if absent"}},
         {24, 24}},
        {{"0 0 24px 24", {}, {}, {}},
         {{"viewBox=\"0 0 24px 24\"", "not four numbers with a positive width and height; read as if absent"}},
         {24, 24}},
        {{"", {}, {}, {}},
         {{"viewBox=\"\"", "not four numbers with a positive width and height; read as if absent"}},
         {24, 24}},
        {{{}, "0", "24", {}}, {{"width=\"0\"", "not a positive length; read as if absent"}}, {24, 24}},
        {{{}, "24", "-24", {}}, {{"height=\"-24\"", "not a positive length; read as if absent"}}, {24, 24}},
        {{{}, "24 px", "24furlong", {}},
         {{"width=\"24 px\"", "not a positive length; read as if absent"},
          {"height=\"24furlong\"", "not a positive length; read as if absent"}},
         {24, 24}},
        {{"0 0 48 24", {}, {}, "xMinYMin foo"},
         {{"preserveAspectRatio=\"xMinYMin foo\"", "not an alignment with meet or slice; read as xMidYMid meet"}},
         {54, 81}},
        {{"0 0 48 24", {}, {}, "xmidymid"},
         {{"preserveAspectRatio=\"xmidymid\"", "not an alignment with meet or slice; read as xMidYMid meet"}},
         {54, 81}},
    };
    for (const auto& Case : Cases) {
        const TRootViewport Root = MapRootViewport(Case.Attributes, ViewportSize);
        // Compares subject, wording, number and order of the problems, so width has to be reported
        // before height.
        EXPECT_EQ(Root.Problems, Case.Problems) << Case.Problems.front().Subject;
        EXPECT_NEAR(24 * Root.Mapping.ScaleX + Root.Mapping.TranslateX, Case.BottomRight.X, 1e-9);
        EXPECT_NEAR(24 * Root.Mapping.ScaleY + Root.Mapping.TranslateY, Case.BottomRight.Y, 1e-9);
    }
}

// The box of 24 maps at 4.5, halved to 2.25, and the shift becomes 27 to hold the centre: 12 *
// 2.25 + 27 = 54 as before, while the far corner moves in from 108 to 24 * 2.25 + 27 = 81.
TEST(ScaledAboutCentre, KeepsTheCentreWhereItIs)
{
    const TViewportMapping Scaled = ScaledAboutCentre(MapRootViewport({"0 0 24 24", {}, {}, {}}, 108).Mapping, 0.5, 108);
    EXPECT_NEAR(12 * Scaled.ScaleX + Scaled.TranslateX, 54, 1e-9);
    EXPECT_NEAR(24 * Scaled.ScaleX + Scaled.TranslateX, 81, 1e-9);
}

} // namespace
} // namespace quillmere::detail
