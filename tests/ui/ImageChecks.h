// Pixel checks shared by the window's tests.
#pragma once

#include <QImage>

namespace quillmere::test {

// True when no pixel of Image has any coverage.
inline bool IsBlank(const QImage& Image)
{
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (qAlpha(Image.pixel(X, Y)) != 0)
                return false;
    return true;
}

} // namespace quillmere::test
