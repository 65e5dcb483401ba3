/*
 * Checks how the program derives its title, takes on its style and draws its icon. ApplyStyle
 * reports through a TFakeDialogs, whose Errors list lets a test compare the message. The style,
 * palette and style sheet belong to the one QApplication that QTEST_MAIN creates, so the tests
 * share them, and Qt Test runs the tests in the order they are declared.
 */
#include "FakeDialogs.h"

#include <Dialogs.h>
#include <Startup.h>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStyle>
#include <QTest>

using namespace quillmere;
using quillmere::test::TFakeDialogs;

namespace {

// Lightness runs from 0 to 255, and both ends are asked for: a window at 30 with text at 220
// passes, while the same window with text at 128 fails as too hard to read.
bool IsDark(const QWidget& Widget)
{
    return Widget.palette().color(QPalette::Window).lightness() < 64 &&
           Widget.palette().color(QPalette::WindowText).lightness() > 192;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void applicationTitle_data()
    {
        QTest::addColumn<QString>("Executable");
        QTest::addColumn<QString>("Title");
        QTest::newRow("lower case") << QStringLiteral("/usr/bin/quillmere") << QStringLiteral("Quillmere");
        QTest::newRow("extension") << QStringLiteral("/opt/Quillmere.exe") << QStringLiteral("Quillmere");
        // The name is cut at its first dot, giving QUILLMERE, and then all but the first letter is
        // lowered.
        QTest::newRow("up to the first dot") << QStringLiteral("/opt/QUILLMERE.debug.bin") << QStringLiteral("Quillmere");
        // The dot in "my.tools" must not cut the path, so the folder has to go first.
        QTest::newRow("dot in a folder") << QStringLiteral("/opt/my.tools/quillmere-Dev") << QStringLiteral("Quillmere-dev");
        QTest::newRow("bare name") << QStringLiteral("icon") << QStringLiteral("Icon");
    }
    void applicationTitle()
    {
        QFETCH(QString, Executable);
        QFETCH(QString, Title);
        QCOMPARE(ApplicationTitle(Executable), Title);
    }

    void missingStyleIsReportedAndTheSystemLookKept()
    {
        const QString StyleBefore = QApplication::style()->name();
        const QColor WindowBefore = QApplication::palette().color(QPalette::Window);
        TFakeDialogs Dialogs;
        QVERIFY(!ApplyStyle(QStringLiteral("Windows11 Polar Light"), Dialogs));
        QCOMPARE(Dialogs.Errors, QStringList{QStringLiteral("Style 'Windows11 Polar Light' not found.")});
        QCOMPARE(QApplication::style()->name(), StyleBefore);
        QCOMPARE(QApplication::palette().color(QPalette::Window), WindowBefore);
        // Holds only while no earlier test has applied a theme.
        QVERIFY(qApp->styleSheet().isEmpty());
    }

    // Runs after the missing style: the theme it applies stays for the rest of the process.
    void darkThemeCoversQtsOwnDialogs()
    {
        TFakeDialogs Dialogs;
        QVERIFY(ApplyStyle(QString::fromLatin1(StyleName), Dialogs));
        QVERIFY(Dialogs.Errors.isEmpty());
        QVERIFY(!qApp->styleSheet().isEmpty());

        QWidget Plain;
        QVERIFY(IsDark(Plain));
        QVERIFY(IsDark(*MakeOpenDialog(nullptr, QString())));
        QVERIFY(IsDark(*MakeErrorBox(nullptr, QStringLiteral("x"))));
        QColorDialog Colors;
        QVERIFY(IsDark(Colors));
    }

    void iconIsDrawn()
    {
        const QIcon Icon = ApplicationIcon();
        QVERIFY(Icon.availableSizes().contains(QSize(48, 48)));
        const QImage Image = Icon.pixmap(QSize(48, 48)).toImage();
        // A clear corner together with an opaque point low in the middle rules out both an empty
        // pixmap and a plainly filled one.
        QCOMPARE(qAlpha(Image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(Image.pixel(24, 40)), 255);
    }
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
