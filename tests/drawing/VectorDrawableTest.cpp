/*
 * Draws small vector drawables built from strings and compares single pixels of the result with
 * values worked out by hand, then checks that faulty documents are refused. FilledPath and
 * GradientPath write one path element, DrawBody wraps it in a 20 x 20 viewport and draws it at one
 * pixel per unit, so path coordinates and pixel indices share one scale unless a test draws at
 * another size. Pixels are 32-bit ARGB with premultiplied colour. A pixel's sample point is its
 * centre, so pixel 10 stands for coordinate 10.5, and many of the expected numbers depend on that
 * half unit. The refusal test never draws: there the constructor alone has to throw.
 */
#include "DrawingChecks.h"

#include <quillmere/drawing/VectorDrawable.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace quillmere::drawing {
namespace {

using namespace test;

// Covers the whole default viewport, so whichever pixel a test picks shows the paint and no edge.
const std::string Square = "M0,0h20v20h-20z";

// Despite the name, nothing is filled unless Attributes asks for it; the stroke tests use it as
// well. Both arguments go into the XML unescaped, so PathData must hold no double quote.
std::string FilledPath(const std::string& PathData, const std::string& Attributes)
{
    return "<path android:pathData=\"" + PathData + "\" " + Attributes + "/>";
}

// Each channel of Actual within Tolerance of Expected's.
::testing::AssertionResult PixelNear(std::uint32_t Actual, std::uint32_t Expected, int Tolerance = 1)
{
    // The channels are compared as signed ints, because the difference of two unsigned values
    // would wrap when Actual is the smaller one.
    for (int Shift = 0; Shift < 32; Shift += 8) {
        const int A = static_cast<int>((Actual >> Shift) & 0xFF);
        const int E = static_cast<int>((Expected >> Shift) & 0xFF);
        if (std::abs(A - E) > Tolerance)
            return ::testing::AssertionFailure() << std::hex << "pixel 0x" << Actual << ", expected 0x" << Expected;
    }
    return ::testing::AssertionSuccess();
}

struct TColorCase {
    const char* Attributes;
    // Colour channels already multiplied by alpha, as At returns them: half-transparent red is
    // 0x80800000, not 0x80FF0000.
    std::uint32_t Premultiplied;
};

TEST(VectorDrawable, FillColoursAndAlpha)
{
    // Short forms double each digit, alpha first when there are four: "#8F00" is alpha 0x88 and
    // red 0xFF, premultiplied to 0x88880000. The last two cases differ in kind, a fully
    // transparent fill and no fill at all, yet both must leave the pixel at 0.
    const TColorCase Cases[] = {
        {"android:fillColor=\"#F00\"", 0xFFFF0000},
        {"android:fillColor=\"#8F00\"", 0x88880000},
        {"android:fillColor=\"#00FF00\"", 0xFF00FF00},
        {"android:fillColor=\"#800000ff\"", 0x80000080},
        // Skia scales the colour's alpha and cuts it to a byte: 255 * 0.5 is 127.
        {"android:fillColor=\"#FF0000\" android:fillAlpha=\"0.5\"", 0x7F7F0000},
        {"android:fillColor=\"#00000000\"", 0},
        {"", 0},
    };
    for (const TColorCase& Case : Cases)
        EXPECT_TRUE(PixelNear(DrawBody(FilledPath(Square, Case.Attributes)).At(10, 10), Case.Premultiplied))
            << Case.Attributes;
}

TEST(VectorDrawable, AnyPrefixForTheAndroidNamespace)
{
    // Written out in full because DrawableXml fixes the prefix to "android". Only the namespace
    // URI ties these attributes to the ones the reader looks for.
    const std::string Xml = "<vector xmlns:a=\"http://schemas.android.com/apk/res/android\" a:width=\"24dp\" "
                            "a:height=\"24dp\" a:viewportWidth=\"20\" a:viewportHeight=\"20\">"
                            "<path a:fillColor=\"#F00\" a:pathData=\"" + Square + "\"/></vector>";
    EXPECT_EQ(TVectorDrawable(Xml).Draw(20, 20).At(10, 10), 0xFFFF0000u);
}

TEST(VectorDrawable, ViewportStretchedOverThePicture)
{
    // A 10-unit viewport on 40 x 20 pixels gives 4 pixels per unit across and 2 down, so the 5 x 5
    // square covers x 0..19 and y 0..9. The aspect ratio is not kept, and the three pixels below
    // sit on either side of that corner.
    const TImage Image =
        TVectorDrawable(DrawableXml(FilledPath("M0,0h5v5h-5z", "android:fillColor=\"#F00\""), 10)).Draw(40, 20);
    EXPECT_EQ(AlphaOf(Image.At(19, 9)), 255u);
    EXPECT_EQ(AlphaOf(Image.At(20, 9)), 0u);
    EXPECT_EQ(AlphaOf(Image.At(19, 10)), 0u);
}

TEST(VectorDrawable, FillTypes)
{
    // Both squares run in the same direction, so the winding number inside the inner one is 2:
    // non-zero fills it, even-odd leaves a hole. With the inner square reversed the two rules
    // would agree and the test would show nothing.
    const std::string Rings = "M2,2h16v16h-16z M6,6h8v8h-8z";
    const TImage NonZero = DrawBody(FilledPath(Rings, "android:fillColor=\"#F00\""));
    const TImage EvenOdd = DrawBody(FilledPath(Rings, "android:fillColor=\"#F00\" android:fillType=\"evenOdd\""));
    EXPECT_EQ(AlphaOf(NonZero.At(10, 10)), 255u);
    EXPECT_EQ(AlphaOf(EvenOdd.At(10, 10)), 0u);
    EXPECT_EQ(AlphaOf(NonZero.At(4, 4)), 255u);
    EXPECT_EQ(AlphaOf(EvenOdd.At(4, 4)), 255u);
}

struct TCapCase {
    // The limits are ranges because the round cap's edge is anti-aliased; butt and square caps end
    // on pixel borders and have exact values.
    const char* Cap;
    // Alpha of the pixel just past the line's end, and of the one beyond the round cap's reach.
    std::uint32_t MinNear, MaxNear, MinFar, MaxFar;
};

TEST(VectorDrawable, StrokeCaps)
{
    // The stroke is 4 wide, so it covers y 8..12 and a cap reaches at most to x 17. For the round
    // cap of radius 2 about (15, 10), the centre of pixel (15, 8) is 1.58 away, inside, and that
    // of (16, 8) is 2.12 away, outside; hence more than half alpha for the first and less for the
    // second.
    const TCapCase Cases[] = {
        {"butt", 0, 0, 0, 0},
        {"round", 129, 255, 0, 127},
        {"square", 255, 255, 255, 255},
    };
    for (const TCapCase& Case : Cases) {
        const TImage Image = DrawBody(FilledPath("M5,10H15", std::string("android:strokeColor=\"#F00\" "
                                                                          "android:strokeWidth=\"4\" android:strokeLineCap=\"") +
                                                                  Case.Cap + "\""));
        // The body of the line is solid whatever the cap, which shows that the stroke was drawn at
        // all, even where the butt case expects zeros.
        EXPECT_EQ(AlphaOf(Image.At(10, 9)), 255u) << Case.Cap;
        EXPECT_GE(AlphaOf(Image.At(15, 8)), Case.MinNear) << Case.Cap;
        EXPECT_LE(AlphaOf(Image.At(15, 8)), Case.MaxNear) << Case.Cap;
        EXPECT_GE(AlphaOf(Image.At(16, 8)), Case.MinFar) << Case.Cap;
        EXPECT_LE(AlphaOf(Image.At(16, 8)), Case.MaxFar) << Case.Cap;
    }
}

// A contour that stays on its point is drawn as its caps, a square one upright, as Skia
// does; a translucent stroke covers its squares and its lines once.
TEST(VectorDrawable, StrokeOfAContourWithoutLength)
{
    const struct {
        const char* Cap;
        // The pixel at the centre, and the one in a corner of the square, which a round dot barely touches.
        std::uint32_t Centre, MinCorner, MaxCorner;
    } Cases[] = {{"butt", 0, 0, 0}, {"round", 255, 0, 40}, {"square", 255, 255, 255}};
    // Three ways to stay on a point: a line to itself, a close straight after the move, and a
    // curve whose points coincide. The third follows a contour that has length, whose caps end at
    // x 7 and y 5 at the furthest, clear of the pixels checked. A square dot of width 6 covers
    // 7..13 both ways, so (12, 7) is its corner pixel and (13, 10) lies just outside.
    for (const auto& Case : Cases)
        for (const char* Data : {"M10,10L10,10", "M10,10Z", "M2,2H4M10,10C10,10 10,10 10,10"}) {
            const TImage Image = DrawBody(FilledPath(Data, std::string("android:strokeColor=\"#F00\" "
                                                                       "android:strokeWidth=\"6\" android:strokeLineCap=\"") +
                                                               Case.Cap + "\""));
            EXPECT_EQ(AlphaOf(Image.At(10, 10)), Case.Centre) << Case.Cap << " " << Data;
            EXPECT_GE(AlphaOf(Image.At(12, 7)), Case.MinCorner) << Case.Cap << " " << Data;
            EXPECT_LE(AlphaOf(Image.At(12, 7)), Case.MaxCorner) << Case.Cap << " " << Data;
            EXPECT_EQ(AlphaOf(Image.At(13, 10)), 0u) << Case.Cap << " " << Data;
        }
    // The line's square cap and the dot's square both cover (10, 10), while the line alone covers
    // (5, 10). Blending the contours one after the other would make the first pixel more opaque
    // than the second.
    const TImage Translucent = DrawBody(FilledPath("M4,10H10M10,10L10,10", "android:strokeColor=\"#80FF0000\" "
                                                                          "android:strokeWidth=\"6\" android:strokeLineCap=\"square\""));
    EXPECT_EQ(Translucent.At(10, 10), Translucent.At(5, 10));
}

TEST(VectorDrawable, StrokeJoinsAndMiterLimit)
{
    // A sharp apex at (10, 4): a miter reaches up to y 1.76, a bevel or a round join stays below 3.
    const auto Tip = [](const std::string& Join) {
        const TImage Image = DrawBody(FilledPath("M4,16L10,4L16,16", "android:strokeColor=\"#F00\" "
                                                                     "android:strokeWidth=\"2\" " + Join));
        // The apex sits on the border between pixels 9 and 10, so each gets half of the tip and
        // the two are added.
        return AlphaOf(Image.At(9, 2)) + AlphaOf(Image.At(10, 2));
    };
    // The legs go 6 across for 12 down, which makes the miter length 2.24 times the stroke width.
    // A limit of 3 therefore keeps the miter and a limit of 2 turns it into a bevel; the first
    // case relies on the default limit being high enough.
    EXPECT_GT(Tip(""), 60u);
    EXPECT_GT(Tip("android:strokeLineJoin=\"miter\" android:strokeMiterLimit=\"3\""), 60u);
    EXPECT_EQ(Tip("android:strokeLineJoin=\"miter\" android:strokeMiterLimit=\"2\""), 0u);
    EXPECT_EQ(Tip("android:strokeLineJoin=\"bevel\""), 0u);
    EXPECT_EQ(Tip("android:strokeLineJoin=\"round\""), 0u);
}

TEST(VectorDrawable, StrokeWidthZeroIsAHairline)
{
    // No strokeWidth is given, so the default of zero applies. At y 10.5 the line runs through the
    // centres of row 10, which keeps the hairline in that row.
    const TImage Image = DrawBody(FilledPath("M0,10.5H20", "android:strokeColor=\"#F00\""));
    EXPECT_GT(AlphaOf(Image.At(10, 10)), 200u);
    EXPECT_EQ(AlphaOf(Image.At(10, 8)), 0u);
}

TEST(VectorDrawable, GroupTransformOrder)
{
    // About the pivot (10, 10): scaled by (2, 1), then turned a quarter, then moved by (3, 0).
    // The unit square at (12, 10) lands on x 12..13, y 14..16; scaling after the turn, or turning
    // about the origin, would put it elsewhere.
    const TImage Image = DrawBody("<group android:pivotX=\"10\" android:pivotY=\"10\" android:rotation=\"90\" "
                                  "android:scaleX=\"2\" android:scaleY=\"1\" android:translateX=\"3\">" +
                                  FilledPath("M12,10h1v1h-1z", "android:fillColor=\"#F00\"") + "</group>");
    EXPECT_EQ(Image.At(12, 14), 0xFFFF0000u);
    EXPECT_EQ(Image.At(12, 15), 0xFFFF0000u);
    // These pixels catch wrong orders: (12, 10) is where the square lies untransformed, and (12,
    // 12) is covered if the scaling comes after the turn, since the square then spans y 12..13
    // only.
    EXPECT_EQ(AlphaOf(Image.At(12, 10)), 0u);
    EXPECT_EQ(AlphaOf(Image.At(12, 12)), 0u);
    EXPECT_EQ(AlphaOf(Image.At(13, 14)), 0u);
    EXPECT_EQ(AlphaOf(Image.At(11, 14)), 0u);
}

TEST(VectorDrawable, NestedGroupsApplyInnerFirst)
{
    // The inner group doubles, then the outer one moves by 5: the unit square at (1, 1) covers 7..9.
    const TImage Image = DrawBody("<group android:translateX=\"5\" android:translateY=\"5\"><group "
                                  "android:scaleX=\"2\" android:scaleY=\"2\">" +
                                  FilledPath("M1,1h1v1h-1z", "android:fillColor=\"#F00\"") + "</group></group>");
    // Applied the other way round, the move and then the doubling, the square would land on 12..14
    // and leave these pixels empty.
    EXPECT_EQ(Image.At(7, 7), 0xFFFF0000u);
    EXPECT_EQ(Image.At(8, 8), 0xFFFF0000u);
    EXPECT_EQ(AlphaOf(Image.At(6, 6)), 0u);
    EXPECT_EQ(AlphaOf(Image.At(9, 9)), 0u);
}

TEST(VectorDrawable, ClipPathClipsLaterSiblingsWithoutAntiAliasing)
{
    // Red is drawn before the clip, blue after it, and green outside the group, so a pixel's
    // colour tells which paths the clip reached.
    const TImage Image = DrawBody("<group>" + FilledPath(Square, "android:fillColor=\"#F00\"") +
                                  "<clip-path android:pathData=\"M0,0h10.4v20h-10.4z\"/>" +
                                  FilledPath(Square, "android:fillColor=\"#00F\"") + "</group>" +
                                  FilledPath("M15,0h5v5h-5z", "android:fillColor=\"#0F0\""));
    EXPECT_EQ(Image.At(5, 10), 0xFF0000FFu);
    // Its edge falls in pixel 10, whose centre it leaves out: no blend there.
    EXPECT_EQ(Image.At(10, 10), 0xFFFF0000u);
    // Blue is clipped away here, and the red drawn before the clip-path element is still whole.
    EXPECT_EQ(Image.At(15, 10), 0xFFFF0000u);
    // A sibling of the clipping group is not clipped.
    EXPECT_EQ(Image.At(17, 2), 0xFF00FF00u);
}

TEST(VectorDrawable, ClipPathsIntersect)
{
    // The clips stand directly under the root, without a group. One keeps the left half and the
    // other the top half, so only the upper left quarter may be painted; a clip that replaced the
    // earlier one would also fill (15, 5).
    const TImage Image = DrawBody("<clip-path android:pathData=\"M0,0h10v20h-10z\"/>"
                                  "<clip-path android:pathData=\"M0,0h20v10h-20z\"/>" +
                                  FilledPath(Square, "android:fillColor=\"#F00\""));
    EXPECT_EQ(AlphaOf(Image.At(5, 5)), 255u);
    EXPECT_EQ(AlphaOf(Image.At(15, 5)), 0u);
    EXPECT_EQ(AlphaOf(Image.At(5, 15)), 0u);
}

// The fill is an aapt:attr child in place of the android:fillColor attribute. Gradient holds
// attributes of the gradient element, Items its child elements, and Extra attributes of the path
// itself.
std::string GradientPath(const std::string& Gradient, const std::string& Items = "", const std::string& Extra = "")
{
    return "<path android:pathData=\"" + Square + "\" " + Extra +
           "><aapt:attr name=\"android:fillColor\"><gradient " + Gradient + ">" + Items +
           "</gradient></aapt:attr></path>";
}

TEST(VectorDrawable, LinearGradients)
{
    const std::string Line = "android:startX=\"0\" android:startY=\"0\" android:endX=\"20\" android:endY=\"0\" ";
    TImage Image = DrawBody(GradientPath(Line + "android:startColor=\"#FF0000\" android:endColor=\"#0000FF\""));
    EXPECT_GE(RedOf(Image.At(0, 10)), 240u);
    EXPECT_GE(BlueOf(Image.At(19, 10)), 240u);
    // The centre of pixel 10 is at 10.5 / 20 = 0.525 of the way, so red is 255 * 0.475 = 121 and
    // blue 255 * 0.525 = 134.
    EXPECT_NEAR(RedOf(Image.At(10, 10)), 121, 4);
    EXPECT_NEAR(BlueOf(Image.At(10, 10)), 134, 4);

    Image = DrawBody(GradientPath(Line + "android:startColor=\"#FF0000\" android:centerColor=\"#00FF00\" "
                                         "android:endColor=\"#0000FF\""));
    // The centre colour sits at offset 0.5. At 0.525 the blend is already 5 % on its way to blue,
    // leaving green at about 242.
    EXPECT_GE(GreenOf(Image.At(10, 10)), 240u);

    // Two stops at one offset make a hard edge.
    Image = DrawBody(GradientPath(Line, "<item android:offset=\"0\" android:color=\"#FF0000\"/>"
                                        "<item android:offset=\"0.5\" android:color=\"#FF0000\"/>"
                                        "<item android:offset=\"0.5\" android:color=\"#0000FF\"/>"
                                        "<item android:offset=\"1\" android:color=\"#0000FF\"/>"));
    // The pixels lie at offsets 0.425 and 0.575, on either side of the double stop; an ordinary
    // blend would mix the colours in both.
    EXPECT_EQ(Image.At(8, 10), 0xFFFF0000u);
    EXPECT_EQ(Image.At(11, 10), 0xFF0000FFu);

    // The fill's alpha scales the gradient.
    Image = DrawBody(GradientPath(Line + "android:startColor=\"#FF0000\" android:endColor=\"#FF0000\"", "",
                                  "android:fillAlpha=\"0.5\""));
    EXPECT_NEAR(AlphaOf(Image.At(10, 10)), 127, 1);
}

TEST(VectorDrawable, GradientTileModes)
{
    // The gradient ends at x 5, a quarter of the way across, so the rest shows the tile mode.
    // Pixel 6 samples x 6.5: repeated, that is 1.5, the centre of pixel 1; mirrored about 5, it is
    // 3.5, the centre of pixel 3.
    const std::string Short = "android:startX=\"0\" android:endX=\"5\" android:startColor=\"#FF0000\" "
                              "android:endColor=\"#0000FF\" ";
    const TImage Clamp = DrawBody(GradientPath(Short));
    const TImage Repeat = DrawBody(GradientPath(Short + "android:tileMode=\"repeat\""));
    const TImage Mirror = DrawBody(GradientPath(Short + "android:tileMode=\"mirror\""));
    EXPECT_TRUE(PixelNear(Clamp.At(12, 10), 0xFF0000FF, 2));
    EXPECT_TRUE(PixelNear(Repeat.At(6, 10), Repeat.At(1, 10), 3));
    EXPECT_TRUE(PixelNear(Mirror.At(6, 10), Mirror.At(3, 10), 3));
}

TEST(VectorDrawable, RadialAndSweepGradients)
{
    const TImage Radial = DrawBody(GradientPath("android:type=\"radial\" android:centerX=\"10\" android:centerY=\"10\" "
                                                "android:gradientRadius=\"10\" android:startColor=\"#FFFFFF\" "
                                                "android:endColor=\"#000000\""));
    // The centre of pixel (10, 10) is 0.7 units from the gradient's centre, so red is about 237
    // and not 255. The corner pixel is 13.4 units away, past the radius, and takes the end colour
    // exactly.
    EXPECT_GE(RedOf(Radial.At(10, 10)), 230u);
    EXPECT_LE(RedOf(Radial.At(0, 10)), 30u);
    EXPECT_EQ(Radial.At(0, 0), 0xFF000000u);

    // Sweeps start on the positive x axis and turn towards positive y.
    const TImage Sweep = DrawBody(GradientPath("android:type=\"sweep\" android:centerX=\"10\" android:centerY=\"10\"",
                                               "<item android:offset=\"0\" android:color=\"#FF0000\"/>"
                                               "<item android:offset=\"0.5\" android:color=\"#0000FF\"/>"
                                               "<item android:offset=\"1\" android:color=\"#FF0000\"/>"));
    // Row 9 lies just above the axis, so (18, 9) is at the very end of the turn, offset 0.99, and
    // (1, 9) just past the half, at 0.51. The two pixels in column 9 are near a quarter and three
    // quarters, where red and blue are about equal.
    EXPECT_GE(RedOf(Sweep.At(18, 9)), 220u);
    EXPECT_GE(BlueOf(Sweep.At(1, 9)), 220u);
    EXPECT_NEAR(static_cast<int>(RedOf(Sweep.At(9, 18))), static_cast<int>(BlueOf(Sweep.At(9, 18))), 40);
    EXPECT_NEAR(static_cast<int>(RedOf(Sweep.At(9, 1))), static_cast<int>(BlueOf(Sweep.At(9, 1))), 40);
}

TEST(VectorDrawable, AlphaAndTint)
{
    EXPECT_TRUE(PixelNear(DrawBody(FilledPath(Square, "android:fillColor=\"#F00\""), 20, "android:alpha=\"0.5\"").At(5, 5),
                          0x7F7F0000));
    // The tint replaces the colour and keeps the coverage.
    EXPECT_TRUE(PixelNear(DrawBody(FilledPath(Square, "android:fillColor=\"#80FF0000\""), 20,
                                   "android:tint=\"#00FF00\"")
                              .At(5, 5),
                          0x80008000));
    // Multiply works channel by channel: red 0xFF times 0x80 gives 0x80, while green and blue stay
    // 0 because the fill has none.
    EXPECT_TRUE(PixelNear(DrawBody(FilledPath(Square, "android:fillColor=\"#FF0000\""), 20,
                                   "android:tint=\"#808080\" android:tintMode=\"multiply\"")
                              .At(5, 5),
                          0xFF800000));
    // A pixel the path leaves empty must stay empty; the tint is not a layer painted over the
    // whole picture.
    EXPECT_EQ(DrawBody(FilledPath("M0,0h5v5h-5z", "android:fillColor=\"#FF0000\""), 20, "android:tint=\"#00FF00\"")
                  .At(10, 10),
              0u);
}

struct TTrimCase {
    const char* Attributes;
    // Whether the stroke reaches x 2, 10 and 17 on its line.
    bool Left, Middle, Right;
};

TEST(VectorDrawable, TrimPath)
{
    const TTrimCase Cases[] = {
        {"", true, true, true},
        {"android:trimPathEnd=\"0.5\"", true, false, false},
        {"android:trimPathStart=\"0.6\"", false, false, true},
        {"android:trimPathEnd=\"0.5\" android:trimPathOffset=\"0.25\"", false, true, false},
        {"android:trimPathStart=\"0.5\" android:trimPathOffset=\"0.25\"", true, false, true},
        {"android:trimPathStart=\"0.3\" android:trimPathEnd=\"0.3\"", false, false, false},
    };
    for (const TTrimCase& Case : Cases) {
        const TImage Image = DrawBody(FilledPath("M0,10H20", std::string("android:strokeColor=\"#F00\" "
                                                                         "android:strokeWidth=\"2\" ") +
                                                                 Case.Attributes));
        // The stroke covers rows 9 and 10 completely, so a pixel the trimmed line reaches is fully
        // opaque; a partly covered one counts as not reached.
        EXPECT_EQ(AlphaOf(Image.At(2, 10)) == 255, Case.Left) << Case.Attributes;
        EXPECT_EQ(AlphaOf(Image.At(10, 10)) == 255, Case.Middle) << Case.Attributes;
        EXPECT_EQ(AlphaOf(Image.At(17, 10)) == 255, Case.Right) << Case.Attributes;
    }
}

// A close with no point before it opens no contour for the trim to measure.
TEST(VectorDrawable, TrimOfAPathThatOnlyClosesDrawsNothing)
{
    // The document must be read and drawn without an exception too, since one thrown here would
    // fail the test.
    const TImage Image = DrawBody(FilledPath("Z", "android:strokeColor=\"#F00\" android:strokeWidth=\"2\" "
                                                  "android:trimPathEnd=\"0.5\""));
    EXPECT_EQ(AlphaOf(Image.At(0, 0)), 0);
}

// Local to this file through the unnamed namespace, which keeps it apart from the struct of the
// same name in PathDataTest.cpp. Xml is a string that owns its text because most documents are put
// together at run time.
struct TErrorCase {
    std::string Xml;
    const char* Reason;
};

TEST(VectorDrawable, RefusesWhatAndroidRefuses)
{
    std::vector<TErrorCase> Cases = {
        {"<vector", "not well-formed XML"},
        {"<svg/>", "not <vector>"},
        {"<vector xmlns:android=\"http://schemas.android.com/apk/res/android\" android:width=\"1dp\" "
         "android:height=\"1dp\" android:viewportWidth=\"1\"/>",
         "viewportHeight"},
        {"<vector xmlns:android=\"http://schemas.android.com/apk/res/android\" android:width=\"0dp\" "
         "android:height=\"1dp\" android:viewportWidth=\"1\" android:viewportHeight=\"1\"/>",
         "must be above zero"},
        {"<vector xmlns:android=\"http://schemas.android.com/apk/res/android\" android:width=\"1\" "
         "android:height=\"1dp\" android:viewportWidth=\"1\" android:viewportHeight=\"1\"/>",
         "is not a dimension"},
        {DrawableXml(FilledPath("M0 0 a1 1 0 00-1 1", "")), "line 5: <path> android:pathData: command \"a\""},
        {DrawableXml(FilledPath(Square, "android:fillColor=\"red\"")), "is not a colour"},
        {DrawableXml(FilledPath(Square, "android:fillType=\"winding\"")), "is not a value it takes"},
        {DrawableXml(FilledPath(Square, "android:strokeWidth=\"2px\"")), "is not a number"},
        {DrawableXml(GradientPath("android:type=\"radial\"")), "gradientRadius"},
        {DrawableXml(GradientPath("", "<item android:offset=\"0\"/>")), "needs an android:color"},
    };
    // The closing tags balance the opening ones, so the document is well-formed and can be refused
    // only for its depth. At 100000 levels it is far beyond the limit of 256, deep enough to
    // strain code that makes a nested call for each group.
    std::string Deep;
    for (int I = 0; I < 100000; ++I)
        Deep += "<group>";
    for (int I = 0; I < 100000; ++I)
        Deep += "</group>";
    Cases.push_back({DrawableXml(Deep), "is nested in more than 256 groups"});
    for (const TErrorCase& Case : Cases) {
        try {
            // The refusal must come from the constructor, as nothing is drawn. An exception that
            // is not an EDrawableError escapes the handler and ends the test before the remaining
            // cases, so an error in path data has to arrive as that type as well.
            TVectorDrawable Drawable(Case.Xml);
            ADD_FAILURE() << "read: " << Case.Xml;
        } catch (const EDrawableError& Error) {
            EXPECT_NE(std::string(Error.what()).find(Case.Reason), std::string::npos)
                << Case.Reason << " not in: " << Error.what();
        }
    }
}

} // namespace
} // namespace quillmere::drawing
