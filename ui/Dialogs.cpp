#include "Dialogs.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>

namespace quillmere {

namespace {

// A title bar's icon, buttons and margins, with room to spare for a window manager's wider font.
constexpr int CaptionRoom = 120;
constexpr int NoteWidth = 480;

std::unique_ptr<QMessageBox> MakeBox(QMessageBox::Icon Icon, QWidget* Parent, const QString& Text)
{
    auto Box = std::make_unique<QMessageBox>(Icon, QGuiApplication::applicationDisplayName(), Text,
                                             QMessageBox::Ok, Parent);
    Box->setDefaultButton(QMessageBox::Ok);
    Box->setEscapeButton(QMessageBox::Ok);
    // A path in a message may contain "<"; it must be shown as it is, not taken for markup.
    Box->setTextFormat(Qt::PlainText);
    // The box is as wide as its text, and a short one such as "Success" left the window manager
    // too little title bar for the caption: a row of the width the caption needs, with room for
    // the title bar's icon and buttons, keeps it whole.
    if (auto* Grid = qobject_cast<QGridLayout*>(Box->layout())) {
        QFont Bold = Box->font();
        Bold.setBold(true);
        const int Width = QFontMetrics(Bold).horizontalAdvance(Box->windowTitle()) + CaptionRoom;
        Grid->addItem(new QSpacerItem(Width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), Grid->rowCount(), 0, 1,
                      Grid->columnCount());
    }
    return Box;
}

} // namespace

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* Parent, const QString& Previous)
{
    auto Dialog = std::make_unique<QFileDialog>(Parent);
    Dialog->setObjectName(QStringLiteral("OpenTextFileDialog1"));
    Dialog->setOption(QFileDialog::DontUseNativeDialog);
    Dialog->setAcceptMode(QFileDialog::AcceptOpen);
    Dialog->setFileMode(QFileDialog::AnyFile);
    Dialog->setNameFilters({QLatin1String(SvgFilter), QLatin1String(AllFilesFilter)});
    if (QFileInfo(Previous).isDir())
        Dialog->setDirectory(Previous);
    else if (!Previous.isEmpty())
        Dialog->selectFile(Previous);

    // The non-native dialog lays itself out in a grid; the list goes in a row of its own below the file type.
    if (auto* Grid = qobject_cast<QGridLayout*>(Dialog->layout())) {
        auto* Label = new QLabel(QStringLiteral("Encoding:"), Dialog.get());
        auto* Encodings = new QComboBox(Dialog.get());
        Encodings->setObjectName(QStringLiteral("EncodingComboBox"));
        for (const char* Name : EncodingNames)
            Encodings->addItem(QString::fromLatin1(Name));
        Encodings->setCurrentIndex(0);
        Label->setBuddy(Encodings);
        const int Row = Grid->rowCount();
        Grid->addWidget(Label, Row, 0);
        Grid->addWidget(Encodings, Row, 1);
    }
    return Dialog;
}

std::unique_ptr<QMessageBox> MakeInfoBox(QWidget* Parent, const QString& Text, const QString& Note)
{
    auto Box = MakeBox(QMessageBox::NoIcon, Parent, Text);
    if (!Note.isEmpty()) {
        Box->setInformativeText(Note);
        // The box guesses the note's format, and a note that starts with "<circle>" would pass
        // for markup and lose its words.
        if (auto* Label = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            Label->setTextFormat(Qt::PlainText);
        // Room for a finding on one line, where the box would wrap it after a few words.
        if (auto* Grid = qobject_cast<QGridLayout*>(Box->layout()))
            Grid->addItem(new QSpacerItem(NoteWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), Grid->rowCount(), 0,
                          1, Grid->columnCount());
    }
    return Box;
}

std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* Parent, const QString& Text)
{
    return MakeBox(QMessageBox::Critical, Parent, Text);
}

QString ResultText(const TResultBox& Box)
{
    return Box.Lead + QLatin1Char(' ') + Box.Folder + QLatin1Char('.');
}

std::unique_ptr<QMessageBox> MakeResultBox(QWidget* Parent, const TResultBox& Result)
{
    auto Box = MakeInfoBox(Parent, ResultText(Result), Result.Note);
    Box->setObjectName(QStringLiteral("ResultBox"));
    // Markup only for the link; the words and the folder are escaped, since a path may hold "<".
    Box->setTextFormat(Qt::RichText);
    Box->setText(QStringLiteral("%1 <a href=\"%2\">%3</a>.")
                     .arg(Result.Lead.toHtmlEscaped(),
                          QString::fromLatin1(QUrl::fromLocalFile(Result.Folder).toEncoded()).toHtmlEscaped(),
                          Result.Folder.toHtmlEscaped()));
    Box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    if (Result.OfferFullReading) {
        QPushButton* Again = Box->addButton(QStringLiteral("Convert with the &full reading"), QMessageBox::AcceptRole);
        Again->setObjectName(QStringLiteral("btnConvertFullReading"));
    }
    Box->setDefaultButton(QMessageBox::Ok);
    Box->setEscapeButton(QMessageBox::Ok);
    return Box;
}

QString ErrorBoxText(const QString& Message)
{
    if (!Message.isEmpty() && Message.back() > QLatin1Char('.'))
        return Message + QLatin1Char('.');
    return Message;
}

std::optional<QString> TQtDialogs::GetOpenFileName(QWidget* Parent, const QString& Previous)
{
    const auto Dialog = MakeOpenDialog(Parent, Previous);
    if (Dialog->exec() != QDialog::Accepted || Dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return Dialog->selectedFiles().constFirst();
}

std::optional<QColor> TQtDialogs::GetColor(QWidget* Parent, const QColor& Initial)
{
    const QColor Chosen = QColorDialog::getColor(Initial, Parent, QString(), QColorDialog::DontUseNativeDialog);
    if (!Chosen.isValid())
        return std::nullopt;
    return Chosen;
}

std::optional<TAndroidExportRequest> TQtDialogs::GetAndroidExport(QWidget* Parent, const TAndroidExportRequest& Previous)
{
    TExportDialog Dialog(Parent, Previous);
    if (Dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Dialog.Request();
}

TResultAnswer TQtDialogs::ShowResult(QWidget* Parent, const TResultBox& Result)
{
    const auto Box = MakeResultBox(Parent, Result);
    Box->exec();
    const auto* Again = Box->findChild<QPushButton*>(QStringLiteral("btnConvertFullReading"));
    return Again && Box->clickedButton() == Again ? TResultAnswer::ConvertWithFullReading : TResultAnswer::Ok;
}

void TQtDialogs::ShowError(QWidget* Parent, const QString& Text)
{
    MakeErrorBox(Parent, Text)->exec();
}

} // namespace quillmere
