#include "ColorBox.h"

#include "Dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace quillmere {

namespace {

constexpr int CustomIndex = 0;
const QSize SwatchSize(22, 12);

QIcon Swatch(const QColor& Color)
{
    QIcon Icon;
    // Both scales are drawn so the frame stays one device pixel sharp on a 2x screen.
    for (const int Scale : {1, 2}) {
        QPixmap Pixmap(SwatchSize * Scale);
        Pixmap.setDevicePixelRatio(Scale);
        Pixmap.fill(Color);
        QPainter Painter(&Pixmap);
        Painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 0));
        Painter.drawRect(QRectF(0, 0, SwatchSize.width() - 1.0 / Scale, SwatchSize.height() - 1.0 / Scale));
        Painter.end();
        Icon.addPixmap(Pixmap);
    }
    return Icon;
}

} // namespace

TColorBox::TColorBox(TDialogs& Dialogs, QWidget* Parent) : QComboBox(Parent), FDialogs(Dialogs)
{
    setIconSize(SwatchSize);
    for (const TNamedColor& Entry : NamedColors()) {
        const QString Name = QString::fromUtf8(Entry.Name.data(), static_cast<qsizetype>(Entry.Name.size()));
        addItem(Swatch(ToQColor(ResolveSystemColor(Entry.Value))), Name);
    }
    ShowCustomSwatch();
    setCurrentIndex(findText(QStringLiteral("Black"), Qt::MatchExactly));
    FConfirmedIndex = currentIndex();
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
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

TColor TColorBox::FromQColor(const QColor& Color)
{
    return Color.red() | (Color.green() << 8) | (Color.blue() << 16);
}

void TColorBox::Picked(int Index)
{
    if (Index == CustomIndex && !FStepping) {
        const std::optional<QColor> Chosen = FDialogs.GetColor(this, ToQColor(FCustomColor));
        if (!Chosen) {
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
    const bool Typing = !Chord && Text.size() == 1 && Text.front().isPrint() && (Text != QLatin1String(" ") || !FTyped.isEmpty());
    if (Typing || Event->key() == Qt::Key_Backspace) {
        // A pause ends the name being typed, as in any list that is searched by typing.
        if (FLastTyped.isValid() && FLastTyped.elapsed() > QApplication::keyboardInputInterval())
            FTyped.clear();
        FLastTyped.start();
        if (Typing) {
            if (SelectByPrefix(FTyped + Text))
                FTyped += Text;
        } else if (!FTyped.isEmpty()) {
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
