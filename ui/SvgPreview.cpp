#include "SvgPreview.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cerrno>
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

QSize DevicePixels(QSize Size, qreal Dpr)
{
    return QSize(std::max(0, qRound(Size.width() * Dpr)), std::max(0, qRound(Size.height() * Dpr)));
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

TSvgPreview::TSvgPreview(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TSvgPreview::LoadFromFile(const QString& Path)
{
    CheckPath(Path);
    const QByteArray Bytes = ReadAll(Path);
    SetSource(DecodeSvgBytes(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size()))));
}

void TSvgPreview::SetSource(std::string Svg)
{
    if (Svg == FSource)
        return;
    FSource = std::move(Svg);
    FDocument = TSvgDocument(FSource);
    ++FParseCount;
    FPlain = QImage();
    FPicture = QImage();
    update();
}

void TSvgPreview::SetOverrideColor(TAlphaColor Color)
{
    if (Color == FOverrideColor)
        return;
    FOverrideColor = Color;
    FPicture = QImage();
    update();
}

void TSvgPreview::paintEvent(QPaintEvent*)
{
    if (FDocument.IsEmpty())
        return;
    const qreal Dpr = devicePixelRatioF();
    if (FPlain.isNull() || FPlain.devicePixelRatio() != Dpr || FPlain.size() != DevicePixels(size(), Dpr)) {
        FPlain = FDocument.Render(size(), Dpr);
        FPicture = QImage();
    }
    if (FPicture.isNull())
        FPicture = FOverrideColor != 0 ? Silhouette(FPlain, FOverrideColor) : FPlain;
    QPainter(this).drawImage(QPoint(0, 0), FPicture);
}

} // namespace quillmere
