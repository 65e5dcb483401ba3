// Windows-1252, which an SVG file without a byte-order mark is read in.
#pragma once

#include <array>
#include <cstddef>

namespace quillmere::detail {

// Windows-1252 0x80..0x9F; the five unassigned bytes keep the C1 code point of their number.
inline constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Every byte's character, so that decoding is one look-up per byte.
inline constexpr auto Cp1252 = [] {
    std::array<char16_t, 256> Table{};
    for (std::size_t Byte = 0; Byte < Table.size(); ++Byte)
        Table[Byte] = Byte >= 0x80 && Byte < 0xA0 ? Cp1252High[Byte - 0x80] : static_cast<char16_t>(Byte);
    return Table;
}();

constexpr char16_t FromCp1252(unsigned char Byte)
{
    return Cp1252[Byte];
}

} // namespace quillmere::detail
