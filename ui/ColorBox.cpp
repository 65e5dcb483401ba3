/*
 * Offers a list of named colours in which the first entry stands for a colour chosen in a dialog.
 * Picks from the list, keys, the wheel and typed names meet in Picked, which records the index and
 * emits Change. FStepping is raised around key and wheel handling because the pick arrives during
 * that call, and it keeps the dialog shut. Restore bypasses Picked and so emits nothing.
 */
#include "ColorBox.h"

#include "Dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QIconEngine>

namespace quillmere {

namespace {

// Combo rows and NamedColors indexes are the same numbers, so the custom entry has to stay first
// in that list.
constexpr int CustomIndex = 0;
const QSize SwatchSize(22, 12);

// Swatches are drawn when shown rather than as pixmaps up front: the list has 187 of them
// and making them all would slow the window's start noticeably.
class TSwatchEngine : public QIconEngine {
public:
    explicit TSwatchEngine(const QColor& Color) : FColor(Color) {}

    // A pen of width 0 stays one pixel wide at any scale. The half-pixel inset puts the outline on
    // pixel centres: a 22 by 12 swatch is outlined from 0.5, 0.5 to 21.5, 11.5.
    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode, QIcon::State) override
    {
        Painter->fillRect(Rect, FColor);
        Painter->setPen(QPen(QColor(0x80, 0x80, 0x80), 0));
        Painter->drawRect(QRectF(Rect).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    QIconEngine* clone() const override { return new TSwatchEngine(FColor); }

private:
    QColor FColor;
};

QIcon Swatch(const QColor& Color)
{
    // QIcon takes ownership of the engine.
    return QIcon(new TSwatchEngine(Color));
}

} // namespace

TColorBox::TColorBox(TDialogs& Dialogs, QWidget* Parent) : QComboBox(Parent), FDialogs(Dialogs)
{
    setIconSize(SwatchSize);
    for (const TNamedColor& Entry : NamedColors()) {
        const QString Name = QString::fromUtf8(Entry.Name.data(), static_cast<qsizetype>(Entry.Name.size()));
        // System colours are resolved for the swatch only; Selected returns the list's value
        // unresolved.
        addItem(Swatch(ToQColor(ResolveSystemColor(Entry.Value))), Name);
    }
    // Follows the loop because it replaces the icon of a row that must already exist.
    ShowCustomSwatch();
    setCurrentIndex(findText(QStringLiteral("Black"), Qt::MatchExactly));
    FConfirmedIndex = currentIndex();
    // activated comes from user interaction only, so the setCurrentIndex calls in this class do
    // not lead to Picked.
    connect(this, &QComboBox::activated, this, &TColorBox::Picked);
}

TColor TColorBox::Selected() const
{
    const int Index = currentIndex();
    if (Index == CustomIndex)
        return FCustomColor;
    return NamedColors()[static_cast<std::size_t>(Index)].Value;
}

QColor TColorBox::ToQColor(TColor Color)
{
    // Red sits in the low byte: 0xFF8000 gives red 0, green 128, blue 255.
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

TColor TColorBox::FromQColor(const QColor& Color)
{
    return Color.red() | (Color.green() << 8) | (Color.blue() << 16);
}

void TColorBox::Restore(int Index, TColor CustomColor)
{
    if (Index < 0 || Index >= count())
        return;
    FCustomColor = CustomColor;
    ShowCustomSwatch();
    setCurrentIndex(Index);
    // Without this, cancelling the colour dialog later would jump back to the entry chosen before
    // the restore.
    FConfirmedIndex = Index;
}

void TColorBox::Picked(int Index)
{
    if (Index == CustomIndex && !FStepping) {
        const std::optional<QColor> Chosen = FDialogs.GetColor(this, ToQColor(FCustomColor));
        if (!Chosen) {
            // The box already shows the custom entry by now, so a cancel has to move it back;
            // Change is not emitted.
            setCurrentIndex(FConfirmedIndex);
            return;
        }
        FCustomColor = FromQColor(*Chosen);
        ShowCustomSwatch();
    }
    FConfirmedIndex = Index;
    Q_EMIT Change();
}

bool TColorBox::SelectByPrefix(const QString& Prefix)
{
    for (int Index = 0; Index < count(); ++Index) {
        if (!itemText(Index).startsWith(Prefix, Qt::CaseInsensitive))
            continue;
        // The first match in list order wins. If it is already selected, it still counts as found
        // but emits no Change.
        if (Index != currentIndex()) {
            setCurrentIndex(Index);
            FStepping = true;
            Picked(Index);
            FStepping = false;
        }
        return true;
    }
    return false;
}

void TColorBox::ShowCustomSwatch()
{
    setItemIcon(CustomIndex, Swatch(ToQColor(FCustomColor)));
}

void TColorBox::keyPressEvent(QKeyEvent* Event)
{
    const bool Chord = Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString Text = Event->text();
    // A space counts as typing only inside a name already begun; otherwise it goes to QComboBox
    // like other keys.
    const bool Typing = !Chord && Text.size() == 1 && Text.front().isPrint() && (Text != QLatin1String(" ") || !FTyped.isEmpty());
    if (Typing || Event->key() == Qt::Key_Backspace) {
        // A pause ends the name being typed, as in any list that is searched by typing.
        if (FLastTyped.isValid() && FLastTyped.elapsed() > QApplication::keyboardInputInterval())
            FTyped.clear();
        FLastTyped.start();
        if (Typing) {
            // A letter that matches nothing is dropped: after "bl", a failed "x" leaves "bl", so
            // "u" next looks for "blu".
            if (SelectByPrefix(FTyped + Text))
                FTyped += Text;
        } else if (!FTyped.isEmpty()) {
            // Backspace takes back the last letter: the first name starting with the rest is picked again.
            FTyped.chop(1);
            if (!FTyped.isEmpty())
                SelectByPrefix(FTyped);
        }
        Event->accept();
        return;
    }
    FTyped.clear();
    FStepping = true;
    QComboBox::keyPressEvent(Event);
    FStepping = false;
}

void TColorBox::wheelEvent(QWheelEvent* Event)
{
    FStepping = true;
    QComboBox::wheelEvent(Event);
    FStepping = false;
}

void TColorBox::focusOutEvent(QFocusEvent* Event)
{
    FTyped.clear();
    QComboBox::focusOutEvent(Event);
}

} // namespace quillmere
