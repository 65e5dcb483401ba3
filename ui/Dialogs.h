// The dialogs the window asks the user through. TMainForm and TColorBox talk to
// them only via TDialogs, so a test can answer them without a person.
#pragma once

#include "ExportDialog.h"

#include <QColor>
#include <QString>

#include <memory>
#include <optional>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace quillmere {

// The box that tells of a conversion's or an export's success.
struct TResultBox {
    // "Success", then what went where: "the three drawables are in".
    QString Lead;
    // Where the files went, shown as a link that opens the folder.
    QString Folder;
    // What the files leave out, lines of plain text shown below; empty when nothing.
    QString Note;
    // Whether the box offers to convert again with the full reading.
    bool OfferFullReading = false;
};

// The user's answer to a result box.
enum class TResultAnswer { Ok, ConvertWithFullReading };

// The box's words as plain text: Lead, the folder and a full stop.
QString ResultText(const TResultBox& Box);

class TDialogs {
public:
    virtual ~TDialogs() = default;
    // Path of the SVG to open, or nothing when cancelled; Previous is filled in when not empty, or
    // the dialog starts in it when it is a folder.
    virtual std::optional<QString> GetOpenFileName(QWidget* Parent, const QString& Previous) = 0;
    // The accepted colour, or nothing when cancelled.
    virtual std::optional<QColor> GetColor(QWidget* Parent, const QColor& Initial) = 0;
    // Where and how to export to an Android project, or nothing when cancelled; Previous is filled in.
    virtual std::optional<TAndroidExportRequest> GetAndroidExport(QWidget* Parent, const TAndroidExportRequest& Previous) = 0;
    virtual TResultAnswer ShowResult(QWidget* Parent, const TResultBox& Box) = 0;
    virtual void ShowError(QWidget* Parent, const QString& Text) = 0;
};

// Qt's own dialogs, never the desktop's: only those carry the dark theme and the encoding list.
class TQtDialogs : public TDialogs {
public:
    std::optional<QString> GetOpenFileName(QWidget* Parent, const QString& Previous) override;
    std::optional<QColor> GetColor(QWidget* Parent, const QColor& Initial) override;
    std::optional<TAndroidExportRequest> GetAndroidExport(QWidget* Parent, const TAndroidExportRequest& Previous) override;
    TResultAnswer ShowResult(QWidget* Parent, const TResultBox& Box) override;
    void ShowError(QWidget* Parent, const QString& Text) override;
};

// Entries of the open dialog's "Encoding:" list. The choice is shown for familiarity
// only: the SVG's encoding is detected from its bytes.
inline constexpr const char* EncodingNames[] = {"ANSI", "ASCII", "Unicode", "Big Endian Unicode", "UTF-8", "UTF-7"};

// The open dialog, not yet shown: any file name, even of a file that does not exist,
// with an "Encoding:" list below the file type and Previous preselected, or opened when a folder.
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* Parent, const QString& Previous);

// Boxes with one OK button that is default and answers Esc, captioned with the application title;
// an information box may carry a note below its text. Both texts are plain text.
std::unique_ptr<QMessageBox> MakeInfoBox(QWidget* Parent, const QString& Text, const QString& Note = QString());
std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* Parent, const QString& Text);

// The result box: an information box whose folder is a link, with the offer's button when asked.
std::unique_ptr<QMessageBox> MakeResultBox(QWidget* Parent, const TResultBox& Result);

// The open dialog's filters: SVG images first, then all files.
inline constexpr const char* SvgFilter = "SVG images (*.svg *.SVG)";
inline constexpr const char* AllFilesFilter = "All Files (*)";

// An error message as the error box shows it: a full stop is added when the
// last character's code lies above that of ".", so "]" or a letter gets one, ")" does not.
QString ErrorBoxText(const QString& Message);

} // namespace quillmere
