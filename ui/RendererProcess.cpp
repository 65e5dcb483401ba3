#include "RendererProcess.h"

#include <quillmere/preview/PreviewProtocol.h>
#include <quillmere/preview/RendererLimits.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <utility>

namespace quillmere {

namespace {

const QString TimeLimitText =
    QStringLiteral("Gave up: drawing took longer than %1 s").arg(TRendererProcess::TimeLimitMs / 1000);
const QString StoppedText = QStringLiteral("Gave up: the renderer stopped");
const QString MissingText = QStringLiteral("No preview: cannot start %1").arg(QLatin1String(preview::ProgramName));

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

// The renderer's picture, and its trailer into Trailer; a null image unless it ended normally with
// just the picture and trailer asked for.
QImage ReadPicture(QProcess& Process, QSize Pixels, qreal Dpr, std::size_t TrailerSize, QByteArray& Trailer)
{
    Trailer.clear();
    if (Process.exitStatus() != QProcess::NormalExit || Process.exitCode() != preview::Drawn)
        return QImage();
    const QByteArray Output = Process.readAllStandardOutput();
    const auto* Bytes = reinterpret_cast<const unsigned char*>(Output.constData());
    QImage Picture(Pixels, QImage::Format_ARGB32_Premultiplied);
    if (Output.size() !=
            static_cast<qsizetype>(preview::HeaderSize + TrailerSize) + Picture.sizeInBytes() ||
        !preview::HeaderNames(Bytes, static_cast<std::uint32_t>(Pixels.width()), static_cast<std::uint32_t>(Pixels.height())))
        return QImage();
    std::memcpy(Picture.bits(), Bytes + preview::HeaderSize, static_cast<std::size_t>(Picture.sizeInBytes()));
    Picture.setDevicePixelRatio(Dpr);
    Trailer = Output.right(static_cast<qsizetype>(TrailerSize));
    return Picture;
}

} // namespace

QSize DevicePixels(QSize Size, qreal Dpr)
{
    return QSize(std::max(0, qRound(Size.width() * Dpr)), std::max(0, qRound(Size.height() * Dpr)));
}

TRendererProcess::TRendererProcess(QObject* Parent) : QObject(Parent), FProgram(FindRenderer())
{
    FTimeLimit.setSingleShot(true);
    FTimeLimit.setInterval(TimeLimitMs);
    connect(&FTimeLimit, &QTimer::timeout, this, [this] {
        Stop();
        Q_EMIT Finished(QImage(), TimeLimitText);
    });
    FDrawingSign.setSingleShot(true);
    FDrawingSign.setInterval(DrawingSignMs);
    connect(&FDrawingSign, &QTimer::timeout, this, &TRendererProcess::Slow);
}

TRendererProcess::~TRendererProcess()
{
    Stop();
}

void TRendererProcess::Start(const QStringList& Arguments, const char* Input, std::size_t Size, QSize Pixels, qreal Dpr,
                             std::size_t TrailerSize)
{
    Stop();
    FPixels = Pixels;
    FDpr = Dpr;
    FTrailerSize = TrailerSize;
    FTrailer.clear();
    auto* Process = new QProcess(this);
    // Its complaints, such as librsvg's warnings, go where they went when it drew in this process.
    Process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    static const QProcessEnvironment Environment = RendererEnvironment();
    Process->setProcessEnvironment(Environment);
    // A renderer whose window is gone has nobody to draw for.
    Process->setChildProcessModifier([] { preview::EndWithWindow(); });
    connect(Process, &QProcess::finished, this, &TRendererProcess::Take);
    Process->start(FProgram, Arguments);
    if (!Process->waitForStarted(TimeLimitMs)) {
        delete Process;
        Q_EMIT Finished(QImage(), MissingText);
        return;
    }
    FProcess = Process;
    // QProcess keeps this reference until it has written it all, and the caller keeps the input
    // as it is until the drawing ends.
    Process->write(QByteArray::fromRawData(Input, static_cast<qsizetype>(Size)));
    Process->closeWriteChannel();
    FTimeLimit.start();
    FDrawingSign.start();
}

void TRendererProcess::Stop()
{
    FTimeLimit.stop();
    FDrawingSign.stop();
    if (QProcess* Process = std::exchange(FProcess, nullptr)) {
        Process->disconnect(this);
        // Killed and reaped at once; deleted later, since this may run inside the process's own signal.
        Process->kill();
        Process->waitForFinished();
        Process->deleteLater();
    }
}

void TRendererProcess::Take()
{
    QImage Picture = ReadPicture(*FProcess, FPixels, FDpr, FTrailerSize, FTrailer);
    // Input that draws nothing is no failure; a renderer that crashed, was stopped at one of its
    // limits or answered nonsense is.
    const bool NothingToDraw =
        FProcess->exitStatus() == QProcess::NormalExit && FProcess->exitCode() == preview::NothingToDraw;
    const QString Status = Picture.isNull() && !NothingToDraw ? StoppedText : QString();
    Stop();
    Q_EMIT Finished(std::move(Picture), Status);
}

} // namespace quillmere
