// Vector drawables written for a test, and what their pixels hold.
#pragma once

#include <quillmere/drawing/Image.h>
#include <quillmere/drawing/VectorDrawable.h>

#include <cstdint>
#include <string>

namespace quillmere::drawing::test {

// A drawable of Body's elements on a Side x Side viewport, its namespaces declared.
inline std::string DrawableXml(const std::string& Body, int Side = 20, const std::string& VectorAttributes = "")
{
    return "<vector xmlns:android=\"http://schemas.android.com/apk/res/android\"\n"
           "    xmlns:aapt=\"http://schemas.android.com/aapt\"\n"
           "    android:width=\"108dp\" android:height=\"108dp\"\n"
           "    android:viewportWidth=\"" + std::to_string(Side) + "\" android:viewportHeight=\"" +
           std::to_string(Side) + "\" " + VectorAttributes + ">\n" + Body + "\n</vector>\n";
}

// Body drawn with one pixel per viewport unit.
inline TImage DrawBody(const std::string& Body, int Side = 20, const std::string& VectorAttributes = "")
{
    return TVectorDrawable(DrawableXml(Body, Side, VectorAttributes)).Draw(Side, Side);
}

inline std::uint32_t AlphaOf(std::uint32_t Pixel)
{
    return Pixel >> 24;
}

inline std::uint32_t RedOf(std::uint32_t Pixel)
{
    return (Pixel >> 16) & 0xFF;
}

inline std::uint32_t GreenOf(std::uint32_t Pixel)
{
    return (Pixel >> 8) & 0xFF;
}

inline std::uint32_t BlueOf(std::uint32_t Pixel)
{
    return Pixel & 0xFF;
}

} // namespace quillmere::drawing::test
