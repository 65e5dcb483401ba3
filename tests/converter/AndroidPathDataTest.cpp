/*
 * Checks how SVG path data is rewritten so that Android splits it into the numbers SVG means, and
 * how data Android refuses is reported. Results are compared twice: as exact text, and by what
 * drawing::ReadPathData makes of that text, so a rewrite that looks right but reads wrong fails
 * too. The refusal cases run through both AndroidPathDataProblem and that reader, which keeps the
 * two in step.
 */
#include "output/AndroidPathData.h"

#include <gtest/gtest.h>
#include <quillmere/drawing/PathData.h>

#include <string>
#include <vector>

namespace quillmere::detail {
namespace {

// Commands and their numbers as Android reads the data: "M|1.000000|2.000000".
std::vector<std::string> AndroidRead(const std::string& Data)
{
    const drawing::TPathData Path = drawing::ReadPathData(Data);
    std::vector<std::string> Commands;
    for (const auto& Command : Path.Commands) {
        std::string Text(1, Command.Verb);
        // A command holds only First and Count, a range in the number list that the whole path
        // shares, so a verb without numbers such as z gives just its letter. std::to_string writes
        // six decimals, which makes .5 and 0.5 compare equal.
        for (std::size_t I = 0; I < Command.Count; ++I)
            Text += "|" + std::to_string(Path.Numbers[Command.First + I]);
        Commands.push_back(Text);
    }
    return Commands;
}

// Written is the exact text expected back. Meant is null where SVG's grammar has no reading, as
// for an arc flag of 2; then only the text is compared.
struct TDataCase {
    const char* Svg;
    const char* Written;
    // What SVG's grammar reads, written with separators Android cannot misread.
    const char* Meant;
};

TEST(ToAndroidPathData, AndroidReadsWhatTheSvgMeans)
{
    // Arc flags are single digits that SVG lets run into what follows. In "a1 1 0 00-1 1" the 00
    // is two flags, but read as one number it leaves six numbers where an arc needs seven, so
    // separators go in.
    const TDataCase Cases[] = {
        {"a1 1 0 00-1 1", "a1 1 0 0 0 -1 1", "a1 1 0 0 0 -1 1"},
        {"A10 10 0 1110 10", "A10 10 0 1 1 10 10", "A10 10 0 1 1 10 10"},
        {"a1 1 0 0 1.5 2", "a1 1 0 0 1 .5 2", "a1 1 0 0 1 0.5 2"},
        {"a1 1 0 01.5.5", "a1 1 0 0 1 .5.5", "a1 1 0 0 1 0.5 0.5"},
        {"M0 0a2 2 0 1 0 4 0a2,2,0,1,0,-4,0z", "M0 0a2 2 0 1 0 4 0a2,2,0,1,0,-4,0z", "M0 0a2 2 0 1 0 4 0a2 2 0 1 0 -4 0z"},
        {"M0 0a1 1 0 00 1 1 1 1 0 00 1 1", "M0 0a1 1 0 0 0 1 1 1 1 0 0 0 1 1", "M0 0a1 1 0 0 0 1 1 1 1 0 0 0 1 1"},
        {"M0,0A5,5,0,0,1,5,5", "M0,0A5,5,0,0,1,5,5", "M0 0A5 5 0 0 1 5 5"},
        {"M1+2L3+4", "M1 +2L3 +4", "M1 2L3 4"},
        {"M1e2.5 1e-2-3", "M1e2 .5 1e-2-3", "M100 0.5 0.01 -3"},
        {"M1.5.5l-.5-.5", "M1.5.5l-.5-.5", "M1.5 0.5l-0.5 -0.5"},
        {"M1E+2 3", "M1E+2 3", "M100 3"},
        {"a1 1 0 2 0 3 3", "a1 1 0 2 0 3 3", nullptr},
    };
    for (const TDataCase& Case : Cases) {
        const std::string Written = ToAndroidPathData(Case.Svg);
        EXPECT_EQ(Written, Case.Written) << Case.Svg;
        // True is allowed for data that comes back unchanged, but false promises that nothing
        // changes; only that promise is checked.
        EXPECT_TRUE(MayNeedAndroidSeparators(Case.Svg) || Written == Case.Svg) << Case.Svg;
        if (!Case.Meant)
            continue;
        EXPECT_EQ(AndroidRead(Written), AndroidRead(Case.Meant)) << Case.Svg;
        // Each change mends a real misreading: Android gets the data as written wrong.
        if (Written != Case.Svg) {
            // A refusal counts as a misreading: if ReadPathData throws, nothing is assigned and
            // the initial true stands.
            bool Misread = true;
            try {
                Misread = AndroidRead(Case.Svg) != AndroidRead(Case.Meant);
            } catch (const drawing::EPathDataError&) {
            }
            EXPECT_TRUE(Misread) << Case.Svg;
        }
    }
}

TEST(ToAndroidPathData, DataAndroidReadsRightIsCopiedByteForByte)
{
    // Malformed data is here too, such as "L3&3 x y" and an arc with four numbers: it passes
    // through as it is, neither mended nor refused.
    const char* Cases[] = {
        "",
        "M0 0h108v108H0z",
        "M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm0 18c-4.41 0-8-3.59-8-8",
        "M-1-2-3.5.5.5l1e-3,2E5\t\n3",
        "m3.5 7a.5.5 0 1 1-1 0 .5.5 0 0 1 1 0",
        "M0 0 L3&3 x y",
        "A 1 1 0 1 1 2 2",
        "M1 1a1 1 0 0",
    };
    for (const char* Data : Cases)
        EXPECT_EQ(ToAndroidPathData(Data), Data);
    // The earlier check would accept true for everything, so this one demands false for data
    // without arcs, plus signs or exponents.
    EXPECT_FALSE(MayNeedAndroidSeparators("M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10z"));
}

} // namespace
} // namespace quillmere::detail

