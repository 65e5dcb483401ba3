// Character-level helpers for values copied out of the SVG and written as XML.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillmere::detail {

// The value an XML parser would read from an attribute's raw text: each literal line
// end or tab becomes one space, and &amp; &lt; &gt; &quot; &apos; &#N; &#xN; become the
// characters they stand for; anything else that starts with "&" stays as written.
std::u16string DecodeAttributeValue(std::u16string_view Value);

// DecodeAttributeValue in UTF-8, ready to be written. Forbidden is set to the first
// character XML 1.0 does not allow (controls other than tab, LF and CR; U+FFFE, U+FFFF;
// unpaired surrogates), and the text is then cut there.
std::string DecodeAttributeValueToUtf8(std::u16string_view Value, std::optional<char32_t>& Forbidden);

// How a text read in bytes encodes the characters beyond ASCII.
enum class TByteEncoding { Utf8, Cp1252 };

// DecodeAttributeValueToUtf8 of the raw value Value in bytes of Encoding (valid in it),
// read without a UTF-16 copy: text whose characters are one byte each wherever the
// search looks, like path data, goes from the file to the drawable as it is.
std::string DecodeAttributeValueToUtf8(std::string_view Value, TByteEncoding Encoding,
                                       std::optional<char32_t>& Forbidden);

// Appends Value as pugixml prints it inside a double-quoted attribute: &, < and " as
// entities, characters below U+0020 as two-digit character references, the rest as it is.
void AppendEscapedAttributeValue(std::string& Out, std::string_view Value);
// Whether AppendEscapedAttributeValue would change Value.
bool NeedsAttributeEscaping(std::string_view Value);

// UTF-8 form of Value; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view Value);

// Appends CodePoint in UTF-16: a surrogate pair above U+FFFF.
void AppendCodePoint(std::u16string& Out, char32_t CodePoint);

// "U+0001"-style name of a code point.
std::string CodePointName(char32_t CodePoint);

} // namespace quillmere::detail
