#include "IconPngs.h"

#include "quillmere/AndroidExport.h"
#include "quillmere/drawing/Png.h"

#include <algorithm>
#include <cmath>

namespace quillmere {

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
    return drawing::EncodePng(drawing::ComposeUncutIcon(Background, Foreground, Size));
}

double SafeZoneScale(std::string_view Foreground)
{
    // Four pixels to the dp: the bounds are found to a quarter of a dp, and rounded outwards.
    constexpr int PixelsPerDp = 4;
    constexpr int Size = static_cast<int>(drawing::CanvasDp) * PixelsPerDp;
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
    const double Centre = drawing::CanvasDp / 2;
    const auto Reach = [&](int Low, int High) {
        return std::max(std::abs(Low / double(PixelsPerDp) - Centre), std::abs(High / double(PixelsPerDp) - Centre));
    };
    const double Corner = std::hypot(Reach(Left, Right), Reach(Top, Bottom));
    // Rounded down to a tenth of a per cent, so the written scale is short and stays inside.
    return std::floor(drawing::SafeZoneDp / 2 / Corner * 1000) / 1000;
}

} // namespace quillmere
