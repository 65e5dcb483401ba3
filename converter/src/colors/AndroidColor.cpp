/*
 * Turns an SVG colour value into Android's hex form. Text that starts with "#" keeps its own
 * digits, with the alpha moved to the front; other text goes through ParseColor and is written
 * afresh from its ARGB value. A character outside ASCII gives nullopt before either path is tried.
 */
#include "colors/AndroidColor.h"

#include "values/Color.h"

#include <quillmere/Ascii.h>

#include <algorithm>
#include <cstdint>

namespace quillmere::detail {
namespace {

std::optional<std::string> ToAscii(std::u16string_view Text)
{
    std::string Result;
    Result.reserve(Text.size());
    for (char16_t C : Text) {
        if (C > 0x7F)
            return std::nullopt;
        Result.push_back(static_cast<char>(C));
    }
    return Result;
}

// The digits as written, case and length kept; Android wants the alpha digits first
// where CSS puts them last.
std::optional<std::string> FromHexNotation(std::string_view Text)
{
    const std::string_view Digits = Text.substr(1);
    if (!std::ranges::all_of(Digits, ascii::IsHexDigit<char>))
        return std::nullopt;
    switch (Digits.size()) {
    case 3:
    case 6:
        return std::string(Text);
    case 4:
    case 8: {
        // Three of every four digits are colour: "#11223380" has 8 / 4 * 3 = 6 of them, so it
        // becomes "#80112233".
        const std::size_t ColorDigits = Digits.size() / 4 * 3;
        std::string Result = "#";
        Result.append(Digits.substr(ColorDigits)).append(Digits.substr(0, ColorDigits));
        return Result;
    }
    default:
        return std::nullopt;
    }
}

std::string Hex(std::uint32_t Value, int DigitCount)
{
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    // The loop fills indices DigitCount down to 1, so index 0 keeps its "#" and small values get
    // leading zeros.
    std::string Result(static_cast<std::size_t>(DigitCount) + 1, '#');
    for (int I = DigitCount; I >= 1; --I, Value >>= 4)
        Result[static_cast<std::size_t>(I)] = HexDigits[Value & 0xF];
    return Result;
}

} // namespace

std::optional<std::string> ToAndroidColor(std::u16string_view Value)
{
    const auto Text = ToAscii(Value);
    if (!Text)
        return std::nullopt;
    const std::string_view Trimmed = ascii::Trim(*Text);
    if (Trimmed.starts_with('#'))
        return FromHexNotation(Trimmed);
    const auto Argb = ParseColor(Trimmed);
    if (!Argb)
        return std::nullopt;
    // An opaque colour loses its alpha: 0xFF00FF00 gives "#00FF00", 0x8000FF00 gives "#8000FF00".
    return *Argb >> 24 == 0xFF ? Hex(*Argb & 0xFFFFFF, 6) : Hex(*Argb, 8);
}

} // namespace quillmere::detail
