/*
 * Checks the application's message boxes and its open and export dialogs without blocking on them.
 * The Make functions hand back a box or dialog that is built but not yet shown, so a test can
 * inspect its properties first, then call open(), which returns at once, and send it keys. Inner
 * widgets are reached through findChild by object name, so renaming one breaks the tests that look
 * for it. What the user would get is read back through selectedFiles() for the open dialog and
 * Request() for the export dialog.
 */
#include <Dialogs.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QSpinBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

using namespace quillmere;

class DialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Set before any test runs, because the message boxes are expected to carry this name as their
    // caption.
    void initTestCase() { QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillmere")); }

    // The rows fit one rule: a full stop is added when the last character's code is above that of
    // the full stop, 0x2E. So "/" (0x2F), digits, letters and "]" get one, while "-" (0x2D), ")"
    // and the quote do not, nor does a text that already ends with one. An empty text stays empty.
    void errorTextEndsWithAFullStop_data()
    {
        QTest::addColumn<QString>("Message");
        QTest::addColumn<QString>("Shown");
        QTest::newRow("letter") << QStringLiteral("Path is empty") << QStringLiteral("Path is empty.");
        QTest::newRow("digit") << QStringLiteral("code 5") << QStringLiteral("code 5.");
        QTest::newRow("bracket") << QStringLiteral("not found\n[/a/b]") << QStringLiteral("not found\n[/a/b].");
        QTest::newRow("slash, just above the full stop") << QStringLiteral("/tmp/") << QStringLiteral("/tmp/.");
        QTest::newRow("non-ASCII letter") << QStringLiteral("Grün") << QStringLiteral("Grün.");
        QTest::newRow("full stop") << QStringLiteral("Done.") << QStringLiteral("Done.");
        QTest::newRow("hyphen, just below") << QStringLiteral("a -") << QStringLiteral("a -");
        QTest::newRow("parenthesis") << QStringLiteral("(x)") << QStringLiteral("(x)");
        QTest::newRow("quote") << QStringLiteral("Cannot create file \"/a\"") << QStringLiteral("Cannot create file \"/a\"");
        QTest::newRow("empty") << QString() << QString();
    }
    void errorTextEndsWithAFullStop()
    {
        QFETCH(QString, Message);
        QFETCH(QString, Shown);
        QCOMPARE(ErrorBoxText(Message), Shown);
    }

    void messageBoxes_data()
    {
        QTest::addColumn<bool>("Error");
        // The icon travels as an int, so the enum needs no registration as a metatype to be a test
        // column.
        QTest::addColumn<int>("Icon");
        QTest::newRow("info") << false << int(QMessageBox::NoIcon);
        QTest::newRow("error") << true << int(QMessageBox::Critical);
    }
    void messageBoxes()
    {
        QFETCH(bool, Error);
        QFETCH(int, Icon);
        // The "<b>" would vanish into bold type if the box guessed the format of its text; the
        // plain format checked below keeps it as written.
        const auto Box = Error ? MakeErrorBox(nullptr, QStringLiteral("Text <b>")) : MakeInfoBox(nullptr, QStringLiteral("Text <b>"));
        QCOMPARE(int(Box->icon()), Icon);
        QCOMPARE(Box->windowTitle(), QStringLiteral("Quillmere"));
        QCOMPARE(Box->text(), QStringLiteral("Text <b>"));
        QCOMPARE(Box->textFormat(), Qt::PlainText);
        QCOMPARE(Box->buttons().size(), 1);
        QAbstractButton* Ok = Box->button(QMessageBox::Ok);
        QVERIFY(Ok);
        QCOMPARE(Ok->text(), QStringLiteral("OK"));
        QCOMPARE(Box->defaultButton(), Ok);

        // exec() would block here until the box was closed, so the key could not be sent; open()
        // lets the test go on. Escape must count as a click on OK, the only button.
        Box->open();
        QTest::keyClick(Box.get(), Qt::Key_Escape);
        QTRY_VERIFY(!Box->isVisible());
        QCOMPARE(Box->clickedButton(), Ok);
    }

    // A window manager draws the caption in the title bar of the box's width; "Success" alone
    // made it so narrow that the caption was cut.
    void shortMessageLeavesRoomForTheCaption()
    {
        const auto Box = MakeInfoBox(nullptr, QStringLiteral("Success"));
        // The box has to be opened before it is measured, as its final width is settled when it is
        // laid out for showing.
        Box->open();
        QFont Bold = Box->font();
        Bold.setBold(true);
        // The caption is measured in bold, as title bars often draw it, and 100 pixels are left
        // over for the window's own buttons and margins.
        QVERIFY(Box->width() >= QFontMetrics(Bold).horizontalAdvance(QStringLiteral("Quillmere")) + 100);
        Box->close();
    }

    // "Success" first, then the folder as a link that opens it; a folder that looks like markup is
    // shown as it is; the full reading's button only when offered, and Esc answers OK.
    void resultBoxLinksTheFolder_data()
    {
        QTest::addColumn<bool>("Offer");
        QTest::newRow("plain") << false;
        QTest::newRow("with the full reading's offer") << true;
    }
    void resultBoxLinksTheFolder()
    {
        QFETCH(bool, Offer);
        TResultBox Result;
        Result.Lead = QStringLiteral("Success: the three drawables are in");
        // The folder's name holds markup on purpose, to show that it is escaped wherever it enters
        // rich text.
        Result.Folder = QStringLiteral("/tmp/<b>icons");
        Result.OfferFullReading = Offer;
        const auto Box = MakeResultBox(nullptr, Result);
        // ResultText gives the same sentence without markup, so the folder appears there
        // unescaped, followed by the closing full stop.
        QCOMPARE(ResultText(Result), QStringLiteral("Success: the three drawables are in /tmp/<b>icons."));
        // QMessageBox gives its main text label this object name. It is an internal name of Qt's,
        // so the check for null comes before any use.
        auto* Label = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(Label);
        QVERIFY(Label->text().startsWith(QLatin1String("Success")));
        // The folder is escaped twice over, in two ways: percent-encoded in the address, where "<"
        // is %3C, and as entities in the visible text, where it is &lt;. The full stop stays
        // outside the link, so it is not part of what is opened.
        QCOMPARE(Label->text(), QStringLiteral("Success: the three drawables are in "
                                               "<a href=\"file:///tmp/%3Cb%3Eicons\">/tmp/&lt;b&gt;icons</a>."));
        // Without this flag a click would only emit linkActivated and open nothing; the mouse flag
        // below is what makes the link clickable at all.
        QVERIFY(Label->openExternalLinks());
        QVERIFY(Label->textInteractionFlags() & Qt::LinksAccessibleByMouse);
        QCOMPARE(Box->findChild<QPushButton*>(QStringLiteral("btnConvertFullReading")) != nullptr, Offer);
        // Both roles are checked in both rows, since the offer adds a second button and neither
        // Esc nor Return may start the full reading by accident.
        QCOMPARE(Box->escapeButton(), Box->button(QMessageBox::Ok));
        QCOMPARE(Box->defaultButton(), Box->button(QMessageBox::Ok));
    }

    // A note that starts like markup is shown as it is written.
    void infoBoxNoteIsPlainText()
    {
        // Both lines begin with a tag, which Qt's automatic format detection could take for rich
        // text; the label's format is therefore checked as well as the text.
        const QString Note = QStringLiteral("<circle>: not drawn (line 3)\n<b>stroke</b>: not drawn");
        const auto Box = MakeInfoBox(nullptr, QStringLiteral("Success"), Note);
        QCOMPARE(Box->text(), QStringLiteral("Success"));
        QCOMPARE(Box->informativeText(), Note);
        auto* Label = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(Label);
        QCOMPARE(Label->textFormat(), Qt::PlainText);
        // With no note given, the informative text stays empty.
        QVERIFY(MakeInfoBox(nullptr, QStringLiteral("Success"))->informativeText().isEmpty());
    }

    void openDialogLooks()
    {
        const auto Dialog = MakeOpenDialog(nullptr, QString());
        // A native dialog has no Qt widgets inside, so the encoding list and the file name field
        // would not be found.
        QVERIFY(Dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(Dialog->acceptMode(), QFileDialog::AcceptOpen);
        // AnyFile lets the user name a file that does not exist; ExistingFile would refuse it.
        QCOMPARE(Dialog->fileMode(), QFileDialog::AnyFile);
        QCOMPARE(Dialog->windowTitle(), QStringLiteral("Open"));
        QCOMPARE(Dialog->nameFilters(), (QStringList{QStringLiteral("SVG images (*.svg *.SVG)"), QStringLiteral("All Files (*)")}));
        QCOMPARE(Dialog->selectedNameFilter(), QStringLiteral("SVG images (*.svg *.SVG)"));
        auto* Encodings = Dialog->findChild<QComboBox*>(QStringLiteral("EncodingComboBox"));
        QVERIFY(Encodings);
        QStringList Names;
        for (int Index = 0; Index < Encodings->count(); ++Index)
            Names << Encodings->itemText(Index);
        // Order matters as well as content: the list is compared as a whole, and its current entry
        // must be "ANSI".
        QCOMPARE(Names, (QStringList{"ANSI", "ASCII", "Unicode", "Big Endian Unicode", "UTF-8", "UTF-7"}));
        QCOMPARE(Encodings->currentText(), QStringLiteral("ANSI"));
    }

    void openDialogAcceptsATypedNameOfNoFile()
    {
        QTemporaryDir Dir;
        const auto Dialog = MakeOpenDialog(nullptr, QString());
        // The directory is set first, because the typed name is relative and is resolved against
        // it. The temporary directory is empty, so the name surely matches no file.
        Dialog->setDirectory(Dir.path());
        Dialog->open();
        auto* Name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(Name);
        QTest::keyClicks(Name, QStringLiteral("new-logo.svg"));
        QTest::keyClick(Name, Qt::Key_Return);
        // The result is polled, as accepting may take a turn of the event loop; selectedFiles()
        // then gives the full path, not the bare name typed.
        QTRY_COMPARE(Dialog->result(), int(QDialog::Accepted));
        QCOMPARE(Dialog->selectedFiles(), QStringList{Dir.filePath(QStringLiteral("new-logo.svg"))});
    }

    void openDialogFillsInThePreviousChoice()
    {
        QTemporaryDir Dir;
        // filePath() only joins the names and creates nothing, so the previous choice need not
        // exist any more. The dialog splits it: the directory becomes the current one and
        // "logo.svg" goes into the name field.
        const QString Previous = Dir.filePath(QStringLiteral("logo.svg"));
        const auto Dialog = MakeOpenDialog(nullptr, Previous);
        QCOMPARE(Dialog->directory().absolutePath(), Dir.path());
        Dialog->open();
        auto* Name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(Name);
        QCOMPARE(Name->text(), QStringLiteral("logo.svg"));
        // Return with nothing typed must give back the same full path, which shows that the two
        // parts are joined again correctly.
        QTest::keyClick(Name, Qt::Key_Return);
        QTRY_COMPARE(Dialog->result(), int(QDialog::Accepted));
        QCOMPARE(Dialog->selectedFiles(), QStringList{Previous});
    }

    void exportDialogStartsFromThePreviousAnswers()
    {
        // Each value set here must come back from Request() untouched. FitSafeZone is left alone
        // and expected to be off.
        TAndroidExportRequest Previous;
        Previous.ResDir = QStringLiteral("/p/app/src/main/res");
        Previous.Name = QStringLiteral("ic_quill");
        Previous.Background = QColor(0x3D, 0xDC, 0x84);
        Previous.ScalePercent = 61;
        TExportDialog Dialog(nullptr, Previous);
        const TAndroidExportRequest Shown = Dialog.Request();
        QCOMPARE(Shown.ResDir, Previous.ResDir);
        QCOMPARE(Shown.Name, Previous.Name);
        QCOMPARE(Shown.Background, Previous.Background);
        QCOMPARE(Shown.ScalePercent, 61);
        QCOMPARE(Shown.FitSafeZone, false);
        // The button's text shows the background as #RRGGBB in upper case: 0x3D, 0xDC, 0x84 gives
        // "#3DDC84".
        QCOMPARE(Dialog.findChild<QPushButton*>(QStringLiteral("btnBackground"))->text(), QStringLiteral("#3DDC84"));

        auto* Fit = Dialog.findChild<QCheckBox*>(QStringLiteral("chkFitSafeZone"));
        auto* Scale = Dialog.findChild<QSpinBox*>(QStringLiteral("spnScale"));
        QVERIFY(Scale->isEnabled());
        // The percentage can be edited only while fitting is off, so ticking the box disables the
        // field at once, and Request() reports the choice without OK being pressed.
        Fit->click();
        QVERIFY(!Scale->isEnabled());
        QVERIFY(Dialog.Request().FitSafeZone);
    }

    // OK stays off until the folder is given and the name is one Android takes; the dialog says what is wrong.
    void exportDialogChecksTheName_data()
    {
        QTest::addColumn<QString>("ResDir");
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Problem");
        QTest::newRow("default name") << "res" << "ic_launcher" << QString();
        // A missing folder is not a problem of the name: the label stays empty, yet OK is off.
        QTest::newRow("no folder") << "" << "ic_launcher" << QString();
        // Upper case gets the same message as the hyphen below with a reason added, since it too
        // breaks the allowed set of characters.
        QTest::newRow("upper case") << "res" << "Ic_launcher"
                                    << "The name must contain only [a-z0-9_]: Android wants lower-case letters";
        QTest::newRow("hyphen") << "res" << "fe-heart" << "The name must contain only [a-z0-9_]";
        QTest::newRow("digit first") << "res" << "1icon" << "The name must start with a letter";
        // "new" has only allowed characters and starts with a letter, so nothing but the keyword
        // rule can refuse it.
        QTest::newRow("keyword") << "res" << "new" << "The name must not be a Java keyword";
        QTest::newRow("empty") << "res" << "" << "The name must not be empty";
    }
    void exportDialogChecksTheName()
    {
        QFETCH(QString, ResDir);
        QFETCH(QString, Name);
        QFETCH(QString, Problem);
        TExportDialog Dialog(nullptr, TAndroidExportRequest());
        auto* Res = Dialog.findChild<QLineEdit*>(QStringLiteral("txtResDir"));
        auto* NameEdit = Dialog.findChild<QLineEdit*>(QStringLiteral("txtName"));
        // Both fields are emptied first, so that a prefilled value cannot mix with what is typed.
        // An empty row value sends no keys and leaves its field empty.
        Res->clear();
        QTest::keyClicks(Res, ResDir);
        NameEdit->clear();
        QTest::keyClicks(NameEdit, Name);
        QCOMPARE(Dialog.findChild<QLabel*>(QStringLiteral("lblNameProblem"))->text(), Problem);
        auto* Buttons = Dialog.findChild<QDialogButtonBox*>(QStringLiteral("Buttons"));
        // OK depends on both fields together: "res" with "ic_launcher" turns it on, while "res"
        // with "1icon", or an empty folder with a good name, keeps it off.
        QCOMPARE(Buttons->button(QDialogButtonBox::Ok)->isEnabled(), Problem.isEmpty() && !ResDir.isEmpty());
        // Request() returns what was typed even when the name is refused, so a caller has to rely
        // on the dialog's acceptance, not on Request(), for a valid name.
        QCOMPARE(Dialog.Request().Name, Name);
        QCOMPARE(Dialog.Request().ResDir, ResDir);
    }
};

// The dialogs are widgets, so the main made here must build a QApplication; the include after it
// brings in the moc code of the class above.
QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
