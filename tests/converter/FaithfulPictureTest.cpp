#include "TestFiles.h"

#include "quillmere/SvgXmlConverter.h"

#include <gtest/gtest.h>
#include <quillmere/drawing/Png.h>
#include <quillmere/drawing/SvgDrawing.h>
#include <quillmere/drawing/VectorDrawable.h>

#include <filesystem>

namespace quillmere {
namespace {

constexpr int Size = 216;

drawing::TImage DrawSvg(const std::string& Svg)
{
    drawing::TImage Image(Size, Size);
    drawing::TSvgDrawing(Svg).Draw(Image.Bytes(), Size, Size, Image.Stride());
    return Image;
}

// Pixels at least half covered in both pictures over pixels at least half covered in either.
double CoverageOverlap(const drawing::TImage& A, const drawing::TImage& B)
{
    std::size_t Both = 0;
    std::size_t Either = 0;
    for (std::size_t I = 0; I < A.Pixels.size(); ++I) {
        const bool InA = (A.Pixels[I] >> 24) >= 128;
        const bool InB = (B.Pixels[I] >> 24) >= 128;
        Both += InA && InB;
        Either += InA || InB;
    }
    return Either == 0 ? 1.0 : static_cast<double>(Both) / static_cast<double>(Either);
}

// Icons drawn only with filled paths, on 24, 16 and 48 x 24 canvases, with packed arc
// flags and invisible paths: the foreground and the monochrome layer cover what the SVG
// covers on the 108 canvas, as a renderer fits it. Failing pictures are kept as PNGs.
TEST(FaithfulPicture, LayersCoverWhatTheSvgCovers)
{
    for (const char* Name : {"home.svg", "ring.svg", "info.svg", "wide.svg"}) {
        const std::string Svg = test::ReadBytes(test::DataPath(std::string("faithful/") + Name));
        const TDrawables Drawables = ConvertSvgBytes(Svg, Name, {});
        EXPECT_TRUE(test::Losses(Drawables.Report).empty()) << Name;
        const drawing::TImage Expected = DrawSvg(Svg);
        const drawing::TImage Foreground = drawing::TVectorDrawable(Drawables.Foreground).Draw(Size, Size);
        const drawing::TImage Monochrome = drawing::TVectorDrawable(Drawables.Monochrome).Draw(Size, Size);
        const double ForegroundOverlap = CoverageOverlap(Expected, Foreground);
        const double MonochromeOverlap = CoverageOverlap(Expected, Monochrome);
        // The monochrome paths' stroke has no width: Android draws it as a one-pixel hairline.
        EXPECT_GE(ForegroundOverlap, 0.97) << Name;
        EXPECT_GE(MonochromeOverlap, 0.95) << Name;
        if (ForegroundOverlap < 0.97 || MonochromeOverlap < 0.95) {
            const std::string Stem = (std::filesystem::temp_directory_path() / Name).string();
            drawing::WritePng(Expected, Stem + ".svg.png");
            drawing::WritePng(Foreground, Stem + ".foreground.png");
            drawing::WritePng(Monochrome, Stem + ".monochrome.png");
        }
    }
}

} // namespace
} // namespace quillmere
