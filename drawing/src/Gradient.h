// Android's gradient colours (the <gradient> of an aapt:attr fill or stroke) as cairo patterns.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace quillmere::drawing {

// One <gradient>, its coordinates in the space of the path it paints.
struct TGradient {
    enum class TType { Linear, Radial, Sweep };
    enum class TTileMode { Clamp, Repeat, Mirror };

    TType Type = TType::Linear;
    TTileMode TileMode = TTileMode::Clamp;
    float StartX = 0;
    float StartY = 0;
    float EndX = 0;
    float EndY = 0;
    float CenterX = 0;
    float CenterY = 0;
    float Radius = 0;
    // Stops in the order written, colours 0xAARRGGBB unpremultiplied.
    std::vector<float> Offsets;
    std::vector<std::uint32_t> Colors;
};

// A new pattern that paints Gradient as Skia's shader does, every colour's alpha times Alpha.
// Reach: how far from the centre, in the same space, a sweep gradient has to be painted.
cairo_pattern_t* CreateGradientPattern(const TGradient& Gradient, double Alpha, double Reach);

} // namespace quillmere::drawing
