/*
 * Checks how SVG bytes become text. DecodeSvgFileText takes the encoding from the byte order mark,
 * or else Windows-1252, and rewrites line ends as CR LF; LoadSvgText reads a file and reports one
 * it cannot read by exception. DecodeSvgBytes gives UTF-8 instead, tries UTF-8 before Windows-1252
 * when there is no mark, and keeps line ends as they are.
 */
#include "text/SvgText.h"
#include "TestFiles.h"

#include "quillmere/SvgXmlConverter.h"

#include <gtest/gtest.h>

namespace quillmere::detail {
namespace {

using test::TScratchDir;
using test::WriteBytes;

TEST(SvgText, DecodesByByteOrderMarkElseWindows1252)
{
    const struct {
        const char* Name;
        // Inputs with zero bytes need an explicit length, or the string would stop at the first
        // zero. The literal is split after \xFE because the hex escape would otherwise take in the
        // letter a.
        std::string Bytes;
        std::u16string Text;
    } Cases[] = {
        {"utf-8 mark", "\xEF\xBB\xBF<p>\xC3\xA9\xE2\x82\xAC", u"<p>\u00E9\u20AC\r\n"},
        {"utf-16le mark", std::string("\xFF\xFE" "a\0\xAC\x20", 6), u"a\u20AC\r\n"},
        {"utf-16be mark", std::string("\xFE\xFF\0a\x20\xAC", 6), u"a\u20AC\r\n"},
        {"utf-16 odd last byte dropped", std::string("\xFF\xFE" "a\0b", 5), u"a\r\n"},
        // Without a mark even valid UTF-8 is read as Windows-1252.
        {"no mark", "\xC3\xA9", u"\u00C3\u00A9\r\n"},
        {"cp1252 high bytes", "\x80\x85\x9F\xFF", u"\u20AC\u2026\u0178\u00FF\r\n"},
        {"cp1252 unassigned bytes", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D\r\n"},
        {"empty", "", u""},
        {"mark only", "\xEF\xBB\xBF", u""},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(DecodeSvgFileText(Case.Bytes), Case.Text) << Case.Name;
}

TEST(SvgText, EveryLineEndsInCrLf)
{
    // CR LF is one line end, but LF CR is two, so a\n\rb gains an empty line. A last line without
    // an end gets one.
    const struct {
        std::string_view Bytes;
        std::u16string_view Text;
    } Cases[] = {
        {"a\r\nb", u"a\r\nb\r\n"},    {"a\rb\r", u"a\r\nb\r\n"},       {"a\nb\n", u"a\r\nb\r\n"},
        {"a\n\rb", u"a\r\n\r\nb\r\n"}, {"\n", u"\r\n"},                {"a\r\n\r\n", u"a\r\n\r\n"},
        {std::string_view("a\0b", 3), std::u16string_view(u"a\0b\r\n", 5)},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(DecodeSvgFileText(Case.Bytes), Case.Text);
}

// The message names the line of the first bad byte, lines counted as the text's are.
TEST(SvgText, InvalidUtf8AfterItsMarkIsAnEncodingErrorNamingItsLine)
{
    const struct {
        std::string_view Bytes;
        int Line;
    } Cases[] = {
        {"\xEF\xBB\xBF\xC3", 1},
        {"\xEF\xBB\xBF\xC0\xAF", 1},
        {"\xEF\xBB\xBF\xED\xA0\x80", 1},
        {"\xEF\xBB\xBF\xF4\x90\x80\x80", 1},
        {"\xEF\xBB\xBF\xFF", 1},
        {"\xEF\xBB\xBF<svg>\r\n\xC3\xA9\n<path d=\"\xFF\"/>\n\xFF", 3},
        {"\xEF\xBB\xBF\r\r\n\n\r\xE2\x82", 5},
    };
    for (const auto& Case : Cases) {
        try {
            DecodeSvgFileText(Case.Bytes);
            // Reached only when nothing was thrown; it records the failure and the loop goes on to
            // the next case.
            ADD_FAILURE() << "no error";
        } catch (const EEncodingError& Error) {
            EXPECT_EQ(Error.what(), "No mapping for the Unicode character exists in the target multi-byte code page "
                                    "(invalid UTF-8 on line " + std::to_string(Case.Line) + ")");
        }
    }
}

// Line ends counted and rewritten sixteen bytes at a time must agree with the rule
// read one character at a time, wherever a CR LF pair falls against those blocks, and
// however many there are in a row (the counts are kept per byte of a block).
TEST(SvgText, LineEndsAnywhereAgainstTheBlocksOfSixteen)
{
    const auto ExpectDecoded = [](const std::string& Bytes) {
        std::u16string Expected;
        for (std::size_t I = 0; I < Bytes.size(); ++I) {
            if (Bytes[I] == '\r' || Bytes[I] == '\n') {
                if (Bytes[I] == '\r' && I + 1 < Bytes.size() && Bytes[I + 1] == '\n')
                    ++I;
                Expected += u"\r\n";
            } else {
                // Holds only for the bytes generated below, which are ASCII or 0x85. Any other
                // high byte added there needs its own mapping here.
                Expected += Bytes[I] == '\x85' ? u'\u2026' : static_cast<char16_t>(Bytes[I]);
            }
        }
        if (!Bytes.empty() && Bytes.back() != '\r' && Bytes.back() != '\n')
            Expected += u"\r\n";
        const std::u16string Text = DecodeSvgFileText(Bytes);
        ASSERT_TRUE(Text == Expected) << Bytes.size() << " bytes: " << testing::PrintToString(Bytes.substr(0, 80));
        // Sized up front from the counts: a miscount shows as spare or grown capacity.
        if (Text.size() > 16) {
            // Short strings are left out because their capacity is that of the buffer inside the
            // string object, whatever their size.
            ASSERT_EQ(Text.capacity(), Text.size()) << testing::PrintToString(Bytes.substr(0, 80));
        }
    };
    // A fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::uint32_t Seed = 12345;
    for (int Round = 0; Round < 3000; ++Round) {
        std::string Bytes;
        // Lengths run from 0 to 79, which covers inputs below one block and up to four blocks with
        // 15 bytes over.
        const std::size_t Length = Round % 80;
        for (std::size_t I = 0; I < Length; ++I) {
            Seed = Seed * 1103515245 + 12345;
            // Takes the high bits because the low bits of such a generator repeat after a short
            // period. CR stands twice among the six characters, so it is drawn more often.
            Bytes += "a\r\nb\r\x85"[(Seed >> 16) % 6];
        }
        ExpectDecoded(Bytes);
        // A failed ASSERT inside the lambda leaves only the lambda, so the loop has to stop
        // itself.
        if (HasFailure())
            return;
    }
    for (const std::string_view Line : {"\n", "\r", "\r\n", "\n\r", "a\r\n"}) {
        // The leading x puts each CR of the CR LF run at an odd offset, so a pair falls across
        // bytes 15 and 16 and across each later block boundary.
        std::string Bytes = "x";
        // With LF alone, 9000 bytes fill over 560 blocks, more than the 255 a one-byte count can
        // hold.
        while (Bytes.size() < 9000)
            Bytes += Line;
        ExpectDecoded(Bytes);
        ExpectDecoded(Bytes + "tail");
    }
}

TEST(SvgText, LoadSvgTextReportsFilesItCannotOpen)
{
    TScratchDir Dir;
    // On Linux a directory can be opened for reading and fails only when read, so the last case
    // needs the read error to be reported too.
    const struct {
        std::string Path;
        std::string Message;
    } Cases[] = {
        {"", "Cannot open file \"\". No such file or directory"},
        {Dir / "missing.svg", "Cannot open file \"" + (Dir / "missing.svg") + "\". No such file or directory"},
        {Dir.Path(), "Cannot open file \"" + Dir.Path() + "\". Is a directory"},
    };
    for (const auto& Case : Cases) {
        try {
            LoadSvgText(Case.Path);
            ADD_FAILURE() << "no error for " << Case.Path;
        } catch (const EFileOpenError& Error) {
            EXPECT_EQ(Error.what(), Case.Message);
        }
    }
}

TEST(SvgText, LoadSvgTextReadsTheWholeFile)
{
    TScratchDir Dir;
    const std::string Big(300000, 'x');
    WriteBytes(Dir / "big.svg", Big);
    // The two extra characters are the CR LF added after the only line.
    EXPECT_EQ(LoadSvgText(Dir / "big.svg").size(), Big.size() + 2);
}

TEST(SvgText, DecodeSvgBytesPrefersUtf8ThenFallsBackToWindows1252)
{
    // Without a mark, one bad sequence turns the whole input into Windows-1252: in a E2 82 the
    // last two bytes become U+00E2 and U+201A. With a mark the encoding is settled, so a bad byte
    // or lone surrogate becomes U+FFFD and nothing is thrown.
    const struct {
        std::string Bytes;
        std::string Utf8;
    } Cases[] = {
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"caf\xE9", "caf\xC3\xA9"},
        {"\xEF\xBB\xBF" "a\r\nb", "a\r\nb"},
        {std::string("\xFF\xFE" "a\0\x00\xD8", 6), "a\xEF\xBF\xBD"},
        {"\xEF\xBB\xBF" "a\xFF", "a\xEF\xBF\xBD"},
        // Overlong form and a cut-off sequence are not UTF-8.
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"a\xE2\x82", "a\xC3\xA2\xE2\x80\x9A"},
        // Past a long run of ASCII, and a character across a sixteen-byte boundary.
        {std::string(40, 'x') + "caf\xE9", std::string(40, 'x') + "caf\xC3\xA9"},
        {std::string(15, 'x') + "\xC3\xA9" + std::string(20, 'x'), std::string(15, 'x') + "\xC3\xA9" + std::string(20, 'x')},
        {std::string(15, 'x') + "\xC3" + std::string(20, 'x'), std::string(15, 'x') + "\xC3\x83" + std::string(20, 'x')},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(DecodeSvgBytes(Case.Bytes), Case.Utf8);
}

} // namespace
} // namespace quillmere::detail
