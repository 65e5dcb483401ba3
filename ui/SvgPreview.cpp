#include "SvgPreview.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <librsvg/rsvg.h>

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

struct TSvgDocument::TImpl {
    RsvgHandle* Handle = nullptr;
    // Proportions the picture is fitted by: its absolute size, else its view box.
    double Width = 0;
    double Height = 0;

    ~TImpl()
    {
        if (Handle)
            g_object_unref(Handle);
    }
};

TSvgDocument::TSvgDocument() = default;
TSvgDocument::~TSvgDocument() = default;
TSvgDocument::TSvgDocument(TSvgDocument&&) noexcept = default;
TSvgDocument& TSvgDocument::operator=(TSvgDocument&&) noexcept = default;

TSvgDocument::TSvgDocument(const std::string& Svg)
{
    GError* Error = nullptr;
    RsvgHandle* Handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(Svg.data()), Svg.size(), &Error);
    if (!Handle) {
        g_clear_error(&Error);
        return;
    }
    auto Impl = std::make_unique<TImpl>();
    Impl->Handle = Handle;
    rsvg_handle_set_dpi(Handle, 96);
    gdouble Width = 0;
    gdouble Height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(Handle, &Width, &Height)) {
        Impl->Width = Width;
        Impl->Height = Height;
    } else {
        gboolean HasWidth = false;
        gboolean HasHeight = false;
        gboolean HasViewBox = false;
        RsvgLength IgnoredWidth{};
        RsvgLength IgnoredHeight{};
        RsvgRectangle ViewBox{};
        rsvg_handle_get_intrinsic_dimensions(Handle, &HasWidth, &IgnoredWidth, &HasHeight, &IgnoredHeight,
                                             &HasViewBox, &ViewBox);
        if (HasViewBox) {
            Impl->Width = ViewBox.width;
            Impl->Height = ViewBox.height;
        }
    }
    if (Impl->Width > 0 && Impl->Height > 0)
        FImpl = std::move(Impl);
}

bool TSvgDocument::IsEmpty() const
{
    return !FImpl;
}

QImage TSvgDocument::Render(QSize Size, qreal Dpr, TAlphaColor OverrideColor) const
{
    const QSize Pixels = DevicePixels(Size, Dpr);
    QImage Image(Pixels, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    if (FImpl && !Image.isNull()) {
        const double Scale = std::min(Pixels.width() / FImpl->Width, Pixels.height() / FImpl->Height);
        const double Width = FImpl->Width * Scale;
        const double Height = FImpl->Height * Scale;
        const RsvgRectangle Viewport{(Pixels.width() - Width) / 2, (Pixels.height() - Height) / 2, Width, Height};

        // Cairo's ARGB32 is Qt's premultiplied ARGB32 byte for byte, so cairo can draw straight into the image.
        cairo_surface_t* Surface = cairo_image_surface_create_for_data(
            Image.bits(), CAIRO_FORMAT_ARGB32, Image.width(), Image.height(), static_cast<int>(Image.bytesPerLine()));
        cairo_t* Cairo = cairo_create(Surface);
        GError* Error = nullptr;
        if (!rsvg_handle_render_document(FImpl->Handle, Cairo, &Viewport, &Error))
            g_clear_error(&Error);
        cairo_destroy(Cairo);
        cairo_surface_flush(Surface);
        cairo_surface_destroy(Surface);
    }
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
