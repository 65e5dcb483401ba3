#include "MainFormU.h"

#include "ColorBox.h"
#include "LauncherPreview.h"
#include "SvgFile.h"
#include "SvgPreview.h"

#include <quillmere/AndroidExport.h>
#include <quillmere/SvgXmlConverter.h>

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace quillmere {

namespace {

// The table's 722 pixels, and beside them a column for the launcher icons and the findings.
constexpr int LauncherLeft = 736;
constexpr int ClientWidth = LauncherLeft + 216 + 16;
constexpr int ClientHeight = 347;
constexpr int CaptionHeight = 15;

// A drop is taken only when it is one local SVG file, as "Open SVG" would pick.
QString DroppedSvg(const QMimeData* Data)
{
    const QList<QUrl> Urls = Data->urls();
    if (Urls.size() != 1 || !Urls.front().isLocalFile())
        return QString();
    const QString Path = Urls.front().toLocalFile();
    return Path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ? Path : QString();
}

// What the drawables leave out, one finding a line, and whether reading the SVG as SVG would keep more.
QString FindingsNote(const TReport& Report, TReading Reading)
{
    QStringList Lines{QStringLiteral("The drawables leave out some of the SVG:")};
    bool FullReadingKeepsMore = false;
    for (const TFinding& Finding : Report) {
        Lines << QString::fromStdString(FormatFinding(Finding));
        FullReadingKeepsMore = FullReadingKeepsMore || Finding.KeptByFullReading;
    }
    if (FullReadingKeepsMore && Reading == TReading::Text)
        Lines << QString() << QStringLiteral("\"Read as full SVG\" would keep more of it.");
    return Lines.join(QLatin1Char('\n'));
}

} // namespace

TMainForm::TMainForm(std::unique_ptr<TDialogs> Dialogs, QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FDialogs(std::move(Dialogs))
{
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
    Bevel1->setAttribute(Qt::WA_TransparentForMouseEvents);

    btnOpenSvg = new QPushButton(QStringLiteral("Open SVG"), this);
    btnOpenSvg->setObjectName(QStringLiteral("btnOpenSvg"));
    btnOpenSvg->setGeometry(624, 40, 75, 25);

    txtInputFile = AddLabeledEdit("txtInputFile", QStringLiteral("Input File"), QRect(208, 41, 393, 23));
    txtOuputXml = AddLabeledEdit("txtOuputXml", QStringLiteral("Output XML Drawable Foreground"), QRect(208, 105, 491, 23));

    btnConvert = new QPushButton(QStringLiteral("Convert"), this);
    btnConvert->setObjectName(QStringLiteral("btnConvert"));
    btnConvert->setGeometry(639, 301, 75, 25);

    btnExportAndroid = new QPushButton(QStringLiteral("Export to Android project..."), this);
    btnExportAndroid->setObjectName(QStringLiteral("btnExportAndroid"));
    btnExportAndroid->setGeometry(459, 301, 170, 25);

    ColorBox1 = new TColorBox(*FDialogs, this);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    ColorBox1->setGeometry(16, 224, 163, 22);

    chkFullSvg = new QCheckBox(QStringLiteral("Read as full SVG (shapes, styles, transforms)"), this);
    chkFullSvg->setObjectName(QStringLiteral("chkFullSvg"));
    chkFullSvg->setGeometry(16, 256, 300, 19);

    txtOutputBackgroundFile =
        AddLabeledEdit("txtOutputBackgroundFile", QStringLiteral("Output XML Drawable Background"), QRect(208, 167, 491, 23));
    txtOutputMonochrome =
        AddLabeledEdit("txtOutputMonochrome", QStringLiteral("Output XML Drawable Monochrome"), QRect(208, 224, 491, 23));

    imgLauncher = new TLauncherPreview(this);
    imgLauncher->setObjectName(QStringLiteral("imgLauncher"));
    imgLauncher->setGeometry(QRect(QPoint(LauncherLeft, 24), TLauncherPreview::SizeHint()));

    chkSafeZone = new QCheckBox(QStringLiteral("Show the 66 dp safe zone"), this);
    chkSafeZone->setObjectName(QStringLiteral("chkSafeZone"));
    chkSafeZone->setGeometry(LauncherLeft, 192, 216, 19);
    chkSafeZone->setChecked(imgLauncher->SafeZoneShown());

    lblFindings = new QLabel(QStringLiteral("What the last conversion left out"), this);
    lblFindings->setObjectName(QStringLiteral("lblFindings"));
    lblFindings->setGeometry(LauncherLeft, 217, 216, CaptionHeight);
    txtFindings = new QPlainTextEdit(this);
    txtFindings->setObjectName(QStringLiteral("txtFindings"));
    txtFindings->setGeometry(LauncherLeft, 233, 216, 93);
    txtFindings->setReadOnly(true);
    txtFindings->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtFindings->setAcceptDrops(false);
    lblFindings->setBuddy(txtFindings);

    QWidget::setTabOrder(btnOpenSvg, txtInputFile);
    QWidget::setTabOrder(txtInputFile, txtOuputXml);
    QWidget::setTabOrder(txtOuputXml, btnConvert);
    QWidget::setTabOrder(btnConvert, btnExportAndroid);
    QWidget::setTabOrder(btnExportAndroid, ColorBox1);
    QWidget::setTabOrder(ColorBox1, chkFullSvg);
    QWidget::setTabOrder(chkFullSvg, txtOutputBackgroundFile);
    QWidget::setTabOrder(txtOutputBackgroundFile, txtOutputMonochrome);
    QWidget::setTabOrder(txtOutputMonochrome, chkSafeZone);
    QWidget::setTabOrder(chkSafeZone, txtFindings);
    btnOpenSvg->setFocus();

    connect(btnOpenSvg, &QPushButton::clicked, this, &TMainForm::btnOpenSvgClick);
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this, &TMainForm::btnOpenSvgClick);
    connect(btnConvert, &QPushButton::clicked, this, &TMainForm::btnConvertClick);
    connect(btnExportAndroid, &QPushButton::clicked, this, &TMainForm::btnExportAndroidClick);
    connect(ColorBox1, &TColorBox::Change, this, &TMainForm::ColorBox1Change);
    connect(chkSafeZone, &QCheckBox::toggled, imgLauncher, &TLauncherPreview::SetSafeZoneShown);
    connect(chkFullSvg, &QCheckBox::toggled, this, &TMainForm::ShowLauncherIcons);

    move(screen()->availableGeometry().center() - rect().center());
}

TMainForm::~TMainForm() = default;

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
    Label->setGeometry(Geometry.left(), Geometry.top() - CaptionHeight, Geometry.width(), CaptionHeight);
    Label->setBuddy(Edit);
    return Edit;
}

