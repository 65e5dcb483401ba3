/*
 * Drives a colour combo box from code, by keys and with the mouse, and checks which entry ends up
 * current, which colour it gives and how often Change is emitted. Every test builds a fresh box on
 * its own TFakeDialogs: ColorAnswers holds the colours to be picked and ColorInitial records the
 * colour each question started from, so an empty ColorInitial proves that nothing was asked.
 * Functions ending in _data fill the rows that Qt Test feeds, one at a time, to the function of
 * the same name.
 */
#include "FakeDialogs.h"

#include <ColorBox.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace quillmere;
using quillmere::test::TFakeDialogs;

namespace {

// Chooses the entry with the mouse from the open list, as a user would.
void ClickEntry(TColorBox& Box, const QString& Name)
{
    // The click needs a list that is really on screen, so the helper waits for it to show, and
    // afterwards waits for it to close before the caller compares anything. A failed wait returns
    // only from this helper; the calling test still goes on.
    Box.showPopup();
    QAbstractItemView* View = Box.view();
    QTRY_VERIFY(View->isVisible());
    const QModelIndex Index = View->model()->index(Box.findText(Name, Qt::MatchExactly), 0);
    // With 187 entries most lie outside the visible part; unless scrolled to, an entry's rectangle
    // could fall outside the viewport and the click would miss it.
    View->scrollTo(Index);
    QTest::mouseClick(View->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(), View->visualRect(Index).center());
    QTRY_VERIFY(!View->isVisible());
}

} // namespace

class ColorBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. The interval is a day in milliseconds, 86,400,000, which
    // still fits an int, so letters typed one after another stay one prefix: "mo" is searched as
    // "mo", not as "m" and then "o".
    void initTestCase()
    {
        // Typing a name's start must not depend on how fast the test machine types.
        QApplication::setKeyboardInputInterval(24 * 60 * 60 * 1000);
    }

    void listsTheLibraryColoursWithBlackSelected()
    {
        TFakeDialogs Dialogs;
        TColorBox Box(Dialogs);
        QCOMPARE(Box.count(), 187);
        QCOMPARE(std::size_t(Box.count()), NamedColors().size());
        for (int Index = 0; Index < Box.count(); ++Index)
            QCOMPARE(Box.itemText(Index).toStdString(), std::string(NamedColors()[std::size_t(Index)].Name));
        QCOMPARE(Box.itemText(0), QStringLiteral("Custom..."));
        QCOMPARE(Box.itemText(186), QStringLiteral("Black"));
        // Black is listed twice, at 1 and at 186. The box starts on the first, which is why one
        // step up reaches "Custom..." and one step down "Maroon".
        QCOMPARE(Box.currentIndex(), 1);
        QCOMPARE(Box.Selected(), clBlack);
        QVERIFY(!Box.itemIcon(1).isNull());
    }

    void selectedValue_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<TColor>("Value");
        QTest::newRow("standard") << QStringLiteral("Red") << TColor(0x0000FF);
        QTest::newRow("extended") << QStringLiteral("Money Green") << TColor(0xC0DCC0);
        // The low byte of a TColor is red and the third is blue: Tomato, #FF6347 in web order,
        // becomes 0x4763FF.
        QTest::newRow("web") << QStringLiteral("Tomato") << TColor(0x4763FF);
        QTest::newRow("system") << QStringLiteral("Button Face") << TColor(0xFF00000F);
        QTest::newRow("Default") << QStringLiteral("Default") << clDefault;
        QTest::newRow("None") << QStringLiteral("None") << clNone;
        QTest::newRow("Custom... before any pick") << QStringLiteral("Custom...") << clBlack;
    }
    void selectedValue()
    {
        QFETCH(QString, Name);
        QFETCH(TColor, Value);
        TFakeDialogs Dialogs;
        TColorBox Box(Dialogs);
        QSignalSpy Changes(&Box, &TColorBox::Change);
        // Setting the index from code is silent: Change is not emitted, and even "Custom..." opens
        // no question. Before any pick that entry gives black.
        Box.setCurrentIndex(Box.findText(Name, Qt::MatchExactly));
        QCOMPARE(Box.Selected(), Value);
        QCOMPARE(Changes.count(), 0);
        QVERIFY(Dialogs.ColorInitial.isEmpty());
    }

    void keysReportChanges_data()
    {
        QTest::addColumn<QList<int>>("Keys");
        QTest::addColumn<QString>("Typed");
        QTest::addColumn<QString>("Current");
        QTest::addColumn<int>("Changes");
        QTest::newRow("down arrow") << QList<int>{Qt::Key_Down} << QString() << QStringLiteral("Maroon") << 1;
        QTest::newRow("up arrow onto Custom... asks nothing") << QList<int>{Qt::Key_Up} << QString() << QStringLiteral("Custom...") << 1;
        // Changes counts the moves, not the keys: "m" leaves Black for one entry and "mo" goes on
        // to Money Green, so two.
        QTest::newRow("name start") << QList<int>() << QStringLiteral("mo") << QStringLiteral("Money Green") << 2;
        QTest::newRow("any letter case") << QList<int>() << QStringLiteral("SKY") << QStringLiteral("Sky Blue") << 2;
        QTest::newRow("space inside a name") << QList<int>() << QStringLiteral("money g") << QStringLiteral("Money Green") << 2;
        QTest::newRow("start of the current name") << QList<int>() << QStringLiteral("bla") << QStringLiteral("Black") << 0;
        // "r" moves to Red, "e" and "d" keep it, and "redq" matches nothing, so the selection
        // stays with one change reported.
        QTest::newRow("no such name") << QList<int>() << QStringLiteral("redq") << QStringLiteral("Red") << 1;
        // Backspace shortens the prefix from "mo" to "m" and searches again, which moves back to
        // Maroon as the third change.
        QTest::newRow("backspace") << QList<int>{Qt::Key_Backspace} << QStringLiteral("mo") << QStringLiteral("Maroon") << 3;
        QTest::newRow("backspace with nothing typed") << QList<int>{Qt::Key_Backspace} << QString() << QStringLiteral("Black") << 0;
    }
    void keysReportChanges()
    {
        QFETCH(QList<int>, Keys);
        QFETCH(QString, Typed);
        QFETCH(QString, Current);
        QFETCH(int, Changes);
        TFakeDialogs Dialogs;
        TColorBox Box(Dialogs);
        QSignalSpy Spy(&Box, &TColorBox::Change);
        // The text is typed before the keys are pressed, so that Backspace has a prefix to
        // shorten. An empty Typed sends nothing.
        QTest::keyClicks(&Box, Typed);
        for (const int Key : Keys)
            QTest::keyClick(&Box, Qt::Key(Key));
        QCOMPARE(Box.currentText(), Current);
        QCOMPARE(Spy.count(), Changes);
        QVERIFY(Dialogs.ColorInitial.isEmpty());
    }

    void mouseChoiceReportsAChange()
    {
        TFakeDialogs Dialogs;
        TColorBox Box(Dialogs);
        Box.show();
        QSignalSpy Spy(&Box, &TColorBox::Change);
        ClickEntry(Box, QStringLiteral("Lime"));
        QCOMPARE(Box.currentText(), QStringLiteral("Lime"));
        QCOMPARE(Spy.count(), 1);
    }

    void customColourFromTheList()
    {
        TFakeDialogs Dialogs;
        // The second answer is an invalid QColor, which is how Qt's colour dialog reports a
        // cancel.
        Dialogs.ColorAnswers = {QColor(0x12, 0x34, 0x56), QColor()};
        TColorBox Box(Dialogs);
        Box.show();
        QSignalSpy Spy(&Box, &TColorBox::Change);

        ClickEntry(Box, QStringLiteral("Custom..."));
        QCOMPARE(Dialogs.ColorInitial, QList<QColor>{QColor(Qt::black)});
        QCOMPARE(Spy.count(), 1);
        QCOMPARE(Box.currentText(), QStringLiteral("Custom..."));
        // The picked #123456 is held with its bytes reversed, 0x563412. The icon of entry 0 must
        // take the new colour too, which is read at the middle of a 22 by 12 pixmap.
        QCOMPARE(Box.Selected(), TColor(0x563412));
        QCOMPARE(Box.itemIcon(0).pixmap(QSize(22, 12)).toImage().pixelColor(11, 6), QColor(0x12, 0x34, 0x56));

        ClickEntry(Box, QStringLiteral("Red"));
        ClickEntry(Box, QStringLiteral("Custom..."));
        QCOMPARE(Dialogs.ColorInitial.size(), 2);
        // The second question starts from the colour picked before, not from black. Its cancel
        // puts the box back on Red without a report, so the count of 2 is the first pick plus Red,
        // and the custom colour is kept.
        QCOMPARE(Dialogs.ColorInitial.last(), QColor(0x12, 0x34, 0x56));
        QCOMPARE(Spy.count(), 2);
        QCOMPARE(Box.currentText(), QStringLiteral("Red"));
        QCOMPARE(Box.CustomColor(), TColor(0x563412));
    }
};

// Supplies a main with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(ColorBoxTest)
#include "ColorBoxTest.moc"
