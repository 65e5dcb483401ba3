// The small dialog that asks where and how "Export to Android project..." puts the icon.
#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace quillmere {

// What the user asked an export for.
struct TAndroidExportRequest {
    // The project's res folder.
    QString ResDir;
    QString Name = QStringLiteral("ic_launcher");
    QColor Background = Qt::white;
    // The artwork's scale about the canvas centre, in percent, unless FitSafeZone.
    int ScalePercent = 100;
    bool FitSafeZone = false;
};

class TExportDialog : public QDialog {
    Q_OBJECT
public:
    TExportDialog(QWidget* Parent, const TAndroidExportRequest& Previous);

    TAndroidExportRequest Request() const;

private:
    void BrowseResDir();
    void PickBackground();
    void ShowBackground();
    // OK only with a folder and a valid name; the name's problem is said under it.
    void Check();

    QLineEdit* txtResDir;
    QPushButton* btnBrowseResDir;
    QLineEdit* txtName;
    QLabel* lblNameProblem;
    QPushButton* btnBackground;
    QSpinBox* spnScale;
    QCheckBox* chkFitSafeZone;
    QDialogButtonBox* Buttons;
    QColor Background;
};

} // namespace quillmere