namespace quillmere::detail {
namespace {

// Each reason Android's parser refuses data for, and data it reads; the drawing library,
// which reads data as Android does, agrees on every case.
TEST(AndroidPathDataProblem, NamesWhatAndroidRefuses)
{
    // In "hello" the h is a command, so the complaint is about e as a number. 1e999 is beyond a
    // float's range and is refused, while 3.4e38 just fits and the tiny 5e-50 is read.
    const struct {
        const char* Data;
        const char* Problem;
    } Cases[] = {
        {"", "empty"},
        {"   ", "empty"},
        {"hello", "\"e\" is no number it reads"},
        {"hxllo", "\"x\" is no path command"},
        {"&amp;", "\"&\" is no path command"},
        {"M0 0L50%", "\"L\" has 1 number, not a multiple of 2"},
        {"M0 0L%", "\"%\" is no number it reads"},
        {"M0 0L5 -", "\"-\" is no number it reads"},
        {"M0 0L1e999 0", "\"1e999\" is no number it reads"},
        {"M0 0L1000000000000000000000000000000000000000 0", "\"1000000000000000000000000000000000000000\" is no number it reads"},
        {"M0 0L+-1 0", "\"+\" is no number it reads"},
        {"NaN", "\"N\" is no path command"},
        {"1 1", "\"1\" is no path command"},
        {"M0 0L5 5 6", "\"L\" has 3 numbers, not a multiple of 2"},
        {"M0 0h9v9z", ""},
        {"M0,0 L 5e-50 1e3 z", ""},
        {"m0 0 .5.5-1-1", ""},
        {"M+1 1 l2e+1 2E-1Z", ""},
        {"M3.4e38 0", ""},
        {"M1 1z5", ""},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(AndroidPathDataProblem(Case.Data), Case.Problem) << Case.Data;
        bool Refused = false;
        try {
            drawing::ReadPathData(Case.Data);
        } catch (const drawing::EPathDataError&) {
            Refused = true;
        }
        // The first character of an empty Problem is zero, so an empty text demands that the
        // reader accepts the data, and any other that it throws.
        EXPECT_EQ(Refused, *Case.Problem != 0) << Case.Data;
    }
}

} // namespace
} // namespace quillmere::detail
