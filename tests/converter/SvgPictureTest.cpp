// Each SVG fixture and icon read as SVG must draw, as Android draws its drawables, like
// the SVG as librsvg draws it; and its monochrome layer must cover what the foreground covers.
#include "TestFiles.h"

#include <quillmere/drawing/Compare.h>
#include <quillmere/drawing/Png.h>
#include <quillmere/drawing/SvgDrawing.h>
#include <quillmere/drawing/VectorDrawable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::detail {
namespace {

using drawing::TImage;

// An xxxhdpi launcher icon's layer: 108 dp at four pixels a dp.
constexpr int Side = 432;

std::vector<std::string> SvgFiles(const std::string& Folder)
{
    std::vector<std::string> Files;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(test::DataPath(Folder)))
        if (Entry.is_regular_file() && Entry.path().extension() == ".svg")
            Files.push_back(Entry.path().string());
    std::ranges::sort(Files);
    return Files;
}

TImage DrawSvg(const std::string& Svg)
{
    TImage Image(Side, Side);
    drawing::TSvgDrawing(Svg).Draw(Image.Bytes(), Side, Side, Image.Stride());
    return Image;
}

// With QUILLMERE_PICTURE_DIR set, the pictures compared are kept there to be looked at.
void Keep(const std::string& File, const TImage& Svg, const TImage& Drawable)
{
    const char* Folder = std::getenv("QUILLMERE_PICTURE_DIR");
    if (!Folder)
        return;
    const std::string Stem = std::filesystem::path(File).parent_path().filename().string() + "-" +
                             std::filesystem::path(File).stem().string();
    drawing::WritePng(Svg, std::string(Folder) + "/" + Stem + "-svg.png");
    drawing::WritePng(Drawable, std::string(Folder) + "/" + Stem + "-drawable.png");
}

// The monochrome layer is the foreground's coverage in white: alpha for alpha.
void ExpectMonochromeMatches(const TImage& Foreground, const TImage& Monochrome)
{
    double AlphaDifference = 0;
    std::size_t NotWhite = 0;
    for (std::size_t I = 0; I < Foreground.Pixels.size(); ++I) {
        const std::uint32_t Alpha = Monochrome.Pixels[I] >> 24;
        AlphaDifference += std::abs(static_cast<int>(Foreground.Pixels[I] >> 24) - static_cast<int>(Alpha));
        // Premultiplied white: every channel equals the alpha.
        if (Alpha > 0 && (Monochrome.Pixels[I] & 0xFFFFFF) != (Alpha << 16 | Alpha << 8 | Alpha))
            ++NotWhite;
    }
    EXPECT_LT(AlphaDifference / static_cast<double>(Foreground.Pixels.size()) / 255, 0.01);
    EXPECT_EQ(NotWhite, 0u);
}

// The monochrome in tones: where the SVG paints opaquely, the darker its colour the more opaque
// the monochrome (their correlation at most -0.7 where the SVG has several tones), and no
// painted region vanishes.
void ExpectTonesKeepThePicture(const TImage& Svg, const TImage& Monochrome)
{
    std::vector<std::pair<double, double>> Samples;
    std::size_t Vanished = 0;
    for (std::size_t I = 0; I < Svg.Pixels.size(); ++I) {
        const std::uint32_t Pixel = Svg.Pixels[I];
        if ((Pixel >> 24) != 0xFF)
            continue;
        const double Luma = (0.2126 * ((Pixel >> 16) & 0xFF) + 0.7152 * ((Pixel >> 8) & 0xFF) + 0.0722 * (Pixel & 0xFF)) / 255;
        const double Alpha = (Monochrome.Pixels[I] >> 24) / 255.0;
        Samples.push_back({Luma, Alpha});
        if (Alpha == 0)
            ++Vanished;
    }
    EXPECT_LE(Vanished, Samples.size() / 100);
    // Nothing opaque to compare: a picture all translucent, or nothing drawn.
    if (Samples.empty())
        return;
    double MeanL = 0, MeanA = 0;
    for (const auto& [L, A] : Samples) {
        MeanL += L / Samples.size();
        MeanA += A / Samples.size();
    }
    double Lxx = 0, Axx = 0, Lxa = 0;
    for (const auto& [L, A] : Samples) {
        Lxx += (L - MeanL) * (L - MeanL);
        Axx += (A - MeanA) * (A - MeanA);
        Lxa += (L - MeanL) * (A - MeanA);
    }
    // Nothing painted opaquely, or in one tone only, has no tones to keep.
    if (Samples.empty() || Lxx / Samples.size() < 1e-3)
        return;
    EXPECT_LE(Lxa / std::sqrt(Lxx * Axx), -0.7);
}

