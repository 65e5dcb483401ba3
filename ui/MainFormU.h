// The program's one window: pick an SVG, see the three output paths and a preview, convert.
#pragma once

#include "Dialogs.h"

#include <quillmere/SvgXmlConverter.h>
#include <quillmere/preview/PreviewProtocol.h>

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QSettings;
class QSpinBox;
class QPushButton;

namespace quillmere {

class TColorBox;
class TConversionJob;
class TLauncherPreview;
class TLauncherView;
struct TArtworkSize;
struct TConversionResult;
class TSvgPreview;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(std::unique_ptr<TDialogs> Dialogs = std::make_unique<TQtDialogs>(), QWidget* Parent = nullptr);
    ~TMainForm() override;

    // What "Open SVG" does once a path is chosen: show the paths, then load the preview; a file
    // that cannot be read clears the preview, which would otherwise show another file's picture.
    void OpenSvg(const QString& Path);

    // Whether a conversion or an export is at work.
    bool IsBusy() const;

public Q_SLOTS:
    void btnOpenSvgClick();
    void btnConvertClick();
    void btnExportAndroidClick();
    void ColorBox1Change();
    // Stops waiting for the conversion at work; it writes nothing.
    void btnCancelClick();
    // Opens the larger view of Mask, in place of one already open.
    void imgLauncherMaskChosen(preview::TIcon Mask);

protected:
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    QLineEdit* AddLabeledEdit(const char* Name, const QString& Caption, const QRect& Geometry);
    void ShowError(const char* Message);
    // The launcher icons of the drawables "Convert" would write now.
    void ShowLauncherIcons();
    // What "Convert" and the export take from the window's choices.
    TConvertOptions ChosenOptions() const;
    // The size the artwork is drawn at: a scale, or fitted into the safe zone.
    TArtworkSize ChosenSize() const;
    void SizeChanged();
    // The themed icon's mode shown: the one picked, else the reading's own; only the full reading
    // has a choice, since the text search keeps no colours apart.
    void ShowThemedIcon();
    void cboThemedIconChange(int Index);
    // Starts the conversion of the opened SVG into the three drawables with Options, at the size chosen.
    void StartConvert(const TConvertOptions& Options);
    void ConvertFinished(const TConversionResult& Result);
    void ExportFinished(const TConversionResult& Result);
    // Shows work under way, or its end, and enables what may be started.
    void ShowBusy(const QString& Work);
    // Sets the choices kept from an earlier run; at the first start there are none.
    void RestoreChoices();
    void UpdateButtons();

    std::unique_ptr<TDialogs> FDialogs;
    // The last export's answers, offered again for the next one.
    TAndroidExportRequest FExportRequest;
    QLabel* lblColor;
    QLabel* Label1;
    TSvgPreview* SkSvg1;
    QFrame* Bevel1;
    QPushButton* btnOpenSvg;
    QLineEdit* txtInputFile;
    QLineEdit* txtOuputXml;
    QPushButton* btnConvert;
    QPushButton* btnExportAndroid;
    TColorBox* ColorBox1;
    QCheckBox* chkFullSvg;
    QLabel* lblThemedIcon;
    QComboBox* cboThemedIcon;
    QLineEdit* txtOutputBackgroundFile;
    QLineEdit* txtOutputMonochrome;
    TLauncherPreview* imgLauncher;
    QCheckBox* chkSafeZone;
    QLabel* lblFindings;
    QPlainTextEdit* txtFindings;
    QLabel* lblSize;
    QSpinBox* spnSize;
    QCheckBox* chkFitSafeZone;
    QLabel* lblWork;
    QProgressBar* barWork;
    QPushButton* btnCancel;
    TConversionJob* FJob;
    QPointer<TLauncherView> FLauncherView;
    // What the work at work was asked for, told when it ends.
    TConvertOptions FWorkOptions;
    QString FWorkFolder;
    // The user's choices, kept between starts.
    std::unique_ptr<QSettings> FChoices;
    // The themed icon's mode the user picked; none until then, when each reading has its own.
    std::optional<TMonochrome> FThemedIcon;
    // Whether the opened SVG was read; Convert and Export need one.
    bool FSvgLoaded = false;
    // The opened file's bytes, converted anew for the launcher icons when a choice changes.
    std::string FSvgBytes;
};

} // namespace quillmere
