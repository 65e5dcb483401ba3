#include "LauncherIcon.h"

#include "quillmere/AndroidExport.h"
#include "quillmere/drawing/Png.h"
#include "quillmere/drawing/VectorDrawable.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quillmere {

namespace {

constexpr double CanvasDp = 108;
constexpr double VisibleDp = 72;
// Corner radius of the rounded square, as a share of its side: Android's "rounded rectangle" icon shape.
constexpr double CornerShare = 0.12;

using TSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using TContext = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// A cairo surface over the image's own pixels; one painted from is only read.
TSurface Wrap(const drawing::TImage& Image)
{
    return TSurface(cairo_image_surface_create_for_data(const_cast<unsigned char*>(Image.Bytes()), CAIRO_FORMAT_ARGB32,
                                                        Image.Width, Image.Height, Image.Stride()),
                    cairo_surface_destroy);
}

void MaskPath(cairo_t* Cr, int Size, TIconMask Mask)
{
    const double S = Size;
    switch (Mask) {
    case TIconMask::None:
        cairo_rectangle(Cr, 0, 0, S, S);
        break;
    case TIconMask::Circle:
        cairo_arc(Cr, S / 2, S / 2, S / 2, 0, 2 * M_PI);
        break;
    case TIconMask::RoundedSquare: {
        const double R = S * CornerShare;
        cairo_new_sub_path(Cr);
        cairo_arc(Cr, S - R, R, R, -M_PI / 2, 0);
        cairo_arc(Cr, S - R, S - R, R, 0, M_PI / 2);
        cairo_arc(Cr, R, S - R, R, M_PI / 2, M_PI);
        cairo_arc(Cr, R, R, R, M_PI, 3 * M_PI / 2);
        cairo_close_path(Cr);
        break;
    }
    }
}

// The layers drawn over each other at Pixels a side, the whole 108 dp canvas.
drawing::TImage DrawLayers(const drawing::TVectorDrawable& Background, const drawing::TVectorDrawable& Foreground,
                           int Pixels)
{
    drawing::TImage Layers = Background.Draw(Pixels, Pixels);
    const drawing::TImage Top = Foreground.Draw(Pixels, Pixels);
    const TSurface Target = Wrap(Layers);
    const TSurface Source = Wrap(Top);
    const TContext Cr(cairo_create(Target.get()), cairo_destroy);
    cairo_set_source_surface(Cr.get(), Source.get(), 0, 0);
    cairo_paint(Cr.get());
    return Layers;
}

} // namespace

struct TLauncherIcon::TImpl {
    drawing::TVectorDrawable Background;
    drawing::TVectorDrawable Foreground;
};

TLauncherIcon::TLauncherIcon(std::string_view Background, std::string_view Foreground)
    : FImpl(std::make_unique<TImpl>(TImpl{drawing::TVectorDrawable(Background), drawing::TVectorDrawable(Foreground)}))
{
}

TLauncherIcon::~TLauncherIcon() = default;

std::vector<std::string> TLauncherIcon::Pngs(int Size, std::span<const TIconMask> Masks) const
{
    // The canvas's middle 72 dp across Size pixels: the whole 108 dp is half as large again.
    const int CanvasPixels = static_cast<int>(std::lround(Size * CanvasDp / VisibleDp));
    const drawing::TImage Layers = DrawLayers(FImpl->Background, FImpl->Foreground, CanvasPixels);
    const TSurface Source = Wrap(Layers);
    std::vector<std::string> Pngs;
    for (const TIconMask Mask : Masks) {
        drawing::TImage Icon(Size, Size);
        const TSurface Target = Wrap(Icon);
        const TContext Cr(cairo_create(Target.get()), cairo_destroy);
        MaskPath(Cr.get(), Size, Mask);
        cairo_clip(Cr.get());
        cairo_set_source_surface(Cr.get(), Source.get(), (Size - CanvasPixels) / 2.0, (Size - CanvasPixels) / 2.0);
        cairo_paint(Cr.get());
        cairo_surface_flush(Target.get());
        Pngs.push_back(drawing::EncodePng(Icon));
    }
    return Pngs;
}

double SafeZoneScale(std::string_view Foreground)
{
    // Four pixels to the dp: the bounds are found to a quarter of a dp, and rounded outwards.
    constexpr int PixelsPerDp = 4;
    constexpr int Size = static_cast<int>(CanvasDp) * PixelsPerDp;
    const drawing::TImage Drawn = drawing::TVectorDrawable(Foreground).Draw(Size, Size);
    int Left = Size, Top = Size, Right = -1, Bottom = -1;
    for (int Y = 0; Y < Size; ++Y)
        for (int X = 0; X < Size; ++X) {
            if ((Drawn.At(X, Y) >> 24) == 0)
                continue;
            Left = std::min(Left, X);
            Right = std::max(Right, X + 1);
            Top = std::min(Top, Y);
            Bottom = std::max(Bottom, Y + 1);
        }
    if (Right < 0)
        return 1.0;
    const double Centre = CanvasDp / 2;
    const auto Reach = [&](int Low, int High) {
        return std::max(std::abs(Low / double(PixelsPerDp) - Centre), std::abs(High / double(PixelsPerDp) - Centre));
    };
    const double Corner = std::hypot(Reach(Left, Right), Reach(Top, Bottom));
    // Rounded down to a tenth of a per cent, so the written scale is short and stays inside.
    return std::floor(SafeZoneDiameter / 2 / Corner * 1000) / 1000;
}

} // namespace quillmere
