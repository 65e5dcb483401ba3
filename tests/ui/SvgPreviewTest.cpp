/*
 * Tests drawing an SVG, both directly through TSvgDocument and through the TSvgPreview widget,
 * which hands the text to a renderer process and takes a picture back. SetSource handles events
 * while it waits and returns once the outcome is settled, so tests look into the middle of a
 * drawing with timers set beforehand and check the result right after the call. Shell scripts take
 * the renderer's place where it has to be slow or misbehave. Afterwards the list of child
 * processes shows whether one was left behind.
 */
#include "ImageChecks.h"

#include <SvgPreview.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace quillmere;

namespace {

// The rectangle fills its square view box, so any centre pixel has the fill colour. In a wider
// area, the space to the left and right stays empty.
QByteArray Square(const char* Fill)
{
    return QByteArray("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' height='10' fill='") +
           Fill + "'/></svg>";
}

// Draws in this process at a pixel ratio of 1, so Size is also the size in pixels. An Override of
// 0 keeps the SVG's own colours.
QImage Render(const QByteArray& Svg, QSize Size, TAlphaColor Override = 0)
{
    return TSvgDocument(Svg.toStdString()).Render(Size, 1, Override);
}

using quillmere::test::IsBlank;

// The smallest rectangle holding every pixel that is not fully transparent.
QRect Drawn(const QImage& Image)
{
    // A null rectangle united with another gives the other, so the first pixel found starts the
    // box. An image with nothing drawn returns the null QRect() that the tests compare with.
    QRect Box;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (qAlpha(Image.pixel(X, Y)) != 0)
                Box |= QRect(X, Y, 1, 1);
    return Box;
}

// This process's children, running or not yet reaped.
QStringList Children()
{
    QStringList Pids;
    // Linux lists a child under the thread that started it, so each thread's list has to be read.
    for (const QString& Task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile File(QStringLiteral("/proc/self/task/%1/children").arg(Task));
        if (File.open(QIODevice::ReadOnly))
            Pids += QString::fromLatin1(File.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return Pids;
}

// A renderer standing in for quillmere-preview: a shell script with Body, whose $0 names itself.
QString WriteRenderer(const QTemporaryDir& Dir, const QByteArray& Body)
{
    // Numbered names keep a second script in the same folder from overwriting the first.
    static int Count = 0;
    QFile File(Dir.filePath(QStringLiteral("renderer-%1.sh").arg(++Count)));
    if (!File.open(QIODevice::WriteOnly) || File.write("#!/bin/sh\n" + Body + "\n") < 0)
        qFatal("cannot write %s", qPrintable(File.fileName()));
    File.setPermissions(File.permissions() | QFileDevice::ExeOwner);
    // File is closed on return, before the script is run: Linux refuses to execute a file that is
    // still open for writing.
    return File.fileName();
}

// The resource limits of a running process, as /proc shows them.
QByteArray ReadLimits(qint64 Pid)
{
    QFile File(QStringLiteral("/proc/%1/limits").arg(Pid));
    // A process that is already gone gives an empty text, in which no limit is found.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The side of the checkerboard's squares, in pixels.
constexpr int CheckerSide = 8;

// For a preview of 2 x 2 pixels: the header and four opaque white pixels.
const QByteArray Header = R"(H='\002\000\000\000\002\000\000\000'; W='\377\377\377\377'; )";
// The input is read to its end first, so the writer never meets a closed pipe. printf turns the
// octal escapes into 8 bytes of header, two little-endian numbers of value 2, and 16 bytes of
// pixels, 24 in all.
const QByteArray WhitePicture = Header + R"(cat >/dev/null; printf "$H$W$W$W$W")";
// With exec, sleep takes over the shell's process, so stopping that one process stops the sleep
// too. Otherwise it could live on as an orphan.
const QByteArray Sleeper = "exec sleep 60";

// The preview's own pixels, without a background behind them.
QImage Shown(TSvgPreview& Preview)
{
    const qreal Dpr = Preview.devicePixelRatioF();
    // The image is sized in device pixels: a widget of 41 x 37 at a ratio of 2 needs 82 x 74.
    QImage Image(Preview.size() * Dpr, QImage::Format_ARGB32_Premultiplied);
    Image.setDevicePixelRatio(Dpr);
    Image.fill(Qt::transparent);
    // Empty flags leave out the window background that render() draws by default, so pixels the
    // widget does not paint stay transparent.
    Preview.render(&Image, QPoint(), QRegion(), QWidget::RenderFlags());
    return Image;
}

} // namespace

class SvgPreviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fitsAndCentres_data()
    {
        QTest::addColumn<QByteArray>("Svg");
        QTest::addColumn<QRect>("Expected");
        // Head leaves the svg tag open and Body closes it, so each row can put its attributes in
        // between.
        const QByteArray Head = R"(<svg xmlns="http://www.w3.org/2000/svg" )";
        const QByteArray Body = R"(><rect width="100%" height="100%" fill="red"/></svg>)";
        // 200 x 100 is halved to 100 x 50 to fit into 100 x 100, and the 50 rows left over are
        // split into 25 above and 25 below.
        QTest::newRow("wide view box") << Head + R"(viewBox="0 0 200 100")" + Body << QRect(0, 25, 100, 50);
        QTest::newRow("tall view box") << Head + R"(viewBox="0 0 50 100")" + Body << QRect(25, 0, 50, 100);
        QTest::newRow("small absolute size is scaled up") << Head + R"(width="20" height="10")" + Body << QRect(0, 25, 100, 50);
        // Two fits follow each other: 10 x 20 grows fivefold to 50 x 100, starting at column 25.
        // The square view box then fits its width of 50 and is centred in the height, starting at
        // row 25.
        QTest::newRow("view box meets inside the absolute size")
            << Head + R"(width="10" height="20" viewBox="0 0 100 100")" + Body << QRect(25, 25, 50, 50);
        // Percentages give no size of their own, so 100 x 20 from the view box counts. It fits
        // unscaled, with 40 rows above and below.
        QTest::newRow("relative size falls back to view box")
            << Head + R"(width="100%" height="50%" viewBox="0 0 100 20")" + Body << QRect(0, 40, 100, 20);
        QTest::newRow("clip path shapes the outline")
            << Head + R"(viewBox="0 0 100 100"><clipPath id="c"><rect x="30" y="40" width="20" height="10"/></clipPath>)"
                      "<rect width='100' height='100' fill='red' clip-path='url(#c)'/></svg>"
            << QRect(30, 40, 20, 10);
        // From here on nothing may be drawn, and that must show as an empty picture and not as an
        // error that ends the test.
        QTest::newRow("neither size nor view box") << Head + Body << QRect();
        QTest::newRow("zero width") << Head + R"(width="0" height="10" viewBox="0 0 10 10")" + Body << QRect();
        QTest::newRow("not an SVG") << QByteArray("hello") << QRect();
        QTest::newRow("broken XML") << Head + R"(viewBox="0 0 10 10"><rect)" << QRect();
        QTest::newRow("empty") << QByteArray() << QRect();
    }
    void fitsAndCentres()
    {
        QFETCH(QByteArray, Svg);
        QFETCH(QRect, Expected);
        QCOMPARE(Drawn(Render(Svg, QSize(100, 100))), Expected);
    }

    void silhouetteKeepsCoverage()
    {
        const QByteArray Svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40">)"
                               R"(<circle cx="20" cy="20" r="15" fill="#3366cc" fill-opacity="0.5"/>)"
                               R"(<rect x="2" y="2" width="8" height="8" fill="yellow"/></svg>)";
        // In this format colour is not multiplied by alpha, so half-covered red still reads as
        // 255, 0, 0. Premultiplied, it would read as 128, 0, 0 and the comparison below would
        // fail.
        const QImage Own = Render(Svg, QSize(40, 40)).convertToFormat(QImage::Format_ARGB32);
        const QImage Tinted = Render(Svg, QSize(40, 40), 0xFFFF0000).convertToFormat(QImage::Format_ARGB32);
        for (int Y = 0; Y < 40; ++Y) {
            for (int X = 0; X < 40; ++X) {
                const QRgb Pixel = Tinted.pixel(X, Y);
                QCOMPARE(qAlpha(Pixel), qAlpha(Own.pixel(X, Y)));
                // A fully transparent pixel has no colour worth comparing.
                if (qAlpha(Pixel) != 0)
                    QCOMPARE(qRgb(qRed(Pixel), qGreen(Pixel), qBlue(Pixel)), qRgb(255, 0, 0));
            }
        }
        // Half of 255 rounds to 128. The second point lies in the opaque rectangle and outside the
        // circle, so it keeps its full alpha.
        QCOMPARE(qAlpha(Tinted.pixel(20, 20)), 128);
        QCOMPARE(Tinted.pixel(5, 5), qRgba(255, 0, 0, 255));
    }

    void drawsAtDevicePixelRatio()
    {
        const QImage Image = TSvgDocument(Square("blue").toStdString()).Render(QSize(30, 20), 2, 0);
        QCOMPARE(Image.size(), QSize(60, 40));
        QCOMPARE(Image.devicePixelRatio(), 2.0);
        // 30 x 20 at a ratio of 2 makes 60 x 40 pixels. The square takes the height of 40, leaving
        // 10 columns on each side, so its corners are (10, 0) and (49, 39), the points checked
        // below.
        QCOMPARE(Drawn(Image), QRect(10, 0, 40, 40));
        const QImage Tinted = TSvgDocument(Square("blue").toStdString()).Render(QSize(30, 20), 2, 0xFF00FF00);
        QCOMPARE(Tinted.pixel(10, 0), qRgb(0, 0xFF, 0));
        QCOMPARE(Tinted.pixel(49, 39), qRgb(0, 0xFF, 0));
    }

    void widgetPaintsPictureAndForgetsItForUnusableText()
    {
        TSvgPreview Preview;
        Preview.resize(20, 20);
        Preview.SetSource(Square("lime").toStdString());
        // The colour is set after the text, so this also shows that a change of colour reaches a
        // picture that is already there.
        Preview.SetOverrideColor(0xFF0000FF);
        QCOMPARE(Preview.grab().toImage().pixel(10, 10), qRgb(0, 0, 255));

        // The picture goes, and the preview says why it is empty.
        Preview.SetSource("<svg/>");
        QVERIFY(!Preview.HasPicture());
        QCOMPARE(Preview.Status(), QStringLiteral("No picture: the file is no SVG that can be drawn"));
        QVERIFY(Preview.grab().toImage().pixel(10, 10) != qRgb(0, 0, 255));
    }

    // Run also at a pixel ratio of 2 (ctest's ui.SvgPreviewTest.scaled).
    void drawsAsTheDocumentDoes_data()
    {
        QTest::addColumn<QByteArray>("Svg");
        QTest::addColumn<QSize>("Size");
        const QByteArray Head = R"(<svg xmlns="http://www.w3.org/2000/svg" )";
        QTest::newRow("wide view box") << Head + R"(viewBox="0 0 200 100"><rect width="200" height="100" fill="red"/></svg>)"
                                       << QSize(60, 50);
        // Fitting 30 x 60 into 41 x 37 puts edges between pixels, so smoothing has to agree as
        // well. The second raw string needs the ~ in its delimiter because the text itself
        // contains a bracket followed by a quote.
        QTest::newRow("tall, semi-transparent, clipped")
            << Head + R"(width="30" height="60"><clipPath id="c"><circle cx="15" cy="30" r="14"/></clipPath>)"
                      R"~(<rect width="30" height="60" fill="#3366cc" fill-opacity="0.5" clip-path="url(#c)"/></svg>)~"
            << QSize(41, 37);
        QTest::newRow("not an SVG") << QByteArray("hello") << QSize(10, 10);
    }
    void drawsAsTheDocumentDoes()
    {
        QFETCH(QByteArray, Svg);
        QFETCH(QSize, Size);
        TSvgPreview Preview;
        Preview.resize(Size);
        Preview.SetSource(Svg.toStdString());
        // Uses the widget's own pixel ratio, so that both images have the same number of pixels.
        const QImage Picture = TSvgDocument(Svg.toStdString()).Render(Size, Preview.devicePixelRatioF());
        // With nothing to draw there is no picture to compare, and the widget must say so too.
        if (IsBlank(Picture)) {
            QVERIFY(!Preview.HasPicture());
            return;
        }
        QImage Expected(Picture.size(), QImage::Format_ARGB32_Premultiplied);
        Expected.setDevicePixelRatio(Picture.devicePixelRatio());
        Expected.fill(Qt::transparent);
        QPainter Painter(&Expected);
        // The background goes under the picture, as in the widget, and semi-transparent pixels mix
        // with it. The comparison is exact, so passing through another process may not change a
        // single pixel.
        PaintPreviewBackground(Painter, QRect(QPoint(0, 0), Size), Preview.Background());
        Painter.drawImage(QPoint(0, 0), Picture);
        Painter.end();
        QCOMPARE(Shown(Preview), Expected);
    }

    void misbehavingRendererShowsNothing_data()
    {
        QTest::addColumn<QByteArray>("Script");
        QTest::addColumn<bool>("Shown");
        QTest::addColumn<QString>("Status");
        const QString Stopped = QStringLiteral("Gave up: the renderer stopped");
        // A well-behaved script comes first, which shows that the later rows fail for their own
        // fault and not because a script is used.
        QTest::newRow("whole picture") << WhitePicture << true << QString();
        // The bytes are complete here and in the next row. How the renderer ended counts as well,
        // so the picture is still dropped.
        QTest::newRow("killed after the whole picture") << WhitePicture + "; kill -ABRT $$" << false << Stopped;
        QTest::newRow("failed after the whole picture") << WhitePicture + "; exit 2" << false << Stopped;
        // Exit code 1 is the renderer's way to say that the SVG has nothing to draw, which gets a
        // different message from a failure such as exit code 2.
        QTest::newRow("nothing to draw") << QByteArray("cat >/dev/null; exit 1") << false
                                         << QStringLiteral("No picture: the file is no SVG that can be drawn");
        // Three pixels instead of four make 20 bytes where 24 are due. The next row sends 28.
        QTest::newRow("picture cut short") << Header + R"(cat >/dev/null; printf "$H$W$W$W")" << false << Stopped;
        QTest::newRow("picture too long") << WhitePicture + R"(; printf "$W")" << false << Stopped;
        // A header of 1 x 4 also means four pixels and 24 bytes, so the length is right and only
        // comparing the size with the one asked for can tell.
        QTest::newRow("header of another size")
            << QByteArray(R"(W='\377\377\377\377'; cat >/dev/null; printf "\001\000\000\000\004\000\000\000$W$W$W$W")")
            << false << Stopped;
        QTest::newRow("gone without reading the text") << QByteArray("exit 0") << false << Stopped;
        QTest::newRow("no such program") << QByteArray() << false << QStringLiteral("No preview: cannot start quillmere-preview");
    }
    // Without a picture the preview says why.
    void misbehavingRendererShowsNothing()
    {
        QFETCH(QByteArray, Script);
        QFETCH(bool, Shown);
        QFETCH(QString, Status);
        QTemporaryDir Dir;
        TSvgPreview Preview;
        Preview.resize(2, 2);
        // A good picture comes first, so that there is an old one which must not stay on when the
        // next drawing fails.
        Preview.SetRenderer(WriteRenderer(Dir, WhitePicture));
        Preview.SetSource(Square("lime").toStdString());
        QCOMPARE(Preview.grab().toImage().pixel(1, 1), qRgb(0xFF, 0xFF, 0xFF));

        // The null script of the last row stands for a program that does not exist, so no file is
        // written for it.
        Preview.SetRenderer(Script.isNull() ? Dir.filePath(QStringLiteral("missing")) : WriteRenderer(Dir, Script));
        // More than a pipe holds, so that a renderer that leaves early cuts the writing short.
        Preview.SetSource(Square("red").toStdString() + std::string(1 << 20, ' '));
        QCOMPARE(Preview.HasPicture(), Shown);
        QCOMPARE(Preview.Status(), Status);
        // The right side is false in each row: the widget shows either the picture or its status
        // text, and is never blank. The leading :: is needed because the local Shown hides the
        // function.
        QCOMPARE(IsBlank(::Shown(Preview)), !Shown && Status.isEmpty());
        // However the renderer ended, it must have been reaped by now.
        QCOMPARE(Children(), QStringList());
    }

    void renderingPastTheTimeLimitIsStopped()
    {
        QTemporaryDir Dir;
        TSvgPreview Preview;
        Preview.resize(20, 20);
        // Kept so that the real renderer can be put back after the script.
        const QString Renderer = Preview.Renderer();
        Preview.SetSource(Square("lime").toStdString());
        Preview.SetRenderer(WriteRenderer(Dir, Sleeper));
        bool HandledMeanwhile = false;
        // Fires only if SetSource handles events while it waits, and then finds the one renderer
        // at work. If the window were frozen, the flag would still be false on return.
        QTimer::singleShot(0, &Preview, [&] { HandledMeanwhile = Children().size() == 1; });
        Preview.SetSource(Square("red").toStdString());
        QVERIFY(HandledMeanwhile);
        QCOMPARE(Children(), QStringList());
        QVERIFY(!Preview.HasPicture());
        // The script sleeps for 60 seconds, so it was the preview that ended the wait.
        QCOMPARE(Preview.Status(), QStringLiteral("Gave up: drawing took longer than 3 s"));

        Preview.SetRenderer(Renderer);
        // Giving up on one drawing must not spoil the next.
        Preview.SetSource(Square("blue").toStdString());
        QCOMPARE(Preview.grab().toImage().pixel(10, 10), qRgb(0, 0, 0xFF));
    }

    // The stand-in waits for the test to let it answer, so the preview is seen while at work.
    void slowDrawingSaysSoAndLetsTheOldPictureGo()
    {
        QTemporaryDir Dir;
        TSvgPreview Preview;
        Preview.resize(2, 2);
        Preview.SetRenderer(WriteRenderer(Dir, WhitePicture));
        Preview.SetSource(Square("lime").toStdString());
        QVERIFY(Preview.HasPicture());
        const QString Go = Dir.filePath(QStringLiteral("go"));
        Preview.SetRenderer(WriteRenderer(Dir, "cat >/dev/null; while [ ! -e '" + Go.toUtf8() + "' ]; do sleep 0.01; done; " +
                                                   WhitePicture));
        // Starts as true, so the check below also fails if the timer never fires.
        bool PictureMeanwhile = true;
        QString StatusMeanwhile;
        // The extra 100 ms give the sign time to appear. Creating the file then ends the script's
        // loop, so the renderer answers only after both values have been read.
        QTimer::singleShot(TSvgPreview::DrawingSignMs + 100, &Preview, [&] {
            PictureMeanwhile = Preview.HasPicture();
            StatusMeanwhile = Preview.Status();
            QFile(Go).open(QIODevice::WriteOnly);
        });
        Preview.SetSource(Square("red").toStdString());
        QVERIFY(!PictureMeanwhile);
        QCOMPARE(StatusMeanwhile, QStringLiteral("Drawing\u2026"));
        QVERIFY(Preview.HasPicture());
        QCOMPARE(Preview.Status(), QString());
    }

    // An entity of 40 KB used 5,000 times makes librsvg take memory as fast as it can parse; the
    // renderer is stopped at its limits or its time, the window stays well and draws the next one.
    void entityFanOutStopsTheRendererOnly()
    {
        // 11 bytes repeated 3,636 times make 39,996. The whole text stays near 55 KB, yet
        // expanding the entity 5,000 times gives about 200 MB to parse.
        const QByteArray Entity = QByteArray("M0 0h1v1H0z").repeated(3636);
        const QByteArray Svg = "<?xml version='1.0'?>\n<!DOCTYPE svg [<!ENTITY a \"<path d='" + Entity +
                               "'/>\">]>\n<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>" +
                               QByteArray("&a;").repeated(5000) + "</svg>\n";
        TSvgPreview Preview;
        Preview.resize(20, 20);
        Preview.SetSource(Svg.toStdString());
        QVERIFY(!Preview.HasPicture());
        // Only the start is compared, because it depends on the machine whether memory or time
        // runs out first.
        QVERIFY2(Preview.Status().startsWith(QLatin1String("Gave up: ")), qPrintable(Preview.Status()));
        QCOMPARE(Children(), QStringList());
        Preview.SetSource(Square("blue").toStdString());
        QCOMPARE(Preview.grab().toImage().pixel(10, 10), qRgb(0, 0, 0xFF));
    }

    // Read from the kernel while the renderer waits for its text.
    void rendererLimitsItsMemoryAndTime()
    {
        QProcess Renderer;
        Renderer.start(TSvgPreview().Renderer(), {QStringLiteral("10"), QStringLiteral("10")});
        QVERIFY(Renderer.waitForStarted());
        const auto Limit = [&](const char* Name) {
            // A row holds a name, the soft limit and the hard limit. The table opens with a
            // heading, so each name follows a line break. The result joins both values, such as "5
            // 6".
            const QRegularExpression Line(QStringLiteral("\\n%1 +(\\S+) +(\\S+)").arg(QLatin1String(Name)));
            const QRegularExpressionMatch Match = Line.match(QString::fromLatin1(ReadLimits(Renderer.processId())));
            return Match.captured(1) + QLatin1Char(' ') + Match.captured(2);
        };
        // Tried repeatedly, because the process counts as started before it has set its own
        // limits. At the soft limit of 5 seconds the kernel sends a signal that can be handled, at
        // the hard limit of 6 it kills.
        QTRY_COMPARE(Limit("Max cpu time"), QStringLiteral("5 6"));
        // Has to be read before the channel is closed, since the renderer then ends and its entry
        // under /proc goes.
        const QString AddressSpace = Limit("Max address space");
        Renderer.closeWriteChannel();
        QVERIFY(Renderer.waitForFinished());
#if QUILLMERE_SANITIZED
        QSKIP("AddressSanitizer needs more address space than the limit");
#endif
        // 1,073,741,824 bytes are 1 GiB. Soft and hard limit are equal, so the renderer cannot
        // raise its own.
        QCOMPARE(AddressSpace, QStringLiteral("1073741824 1073741824"));
    }

    void backgroundIsPickedByRightClick()
    {
        TSvgPreview Preview;
        Preview.resize(32, 32);
        // A picture that covers only a dot in its centre, so the background shows around it.
        Preview.SetSource("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 32 32'>"
                          "<rect x='15' y='15' width='2' height='2'/></svg>");
        QCOMPARE(Preview.Background(), TPreviewBackground::Checkerboard);
        // Takes two pixels one square apart, which differ on the checkerboard and are equal on the
        // plain background.
        const auto Corners = [&] {
            const QImage Image = Shown(Preview);
            return std::pair(Image.pixel(0, 0), Image.pixel(CheckerSide, 0));
        };
        QCOMPARE(Corners(), std::pair(qRgb(0xCC, 0xCC, 0xCC), qRgb(0xFF, 0xFF, 0xFF)));
        QCOMPARE(Shown(Preview).pixel(16, 16), qRgb(0, 0, 0));

        // Starts on the checkerboard, goes to the light background and back, so each round picks
        // the entry that is not in use.
        for (const auto& [Entry, Background, Expected] :
             {std::tuple(1, TPreviewBackground::Light, std::pair(qRgb(0xEB, 0xEB, 0xEB), qRgb(0xEB, 0xEB, 0xEB))),
              std::tuple(0, TPreviewBackground::Checkerboard, std::pair(qRgb(0xCC, 0xCC, 0xCC), qRgb(0xFF, 0xFF, 0xFF)))}) {
            QStringList Entries;
            // Has to be set before the click, because the menu holds up sendEvent until it is
            // closed. If no menu is open, Entries stays empty and the size check fails. Entry is
            // copied by name because lambdas could not capture structured bindings before C++20.
            QTimer::singleShot(0, &Preview, [&, Entry = Entry] {
                auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!Menu)
                    return;
                // The texts are noted before the choice is made, so the star marks what was in use
                // when the menu opened.
                for (QAction* Action : Menu->actions())
                    Entries << Action->text() + (Action->isChecked() ? QStringLiteral(" *") : QString());
                Menu->actions().at(Entry)->trigger();
                // Triggering an action from code does not close the menu, and without this the
                // click would never return.
                Menu->close();
            });
            QContextMenuEvent Click(QContextMenuEvent::Mouse, QPoint(5, 5), Preview.mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(&Preview, &Click);
            QCOMPARE(Entries.size(), 2);
            QCOMPARE(Entries.at(0).startsWith(QLatin1String("Checkerboard background")), true);
            QCOMPARE(Entries.at(1).startsWith(QLatin1String("Light background")), true);
            QCOMPARE(Entries.at(Entry).endsWith(QLatin1String(" *")), false);
            QCOMPARE(Preview.Background(), Background);
            QCOMPARE(Corners(), Expected);
        }
    }

    void newSourceStopsTheRenderingAtWork()
    {
        QTemporaryDir Dir;
        TSvgPreview Preview;
        Preview.resize(20, 20);
        const QString Renderer = Preview.Renderer();
        Preview.SetRenderer(WriteRenderer(Dir, Sleeper));
        bool StoppedAtOnce = false;
        // Runs inside the outer SetSource while the script sleeps, so one call to SetSource is
        // nested in another.
        QTimer::singleShot(0, &Preview, [&] {
            Preview.SetRenderer(Renderer);
            Preview.SetSource(Square("blue").toStdString());
            // Once the inner call is back, the sleeping script must be gone as well as the
            // renderer that drew the blue square.
            StoppedAtOnce = Children().isEmpty();
        });
        Preview.SetSource(Square("red").toStdString());
        QVERIFY(StoppedAtOnce);
        // The outer call returns last, yet it must not bring back its own, older text.
        QCOMPARE(Preview.Source(), Square("blue").toStdString());
        // One for the red text that was given up and one for the blue.
        QCOMPARE(Preview.ParseCount(), 2);
        QCOMPARE(Preview.grab().toImage().pixel(10, 10), qRgb(0, 0, 0xFF));
    }

    void sameTextIsNotParsedAgain()
    {
        TSvgPreview Preview;
        Preview.SetSource(Square("red").toStdString());
        Preview.SetSource(Square("red").toStdString());
        // The second call brings equal text in a new string, so it is the content that is
        // compared.
        QCOMPARE(Preview.ParseCount(), 1);
        Preview.SetSource(Square("blue").toStdString());
        QCOMPARE(Preview.ParseCount(), 2);
    }
};

QTEST_MAIN(SvgPreviewTest)
#include "SvgPreviewTest.moc"
