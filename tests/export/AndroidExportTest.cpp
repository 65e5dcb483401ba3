/*
 * Exports an SVG icon into scratch folders and checks what lands on disk: PNG headers and pixels,
 * vector drawables as painted, reported scale, and the files and folders themselves. Legacy icons
 * are compared with a reference composed here through cairo, so geometry and masking are checked
 * against separate drawing code. The fit tests convert in memory and measure the painted drawable
 * instead. Staging is tested by cancelling at successive points and comparing snapshots of the
 * tree, which requires the staged set to be destroyed before the second snapshot. Tests share no
 * state, since each export has its own scratch folder.
 */
#include "quillmere/AndroidExport.h"
#include "quillmere/drawing/SvgDrawing.h"
#include "quillmere/drawing/VectorDrawable.h"
#include "TestFiles.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quillmere {
namespace {

using test::DataPath;
using test::ReadBytes;
using test::TScratchDir;

using TSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The zero defaults double as the answer for bytes that are not a PNG, so a bad file fails the
// size and depth expectations instead of needing an error path.
struct TPngHeader {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    int BitDepth = 0;
    int ColorType = 0;
};

// The IHDR chunk, which a PNG must start with after its signature.
TPngHeader ReadPngHeader(const std::string& Bytes)
{
    TPngHeader Header;
    // The last field read is the colour type at offset 25, hence at least 26 bytes: 8 of
    // signature, 4 of chunk length, 4 of chunk type, then 4 of width, 4 of height and one each of
    // depth and colour type.
    if (Bytes.size() < 26 || Bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || Bytes.compare(12, 4, "IHDR") != 0)
        return Header;
    // Going through unsigned char stops sign extension: where char is signed, a byte 0xC0 would
    // otherwise widen to 0xFFFFFFC0 and spoil the shifted sum.
    const auto Byte = [&](std::size_t I) { return static_cast<std::uint32_t>(static_cast<unsigned char>(Bytes[I])); };
    // PNG stores integers with the high byte first, so 00 00 02 00 gives 2 << 8 = 512, whatever
    // the byte order of the machine.
    Header.Width = Byte(16) << 24 | Byte(17) << 16 | Byte(18) << 8 | Byte(19);
    Header.Height = Byte(20) << 24 | Byte(21) << 16 | Byte(22) << 8 | Byte(23);
    Header.BitDepth = static_cast<int>(Byte(24));
    Header.ColorType = static_cast<int>(Byte(25));
    return Header;
}

TSurface LoadPng(const std::string& Path)
{
    // The returned pointer owns the surface. Callers keep it in a local variable while they pass
    // the raw pointer to Pixel.
    return TSurface(cairo_image_surface_create_from_png(Path.c_str()), cairo_surface_destroy);
}

// A pixel as red, green, blue and alpha, not premultiplied, as the PNG holds it.
struct TRgba {
    double R, G, B, A;
};

// Undoes cairo's premultiplication. Green 0xDC at alpha 128 is stored as about 110, and 110 / 255
// divided by 128 / 255 gives 0.859, close to the original 0.863. The surface must hold 32-bit ARGB
// pixels, and X and Y must lie inside it, as neither is checked.
TRgba Pixel(cairo_surface_t* Surface, int X, int Y)
{
    cairo_surface_flush(Surface);
    // The stride counts bytes and may exceed four times the width, so the row is found on the byte
    // pointer before it is read as 32-bit pixels.
    const unsigned char* Row = cairo_image_surface_get_data(Surface) + Y * cairo_image_surface_get_stride(Surface);
    const std::uint32_t Argb = reinterpret_cast<const std::uint32_t*>(Row)[X];
    const double A = (Argb >> 24) / 255.0;
    // A fully transparent pixel has no colour to recover, and dividing by its alpha would give
    // NaN.
    if (A == 0)
        return {0, 0, 0, 0};
    return {((Argb >> 16) & 255) / 255.0 / A, ((Argb >> 8) & 255) / 255.0 / A, (Argb & 255) / 255.0 / A, A};
}

// Icons go into a res folder below the scratch folder, not into the scratch folder itself, because
// the store icon is written beside res and must be cleaned up with it.
TAndroidExport Export(const TScratchDir& Dir, const std::string& Svg, const TAndroidExportOptions& Options)
{
    return ExportAndroidIcon(DataPath(Svg), Dir / "res", Options);
}

TEST(AndroidExport, PngIconsAreEightBitRgbaOfTheirSize)
{
    TScratchDir Dir;
    TAndroidExportOptions Options;
    // The low byte is red: 0x84DC3D means red 0x3D, green 0xDC and blue 0x84, the order the edge
    // checks below expect.
    Options.Convert.BackgroundColor = 0x84DC3D;
    // Small enough for the background to show at every edge.
    Options.Convert.Scale = 0.5;
    const TAndroidExport Result = Export(Dir, "launcher.svg", Options);
    // Stops the test here if the set is incomplete, since the loop below opens the icons by their
    // derived paths.
    ASSERT_EQ(Result.Written.size(), 16u);
    const TAndroidIconPaths Paths = DeriveAndroidIconPaths(Dir / "res", "ic_launcher");
    for (const TLegacyIconPaths& Legacy : Paths.LegacyIcons) {
        for (const std::string& Png : {Legacy.Square, Legacy.Round}) {
            const TPngHeader Header = ReadPngHeader(ReadBytes(Png));
            EXPECT_EQ(Header.Width, static_cast<std::uint32_t>(Legacy.Size)) << Png;
            EXPECT_EQ(Header.Height, static_cast<std::uint32_t>(Legacy.Size)) << Png;
            EXPECT_EQ(Header.BitDepth, 8) << Png;
            EXPECT_EQ(Header.ColorType, 6) << Png;
            const TSurface Icon = LoadPng(Png);
            const int Last = Legacy.Size - 1;
            EXPECT_EQ(Pixel(Icon.get(), 0, 0).A, 0) << "corner outside the mask: " << Png;
            EXPECT_EQ(Pixel(Icon.get(), Last, Last).A, 0) << "corner outside the mask: " << Png;
            EXPECT_EQ(Pixel(Icon.get(), Legacy.Size / 2, Legacy.Size / 2).A, 1) << Png;
            // The edge's half-covered pixels keep the background's colour: alpha is not
            // multiplied into the colour a second time.
            const TRgba Edge = Pixel(Icon.get(), Legacy.Size / 2, 0);
            // Nearly transparent pixels carry too few colour steps to compare, because dividing by
            // a small alpha magnifies the rounding. With enough coverage, the 0.03 tolerance still
            // exposes a second multiplication: at alpha 0.5, green would read 0.43 instead of
            // 0.86.
            EXPECT_GT(Edge.A, 0.2) << Png;
            EXPECT_NEAR(Edge.R, 0x3D / 255.0, 0.03) << Png;
            EXPECT_NEAR(Edge.G, 0xDC / 255.0, 0.03) << Png;
            EXPECT_NEAR(Edge.B, 0x84 / 255.0, 0.03) << Png;
        }
    }
    const TPngHeader Store = ReadPngHeader(ReadBytes(Dir / "ic_launcher-playstore.png"));
    EXPECT_EQ(Store.Width, 512u);
    EXPECT_EQ(Store.Height, 512u);
    EXPECT_EQ(Store.ColorType, 6);
    const TSurface StoreIcon = LoadPng(Dir / "ic_launcher-playstore.png");
    EXPECT_EQ(Pixel(StoreIcon.get(), 0, 0).A, 1) << "the store rounds the corners itself";
}

// The icon a launcher shows, with the SVG drawn by librsvg in the foreground's place: the
// canvas mapped onto 108 dp, scaled about its centre, the middle 72 dp filling Size pixels.
TSurface ReferenceIcon(const std::string& Svg, int Size, double Scale, bool Round)
{
    // For Size 192 a dp is 2.667 pixels, so at scale 1 the canvas is 288 pixels wide and is placed
    // at (192 - 288) / 2 = -48, which cuts 18 dp from each side. At scale 0.61 it is 176 pixels
    // wide and starts at 8.
    const double PixelsPerDp = Size / 72.0;
    const int Canvas = static_cast<int>(std::lround(108 * PixelsPerDp * Scale));
    TSurface Artwork(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Canvas, Canvas), cairo_surface_destroy);
    drawing::TSvgDrawing(Svg).Draw(cairo_image_surface_get_data(Artwork.get()), Canvas, Canvas,
                                   cairo_image_surface_get_stride(Artwork.get()));
    // The drawing above wrote straight into the pixel buffer, so cairo must be told before it uses
    // the surface as a source.
    cairo_surface_mark_dirty(Artwork.get());

