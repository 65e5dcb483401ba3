/*
 * Checks how attribute values are decoded from XML text into UTF-16 or UTF-8, and how they are
 * escaped again for output. Tables fix the edge cases, and random values then hold each quicker
 * route against a plainer one: UTF-8 decoding against UTF-16 decoding, bytes against their widened
 * text, and the escaping against pugixml. The generators have fixed seeds, so a failing value
 * comes up again on the next run.
 */
#include "text/XmlText.h"

#include "text/SvgText.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <random>
#include <sstream>

namespace quillmere::detail {
namespace {

// White space typed into the value becomes plain spaces, with \r\n giving just one, but a line
// break written as &#10; stays a line break. Decoding is a single pass, so "&amp;amp;" gives
// "&amp;" and not "&". Leading zeros do not matter, however many: 1114111 is U+10FFFF, the last
// code point, and 1114112 is one too many and stays as written.
TEST(XmlText, DecodeAttributeValueReadsReferencesAndWhiteSpace)
{
    const struct {
        std::u16string_view Raw;
        std::u16string_view Value;
    } Cases[] = {
        {u"M0&#32;0", u"M0 0"},
        {u"&amp;&lt;&gt;&quot;&apos;", u"&<>\"'"},
        {u"&#x41;&#65;&#x1F600;", u"AA\U0001F600"},
        {u"a\r\nb\tc\nd", u"a b c d"},
        {u"&#10;", u"\n"},
        {u"M0&#00000000032;0", u"M0 0"},
        {u"&#x0000000000000000000000000041;&#0000000000000000000001114111;", u"A\U0010FFFF"},
        // Not references: left as written.
        {u"a & b", u"a & b"},
        {u"&nbsp;&#;&#x;&#xZZ;&#99999999;", u"&nbsp;&#;&#x;&#xZZ;&#99999999;"},
        {u"&amp", u"&amp"},
        {u"&#X41;&#0000000000001114112;&#0000000000032", u"&#X41;&#0000000000001114112;&#0000000000032"},
        {u"&amp;amp;", u"&amp;"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(DecodeAttributeValue(Case.Raw), Case.Value);
}

// Forbidden receives the first character that XML does not allow, whether it is typed in or
// written as a reference: control characters other than tab and line ends, U+FFFE, U+FFFF and lone
// surrogates. It stays empty when the whole value could be decoded.
TEST(XmlText, DecodeAttributeValueToUtf8StopsAtAForbiddenCharacter)
{
    const struct {
        // An owning string, because some rows are joined at run time and a view of them would
        // dangle. Lone surrogates are built from a char16_t since a literal cannot name them, and
        // "\x01" is split from "b" because the escape would otherwise take the b as a hex digit.
        std::u16string Raw;
        std::string Utf8;
        std::optional<char32_t> Forbidden;
    } Cases[] = {
        {u"M0&#32;0\r\nL\u00E9&amp;", "M0 0 L\xC3\xA9&", std::nullopt},
        {u"\U0001F600&#x1F600;", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", std::nullopt},
        {u"a\x01" u"b", "a", 0x01},
        {u"a&#0;b", "a", 0x00},
        {u"a&#xFFFE;", "a", 0xFFFE},
        {u"&#xD800;", "", 0xD800},
        {u"ok" + std::u16string(1, char16_t(0xDC00)), "ok", 0xDC00},
        {u"M0 0\t\r\n", "M0 0  ", std::nullopt},
        {u"\uFFFD\uE000", "\xEF\xBF\xBD\xEE\x80\x80", std::nullopt},
        {std::u16string(u"a\0b", 3), "", 0x00},
        {u"\x1F", "", 0x1F},
        {u"\uFFFF", "", 0xFFFF},
        {std::u16string(1, char16_t(0xD800)) + u"x", "", 0xD800},
        {u"ok" + std::u16string(1, char16_t(0xDBFF)), "", 0xDBFF},
    };
    for (const auto& Case : Cases) {
        std::optional<char32_t> Forbidden;
        const std::string Utf8 = DecodeAttributeValueToUtf8(Case.Raw, Forbidden);
        EXPECT_EQ(Forbidden, Case.Forbidden);
        // The text returned beside a forbidden character is not compared, so Utf8 carries no
        // promise in those rows.
        if (!Case.Forbidden) {
            EXPECT_EQ(Utf8, Case.Utf8);
        }
    }
}

// Long values are narrowed sixteen units at a time up to the first unit that needs
// reading: wherever that falls, the result is the UTF-8 form of the decoded value.
TEST(XmlText, DecodeAttributeValueToUtf8AgreesWithDecodingInUtf16)
{
    // Holds references, near misses, white space and characters of one to four UTF-8 bytes, but
    // nothing XML forbids; that is why Forbidden must stay empty below.
    const std::u16string_view Pieces[] = {u"M10 20", u"l-3.5.5", u"z", u" ", u"&amp;", u"&#10;", u"&#x41;",
                                          u"&bogus;", u"&", u"\t", u"\r\n", u"\n", u"\r", u"\u00E9", u"\u20AC",
                                          u"\U0001F600", u"\x7F", u"~"};
    std::mt19937 Random(16);
    std::uniform_int_distribution<std::size_t> Pick(0, std::size(Pieces) - 1);
    std::uniform_int_distribution<int> Plain(0, 40);
    for (int Case = 0; Case < 3000; ++Case) {
        std::u16string Value;
        for (int Piece = Case % 12; Piece > 0; --Piece) {
            // Up to forty plain digits before each piece move it to different places within a
            // block of sixteen, including runs that fill whole blocks. Case % 12 gives from none
            // to eleven pieces.
            Value.append(static_cast<std::size_t>(Plain(Random)), u'0' + static_cast<char16_t>(Case % 10));
            Value += Pieces[Pick(Random)];
        }
        std::optional<char32_t> Forbidden;
        ASSERT_EQ(DecodeAttributeValueToUtf8(Value, Forbidden), ToUtf8(DecodeAttributeValue(Value)))
            << testing::PrintToString(ToUtf8(Value));
        ASSERT_FALSE(Forbidden);
    }
}

// Path data read from the file's bytes comes out as from their UTF-16, in either
// encoding, with the same character refused.
TEST(XmlText, DecodeAttributeValueToUtf8ReadsBytesAsTheirUtf16)
{
    // Unlike the list above, this one has forbidden characters too. Whether they are forbidden
    // depends on the encoding: \xEF\xBF\xBE is U+FFFE in UTF-8, but three allowed characters in
    // Windows-1252. So the expected result is worked out anew for each encoding.
    const std::string_view Pieces[] = {"M10 20", "l-3.5.5", " ", "&amp;", "&#10;", "&#x41;", "&bogus;", "&", "\t",
                                       "\r\n", "\n", "\r", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x7F",
                                       "\x01", "\xEF\xBF\xBE", "\xEF\xBF\xBF", "&#0;", "&#xD800;"};
    std::mt19937 Random(17);
    std::uniform_int_distribution<std::size_t> Pick(0, std::size(Pieces) - 1);
    std::uniform_int_distribution<int> Plain(0, 40);
    for (int Case = 0; Case < 3000; ++Case) {
        std::string Value;
        for (int Piece = Case % 12; Piece > 0; --Piece) {
            Value.append(static_cast<std::size_t>(Plain(Random)), static_cast<char>('0' + Case % 10));
            Value += Pieces[Pick(Random)];
        }
        for (const TByteEncoding Encoding : {TByteEncoding::Utf8, TByteEncoding::Cp1252}) {
            std::optional<char32_t> FromBytes;
            std::optional<char32_t> FromUtf16;
            const std::string Utf8 = DecodeAttributeValueToUtf8(Value, Encoding, FromBytes);
            // The reference result: the bytes are widened first and then go through the UTF-16
            // overload, which the tests above check by itself.
            const std::string Expected = DecodeAttributeValueToUtf8(Widen(Value, Encoding), FromUtf16);
            ASSERT_EQ(FromBytes, FromUtf16) << testing::PrintToString(Value);
            // When a character is refused, both routes must name the same one, but the text they
            // had gathered by then may differ.
            if (!FromUtf16) {
                ASSERT_EQ(Utf8, Expected) << testing::PrintToString(Value);
            }
        }
    }
}

// A surrogate pair becomes one four-byte sequence, while a surrogate on its own becomes U+FFFD, so
// the output is valid UTF-8 either way.
TEST(XmlText, ToUtf8EncodesPairsAndReplacesLoneSurrogates)
{
    EXPECT_EQ(ToUtf8(u"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

// What pugixml prints between the quotes of an attribute holding Value (no NUL in it).
std::string PugixmlAttributeText(const std::string& Value)
{
    pugi::xml_document Document;
    Document.append_child("p").append_attribute("x").set_value(Value.c_str());
    std::ostringstream Printed;
    // The raw format adds no indentation or line breaks, so the value is exactly what stands
    // between the fixed opening and closing text cut off below.
    Document.first_child().print(Printed, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string Element = Printed.str();
    const std::string Open = "<p x=\"";
    const std::string Close = "\"/>";
    EXPECT_TRUE(Element.starts_with(Open) && Element.ends_with(Close)) << Element;
    return Element.substr(Open.size(), Element.size() - Open.size() - Close.size());
}

std::string Escaped(std::string_view Value)
{
    // The starting text shows that the function appends and leaves what was there alone; its four
    // characters are cut off again before the result is compared.
    std::string Out = "kept";
    AppendEscapedAttributeValue(Out, Value);
    EXPECT_TRUE(Out.starts_with("kept"));
    return Out.substr(4);
}

// The drawables' path elements are written without pugixml: their attribute values must
// come out as pugixml would print them, whatever byte they hold and wherever it stands
// (the plain runs are looked at in blocks of sixteen).
TEST(XmlText, AttributeValuesAreEscapedAsPugixmlPrintsThem)
{
    // Starts at 1 because pugixml takes the value as a C string, which a zero byte would end.
    // Forty characters make two blocks of sixteen and a tail of eight, so each byte value is tried
    // at every place in a block and in the remainder.
    for (int Byte = 1; Byte < 256; ++Byte) {
        for (std::size_t At = 0; At < 40; ++At) {
            std::string Value(40, 'a');
            Value[At] = static_cast<char>(Byte);
            ASSERT_EQ(Escaped(Value), PugixmlAttributeText(Value)) << "byte " << Byte << " at " << At;
        }
    }
    std::mt19937 Random(8);
    std::uniform_int_distribution<int> Length(0, 70);
    // Mostly plain bytes with special ones among them, as path data and colours have.
    const std::string Special = "&<>\"'\t\n\r\x01\x1F\x7F\x80\xC3\xA9\xFF";
    std::uniform_int_distribution<int> Pick(0, 99);
    std::uniform_int_distribution<int> AnyByte(1, 255);
    std::uniform_int_distribution<std::size_t> AnySpecial(0, Special.size() - 1);
    for (int Case = 0; Case < 3000; ++Case) {
        std::string Value(static_cast<std::size_t>(Length(Random)), ' ');
        for (char& C : Value) {
            // Of a hundred equally likely numbers, 0 to 69 give a digit, 70 to 84 a byte from
            // Special and the rest any byte but zero: 42 gives '2'. Bytes are drawn singly, so
            // broken UTF-8 sequences come up as well.
            const int Kind = Pick(Random);
            C = Kind < 70 ? static_cast<char>('0' + Kind % 10) : Kind < 85 ? Special[AnySpecial(Random)]
                                                                           : static_cast<char>(AnyByte(Random));
        }
        ASSERT_EQ(Escaped(Value), PugixmlAttributeText(Value)) << testing::PrintToString(Value);
    }
    EXPECT_EQ(Escaped(""), "");
}

} // namespace
} // namespace quillmere::detail
