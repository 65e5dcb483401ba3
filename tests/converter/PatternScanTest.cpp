/*
 * Runs the scanner's functions and the reference's on the same texts and requires equal results,
 * so the reference alone decides what is right. One helper makes the whole comparison: gradients
 * first, then path tags, then attribute values inside each tag found and in the text as a whole.
 * The fixture files and randomly assembled texts go through that helper. A last test states its
 * expected matches itself, on long repetitive texts.
 */
#include "text/PatternScan.h"
#include "ReferencePattern.h"
#include "text/SvgText.h"
#include "text/SvgScanner.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace quillmere::detail {
namespace {

std::string Show(std::u16string_view Text)
{
    std::string Out;
    for (const char16_t C : Text)
        Out += C >= 0x20 && C < 0x7F ? static_cast<char>(C) : '?';
    return Out;
}

// Same matches at the same places: views are compared by position, not only by text.
void ExpectSameViews(std::u16string_view A, std::u16string_view B, std::u16string_view Text)
{
    // Both views must point into the buffer of Text, or the subtraction means nothing. A second
    // "g1" further on has equal characters but another offset, and fails here.
    EXPECT_EQ(A.data() - Text.data(), B.data() - Text.data()) << Show(Text);
    EXPECT_EQ(A.size(), B.size()) << Show(Text);
}

void ExpectScannerMatchesReference(std::u16string_view Text)
{
    const auto Gradients = ScanGradients(Text);
    const auto ReferenceGradients = test::ReferenceGradients(Text);
    // An assertion that ends the helper, since the loop below indexes both lists by the size of
    // the first.
    ASSERT_EQ(Gradients.size(), ReferenceGradients.size()) << Show(Text);
    for (std::size_t I = 0; I < Gradients.size(); ++I) {
        ExpectSameViews(Gradients[I].Id, ReferenceGradients[I].Id, Text);
        ExpectSameViews(Gradients[I].Color, ReferenceGradients[I].Color, Text);
    }
    const auto Tags = ScanPathTags(Text);
    const auto ReferenceTags = test::ReferencePathTags(Text);
    ASSERT_EQ(Tags.size(), ReferenceTags.size()) << Show(Text);
    for (std::size_t I = 0; I < Tags.size(); ++I)
        ExpectSameViews(Tags[I], ReferenceTags[I], Text);
    // The attribute searches run on whole texts too: more shapes than real tags offer.
    for (const std::u16string_view Subject : [&] {
             // A copy, with the whole text added last: a text without path tags still gets its
             // attribute searches.
             auto Subjects = Tags;
             Subjects.push_back(Text);
             return Subjects;
         }()) {
        // One name at a time, and both in one walk.
        constexpr std::u16string_view Names[] = {u"d", u"fill"};
        std::optional<std::u16string_view> Together[2];
        ScanAttributeValues(Subject, Names, Together);
        for (std::size_t I = 0; I < std::size(Names); ++I) {
            const auto Reference = test::ReferenceAttributeValue(Subject, Names[I]);
            for (const auto& Value : {ScanAttributeValue(Subject, Names[I]), Together[I]}) {
                ASSERT_EQ(Value.has_value(), Reference.has_value()) << Show(Subject);
                if (Value)
                    ExpectSameViews(*Value, *Reference, Subject);
            }
        }
    }
}

TEST(PatternScan, AgreesWithTheReferenceOnTheFixtures)
{
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(test::DataPath(""))) {
        if (!Entry.is_regular_file())
            continue;
        SCOPED_TRACE(Entry.path().string());
        ExpectScannerMatchesReference(LoadSvgText(Entry.path().string()));
    }
}

// Random texts built from the pieces the patterns care about, in every order.
TEST(PatternScan, AgreesWithTheReferenceOnGeneratedTexts)
{
    // Names come whole and in parts, so they also meet as tails of longer ones: "x" before "d=\""
    // gives "xd=\"".
    const std::u16string Pieces[] = {
        u"<",        u">",           u"/",        u"\"",         u" ",          u"\t",           u"\r\n",
        u"\n",       u"\v",          u"\u2028",   u"\u0085",     u"x",          u"_",            u"-",
        u"=",        u"id=\"",       u"ID=\"",    u"d=\"",       u"D=\"",       u"fill=\"",      u"FiLL=\"",
        u"stop",     u"STOP",        u"\u017Ftop", u"linearGradient", u"LINEARgradient", u"path",   u"PATH",
        u"pathway",  u"stop-color=\"", u"\u017Ftop-color=\"", u"#f00\"", u"g1\"", u"<path ", u"<stop id=\"",
        u"<linearGradient id=\"", u" stop-color=\"", u" d=\"", u" fill=\"", u"\xD800", u"\U0001F600",
        // Letters that fold to ASCII ones in full Unicode case folding only.
        u"\u0131d=\"", u"\u0130D=\"", u"\u212A", u"f\u0131ll=\"", u"l\u0131nearGrad\u0130ent",
    };
    std::mt19937 Random(20261215);
    std::uniform_int_distribution<std::size_t> PickPiece(0, std::size(Pieces) - 1);
    std::uniform_int_distribution<int> PickLength(0, 40);
    for (int Case = 0; Case < 4000; ++Case) {
        std::u16string Text;
        for (int Length = PickLength(Random); Length > 0; --Length)
            Text += Pieces[PickPiece(Random)];
        ExpectScannerMatchesReference(Text);
        // A failed assertion leaves only the helper, so the loop has to stop itself at the first
        // bad text.
        if (HasFailure())
            return;
    }
}

// Shapes on which a backtracking engine rescans the rest of the line or text per start.
TEST(PatternScan, HostileShapesKeepTheirMatches)
{
    constexpr int Count = 20000;
    std::u16string StyleOnly;
    for (int I = 0; I < Count; ++I)
        StyleOnly += u"<linearGradient id=\"g" + std::u16string(1, u'a' + I % 26) + u"\" style=\"stop-color:red\"/>";
    // The earlier "stop-color" is followed by a colon, not by "=\"", so the single match runs from
    // the first gradient, "ga", to this last colour.
    StyleOnly += u"<stop id=\"last\" stop-color=\"#123\"/>";
    const auto Gradients = ScanGradients(StyleOnly);
    ASSERT_EQ(Gradients.size(), 1u);
    EXPECT_EQ(Gradients[0].Id, u"ga");
    EXPECT_EQ(Gradients[0].Color, u"#123");

    // One quote that never closes, and no ">".
    std::u16string Unclosed = u"<stop id=\"";
    for (int I = 0; I < Count; ++I)
        Unclosed += u"<path <stop id= d= fill= stop-color= ";
    EXPECT_TRUE(ScanGradients(Unclosed).empty());
    EXPECT_TRUE(ScanPathTags(Unclosed).empty());
    EXPECT_FALSE(ScanAttributeValue(Unclosed, u"d"));
    Unclosed += u">";
    // The opening "<stop id=\"" is 10 units long, so the one tag starts at the first "<path" and
    // takes in all later ones up to the only ">".
    EXPECT_EQ(ScanPathTags(Unclosed), std::vector<std::u16string_view>{std::u16string_view(Unclosed).substr(10)});
}

} // namespace
} // namespace quillmere::detail
