// Quillmere conversion library: turns one SVG into the three Android
// vector drawables of an adaptive launcher icon. No Qt in here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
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

// Base of every error the conversions raise; what() is the text the user sees.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// An input that cannot be opened or read: `Cannot open file "PATH". REASON`.
class EFileOpenError : public EConvertError {
public:
    using EConvertError::EConvertError;
};
// A file with a UTF-8 byte-order mark whose bytes are not valid UTF-8.
class EEncodingError : public EConvertError {
public:
    using EConvertError::EConvertError;
};
// A value that would be written holds a character XML 1.0 does not allow.
class EInvalidCharError : public EConvertError {
public:
    using EConvertError::EConvertError;
};
// An output that cannot be created or written: `Cannot create file "PATH". REASON`.
class EFileWriteError : public EConvertError {
public:
    using EConvertError::EConvertError;
};

// "#RRGGBB" (upper-case digits) of Color; system colours are resolved first.
std::string ColorToHex(TColor Color);

// Alpha in the top byte, then Color's red, green and blue; system colours are not resolved.
TAlphaColor ColorToAlphaColor(TColor Color, std::uint8_t Alpha);

// RGB ($00BBGGRR) that a system colour value stands for; other values are returned as they are.
TColor ResolveSystemColor(TColor Color);

// Writes the foreground drawable for SvgPath to XmlPath; paths without a fill get FillColor.
// Returns true or throws EConvertError; an existing XmlPath is replaced whole or not at all.
bool ConvertForeground(const std::string& SvgPath, const std::string& XmlPath, TColor FillColor);

// Writes the monochrome (white) drawable for SvgPath to XmlPath. Returns true or throws.
bool ConvertMonochrome(const std::string& SvgPath, const std::string& XmlPath);

// Writes the 108 x 108 one-colour background drawable. Never throws: false when it failed.
bool CreateBackground(const std::string& XmlPath, TColor Color);

// The message that tells the user CreateBackground could not write XmlPath.
std::string BackgroundFailureMessage(const std::string& XmlPath);

// The three output paths that belong to one SVG.
struct TOutputPaths {
    std::string Foreground;
    std::string Monochrome;
    std::string Background;
};

// Output paths beside SvgPath: its stem (extension after the last separator removed)
// plus "_Foreground.xml", "_Monochrome.xml" and "_Background.xml".
TOutputPaths DeriveOutputPaths(const std::string& SvgPath);

// The same outputs in another folder: Folder joined with the file name part of each.
TOutputPaths DeriveOutputPaths(const std::string& SvgPath, const std::string& Folder);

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

// Decodes an SVG file's bytes for display: a byte-order mark picks UTF-8 or UTF-16,
// else valid UTF-8 is taken as such, else Windows-1252. Returns UTF-8; never throws.
std::string DecodeSvgBytes(std::string_view Bytes);

} // namespace quillmere
