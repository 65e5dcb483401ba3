#include "SvgPreview.h"

#include "PreviewProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace quillmere {

namespace {

[[noreturn]] void ThrowPathError(const char* What, const QString& Path)
{
    throw EPathError(QStringLiteral("%1\n[%2]").arg(QLatin1String(What), Path).toStdString());
}

// Tells apart the ways a path can fail before any byte is read, so the user learns
// whether the folder or only the file is missing.
void CheckPath(const QString& Path)
{
    if (Path.isEmpty())
        throw EPathError("Path is empty");
    // A NUL would end the message where it stands, so it is shown as "\0".
    if (Path.contains(QChar(u'\0')))
        ThrowPathError("Invalid characters in path", QString(Path).replace(QChar(u'\0'), QStringLiteral("\\0")));
    struct stat Info {};
    if (::stat(QFile::encodeName(Path).constData(), &Info) == 0) {
        if (S_ISDIR(Info.st_mode))
            ThrowPathError("The specified file was not found", Path);
        return;
    }
    if (errno != ENOENT && errno != ENOTDIR)
        return;
    struct stat FolderInfo {};
    const QByteArray Folder = QFile::encodeName(QFileInfo(Path).absolutePath());
    if (::stat(Folder.constData(), &FolderInfo) != 0 || !S_ISDIR(FolderInfo.st_mode))
        ThrowPathError("The specified path was not found", Path);
    ThrowPathError("The specified file was not found", Path);
}

QByteArray ReadAll(const QString& Path)
{
    QFile File(Path);
    QByteArray Bytes;
    if (File.open(QIODevice::ReadOnly))
        Bytes = File.readAll();
    if (File.error() != QFileDevice::NoError)
        throw EFileOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(Path, File.errorString()).toStdString());
    return Bytes;
}

// Decoded in a function of its own, so that the file's bytes are freed before the renderer works.
std::string ReadText(const QString& Path)
{
    const QByteArray Bytes = ReadAll(Path);
    return DecodeSvgBytes(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())));
}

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
    setAttribute(Qt::WA_TransparentForMouseEvents);
    FTimeLimit.setSingleShot(true);
    FTimeLimit.setInterval(TimeLimitMs);
    connect(&FTimeLimit, &QTimer::timeout, this, [this] {
        StopRendering();
        ShowPlain(QImage());
    });
}

TSvgPreview::~TSvgPreview()
{
    StopRendering();
}

void TSvgPreview::LoadFromFile(const QString& Path)
{
    CheckPath(Path);
    SetSource(ReadText(Path));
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
        ShowPlain(QImage());
        return;
    }
    FRendering = Process;
    // The text is not copied: QProcess keeps this reference until it has written it all, and
    // FSource changes only after StopRendering.
    Process->write(QByteArray::fromRawData(FSource.data(), static_cast<qsizetype>(FSource.size())));
    Process->closeWriteChannel();
    FTimeLimit.start();
}

void TSvgPreview::StopRendering()
{
    FTimeLimit.stop();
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
    StopRendering();
    ShowPlain(std::move(Plain));
}

void TSvgPreview::ShowPlain(QImage Plain)
{
    FPlain = std::move(Plain);
    FPicture = QImage();
    update();
}

void TSvgPreview::paintEvent(QPaintEvent*)
{
    const qreal Dpr = devicePixelRatioF();
    const QSize Pixels = DevicePixels(size(), Dpr);
    // Drawn anew for a new size or screen; the earlier picture stands in until then.
    if (!FSource.empty() && (Pixels != FPixels || Dpr != FDpr))
        StartRendering(Pixels, Dpr);
    if (FPlain.isNull())
        return;
    if (FPicture.isNull())
        FPicture = FOverrideColor != 0 ? Silhouette(FPlain, FOverrideColor) : FPlain;
    QPainter(this).drawImage(QPoint(0, 0), FPicture);
}

} // namespace quillmere
