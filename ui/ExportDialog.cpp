/*
 * Fills a modal form from an earlier request and reads the user's answer back out of the widgets.
 * The folder, name, scale and fit flag live in the widgets alone; the background colour has a
 * field of its own, because its button only displays it. Changes to the folder or the name run a
 * check that enables or disables OK, so a request read after acceptance has a folder and a name
 * without a reported problem.
 */
#include "ExportDialog.h"

#include <quillmere/SvgXmlConverter.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quillmere {

TExportDialog::TExportDialog(QWidget* Parent, const TAndroidExportRequest& Previous)
    : QDialog(Parent), Background(Previous.Background)
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(QStringLiteral("Export to Android project"));

    txtResDir = new QLineEdit(Previous.ResDir, this);
    txtResDir->setObjectName(QStringLiteral("txtResDir"));
    txtResDir->setPlaceholderText(QStringLiteral("app/src/main/res"));
    txtResDir->setMinimumWidth(320);
    btnBrowseResDir = new QPushButton(QStringLiteral("&Browse..."), this);
    btnBrowseResDir->setObjectName(QStringLiteral("btnBrowseResDir"));
    auto* ResRow = new QHBoxLayout;
    ResRow->addWidget(txtResDir);
    ResRow->addWidget(btnBrowseResDir);

    txtName = new QLineEdit(Previous.Name, this);
    txtName->setObjectName(QStringLiteral("txtName"));
    lblNameProblem = new QLabel(this);
    lblNameProblem->setObjectName(QStringLiteral("lblNameProblem"));

    btnBackground = new QPushButton(this);
    btnBackground->setObjectName(QStringLiteral("btnBackground"));

    spnScale = new QSpinBox(this);
    spnScale->setObjectName(QStringLiteral("spnScale"));
    // The range must come before the value: a spin box starts with 0 to 99, so a previous scale of
    // 100 would be cut to 99. After it, a value outside the range is clamped, 0 to 1 and 2000 to
    // 1000.
    spnScale->setRange(1, 1000);
    spnScale->setSuffix(QStringLiteral(" %"));
    spnScale->setValue(Previous.ScalePercent);
    chkFitSafeZone = new QCheckBox(QStringLiteral("&Fit into the safe zone"), this);
    chkFitSafeZone->setObjectName(QStringLiteral("chkFitSafeZone"));
    chkFitSafeZone->setChecked(Previous.FitSafeZone);
    // Set by hand, because the toggled connection is made only further down and would miss the
    // restored state.
    spnScale->setEnabled(!Previous.FitSafeZone);
    auto* ScaleRow = new QHBoxLayout;
    ScaleRow->addWidget(spnScale);
    ScaleRow->addWidget(chkFitSafeZone);
    ScaleRow->addStretch();

    auto* Form = new QFormLayout;
    Form->addRow(QStringLiteral("res folder:"), ResRow);
    Form->addRow(QStringLiteral("Name:"), txtName);
    Form->addRow(QString(), lblNameProblem);
    Form->addRow(QStringLiteral("Background:"), btnBackground);
    Form->addRow(QStringLiteral("Scale:"), ScaleRow);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Form);
    Layout->addWidget(Buttons);

    connect(btnBrowseResDir, &QPushButton::clicked, this, &TExportDialog::BrowseResDir);
    connect(btnBackground, &QPushButton::clicked, this, &TExportDialog::PickBackground);
    connect(chkFitSafeZone, &QCheckBox::toggled, spnScale, [this](bool Fit) { spnScale->setEnabled(!Fit); });
    connect(txtResDir, &QLineEdit::textChanged, this, &TExportDialog::Check);
    connect(txtName, &QLineEdit::textChanged, this, &TExportDialog::Check);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The connections react only to later changes. Without these two calls the colour button would
    // open blank, and OK would be enabled even with an empty folder.
    ShowBackground();
    Check();
}

TAndroidExportRequest TExportDialog::Request() const
{
    TAndroidExportRequest Request;
    Request.ResDir = txtResDir->text();
    Request.Name = txtName->text();
    Request.Background = Background;
    // The scale is handed back even while fitting has the box disabled, so the number is still
    // there when the user unticks the fit later.
    Request.ScalePercent = spnScale->value();
    Request.FitSafeZone = chkFitSafeZone->isChecked();
    return Request;
}

void TExportDialog::BrowseResDir()
{
    const QString Dir = QFileDialog::getExistingDirectory(this, QStringLiteral("res folder"), txtResDir->text(),
                                                          QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // Cancelling gives an empty path and leaves the typed one alone. A chosen folder goes through
    // textChanged, which runs Check.
    if (!Dir.isEmpty())
        txtResDir->setText(Dir);
}

void TExportDialog::PickBackground()
{
    const QColor Chosen = QColorDialog::getColor(Background, this, QString(), QColorDialog::DontUseNativeDialog);
    // Cancelling gives an invalid colour; the old one stays.
    if (!Chosen.isValid())
        return;
    Background = Chosen;
    ShowBackground();
}

void TExportDialog::ShowBackground()
{
    btnBackground->setText(Background.name(QColor::HexRgb).toUpper());
    // Keeps the text readable on its own colour. Lightness runs from 0 to 255, and only values
    // above 128 get black: #818181 has 129 and black text, #808080 has 128 and white text.
    btnBackground->setStyleSheet(QStringLiteral("background-color: %1; color: %2")
                                     .arg(Background.name(), Background.lightness() > 128 ? QStringLiteral("black")
                                                                                          : QStringLiteral("white")));
}

void TExportDialog::Check()
{
    // An empty answer means the name is fine. Otherwise the text is the rest of a sentence that
    // begins with "The name ".
    const std::string Problem = ResourceNameProblem(txtName->text().toStdString());
    lblNameProblem->setText(Problem.empty() ? QString() : QStringLiteral("The name ") + QString::fromStdString(Problem));
    // The folder only has to be non-empty here; whether it exists is not tested.
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(Problem.empty() && !txtResDir->text().isEmpty());
}

} // namespace quillmere