// A fixture shows one feature the reading keeps whole, so nothing may be reported of it; a real
// icon may hold something Android draws slightly otherwise, which the report then names.
// Where librsvg draws a feature otherwise than SVG says, the picture expected is that of the
// fixture's "NAME.expected.svg", which draws the same without the feature.
void CheckFaithful(const std::string& File, bool FindingsAllowed)
{
    SCOPED_TRACE(File);
    const std::string Svg = test::ReadBytes(File);
    const TDrawables Layers = test::ReadAsSvg(Svg);
    const std::filesystem::path Stand = std::filesystem::path(File).replace_extension(".expected.svg");
    const TImage Expected = DrawSvg(std::filesystem::exists(Stand) ? test::ReadBytes(Stand.string()) : Svg);
    const TImage Foreground = drawing::TVectorDrawable(Layers.Foreground).Draw(Side, Side);
    const TImage Monochrome = drawing::TVectorDrawable(Layers.Monochrome).Draw(Side, Side);
    Keep(File, Expected, Foreground);
    const drawing::TComparison Comparison = drawing::Compare(Foreground, Expected);
    EXPECT_TRUE(drawing::IsFaithful(Comparison))
        << "coverage IoU " << Comparison.CoverageIoU << ", colour difference " << Comparison.MeanColorDifference;
    ExpectTonesKeepThePicture(Expected, Monochrome);
    TConvertOptions Silhouette;
    Silhouette.Monochrome = TMonochrome::Silhouette;
    ExpectMonochromeMatches(Foreground,
                            drawing::TVectorDrawable(test::ReadAsSvg(Svg, Silhouette).Monochrome).Draw(Side, Side));
    // Where the picture stands on the canvas is no loss.
    if (!FindingsAllowed)
        for (const TFinding& Finding : Layers.Report)
            if (Finding.Kind == TFindingKind::Loss)
                ADD_FAILURE() << "reported: " << FormatFinding(Finding);
}

TEST(SvgPictures, EachFeatureFixtureDrawsAsTheSvg)
{
    const auto Files = SvgFiles("svg");
    ASSERT_GE(Files.size(), 10u);
    for (const std::string& File : Files)
        CheckFaithful(File, false);
}

// What a conformance fixture's leading comment "<!-- reported: SUBJECT -->" says the
// reading reports of it; empty where it must draw as the SVG with nothing reported.
std::string ExpectedSubject(const std::string& Svg)
{
    constexpr std::string_view Mark = "<!-- reported: ";
    const std::size_t Start = Svg.find(Mark);
    if (Start == std::string::npos)
        return {};
    const std::size_t From = Start + Mark.size();
    return Svg.substr(From, Svg.find(" -->", From) - From);
}

// One feature a fixture, each drawn as the SVG, or else reported by the subject its comment names.
TEST(SvgPictures, EachConformanceFixtureDrawsAsTheSvgOrIsReported)
{
    const auto Files = SvgFiles("conformance");
    ASSERT_GE(Files.size(), 5u);
    for (const std::string& File : Files) {
        const std::string Subject = ExpectedSubject(test::ReadBytes(File));
        if (Subject.empty()) {
            CheckFaithful(File, false);
            continue;
        }
        SCOPED_TRACE(File);
        const TDrawables Layers = test::ReadAsSvg(test::ReadBytes(File));
        EXPECT_TRUE(std::ranges::any_of(Layers.Report, [&](const TFinding& Finding) { return Finding.Subject == Subject; }))
            << "not reported: " << Subject;
    }
}

TEST(SvgPictures, RealIconsDrawAsTheSvg)
{
    const auto Files = SvgFiles("icons");
    ASSERT_GE(Files.size(), 30u);
    for (const std::string& File : Files)
        CheckFaithful(File, true);
}

// The default number of digits draws what every digit a double holds draws.
TEST(SvgPictures, TheDefaultPrecisionChangesNoPixel)
{
    TConvertOptions Exact;
    Exact.Precision = 17;
    for (const std::string& File : SvgFiles("")) {
        SCOPED_TRACE(File);
        const std::string Svg = test::ReadBytes(File);
        TDrawables Rounded;
        try {
            Rounded = test::ReadAsSvg(Svg);
        } catch (const EConvertError&) {
            continue;
        }
        const TImage Default = drawing::TVectorDrawable(Rounded.Foreground).Draw(Side, Side);
        const TImage Full = drawing::TVectorDrawable(test::ReadAsSvg(Svg, Exact).Foreground).Draw(Side, Side);
        const drawing::TComparison Comparison = drawing::Compare(Default, Full);
        EXPECT_GE(Comparison.SoftCoverageIoU, 0.999);
        EXPECT_LE(Comparison.MeanColorDifference, 0.002);
    }
}

} // namespace
} // namespace quillmere::detail
