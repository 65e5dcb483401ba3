// Launcher and store icons drawn from an adaptive icon's layers, as PNG.
#pragma once

#include "quillmere/drawing/LauncherIcon.h"
#include "quillmere/drawing/VectorDrawable.h"

#include <string>
#include <string_view>

namespace quillmere {

// The background and foreground drawables of one icon, read once and drawn at any size.
class TLauncherIcon {
public:
    TLauncherIcon(std::string_view Background, std::string_view Foreground);

    // The legacy launcher icon Size pixels square, cut to Mask as a launcher cuts it, as an 8-bit RGBA PNG.
    std::string LegacyPng(int Size, drawing::TMask Mask) const;
    // The store listing's icon Size pixels square: what a launcher shows, uncut, since the
    // store rounds the corners itself.
    std::string StorePng(int Size) const;

private:
    drawing::TVectorDrawable Background;
    drawing::TVectorDrawable Foreground;
};

} // namespace quillmere
