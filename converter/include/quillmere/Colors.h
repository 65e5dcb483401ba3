// Colours as the window and the command line name them, and the window's colour list.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillmere {

// The window's colour value: byte 0 red, 1 green, 2 blue; a negative value
// names a system colour by the index in byte 0.
using TColor = std::int32_t;
// ARGB, $AARRGGBB, as the preview takes it; 0 means "no override colour".
using TAlphaColor = std::uint32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clWhite = 0x00FFFFFF;

// "#RRGGBB" (upper-case digits) of Color; system colours are resolved first.
std::string ColorToHex(TColor Color);

// Alpha in the top byte, then Color's red, green and blue; system colours are not resolved.
TAlphaColor ColorToAlphaColor(TColor Color, std::uint8_t Alpha);

// RGB ($00BBGGRR) that a system colour value stands for; other values are returned as they are.
TColor ResolveSystemColor(TColor Color);

// One entry of the colour list the window offers.
struct TNamedColor {
    std::string_view Name;
    TColor Value;
};

// Name of the list's first entry, whose value is the user's custom colour.
inline constexpr std::string_view CustomColorName = "Custom...";

// The window's 187 colour entries in display order, "Custom..." first (its value: black).
std::span<const TNamedColor> NamedColors();

// Value of the first entry named Name, ignoring ASCII letter case; "Custom..." is not a colour.
std::optional<TColor> FindNamedColor(std::string_view Name);

} // namespace quillmere
