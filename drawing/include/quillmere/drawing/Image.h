// A picture in memory as cairo and Qt hold one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillmere::drawing {

// Width x Height pixels, row by row from the top, each 0xAARRGGBB premultiplied in the machine's
// byte order (cairo's ARGB32 and QImage::Format_ARGB32_Premultiplied); transparent when made.
struct TImage {
    TImage() = default;
    // A negative side is taken as zero.
    TImage(int Width, int Height)
        : Width(std::max(Width, 0)), Height(std::max(Height, 0)),
          Pixels(static_cast<std::size_t>(this->Width) * static_cast<std::size_t>(this->Height))
    {
    }

    std::uint32_t At(int X, int Y) const { return Pixels[static_cast<std::size_t>(Y) * Width + X]; }
    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(Pixels.data()); }
    const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(Pixels.data()); }
    int Stride() const { return 4 * Width; }

    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

} // namespace quillmere::drawing
