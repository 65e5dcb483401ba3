/*
 * Drives the main window through its controls and checks what the user would see and what ends up
 * on disk. Each test makes a TWindow, whose form owns a TFakeDialogs: the test queues answers
 * there, clicks, waits until the form is no longer busy, and then reads the recorded boxes, the
 * controls, preview pixels or written files. Tests that look at the window in the middle of its
 * work hold the worker thread with TGate. Stored settings are wiped before each test, so a second
 * TWindow in the same test sees only what the first one saved.
 */
#include "FakeDialogs.h"
#include "ImageChecks.h"

#include <quillmere/drawing/VectorDrawable.h>

#include <ColorBox.h>
#include <ConversionJob.h>
#include <ExportDialog.h>
#include <LauncherPreview.h>
#include <MainFormU.h>
#include <Startup.h>
#include <SvgPreview.h>

#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSemaphore>
#include <QSettings>
#include <QSpinBox>
#include <QThreadPool>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

using namespace quillmere;
using quillmere::test::TFakeDialogs;

namespace {

// A blue square filling the canvas, and in its corner one path without fill, which
// "Convert" gives the picked colour.
// The part of a result box's note that names losses, without how the icon sits on the launcher.
QString LossNote(const QString& Note)
{
    // A note without the launcher part comes back whole. One that begins with it gives an empty
    // string, and the blank lines between the two parts are trimmed away.
    const qsizetype Launcher = Note.indexOf(QStringLiteral("On the launcher:"));
    return Launcher < 0 ? Note : Note.left(Launcher).trimmed();
}

const QByteArray SquareSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">\n"
                              "<rect width=\"100\" height=\"100\" fill=\"#0000ff\"/>\n"
                              "<path d=\"M0 0h4v4H0z\"/>\n"
                              "</svg>\n";

// A main window together with the script of its dialogs. The helpers end the whole test program
// with qFatal when a control is missing or work does not end, so the tests can use their results
// unchecked.
class TWindow {
public:
    TWindow()
    {
        auto Fake = std::make_unique<TFakeDialogs>();
        // Taken before the move, which leaves Fake empty. The form becomes the owner, so Dialogs
        // must not be deleted here nor used once Form is gone.
        Dialogs = Fake.get();
        Form = std::make_unique<TMainForm>(std::move(Fake));
    }

    template <typename T = QWidget>
    T* Control(const char* Name) const
    {
        // Matches the object name and the type together, so a control of the right name but
        // another class also ends in qFatal.
        T* Found = Form->findChild<T*>(QLatin1String(Name));
        if (!Found)
            qFatal("no control %s", Name);
        return Found;
    }
    QString Text(const char* Name) const { return Control<QLineEdit>(Name)->text(); }
    TSvgPreview* Preview() const { return Control<TSvgPreview>("SkSvg1"); }
    TLauncherPreview* Launcher() const { return Control<TLauncherPreview>("imgLauncher"); }
    // The centre of the circle icon, once the launcher preview has drawn.
    QRgb LauncherCentre() const
    {
        // Failure gives 0, whose alpha is 0. The expected colours come from qRgb with alpha 0xFF,
        // so a launcher without a picture cannot match one by chance.
        if (!QTest::qWaitFor([this] { return !Launcher()->IsDrawing(); }) || !Launcher()->HasPicture())
            return 0;
        return Launcher()->grab().toImage().pixel(TLauncherPreview::IconRect(preview::TIcon::Circle).center());
    }
    TColorBox* Colors() const { return Control<TColorBox>("ColorBox1"); }
    // Clicks the button and waits for the conversion or export it may start to end.
    void Click(const char* Name) const
    {
        // Waiting handles events, which lets the end of the work reach the form. A click that
        // starts nothing finds the form idle and returns at once. Do not use this to start work
        // while a TGate is closed: it would wait the full 60 seconds and then abort.
        QTest::mouseClick(Control<QPushButton>(Name), Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return !Form->IsBusy(); }, 60000))
            qFatal("the work started by %s does not end", Name);
    }
    void Open(const QString& Path) const
    {
        // The answer has to be queued before the click, since the dialog is asked during it.
        // Answers are taken from the front, so one left over from before would be used first.
        Dialogs->OpenAnswers.push_back(Path);
        Click("btnOpenSvg");
    }
    // The preview's own pixels, without the window behind it.
    QImage PreviewPixels() const
    {
        // A new QImage holds undefined pixels, so it is cleared to transparent before the widget
        // draws on it.
        QImage Image(Preview()->size(), QImage::Format_ARGB32_Premultiplied);
        Image.fill(Qt::transparent);
        // Empty render flags leave out the window background and the children that render() draws
        // by default. Pixels the preview does not paint stay transparent, which IsBlank relies on.
        Preview()->render(&Image, QPoint(), QRegion(), QWidget::RenderFlags());
        return Image;
    }
    // The middle of the preview's 161 by 158 pixels, halves rounded down. It has to follow if the
    // size listed in controls_data changes.
    QRgb PreviewCentre() const { return PreviewPixels().pixel(80, 79); }

    // Not owned; it points into Form.
    TFakeDialogs* Dialogs;
    std::unique_ptr<TMainForm> Form;
};

// The result box's words after a conversion into Dir.
QString Success(const QTemporaryDir& Dir)
{
    return QStringLiteral("Success: the three drawables are in %1.").arg(Dir.path());
}

// Replaces a file that is already there, which tests use to change an SVG behind the window's
// back. The file is closed on return, so its bytes are on disk when the caller gets the path.
QString WriteFile(const QTemporaryDir& Dir, const QString& Name, const QByteArray& Bytes)
{
    QFile File(Dir.filePath(Name));
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size())
        qFatal("cannot write %s", qPrintable(File.fileName()));
    return File.fileName();
}

