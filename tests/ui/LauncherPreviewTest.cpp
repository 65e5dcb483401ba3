/*
 * Checks the launcher preview widget by grabbing what it paints and comparing single pixels with
 * colours the test drawables fix. Each test gives the widget its SizeHint, hands it drawables or
 * an SVG, waits in the event loop for the drawing to end, and only then reads pixels or the
 * status. The layers have different colours, so one pixel tells which layer was drawn there. The
 * safe zone's guide starts switched on, so the tests that compare plain colours turn it off first.
 */
#include <LauncherPreview.h>

#include <quillmere/drawing/LauncherIcon.h>

#include <QTest>

#include <cmath>

using namespace quillmere;
using preview::TIcon;

namespace {

// Body is written in a viewport of 108 units on a canvas of 108 dp, so a path coordinate is also a
// dp.
std::string Drawable(const char* Body)
{
    return std::string("<vector xmlns:android=\"http://schemas.android.com/apk/res/android\" android:width=\"108dp\" "
                       "android:height=\"108dp\" android:viewportWidth=\"108\" android:viewportHeight=\"108\">") +
           Body + "</vector>";
}

// The whole canvas red in front of blue; in the monochrome layer only a square in the middle.
const std::string Foreground = Drawable(R"(<path android:pathData="M0 0h108v108H0z" android:fillColor="#FF0000"/>)");
// Covered by the foreground everywhere, so a blue pixel in an icon means the layers were stacked
// in the wrong order.
const std::string Background = Drawable(R"(<path android:pathData="M0 0h108v108H0z" android:fillColor="#0000FF"/>)");
// The square runs from 44 to 64. An icon shows 72 dp of the canvas starting at 18, so it covers 36
// to 64 percent of the icon: 50 is inside it, 25 is outside.
const std::string Monochrome = Drawable(R"(<path android:pathData="M44 44h20v20H44z" android:fillColor="#FFFFFF"/>)");

// qRgb sets the alpha to 0xFF. Without it a theme colour stored with another alpha would never
// equal a grabbed pixel.
QRgb Opaque(std::uint32_t Argb)
{
    return qRgb(qRed(Argb), qGreen(Argb), qBlue(Argb));
}

// The widget as shown, at a pixel ratio of 1.
QImage Shown(TLauncherPreview& Preview)
{
    // RGB32 pixels read back with alpha 0xFF, so they can be compared whole with qRgb values.
    return Preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixel at X, Y of 100 across Icon.
QRgb At(const QImage& Image, TIcon Icon, double X, double Y)
{
    // X and Y are percentages and must stay below 100: at 100 the result is Left + Width, one
    // pixel past the icon.
    const QRect Area = TLauncherPreview::IconRect(Icon);
    return Image.pixel(Area.left() + int(X * Area.width() / 100), Area.top() + int(Y * Area.height() / 100));
}

} // namespace

class LauncherPreviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The same point tells the masks apart. {8, 8} is 42 * sqrt(2), about 59, from the centre and
    // so outside a circle of radius 50, while the rounded square still covers it; {50, 3} is 47
    // away and inside. The teardrop is asked at two opposite corners because only one of them is
    // cut.
    void masks_data()
    {
        QTest::addColumn<int>("Icon");
        QTest::addColumn<QPointF>("Point");
        QTest::addColumn<bool>("Inside");
        const auto Row = [](const char* Name, TIcon Icon, QPointF Point, bool Inside) {
            QTest::newRow(Name) << int(Icon) << Point << Inside;
        };
        Row("circle: centre", TIcon::Circle, {50, 50}, true);
        Row("circle: top edge", TIcon::Circle, {50, 3}, true);
        Row("circle: top-left", TIcon::Circle, {8, 8}, false);
        Row("circle: bottom-right", TIcon::Circle, {92, 92}, false);
        Row("squircle: near the corner", TIcon::Squircle, {14, 14}, true);
        Row("squircle: corner", TIcon::Squircle, {5, 5}, false);
        Row("rounded square: near the corner", TIcon::RoundedSquare, {8, 8}, true);
        Row("rounded square: corner", TIcon::RoundedSquare, {1, 1}, false);
        Row("teardrop: top-left", TIcon::Teardrop, {8, 8}, false);
        Row("teardrop: bottom-right", TIcon::Teardrop, {92, 92}, true);
        Row("themed light: corner", TIcon::ThemedLight, {5, 5}, false);
        Row("themed dark: corner", TIcon::ThemedDark, {5, 5}, false);
    }
    // The foreground over the background inside the mask, what is behind the icon outside it.
    void masks()
    {
        QFETCH(int, Icon);
        QFETCH(QPointF, Point);
        QFETCH(bool, Inside);
        TLauncherPreview Preview;
        // IconRect is static and cannot follow the widget's size, so the widget needs its SizeHint
        // for the rectangles to match what it paints.
        Preview.resize(TLauncherPreview::SizeHint());
        Preview.SetSafeZoneShown(false);
        Preview.SetDrawables(Foreground, Monochrome, Background);
        QTRY_VERIFY(Preview.HasPicture());
        QCOMPARE(Preview.Status(), QString());
        const QImage Image = Shown(Preview);
        const auto Which = static_cast<TIcon>(Icon);
        const QRgb Pixel = At(Image, Which, Point.x(), Point.y());
        const bool Themed = Which == TIcon::ThemedLight || Which == TIcon::ThemedDark;
        if (!Inside) {
            // Behind the icon: the window for the masks, the wallpaper for the themed icons.
            const QRect Area = TLauncherPreview::IconRect(Which);
            // For a mask the comparison pixel lies 3 pixels beside the icon. An icon at the left
            // edge has no pixels there, so its right side is used instead.
            const QRgb Behind = Themed ? At(Image, Which, 0, 0) : Image.pixel(Area.left() == 0 ? Area.right() + 3 : Area.left() - 3, Area.top());
            QCOMPARE(Pixel, Behind);
        } else {
            QCOMPARE(Pixel, qRgb(0xFF, 0, 0));
        }
    }

    // The monochrome layer's coverage painted in the theme's colour over the theme's background.
    void themedIcons()
    {
        TLauncherPreview Preview;
        Preview.resize(TLauncherPreview::SizeHint());
        Preview.SetSafeZoneShown(false);
        Preview.SetDrawables(Foreground, Monochrome, Background);
        QTRY_VERIFY(Preview.HasPicture());
        const QImage Image = Shown(Preview);
        for (const auto& [Icon, Colors] : {std::pair(TIcon::ThemedLight, drawing::LightTheme), std::pair(TIcon::ThemedDark, drawing::DarkTheme)}) {
            QCOMPARE(At(Image, Icon, 50, 50), Opaque(Colors.Foreground));
            // 25 percent across is 18 + 0.25 * 72 = 36 dp, left of the square that starts at 44,
            // so only the theme's background may show.
            QCOMPARE(At(Image, Icon, 25, 50), Opaque(Colors.Background));
            QVERIFY(At(Image, Icon, 2, 2) != Opaque(Colors.Background));
        }
        // The corners show the wallpaper behind the icons, which has to differ between the two
        // themes.
        QVERIFY(At(Image, TIcon::ThemedLight, 2, 2) != At(Image, TIcon::ThemedDark, 2, 2));
    }

    // The guide changes only a thin ring at the safe zone's radius, in every icon.
    void safeZoneGuide()
    {
        TLauncherPreview Preview;
        Preview.resize(TLauncherPreview::SizeHint());
        QVERIFY(Preview.SafeZoneShown());
        Preview.SetDrawables(Foreground, Monochrome, Background);
        QTRY_VERIFY(Preview.HasPicture());
        const QImage With = Shown(Preview);
        Preview.SetSafeZoneShown(false);
        const QImage Without = Shown(Preview);
        const double Radius = drawing::SafeZoneDiameter(TLauncherPreview::IconSide) / 2;
        for (int Index = 0; Index < preview::IconCount; ++Index) {
            const QRect Area = TLauncherPreview::IconRect(static_cast<TIcon>(Index));
            // QRectF gives the exact middle. QRect::center() would round to a whole pixel and
            // shift the distances below.
            const QPointF Centre = QRectF(Area).center();
            int Changed = 0;
            for (int Y = Area.top(); Y <= Area.bottom(); ++Y) {
                for (int X = Area.left(); X <= Area.right(); ++X) {
                    if (With.pixel(X, Y) == Without.pixel(X, Y))
                        continue;
                    ++Changed;
                    // Measured from the middle of the pixel, hence the half added to both
                    // coordinates.
                    const double Distance = std::hypot(X + 0.5 - Centre.x(), Y + 0.5 - Centre.y());
                    QVERIFY2(std::abs(Distance - Radius) < 2, qPrintable(QStringLiteral("%1,%2").arg(X).arg(Y)));
                }
            }
            // A ring one pixel wide touches roughly 2 * pi * Radius pixels, so this bound leaves
            // room for gaps but fails when the guide is missing or only a fragment.
            QVERIFY(Changed > Radius);
        }
    }

    // Drawn from the drawables, so an SVG path without fill shows in the colour it will be written
    // in, and the SVG's own shapes the text search does not read do not show at all.
    void followsTheConversion()
    {
        const std::string Svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 108 108">)"
                                R"(<path d="M0 0h108v108H0z"/><circle cx="54" cy="54" r="20" fill="#00FF00"/></svg>)";
        TLauncherPreview Preview;
        Preview.resize(TLauncherPreview::SizeHint());
        Preview.SetSafeZoneShown(false);
        // TColor keeps red in its low byte, so 0x0000FF is red and 0xFF0000 is blue.
        for (const auto& [Fill, Colour] : {std::pair(TColor(0x0000FF), qRgb(0xFF, 0, 0)), std::pair(TColor(0xFF0000), qRgb(0, 0, 0xFF))}) {
            Preview.SetSvg(Svg, Fill, TReading::Text);
            // In the second round the picture of the first may still stand, so HasPicture alone
            // could let the old colour be read.
            QTRY_VERIFY(Preview.HasPicture() && !Preview.IsDrawing());
            QCOMPARE(At(Shown(Preview), TIcon::Circle, 50, 50), Colour);
        }
    }

    void saysWhenThereIsNoIcon()
    {
        TLauncherPreview Preview;
        Preview.resize(TLauncherPreview::SizeHint());
        // The monochrome layer is an empty element, which alone is enough to leave the widget
        // without any icon, although the other two layers are good.
        Preview.SetDrawables(Foreground, "<vector/>", Background);
        QTRY_VERIFY(!Preview.IsDrawing());
        QVERIFY(!Preview.HasPicture());
        QCOMPARE(Preview.Status(), QStringLiteral("No icon: the drawables cannot be made or drawn"));
        // Clearing also takes back the message, so an empty preview is told apart from a failed
        // one.
        Preview.Clear();
        QCOMPARE(Preview.Status(), QString());
    }
};

// Makes the QApplication the widgets need. The moc output is included below because the Q_OBJECT
// class is defined in a source file.
QTEST_MAIN(LauncherPreviewTest)
#include "LauncherPreviewTest.moc"
