// SVG drawing by librsvg and cairo, without Qt: the preview's renderer process loads nothing more.
#pragma once

#include <quillmere/drawing/Image.h>

#include <memory>
#include <string_view>

namespace quillmere::drawing {

// A parsed SVG document; empty when the text was no SVG that can be drawn.
class TSvgDrawing {
public:
    TSvgDrawing();
    explicit TSvgDrawing(std::string_view Svg);
    ~TSvgDrawing();
    TSvgDrawing(TSvgDrawing&&) noexcept;
    TSvgDrawing& operator=(TSvgDrawing&&) noexcept;

    bool IsEmpty() const;
    // Draws the picture fitted into Width x Height pixels, keeping its aspect ratio, and centred, over
    // Pixels: Height rows of Stride bytes of premultiplied ARGB32, cairo's layout and Qt's alike.
    void Draw(unsigned char* Pixels, int Width, int Height, int Stride) const;
    // The same into a new transparent Width x Height image.
    TImage Draw(int Width, int Height) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

} // namespace quillmere::drawing
