// Reading an SVG file as text: byte-order mark, else Windows-1252; CR LF line ends.
#pragma once

#include <string>
#include <string_view>

namespace quillmere::detail {

// Reads SvgPath and decodes it (byte-order mark, else Windows-1252); every line,
// the last included, ends in CR LF. Throws EFileOpenError or EEncodingError.
std::u16string LoadSvgText(const std::string& SvgPath);

// Decoding and line normalisation of LoadSvgText, for bytes already in memory.
std::u16string DecodeSvgFileText(std::string_view Bytes);

} // namespace quillmere::detail