void TMainForm::btnOpenSvgClick()
{
    const std::optional<QString> Path = FDialogs->GetOpenFileName(this, txtInputFile->text());
    if (Path)
        OpenSvg(*Path);
}

void TMainForm::OpenSvg(const QString& Path)
{
    txtInputFile->setText(Path);
    const TOutputPaths Outputs = DeriveOutputPaths(Path.toStdString());
    txtOuputXml->setText(QString::fromStdString(Outputs.Foreground));
    txtOutputBackgroundFile->setText(QString::fromStdString(Outputs.Background));
    txtOutputMonochrome->setText(QString::fromStdString(Outputs.Monochrome));
    txtFindings->clear();
    try {
        FSvgBytes = ReadRegularFile(Path);
        SkSvg1->SetSource(DecodeSvgBytes(FSvgBytes));
        ShowLauncherIcons();
    } catch (const std::exception& Error) {
        FSvgBytes.clear();
        SkSvg1->SetSource(std::string());
        imgLauncher->Clear();
        ShowError(Error.what());
    }
}

TConvertOptions TMainForm::ChosenOptions() const
{
    TConvertOptions Options;
    Options.FillColor = ColorBox1->Selected();
    Options.Reading = chkFullSvg->isChecked() ? TReading::Svg : TReading::Text;
    return Options;
}