    TSurface Icon(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Size, Size), cairo_surface_destroy);
    cairo_t* Cr = cairo_create(Icon.get());
    if (Round)
        cairo_arc(Cr, Size / 2.0, Size / 2.0, Size / 2.0, 0, 2 * M_PI);
    else
        cairo_rectangle(Cr, 0, 0, Size, Size);
    // The clip is set before either paint, so the white ground and the artwork share the same
    // anti-aliased edge.
    cairo_clip(Cr);
    cairo_set_source_rgb(Cr, 1, 1, 1);
    cairo_paint(Cr);
    cairo_set_source_surface(Cr, Artwork.get(), (Size - Canvas) / 2.0, (Size - Canvas) / 2.0);
    cairo_paint(Cr);
    // Ends the context's hold on Icon; the surface lives on through the pointer that is returned.
    cairo_destroy(Cr);
    return Icon;
}

// Mean difference of red, green, blue and alpha over the pixels, 0 to 1.
double MeanDifference(cairo_surface_t* A, cairo_surface_t* B)
{
    // Only A's width is read, so both surfaces must be square and of the same size.
    const int Size = cairo_image_surface_get_width(A);
    double Sum = 0;
    for (int Y = 0; Y < Size; ++Y)
        for (int X = 0; X < Size; ++X) {
            const TRgba P = Pixel(A, X, Y);
            const TRgba Q = Pixel(B, X, Y);
            // Colours are weighted by alpha again, so the colour of a barely visible pixel hardly
            // counts. Opaque white against opaque black adds 3, and against a transparent pixel 4,
            // the most a pixel can add; dividing by 4 per pixel keeps the mean within 0 to 1.
            Sum += std::abs(P.R * P.A - Q.R * Q.A) + std::abs(P.G * P.A - Q.G * Q.A) +
                   std::abs(P.B * P.A - Q.B * Q.A) + std::abs(P.A - Q.A);
        }
    return Sum / (4.0 * Size * Size);
}

