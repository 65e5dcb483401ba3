// Reading an SVG file as text: byte-order mark, else Windows-1252; CR LF line ends.
#pragma once

#include "quillmere/SvgXmlConverter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmere::detail {

// Reads SvgPath (at most MaxSize bytes) and decodes it (byte-order mark, else
// Windows-1252); every line, the last included, ends in CR LF. Throws EFileOpenError
// or EEncodingError, each naming the file.
std::u16string LoadSvgText(const std::string& SvgPath, std::uint64_t MaxSize = DefaultMaxInputSize);

// Decoding and line normalisation of LoadSvgText, for bytes already in memory.
std::u16string DecodeSvgFileText(std::string_view Bytes);

// The same, with SvgName in the message of an encoding error.
std::u16string DecodeSvgFileText(std::string_view Bytes, const std::string& SvgName);

} // namespace quillmere::detail
