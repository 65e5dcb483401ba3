/*
 * Draws an icon's two layers as PNGs: the masked picture through ComposeIcon, the uncut one by
 * painting both layers with cairo into a single image that is then encoded.
 */
#include "LauncherIcon.h"

#include "quillmere/AndroidExport.h"
#include "quillmere/drawing/Png.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillmere {

namespace {

using TSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using TContext = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// A cairo surface over the image's own pixels; one painted from is only read.
TSurface Wrap(const drawing::TImage& Image)
{
    // The surface neither copies nor owns the pixels, so the image must outlive all drawing
    // through it. The cast is there because cairo takes a non-const pointer even for a source.
    return TSurface(cairo_image_surface_create_for_data(const_cast<unsigned char*>(Image.Bytes()), CAIRO_FORMAT_ARGB32,
                                                        Image.Width, Image.Height, Image.Stride()),
                    cairo_surface_destroy);
}

} // namespace

TLauncherIcon::TLauncherIcon(std::string_view Background, std::string_view Foreground)
    : Background(Background), Foreground(Foreground)
{
}

std::string TLauncherIcon::LegacyPng(int Size, drawing::TMask Mask) const
{
    return drawing::EncodePng(drawing::ComposeIcon(Background, Foreground, Mask, Size));
}

std::string TLauncherIcon::StorePng(int Size) const
{
    // The canvas's middle 72 dp across Size pixels: the whole 108 dp is half as large again.
    const int CanvasPixels = static_cast<int>(std::lround(Size * drawing::CanvasDp / drawing::VisibleDp));
    // Negative, to centre the larger canvas: Size 512 gives 768 canvas pixels and an offset of
    // -128, so 128 pixels fall off each side.
    const double Offset = (Size - CanvasPixels) / 2.0;
    drawing::TImage Icon(Size, Size);
    {
        const TSurface Target = Wrap(Icon);
        const TContext Cr(cairo_create(Target.get()), cairo_destroy);
        // Background first, as each layer is painted over the one before.
        for (const drawing::TVectorDrawable* Layer : {&Background, &Foreground}) {
            const drawing::TImage Drawn = Layer->Draw(CanvasPixels, CanvasPixels);
            const TSurface Source = Wrap(Drawn);
            cairo_set_source_surface(Cr.get(), Source.get(), Offset, Offset);
            cairo_paint(Cr.get());
        }
        cairo_surface_flush(Target.get());
    }
    return drawing::EncodePng(Icon);
}

} // namespace quillmere
