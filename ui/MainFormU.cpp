/*
 * Runs the main window: it opens an SVG, previews it, and starts the jobs that convert it to three
 * drawables or export it to an Android project. The options live in the widgets and in
 * FThemedIcon, and the launcher icons and the jobs read them through the same methods, so that
 * preview and result agree. A single job object serves both kinds of work; its Finished signal is
 * connected anew before each start, and FWorkOptions and FWorkFolder remember what that run was
 * given. Choices are stored as the user makes them and restored before the signals that store them
 * are connected.
 */
#include "MainFormU.h"

#include "ColorBox.h"
#include "ConversionJob.h"
#include "LauncherPreview.h"
#include "SvgFile.h"
#include "SvgPreview.h"

#include <quillmere/AndroidExport.h>
#include <quillmere/SvgXmlConverter.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSpinBox>

#include <algorithm>

namespace quillmere {

namespace {

// The table's 722 pixels, and beside them a column for the launcher icons and the findings.
constexpr int LauncherLeft = 736;
// 736 + 216 + 16 = 968. The 216 is the width of three launcher icons of 64 with two gaps of 12.
constexpr int ClientWidth = LauncherLeft + 216 + 16;
constexpr int ClientHeight = 347;
constexpr int CaptionHeight = 15;

// Keys of the choices kept between starts.
const QString ReadingKey = QStringLiteral("reading");
const QString FillEntryKey = QStringLiteral("fillColor/entry");
const QString FillCustomKey = QStringLiteral("fillColor/custom");
const QString BackgroundKey = QStringLiteral("preview/background");
const QString FolderKey = QStringLiteral("lastFolder");
const QString SizePercentKey = QStringLiteral("size/percent");
const QString SizeFitKey = QStringLiteral("size/fitSafeZone");
const QString ThemedIconKey = QStringLiteral("themedIcon");

// The themed icon's modes, in the order of TMonochrome, as the box lists them and the settings keep them.
const char* const ThemedIconCaptions[] = {"Silhouette", "Tones"};
// These words go into the settings, apart from the captions, so a reworded caption does not lose a
// stored choice.
const char* const ThemedIconNames[] = {"silhouette", "tones"};

// A drop is taken only when it is one local SVG file, as "Open SVG" would pick.
QString DroppedSvg(const QMimeData* Data)
{
    const QList<QUrl> Urls = Data->urls();
    if (Urls.size() != 1 || !Urls.front().isLocalFile())
        return QString();
    const QString Path = Urls.front().toLocalFile();
    // Only the name is looked at, in any case, so "Icon.SVG" passes. An empty result means the
    // drop is refused.
    return Path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ? Path : QString();
}

// What the drawables leave out, one finding a line, and whether reading the SVG as SVG would keep
// more; then how the icon sits on the launcher and shows as a themed icon, which loses nothing.
QString FindingsNote(const TReport& Report, TReading Reading)
{
    // Findings are split by kind, since only losses may stand under the heading about what is left
    // out. One loss and one launcher finding give five lines: heading, loss, blank, heading,
    // finding. An empty report gives an empty text, which the result box takes as no note.
    QStringList Losses, Launcher;
    bool FullReadingKeepsMore = false;
    for (const TFinding& Finding : Report) {
        (Finding.Kind == TFindingKind::Loss ? Losses : Launcher) << QString::fromStdString(FormatFinding(Finding));
        FullReadingKeepsMore = FullReadingKeepsMore || Finding.KeptByFullReading;
    }
    QStringList Lines;
    if (!Losses.isEmpty())
        Lines << QStringLiteral("The drawables leave out some of the SVG:") << Losses;
    // The hint makes sense only after the text reading; the full reading has nothing further to
    // offer.
    if (FullReadingKeepsMore && Reading == TReading::Text)
        Lines << QString() << QStringLiteral("\"Read as full SVG\" would keep more of it.");
    if (!Launcher.isEmpty()) {
        if (!Lines.isEmpty())
            Lines << QString();
        Lines << QStringLiteral("On the launcher:") << Launcher;
    }
    return Lines.join(QLatin1Char('\n'));
}

} // namespace

TMainForm::TMainForm(std::unique_ptr<TDialogs> Dialogs, QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FDialogs(std::move(Dialogs))
{
    FChoices = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillmere"),
                                           QStringLiteral("quillmere"));
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Quillmere"));
    setFixedSize(ClientWidth, ClientHeight);
    // The layout is measured for Segoe UI; where it is missing, fonts of about its width keep the texts whole.
    QFont Font(QStringLiteral("Segoe UI"), 9);
    Font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Selawik"), QStringLiteral("Liberation Sans")});
    setFont(Font);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setAcceptDrops(true);

    lblColor = new QLabel(QStringLiteral("Fill Color (if original missing)"), this);
    lblColor->setObjectName(QStringLiteral("lblColor"));
    lblColor->setGeometry(16, 203, 152, 15);

    Label1 = new QLabel(QStringLiteral("This util app should be useful for making adaptive icons for Delphi Android."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, ClientHeight - 15, ClientWidth, 15);
    Label1->setEnabled(false);

    SkSvg1 = new TSvgPreview(this);
    SkSvg1->setObjectName(QStringLiteral("SkSvg1"));
    SkSvg1->setGeometry(16, 24, 161, 158);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(16, 24, 163, 159);
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel1->setLineWidth(1);
    // The frame is created after the preview and so lies on top of it; without this attribute it
    // would catch the clicks meant for the preview.
    Bevel1->setAttribute(Qt::WA_TransparentForMouseEvents);

    btnOpenSvg = new QPushButton(QStringLiteral("&Open SVG"), this);
    btnOpenSvg->setObjectName(QStringLiteral("btnOpenSvg"));
    btnOpenSvg->setGeometry(624, 40, 75, 25);

    txtInputFile = AddLabeledEdit("txtInputFile", QStringLiteral("Input File"), QRect(208, 41, 393, 23));
    txtOuputXml = AddLabeledEdit("txtOuputXml", QStringLiteral("Output XML Drawable Foreground"), QRect(208, 105, 491, 23));

    btnConvert = new QPushButton(QStringLiteral("&Convert"), this);
    btnConvert->setObjectName(QStringLiteral("btnConvert"));
    btnConvert->setGeometry(639, 301, 75, 25);

    btnExportAndroid = new QPushButton(QStringLiteral("&Export to Android project..."), this);
    btnExportAndroid->setObjectName(QStringLiteral("btnExportAndroid"));
    btnExportAndroid->setGeometry(459, 301, 170, 25);

    ColorBox1 = new TColorBox(*FDialogs, this);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    ColorBox1->setGeometry(16, 224, 163, 22);

    chkFullSvg = new QCheckBox(QStringLiteral("Read as &full SVG (shapes, styles, transforms)"), this);
    chkFullSvg->setObjectName(QStringLiteral("chkFullSvg"));
    chkFullSvg->setGeometry(16, 256, 300, 19);

    txtOutputBackgroundFile =
        AddLabeledEdit("txtOutputBackgroundFile", QStringLiteral("Output XML Drawable Background"), QRect(208, 167, 491, 23));
    txtOutputMonochrome =
        AddLabeledEdit("txtOutputMonochrome", QStringLiteral("Output XML Drawable Monochrome"), QRect(208, 224, 491, 23));

    // How the monochrome drawable shows the picture, under its path, as Convert, the export and the
    // themed icons make it.
    lblThemedIcon = new QLabel(QStringLiteral("T&hemed icon:"), this);
    lblThemedIcon->setObjectName(QStringLiteral("lblThemedIcon"));
    lblThemedIcon->setGeometry(489, 258, 86, 15);
    lblThemedIcon->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cboThemedIcon = new QComboBox(this);
    cboThemedIcon->setObjectName(QStringLiteral("cboThemedIcon"));
    cboThemedIcon->setGeometry(579, 254, 120, 22);
    for (const char* Caption : ThemedIconCaptions)
        cboThemedIcon->addItem(QLatin1String(Caption));
    cboThemedIcon->setAccessibleName(QStringLiteral("Themed icon"));
    lblThemedIcon->setBuddy(cboThemedIcon);

    imgLauncher = new TLauncherPreview(this);
    imgLauncher->setObjectName(QStringLiteral("imgLauncher"));
    imgLauncher->setGeometry(QRect(QPoint(LauncherLeft, 24), TLauncherPreview::SizeHint()));

    chkSafeZone = new QCheckBox(QStringLiteral("Show the 66 dp &safe zone"), this);
    chkSafeZone->setObjectName(QStringLiteral("chkSafeZone"));
    chkSafeZone->setGeometry(LauncherLeft, 192, 216, 19);
    // The box takes its state from the preview, so the two agree before the connection between
    // them is made.
    chkSafeZone->setChecked(imgLauncher->SafeZoneShown());

    lblFindings = new QLabel(QStringLiteral("What the last conversion left out"), this);
    lblFindings->setObjectName(QStringLiteral("lblFindings"));
    lblFindings->setGeometry(LauncherLeft, 217, 216, CaptionHeight);
    txtFindings = new QPlainTextEdit(this);
    txtFindings->setObjectName(QStringLiteral("txtFindings"));
    txtFindings->setGeometry(LauncherLeft, 233, 216, 93);
    txtFindings->setReadOnly(true);
    txtFindings->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A dropped file falls through to the window, which opens it.
    txtFindings->setAcceptDrops(false);
    lblFindings->setBuddy(txtFindings);

    // The artwork's size on the icon, as Convert, the export and both previews draw it.
    lblSize = new QLabel(QStringLiteral("Si&ze:"), this);
    lblSize->setObjectName(QStringLiteral("lblSize"));
    lblSize->setGeometry(16, 284, 34, 15);
    spnSize = new QSpinBox(this);
    spnSize->setObjectName(QStringLiteral("spnSize"));
    spnSize->setGeometry(52, 281, 72, 22);
    // The same range as in the export dialog, so a value goes from one to the other and back
    // unchanged.
    spnSize->setRange(1, 1000);
    spnSize->setSuffix(QStringLiteral(" %"));
    spnSize->setValue(100);
    spnSize->setAccessibleName(QStringLiteral("Size"));
    lblSize->setBuddy(spnSize);
    chkFitSafeZone = new QCheckBox(QStringLiteral("Fi&t to safe zone"), this);
    chkFitSafeZone->setObjectName(QStringLiteral("chkFitSafeZone"));
    chkFitSafeZone->setGeometry(132, 282, 150, 19);

    // Shown only while a conversion or an export is at work, left of the buttons that start one.
    lblWork = new QLabel(this);
    lblWork->setObjectName(QStringLiteral("lblWork"));
    lblWork->setGeometry(208, 305, 88, 17);
    lblWork->hide();
    // A bar that moves without end: how long a conversion takes is not known before it ends.
    barWork = new QProgressBar(this);
    barWork->setObjectName(QStringLiteral("barWork"));
    barWork->setGeometry(298, 303, 75, 21);
    barWork->setRange(0, 0);
    barWork->setTextVisible(false);
    barWork->hide();
    btnCancel = new QPushButton(QStringLiteral("Cance&l"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(378, 301, 75, 25);
    btnCancel->hide();
    FJob = new TConversionJob(this);

    // Tab goes through the window as it reads, row by row, each row from left to right.
    const QList<QWidget*> TabOrder{txtInputFile, btnOpenSvg, imgLauncher, txtOuputXml, txtOutputBackgroundFile, chkSafeZone,
                                   ColorBox1, txtOutputMonochrome, txtFindings, chkFullSvg, cboThemedIcon, spnSize,
                                   chkFitSafeZone, btnCancel,
                                   btnExportAndroid, btnConvert};
    // Each call links two neighbours, so the loop starts at the second entry.
    for (qsizetype Index = 1; Index < TabOrder.size(); ++Index)
        QWidget::setTabOrder(TabOrder[Index - 1], TabOrder[Index]);
    btnOpenSvg->setFocus();

    // This has to come before the connections below. Otherwise each restored value would be stored
    // again and would ask for icons while the rest is still unset.
    RestoreChoices();
    connect(btnOpenSvg, &QPushButton::clicked, this, &TMainForm::btnOpenSvgClick);
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this, &TMainForm::btnOpenSvgClick);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this, &QWidget::close);
    connect(btnCancel, &QPushButton::clicked, this, &TMainForm::btnCancelClick);
    connect(btnConvert, &QPushButton::clicked, this, &TMainForm::btnConvertClick);
    connect(btnExportAndroid, &QPushButton::clicked, this, &TMainForm::btnExportAndroidClick);
    connect(ColorBox1, &TColorBox::Change, this, &TMainForm::ColorBox1Change);
    connect(chkSafeZone, &QCheckBox::toggled, imgLauncher, &TLauncherPreview::SetSafeZoneShown);
    connect(imgLauncher, &TLauncherPreview::MaskChosen, this, &TMainForm::imgLauncherMaskChosen);
    connect(spnSize, &QSpinBox::valueChanged, this, &TMainForm::SizeChanged);
    connect(chkFitSafeZone, &QCheckBox::toggled, this, &TMainForm::SizeChanged);
    // Fitted, the SVG's preview takes the scale the launcher icons were drawn at.
    connect(imgLauncher, &TLauncherPreview::ScaleDrawn, this, [this](double Scale) {
        if (chkFitSafeZone->isChecked())
            SkSvg1->SetScale(Scale);
    });
    // ShowThemedIcon only brings the box in line with the reading; the icons take the mode from
    // ChosenOptions, not from the box.
    connect(chkFullSvg, &QCheckBox::toggled, this, &TMainForm::ShowThemedIcon);
    connect(chkFullSvg, &QCheckBox::toggled, this, &TMainForm::ShowLauncherIcons);
    // The activated signal comes only from the user's pick. With a signal for every index change,
    // ShowThemedIcon would overwrite the remembered pick whenever it sets the box.
    connect(cboThemedIcon, &QComboBox::activated, this, &TMainForm::cboThemedIconChange);
    connect(chkFullSvg, &QCheckBox::toggled, this,
            [this](bool Full) { FChoices->setValue(ReadingKey, Full ? QStringLiteral("svg") : QStringLiteral("text")); });
    connect(SkSvg1, &TSvgPreview::BackgroundPicked, this, [this](TPreviewBackground Background) {
        FChoices->setValue(BackgroundKey, Background == TPreviewBackground::Light ? QStringLiteral("light")
                                                                                  : QStringLiteral("checkerboard"));
    });
    // No file is loaded yet, so this disables Convert and the export.
    UpdateButtons();

    move(screen()->availableGeometry().center() - rect().center());
}

TMainForm::~TMainForm() = default;

void TMainForm::RestoreChoices()
{
    // A missing or unknown value counts as the text reading.
    chkFullSvg->setChecked(FChoices->value(ReadingKey).toString() == QLatin1String("svg"));
    // Without a stored entry, the colour box keeps its own start and the preview gets no override
    // colour.
    if (FChoices->contains(FillEntryKey)) {
        ColorBox1->Restore(FChoices->value(FillEntryKey).toInt(), FChoices->value(FillCustomKey).toInt());
        // As after the user's pick: the preview shows the colour from the first picture on.
        SkSvg1->SetOverrideColor(ColorToAlphaColor(ResolveSystemColor(ColorBox1->Selected()), 255));
    }
    if (FChoices->value(BackgroundKey).toString() == QLatin1String("light"))
        SkSvg1->SetBackground(TPreviewBackground::Light);
    const QString ThemedIcon = FChoices->value(ThemedIconKey).toString();
    // A name that matches neither entry leaves FThemedIcon empty, which means the user never
    // picked a mode.
    for (std::size_t Index = 0; Index < std::size(ThemedIconNames); ++Index)
        if (ThemedIcon == QLatin1String(ThemedIconNames[Index]))
            FThemedIcon = static_cast<TMonochrome>(Index);
    // Needs both the reading and the stored pick, so it follows them.
    ShowThemedIcon();
    // Text that is no number reads as 0, which the spin box raises to 1.
    spnSize->setValue(FChoices->value(SizePercentKey, 100).toInt());
    chkFitSafeZone->setChecked(FChoices->value(SizeFitKey, false).toBool());
    // SizeChanged is not connected yet, so its effects on the box and the preview are repeated
    // here. With fitting on, the preview's scale comes later, with the drawn icons.
    spnSize->setEnabled(!chkFitSafeZone->isChecked());
    if (!chkFitSafeZone->isChecked())
        SkSvg1->SetScale(spnSize->value() / 100.0);
}

TArtworkSize TMainForm::ChosenSize() const
{
    // The percentage becomes a factor, so 72 % is 0.72. It is filled in even when the fit flag is
    // set.
    return {spnSize->value() / 100.0, chkFitSafeZone->isChecked()};
}

void TMainForm::SizeChanged()
{
    const TArtworkSize Size = ChosenSize();
    spnSize->setEnabled(!Size.FitSafeZone);
    FChoices->setValue(SizePercentKey, spnSize->value());
    FChoices->setValue(SizeFitKey, Size.FitSafeZone);
    // When fitting, the scale is not known here: the preview keeps its old one until the launcher
    // icons are drawn and ScaleDrawn brings the new one.
    if (!Size.FitSafeZone)
        SkSvg1->SetScale(Size.Scale);
    ShowLauncherIcons();
}

void TMainForm::ShowThemedIcon()
{
    const bool Full = chkFullSvg->isChecked();
    // Under the text reading the box shows Silhouette, but FThemedIcon is left as it is, so the
    // user's pick returns when the full reading is switched on again. Tones is only what the box
    // shows for a missing pick; ChosenOptions still passes the missing pick on as empty.
    const TMonochrome Shown = Full ? FThemedIcon.value_or(TMonochrome::Tones) : TMonochrome::Silhouette;
    cboThemedIcon->setCurrentIndex(static_cast<int>(Shown));
    cboThemedIcon->setEnabled(Full);
    lblThemedIcon->setEnabled(Full);
    cboThemedIcon->setToolTip(Full ? QString()
                                   : QStringLiteral("The text search keeps no colours apart: its themed icon is a "
                                                    "silhouette. \"Read as full SVG\" offers tones."));
}

void TMainForm::cboThemedIconChange(int Index)
{
    // The entries stand in the order of TMonochrome, so the index is the value. The box is enabled
    // only under the full reading, so a pick is always meant for that one.
    FThemedIcon = static_cast<TMonochrome>(Index);
    FChoices->setValue(ThemedIconKey, QLatin1String(ThemedIconNames[Index]));
    ShowLauncherIcons();
}

QLineEdit* TMainForm::AddLabeledEdit(const char* Name, const QString& Caption, const QRect& Geometry)
{
    auto* Edit = new QLineEdit(this);
    Edit->setObjectName(QLatin1String(Name));
    Edit->setGeometry(Geometry);
    Edit->setReadOnly(true);
    Edit->setAccessibleName(Caption);
    // A read-only edit would still take dropped text; the drop belongs to the window.
    Edit->setAcceptDrops(false);

    auto* Label = new QLabel(Caption, this);
    Label->setObjectName(QLatin1String(Name) + QStringLiteral("Label"));
    // The label sits directly above its edit: for the input file, whose edit starts at 41, it
    // starts at 41 - 15 = 26.
    Label->setGeometry(Geometry.left(), Geometry.top() - CaptionHeight, Geometry.width(), CaptionHeight);
    Label->setBuddy(Edit);
    return Edit;
}

void TMainForm::btnOpenSvgClick()
{
    // Before the first file is opened, the dialog starts in the folder of the last session;
    // afterwards it preselects the current file.
    const QString Previous = txtInputFile->text().isEmpty() ? FChoices->value(FolderKey).toString() : txtInputFile->text();
    const std::optional<QString> Path = FDialogs->GetOpenFileName(this, Previous);
    if (Path)
        OpenSvg(*Path);
}

void TMainForm::OpenSvg(const QString& Path)
{
    txtInputFile->setText(Path);
    // The output paths depend on the name alone, so they are shown even if reading the file then
    // fails.
    const TOutputPaths Outputs = DeriveOutputPaths(Path.toStdString());
    txtOuputXml->setText(QString::fromStdString(Outputs.Foreground));
    txtOutputBackgroundFile->setText(QString::fromStdString(Outputs.Background));
    txtOutputMonochrome->setText(QString::fromStdString(Outputs.Monochrome));
    // The findings belong to the previous file.
    txtFindings->clear();
    try {
        FSvgBytes = ReadRegularFile(Path);
        // Set before decoding, but a failure in decoding does not leave it standing: the handler
        // below undoes the flag, the bytes and both previews together.
        FSvgLoaded = true;
        UpdateButtons();
        // The folder is remembered only once a file in it has been read.
        FChoices->setValue(FolderKey, QFileInfo(Path).absolutePath());
        SkSvg1->SetSource(DecodeSvgBytes(FSvgBytes));
        ShowLauncherIcons();
    } catch (const std::exception& Error) {
        // The bytes and the flag must be reset together: ShowLauncherIcons goes by the bytes,
        // while the buttons and the job starts go by the flag.
        FSvgBytes.clear();
        FSvgLoaded = false;
        UpdateButtons();
        SkSvg1->Clear(QStringLiteral("No picture: the file cannot be read"));
        imgLauncher->Clear();
        ShowError(Error.what());
    }
}

bool TMainForm::IsBusy() const
{
    return FJob->IsBusy();
}

void TMainForm::UpdateButtons()
{
    // Depends on the job's state at this moment, so it has to run again whenever a job starts,
    // ends or is cancelled; ShowBusy does that.
    btnConvert->setEnabled(FSvgLoaded && !IsBusy());
    btnExportAndroid->setEnabled(FSvgLoaded && !IsBusy());
    btnCancel->setEnabled(FJob->CanCancel());
}

void TMainForm::ShowBusy(const QString& Work)
{
    // An empty text stands for idle and hides the label, the bar and the Cancel button in one go.
    lblWork->setText(Work);
    lblWork->setVisible(!Work.isEmpty());
    barWork->setVisible(!Work.isEmpty());
    btnCancel->setVisible(!Work.isEmpty());
    UpdateButtons();
}

TConvertOptions TMainForm::ChosenOptions() const
{
    // The fit flag is not filled in here; the job starts and the launcher icons read it
    // separately.
    TConvertOptions Options;
    Options.FillColor = ColorBox1->Selected();
    Options.Reading = chkFullSvg->isChecked() ? TReading::Svg : TReading::Text;
    Options.Scale = spnSize->value() / 100.0;
    // Unpicked, each reading keeps its own, as at the first start.
    if (Options.Reading == TReading::Svg)
        Options.Monochrome = FThemedIcon;
    return Options;
}

void TMainForm::ShowLauncherIcons()
{
    // Goes by the bytes rather than the loaded flag, so an empty file that was read without error
    // shows no icons either.
    if (FSvgBytes.empty()) {
        imgLauncher->Clear();
        return;
    }
    const TConvertOptions Options = ChosenOptions();
    imgLauncher->SetSvg(FSvgBytes, Options.FillColor, Options.Reading, ChosenSize(), Options.Monochrome);
}

void TMainForm::btnConvertClick()
{
    StartConvert(ChosenOptions());
}

void TMainForm::StartConvert(const TConvertOptions& Options)
{
    // The disabled buttons are not enough as a guard, because ConvertFinished also calls this
    // directly, after a dialog has been open.
    if (!FSvgLoaded || IsBusy())
        return;
    TConversionRequest Request;
    // The job gets the path, not the bytes in memory, so it works from the file as it is on disk
    // when read.
    Request.SvgPath = txtInputFile->text().toStdString();
    Request.Paths = {txtOuputXml->text().toStdString(), txtOutputMonochrome->text().toStdString(),
                     txtOutputBackgroundFile->text().toStdString()};
    Request.Export.Convert = Options;
    Request.FitSafeZone = chkFitSafeZone->isChecked();
    // The user can change options or open another file while the job runs. ConvertFinished must
    // report on the run that was started, so its options and folder are kept aside.
    FWorkOptions = Options;
    FWorkFolder = QFileInfo(txtOuputXml->text()).absolutePath();
    // Drops every slot of this window from the signal. Otherwise a second run would be reported
    // twice, or a conversion would also be reported as an export.
    disconnect(FJob, &TConversionJob::Finished, this, nullptr);
    connect(FJob, &TConversionJob::Finished, this, &TMainForm::ConvertFinished);
    FJob->Start(std::move(Request));
    // Comes after Start, because ShowBusy has the buttons updated from what the job says about
    // itself.
    ShowBusy(QStringLiteral("Converting\u2026"));
}

void TMainForm::ConvertFinished(const TConversionResult& Result)
{
    // The busy display goes first, since the boxes below wait for the user.
    ShowBusy(QString());
    if (!Result.Error.isEmpty()) {
        ShowError(Result.Error.toUtf8().constData());
        return;
    }
    // The icons of the files as written, which may differ from the file shown if it changed since.
    imgLauncher->SetDrawables(Result.Foreground, Result.Monochrome, Result.Background);
    const QString Note = FindingsNote(Result.Report, FWorkOptions.Reading);
    const bool Lossless = std::ranges::none_of(Result.Report, [](const TFinding& Finding) {
        return Finding.Kind == TFindingKind::Loss;
    });
    // Three cases: with losses, the note stands alone; without losses or other findings, one
    // sentence says so; with launcher findings only, the sentence comes first and the note follows
    // after a blank line.
    txtFindings->setPlainText(!Lossless       ? Note
                              : Note.isEmpty() ? QStringLiteral("Nothing: the drawables keep all of the SVG.")
                                               : QStringLiteral("Nothing: the drawables keep all of the SVG.\n\n") + Note);
    TResultBox Box;
    Box.Lead = QStringLiteral("Success: the three drawables are in");
    Box.Folder = FWorkFolder;
    Box.Note = Note;
    // The offer needs a text reading and at least one finding that the full reading would keep. A
    // run with the full reading never offers it, so the repeat below cannot go on in a circle.
    Box.OfferFullReading = FWorkOptions.Reading == TReading::Text &&
                           std::any_of(Result.Report.begin(), Result.Report.end(),
                                       [](const TFinding& Finding) { return Finding.KeptByFullReading; });
    // The second condition ignores an answer that accepts an offer the box did not make.
    if (FDialogs->ShowResult(this, Box) != TResultAnswer::ConvertWithFullReading || !Box.OfferFullReading)
        return;
    // Ticking the box stores the reading and redraws the launcher icons through its signals. It
    // must come before ChosenOptions, which reads the box.
    chkFullSvg->setChecked(true);
    StartConvert(ChosenOptions());
}

void TMainForm::btnExportAndroidClick()
{
    if (!FSvgLoaded || IsBusy())
        return;
    // The dialog starts from the window's size, and its answer becomes the window's.
    FExportRequest.ScalePercent = spnSize->value();
    FExportRequest.FitSafeZone = chkFitSafeZone->isChecked();
    const std::optional<TAndroidExportRequest> Request = FDialogs->GetAndroidExport(this, FExportRequest);
    if (!Request)
        return;
    // Kept so that the next export starts from the same folder, name and background; the settings
    // do not hold them.
    FExportRequest = *Request;
    // Taking over the size runs SizeChanged, which stores it and updates the previews even before
    // the export is done.
    spnSize->setValue(Request->ScalePercent);
    chkFitSafeZone->setChecked(Request->FitSafeZone);
    TConversionRequest Work;
    Work.SvgPath = txtInputFile->text().toStdString();
    Work.ResDir = Request->ResDir.toStdString();
    Work.Export.Name = Request->Name.toStdString();
    // Read after the widgets have taken the dialog's answer. The size fields are then set from the
    // answer itself.
    Work.Export.Convert = ChosenOptions();
    Work.Export.Convert.FitSafeZone = Request->FitSafeZone;
    const QColor Background = Request->Background.toRgb();
    // Red goes into the lowest byte and blue into the third, the reverse of the usual hex
    // notation: #FF8000 becomes 0x0080FF.
    Work.Export.Convert.BackgroundColor = Background.red() | (Background.green() << 8) | (Background.blue() << 16);
    Work.Export.Convert.Scale = Request->ScalePercent / 100.0;
    FWorkOptions = Work.Export.Convert;
    FWorkFolder = Request->ResDir;
    // The signal may still lead to ConvertFinished from an earlier run, which would show the wrong
    // message and offer.
    disconnect(FJob, &TConversionJob::Finished, this, nullptr);
    connect(FJob, &TConversionJob::Finished, this, &TMainForm::ExportFinished);
    FJob->Start(std::move(Work));
    ShowBusy(QStringLiteral("Exporting\u2026"));
}

void TMainForm::ExportFinished(const TConversionResult& Result)
{
    ShowBusy(QString());
    if (!Result.Error.isEmpty()) {
        ShowError(Result.Error.toUtf8().constData());
        return;
    }
    // The offer flag keeps its default of false, so the box has only OK and its answer can be
    // ignored. The findings field and the launcher icons stay as they are.
    TResultBox Box;
    Box.Lead = QStringLiteral("Success: the icon is in");
    Box.Folder = FWorkFolder;
    Box.Note = FindingsNote(Result.Report, FWorkOptions.Reading);
    FDialogs->ShowResult(this, Box);
}

void TMainForm::imgLauncherMaskChosen(preview::TIcon Mask)
{
    // Keeps to one larger view at a time: choosing another mask closes the one that is open.
    if (FLauncherView)
        FLauncherView->close();
    FLauncherView = new TLauncherView(*imgLauncher, Mask, this);
    FLauncherView->setAttribute(Qt::WA_DeleteOnClose);
    // Shown without waiting, so the main window stays usable and the view follows the changes made
    // there.
    FLauncherView->show();
}

void TMainForm::btnCancelClick()
{
    // When the job can no longer be dropped, the busy display stays until Finished arrives and its
    // handler clears it.
    if (FJob->Cancel())
        ShowBusy(QString());
}

void TMainForm::closeEvent(QCloseEvent* Event)
{
    // A conversion not yet placing its files is dropped with the window; one placing them ends first.
    FJob->Cancel();
    // The window closes whether or not the job could be cancelled; the answer is not looked at.
    QWidget::closeEvent(Event);
}

void TMainForm::ColorBox1Change()
{
    // The preview shows the colour that will be written, so a system colour is resolved first.
    SkSvg1->SetOverrideColor(ColorToAlphaColor(ResolveSystemColor(ColorBox1->Selected()), 255));
    // Both values are needed to restore the box: the entry's index, and the custom colour that an
    // index alone does not tell.
    FChoices->setValue(FillEntryKey, ColorBox1->currentIndex());
    FChoices->setValue(FillCustomKey, ColorBox1->CustomColor());
    ShowLauncherIcons();
}

void TMainForm::ShowError(const char* Message)
{
    // The message is taken as UTF-8, which is why callers holding a QString convert it with toUtf8
    // first.
    FDialogs->ShowError(this, ErrorBoxText(QString::fromUtf8(Message)));
}

void TMainForm::dragEnterEvent(QDragEnterEvent* Event)
{
    // A drag that is not accepted here never becomes a drop, and the pointer shows it as refused.
    if (!DroppedSvg(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* Event)
{
    // Held by value, since the queued call below opens the file when this event and its data are
    // already gone.
    const QString Path = DroppedSvg(Event->mimeData());
    if (Path.isEmpty())
        return;
    Event->acceptProposedAction();
    // The file manager waits for the drop to finish; an error box must not keep it waiting.
    QMetaObject::invokeMethod(this, [this, Path] { OpenSvg(Path); }, Qt::QueuedConnection);
}

} // namespace quillmere