void TMainForm::ShowLauncherIcons()
{
    if (FSvgBytes.empty()) {
        imgLauncher->Clear();
        return;
    }
    const TConvertOptions Options = ChosenOptions();
    imgLauncher->SetSvg(FSvgBytes, Options.FillColor, Options.Reading);
}

void TMainForm::btnConvertClick()
{
    try {
        CheckNotSpecialFile(txtInputFile->text());
        const TConvertOptions Options = ChosenOptions();
        const TReport Report = ConvertSvg(txtInputFile->text().toStdString(),
                                          {txtOuputXml->text().toStdString(), txtOutputMonochrome->text().toStdString(),
                                           txtOutputBackgroundFile->text().toStdString()},
                                          Options);
        // The icons of the files as written, which may differ from the file shown if it changed since.
        imgLauncher->SetDrawables(ReadRegularFile(txtOuputXml->text()), ReadRegularFile(txtOutputMonochrome->text()),
                                  ReadRegularFile(txtOutputBackgroundFile->text()));
        txtFindings->setPlainText(Report.empty() ? QStringLiteral("Nothing: the drawables keep all of the SVG.")
                                                 : FindingsNote(Report, Options.Reading));
        if (Report.empty())
            FDialogs->ShowInfo(this, QStringLiteral("Success"));
        else
            FDialogs->ShowInfoWithNote(this, QStringLiteral("Success"), FindingsNote(Report, Options.Reading));
    } catch (const std::exception& Error) {
        ShowError(Error.what());
    }
}

void TMainForm::btnExportAndroidClick()
{
    const std::optional<TAndroidExportRequest> Request = FDialogs->GetAndroidExport(this, FExportRequest);
    if (!Request)
        return;
    FExportRequest = *Request;
    TAndroidExportOptions Options;
    Options.Name = Request->Name.toStdString();
    Options.Convert = ChosenOptions();
    Options.Convert.FitSafeZone = Request->FitSafeZone;
    const QColor Background = Request->Background.toRgb();
    Options.Convert.BackgroundColor = Background.red() | (Background.green() << 8) | (Background.blue() << 16);
    Options.Convert.Scale = Request->ScalePercent / 100.0;
    try {
        CheckNotSpecialFile(txtInputFile->text());
        const TAndroidExport Result =
            ExportAndroidIcon(txtInputFile->text().toStdString(), Request->ResDir.toStdString(), Options);
        if (Result.Report.empty())
            FDialogs->ShowInfo(this, QStringLiteral("Success"));
        else
            FDialogs->ShowInfoWithNote(this, QStringLiteral("Success"), FindingsNote(Result.Report, Options.Convert.Reading));
    } catch (const std::exception& Error) {
        ShowError(Error.what());
    }
}

void TMainForm::ColorBox1Change()
{
    // The preview shows the colour that will be written, so a system colour is resolved first.
    SkSvg1->SetOverrideColor(ColorToAlphaColor(ResolveSystemColor(ColorBox1->Selected()), 255));
    ShowLauncherIcons();
}

void TMainForm::ShowError(const char* Message)
{
    FDialogs->ShowError(this, ErrorBoxText(QString::fromUtf8(Message)));
}

void TMainForm::dragEnterEvent(QDragEnterEvent* Event)
{
    if (!DroppedSvg(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* Event)
{
    const QString Path = DroppedSvg(Event->mimeData());
    if (Path.isEmpty())
        return;
    Event->acceptProposedAction();
    // The file manager waits for the drop to finish; an error box must not keep it waiting.
    QMetaObject::invokeMethod(this, [this, Path] { OpenSvg(Path); }, Qt::QueuedConnection);
}

} // namespace quillmere
