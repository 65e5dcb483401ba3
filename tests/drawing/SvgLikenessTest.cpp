#include <quillmere/drawing/Compare.h>
#include <quillmere/drawing/SvgDrawing.h>
#include <quillmere/drawing/VectorDrawable.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace quillmere::drawing {
namespace {

constexpr int Side = 108;

std::string ReadFixture(const std::string& Name)
{
    std::ifstream File(std::string(QUILLMERE_TEST_DATA) + "/drawing/" + Name, std::ios::binary);
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

TImage DrawSvg(const std::string& Name)
{
    const TSvgDrawing Svg(ReadFixture(Name));
    EXPECT_FALSE(Svg.IsEmpty()) << Name;
    return Svg.Draw(Side, Side);
}

TComparison CompareWithSvg(const std::string& Name, const std::string& Xml)
{
    return Compare(DrawSvg(Name + ".svg"), TVectorDrawable(Xml).Draw(Side, Side));
}

// Each SVG fixture beside the drawable written for it by hand: librsvg's picture of the one and
// this library's of the other agree, so the library draws each feature where and as a browser
// would draw its SVG counterpart.
TEST(SvgLikeness, HandWrittenDrawablesLookLikeTheirSvg)
{
    for (const char* Name : {"ring", "strokes", "caps", "transforms", "clip", "linear", "radial", "opacity", "curves"}) {
        const TComparison Result = CompareWithSvg(Name, ReadFixture(std::string(Name) + ".xml"));
        EXPECT_GE(Result.CoverageIoU, 0.95) << Name;
        EXPECT_LE(Result.MeanColorDifference, 0.05) << Name;
        EXPECT_TRUE(IsFaithful(Result)) << Name;
    }
}

// The measure tells a wrong drawing from a right one: the same drawables with one feature lost.
TEST(SvgLikeness, LosingAFeatureShows)
{
    const auto Without = [](const std::string& Name, const std::string& From, const std::string& To) {
        std::string Xml = ReadFixture(Name + ".xml");
        const std::size_t At = Xml.find(From);
        EXPECT_NE(At, std::string::npos) << From;
        Xml.replace(At, From.size(), To);
        return CompareWithSvg(Name, Xml);
    };
    EXPECT_FALSE(IsFaithful(Without("ring", "android:fillType=\"evenOdd\"", "")));
    EXPECT_FALSE(IsFaithful(Without("transforms", "android:rotation=\"30\"", "")));
    EXPECT_FALSE(IsFaithful(Without("clip", "<clip-path", "<path")));
    EXPECT_FALSE(IsFaithful(Without("strokes", "android:strokeWidth=\"2\"", "android:strokeWidth=\"0.5\"")));
    EXPECT_FALSE(IsFaithful(Without("linear", "#FFEB3B", "#F44336")));
}

} // namespace
} // namespace quillmere::drawing