TEST(AndroidExport, LegacyIconsLookLikeTheSvgUnderTheLauncherMask)
{
    const std::string Svg = ReadBytes(DataPath("launcher.svg"));
    // The artwork's disc has a radius of 120 pixels at scale 1, so the 96 pixel mask cuts it. At
    // 0.61 its radius is about 73 pixels, which leaves a ring of background to compare.
    for (const double Scale : {1.0, 0.61}) {
        TScratchDir Dir;
        TAndroidExportOptions Options;
        Options.Convert.Scale = Scale;
        Export(Dir, "launcher.svg", Options);
        const TSurface Round = LoadPng(Dir / "res/mipmap-xxxhdpi/ic_launcher_round.png");
        const TSurface Expected = ReferenceIcon(Svg, 192, Scale, true);
        EXPECT_LT(MeanDifference(Round.get(), Expected.get()), 0.01) << "scale " << Scale;
        // Compared with the mask alone, so that the test would see an artwork drawn elsewhere.
        const TSurface Other = ReferenceIcon(Svg, 192, Scale * 0.8, true);
        // Shows that the 0.01 limit above can tell sizes apart: a reference drawn at four fifths
        // of the scale must differ by at least three times that limit.
        EXPECT_GT(MeanDifference(Round.get(), Other.get()), 0.03) << "scale " << Scale;
    }
}

