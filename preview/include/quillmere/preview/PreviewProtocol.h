// How the window and its renderer process, quillmere-preview, talk. The window starts
// - "quillmere-preview WIDTH HEIGHT" (device pixels) and writes the UTF-8 SVG text to its standard
//   input, for the SVG drawn fitted and centred;
// - "quillmere-preview --icons SIZE FILL READING [SCALE [MONOCHROME]]" and writes the SVG file's
//   bytes, for the launcher icons of the drawables ConvertSvgBytes makes of them with FillColor FILL
//   (a decimal TColor), the reading ReadingNames names, the artwork's Scale SCALE (a decimal number,
//   or FitScaleName for the scale that fits it into the safe zone) and the Monochrome
//   MonochromeNames names (without it, the reading's own); with SCALE, the picture is followed by the
//   scale drawn at, in thousandths, 32 bits little-endian;
// - "quillmere-preview --icons SIZE" and writes the foreground, monochrome and background drawables,
//   each ended by a NUL byte, for their launcher icons.
// The launcher icons come as one picture SIZE wide and IconCount * SIZE high, the icons from the
// top in the order of TIcon. The renderer answers with a header and the picture on standard
// output, and its exit code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillmere::preview {

inline constexpr const char* ProgramName = "quillmere-preview";

inline constexpr const char* IconsOption = "--icons";

// The launcher icons, in the order they come: under each mask, then themed on a light and a dark wallpaper.
enum class TIcon { Circle, Squircle, RoundedSquare, Teardrop, ThemedLight, ThemedDark };
inline constexpr int IconCount = 6;

// SCALE for the scale that puts the artwork inside the safe zone, and the size of the scale after the picture.
inline constexpr const char* FitScaleName = "fit";
inline constexpr std::size_t ScaleTrailerSize = 4;

// The names of the readings in the arguments, by TReading's value: the text search, the full SVG.
inline constexpr const char* ReadingNames[] = {"text", "svg"};

// The names of the monochrome modes in the arguments, by TMonochrome's value.
inline constexpr const char* MonochromeNames[] = {"silhouette", "tones"};

// Exit codes. Only Drawn comes with a picture.
inline constexpr int Drawn = 0;
// The SVG draws nothing, the conversion failed, or a drawable is one Android would not draw.
inline constexpr int NothingToDraw = 1;
inline constexpr int Failed = 2;

// The picture's width and height, each 32 bits little-endian; then its rows, premultiplied
// ARGB32 in the machine's byte order, 4 * width bytes each, top row first.
inline constexpr std::size_t HeaderSize = 8;

inline void PutHeader(unsigned char* Out, std::uint32_t Width, std::uint32_t Height)
{
    for (int Byte = 0; Byte < 4; ++Byte) {
        Out[Byte] = static_cast<unsigned char>(Width >> (8 * Byte));
        Out[4 + Byte] = static_cast<unsigned char>(Height >> (8 * Byte));
    }
}

inline void PutScale(unsigned char* Out, std::uint32_t Thousandths)
{
    for (int Byte = 0; Byte < 4; ++Byte)
        Out[Byte] = static_cast<unsigned char>(Thousandths >> (8 * Byte));
}

inline std::uint32_t ReadScale(const unsigned char* In)
{
    std::uint32_t Thousandths = 0;
    for (int Byte = 0; Byte < 4; ++Byte)
        Thousandths |= std::uint32_t(In[Byte]) << (8 * Byte);
    return Thousandths;
}

inline bool HeaderNames(const unsigned char* Header, std::uint32_t Width, std::uint32_t Height)
{
    unsigned char Expected[HeaderSize];
    PutHeader(Expected, Width, Height);
    for (std::size_t Byte = 0; Byte < HeaderSize; ++Byte)
        if (Header[Byte] != Expected[Byte])
            return false;
    return true;
}

} // namespace quillmere::preview
