/*
 * Reads an SVG with librsvg and paints it, fitted and centred, into ARGB pixels. The constructor
 * keeps the loaded handle only together with a width and height above zero; on failure it reports
 * nothing and the drawing is left empty. Draw relies on that: it returns at once without FImpl and
 * otherwise divides by those sizes.
 */
#include <quillmere/drawing/SvgDrawing.h>

#include <librsvg/rsvg.h>

#include <algorithm>

namespace quillmere::drawing {

struct TSvgDrawing::TImpl {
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

TSvgDrawing::TSvgDrawing() = default;
TSvgDrawing::~TSvgDrawing() = default;
TSvgDrawing::TSvgDrawing(TSvgDrawing&&) noexcept = default;
TSvgDrawing& TSvgDrawing::operator=(TSvgDrawing&&) noexcept = default;

TSvgDrawing::TSvgDrawing(std::string_view Svg)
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
    // Comes before the size is asked for, since it fixes how physical units turn into pixels: 1in
    // is 96.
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
    // If this fails, Impl goes out of scope here and releases the handle.
    if (Impl->Width > 0 && Impl->Height > 0)
        FImpl = std::move(Impl);
}

bool TSvgDrawing::IsEmpty() const
{
    return !FImpl;
}

void TSvgDrawing::Draw(unsigned char* Pixels, int Width, int Height, int Stride) const
{
    if (!FImpl || Width <= 0 || Height <= 0)
        return;
    // The smaller ratio makes the whole picture fit: 24 by 12 into 48 by 48 gives 2, not 4, and a
    // 48 by 24 viewport placed 12 down.
    const double Scale = std::min(Width / FImpl->Width, Height / FImpl->Height);
    const double FittedWidth = FImpl->Width * Scale;
    const double FittedHeight = FImpl->Height * Scale;
    const RsvgRectangle Viewport{(Width - FittedWidth) / 2, (Height - FittedHeight) / 2, FittedWidth, FittedHeight};

    // The surface works in the caller's Pixels without a copy or a clearing, so the picture is
    // laid over what is there.
    cairo_surface_t* Surface = cairo_image_surface_create_for_data(Pixels, CAIRO_FORMAT_ARGB32, Width, Height, Stride);
    cairo_t* Cairo = cairo_create(Surface);
    GError* Error = nullptr;
    if (!rsvg_handle_render_document(FImpl->Handle, Cairo, &Viewport, &Error))
        g_clear_error(&Error);
    cairo_destroy(Cairo);
    // Pending drawing has to reach Pixels before the caller reads them.
    cairo_surface_flush(Surface);
    cairo_surface_destroy(Surface);
}

TImage TSvgDrawing::Draw(int Width, int Height) const
{
    TImage Image(Width, Height);
    Draw(Image.Bytes(), Image.Width, Image.Height, Image.Stride());
    return Image;
}

} // namespace quillmere::drawing