// The farthest pixel the drawable paints, from the canvas centre, in dp: measured from the
// pixel's far corner, so that an anti-aliased edge counts whole.
double PaintedReach(const std::string& Drawable)
{
    // Four pixels per dp give a 432 pixel image and a resolution of a quarter dp, fine enough for
    // the one dp window that the fit test allows.
    constexpr int PixelsPerDp = 4;
    constexpr int Size = 108 * PixelsPerDp;
    const drawing::TImage Drawn = drawing::TVectorDrawable(Drawable).Draw(Size, Size);
    double Farthest = 0;
    for (int Y = 0; Y < Size; ++Y)
        for (int X = 0; X < Size; ++X)
            if ((Drawn.At(X, Y) >> 24) != 0) {
                // Takes whichever side of the pixel lies farther from the centre at 216. Columns
                // 215 and 216 both give 1 and column 0 gives 216, or 54 dp, so the measure is the
                // same on both sides.
                const double Dx = std::max(std::abs(X - Size / 2.0), std::abs(X + 1 - Size / 2.0));
                const double Dy = std::max(std::abs(Y - Size / 2.0), std::abs(Y + 1 - Size / 2.0));
                Farthest = std::max(Farthest, std::hypot(Dx, Dy) / PixelsPerDp);
            }
    // An empty drawing gives 0, which an upper limit alone would accept; the fit test therefore
    // sets a lower limit too.
    return Farthest;
}

TEST(AndroidExport, FitPutsEveryPaintedPixelInsideTheSafeZoneAsLargeAsItGoes)
{
    const auto Svg = [](const std::string& Body) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 108 108\">" + Body + "</svg>";
    };
    // The shapes reach the limit in different ways. The full square's corners lie 76.4 dp out and
    // must shrink, while the small square's lie 14.1 dp out and must grow. The bar is limited by
    // its right end alone. The stroke's square caps and width take it from 24 to about 35.4 dp, so
    // measuring the bare path would leave it too large.
    const struct {
        const char* Name;
        std::string Svg;
    } Cases[] = {
        {"full-bleed square", Svg("<path fill=\"#C00\" d=\"M0 0H108V108H0z\"/>")},
        {"small square", Svg("<path fill=\"#C00\" d=\"M44 44H64V64H44z\"/>")},
        {"off-centre bar", Svg("<path fill=\"#C00\" d=\"M20 50H100V58H20z\"/>")},
        {"full-bleed disc", Svg("<path fill=\"#C00\" d=\"M0 54A54 54 0 1 0 108 54A54 54 0 1 0 0 54z\"/>")},
        {"beyond the canvas", Svg("<path fill=\"#C00\" d=\"M-50 -50H158V158H-50z\"/>")},
        {"round flag", Svg("<clipPath id=\"c\"><circle cx=\"54\" cy=\"54\" r=\"54\"/></clipPath>"
                            "<g clip-path=\"url(#c)\"><path fill=\"#fff\" d=\"M0 0H108V108H0z\"/>"
                            "<path fill=\"#00f\" d=\"M0 0H108V40H0z\"/></g>")},
        {"wide stroke", Svg("<path stroke=\"#C00\" stroke-width=\"20\" stroke-linecap=\"square\" fill=\"none\" "
                            "d=\"M30 54H78\"/>")},
    };
    for (const TReading Reading : {TReading::Svg, TReading::Text}) {
        for (const auto& Case : Cases) {
            TConvertOptions Options;
            Options.Reading = Reading;
            Options.FitSafeZone = true;
            const TDrawables Drawables = ConvertSvgBytes(Case.Svg, "fit.svg", Options);
            const double Reach = PaintedReach(Drawables.Foreground);
            SCOPED_TRACE(std::string(Case.Name) + (Reading == TReading::Svg ? ", full reading" : ", text reading"));
            EXPECT_LE(Reach, 33.0);
            // The text reading draws no stroke: a path without a fill paints nothing there.
            if (Reading == TReading::Svg || Case.Svg.find("stroke") == std::string::npos) {
                // With the limit above, this pins the reach between 32 and 33 dp, so a fit that
                // merely shrinks the artwork far enough does not pass.
                EXPECT_GT(Reach, 32.0);
            }
            EXPECT_TRUE(std::ranges::none_of(Drawables.Report, [](const TFinding& Finding) {
                return Finding.Kind == TFindingKind::Placement;
            }));
        }
    }
}

