// PNG files of drawn pictures, written with libpng.
#pragma once

#include <quillmere/drawing/Image.h>

#include <stdexcept>
#include <string>

namespace quillmere::drawing {

// A PNG that could not be written; what() names the file and the reason.
class EPngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Image as PNG bytes: 8-bit RGBA, colours un-premultiplied.
std::string EncodePng(const TImage& Image);

// Writes EncodePng(Image) to Path, replacing what is there; throws EPngError.
void WritePng(const TImage& Image, const std::string& Path);

} // namespace quillmere::drawing
