/*
 * Composes icons by drawing each layer larger than the picture, shifting it by a negative offset
 * and painting it through an optional clip. The cairo surfaces borrow the pixels of TImage
 * objects, so drawing lands directly in the image, which must outlive its surface. The two layered
 * variants share one routine and differ only in whether a mask is given; the themed one follows
 * the same steps but uses its layer's alpha as a stencil for a flat colour.
 */
#include <quillmere/drawing/LauncherIcon.h>

#include "PathGeometry.h"

#include <quillmere/drawing/PathData.h>

#include <cairo.h>

#include <cmath>
#include <optional>

namespace quillmere::drawing {

namespace {

// A layer drawn over the canvas so that its visible part covers Size pixels, and where it starts
// in the icon (a negative offset: the canvas reaches past the icon on every side).
struct TLayerPlacement {
    int Pixels = 0;
    double Offset = 0;
};

// The layer is 108 / 72, or one and a half, times the icon: Size 48 gives 72 pixels and an offset
// of -12. An odd difference gives a half-pixel offset: Size 50 gives 75 and -12.5.
TLayerPlacement PlaceLayer(int Size)
{
    const int Pixels = static_cast<int>(std::lround(Size * CanvasDp / VisibleDp));
    return {Pixels, (Size - Pixels) / 2.0};
}

// No pixels are copied, so Image must not be resized or destroyed while the surface is in use. The
// caller destroys the surface.
cairo_surface_t* SurfaceOf(TImage& Image)
{
    return cairo_image_surface_create_for_data(Image.Bytes(), CAIRO_FORMAT_ARGB32, Image.Width, Image.Height,
                                               Image.Stride());
}

// Cairo drawing into Icon, clipped to Mask at its size where there is one.
cairo_t* MaskedCairo(cairo_surface_t* Surface, std::optional<TMask> Mask, int Size)
{
    cairo_t* Cairo = cairo_create(Surface);
    if (!Mask)
        return Cairo;
    // The scale from the 100 x 100 box is needed only while the path is built. cairo_restore
    // brings back the pixel scale but keeps the path, which is not part of the saved state, so the
    // clip can still use it.
    cairo_save(Cairo);
    cairo_scale(Cairo, Size / 100.0, Size / 100.0);
    AppendGeometry(Cairo, BuildGeometry(ReadPathData(MaskPathData(*Mask))));
    cairo_restore(Cairo);
    cairo_clip(Cairo);
    return Cairo;
}

void PaintLayer(cairo_t* Cairo, TImage& Layer, double Offset)
{
    cairo_surface_t* Surface = SurfaceOf(Layer);
    cairo_set_source_surface(Cairo, Surface, Offset, Offset);
    cairo_paint(Cairo);
    // This drops only the function's own reference: the context keeps the surface as its source
    // until another is set or the context is destroyed, so Layer must last until then.
    cairo_surface_destroy(Surface);
}

// Background, then Foreground, placed as a launcher places them, cut to Mask where there is one.
TImage Compose(const TVectorDrawable& Background, const TVectorDrawable& Foreground, std::optional<TMask> Mask,
               int Size)
{
    TImage Icon(Size, Size);
    if (Icon.Pixels.empty())
        return Icon;
    const TLayerPlacement Placement = PlaceLayer(Size);
    // Draw throws for a side above MaxSide; at this point there is no cairo object yet that would
    // leak.
    TImage Back = Background.Draw(Placement.Pixels, Placement.Pixels);
    TImage Front = Foreground.Draw(Placement.Pixels, Placement.Pixels);
    cairo_surface_t* Surface = SurfaceOf(Icon);
    cairo_t* Cairo = MaskedCairo(Surface, Mask, Size);
    PaintLayer(Cairo, Back, Placement.Offset);
    PaintLayer(Cairo, Front, Placement.Offset);
    cairo_destroy(Cairo);
    // Pending drawing has to reach Icon's memory before its pixels are read directly.
    cairo_surface_flush(Surface);
    cairo_surface_destroy(Surface);
    return Icon;
}

void SetColor(cairo_t* Cairo, std::uint32_t Color)
{
    cairo_set_source_rgba(Cairo, ((Color >> 16) & 0xFF) / 255.0, ((Color >> 8) & 0xFF) / 255.0, (Color & 0xFF) / 255.0,
                          (Color >> 24) / 255.0);
}

} // namespace

std::string_view MaskPathData(TMask Mask)
{
    switch (Mask) {
    case TMask::Circle:
        return "M50,0 A50,50 0 1,1 50,100 A50,50 0 1,1 50,0 Z";
    case TMask::Squircle:
        return "M50,0 C10,0 0,10 0,50 C0,90 10,100 50,100 C90,100 100,90 100,50 C100,10 90,0 50,0 Z";
    case TMask::RoundedSquare:
        return "M50,0 L84,0 A16,16 0 0,1 100,16 L100,84 A16,16 0 0,1 84,100 L16,100 A16,16 0 0,1 0,84 "
               "L0,16 A16,16 0 0,1 16,0 Z";
    case TMask::Teardrop:
        return "M50,0 A50,50 0 0,1 100,50 L100,84 A16,16 0 0,1 84,100 L50,100 A50,50 0 0,1 0,50 "
               "A50,50 0 0,1 50,0 Z";
    }
    return {};
}

TImage ComposeIcon(const TVectorDrawable& Background, const TVectorDrawable& Foreground, TMask Mask, int Size)
{
    return Compose(Background, Foreground, Mask, Size);
}

TImage ComposeUncutIcon(const TVectorDrawable& Background, const TVectorDrawable& Foreground, int Size)
{
    return Compose(Background, Foreground, std::nullopt, Size);
}

TImage ComposeThemedIcon(const TVectorDrawable& Monochrome, TMask Mask, int Size, TThemeColors Colors)
{
    TImage Icon(Size, Size);
    if (Icon.Pixels.empty())
        return Icon;
    const TLayerPlacement Placement = PlaceLayer(Size);
    TImage Layer = Monochrome.Draw(Placement.Pixels, Placement.Pixels);
    cairo_surface_t* Surface = SurfaceOf(Icon);
    cairo_t* Cairo = MaskedCairo(Surface, Mask, Size);
    SetColor(Cairo, Colors.Background);
    cairo_paint(Cairo);
    cairo_surface_t* LayerSurface = SurfaceOf(Layer);
    SetColor(Cairo, Colors.Foreground);
    // Only the layer's alpha is used, scaling the foreground colour: where it is 0 the background
    // stays as painted.
    cairo_mask_surface(Cairo, LayerSurface, Placement.Offset, Placement.Offset);
    cairo_surface_destroy(LayerSurface);
    cairo_destroy(Cairo);
    cairo_surface_flush(Surface);
    cairo_surface_destroy(Surface);
    return Icon;
}

// For example, 144 pixels give 144 * 66 / 72 = 132.
double SafeZoneDiameter(int Size)
{
    return Size * SafeZoneDp / VisibleDp;
}

} // namespace quillmere::drawing