TEST(AndroidExport, FitIsTheScaleTheExportUses)
{
    TScratchDir Dir;
    TAndroidExportOptions Options;
    Options.Convert.FitSafeZone = true;
    // The fit must also appear in the result: 33 / 45 is 0.733, and the tolerance of 0.02 would
    // not accept an unscaled 1.
    const TAndroidExport Result = Export(Dir, "launcher.svg", Options);
    // The artwork is a disc of 45 dp radius.
    EXPECT_NEAR(Result.Scale, 33 / 45.0, 0.02);
}

TEST(AndroidExport, AnInvalidNameWritesNothing)
{
    TScratchDir Dir;
    TAndroidExportOptions Options;
    Options.Name = "ic-launcher";
    try {
        Export(Dir, "launcher.svg", Options);
        // Reached only when the export returns normally. It records the failure and leaves the
        // test without throwing, so the handler below does not see it.
        FAIL() << "no error";
    } catch (const EConvertError& Error) {
        EXPECT_STREQ(Error.what(), "The icon's name \"ic-launcher\" must contain only [a-z0-9_]");
    }
    // The name must be rejected before the res folder is created, not just before the first file.
    EXPECT_FALSE(std::filesystem::exists(Dir / "res"));
}

// Every folder and file below Root, hidden ones too, with each file's bytes.
std::map<std::string, std::string> TreeOf(const std::string& Root)
{
    // Folders get an entry of their own, so an empty one left behind makes two trees differ. The
    // ordered map makes comparing them independent of the order in which the directory is walked.
    std::map<std::string, std::string> Tree;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root))
        Tree[Entry.path().string()] = Entry.is_directory() ? "(folder)" : ReadBytes(Entry.path().string());
    return Tree;
}

// An export stopped before any file, between any two or after the last leaves the res tree
// as it was: the older icon whole, no new file or folder, nothing under a temporary name.
// Left alone, the same steps write what a single export writes.
TEST(AndroidExport, ACancelledExportLeavesTheResTreeAsItWas)
{
    // Two of the icon's files exist beforehand and the other folders do not, so a rollback has
    // both replaced files to preserve and new folders to remove.
    const auto Prepare = [](const TScratchDir& Dir) {
        std::filesystem::create_directories(Dir / "res/drawable");
        std::filesystem::create_directories(Dir / "res/mipmap-hdpi");
        test::WriteBytes(Dir / "res/drawable/ic_launcher_foreground.xml", "older");
        test::WriteBytes(Dir / "res/mipmap-hdpi/ic_launcher.png", "older");
    };
    const TAndroidExportOptions Options;
    int Questions = 0;
    std::map<std::string, std::string> Exported;
    {
        TScratchDir Dir;
        Prepare(Dir);
        // The callback counts how often it is asked and, through the comma operator, always
        // answers false, so this run is never cancelled and its count sets the range of the loop
        // below.
        std::optional<TStagedAndroidExport> Staged =
            StageAndroidIcon(DataPath("launcher.svg"), Dir / "res", Options, [&] { return ++Questions, false; });
        ASSERT_TRUE(Staged);
        const TAndroidExport Result = Staged->Commit();
        EXPECT_EQ(Result.Written.size(), 16u);
        Exported = TreeOf(Dir.Path());
        TScratchDir Again;
        Prepare(Again);
        Export(Again, "launcher.svg", Options);
        // The two trees lie under different scratch folders, so the second one's root is replaced
        // by the first one's before their paths can be compared.
        std::map<std::string, std::string> Single;
        for (const auto& [Path, Bytes] : TreeOf(Again.Path()))
            Single[Dir.Path() + Path.substr(Again.Path().size())] = Bytes;
        EXPECT_EQ(Exported, Single);
    }
    // Once before anything is written, before each legacy icon, and once the set is whole.
    ASSERT_EQ(Questions, 2 + 2 * int(DeriveAndroidIconPaths("res", Options.Name).LegacyIcons.size()));
    // Runs one step past the last question, where the callback never answers true and staging
    // completes.
    for (int Stop = 1; Stop <= Questions + 1; ++Stop) {
        SCOPED_TRACE("stopped at question " + std::to_string(Stop));
        TScratchDir Dir;
        Prepare(Dir);
        const auto Before = TreeOf(Dir.Path());
        int Asked = 0;
        {
            // Answers true from question number Stop onwards. The enclosing block destroys the
            // staged set before the tree is read again, so whatever its destructor cleans up is
            // gone by then.
            std::optional<TStagedAndroidExport> Staged =
                StageAndroidIcon(DataPath("launcher.svg"), Dir / "res", Options, [&] { return ++Asked >= Stop; });
            // Past the last question the set is staged, and dropped uncommitted.
            EXPECT_EQ(Staged.has_value(), Stop > Questions);
        }
        EXPECT_EQ(TreeOf(Dir.Path()), Before);
    }
}

