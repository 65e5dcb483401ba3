#include "quillmere/Colors.h"


namespace quillmere {

namespace {

// The classic desktop scheme's defaults, as RGB ($00BBGGRR), by system colour index.
// Index 25 has no colour; like indices past the table it reads as black.
constexpr TColor SystemColors[] = {
    0xC8D0D4, // 0 scroll bar
    0xA56E3A, // 1 desktop background
    0x6A240A, // 2 active caption
    0x808080, // 3 inactive caption
    0xC8D0D4, // 4 menu
    0xFFFFFF, // 5 window
    0x000000, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0xFFFFFF, // 9 caption text
    0xC8D0D4, // 10 active border
    0xC8D0D4, // 11 inactive border
    0x808080, // 12 application workspace
    0x6A240A, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xC8D0D4, // 15 button face
    0x808080, // 16 button shadow
    0x808080, // 17 grey text
    0x000000, // 18 button text
    0xC8D0D4, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x404040, // 21 3D dark shadow
    0xC8D0D4, // 22 3D light
    0x000000, // 23 info text
    0xE1FFFF, // 24 info background
    0x000000, // 25 (none)
    0x800000, // 26 hot light
    0xF0CAA6, // 27 gradient active caption
    0xC0C0C0, // 28 gradient inactive caption
    0x6A240A, // 29 menu highlight
    0xC8D0D4, // 30 menu bar
};

} // namespace

TColor ResolveSystemColor(TColor Color)
{
    if (Color >= 0)
        return Color;
    const auto Index = static_cast<std::size_t>(Color & 0xFF);
    return Index < std::size(SystemColors) ? SystemColors[Index] : 0;
}

std::string ColorToHex(TColor Color)
{
    const auto Rgb = static_cast<std::uint32_t>(ResolveSystemColor(Color));
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string Text = "#";
    for (const std::uint32_t Byte : {Rgb & 0xFF, (Rgb >> 8) & 0xFF, (Rgb >> 16) & 0xFF}) {
        Text += Digits[Byte >> 4];
        Text += Digits[Byte & 0xF];
    }
    return Text;
}

TAlphaColor ColorToAlphaColor(TColor Color, std::uint8_t Alpha)
{
    const auto Value = static_cast<std::uint32_t>(Color);
    return (static_cast<TAlphaColor>(Alpha) << 24) | ((Value & 0xFF) << 16) | (Value & 0xFF00) | ((Value >> 16) & 0xFF);
}

} // namespace quillmere
