#include "DrawingChecks.h"

#include <quillmere/drawing/LauncherIcon.h>

#include <gtest/gtest.h>

namespace quillmere::drawing {
namespace {

using namespace test;

TVectorDrawable Layer(const std::string& Body)
{
    return TVectorDrawable(DrawableXml(Body, 108));
}

const TVectorDrawable& YellowBackground()
{
    static const TVectorDrawable Drawable =
        Layer("<path android:fillColor=\"#FFFF00\" android:pathData=\"M0,0h108v108h-108z\"/>");
    return Drawable;
}

// A red dot at the canvas centre, and a blue bar over the left 18 dp that only the canvas shows.
const TVectorDrawable& Foreground()
{
    static const TVectorDrawable Drawable =
        Layer("<path android:fillColor=\"#FF0000\" android:pathData=\"M50,50h8v8h-8z\"/>"
              "<path android:fillColor=\"#0000FF\" android:pathData=\"M0,0h18v108h-18z\"/>");
    return Drawable;
}

struct TMaskCase {
    TMask Mask;
    // Whether the mask covers pixel (94, 94) and pixel (3, 50) of a 100-pixel icon.
    bool NearCorner;
    bool NearEdge;
};

TEST(LauncherIcon, LayersUnderEachMask)
{
    const TMaskCase Cases[] = {
        {TMask::Circle, false, true},
        {TMask::Squircle, false, true},
        {TMask::RoundedSquare, true, true},
        {TMask::Teardrop, true, true},
    };
    for (const TMaskCase& Case : Cases) {
        const TImage Icon = ComposeIcon(YellowBackground(), Foreground(), Case.Mask, 100);
        const auto Shows = [&](int X, int Y) { return AlphaOf(Icon.At(X, Y)) == 255; };
        const int Mask = static_cast<int>(Case.Mask);
        EXPECT_EQ(Icon.At(50, 50), 0xFFFF0000u) << Mask;
        EXPECT_EQ(Icon.At(50, 20), 0xFFFFFF00u) << Mask;
        EXPECT_EQ(AlphaOf(Icon.At(0, 0)), 0u) << Mask;
        EXPECT_EQ(Shows(94, 94), Case.NearCorner) << Mask;
        EXPECT_EQ(Shows(3, 50), Case.NearEdge) << Mask;
        // The canvas beyond the visible 72 dp is cut away: the blue bar stays out of sight.
        EXPECT_NE(BlueOf(Icon.At(3, 50)), 255u) << Mask;
    }
}

TEST(LauncherIcon, VisiblePartFillsTheIcon)
{
    // A frame just inside the visible 72 dp lands on the icon's edge.
    const TVectorDrawable Frame = Layer("<path android:fillColor=\"#FF0000\" "
                                        "android:pathData=\"M18,18h72v72h-72z M21,21v66h66v-66z\"/>");
    const TImage Icon = ComposeIcon(Layer(""), Frame, TMask::RoundedSquare, 72);
    EXPECT_EQ(AlphaOf(Icon.At(36, 1)), 255u);
    EXPECT_EQ(AlphaOf(Icon.At(36, 4)), 0u);
    EXPECT_DOUBLE_EQ(SafeZoneDiameter(72), 66);
}

TEST(LauncherIcon, ThemedIconTakesOnlyTheMonochromeAlpha)
{
    const TVectorDrawable Monochrome = Layer("<path android:fillColor=\"#80FF0000\" android:pathData=\"M40,40h28v28h-28z\"/>");
    for (const TThemeColors Colors : {LightTheme, DarkTheme}) {
        const TImage Icon = ComposeThemedIcon(Monochrome, TMask::Circle, 100, Colors);
        EXPECT_EQ(Icon.At(50, 15), Colors.Background | 0xFF000000u);
        EXPECT_EQ(AlphaOf(Icon.At(0, 0)), 0u);
        // Half the foreground colour over the background.
        for (const int Shift : {0, 8, 16}) {
            const int Expected = (static_cast<int>((Colors.Foreground >> Shift) & 0xFF) +
                                  static_cast<int>((Colors.Background >> Shift) & 0xFF)) / 2;
            EXPECT_NEAR(static_cast<int>((Icon.At(50, 50) >> Shift) & 0xFF), Expected, 2);
        }
    }
}

} // namespace
} // namespace quillmere::drawing
