// As users judge a conversion: the drawn foreground looks like the drawn SVG, or the report
// says why not. Every real icon among the fixtures, in both readings.
#include "TestFiles.h"

#include "quillmere/SvgXmlConverter.h"

#include <gtest/gtest.h>
#include <quillmere/drawing/Compare.h>
#include <quillmere/drawing/Png.h>
#include <quillmere/drawing/SvgDrawing.h>
#include <quillmere/drawing/VectorDrawable.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace quillmere {
namespace {

constexpr int Side = 216;

// The icons checked: those of the fixtures, or with QUILLMERE_ICON_FOLDER set, the SVGs
// there, so that a whole icon set can be tried the same way.
std::vector<std::string> Icons()
{
    const char* Folder = std::getenv("QUILLMERE_ICON_FOLDER");
    const std::string Root = Folder ? std::string(Folder) : test::DataPath("icons");
    std::vector<std::string> Files;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root))
        if (Entry.is_regular_file() && Entry.path().extension() == ".svg")
            Files.push_back(Entry.path().string());
    std::ranges::sort(Files);
    return Files;
}

drawing::TImage DrawSvg(const std::string& Svg)
{
    drawing::TImage Image(Side, Side);
    drawing::TSvgDrawing(Svg).Draw(Image.Bytes(), Side, Side, Image.Stride());
    return Image;
}

// With QUILLMERE_PICTURE_DIR set, the pictures of a silent miss are kept there to be looked at.
void Keep(const std::string& File, const char* Reading, const drawing::TImage& Svg, const drawing::TImage& Drawable)
{
    const char* Folder = std::getenv("QUILLMERE_PICTURE_DIR");
    if (!Folder)
        return;
    const std::filesystem::path Path(File);
    const std::string Stem = std::string(Folder) + "/" + Path.parent_path().filename().string() + "-" +
                             Path.stem().string() + "-" + Reading;
    drawing::WritePng(Svg, Stem + "-svg.png");
    drawing::WritePng(Drawable, Stem + "-drawable.png");
}

// Whether a finding tells of a picture the drawable draws otherwise; that it is large does not.
bool TellsOfALoss(const TFinding& Finding)
{
    return Finding.Subject != "the foreground drawable";
}

TEST(HonestPictures, EachIconLooksLikeItsSvgOrTheReportSaysWhy)
{
    const auto Files = Icons();
    ASSERT_GE(Files.size(), 30u);
    std::size_t Faithful = 0;
    std::size_t Explained = 0;
    std::size_t Failed = 0;
    for (const std::string& File : Files) {
        const std::string Svg = test::ReadBytes(File);
        const drawing::TImage Expected = DrawSvg(Svg);
        for (const TReading Reading : {TReading::Text, TReading::Svg}) {
            const char* ReadingName = Reading == TReading::Text ? "text" : "svg";
            SCOPED_TRACE(File + " read as " + ReadingName);
            TConvertOptions Options;
            Options.Reading = Reading;
            TDrawables Drawables;
            try {
                Drawables = ConvertSvgBytes(Svg, File, Options);
            } catch (const EConvertError&) {
                // An error writes nothing: no picture to mislead.
                ++Failed;
                continue;
            }
            const drawing::TImage Drawn = drawing::TVectorDrawable(Drawables.Foreground).Draw(Side, Side);
            const drawing::TComparison Comparison = drawing::Compare(Drawn, Expected);
            if (drawing::IsFaithful(Comparison)) {
                ++Faithful;
                continue;
            }
            if (std::ranges::any_of(Drawables.Report, TellsOfALoss)) {
                ++Explained;
                continue;
            }
            Keep(File, ReadingName, Expected, Drawn);
            ADD_FAILURE() << "the drawable differs from the SVG and nothing says why: coverage IoU "
                          << Comparison.CoverageIoU << ", colour difference " << Comparison.MeanColorDifference;
        }
    }
    std::cout << Files.size() << " icons, two readings: " << Faithful << " alike, " << Explained
              << " explained by the report, " << Failed << " refused\n";
}

} // namespace
} // namespace quillmere