// A missing file reads as empty, so a check on its content fails instead of crashing. Where the
// difference between missing and empty matters, test QFile::exists.
QByteArray ReadFile(const QString& Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

using quillmere::test::IsBlank;

// Picks an entry with the mouse in the open list, as a user would, instead of setting the index
// from code. A QTRY_VERIFY that fails here only leaves this function: the test is marked as
// failed, but its caller runs on.
void ChooseFromList(QComboBox* Box, const QString& Name)
{
    Box->showPopup();
    QAbstractItemView* View = Box->view();
    QTRY_VERIFY(View->isVisible());
    const QModelIndex Index = View->model()->index(Box->findText(Name, Qt::MatchExactly), 0);
    // An entry scrolled out of view has a rectangle outside the viewport, and the click would miss
    // it.
    View->scrollTo(Index);
    QTest::mouseClick(View->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(), View->visualRect(Index).center());
    QTRY_VERIFY(!View->isVisible());
}

// Holds every conversion on its worker thread, its drawables made and not yet placed, until opened.
class TGate {
public:
    // Two semaphores pass control between the threads. The worker releases Reached to say it has
    // arrived and then sleeps on Open until the test lets it go on.
    TGate()
    {
        // The hook is shared by all conversions and captures this gate, so only one gate may exist
        // at a time and it must outlive the jobs that call it.
        TConversionJob::BeforePlacing() = [this] {
            Reached.release();
            Open.acquire();
        };
    }
    ~TGate()
    {
        // The order is needed. First the permits, so that a worker still at the gate can leave;
        // then the wait for the pool; only then is the hook removed. Waiting first would deadlock,
        // and removing the hook first would change it while a worker may be using it.
        Open.release(100);
        TConversionJob::Pool().waitForDone();
        TConversionJob::BeforePlacing() = nullptr;
    }
    // Waits, handling events, until a conversion stands at the gate.
    bool WaitReached() { return QTest::qWaitFor([this] { return Reached.tryAcquire(); }, 60000); }
    // Lets one conversion through. Permits add up, so one given early lets the next conversion
    // pass without stopping.
    void Let() { Open.release(); }

private:
    // Released by the worker thread, acquired by the test.
    QSemaphore Reached;
    // Acquired by the worker thread, released by the test or the destructor.
    QSemaphore Open;
};

// Counts the paint events of a widget.
class TPaintCounter : public QObject {
public:
    // The filter sees only events sent to this widget itself; paint events of its children are not
    // counted.
    explicit TPaintCounter(QWidget* Widget) { Widget->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        // The comparison adds 1 for a paint event and 0 for any other. Returning false passes the
        // event on, so the widget still paints.
        Count += Event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

// The settings folder is a member so that it lasts for the whole run. Qt Test calls initTestCase
// once, and init before each test function and each of its data rows.
class MainFormTest : public QObject {
    Q_OBJECT
    QTemporaryDir SettingsDir;

private Q_SLOTS:
    void initTestCase()
    {
        // Keys typed into a list within this interval are joined into one search text. At
        // 86,400,000 ms, a whole day, a slow machine cannot split "red" into three separate
        // searches.
        QApplication::setKeyboardInputInterval(24 * 60 * 60 * 1000);
        // The choices a window keeps go to a folder of the test's own, and every test starts as at the first start.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, SettingsDir.path());
    }
    // Only the folder is removed, not the path set above, so settings saved later go to the same
    // place.
    void init() { QDir(SettingsDir.path()).removeRecursively(); }

    // The rectangles are relative to the form, the direct parent of the controls listed. Class
    // names carry their namespace, because that is how the meta object reports them.
    void controls_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Kind");
        QTest::addColumn<QRect>("Geometry");
        QTest::addColumn<QString>("Text");
        QTest::newRow("lblColor") << "lblColor" << "QLabel" << QRect(16, 203, 152, 15)
                                  << "Fill Color (if original missing)";
        QTest::newRow("Label1") << "Label1" << "QLabel" << QRect(0, 332, 968, 15)
                                << "This util app should be useful for making adaptive icons for Delphi Android.";
        // The preview lies inside the frame listed next, two pixels narrower and one pixel lower
        // in height. PreviewCentre depends on this size.
        QTest::newRow("SkSvg1") << "SkSvg1" << "quillmere::TSvgPreview" << QRect(16, 24, 161, 158) << QString();
        QTest::newRow("Bevel1") << "Bevel1" << "QFrame" << QRect(16, 24, 163, 159) << QString();
        QTest::newRow("btnOpenSvg") << "btnOpenSvg" << "QPushButton" << QRect(624, 40, 75, 25) << "Open SVG";
        QTest::newRow("txtInputFile") << "txtInputFile" << "QLineEdit" << QRect(208, 41, 393, 23) << "Input File";
        QTest::newRow("txtOuputXml") << "txtOuputXml" << "QLineEdit" << QRect(208, 105, 491, 23)
                                     << "Output XML Drawable Foreground";
        QTest::newRow("btnConvert") << "btnConvert" << "QPushButton" << QRect(639, 301, 75, 25) << "Convert";
        QTest::newRow("btnExportAndroid") << "btnExportAndroid" << "QPushButton" << QRect(459, 301, 170, 25)
                                          << "Export to Android project...";
        QTest::newRow("ColorBox1") << "ColorBox1" << "quillmere::TColorBox" << QRect(16, 224, 163, 22) << "Black";
        QTest::newRow("chkFullSvg") << "chkFullSvg" << "QCheckBox" << QRect(16, 256, 300, 19)
                                    << "Read as full SVG (shapes, styles, transforms)";
        QTest::newRow("txtOutputBackgroundFile") << "txtOutputBackgroundFile" << "QLineEdit" << QRect(208, 167, 491, 23)
                                                 << "Output XML Drawable Background";
        QTest::newRow("txtOutputMonochrome") << "txtOutputMonochrome" << "QLineEdit" << QRect(208, 224, 491, 23)
                                             << "Output XML Drawable Monochrome";
        // Beside the table, in a column of its own.
        QTest::newRow("imgLauncher") << "imgLauncher" << "quillmere::TLauncherPreview"
                                     << QRect(QPoint(736, 24), TLauncherPreview::SizeHint()) << QString();
        QTest::newRow("chkSafeZone") << "chkSafeZone" << "QCheckBox" << QRect(736, 192, 216, 19) << "Show the 66 dp safe zone";
        QTest::newRow("lblFindings") << "lblFindings" << "QLabel" << QRect(736, 217, 216, 15)
                                     << "What the last conversion left out";
        QTest::newRow("txtFindings") << "txtFindings" << "QPlainTextEdit" << QRect(736, 233, 216, 93) << QString();
        // A label is compared with its mnemonic mark in place, while a button's "&" is removed
        // before comparing.
        QTest::newRow("lblThemedIcon") << "lblThemedIcon" << "QLabel" << QRect(489, 258, 86, 15) << "T&hemed icon:";
        QTest::newRow("cboThemedIcon") << "cboThemedIcon" << "QComboBox" << QRect(579, 254, 120, 22) << "Silhouette";
    }
    // For an edit, Text is its caption, in a label 15 pixels high directly above it; the edit itself is empty.
    void controls()
    {
        QFETCH(QString, Name);
        QFETCH(QString, Kind);
        QFETCH(QRect, Geometry);
        QFETCH(QString, Text);
        TWindow Window;
        QWidget* Control = Window.Control(qPrintable(Name));
        // Compares the exact class. The casts further down would also accept a subclass.
        QCOMPARE(QString::fromLatin1(Control->metaObject()->className()), Kind);
        QCOMPARE(Control->geometry(), Geometry);
        QCOMPARE(Control->parentWidget(), Window.Form.get());
        if (auto* Label = qobject_cast<QLabel*>(Control))
            QCOMPARE(Label->text(), Text);
        if (auto* Button = qobject_cast<QAbstractButton*>(Control))
            QCOMPARE(QString(Button->text()).remove(QLatin1Char('&')), Text);
        // Only the safe-zone guide, which can be switched off, starts on.
        if (auto* Box = qobject_cast<QCheckBox*>(Control))
            QCOMPARE(Box->isChecked(), Name == QLatin1String("chkSafeZone"));
        // The colour box is a combo box too, so its first entry shown, "Black", is checked here.
        if (auto* Box = qobject_cast<QComboBox*>(Control))
            QCOMPARE(Box->currentText(), Text);
        if (auto* Edit = qobject_cast<QLineEdit*>(Control)) {
            QVERIFY(Edit->isReadOnly());
            QVERIFY(Edit->text().isEmpty());
            const QList<QLabel*> Captions = Window.Form->findChildren<QLabel*>();
            // An edit has no text of its own to know it by, so its caption is found as the label
            // whose buddy it is.
            const auto Caption = std::find_if(Captions.begin(), Captions.end(), [Edit](QLabel* L) { return L->buddy() == Edit; });
            QVERIFY(Caption != Captions.end());
            QCOMPARE((*Caption)->text(), Text);
            // The caption shares the edit's left edge and width and ends where the edit begins:
            // for the input file at top 41 it stands at top 26.
            QCOMPARE((*Caption)->geometry(), QRect(Geometry.left(), Geometry.top() - 15, Geometry.width(), 15));
        }
    }

    void window()
    {
        TWindow Window;
        TMainForm& Form = *Window.Form;
        QCOMPARE(Form.windowTitle(), QStringLiteral("Quillmere"));
        QCOMPARE(Form.size(), QSize(968, 347));
        // Equal limits mean that the window cannot be resized.
        QCOMPARE(Form.minimumSize(), Form.maximumSize());
        const Qt::WindowFlags Flags = Form.windowFlags();
        QVERIFY(Flags & Qt::WindowCloseButtonHint);
        QVERIFY(Flags & Qt::WindowSystemMenuHint);
        QVERIFY(!(Flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(Flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(Form.font().families().value(0), QStringLiteral("Segoe UI"));
        QCOMPARE(Form.font().pointSize(), 9);
        QVERIFY(!Window.Control("Label1")->isEnabled());
        // A window 347 pixels high has no whole middle pixel, so both centres are rounded. The 2
        // pixels allowed below cover that rounding.
        const QPoint Offset = Form.geometry().center() - Form.screen()->availableGeometry().center();
        QVERIFY2(Offset.manhattanLength() <= 2, qPrintable(QStringLiteral("off centre by %1,%2").arg(Offset.x()).arg(Offset.y())));
    }

    // Tab reads the window as a page: row by row from the top, each row from left to right.
    void tabOrder()
    {
        TWindow Window;
        QList<QWidget*> Order;
        // The focus chain is a ring, so the walk starts at the edit in the top row and stops when
        // it comes back to it. Starting elsewhere would begin the list in the middle of the page.
        QWidget* Widget = Window.Control("txtInputFile");
        do {
            // Only direct children of the form count. Inner parts, such as the line edit within a
            // spin box, are in the chain too but have coordinates of another parent.
            if (Widget->focusPolicy() & Qt::TabFocus && Widget->parentWidget() == Window.Form.get())
                Order << Widget;
            Widget = Widget->nextInFocusChain();
        } while (Widget != Window.Control("txtInputFile"));
        for (qsizetype Index = 1; Index < Order.size(); ++Index) {
            const QRect Before = Order[Index - 1]->geometry();
            const QRect After = Order[Index]->geometry();
            // One row when their tops lie within a control's height of each other.
            const bool SameRow = std::abs(After.top() - Before.top()) < 20;
            // Tops at 41 and 40 make one row, so the second control must lie further right. Tops
            // at 41 and 105 make two, so only the lower position counts and the left edge may jump
            // back.
            QVERIFY2(SameRow ? After.left() > Before.left() : After.top() > Before.top(),
                     qPrintable(Order[Index - 1]->objectName() + QStringLiteral(" before ") + Order[Index]->objectName()));
        }
        // "Open SVG" has the focus at start.
        QCOMPARE(Window.Form->focusWidget(), Window.Control("btnOpenSvg"));
    }

    void startsWithBlackAndAnEmptyPreview()
    {
        TWindow Window;
        Window.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.Form.get()));
        QCOMPARE(Window.Colors()->Selected(), clBlack);
        // An override of 0 means no recolouring: black is selected at the start, yet the SVG keeps
        // its own colours until the user picks one.
        QCOMPARE(Window.Preview()->OverrideColor(), TAlphaColor(0));
        QVERIFY(Window.Preview()->Source().empty());
        QVERIFY(IsBlank(Window.PreviewPixels()));
        QVERIFY(Window.Dialogs->Errors.isEmpty());
    }

    void openShowsPathsAndPreview()
    {
        QTemporaryDir Dir;
        // The name has two dots, and only the last extension may be cut: "logo.dark.svg" becomes
        // "logo.dark_Foreground.xml", not "logo_Foreground.xml".
        const QString Svg = WriteFile(Dir, QStringLiteral("logo.dark.svg"), SquareSvg);
        TWindow Window;
        Window.Open(Svg);
        // The first dialog has no earlier file to start from, so it is offered an empty path.
        QCOMPARE(Window.Dialogs->OpenPrevious, QStringList{QString()});
        QCOMPARE(Window.Text("txtInputFile"), Svg);
        QCOMPARE(Window.Text("txtOuputXml"), Dir.filePath(QStringLiteral("logo.dark_Foreground.xml")));
        QCOMPARE(Window.Text("txtOutputBackgroundFile"), Dir.filePath(QStringLiteral("logo.dark_Background.xml")));
        QCOMPARE(Window.Text("txtOutputMonochrome"), Dir.filePath(QStringLiteral("logo.dark_Monochrome.xml")));
        QCOMPARE(Window.PreviewCentre(), qRgb(0, 0, 0xFF));
        QVERIFY(Window.Dialogs->Errors.isEmpty());
    }

    void cancelKeepsTheEarlierChoice()
    {
        QTemporaryDir Dir;
        const QString Svg = WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg);
        TWindow Window;
        Window.Open(Svg);
        // No answer is queued any more, so the fake cancels the dialog.
        Window.Click("btnOpenSvg");
        // The second dialog was offered the file already open, even though it was then cancelled.
        QCOMPARE(Window.Dialogs->OpenPrevious, (QStringList{QString(), Svg}));
        QCOMPARE(Window.Text("txtInputFile"), Svg);
        QCOMPARE(Window.Text("txtOuputXml"), Dir.filePath(QStringLiteral("logo_Foreground.xml")));
        // Cancelling must not even read the same file again: the count stays at the one parse of
        // the first open.
        QCOMPARE(Window.Preview()->ParseCount(), 1);
        QCOMPARE(Window.PreviewCentre(), qRgb(0, 0, 0xFF));
    }

    // librsvg 2.54 aborts on tiling an empty region; the preview draws in a process of its own.
    void svgTheRendererAbortsOnShowsNothingAndTheWindowGoesOn()
    {
        // The flood region has no width and no height, and feTile then has nothing to repeat.
        const QByteArray Aborting = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                                    "<filter id='f'><feFlood width='0' height='0' result='a'/><feTile in='a'/></filter>"
                                    "<rect width='10' height='10' filter='url(#f)'/></svg>";
        QTemporaryDir Dir;
        const QString Svg = WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg);
        TWindow Window;
        Window.Open(Svg);
        Window.Open(WriteFile(Dir, QStringLiteral("aborting.svg"), Aborting));
        QCOMPARE(Window.Text("txtInputFile"), Dir.filePath(QStringLiteral("aborting.svg")));
        // The good picture from before must be gone too, or it would stand beside the name of the
        // aborting file.
        QVERIFY(!Window.Preview()->HasPicture());
        QCOMPARE(Window.Preview()->Status(), QStringLiteral("Gave up: the renderer stopped"));
        QVERIFY(Window.Dialogs->Errors.isEmpty());

        // The same window must open and convert afterwards, which shows that the stop of the
        // drawing process left nothing behind in the form.
        Window.Open(Svg);
        QCOMPARE(Window.PreviewCentre(), qRgb(0, 0, 0xFF));
        Window.Click("btnConvert");
        QCOMPARE(Window.Dialogs->Infos, QStringList{Success(Dir)});
    }

    // The picture of the file before would stand beside a name it does not belong to.
    void typedNameOfNoFileFillsThePathsThenFailsAndClearsThePicture()
    {
        QTemporaryDir Dir;
        const QString Svg = WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg);
        // The name has no extension, so nothing is cut and the suffix is simply appended: "typed"
        // gives "typed_Foreground.xml".
        const QString Missing = Dir.filePath(QStringLiteral("typed"));
        TWindow Window;
        Window.Open(Svg);
        Window.Open(Missing);
        // The paths are filled in before the file is read, so they change although the open ends
        // in an error.
        QCOMPARE(Window.Text("txtInputFile"), Missing);
        QCOMPARE(Window.Text("txtOuputXml"), Missing + QStringLiteral("_Foreground.xml"));
        QCOMPARE(Window.Dialogs->Errors, QStringList{QStringLiteral("The specified file was not found\n[%1].").arg(Missing)});
        QVERIFY(Window.Preview()->Source().empty());
        QVERIFY(!Window.Preview()->HasPicture());
        QCOMPARE(Window.Preview()->Status(), QStringLiteral("No picture: the file cannot be read"));

        Window.Open(Svg);
        QCOMPARE(Window.PreviewCentre(), qRgb(0, 0, 0xFF));
    }

    // A FIFO nobody writes to would block the open, and a device would never end: both get an
    // error box at once, from "Open SVG" and from "Convert", and the window goes on.
    void fifoAnswersAtOnce()
    {
        QTemporaryDir Dir;
        const QString Fifo = Dir.filePath(QStringLiteral("pipe.svg"));
        // mkfifo returns 0 on success. Without this check a failure to make the pipe would look
        // like an ordinary missing file.
        QCOMPARE(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
        const QString Error = QStringLiteral("Cannot open file \"%1\". Not a regular file.").arg(Fifo);
        TWindow Window;
        Window.Open(Fifo);
        QCOMPARE(Window.Dialogs->Errors, QStringList{Error});
        QVERIFY(!Window.Preview()->HasPicture());
        // A file opened well and swapped for a FIFO before "Convert".
        Window.Open(WriteFile(Dir, QStringLiteral("swapped.svg"), SquareSvg));
        const QString Swapped = Dir.filePath(QStringLiteral("swapped.svg"));
        // mkfifo fails on a path that exists, so the regular file has to go first.
        QVERIFY(QFile::remove(Swapped));
        QCOMPARE(::mkfifo(QFile::encodeName(Swapped).constData(), 0600), 0);
        Window.Click("btnConvert");
        QCOMPARE(Window.Dialogs->Errors,
                 (QStringList{Error, QStringLiteral("Cannot open file \"%1\". Not a regular file.").arg(Swapped)}));
        // The failed conversion must not leave any of its three output files behind.
        QVERIFY(QDir(Dir.path()).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty());

        Window.Open(WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg));
        QCOMPARE(Window.PreviewCentre(), qRgb(0, 0, 0xFF));
    }

    void sameFileTwiceIsNotParsedAgain()
    {
        QTemporaryDir Dir;
        const QString Svg = WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg);
        TWindow Window;
        Window.Open(Svg);
        Window.Open(Svg);
        // The second open found the same content, so the picture was kept without another parse.
        QCOMPARE(Window.Preview()->ParseCount(), 1);
        // The new colour has as many characters as the old one, so the file keeps its name and
        // size, and a check of those alone would miss the change.
        WriteFile(Dir, QStringLiteral("logo.svg"), QByteArray(SquareSvg).replace("#0000ff", "#00ff00"));
        Window.Open(Svg);
        QCOMPARE(Window.Preview()->ParseCount(), 2);
        QCOMPARE(Window.PreviewCentre(), qRgb(0, 0xFF, 0));
    }

    void convertWritesThreeFilesAndSaysSuccess()
    {
        QTemporaryDir Dir;
        const QString Svg = WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg);
        TWindow Window;
        Window.Open(Svg);
        // Typing into the closed colour box searches its entries and selects "Red", as it does for
        // a user with the keyboard.
        QTest::keyClicks(Window.Colors(), QStringLiteral("red"));
        Window.Click("btnConvert");
        QCOMPARE(Window.Dialogs->Errors, QStringList());
        QCOMPARE(Window.Dialogs->Infos, QStringList{Success(Dir)});
        const QByteArray Foreground = ReadFile(Dir.filePath(QStringLiteral("logo_Foreground.xml")));
        // The red belongs to the small path without fill. The blue rectangle is not part of the
        // drawable, because the text search reads only paths.
        QVERIFY2(Foreground.contains("android:fillColor=\"#FF0000\""), Foreground.constData());
        QVERIFY(ReadFile(Dir.filePath(QStringLiteral("logo_Monochrome.xml"))).contains("<vector"));
        // Convert has no setting for the background in this test, so the file carries white.
        QVERIFY(ReadFile(Dir.filePath(QStringLiteral("logo_Background.xml"))).contains("#FFFFFF"));
    }

    // Ticked, the box reads the SVG as SVG: the rectangle the text search leaves out is drawn, mapped
    // onto the 108 viewport, and nothing is left to report.
    void convertReadsAsFullSvgWhenTicked()
    {
        QTemporaryDir Dir;
        TWindow Window;
        Window.Open(WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg));
        // Ticked after the file was opened, so the change must reach a file already loaded.
        QTest::mouseClick(Window.Control<QCheckBox>("chkFullSvg"), Qt::LeftButton);
        Window.Click("btnConvert");
        QCOMPARE(Window.Dialogs->Errors, QStringList());
        QCOMPARE(Window.Dialogs->Infos, QStringList{Success(Dir)});
        QCOMPARE(LossNote(Window.Dialogs->InfoNotes.value(0)), QString());
        // The full-bleed square reaches beyond the safe zone, which the note says apart from losses.
        QVERIFY2(Window.Dialogs->InfoNotes.value(0).startsWith(QStringLiteral("On the launcher:\nsafe zone: ")),
                 qPrintable(Window.Dialogs->InfoNotes.value(0)));
        // The 100 unit square is scaled by 108 / 100 = 1.08, so its far edges land on 108.
        const QByteArray Foreground = ReadFile(Dir.filePath(QStringLiteral("logo_Foreground.xml")));
        QVERIFY2(Foreground.contains("android:pathData=\"M0 0H108V108H0Z\" android:fillColor=\"#0000FF\""),
                 Foreground.constData());
    }

    void convertTellsWhatTheDrawablesLeaveOut_data()
    {
        // Note is the loss part alone. An empty one means that the box must not report any loss.
        QTest::addColumn<QByteArray>("Svg");
        QTest::addColumn<QString>("Note");
        QTest::newRow("clean") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0h4v4z\"/></svg>")
                               << QString();
        QTest::newRow("kept by the full reading")
            << SquareSvg
            << QStringLiteral("The drawables leave out some of the SVG:\n<rect>: not drawn (line 2)\n\n"
                              "\"Read as full SVG\" would keep more of it.");
        // Two <text> elements on one line are gathered into a single entry with a count and the
        // first line. The full reading drops them as well, so the hint to use it is missing.
        QTest::newRow("lost either way")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\">\n<path d=\"M0 0h4v4z\"/><text>A</text><text>B</text>\n</svg>")
            << QStringLiteral("The drawables leave out some of the SVG:\n<text>: not drawn (2 times, first on line 2)");
    }
    // "Success" stays the message; what the icon lost is the box's note.
    void convertTellsWhatTheDrawablesLeaveOut()
    {
        QFETCH(QByteArray, Svg);
        QFETCH(QString, Note);
        QTemporaryDir Dir;
        TWindow Window;
        Window.Open(WriteFile(Dir, QStringLiteral("icon.svg"), Svg));
        Window.Click("btnConvert");
        QCOMPARE(Window.Dialogs->Errors, QStringList());
        QCOMPARE(Window.Dialogs->Infos, QStringList{Success(Dir)});
        // LossNote cuts off the launcher part, which can be present even when nothing is lost.
        QCOMPARE(LossNote(Window.Dialogs->InfoNotes.value(0)), Note);
    }

    // The cases differ in whether the full reading would gain anything: it does for a <rect>, not
    // for <text>, and there is nothing to gain when all is kept.
    void fullReadingIsOfferedWhereItKeepsMore_data()
    {
        QTest::addColumn<QByteArray>("Svg");
        QTest::addColumn<bool>("Offered");
        QTest::newRow("a <rect> the full reading draws") << SquareSvg << true;
        QTest::newRow("<text> lost either way")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\">\n<path d=\"M0 0h4v4z\"/><text>A</text>\n</svg>") << false;
        QTest::newRow("nothing left out")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0h4v4z\"/></svg>") << false;
    }
    // The result box offers the full reading; taking it ticks the box and converts again.
    void fullReadingIsOfferedWhereItKeepsMore()
    {
        QFETCH(QByteArray, Svg);
        QFETCH(bool, Offered);
        QTemporaryDir Dir;
        TWindow Window;
        Window.Open(WriteFile(Dir, QStringLiteral("logo.svg"), Svg));
        // Queued for all rows, but the fake uses it only for a box that makes the offer. Where
        // none is made it stays in the list and the box is answered with OK.
        Window.Dialogs->ResultAnswers << TResultAnswer::ConvertWithFullReading;
        Window.Click("btnConvert");
        QCOMPARE(Window.Dialogs->Errors, QStringList());
        // Without an offer there is exactly one box, and the reading must stay as it was.
        if (!Offered) {
            QCOMPARE(Window.Dialogs->FullReadingOffers, QList<bool>{false});
            QVERIFY(!Window.Control<QCheckBox>("chkFullSvg")->isChecked());
            return;
        }
        // The second conversion already uses the full reading, so its box offers nothing more.
        // That is what ends the chain after two rounds.
        QCOMPARE(Window.Dialogs->FullReadingOffers, (QList<bool>{true, false}));
        QCOMPARE(Window.Dialogs->Infos, (QStringList{Success(Dir), Success(Dir)}));
        QVERIFY(Window.Control<QCheckBox>("chkFullSvg")->isChecked());
        const QByteArray Foreground = ReadFile(Dir.filePath(QStringLiteral("logo_Foreground.xml")));
        QVERIFY2(Foreground.contains("android:pathData=\"M0 0H108V108H0Z\" android:fillColor=\"#0000FF\""),
                 Foreground.constData());
    }

    void sizeReachesPreviewsFilesAndExport_data()
    {
        QTest::addColumn<int>("Percent");
        QTest::addColumn<bool>("Fit");
        QTest::addColumn<double>("Scale");
        // Scale is the factor expected against the size the SVG itself gives, so 100 percent
        // without fitting is 1.0.
        QTest::newRow("as the SVG places it") << 100 << false << 1.0;
        QTest::newRow("half") << 50 << false << 0.5;
        // The square's corners, 20 * sqrt(2) from the centre, half a dp inside the 33 dp safe zone's edge.
        QTest::newRow("fit to the safe zone") << 100 << true << 1.149;
    }
    // A black 40 dp square in the middle of the canvas, drawn at the chosen size by the launcher
    // icons, the SVG's preview, the files Convert writes, and offered to the export.
    void sizeReachesPreviewsFilesAndExport()
    {
        QFETCH(int, Percent);
        QFETCH(bool, Fit);
        QFETCH(double, Scale);
        QTemporaryDir Dir;
        TWindow Window;
        Window.Open(WriteFile(Dir, QStringLiteral("logo.svg"),
                              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 108 108\">\n"
                              "<path d=\"M34 34h40v40H34z\"/>\n</svg>\n"));
        // Changed after the file was opened, so the new size has to reach drawings that are
        // already there.
        Window.Control<QSpinBox>("spnSize")->setValue(Percent);
        if (Fit)
            Window.Control<QCheckBox>("chkFitSafeZone")->click();
        // While the icon is fitted to the safe zone the percentage has no effect, so its box is
        // disabled, but it keeps its value for the export request checked at the end.
        QCOMPARE(Window.Control("spnSize")->isEnabled(), !Fit);
        // Black where the square reaches at Scale, white just beyond, on the circle icon and in the file.
        const double Inside = 54 + 20 * Scale - 2;
        // At half size the edge is at 54 + 20 * 0.5 = 64, so the samples lie at 62 and 66. Two dp
        // on either side keep them off the blended pixels of the edge itself.
        const double Outside = 54 + 20 * Scale + 2;
        // Turns a dp on the canvas into a pixel on the icon's middle row: 62 dp lies (62 - 18) /
        // 72, about 61 percent, across. A launcher without a picture gives 0, which is neither of
        // the two colours expected.
        const auto LauncherAt = [&](double Dp) {
            if (!QTest::qWaitFor([&] { return !Window.Launcher()->IsDrawing(); }) || !Window.Launcher()->HasPicture())
                return QRgb(0);
            const QRect Circle = TLauncherPreview::IconRect(preview::TIcon::Circle);
            // The icon shows the middle 72 dp of the 108 dp canvas.
            return Window.Launcher()->grab().toImage().pixel(Circle.left() + int((Dp - 18) * Circle.width() / 72),
                                                              Circle.center().y());
        };
        QCOMPARE(LauncherAt(Inside), qRgb(0, 0, 0));
        QCOMPARE(LauncherAt(Outside), qRgb(0xFF, 0xFF, 0xFF));
        // Scale is a computed fraction, so it is compared within 0.001 and awaited, since the
        // preview may take it over later than the launcher does.
        QTRY_VERIFY2(std::abs(Window.Preview()->Scale() - Scale) < 0.001, qPrintable(QString::number(Window.Preview()->Scale())));

        Window.Click("btnConvert");
        QCOMPARE(Window.Dialogs->Errors, QStringList());
        // Drawn at 108 by 108 pixels, so one pixel is one dp and the sample positions serve as
        // pixel indexes.
        const drawing::TImage Drawn =
            drawing::TVectorDrawable(ReadFile(Dir.filePath(QStringLiteral("logo_Foreground.xml"))).toStdString()).Draw(108, 108);
        QVERIFY(qAlpha(Drawn.At(int(Inside), 54)) == 0xFF);
        QVERIFY(qAlpha(Drawn.At(int(Outside), 54)) == 0);
        // Checked again because after Convert the launcher shows the written files, which must
        // have the same size as the drawing made from the options.
        QCOMPARE(LauncherAt(Outside), qRgb(0xFF, 0xFF, 0xFF));
        QCOMPARE(LauncherAt(Inside), qRgb(0, 0, 0));

        // No answer is queued, so the export is cancelled. The click only records the request the
        // dialog was offered.
        Window.Click("btnExportAndroid");
        QCOMPARE(Window.Dialogs->ExportPrevious.size(), 1);
        QCOMPARE(Window.Dialogs->ExportPrevious[0].ScalePercent, Percent);
        QCOMPARE(Window.Dialogs->ExportPrevious[0].FitSafeZone, Fit);
    }

    // The size is kept between starts.
    void sizeIsKept()
    {
        {
            // The inner block destroys the first window before the second is made, so the values
            // can only come from the stored settings.
            TWindow Window;
            Window.Control<QSpinBox>("spnSize")->setValue(61);
            Window.Control<QCheckBox>("chkFitSafeZone")->click();
        }
        TWindow Window;
        QCOMPARE(Window.Control<QSpinBox>("spnSize")->value(), 61);
        QVERIFY(Window.Control<QCheckBox>("chkFitSafeZone")->isChecked());
        QVERIFY(!Window.Control("spnSize")->isEnabled());
    }

    // A dark and a light half: the themed icon in tones keeps them apart, the silhouette does not.
    // Until the user picks, the box follows the reading and the files are the reading's own; the
    // pick reaches the themed icons at once, the files Convert and the export write, and the next start.
    void themedIconChoiceReachesPreviewsFilesAndTheNextStart()
    {
        // The halves run from 18 to 54 and from 54 to 90, which together fill the 72 dp that an
        // icon shows across.
        const QByteArray Svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 108 108\">\n"
                               "<rect x=\"18\" y=\"18\" width=\"36\" height=\"72\" fill=\"#000080\"/>\n"
                               "<rect x=\"54\" y=\"18\" width=\"36\" height=\"72\" fill=\"#FFFF00\"/>\n</svg>\n";
        QTemporaryDir Dir;
        const QString Path = WriteFile(Dir, QStringLiteral("logo.svg"), Svg);
        // Converts the same bytes directly, without the window, to get the file to compare with.
        // No value for Monochrome leaves the choice to the reading.
        const auto Expected = [&](std::optional<TMonochrome> Monochrome) {
            TConvertOptions Options;
            Options.Reading = TReading::Svg;
            Options.Monochrome = Monochrome;
            return QByteArray::fromStdString(ConvertSvgBytes(Svg.toStdString(), "logo.svg", Options).Monochrome);
        };
        // Whether the light theme's icon shows the two halves alike.
        const auto HalvesAlike = [](const TWindow& Window) {
            // The result has three states: alike, different, or empty when there is no picture. An
            // empty one equals neither expectation, so a failed drawing cannot pass as an answer.
            if (!QTest::qWaitFor([&] { return !Window.Launcher()->IsDrawing(); }) || !Window.Launcher()->HasPicture())
                return std::optional<bool>();
            const QRect Icon = TLauncherPreview::IconRect(preview::TIcon::ThemedLight);
            const QImage Image = Window.Launcher()->grab().toImage();
            // The icon shows the middle 72 dp of the 108 dp canvas.
            const auto At = [&](double Dp) { return Image.pixel(Icon.left() + int((Dp - 18) * Icon.width() / 72), Icon.center().y()); };
            // 40 dp lies in the dark half and 70 dp in the light one, both well away from the seam
            // at 54.
            return std::optional<bool>(At(40) == At(70));
        };
        const QString Monochrome = Dir.filePath(QStringLiteral("logo_Monochrome.xml"));
        {
            TWindow Window;
            auto* Box = Window.Control<QComboBox>("cboThemedIcon");
            Window.Open(Path);
            QCOMPARE(Box->currentText(), QStringLiteral("Silhouette"));
            // The text search can only make silhouettes, so there is nothing to choose until the
            // full reading is on.
            QVERIFY(!Box->isEnabled());
            Window.Control<QCheckBox>("chkFullSvg")->click();
            QCOMPARE(Box->currentText(), QStringLiteral("Tones"));
            QVERIFY(Box->isEnabled());
            // The halves already differ although nothing was picked: tones are what the full
            // reading uses by itself.
            QCOMPARE(HalvesAlike(Window), std::optional(false));
            Window.Click("btnConvert");
            QCOMPARE(Window.Dialogs->Errors, QStringList());
            QCOMPARE(ReadFile(Monochrome), Expected(std::nullopt));

            ChooseFromList(Box, QStringLiteral("Silhouette"));
            QCOMPARE(HalvesAlike(Window), std::optional(true));
            Window.Click("btnConvert");
            QCOMPARE(ReadFile(Monochrome), Expected(TMonochrome::Silhouette));
            // If the two results were equal, the comparisons around this line would pass without
            // the pick having any effect.
            QVERIFY(Expected(TMonochrome::Silhouette) != Expected(std::nullopt));
            // Only the folder is set. The name stays at the request's default, which gives the
            // ic_launcher files read below.
            TAndroidExportRequest Request;
            Request.ResDir = Dir.filePath(QStringLiteral("res"));
            Window.Dialogs->ExportAnswers << Request;
            Window.Click("btnExportAndroid");
            QCOMPARE(Window.Dialogs->Errors, QStringList());
            QCOMPARE(ReadFile(Dir.filePath(QStringLiteral("res/drawable/ic_launcher_monochrome.xml"))),
                     Expected(TMonochrome::Silhouette));
        }
        // The first window left the full reading ticked and that is kept too, so the first click
        // below unticks the box and the second ticks it again.
        TWindow Window;
        auto* Box = Window.Control<QComboBox>("cboThemedIcon");
        QCOMPARE(Box->currentText(), QStringLiteral("Silhouette"));
        // The text search has silhouettes only; the pick comes back with the full reading.
        Window.Control<QCheckBox>("chkFullSvg")->click();
        QCOMPARE(Box->currentText(), QStringLiteral("Silhouette"));
        QVERIFY(!Box->isEnabled());
        // The pick made in the first window comes back here in place of the reading's own "Tones",
        // so it was remembered and not just replaced by a default.
        Window.Control<QCheckBox>("chkFullSvg")->click();
        QCOMPARE(Box->currentText(), QStringLiteral("Silhouette"));
        ChooseFromList(Box, QStringLiteral("Tones"));
        Window.Open(Path);
        QCOMPARE(HalvesAlike(Window), std::optional(false));
        Window.Click("btnConvert");
        QCOMPARE(ReadFile(Monochrome), Expected(TMonochrome::Tones));
    }

    // Covers one whole export with all the answers set to values other than the defaults, then a
    // second one that is cancelled.
    void exportWritesTheIconIntoTheResFolder()
    {
        QTemporaryDir Dir;
        const QString Svg = WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg);
        TWindow Window;
        Window.Open(Svg);
        QTest::keyClicks(Window.Colors(), QStringLiteral("red"));
        TAndroidExportRequest Request;
        Request.ResDir = Dir.filePath(QStringLiteral("app/src/main/res"));
        Request.Name = QStringLiteral("ic_logo");
        // The parts 3D, DC and 84 must come back as "#3DDC84" in the background drawable.
        Request.Background = QColor(0x3D, 0xDC, 0x84);
        Request.ScalePercent = 61;
        Window.Dialogs->ExportAnswers << Request;
        Window.Click("btnExportAndroid");
        QCOMPARE(Window.Dialogs->Errors, QStringList());
        QCOMPARE(Window.Dialogs->Infos, QStringList{QStringLiteral("Success: the icon is in %1.").arg(Request.ResDir)});
        // As after Convert, the box tells what the icon lost.
        QVERIFY(Window.Dialogs->InfoNotes.value(0).contains(QStringLiteral("<rect>: not drawn")));
        const QString Res = Request.ResDir + QLatin1Char('/');
        // The colour picked in the window colours the path without fill, as it does for Convert.
        QVERIFY(ReadFile(Res + QStringLiteral("drawable/ic_logo_foreground.xml")).contains("android:fillColor=\"#FF0000\""));
        QVERIFY(ReadFile(Res + QStringLiteral("drawable/ic_logo_background.xml")).contains("#3DDC84"));
        QVERIFY(ReadFile(Res + QStringLiteral("mipmap-anydpi-v26/ic_logo_round.xml")).contains("@drawable/ic_logo_monochrome"));
        const QImage Legacy(Res + QStringLiteral("mipmap-xxxhdpi/ic_logo_round.png"));
        // A launcher icon is 48 dp wide and xxxhdpi has 4 pixels to a dp: 48 * 4 = 192.
        QCOMPARE(Legacy.size(), QSize(192, 192));
        // This picture lies beside the res folder and not in it, so the export also writes to the
        // folder above the one chosen.
        QVERIFY(QFile::exists(Dir.filePath(QStringLiteral("app/src/main/ic_logo-playstore.png"))));
        // The export must not write Convert's own files next to the SVG.
        QVERIFY(!QFile::exists(Dir.filePath(QStringLiteral("logo_Foreground.xml"))));

        // The next export offers the same answers; cancelling it writes and says nothing.
        QFile::remove(Res + QStringLiteral("drawable/ic_logo_foreground.xml"));
        // The answers are used up, so this dialog is cancelled. The file removed just before would
        // be there again if anything had been written all the same.
        Window.Click("btnExportAndroid");
        QCOMPARE(Window.Dialogs->ExportPrevious.size(), 2);
        // The first dialog was offered an empty folder, the second the values accepted in the
        // first.
        QCOMPARE(Window.Dialogs->ExportPrevious[0].ResDir, QString());
        QCOMPARE(Window.Dialogs->ExportPrevious[1].ResDir, Request.ResDir);
        QCOMPARE(Window.Dialogs->ExportPrevious[1].Name, Request.Name);
        QCOMPARE(Window.Dialogs->ExportPrevious[1].Background, Request.Background);
        QCOMPARE(Window.Dialogs->ExportPrevious[1].ScalePercent, 61);
        QVERIFY(!QFile::exists(Res + QStringLiteral("drawable/ic_logo_foreground.xml")));
        // Still the one box of the first export.
        QCOMPARE(Window.Dialogs->Infos.size(), 1);
        QCOMPARE(Window.Dialogs->Errors, QStringList());
    }

    void exportFollowsTheReadingChosen()
    {
        QTemporaryDir Dir;
        TWindow Window;
        Window.Open(WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg));
        // Switched after opening, without a Convert in between, so the export has to take the
        // reading from the box itself.
        Window.Control<QCheckBox>("chkFullSvg")->click();
        TAndroidExportRequest Request;
        Request.ResDir = Dir.filePath(QStringLiteral("res"));
        Window.Dialogs->ExportAnswers << Request;
        Window.Click("btnExportAndroid");
        QCOMPARE(Window.Dialogs->Errors, QStringList());
        QCOMPARE(LossNote(Window.Dialogs->InfoNotes.value(0)), QString());
        // The square is a <rect>, which only the full reading draws.
        const QByteArray Foreground = ReadFile(Dir.filePath(QStringLiteral("res/drawable/ic_launcher_foreground.xml")));
        // Blue may be written in upper case, lower case or shortened; the test cares only that the
        // square is there.
        QVERIFY2(Foreground.contains("#0000FF") || Foreground.contains("#0000ff") || Foreground.contains("#00F"),
                 Foreground.constData());
    }

    void exportFailureSaysWhy()
    {
        QTemporaryDir Dir;
        const QString Svg = WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg);
        // An ordinary file takes the place of the res folder, so the folder cannot be created.
        const QString NotAFolder = WriteFile(Dir, QStringLiteral("res"), "a file");
        TWindow Window;
        Window.Open(Svg);
        TAndroidExportRequest Request;
        Request.ResDir = NotAFolder;
        Window.Dialogs->ExportAnswers << Request;
        Window.Click("btnExportAndroid");
        QCOMPARE(Window.Dialogs->Infos, QStringList());
        QCOMPARE(Window.Dialogs->Errors,
                 QStringList{QStringLiteral("Cannot create folder \"%1\". Not a directory.").arg(NotAFolder)});
        // The file in the way must be left as it was, not replaced by a folder.
        QCOMPARE(ReadFile(NotAFolder), QByteArray("a file"));
    }

    // "%1" in an error stands for the test's folder, which is not known until the test runs.
    // Written is empty in all rows, as a failed conversion leaves no drawable behind.
    void convertFailures_data()
    {
        QTest::addColumn<QString>("Blocked");
        QTest::addColumn<QString>("Error");
        QTest::addColumn<QStringList>("Written");
        // In the words Open uses for a missing file.
        QTest::newRow("input gone") << QStringLiteral("logo.svg")
                                    << QStringLiteral("The specified file was not found\n[%1/logo.svg].")
                                    << QStringList();
        QTest::newRow("foreground") << QStringLiteral("logo_Foreground.xml")
                                    << QStringLiteral("Cannot create file \"%1/logo_Foreground.xml\". Is a directory.")
                                    << QStringList();
        // The three drawables are replaced as one set: a failure on any leaves all three as they were.
        QTest::newRow("monochrome") << QStringLiteral("logo_Monochrome.xml")
                                    << QStringLiteral("Cannot create file \"%1/logo_Monochrome.xml\". Is a directory.")
                                    << QStringList();
        QTest::newRow("background") << QStringLiteral("logo_Background.xml")
                                    << QStringLiteral("Cannot create file \"%1/logo_Background.xml\". Is a directory.")
                                    << QStringList();
    }
    // Blocked names the file that cannot be read (removed) or written (a folder stands in its place).
    void convertFailures()
    {
        QFETCH(QString, Blocked);
        QFETCH(QString, Error);
        QFETCH(QStringList, Written);
        QTemporaryDir Dir;
        TWindow Window;
        Window.Open(WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg));
        // An input is blocked by removing it after it was opened, an output by a folder of the
        // same name, which cannot be replaced by a file.
        if (Blocked.endsWith(QLatin1String(".svg")))
            QVERIFY(QFile::remove(Dir.filePath(Blocked)));
        else
            QVERIFY(QDir(Dir.path()).mkdir(Blocked));
        Window.Click("btnConvert");
        QCOMPARE(Window.Dialogs->Errors, QStringList{Error.contains(QLatin1String("%1")) ? Error.arg(Dir.path()) : Error});
        QVERIFY(Window.Dialogs->Infos.isEmpty());
        // The filter for files leaves out the folder that blocks an output, whose name ends in
        // .xml as well.
        QStringList Files = QDir(Dir.path()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
        QCOMPARE(Files, Written);
        // A failure must leave the window ready for another try.
        QVERIFY(Window.Control("btnConvert")->isEnabled());
    }

    // A row uses either typed text or a key. An empty text types nothing and a key of 0 is not
    // pressed.
    void colourChangeRecoloursThePreview_data()
    {
        QTest::addColumn<QString>("Typed");
        QTest::addColumn<int>("Key");
        QTest::addColumn<QRgb>("Centre");
        QTest::newRow("typed") << QStringLiteral("lime") << 0 << qRgb(0, 0xFF, 0);
        // Black is selected at the start, so one step down takes the entry after it, a dark red of
        // 0x80.
        QTest::newRow("arrow key") << QString() << int(Qt::Key_Down) << qRgb(0x80, 0, 0);
        QTest::newRow("None") << QStringLiteral("none") << 0 << qRgb(0xFF, 0xFF, 0xFF);
        QTest::newRow("Default") << QStringLiteral("default") << 0 << qRgb(0, 0, 0);
    }
    void colourChangeRecoloursThePreview()
    {
        QFETCH(QString, Typed);
        QFETCH(int, Key);
        QFETCH(QRgb, Centre);
        QTemporaryDir Dir;
        TWindow Window;
        Window.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.Form.get()));
        Window.Open(WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg));
        QTest::keyClicks(Window.Colors(), Typed);
        if (Key)
            QTest::keyClick(Window.Colors(), Qt::Key(Key));
        // grab() includes the preview's background, unlike PreviewPixels, so the pixel is what the
        // user sees.
        const QImage Shown = Window.Preview()->grab().toImage();
        QCOMPARE(Shown.pixel(Shown.width() / 2, Shown.height() / 2), Centre);
    }

    // The preview shows what "Convert" will write, not the colour index read as red.
    void systemColourPreviewsAsWritten()
    {
        QTemporaryDir Dir;
        TWindow Window;
        Window.Open(WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg));
        // The text goes past the space on purpose, since the search has to reach "Button Face" and
        // not merely an entry that starts with "Button".
        QTest::keyClicks(Window.Colors(), QStringLiteral("button f"));
        QCOMPARE(Window.Colors()->currentText(), QStringLiteral("Button Face"));
        // A system colour is an index and not a colour value, so it is resolved to the real one
        // before anything is compared with it.
        const QColor Written = TColorBox::ToQColor(ResolveSystemColor(Window.Colors()->Selected()));
        QCOMPARE(Window.Preview()->OverrideColor(), TAlphaColor(Written.rgba()));
        QCOMPARE(Window.PreviewCentre(), Written.rgb());
        Window.Click("btnConvert");
        // QColor::name() gives lower-case digits while the drawable has upper-case ones.
        QVERIFY(ReadFile(Dir.filePath(QStringLiteral("logo_Foreground.xml")))
                    .contains("android:fillColor=\"" + Written.name().toUpper().toLatin1() + "\""));
    }

    void customColourAcceptedThenCancelled()
    {
        QTemporaryDir Dir;
        TWindow Window;
        Window.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.Form.get()));
        Window.Open(WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg));
        // The first colour is accepted; the second is invalid, which the fake turns into a cancel.
        Window.Dialogs->ColorAnswers = {QColor(0x12, 0x34, 0x56), QColor()};

        ChooseFromList(Window.Colors(), QStringLiteral("Custom..."));
        QCOMPARE(Window.PreviewCentre(), qRgb(0x12, 0x34, 0x56));
        // "Custom..." is already the current entry. Choosing it again does not change the index,
        // yet the dialog must open once more.
        ChooseFromList(Window.Colors(), QStringLiteral("Custom..."));
        // The dialog starts from the colour in use: black the first time, the accepted colour the
        // second.
        QCOMPARE(Window.Dialogs->ColorInitial, (QList<QColor>{QColor(Qt::black), QColor(0x12, 0x34, 0x56)}));
        QCOMPARE(Window.PreviewCentre(), qRgb(0x12, 0x34, 0x56));
        // TColor holds red in the low byte, so red 0x12, green 0x34 and blue 0x56 read backwards
        // as 0x563412. Cancelling must leave this value in place.
        QCOMPARE(Window.Colors()->Selected(), TColor(0x563412));
    }

    void ctrlOOpensTheDialog()
    {
        QTemporaryDir Dir;
        const QString Svg = WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg);
        TWindow Window;
        Window.Form->show();
        // A shortcut is only delivered to an active window, so being visible is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(Window.Form.get()));
        // Queued first, because the dialog is asked while the key press is being handled.
        Window.Dialogs->OpenAnswers.push_back(Svg);
        QTest::keyClick(Window.Form.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Window.Dialogs->OpenPrevious, QStringList{QString()});
        QCOMPARE(Window.Text("txtInputFile"), Svg);
        QCOMPARE(Window.PreviewCentre(), qRgb(0, 0, 0xFF));
    }

    // The first argument is the program's own name, so the row "none" holds just that and must
    // open nothing.
    void fileArgumentIsOpened_data()
    {
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<QString>("Opened");
        QTest::newRow("absolute") << QStringList{QStringLiteral("quillmere"), QStringLiteral("%1/logo.svg")}
                                  << QStringLiteral("%1/logo.svg");
        QTest::newRow("relative to the working folder") << QStringList{QStringLiteral("quillmere"), QStringLiteral("logo.svg")}
                                                         << QStringLiteral("%1/logo.svg");
        QTest::newRow("none") << QStringList{QStringLiteral("quillmere")} << QString();
    }
    void fileArgumentIsOpened()
    {
        QFETCH(QStringList, Arguments);
        QFETCH(QString, Opened);
        QTemporaryDir Dir;
        WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg);
        const QString Here = QDir::currentPath();
        // The working folder is changed only around the call. A relative name therefore has to be
        // resolved during the call, since the file is opened later, when the old folder is back.
        QDir::setCurrent(Dir.path());
        TWindow Window;
        OpenFileArgument(*Window.Form, Arguments.replaceInStrings(QStringLiteral("%1"), Dir.path()));
        QDir::setCurrent(Here);
        // Nothing is open yet: the call only schedules the opening, which runs once events are
        // handled.
        QCOMPARE(Window.Text("txtInputFile"), QString());
        QCoreApplication::processEvents();
        QTRY_COMPARE(Window.Text("txtInputFile"), Opened.arg(Dir.path()));
        // The preview stays blank exactly when no file was named.
        QCOMPARE(IsBlank(Window.PreviewPixels()), Opened.isEmpty());
        QVERIFY(Window.Dialogs->Errors.isEmpty());
    }

    // The launcher icons are drawn from what "Convert" writes: the picked colour for a path without
    // fill, and after "Convert" the files as written, here of an SVG changed since it was opened.
    void launcherIconsFollowTheColourAndShowWhatWasWritten()
    {
        const QByteArray Svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 108 108\">\n"
                               "<path d=\"M0 0h108v108H0z\"/>\n</svg>\n";
        QTemporaryDir Dir;
        const QString Path = WriteFile(Dir, QStringLiteral("logo.svg"), Svg);
        TWindow Window;
        Window.Open(Path);
        QCOMPARE(Window.LauncherCentre(), qRgb(0, 0, 0));
        QTest::keyClicks(Window.Colors(), QStringLiteral("red"));
        QCOMPARE(Window.LauncherCentre(), qRgb(0xFF, 0, 0));
        // Opening and recolouring draw the icons but are not conversions, so there are no findings
        // yet.
        QVERIFY(Window.Control<QPlainTextEdit>("txtFindings")->toPlainText().isEmpty());

        // Changed on disk and not opened again, so the window still holds the black version. Green
        // can reach the icons only through what Convert read and wrote.
        WriteFile(Dir, QStringLiteral("logo.svg"), QByteArray(Svg).replace("<path d", "<path fill=\"#00FF00\" d"));
        Window.Click("btnConvert");
        QCOMPARE(Window.Dialogs->Infos, QStringList{Success(Dir)});
        QCOMPARE(Window.LauncherCentre(), qRgb(0, 0xFF, 0));
        QVERIFY(Window.Control<QPlainTextEdit>("txtFindings")
                    ->toPlainText()
                    .startsWith(QStringLiteral("Nothing: the drawables keep all of the SVG.")));

        // A failed open takes away both the icons and the findings, which belong to the file
        // before.
        Window.Open(Dir.filePath(QStringLiteral("gone.svg")));
        QVERIFY(!Window.Launcher()->HasPicture());
        QVERIFY(Window.Control<QPlainTextEdit>("txtFindings")->toPlainText().isEmpty());
    }

    // A circle the text search leaves out shows once the SVG is read as SVG.
    void launcherIconsFollowTheReading()
    {
        QTemporaryDir Dir;
        TWindow Window;
        Window.Open(WriteFile(Dir, QStringLiteral("logo.svg"),
                              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 108 108\">\n"
                              "<circle cx=\"54\" cy=\"54\" r=\"40\" fill=\"#00FF00\"/>\n</svg>\n"));
        // The circle is the only shape, so without it the foreground is empty and the white
        // background shows in the middle.
        QCOMPARE(Window.LauncherCentre(), qRgb(0xFF, 0xFF, 0xFF));
        Window.Control<QCheckBox>("chkFullSvg")->click();
        QCOMPARE(Window.LauncherCentre(), qRgb(0, 0xFF, 0));
        Window.Control<QCheckBox>("chkFullSvg")->click();
        QCOMPARE(Window.LauncherCentre(), qRgb(0xFF, 0xFF, 0xFF));
    }

    // The findings stay in the window after the result box is closed. The circle is lost by the
    // text search but not by the full reading, so both the loss and the hint must be listed.
    void findingsOfTheLastConversionStandBesideThePreview()
    {
        QTemporaryDir Dir;
        TWindow Window;
        Window.Open(WriteFile(Dir, QStringLiteral("logo.svg"),
                              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 108 108\">\n"
                              "<circle cx=\"54\" cy=\"54\" r=\"20\"/>\n<path d=\"M0 0h8v8H0z\"/>\n</svg>\n"));
        Window.Click("btnConvert");
        const QString Findings = Window.Control<QPlainTextEdit>("txtFindings")->toPlainText();
        QVERIFY2(Findings.contains(QLatin1String("<circle>")), qPrintable(Findings));
        QVERIFY2(Findings.contains(QLatin1String("\"Read as full SVG\" would keep more")), qPrintable(Findings));
    }

    // The box and the guide must agree at the start as well; otherwise the first click would
    // switch the wrong way.
    void safeZoneGuideIsSwitchedByItsBox()
    {
        TWindow Window;
        QVERIFY(Window.Launcher()->SafeZoneShown());
        Window.Control<QCheckBox>("chkSafeZone")->click();
        QVERIFY(!Window.Launcher()->SafeZoneShown());
        Window.Control<QCheckBox>("chkSafeZone")->click();
        QVERIFY(Window.Launcher()->SafeZoneShown());
    }

    // The reading, the fill colour, the preview's background and the last folder come back at the
    // next start; the colour recolours the preview from the first picture on.
    void choicesAreKept()
    {
        QTemporaryDir Dir;
        const QString Svg = WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg);
        {
            TWindow Window;
            Window.Open(Svg);
            Window.Control<QCheckBox>("chkFullSvg")->click();
            QTest::keyClicks(Window.Colors(), QStringLiteral("red"));
            // The setter changes only the preview. Emitting the signal by hand plays the user's
            // own pick, which the window answers by storing the choice.
            Window.Preview()->SetBackground(TPreviewBackground::Light);
            Q_EMIT Window.Preview()->BackgroundPicked(TPreviewBackground::Light);
        }
        TWindow Window;
        QVERIFY(Window.Control<QCheckBox>("chkFullSvg")->isChecked());
        QCOMPARE(Window.Colors()->currentText(), QStringLiteral("Red"));
        // Already set before any file is opened, so the first picture is recoloured too. The value
        // is opaque red with the alpha in the high byte.
        QCOMPARE(Window.Preview()->OverrideColor(), TAlphaColor(0xFFFF0000));
        QCOMPARE(Window.Preview()->Background(), TPreviewBackground::Light);
        // Cancelled, as no answer is queued; it only records where the dialog would start. A new
        // window offers the last folder, while one with an open file offers that file.
        Window.Click("btnOpenSvg");
        QCOMPARE(Window.Dialogs->OpenPrevious, QStringList{Dir.path()});
        Window.Open(Svg);
        Window.Click("btnConvert");
        // The blue <rect> is in the file only if the restored tick really sets the reading, not
        // just the look of the box.
        QVERIFY(ReadFile(Dir.filePath(QStringLiteral("logo_Foreground.xml"))).contains("android:pathData=\"M0 0H108V108H0Z\""));
    }

    // A custom colour comes back as the entry's colour.
    void customColourIsKept()
    {
        {
            TWindow Window;
            Window.Dialogs->ColorAnswers = {QColor(0x12, 0x34, 0x56)};
            ChooseFromList(Window.Colors(), QStringLiteral("Custom..."));
        }
        // This window has a new fake with no colour queued, so the colour can come only from the
        // settings.
        TWindow Window;
        QCOMPARE(Window.Colors()->currentText(), QStringLiteral("Custom..."));
        QCOMPARE(Window.Colors()->Selected(), TColor(0x563412));
    }

    // While a conversion is at work the window paints and answers, shows the work, and offers no
    // second conversion; the files come when it ends.
    void conversionRunsOffTheGuiThread()
    {
        QTemporaryDir Dir;
        // Declared before the window and therefore destroyed after it, so the hook is still there
        // while the window goes away.
        TGate Gate;
        TWindow Window;
        Window.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.Form.get()));
        Window.Open(WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg));
        // Clicked directly, because Click waits for the work to end and the gate is holding it.
        QTest::mouseClick(Window.Control<QPushButton>("btnConvert"), Qt::LeftButton);
        QVERIFY(Gate.WaitReached());

        QVERIFY(Window.Form->IsBusy());
        bool Answered = false;
        // A zero timer fires only when the event loop runs, so Answered tells that the GUI thread
        // is not blocked by the conversion.
        QTimer::singleShot(0, Window.Form.get(), [&] { Answered = true; });
        TPaintCounter Paints(Window.Form.get());
        Window.Form->update();
        QTRY_VERIFY(Answered && Paints.Count > 0);
        QVERIFY(Window.Control<QProgressBar>("barWork")->isVisible());
        QVERIFY(Window.Control("lblWork")->isVisible());
        QCOMPARE(Window.Control<QLabel>("lblWork")->text(), QStringLiteral("Converting\u2026"));
        QVERIFY(Window.Control("btnCancel")->isVisible() && Window.Control("btnCancel")->isEnabled());
        QVERIFY(!Window.Control("btnConvert")->isEnabled());
        QVERIFY(!Window.Control("btnExportAndroid")->isEnabled());
        // At the gate the drawables exist only in memory or as staged files, so the folder must
        // not show any of them yet.
        QVERIFY(QDir(Dir.path()).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty());

        Gate.Let();
        // Clicking started the work without waiting, so its end is awaited here before the results
        // are read.
        QTRY_VERIFY(!Window.Form->IsBusy());
        QCOMPARE(Window.Dialogs->Infos, QStringList{Success(Dir)});
        QCOMPARE(QDir(Dir.path()).entryList({QStringLiteral("*.xml")}, QDir::Files).size(), 3);
        QVERIFY(!Window.Control("barWork")->isVisible());
        QVERIFY(!Window.Control("btnCancel")->isVisible());
        QVERIFY(Window.Control("btnConvert")->isEnabled());
    }

    // Cancelled before its files are placed, a conversion writes and tells nothing, and the window
    // may convert again at once.
    void cancelledConversionWritesNothing()
    {
        QTemporaryDir Dir;
        const QString Svg = WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg);
        // An older drawable stands in the place of an output, so the test can tell if a cancelled
        // conversion overwrites it.
        const QString Foreground = WriteFile(Dir, QStringLiteral("logo_Foreground.xml"), "earlier");
        TGate Gate;
        TWindow Window;
        Window.Open(Svg);
        QTest::mouseClick(Window.Control<QPushButton>("btnConvert"), Qt::LeftButton);
        QVERIFY(Gate.WaitReached());
        // Click returns although the worker is still held at the gate: cancelling frees the form
        // without waiting for the thread.
        Window.Click("btnCancel");
        QVERIFY(!Window.Form->IsBusy());
        QVERIFY(Window.Control("btnConvert")->isEnabled());
        // The worker must run to its end and its queued messages must be handled before the
        // checks. Otherwise a late write or box would come after them and go unnoticed.
        Gate.Let();
        TConversionJob::Pool().waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(ReadFile(Foreground), QByteArray("earlier"));
        // Only the older file may be there; the other two drawables must not appear.
        QCOMPARE(QDir(Dir.path()).entryList({QStringLiteral("*.xml")}, QDir::Files),
                 QStringList{QStringLiteral("logo_Foreground.xml")});
        QCOMPARE(Window.Dialogs->Infos, QStringList());
        QCOMPARE(Window.Dialogs->Errors, QStringList());
    }

    // An export cancelled once its files are drawn and staged leaves the res folder as it was: the
    // older icon whole, no new file or folder.
    void cancelledExportWritesNothing()
    {
        QTemporaryDir Dir;
        const QString Svg = WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg);
        QVERIFY(QDir(Dir.path()).mkpath(QStringLiteral("res/drawable")));
        const QString Older = WriteFile(Dir, QStringLiteral("res/drawable/ic_launcher_foreground.xml"), "older");
        // Lists hidden entries as well, so a staged file left behind would show. The iterator
        // promises no order, so the list is sorted before it is compared.
        const auto Tree = [&] {
            QStringList Entries;
            QDirIterator Entry(Dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (Entry.hasNext())
                Entries << Entry.next();
            Entries.sort();
            return Entries;
        };
        // Taken after the SVG and the older icon are in place, so any difference later comes from
        // the export.
        const QStringList Before = Tree();
        TGate Gate;
        TWindow Window;
        Window.Open(Svg);
        TAndroidExportRequest Request;
        Request.ResDir = Dir.filePath(QStringLiteral("res"));
        Window.Dialogs->ExportAnswers << Request;
        QTest::mouseClick(Window.Control<QPushButton>("btnExportAndroid"), Qt::LeftButton);
        QVERIFY(Gate.WaitReached());
        QCOMPARE(Window.Control<QLabel>("lblWork")->text(), QStringLiteral("Exporting\u2026"));
        QVERIFY(Window.Control("btnCancel")->isEnabled());
        Window.Click("btnCancel");
        QVERIFY(!Window.Form->IsBusy());
        QVERIFY(Window.Control("btnExportAndroid")->isEnabled());
        // As with Convert, the held worker has to finish before the folder is compared.
        Gate.Let();
        TConversionJob::Pool().waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(Tree(), Before);
        QCOMPARE(ReadFile(Older), QByteArray("older"));
        QCOMPARE(Window.Dialogs->Infos, QStringList());
        QCOMPARE(Window.Dialogs->Errors, QStringList());
    }

    // Convert and Export wait for an SVG that could be read.
    void convertAndExportNeedAnOpenedSvg()
    {
        QTemporaryDir Dir;
        TWindow Window;
        // The first value is Convert, the second Export. They are read anew at each call.
        const auto Enabled = [&] {
            return QList<bool>{Window.Control("btnConvert")->isEnabled(), Window.Control("btnExportAndroid")->isEnabled()};
        };
        QCOMPARE(Enabled(), (QList<bool>{false, false}));
        Window.Open(WriteFile(Dir, QStringLiteral("logo.svg"), SquareSvg));
        QCOMPARE(Enabled(), (QList<bool>{true, true}));
        // A file that cannot be read takes the permission back, even though a good one was open
        // before.
        Window.Open(Dir.filePath(QStringLiteral("gone.svg")));
        QCOMPARE(Enabled(), (QList<bool>{false, false}));
    }

    // Every button of the window and of the export dialog can be reached with Alt and a letter,
    // no two of one window by the same letter.
    void buttonsHaveMnemonics()
    {
        TWindow Window;
        TExportDialog Export(nullptr, TAndroidExportRequest());
        // Neither of the two is shown; the captions are there once they are constructed. Letters
        // starts empty for each, so the window and the dialog may use the same letter.
        for (QWidget* Owner : {static_cast<QWidget*>(Window.Form.get()), static_cast<QWidget*>(&Export)}) {
            QSet<QChar> Letters;
            QList<std::pair<QWidget*, QString>> Captions;
            for (QAbstractButton* Button : Owner->findChildren<QAbstractButton*>())
                if (!qobject_cast<QDialogButtonBox*>(Button->parentWidget()))
                    Captions.append({Button, Button->text()});
            // In the window, a label's letter reaches the control it names, one that takes input.
            for (QLabel* Label : Owner->findChildren<QLabel*>())
                if (Owner == Window.Form.get() && Label->buddy() && !qobject_cast<QLineEdit*>(Label->buddy()) &&
                    !qobject_cast<QPlainTextEdit*>(Label->buddy()))
                    Captions.append({Label, Label->text()});
            for (const auto& [Control, Text] : Captions) {
                const qsizetype Amp = Text.indexOf(QLatin1Char('&'));
                // A mark at the very end names no letter and fails. A caption that starts with "#"
                // is a value and not words, so it may do without a mark and is then skipped.
                QVERIFY2((Amp >= 0 && Amp + 1 < Text.size()) || Text.startsWith(QLatin1Char('#')),
                         qPrintable(Control->objectName() + QStringLiteral(": ") + Text));
                if (Amp < 0)
                    continue;
                // Alt and a letter ignore case, so "&Open" and "c&opy" would clash.
                const QChar Letter = Text.at(Amp + 1).toLower();
                QVERIFY2(!Letters.contains(Letter), qPrintable(Text));
                Letters.insert(Letter);
            }
        }
    }

    void ctrlQQuitsAndEscClosesTheExportDialog()
    {
        TWindow Window;
        Window.Form->show();
        QVERIFY(QTest::qWaitForWindowActive(Window.Form.get()));
        QTest::keyClick(Window.Form.get(), Qt::Key_Q, Qt::ControlModifier);
        // The window has no unsaved work to ask about, so the shortcut closes it at once.
        QVERIFY(!Window.Form->isVisible());

        TExportDialog Export(nullptr, TAndroidExportRequest());
        Export.show();
        QVERIFY(QTest::qWaitForWindowActive(&Export));
        QTest::keyClick(&Export, Qt::Key_Escape);
        QVERIFY(!Export.isVisible());
        // Hidden alone could also mean accepted; the result tells that Esc cancels.
        QCOMPARE(Export.result(), int(QDialog::Rejected));
    }

    void largerLauncherView_data()
    {
        QTest::addColumn<bool>("ByKeyboard");
        QTest::newRow("click") << false;
        QTest::newRow("Enter") << true;
    }
    // A mask opens a view of it and of both themed icons at 256 pixels, with the safe zone, which
    // follows the colour and the guide's box while open.
    void largerLauncherView()
    {
        QFETCH(bool, ByKeyboard);
        QTemporaryDir Dir;
        TWindow Window;
        Window.Form->show();
        QVERIFY(QTest::qWaitForWindowActive(Window.Form.get()));
        Window.Open(WriteFile(Dir, QStringLiteral("logo.svg"),
                              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 108 108\">\n"
                              "<path d=\"M0 0h108v108H0z\"/>\n</svg>\n"));
        QTest::keyClicks(Window.Colors(), QStringLiteral("red"));
        if (ByKeyboard) {
            Window.Launcher()->setFocus();
            // One step right goes from the first icon to the squircle, so both rows open the view
            // for the same mask.
            QTest::keyClick(Window.Launcher(), Qt::Key_Right);
            QTest::keyClick(Window.Launcher(), Qt::Key_Return);
        } else {
            QTest::mouseClick(Window.Launcher(), Qt::LeftButton, Qt::NoModifier,
                              TLauncherPreview::IconRect(preview::TIcon::Squircle).center());
        }
        // The view is a child of the form and found by its object name, which the last check of
        // this test uses as well.
        auto* View = Window.Form->findChild<TLauncherView*>(QStringLiteral("LauncherView"));
        QVERIFY(View);
        QVERIFY(View->isVisible());
        TLauncherPreview* Large = View->Preview();
        QCOMPARE(Large->Shown(), (QList<preview::TIcon>{preview::TIcon::Squircle, preview::TIcon::ThemedLight,
                                                         preview::TIcon::ThemedDark}));
        // At least 256, as the side may be larger than the minimum.
        QVERIFY(Large->Side() >= 256);
        QVERIFY(Large->SafeZoneShown());
        const auto Centre = [Large](preview::TIcon Icon) {
            // The large preview draws for itself, so its own drawing is awaited after each change,
            // not that of the small one.
            if (!QTest::qWaitFor([Large] { return !Large->IsDrawing(); }) || !Large->HasPicture())
                return QRgb(0);
            return Large->grab().toImage().pixel(Large->Area(Icon).center() + QPoint(20, 20));
        };
        QCOMPARE(Centre(preview::TIcon::Squircle), qRgb(0xFF, 0, 0));
        // The squircle's corner is cut, inside the 256 pixels.
        QVERIFY(Large->grab().toImage().pixel(Large->Area(preview::TIcon::Squircle).topLeft() + QPoint(3, 3)) !=
                qRgb(0xFF, 0, 0));

        // The colour is changed in the main window while the view is open, and the view must
        // follow without being opened again.
        QTest::keyClick(Window.Colors(), Qt::Key_Down);
        QCOMPARE(Window.Colors()->currentText(), QStringLiteral("Lime"));
        QCOMPARE(Centre(preview::TIcon::Squircle), qRgb(0, 0xFF, 0));
        Window.Control<QCheckBox>("chkSafeZone")->click();
        QVERIFY(!Large->SafeZoneShown());
        // Closed with Esc, as every dialog.
        QTest::keyClick(View, Qt::Key_Escape);
        // The view must be deleted and not merely hidden, which can take a turn of the event loop,
        // hence the retry.
        QTRY_VERIFY(!Window.Form->findChild<TLauncherView*>(QStringLiteral("LauncherView")));
    }

    void droppedSvgIsOpened_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<bool>("Taken");
        QTest::newRow("svg") << QStringLiteral("logo.svg") << true;
        QTest::newRow("upper-case extension") << QStringLiteral("LOGO.SVG") << true;
        QTest::newRow("other file") << QStringLiteral("logo.png") << false;
    }
    void droppedSvgIsOpened()
    {
        QFETCH(QString, Name);
        QFETCH(bool, Taken);
        QTemporaryDir Dir;
        // The content is the same good SVG in all rows, so the decision can rest on the name
        // alone.
        const QString Path = WriteFile(Dir, Name, SquareSvg);
        TWindow Window;
        QMimeData Data;
        Data.setUrls({QUrl::fromLocalFile(Path)});
        // Drag events are built and sent by hand, since a test has no real drag to offer.
        // Accepting the enter event is what tells the source that a drop is welcome.
        QDragEnterEvent Enter(QPoint(300, 300), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window.Form.get(), &Enter);
        QCOMPARE(Enter.isAccepted(), Taken);
        // After a refused enter no drop follows, so there is nothing more to check.
        if (!Taken)
            return;
        QDropEvent Drop(QPointF(300, 300), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window.Form.get(), &Drop);
        QVERIFY(Drop.isAccepted());
        // The file may be opened after the drop event has returned, so the path is awaited.
        QTRY_COMPARE(Window.Text("txtInputFile"), Path);
        // The extension is cut whatever its case: "LOGO.SVG" gives "LOGO_Monochrome.xml".
        QCOMPARE(Window.Text("txtOutputMonochrome"), Dir.filePath(QFileInfo(Name).completeBaseName() + "_Monochrome.xml"));
        QCOMPARE(Window.PreviewCentre(), qRgb(0, 0, 0xFF));

        Window.Click("btnOpenSvg");
        // A dropped file counts as the last one chosen, so the next dialog starts from it.
        QCOMPARE(Window.Dialogs->OpenPrevious, QStringList{Path});
    }
};

// Builds the QApplication and runs the tests. The moc output has to follow the class, since
// MainFormTest is defined in this source file.
QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
