#include <quillmere/drawing/Png.h>

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace quillmere::drawing {

namespace {

// libpng reports failures by longjmp: nothing with a destructor may live between its setjmp and
// the calls that can fail, so the bytes are gathered through this callback and the rows are ready.
void AppendBytes(png_structp Png, png_bytep Data, png_size_t Size)
{
    try {
        static_cast<std::string*>(png_get_io_ptr(Png))->append(reinterpret_cast<const char*>(Data), Size);
    } catch (const std::bad_alloc&) {
        png_error(Png, "out of memory");
    }
}

void FlushNothing(png_structp) {}

bool Encode(png_structp Png, png_infop Info, const TImage& Image, std::vector<png_bytep>& Rows, std::string& Output)
{
    if (setjmp(png_jmpbuf(Png)))
        return false;
    png_set_write_fn(Png, &Output, AppendBytes, FlushNothing);
    png_set_IHDR(Png, Info, static_cast<png_uint_32>(Image.Width), static_cast<png_uint_32>(Image.Height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Icons are flat colour and runs of transparency: unfiltered rows deflate about as small as
    // libpng's adaptive filtering makes them, and a light deflate halves the time of the default
    // for a third more bytes.
    png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(Png, 3);
    png_set_rows(Png, Info, Rows.data());
    png_write_png(Png, Info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

} // namespace

std::string EncodePng(const TImage& Image)
{
    if (Image.Width <= 0 || Image.Height <= 0)
        throw EPngError("an empty picture makes no PNG");
    // Cairo's premultiplied pixels as straight RGBA, rounded to the nearest byte.
    std::vector<png_byte> Bytes(4 * Image.Pixels.size());
    for (std::size_t I = 0; I < Image.Pixels.size(); ++I) {
        const std::uint32_t Pixel = Image.Pixels[I];
        const std::uint32_t A = Pixel >> 24;
        png_bytep Out = &Bytes[4 * I];
        Out[3] = static_cast<png_byte>(A);
        for (int C = 0; C < 3; ++C) {
            const std::uint32_t Value = (Pixel >> (16 - 8 * C)) & 0xFF;
            Out[C] = static_cast<png_byte>(A == 0 ? 0 : std::min<std::uint32_t>(255, (Value * 255 + A / 2) / A));
        }
    }
    std::vector<png_bytep> Rows(static_cast<std::size_t>(Image.Height));
    for (std::size_t Y = 0; Y < Rows.size(); ++Y)
        Rows[Y] = &Bytes[Y * 4 * static_cast<std::size_t>(Image.Width)];

    std::string Output;
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
    const bool Encoded = Info && Encode(Png, Info, Image, Rows, Output);
    png_destroy_write_struct(&Png, &Info);
    if (!Encoded)
        throw EPngError("libpng could not encode the picture");
    return Output;
}

void WritePng(const TImage& Image, const std::string& Path)
{
    const std::string Bytes = EncodePng(Image);
    std::FILE* File = std::fopen(Path.c_str(), "wb");
    if (!File)
        throw EPngError("Cannot create file \"" + Path + "\". " + std::strerror(errno));
    const bool Written = std::fwrite(Bytes.data(), 1, Bytes.size(), File) == Bytes.size();
    const int WriteError = errno;
    const bool Closed = std::fclose(File) == 0;
    if (!Written || !Closed)
        throw EPngError("Cannot write file \"" + Path + "\". " + std::strerror(Written ? errno : WriteError));
}

} // namespace quillmere::drawing
