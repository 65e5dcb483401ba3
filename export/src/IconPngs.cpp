/*
 * Composes an icon's two layers at the size asked for and encodes the picture as PNG;
 * StageAndroidIcon runs both methods at once on one object, so neither may change it.
 */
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

} // namespace quillmere
