#include "SvgPreview.h"

#include <quillmere/preview/PreviewProtocol.h>

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <utility>
#include <sys/prctl.h>

namespace quillmere {

namespace {

const QString DrawingText = QStringLiteral("Drawing\u2026");
const QString TimeLimitText = QStringLiteral("Gave up: drawing took longer than %1 s").arg(TSvgPreview::TimeLimitMs / 1000);
const QString StoppedText = QStringLiteral("Gave up: the renderer stopped");
const QString MissingText = QStringLiteral("No preview: cannot start %1").arg(QLatin1String(preview::ProgramName));

constexpr int CheckerSide = 8;

QSize DevicePixels(QSize Size, qreal Dpr)
{
    return QSize(std::max(0, qRound(Size.width() * Dpr)), std::max(0, qRound(Size.height() * Dpr)));
}

// Beside this executable in the build tree. Installed, in the libexec folder, found by its path
// relative to the executable's folder so that the installation may be moved.
QString FindRenderer()
{
    const QString Here = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString Beside = Here + QLatin1String(preview::ProgramName);
    if (QFileInfo(Beside).isExecutable())
        return Beside;
    return QDir::cleanPath(Here + QLatin1String(QUILLMERE_RENDERER_DIR "/") + QLatin1String(preview::ProgramName));
}

// A fresh process takes a page fault for every page its parse fills; told so, glibc's malloc asks
// for huge pages, which cuts the renderer's time for a 3 MB SVG by nearly a third. Other C libraries
// ignore the variable, and a choice of the user's stands.
QProcessEnvironment RendererEnvironment()
{
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    const QString Name = QStringLiteral("GLIBC_TUNABLES");
    const QString Tunables = Environment.value(Name);
    if (!Tunables.contains(QLatin1String("glibc.malloc.hugetlb=")))
        Environment.insert(Name, (Tunables.isEmpty() ? Tunables : Tunables + QLatin1Char(':')) +
                                     QStringLiteral("glibc.malloc.hugetlb=1"));
    return Environment;
}

// The renderer's picture; a null image unless it ended normally with just the picture asked for.
QImage ReadPicture(QProcess& Process, QSize Pixels, qreal Dpr)
{
    if (Process.exitStatus() != QProcess::NormalExit || Process.exitCode() != preview::Drawn)
        return QImage();
    const QByteArray Output = Process.readAllStandardOutput();
    const auto* Bytes = reinterpret_cast<const unsigned char*>(Output.constData());
    QImage Picture(Pixels, QImage::Format_ARGB32_Premultiplied);
    if (Output.size() != static_cast<qsizetype>(preview::HeaderSize) + Picture.sizeInBytes() ||
        !preview::HeaderNames(Bytes, static_cast<std::uint32_t>(Pixels.width()), static_cast<std::uint32_t>(Pixels.height())))
        return QImage();
    std::memcpy(Picture.bits(), Bytes + preview::HeaderSize, static_cast<std::size_t>(Picture.sizeInBytes()));
    Picture.setDevicePixelRatio(Dpr);
    return Picture;
}

} // namespace

TSvgDocument::TSvgDocument(const std::string& Svg) : FDrawing(Svg) {}

QImage TSvgDocument::Render(QSize Size, qreal Dpr, TAlphaColor OverrideColor) const
{
    QImage Image(DevicePixels(Size, Dpr), QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    if (!Image.isNull())
        FDrawing.Draw(Image.bits(), Image.width(), Image.height(), static_cast<int>(Image.bytesPerLine()));
    Image.setDevicePixelRatio(Dpr);
    return OverrideColor != 0 ? Silhouette(std::move(Image), OverrideColor) : Image;
}

void PaintPreviewBackground(QPainter& Painter, const QRect& Area, TPreviewBackground Background)
{
    if (Background == TPreviewBackground::Light) {
        Painter.fillRect(Area, QColor(0xEB, 0xEB, 0xEB));
        return;
    }
    Painter.fillRect(Area, QColor(0xFF, 0xFF, 0xFF));
    for (int Y = 0; Y < Area.height(); Y += CheckerSide)
        for (int X = (Y / CheckerSide % 2) * CheckerSide; X < Area.width(); X += 2 * CheckerSide)
            Painter.fillRect(QRect(Area.left() + X, Area.top() + Y, CheckerSide, CheckerSide).intersected(Area),
                             QColor(0xCC, 0xCC, 0xCC));
}

QImage Silhouette(QImage Picture, TAlphaColor Color)
{
    QPainter Painter(&Picture);
    Painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    Painter.fillRect(QRectF(QPointF(0, 0), Picture.deviceIndependentSize()), QColor::fromRgba(Color));
    Painter.end();
    return Picture;
}

TSvgPreview::TSvgPreview(QWidget* Parent) : QWidget(Parent), FRenderer(FindRenderer())
{
    FTimeLimit.setSingleShot(true);
    FTimeLimit.setInterval(TimeLimitMs);
    connect(&FTimeLimit, &QTimer::timeout, this, [this] {
        StopRendering();
        ShowPlain(QImage(), TimeLimitText);
    });
    // A quick drawing replaces the picture without a flicker; a slow one says so, and the
    // earlier picture, which belongs to another source or size, goes.
    FDrawingSign.setSingleShot(true);
    FDrawingSign.setInterval(DrawingSignMs);
    connect(&FDrawingSign, &QTimer::timeout, this, [this] { ShowPlain(QImage(), DrawingText); });
}

TSvgPreview::~TSvgPreview()
{
    StopRendering();
}

void TSvgPreview::SetSource(std::string Svg)
{
    if (Svg == FSource)
        return;
    // The renderer at work may still be reading the old text, which it was handed without a copy.
    StopRendering();
    FSource = std::move(Svg);
    const qreal Dpr = devicePixelRatioF();
    StartRendering(DevicePixels(size(), Dpr), Dpr);
    if (!FRendering)
        return;
    // Waiting in an event loop keeps the window drawn and usable; a new source set meanwhile
    // stops this drawing and ends the wait.
    QEventLoop Waiting;
    QEventLoop* const Outer = std::exchange(FWaiting, &Waiting);
    const QPointer<TSvgPreview> Alive(this);
    Waiting.exec();
    if (Alive)
        FWaiting = Outer;
}

void TSvgPreview::SetOverrideColor(TAlphaColor Color)
{
    if (Color == FOverrideColor)
        return;
    FOverrideColor = Color;
    FPicture = QImage();
    update();
}

void TSvgPreview::SetBackground(TPreviewBackground Background)
{
    FBackground = Background;
    update();
}

void TSvgPreview::StartRendering(QSize Pixels, qreal Dpr)
{
    StopRendering();
    FPixels = Pixels;
    FDpr = Dpr;
    if (FSource.empty() || Pixels.isEmpty()) {
        ShowPlain(QImage());
        return;
    }
    ++FParseCount;
    auto* Process = new QProcess(this);
    // Its complaints, such as librsvg's warnings, go where they went when it drew in this process.
    Process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    static const QProcessEnvironment Environment = RendererEnvironment();
    Process->setProcessEnvironment(Environment);
    // A renderer whose window is gone has nobody to draw for.
    Process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    connect(Process, &QProcess::finished, this, &TSvgPreview::TakeRendering);
    Process->start(FRenderer, {QString::number(Pixels.width()), QString::number(Pixels.height())});
    if (!Process->waitForStarted(TimeLimitMs)) {
        delete Process;
        ShowPlain(QImage(), MissingText);
        return;
    }
    FRendering = Process;
    // The text is not copied: QProcess keeps this reference until it has written it all, and
    // FSource changes only after StopRendering.
    Process->write(QByteArray::fromRawData(FSource.data(), static_cast<qsizetype>(FSource.size())));
    Process->closeWriteChannel();
    FTimeLimit.start();
    FDrawingSign.start();
}

void TSvgPreview::StopRendering()
{
    FTimeLimit.stop();
    FDrawingSign.stop();
    if (QProcess* Process = std::exchange(FRendering, nullptr)) {
        Process->disconnect(this);
        // Killed and reaped at once, so that no renderer or zombie outlives its drawing; deleted
        // later, since this may run inside the process's own signal.
        Process->kill();
        Process->waitForFinished();
        Process->deleteLater();
    }
    if (FWaiting)
        FWaiting->quit();
}

void TSvgPreview::TakeRendering()
{
    QImage Plain = ReadPicture(*FRendering, FPixels, FDpr);
    // Text that is no drawable SVG is no failure; a renderer that crashed, was stopped at one of
    // its limits or answered nonsense is.
    const bool NothingToDraw =
        FRendering->exitStatus() == QProcess::NormalExit && FRendering->exitCode() == preview::NothingToDraw;
    const QString Status = Plain.isNull() && !NothingToDraw ? StoppedText : QString();
    StopRendering();
    ShowPlain(std::move(Plain), Status);
}

void TSvgPreview::ShowPlain(QImage Plain, QString Status)
{
    FPlain = std::move(Plain);
    FPicture = QImage();
    FStatus = std::move(Status);
    update();
}

void TSvgPreview::paintEvent(QPaintEvent*)
{
    const qreal Dpr = devicePixelRatioF();
    const QSize Pixels = DevicePixels(size(), Dpr);
    // Drawn anew for a new size or screen; the earlier picture stands in until then.
    if (!FSource.empty() && (Pixels != FPixels || Dpr != FDpr))
        StartRendering(Pixels, Dpr);
    QPainter Painter(this);
    if (FPlain.isNull()) {
        Painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        Painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, FStatus);
        return;
    }
    if (FPicture.isNull())
        FPicture = FOverrideColor != 0 ? Silhouette(FPlain, FOverrideColor) : FPlain;
    PaintPreviewBackground(Painter, rect(), FBackground);
    Painter.drawImage(QPoint(0, 0), FPicture);
}

void TSvgPreview::contextMenuEvent(QContextMenuEvent* Event)
{
    QMenu Menu(this);
    QActionGroup Choice(&Menu);
    const std::pair<TPreviewBackground, QString> Backgrounds[] = {
        {TPreviewBackground::Checkerboard, QStringLiteral("Checkerboard background")},
        {TPreviewBackground::Light, QStringLiteral("Light background")},
    };
    for (const auto& [Background, Text] : Backgrounds) {
        QAction* Action = Menu.addAction(Text);
        Action->setCheckable(true);
        Action->setChecked(Background == FBackground);
        Choice.addAction(Action);
        connect(Action, &QAction::triggered, this, [this, Background] { SetBackground(Background); });
    }
    Menu.exec(Event->globalPos());
}

} // namespace quillmere
