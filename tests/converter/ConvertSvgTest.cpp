/*
 * Checks the conversion of one SVG into its set of foreground, monochrome and background.
 * ConvertSvg writes the set to files and ConvertSvgBytes returns it as text; both must match what
 * the three single functions write. Further tests fix how a canvas of another size is mapped by
 * one group around the paths, and that a failure changes none of the three files.
 */
#include "TestFiles.h"

#include "quillmere/SvgXmlConverter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillmere {
namespace {

using test::DataPath;
using test::ReadBytes;
using test::DrawableRoot;
using test::TScratchDir;
using test::WriteBytes;


TEST(ConvertSvg, TheSetIsWhatTheThreeBuildingBlocksWrite)
{
    for (const char* Name : {"icon.svg", "colors.svg", "tricky.svg", "utf16.svg"}) {
        // A new folder for each SVG, so that no output of the one before can satisfy a comparison.
        TScratchDir Dir;
        const std::string Svg = DataPath(Name);
        ASSERT_TRUE(ConvertForeground(Svg, Dir / "fg.xml", 0x00FF8000));
        ASSERT_TRUE(ConvertMonochrome(Svg, Dir / "mono.xml"));
        ASSERT_TRUE(CreateBackground(Dir / "bg.xml", 0x000000FF));
        // The options must carry the same colours as the single calls above, or the bytes would
        // differ for that reason alone.
        TConvertOptions Options;
        Options.FillColor = 0x00FF8000;
        Options.BackgroundColor = 0x000000FF;
        const TOutputPaths Paths{Dir / "set_fg.xml", Dir / "set_mono.xml", Dir / "set_bg.xml"};
        ConvertSvg(Svg, Paths, Options);
        EXPECT_EQ(ReadBytes(Paths.Foreground), ReadBytes(Dir / "fg.xml")) << Name;
        EXPECT_EQ(ReadBytes(Paths.Monochrome), ReadBytes(Dir / "mono.xml")) << Name;
        EXPECT_EQ(ReadBytes(Paths.Background), ReadBytes(Dir / "bg.xml")) << Name;
        const TDrawables InMemory = ConvertSvgBytes(ReadBytes(Svg), Svg, Options);
        EXPECT_EQ(InMemory.Foreground, ReadBytes(Dir / "fg.xml")) << Name;
        EXPECT_EQ(InMemory.Monochrome, ReadBytes(Dir / "mono.xml")) << Name;
        EXPECT_EQ(InMemory.Background, ReadBytes(Dir / "bg.xml")) << Name;
    }
}

TEST(ConvertSvg, TheBackgroundIsWhiteUnlessToldOtherwise)
{
    const TDrawables Drawables = ConvertSvgBytes("<svg/>", "x.svg", {});
    EXPECT_NE(Drawables.Background.find("android:tint=\"#FFFFFF\""), std::string::npos);
}

TEST(ConvertSvg, ASmallCanvasGoesIntoOneGroupThatMapsIt)
{
    const std::string Svg = "<?xml version='1.0'?>\n<!-- icon -->\n"
                            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0,0,24,24' width=\"24\">\n"
                            "<path d=\"M2 2h20v20H2z\" fill=\"none\"/><path d=\"M4 4a1 1 0 00-1 1\"/>\n"
                            "</svg>\n";
    const TDrawables Drawables = ConvertSvgBytes(Svg, "icon.svg", {});
    // 108 / 24 = 4.5 fills the drawable in both directions, so nothing is left over to centre and
    // both translations are 0.
    const std::string Group = "  <group android:scaleX=\"4.5\" android:scaleY=\"4.5\" android:translateX=\"0\" "
                              "android:translateY=\"0\">\n";
    // The arc flags in 00-1 come out separated as 0 0 -1. The path without a fill takes the
    // default fill colour, black, while "none" becomes a transparent colour and its path is kept.
    EXPECT_EQ(Drawables.Foreground, DrawableRoot + ">\n" + Group +
                                        "    <path android:pathData=\"M2 2h20v20H2z\" android:fillColor=\"#00000000\"/>\n"
                                        "    <path android:pathData=\"M4 4a1 1 0 0 0 -1 1\" android:fillColor=\"#000000\"/>\n"
                                        "  </group>\n</vector>");
    EXPECT_EQ(Drawables.Monochrome,
              DrawableRoot + ">\n" + Group +
                  "    <path android:pathData=\"M2 2h20v20H2z\" android:fillColor=\"#00000000\" "
                  "android:strokeColor=\"#00000000\"/>\n"
                  "    <path android:pathData=\"M4 4a1 1 0 0 0 -1 1\" android:fillColor=\"#FFFFFF\" "
                  "android:strokeColor=\"#FFFFFF\"/>\n"
                  "  </group>\n</vector>");
}

TEST(ConvertSvg, ScaleShrinksTheArtworkAboutTheCentre)
{
    TConvertOptions Options;
    Options.Scale = 0.5;
    const TDrawables Drawables = ConvertSvgBytes("<svg viewBox=\"0 0 24 48\"><path d=\"M0 0\"/></svg>", "x.svg", Options);
    // The longer side decides: 108 / 48 = 2.25, halved by Scale to 1.125. The artwork is then 27
    // wide and 54 high, and centring it leaves (108 - 27) / 2 = 40.5 at the left and (108 - 54) /
    // 2 = 27 at the top.
    EXPECT_NE(Drawables.Foreground.find("<group android:scaleX=\"1.125\" android:scaleY=\"1.125\" "
                                        "android:translateX=\"40.5\" android:translateY=\"27\">"),
              std::string::npos)
        << Drawables.Foreground;
}

TEST(ConvertSvg, AGroupWithoutPathsIsLeftOut)
{
    // The 24-unit canvas calls for a group, but its only path has no data, so the root must close
    // itself instead of holding an empty group.
    const TDrawables Drawables = ConvertSvgBytes("<svg viewBox=\"0 0 24 24\"><path/></svg>", "x.svg", {});
    EXPECT_EQ(Drawables.Foreground, DrawableRoot + "/>");
}

TEST(ConvertSvg, ManyPathsInAGroupGiveTheSameBytesOnDiskAsInMemory)
{
    std::string Svg = "<svg viewBox=\"0 0 24 24\">";
    // Enough paths for the drawable to be written out in pieces while the group stays open across
    // them. The number in each path makes a lost, repeated or misplaced piece visible.
    for (int I = 0; I < 1500; ++I)
        Svg += "<path d=\"M" + std::to_string(I) + " 0h1\"/>";
    Svg += "</svg>";
    TScratchDir Dir;
    WriteBytes(Dir / "many.svg", Svg);
    const TOutputPaths Paths = DeriveOutputPaths(Dir / "many.svg");
    ConvertSvg(Dir / "many.svg", Paths, {});
    const TDrawables Drawables = ConvertSvgBytes(Svg, "many.svg", {});
    EXPECT_EQ(ReadBytes(Paths.Foreground), Drawables.Foreground);
    EXPECT_EQ(ReadBytes(Paths.Monochrome), Drawables.Monochrome);
    // The comparisons above would miss it if both results were cut short in the same way, so the
    // end is checked by itself.
    EXPECT_TRUE(Drawables.Foreground.ends_with("h1\" android:fillColor=\"#000000\"/>\n  </group>\n</vector>"));
}

TEST(ConvertSvg, AFailureLeavesAllThreeOutputsAsTheyWere)
{
    TScratchDir Dir;
    // The first path is good and the second refers to the character U+0001, so the failure comes
    // from the middle of the SVG.
    WriteBytes(Dir / "bad.svg", "<svg><path d=\"M0 0\"/><path d=\"M&#1;\"/></svg>");
    const TOutputPaths Paths = DeriveOutputPaths(Dir / "bad.svg");
    // Each file gets its own text, so that outputs exchanged with one another would show as well.
    WriteBytes(Paths.Foreground, "old fg");
    WriteBytes(Paths.Monochrome, "old mono");
    WriteBytes(Paths.Background, "old bg");
    EXPECT_THROW(ConvertSvg(Dir / "bad.svg", Paths, {}), EInvalidCharError);
    EXPECT_EQ(ReadBytes(Paths.Foreground), "old fg");
    EXPECT_EQ(ReadBytes(Paths.Monochrome), "old mono");
    EXPECT_EQ(ReadBytes(Paths.Background), "old bg");
    // bad.svg and the three outputs make four; a fifth entry would be a temporary file left
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), std::filesystem::directory_iterator()), 4);
}

} // namespace
} // namespace quillmere
