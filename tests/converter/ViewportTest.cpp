#include "output/Viewport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillmere::detail {
namespace {

struct TCorner {
    double X;
    double Y;
};

struct TMappingCase {
    const char* Name;
    TViewportAttributes Attributes;
    // Where the user-space points (0, 0) and (24, 24) land on the 108 canvas.
    TCorner TopLeft;
    TCorner BottomRight;
};

class MapViewportCase : public testing::TestWithParam<TMappingCase> {};

TEST_P(MapViewportCase, CornersLandWhereARendererDrawsThem)
{
    const TMappingCase& Case = GetParam();
    std::string Problem;
    const auto Mapping = MapViewport(Case.Attributes, ViewportSize, Problem);
    ASSERT_TRUE(Mapping) << Problem;
    EXPECT_EQ(Problem, "");
    EXPECT_NEAR(0 * Mapping->ScaleX + Mapping->TranslateX, Case.TopLeft.X, 1e-9);
    EXPECT_NEAR(0 * Mapping->ScaleY + Mapping->TranslateY, Case.TopLeft.Y, 1e-9);
    EXPECT_NEAR(24 * Mapping->ScaleX + Mapping->TranslateX, Case.BottomRight.X, 1e-9);
    EXPECT_NEAR(24 * Mapping->ScaleY + Mapping->TranslateY, Case.BottomRight.Y, 1e-9);
}

const TMappingCase MappingCases[] = {
    {"ViewBox24", {"0 0 24 24", {}, {}, {}}, {0, 0}, {108, 108}},
    {"ViewBoxWithCommasAndPlus", {" 0,0 , +24,24 ", {}, {}, {}}, {0, 0}, {108, 108}},
    {"ViewBoxPackedSigns", {"-12-12 48 48", {}, {}, {}}, {27, 27}, {81, 81}},
    {"ViewBoxOffset", {"12 12 24 24", {}, {}, {}}, {-54, -54}, {54, 54}},
    {"ViewBoxWinsOverSize", {"0 0 24 24", "48", "96px", {}}, {0, 0}, {108, 108}},
    {"WideViewBoxMeetsCentred", {"0 0 48 24", {}, {}, {}}, {0, 27}, {54, 81}},
    {"TallViewBoxMeetsCentred", {"0 0 24 48", {}, {}, {}}, {27, 0}, {81, 54}},
    {"WideMinMin", {"0 0 48 24", {}, {}, "xMinYMin"}, {0, 0}, {54, 54}},
    {"WideMaxMeet", {"0 0 48 24", {}, {}, "xMaxYMax meet"}, {0, 54}, {54, 108}},
    {"WideSliceCentred", {"0 0 48 24", {}, {}, "xMidYMid slice"}, {-54, 0}, {54, 108}},
    {"WideSliceMin", {"0 0 48 24", {}, {}, "defer xMinYMax slice"}, {0, 0}, {108, 108}},
    {"WideNoneStretches", {"0 0 48 24", {}, {}, "none"}, {0, 0}, {54, 108}},
    {"UnreadableAspectIsTheDefault", {"0 0 48 24", {}, {}, "xmidymid"}, {0, 27}, {54, 81}},
    {"SizeInUserUnits", {{}, "24", "24", {}}, {0, 0}, {108, 108}},
    {"SizeInPx", {{}, " 24px ", "48PX", {}}, {27, 0}, {81, 54}},
    {"SizeWithAspect", {{}, "24", "48", "xMinYMin"}, {0, 0}, {54, 54}},
    {"NothingGiven", {{}, {}, {}, "xMinYMin slice"}, {0, 0}, {24, 24}},
    {"Canvas108", {"0 0 108 108", {}, {}, {}}, {0, 0}, {24, 24}},
};

INSTANTIATE_TEST_SUITE_P(Table, MapViewportCase, testing::ValuesIn(MappingCases),
                         [](const testing::TestParamInfo<TMappingCase>& Info) { return std::string(Info.param.Name); });

TEST(MapViewport, TheIdentityOnlyWhereTheSvgIsOnA108Canvas)
{
    std::string Problem;
    EXPECT_TRUE(MapViewport({"0 0 108 108", {}, {}, {}}, ViewportSize, Problem)->IsIdentity());
    EXPECT_TRUE(MapViewport({{}, "108", "108px", {}}, ViewportSize, Problem)->IsIdentity());
    EXPECT_TRUE(MapViewport({}, ViewportSize, Problem)->IsIdentity());
    EXPECT_FALSE(MapViewport({"0 0 24 24", {}, {}, {}}, ViewportSize, Problem)->IsIdentity());
    EXPECT_EQ(Problem, "");
}

TEST(MapViewport, UnitsAndMalformedViewBoxesLeaveNoMappingAndSayWhy)
{
    const struct {
        TViewportAttributes Attributes;
        const char* Problem;
    } Cases[] = {
        {{{}, "24mm", "24mm", {}}, "width=\"24mm\" is not a positive length in user units or px"},
        {{{}, "24", "100%", {}}, "height=\"100%\" is not a positive length in user units or px"},
        {{{}, "24", "-24", {}}, "height=\"-24\" is not a positive length in user units or px"},
        {{{}, "24", {}, {}}, "height is not given beside width"},
        {{{}, {}, "24", {}}, "width is not given beside height"},
        {{"0 0 24", {}, {}, {}}, "viewBox=\"0 0 24\" is not four numbers with a positive width and height"},
        {{"0 0 24 24 24", {}, {}, {}}, "viewBox=\"0 0 24 24 24\" is not four numbers with a positive width and height"},
        {{"0 0 0 24", {}, {}, {}}, "viewBox=\"0 0 0 24\" is not four numbers with a positive width and height"},
        {{"0,,0 24 24", {}, {}, {}}, "viewBox=\"0,,0 24 24\" is not four numbers with a positive width and height"},
        {{"0 0 24px 24", {}, {}, {}}, "viewBox=\"0 0 24px 24\" is not four numbers with a positive width and height"},
        {{"", "24", "24", {}}, "viewBox=\"\" is not four numbers with a positive width and height"},
    };
    for (const auto& Case : Cases) {
        std::string Problem;
        EXPECT_FALSE(MapViewport(Case.Attributes, ViewportSize, Problem));
        EXPECT_EQ(Problem, Case.Problem);
    }
}

} // namespace
} // namespace quillmere::detail