// Which files of a res tree are the icon in another form, and which are its own or
// other resources.
TEST(AndroidExport, TheIconInAnotherFormIsFoundByTypeAndName)
{
    TScratchDir Dir;
    const std::vector<std::string> Written = {Dir / "res/drawable/ic_launcher_foreground.xml",
                                              Dir / "res/mipmap-hdpi/ic_launcher.png",
                                              Dir / "res/mipmap-anydpi-v26/ic_launcher_round.xml"};
    // An empty Why marks a file that must not be reported. A resource is its type and name
    // together: ic_launcher under drawable is not the one under mipmap. The name ends at the first
    // dot, so .9.png still clashes with the monochrome drawable, which is expected even though
    // Written does not list it.
    const struct {
        std::string File;
        std::string Why;
    } Cases[] = {
        {"drawable/ic_launcher_foreground.xml", ""},
        {"drawable/ic_launcher_foreground.png", "a second file for drawable/ic_launcher_foreground, which fails the build"},
        {"drawable/ic_launcher_monochrome.9.png", "a second file for drawable/ic_launcher_monochrome, which fails the build"},
        {"drawable/.ic_launcher_background.xml.Xa81q", ""},
        {"drawable/ic_launcher.xml", ""},
        {"drawable-v24/ic_launcher_foreground.xml",
         "used for drawable/ic_launcher_foreground instead of the new icon where \"v24\" applies"},
        {"mipmap-hdpi/ic_launcher.png", ""},
        {"mipmap-hdpi/ic_launcher.webp", "a second file for mipmap/ic_launcher, which fails the build"},
        {"mipmap-hdpi/ic_launcher_foreground.png", ""},
        {"mipmap/ic_launcher_round.png", "used for mipmap/ic_launcher_round instead of the new icon where no other folder matches"},
        {"mipmap-ldpi/ic_launcher.png", "used for mipmap/ic_launcher instead of the new icon where \"ldpi\" applies"},
        {"values/ic_launcher.xml", ""},
        {"raw/ic_launcher.png", ""},
    };
    std::vector<TOtherForm> Expected;
    for (const auto& Case : Cases) {
        std::filesystem::create_directories(std::filesystem::path(Dir / ("res/" + Case.File)).parent_path());
        // The content is a mere placeholder and not a valid image or XML, so the expected answers
        // rest on paths alone.
        test::WriteBytes(Dir / ("res/" + Case.File), "x");
        if (!Case.Why.empty())
            Expected.push_back({Dir / ("res/" + Case.File), Case.Why});
    }
    // The results are compared by position, so this also requires IconInOtherForms to return them
    // ordered by path.
    std::sort(Expected.begin(), Expected.end(), [](const auto& A, const auto& B) { return A.Path < B.Path; });
    const std::vector<TOtherForm> Found = IconInOtherForms(Dir / "res", "ic_launcher", Written);
    // Must stop the test on a mismatch, because the loop indexes Expected by the length of Found.
    ASSERT_EQ(Found.size(), Expected.size());
    for (std::size_t I = 0; I < Found.size(); ++I) {
        EXPECT_EQ(Found[I].Path, Expected[I].Path);
        EXPECT_EQ(Found[I].Why, Expected[I].Why);
    }
    // A res folder that does not exist yet gives an empty list, not an error.
    EXPECT_TRUE(IconInOtherForms(Dir / "missing", "ic_launcher", Written).empty());
}

} // namespace
} // namespace quillmere
