/*
 * Checks picture comparison and PNG encoding on tiny images whose pixels are set by hand. Pixels
 * are ARGB with premultiplied colour, while the expected colours and PNG bytes are straight. The
 * encoded bytes are read back with libpng's simplified API, so the encoder is judged by an
 * independent reader.
 */
#include "DrawingChecks.h"

#include <quillmere/drawing/Compare.h>
#include <quillmere/drawing/Png.h>

#include <gtest/gtest.h>
#include <png.h>

#include <stdexcept>

namespace quillmere::drawing {
namespace {

using namespace test;

// From is included and To left out, on both axes; the tests count on the pixels outside the square
// being transparent.
TImage Filled(int Size, int From, int To, std::uint32_t Color)
{
    TImage Image(Size, Size);
    for (int Y = From; Y < To; ++Y)
        for (int X = From; X < To; ++X)
            Image.Pixels[static_cast<std::size_t>(Y * Size + X)] = Color;
    return Image;
}

TEST(Compare, CoverageAndColour)
{
    const TImage Red = Filled(10, 0, 10, 0xFFFF0000);
    TComparison Result = Compare(Red, Red);
    EXPECT_DOUBLE_EQ(Result.CoverageIoU, 1);
    EXPECT_DOUBLE_EQ(Result.MeanColorDifference, 0);
    EXPECT_TRUE(IsFaithful(Result));

    // 25 pixels of 100 in both.
    Result = Compare(Red, Filled(10, 5, 10, 0xFFFF0000));
    // The second square covers 5 x 5 pixels, all inside the first, so intersection over union is
    // 25 / 100.
    EXPECT_DOUBLE_EQ(Result.CoverageIoU, 0.25);
    EXPECT_DOUBLE_EQ(Result.SoftCoverageIoU, 0.25);
    EXPECT_FALSE(IsFaithful(Result));

    // Red against blue differs in two channels of three.
    Result = Compare(Red, Filled(10, 0, 10, 0xFF0000FF));
    EXPECT_DOUBLE_EQ(Result.CoverageIoU, 1);
    EXPECT_NEAR(Result.MeanColorDifference, 2.0 / 3, 1e-9);

    // Half-covered red is still red: colours are compared un-premultiplied; the soft measure sees
    // half the coverage, the thresholded one all of it.
    Result = Compare(Red, Filled(10, 0, 10, 0x80800000));
    EXPECT_DOUBLE_EQ(Result.CoverageIoU, 1);
    EXPECT_NEAR(Result.SoftCoverageIoU, 128.0 / 255, 1e-9);
    EXPECT_NEAR(Result.MeanColorDifference, 0, 1e-9);

    // Two blank pictures have an empty union; they count as full agreement instead of 0 / 0.
    EXPECT_DOUBLE_EQ(Compare(TImage(4, 4), TImage(4, 4)).CoverageIoU, 1);
    EXPECT_THROW(Compare(TImage(4, 4), TImage(4, 5)), std::invalid_argument);
}

TEST(Png, StraightRgbaWithAlpha)
{
    TImage Image(3, 2);
    Image.Pixels = {0xFFFF0000, 0x80800000, 0x00000000, 0x40102030, 0xFF00FF00, 0xFF0000FF};
    const std::string Bytes = EncodePng(Image);

    png_image Read{};
    // libpng refuses to start reading unless the version is set first.
    Read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&Read, Bytes.data(), Bytes.size()));
    EXPECT_EQ(Read.width, 3u);
    EXPECT_EQ(Read.height, 2u);
    EXPECT_EQ(Read.format, static_cast<png_uint_32>(PNG_FORMAT_RGBA));
    // The format fixes the layout of the output, so it must be set before PNG_IMAGE_SIZE and the
    // final read use it.
    Read.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> Pixels(PNG_IMAGE_SIZE(Read));
    ASSERT_TRUE(png_image_finish_read(&Read, nullptr, Pixels.data(), 0, nullptr));
    // Colours are divided by alpha and rounded: 0x40102030 has alpha 64, and 16, 32, 48 times 255
    // / 64 give 64, 128, 191.
    const std::vector<png_byte> Expected = {
        255, 0, 0, 255, 255, 0, 0, 128, 0, 0, 0, 0,
        64, 128, 191, 64, 0, 255, 0, 255, 0, 0, 255, 255,
    };
    EXPECT_EQ(Pixels, Expected);
}

TEST(Png, WriteFailsWithTheReason)
{
    try {
        WritePng(TImage(1, 1), "/nonexistent-folder/icon.png");
        ADD_FAILURE();
    } catch (const EPngError& Error) {
        EXPECT_NE(std::string(Error.what()).find("/nonexistent-folder/icon.png"), std::string::npos);
    }
    EXPECT_THROW(EncodePng(TImage()), EPngError);
}

} // namespace
} // namespace quillmere::drawing
