/*
 * Runs the text reading twice over the same bytes, once with TTextSearch::BytesWhereAlike and once
 * with TTextSearch::Utf16, and requires equal outcomes. An outcome is flattened into one string
 * holding both layers and the report, or the error, so a single comparison covers everything. One
 * test feeds in the fixture files; the other feeds in built inputs and also checks, through
 * SearchableBytes, which of them may be searched as bytes.
 */
#include "text/TextReading.h"

#include "output/LayerSink.h"
#include "text/SvgText.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <typeinfo>

namespace quillmere::detail {
namespace {

// Everything a text reading gives: both layers and the report, or the error.
std::string ReadText(std::string_view Bytes, TTextSearch Search)
{
    TStringSink Foreground;
    TStringSink Monochrome;
    TConvertOptions Options;
    Options.FillColor = 0x00336699;
    try {
        const TReport Report = WriteTextReading(Bytes, "in.svg", Options, {Foreground, Monochrome}, Search).Report;
        std::string Out = Foreground.Text + "\n" + Monochrome.Text + "\n";
        // The suffix makes KeptByFullReading part of the comparison, so two findings that print
        // alike but differ in that flag still fail.
        for (const TFinding& Finding : Report)
            Out += FormatFinding(Finding) + (Finding.KeptByFullReading ? " (kept)\n" : "\n");
        return Out;
    } catch (const EConvertError& Error) {
        // The dynamic type goes in beside the message, so the two searches must fail with the same
        // class of error, not just the same words.
        return std::string(typeid(Error).name()) + ": " + Error.what();
    }
}

void ExpectSameReadings(std::string_view Bytes)
{
    EXPECT_EQ(ReadText(Bytes, TTextSearch::BytesWhereAlike), ReadText(Bytes, TTextSearch::Utf16));
}

TEST(TextReading, BytesReadAsTheirUtf16OnTheFixtures)
{
    // An empty name gives the data folder itself. Files are not filtered by extension: one that is
    // not an SVG still has to give the same result or the same error both ways.
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(test::DataPath(""))) {
        if (!Entry.is_regular_file())
            continue;
        SCOPED_TRACE(Entry.path().string());
        ExpectSameReadings(test::ReadBytes(Entry.path().string()));
    }
}

// What the searches treat beyond ASCII, each where it changes a match, in each encoding;
// Bytes says whether the bytes are searched at all, so that the comparison means something.
TEST(TextReading, BytesReadAsTheirUtf16WhereTheyDiffer)
{
    // In the table below, the mark makes the bytes UTF-8, and the same bytes without it are
    // Windows-1252. That changes what they mean: \xC2\x85 is the single character U+0085 in UTF-8,
    // but two ordinary characters in Windows-1252.
    const std::string Bom = "\xEF\xBB\xBF";
    const std::string Head = "<?xml version=\"1.0\"?>\n<!-- a > b -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                             "viewBox=\"0&#32;0 24\r\n24\" width='48'>\n";
    // Each gradient is the target of one url() in Paths. The first id holds a reference, so it
    // matches only if both sides are treated alike. The last tag name starts with U+017F, the long
    // s, which folds to an s when case is ignored.
    const std::string Gradients = "<linearGradient id=\"g&amp;1\" x=\"1\" stop-color=\"#00ff00\"/>\n"
                                  "<stop id=\"g2\" \xE2\x80\xA8 stop-color=\"red\"/>\n"
                                  "<stop id=\"g3\" \xC2\x85 stop-color=\"blue\"/>\n"
                                  "<\xC5\xBFtop id=\"g4\" stop-color=\"#123\"/>\n";
    // Mixes line ends, a tab between name and value, both kinds of quote and upper-case names. It
    // also writes characters by reference, &#x4C; for L and &#x23; for #, and has a data-d
    // attribute that ends in d without being path data.
    const std::string Paths = "<path d=\"M0 0&#x4C;1\r\n1\tz\" fill=\"url(#g&amp;1)\"/>\r"
                              "<path d=\"M2 2h1\" fill=\"url(#g2)\"/><path d=\"M3 3h1\" fill=\"url(#g3)\"/>\n"
                              "<path d=\"M4 4h1\" fill=\"url(#g4)\"/><path d='M5 5h1'/>\n"
                              "<path d=\"M6 6\xC3\xA9\xE2\x82\xAC a1 1 0 00-1 1\" fill='red'/><PATH D=\"M7 7\" FILL=\"#ABC\"/>\n"
                              "<path\td=\"M8 8\" fill=\"&#x23;0f08\"/><path id=\"x\" data-d=\"M9 9\"/>\n</svg>";
    const std::string Body = Head + Gradients + Paths;
    // A gradient the UTF-16 search does not see for the character between its id and colour.
    const auto Broken = [&](std::string_view Between) {
        return Bom + "<svg><stop id=\"a\" " + std::string(Between) +
               " stop-color=\"red\"/><path d=\"M0 0\" fill=\"url(#a)\"/></svg>";
    };
    // The same Body stands in the first two rows, and only the byte order mark turns it from
    // searchable to not. In the long-run row, substr drops the second mark, so that just one
    // stands at the start and U+2028 comes after forty plain dashes.
    const struct {
        const char* Name;
        std::string Svg;
        bool Bytes;
    } Cases[] = {
        {"Windows-1252", Body, true},
        {"UTF-8 with all of them", Bom + Body, false},
        {"UTF-8 with U+0085", Broken("\xC2\x85"), false},
        {"UTF-8 with U+2028", Broken("\xE2\x80\xA8"), false},
        {"UTF-8 with U+2029", Broken("\xE2\x80\xA9"), false},
        {"UTF-8 with U+2028 past a long ASCII run",
         Bom + "<!--\xC3\xA9" + std::string(40, '-') + ">" + Broken("\xE2\x80\xA8").substr(Bom.size()), false},
        {"UTF-8 with U+017F", Bom + "<svg><\xC5\xBFtop id=\"a\" stop-color=\"red\"/><path d=\"M0 0\" fill=\"url(#a)\"/></svg>", false},
        {"UTF-8 without them", Bom + Head + "<stop id=\"\xC3\xA9\" stop-color=\"#\xEF\xBC\x91\"/>\n" + Paths, true},
        {"UTF-8, last line open, CR ends", Bom + "<svg>\r<path d=\"M0\r0\r\n\"/>\r\r<path d='x'/>", true},
        {"Windows-1252 beyond ASCII", "<svg width=\"\x85\"><stop id=\"\x9F\" stop-color=\"red\"/>\r\n<path d=\"M0 0\x80\x85\xA0\" fill=\"url(#\x9F)\"/></svg>", true},
        {"a control character", "<svg><path d=\"M0 0\x01\"/></svg>", true},
        {"a control character by reference", "<svg><path d=\"M0 0&#x1;\"/></svg>", true},
        {"U+FFFE", Bom + "<svg><path d=\"M0 0\xEF\xBF\xBE\"/></svg>", true},
        {"U+FFFF", Bom + "<svg><path d=\"M0 \xC3\xA9\xEF\xBF\xBF\"/></svg>", true},
        {"invalid UTF-8", Bom + "<svg><path d=\"M0 0\xC3\"/></svg>", false},
        {"UTF-16", std::string("\xFF\xFE<\0s\0v\0g\0>\0", 10), false},
        {"no path", "<svg/>", true},
        {"empty", "", true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Rows that are not searchable are still compared below, since asking for the byte search
        // must then give the UTF-16 result too.
        EXPECT_EQ(SearchableBytes(Case.Svg).has_value(), Case.Bytes);
        ExpectSameReadings(Case.Svg);
    }
}

} // namespace
} // namespace quillmere::detail
