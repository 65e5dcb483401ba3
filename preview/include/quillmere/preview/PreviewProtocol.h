// How the window and its renderer process, quillmere-preview, talk: the window starts
// "quillmere-preview WIDTH HEIGHT" (device pixels) and writes the UTF-8 SVG text to its standard
// input; the renderer answers with a header and the picture on standard output, and its exit code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillmere::preview {

inline constexpr const char* ProgramName = "quillmere-preview";

// Exit codes. Only Drawn comes with a picture.
inline constexpr int Drawn = 0;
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
