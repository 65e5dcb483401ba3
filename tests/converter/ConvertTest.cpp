/*
 * Checks the single conversions on disk: ConvertForeground and ConvertMonochrome each turn an SVG
 * into one drawable, and CreateBackground writes one from a colour alone. Outputs are compared
 * byte for byte, so spacing and line ends are part of what is promised. The converters report
 * failure by an EConvertError with a fixed message, CreateBackground by returning false. A failed
 * conversion must not touch an existing output, so those tests write known text there first and
 * then count the folder's entries to catch leftover files.
 */
#include "text/SvgScanner.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere {
namespace {

using test::ReadBytes;
using test::DrawableRoot;
using test::TScratchDir;
using test::WriteBytes;


// The four paths take their fill from a gradient, from "none", from a plain colour and from
// nothing. The third has no d and must leave no trace in the output. The canvas is already 108
// units, so no group is expected around the paths.
const std::string Svg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 108 108\">\n"
    "<linearGradient id=\"g1\" x1=\"0\"><stop offset=\"0\" stop-color=\"#ff0000\"/></linearGradient>\n"
    "<path id=\"p1\" d=\"M1 1h2\" fill=\"url(#g1)\"/>\n"
    "<path d=\"M0 0h9\" fill=\"none\"/>\n"
    "<path fill=\"red\"/>\n"
    "<path\n  d=\"M2 2&#32;L3 3&amp;\"\n/>\n"
    "</svg>\n";

TEST(Convert, ForegroundWritesOnePathPerTagWithData)
{
    TScratchDir Dir;
    WriteBytes(Dir / "icon.svg", Svg);
    ASSERT_TRUE(ConvertForeground(Dir / "icon.svg", Dir / "fg.xml", 0x000000FF));
    // The case of the letters shows where a red comes from: #ff0000 is copied from the gradient's
    // stop, #FF0000 is the fill colour passed in, used for the path without a fill. The reference
    // &#32; comes out as a plain space, while the ampersand has to stay escaped for the XML to be
    // valid.
    EXPECT_EQ(ReadBytes(Dir / "fg.xml"),
              DrawableRoot + ">\n"
                     "  <path android:pathData=\"M1 1h2\" android:fillColor=\"#ff0000\"/>\n"
                     "  <path android:pathData=\"M0 0h9\" android:fillColor=\"#00000000\"/>\n"
                     "  <path android:pathData=\"M2 2 L3 3&amp;\" android:fillColor=\"#FF0000\"/>\n"
                     "</vector>");
}

TEST(Convert, MonochromeHasTheSamePathsInWhiteAndInvisibleOnesInvisible)
{
    TScratchDir Dir;
    WriteBytes(Dir / "icon.svg", Svg);
    ASSERT_TRUE(ConvertMonochrome(Dir / "icon.svg", Dir / "mono.xml"));
    const std::string White = "android:fillColor=\"#FFFFFF\" android:strokeColor=\"#FFFFFF\"/>\n";
    // Android puts alpha first in eight digits, so #00000000 is fully transparent. The path is
    // kept, and its stroke is hidden along with its fill.
    const std::string Invisible = "android:fillColor=\"#00000000\" android:strokeColor=\"#00000000\"/>\n";
    EXPECT_EQ(ReadBytes(Dir / "mono.xml"), DrawableRoot + ">\n"
                                                  "  <path android:pathData=\"M1 1h2\" " + White +
                                               "  <path android:pathData=\"M0 0h9\" " + Invisible +
                                               "  <path android:pathData=\"M2 2 L3 3&amp;\" " + White + "</vector>");
}

TEST(Convert, AnSvgWithoutPathsGivesTheBareRoot)
{
    TScratchDir Dir;
    WriteBytes(Dir / "empty.svg", "<svg><path/><path fill=\"red\"/></svg>");
    ASSERT_TRUE(ConvertForeground(Dir / "empty.svg", Dir / "fg.xml", clBlack));
    ASSERT_TRUE(ConvertMonochrome(Dir / "empty.svg", Dir / "mono.xml"));
    EXPECT_EQ(ReadBytes(Dir / "fg.xml"), DrawableRoot + "/>");
    EXPECT_EQ(ReadBytes(Dir / "mono.xml"), DrawableRoot + "/>");
}

// Large drawables are written out in pieces; the bytes must not show where.
TEST(Convert, ManyPathsGiveTheSameBytesAsFew)
{
    TScratchDir Dir;
    // The counts lie just below, at and just above 512, and one past its double, so that an error
    // of one path where a piece ends would show.
    for (const int Count : {1, 511, 512, 513, 1025, 1300}) {
        std::string Svg = "<svg>\n";
        std::string Expected = DrawableRoot + ">\n";
        for (int I = 0; I < Count; ++I) {
            // The number makes each path different, so a piece that is lost, repeated or out of
            // order changes the bytes. The &amp; puts escaping to the test in each path as well.
            const std::string Data = "M" + std::to_string(I) + " 0h1&amp;";
            Svg += "<path d=\"" + Data + "\" fill=\"#abc\"/>\n";
            Expected += "  <path android:pathData=\"" + Data + "\" android:fillColor=\"#abc\"/>\n";
        }
        Expected += "</vector>";
        WriteBytes(Dir / "many.svg", Svg);
        ASSERT_TRUE(ConvertForeground(Dir / "many.svg", Dir / "fg.xml", clBlack));
        // Not EXPECT_EQ: a mismatch would print megabytes.
        EXPECT_TRUE(ReadBytes(Dir / "fg.xml") == Expected) << Count << " paths";
    }
}

TEST(Convert, AFailureAfterTheFirstPiecesLeavesTheOutputAlone)
{
    TScratchDir Dir;
    std::string Svg;
    // Many good paths come before the bad one, so that pieces have been written by the time it is
    // met. They must not have gone into the output itself.
    for (int I = 0; I < 2000; ++I)
        Svg += "<path d=\"M0 0\"/>";
    Svg += "<path d=\"M0\x02\"/>";
    WriteBytes(Dir / "late.svg", Svg);
    WriteBytes(Dir / "out.xml", "precious");
    EXPECT_THROW(ConvertMonochrome(Dir / "late.svg", Dir / "out.xml"), EInvalidCharError);
    EXPECT_EQ(ReadBytes(Dir / "out.xml"), "precious");
    // The SVG and the old output make two; a third entry would be an unfinished temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 2);
}

TEST(Convert, OutputKeepsNodeOrderAndIndentationNodes)
{
    TScratchDir Dir;
    WriteBytes(Dir / "icon.svg", Svg);
    ASSERT_TRUE(ConvertForeground(Dir / "icon.svg", Dir / "fg.xml", clBlack));
    pugi::xml_document Doc;
    // By default pugixml drops the declaration and any text made of white space only. These flags
    // keep both, which the checks below depend on.
    ASSERT_TRUE(Doc.load_file((Dir / "fg.xml").c_str(), pugi::parse_full | pugi::parse_ws_pcdata));
    ASSERT_EQ(Doc.first_child().type(), pugi::node_declaration);
    const pugi::xml_node Vector = Doc.child("vector");
    ASSERT_EQ(Doc.first_child().next_sibling(), Vector);
    EXPECT_FALSE(Vector.next_sibling());
    std::vector<std::string> Children;
    // Text is put in quotes to tell it from the name of an element.
    for (const pugi::xml_node Child : Vector.children())
        Children.push_back(Child.type() == pugi::node_pcdata ? "'" + std::string(Child.value()) + "'" : Child.name());
    // A reader joins the line feed after one path and the indent before the next.
    EXPECT_EQ(Children, (std::vector<std::string>{"'\n  '", "path", "'\n  '", "path", "'\n  '", "path", "'\n'"}));
}

TEST(Convert, BackgroundIsByteExact)
{
    TScratchDir Dir;
    WriteBytes(Dir / "bg.xml", "old contents that are longer than the new ones will be, by far, really");
    ASSERT_TRUE(CreateBackground(Dir / "bg.xml", clWhite));
    const std::string Bytes = ReadBytes(Dir / "bg.xml");
    EXPECT_EQ(Bytes.size(), 308u);
    // The line ends are CR LF, there is no XML declaration, and a space follows the closing group
    // tag. All of it counts, so an editor that trims or converts line ends breaks this test.
    EXPECT_EQ(Bytes, "<vector xmlns:android=\"http://schemas.android.com/apk/res/android\" android:width=\"108dp\"\r\n"
                     " android:height=\"108dp\"\r\n"
                     " android:viewportWidth=\"108\"\r\n"
                     " android:viewportHeight=\"108\"\r\n"
                     " android:tint=\"#FFFFFF\">\r\n"
                     " <group>\r\n"
                     " <path android:fillColor=\"#FFFFFF\" android:pathData=\"M0 0h108v108H0z\"/>\r\n"
                     " </group> \r\n"
                     "</vector>\r\n");
    // Red is the low byte of the colour. It has to reach both places: Android draws the tint over
    // the fill, so a tint left white would hide a red path.
    ASSERT_TRUE(CreateBackground(Dir / "red.xml", 0x000000FF));
    const std::string Red = ReadBytes(Dir / "red.xml");
    EXPECT_NE(Red.find("android:tint=\"#FF0000\""), std::string::npos);
    EXPECT_NE(Red.find("android:fillColor=\"#FF0000\""), std::string::npos);
}

TEST(Convert, BackgroundReportsFailureWithoutThrowing)
{
    TScratchDir Dir;
    // Three kinds of failure: no name at all, a folder that does not exist, and a path that is
    // itself a folder.
    EXPECT_FALSE(CreateBackground("", clWhite));
    EXPECT_FALSE(CreateBackground(Dir / "missing/bg.xml", clWhite));
    EXPECT_FALSE(CreateBackground(Dir.Path(), clWhite));
    // Neither a temporary file nor the missing folder may have been created on the way.
    EXPECT_TRUE(std::filesystem::is_empty(Dir.Path()));
}

// Each failing conversion must leave an output that already exists byte for byte.
TEST(Convert, FailuresRaiseTheirMessageAndLeaveOutputsAlone)
{
    TScratchDir Dir;
    // The three bytes of the mark announce UTF-8, in which FF never occurs, so the error is one of
    // reading the file and not of a character XML cannot hold.
    WriteBytes(Dir / "bad-mark.svg", "\xEF\xBB\xBF<path d=\"\xFF\"/>");
    WriteBytes(Dir / "control.svg", "<path d=\"M0 0\"/><path d=\"M0\x01\"/>");
    // The file itself holds no zero byte: the character exists only once the reference is decoded,
    // so the check has to look at decoded text.
    WriteBytes(Dir / "reference.svg", "<path d=\"M0&#0;\"/>");
    // UTF-16 with the low byte first: the mark FF FE, then a path whose data is a single D800,
    // half of a surrogate pair without its partner. The length is given because the text is full
    // of zero bytes, the first of which would otherwise end it: 2 for the mark and 13 characters
    // of 2 bytes make 28.
    WriteBytes(Dir / "surrogate.svg", std::string("\xFF\xFE<\0p\0a\0t\0h\0 \0d\0=\0\"\0\x00\xD8\"\0/\0>\0", 28));
    WriteBytes(Dir / "good.svg", "<path d=\"M0 0\"/>");
    const std::string Output = Dir / "out.xml";
    const std::string Before = "precious";
    const struct {
        std::string Svg;
        std::string Xml;
        std::string Message;
    } Cases[] = {
        {Dir / "missing.svg", Output, "Cannot open file \"" + (Dir / "missing.svg") + "\". No such file or directory"},
        {"", Output, "Cannot open file \"\". No such file or directory"},
        {Dir.Path(), Output, "Cannot open file \"" + Dir.Path() + "\". Is a directory"},
        {Dir / "bad-mark.svg", Output,
         "Cannot read file \"" + (Dir / "bad-mark.svg") +
             "\". No mapping for the Unicode character exists in the target multi-byte code page "
             "(invalid UTF-8 on line 1)"},
        {Dir / "control.svg", Output,
         "The SVG file \"" + (Dir / "control.svg") + "\" holds the character U+0001, which an XML file cannot hold"},
        {Dir / "reference.svg", Output,
         "The SVG file \"" + (Dir / "reference.svg") + "\" holds the character U+0000, which an XML file cannot hold"},
        {Dir / "surrogate.svg", Output,
         "The SVG file \"" + (Dir / "surrogate.svg") + "\" holds the character U+D800, which an XML file cannot hold"},
        {Dir / "good.svg", Dir / "no-such-folder/out.xml",
         "Cannot create file \"" + (Dir / "no-such-folder/out.xml") + "\". No such file or directory"},
        {Dir / "good.svg", Dir / "good.svg/out.xml",
         "Cannot create file \"" + (Dir / "good.svg/out.xml") + "\". Not a directory"},
        {Dir / "good.svg", Dir.Path(), "Cannot create file \"" + Dir.Path() + "\". Is a directory"},
    };
    for (const auto& Case : Cases) {
        // Written anew for each case, so that damage done by one cannot make the next ones fail
        // too.
        WriteBytes(Output, Before);
        for (const bool Foreground : {true, false}) {
            // Caught by hand because the whole message is compared, which EXPECT_THROW does not
            // do. An exception of another type is not caught here and fails the test.
            try {
                if (Foreground)
                    ConvertForeground(Case.Svg, Case.Xml, clBlack);
                else
                    ConvertMonochrome(Case.Svg, Case.Xml);
                ADD_FAILURE() << "no error for " << Case.Svg;
            } catch (const EConvertError& Error) {
                EXPECT_EQ(Error.what(), Case.Message);
            }
            // This holds for both kinds of failure, whether the SVG cannot be read or the drawable
            // cannot be created.
            EXPECT_EQ(ReadBytes(Output), Before) << Case.Svg;
        }
    }
    // No temporary file is left behind either.
    std::size_t Files = 0;
    for ([[maybe_unused]] const auto& Entry : std::filesystem::directory_iterator(Dir.Path()))
        ++Files;
    // The five SVG files and out.xml. A folder created for the missing one would raise the count
    // as well.
    EXPECT_EQ(Files, 6u);
}

// Unix permissions; FileIoWindowsTest.cpp holds what Windows keeps of a replaced file.
#ifndef _WIN32
TEST(Convert, AReadOnlyFolderIsAnError)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TScratchDir Dir;
    WriteBytes(Dir / "good.svg", "<path d=\"M0 0\"/>");
    std::filesystem::create_directory(Dir / "locked");
    ::chmod((Dir / "locked").c_str(), 0555);
    // Mode 0555 lets the folder be listed and entered, but no file can be created in it. The
    // converter throws where CreateBackground only returns false.
    EXPECT_THROW(ConvertForeground(Dir / "good.svg", Dir / "locked/out.xml", clBlack), EFileWriteError);
    EXPECT_FALSE(CreateBackground(Dir / "locked/bg.xml", clWhite));
}

