// Reading an SVG file as text: byte-order mark, else Windows-1252; CR LF line ends.
#pragma once

#include "quillmere/Files.h"
#include "text/XmlText.h"

#include <cstdint>
#include <optional>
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

// An SVG file's bytes (after any byte-order mark) searched as they stand, and how they
// encode what is not ASCII.
struct TByteText {
    std::string_view Bytes;
    TByteEncoding Encoding;
};

// Bytes as the text search may read them without decoding them, where it finds in them
// what it finds in DecodeSvgFileText's text: every character it matches is one byte, and
// each line end, in whatever form, stands for one. That holds for a file without a
// byte-order mark (Windows-1252 has no character the search matches beyond ASCII) and
// for valid UTF-8 after its mark without U+0085, U+017F, U+2028 or U+2029. Nullopt for
// the rest, UTF-16 and invalid UTF-8 among them.
std::optional<TByteText> SearchableBytes(std::string_view Bytes);

// The characters of Bytes, valid in Encoding, in UTF-16; lines left as they end.
std::u16string Widen(std::string_view Bytes, TByteEncoding Encoding);

} // namespace quillmere::detail
