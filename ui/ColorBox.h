// ColorBox1: the fill-colour drop-down, one swatch and name per entry of the library's colour list.
#pragma once

#include <quillmere/SvgXmlConverter.h>

#include <QComboBox>
#include <QElapsedTimer>

namespace quillmere {

class TDialogs;

class TColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColorBox(TDialogs& Dialogs, QWidget* Parent = nullptr);

    // The entry's colour value; for "Custom..." the colour last accepted in the colour dialog.
    TColor Selected() const;
    TColor CustomColor() const { return FCustomColor; }
    // Selects the entry at Index with CustomColor as the custom colour, as a pick of an earlier
    // run; reports no change. An index out of the list is ignored.
    void Restore(int Index, TColor CustomColor);

    static QColor ToQColor(TColor Color);
    static TColor FromQColor(const QColor& Color);

Q_SIGNALS:
    // Only the user's own picks: the list, arrow keys, typing a name's start, Backspace.
    void Change();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    void Picked(int Index);
    bool SelectByPrefix(const QString& Prefix);
    void ShowCustomSwatch();

    TDialogs& FDialogs;
    TColor FCustomColor = clBlack;
    // Where to return to when the colour dialog for "Custom..." is cancelled.
    int FConfirmedIndex = -1;
    // A pick of "Custom..." by key or wheel only moves onto it; the dialog is for a deliberate choice from the list.
    bool FStepping = false;
    QString FTyped;
    QElapsedTimer FLastTyped;
};

} // namespace quillmere