TEST(Convert, ReplacedOutputKeepsItsPermissions)
{
    TScratchDir Dir;
    WriteBytes(Dir / "good.svg", "<path d=\"M0 0\"/>");
    WriteBytes(Dir / "out.xml", "old");
    ::chmod((Dir / "out.xml").c_str(), 0640);
    // A file newly created in place of the old one would get the default permissions, often 0644,
    // so those of the old file have to be carried over. 0640 makes the difference visible.
    ASSERT_TRUE(ConvertMonochrome(Dir / "good.svg", Dir / "out.xml"));
    struct stat Info {};
    ASSERT_EQ(::stat((Dir / "out.xml").c_str(), &Info), 0);
    // st_mode also holds the type of the file; the mask leaves the permission bits.
    EXPECT_EQ(Info.st_mode & 0777, 0640u);
}
#endif

TEST(Convert, OutputPathsComeFromTheStem)
{
    // Only the last extension goes, so logo.dark.svg keeps its .dark, and a dot in a folder's name
    // is no extension. An empty SVG name gives the bare suffixes. A given folder replaces that of
    // the SVG, and its trailing slash is not doubled.
    const struct {
        std::string Svg;
        std::string Folder;
        TOutputPaths Paths;
    } Cases[] = {
        {"/icons/logo.svg", "", {"/icons/logo_Foreground.xml", "/icons/logo_Monochrome.xml", "/icons/logo_Background.xml"}},
        {"/icons/logo.dark.svg", "", {"/icons/logo.dark_Foreground.xml", "/icons/logo.dark_Monochrome.xml",
                                      "/icons/logo.dark_Background.xml"}},
        {"/my.icons/logo", "", {"/my.icons/logo_Foreground.xml", "/my.icons/logo_Monochrome.xml",
                                "/my.icons/logo_Background.xml"}},
        {"logo.svg", "", {"logo_Foreground.xml", "logo_Monochrome.xml", "logo_Background.xml"}},
        {"", "", {"_Foreground.xml", "_Monochrome.xml", "_Background.xml"}},
        {"/icons/logo.svg", "out", {"out/logo_Foreground.xml", "out/logo_Monochrome.xml", "out/logo_Background.xml"}},
        {"a.b/logo", "/res/", {"/res/logo_Foreground.xml", "/res/logo_Monochrome.xml", "/res/logo_Background.xml"}},
    };
    for (const auto& Case : Cases) {
        // An empty Folder in the table selects the call with one argument, which puts the outputs
        // beside the SVG; it is not passed on as a folder.
        const TOutputPaths Paths = Case.Folder.empty() ? DeriveOutputPaths(Case.Svg) : DeriveOutputPaths(Case.Svg, Case.Folder);
        EXPECT_EQ(Paths.Foreground, Case.Paths.Foreground);
        EXPECT_EQ(Paths.Monochrome, Case.Paths.Monochrome);
        EXPECT_EQ(Paths.Background, Case.Paths.Background);
    }
}

} // namespace
} // namespace quillmere
