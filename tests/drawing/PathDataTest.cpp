#include <quillmere/drawing/PathData.h>

#include "PathGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmere::drawing {
namespace {

// Commands with their numbers, as "M1,2 L3,4" reads: {"M", 1, 2}, {"L", 3, 4}.
struct TReadCommand {
    char Verb;
    std::vector<float> Numbers;
    bool operator==(const TReadCommand&) const = default;
};

std::vector<TReadCommand> Commands(const TPathData& Data)
{
    std::vector<TReadCommand> Result;
    for (const TPathData::TCommand& Command : Data.Commands)
        Result.push_back({Command.Verb, std::vector<float>(Data.Numbers.begin() + Command.First,
                                                           Data.Numbers.begin() + Command.First + Command.Count)});
    return Result;
}

struct TReadCase {
    const char* Text;
    std::vector<TReadCommand> Expected;
};

TEST(PathData, SplitsNumbersAsAndroidDoes)
{
    const TReadCase Cases[] = {
        {"M1,2L3,4", {{'M', {1, 2}}, {'L', {3, 4}}}},
        {"  M 1 2 z", {{'M', {1, 2}}, {'z', {}}}},
        {"M1-2", {{'M', {1, -2}}}},
        // A '-' after an exponent belongs to it.
        {"M1e-2-3", {{'M', {0.01f, -3}}}},
        {"M1E-2,3E+1", {{'M', {0.01f, 30}}}},
        // A second '.' starts the next number.
        {"M.5.5", {{'M', {0.5f, 0.5f}}}},
        {"M0.5.5.5 1", {{'M', {0.5f, 0.5f, 0.5f, 1}}}},
        {"m1 2 3 4Z", {{'m', {1, 2, 3, 4}}, {'Z', {}}}},
        {"M+1,2", {{'M', {1, 2}}}},
        // Flags written with separators are numbers like any other.
        {"M0 0a1 1 0 0 0-1 1", {{'M', {0, 0}}, {'a', {1, 1, 0, 0, 0, -1, 1}}}},
        // Flags packed together read as one number, so the arc still has its seven here.
        {"M0 0A10 10 0 1 110 10 1", {{'M', {0, 0}}, {'A', {10, 10, 0, 1, 110, 10, 1}}}},
        // A command with no numbers draws nothing and is no error.
        {"M1 2L", {{'M', {1, 2}}, {'L', {}}}},
    };
    for (const TReadCase& Case : Cases)
        EXPECT_EQ(Commands(ReadPathData(Case.Text)), Case.Expected) << Case.Text;
}

struct TErrorCase {
    const char* Text;
    std::size_t Position;
    const char* Reason;
};

TEST(PathData, FailsWhereAndroidFails)
{
    const TErrorCase Cases[] = {
        {"", 0, "empty"},
        {" \t ", 0, "empty"},
        // Packed arc flags: "00-1" is 00 and -1, the arc one number short.
        {"M0 0 a1 1 0 00-1 1", 5, "has 6 numbers, not a multiple of 7"},
        {"M0 0A10 10 0 1110 10", 4, "has 5 numbers, not a multiple of 7"},
        // ... and where more numbers follow, Android would take the next command's: still refused.
        {"M0 0 a1 1 0 00-1 1 l2 0", 5, "has 6 numbers"},
        {"M1 2 L3", 5, "has 1 numbers, not a multiple of 2"},
        {"M1 2 C1 2 3 4 5", 5, "has 5 numbers, not a multiple of 6"},
        // A tab is no separator to Android: "1\t2" is read as 1.
        {"M1\t2", 0, "has 1 numbers"},
        {"1 2", 0, "is no path command"},
        {"M1 2 X3 4", 5, "is no path command"},
        {"M#1 2", 0, "unreadable number"},
        {"M0 0L1e39 1", 4, "unreadable number"},
    };
    for (const TErrorCase& Case : Cases) {
        try {
            ReadPathData(Case.Text);
            ADD_FAILURE() << "read: " << Case.Text;
        } catch (const EPathDataError& Error) {
            EXPECT_EQ(Error.Position, Case.Position) << Case.Text;
            EXPECT_NE(std::string(Error.what()).find(Case.Reason), std::string::npos) << Case.Text << ": " << Error.what();
        }
    }
}

// The end point of the last segment, and the number of segments of each kind.
struct TOutline {
    float EndX = 0;
    float EndY = 0;
    int Moves = 0;
    int Lines = 0;
    int Cubics = 0;
    int Closes = 0;
};

TOutline Outline(const char* Text)
{
    const TPathGeometry Geometry = BuildGeometry(ReadPathData(Text));
    TOutline Result;
    for (const TPathGeometry::TSegment Segment : Geometry.Segments) {
        Result.Moves += Segment == TPathGeometry::TSegment::Move;
        Result.Lines += Segment == TPathGeometry::TSegment::Line;
        Result.Cubics += Segment == TPathGeometry::TSegment::Cubic;
        Result.Closes += Segment == TPathGeometry::TSegment::Close;
    }
    if (Geometry.Points.size() >= 2) {
        Result.EndX = Geometry.Points[Geometry.Points.size() - 2];
        Result.EndY = Geometry.Points.back();
    }
    return Result;
}

TEST(PathGeometry, ResolvesCommandsAsAndroid)
{
    // A move's further pairs are lines; after a close, the pen is back at the contour's start.
    TOutline Result = Outline("M1 1 5 1 5 5z l2 3");
    EXPECT_EQ(Result.Lines, 3);
    EXPECT_FLOAT_EQ(Result.EndX, 3);
    EXPECT_FLOAT_EQ(Result.EndY, 4);
    // A half turn in four cubics of at most a quarter half-turn each, ending where it was told.
    Result = Outline("M0 0A5 5 0 0 1 10 0");
    EXPECT_EQ(Result.Cubics, 4);
    EXPECT_NEAR(Result.EndX, 10, 1e-4);
    EXPECT_NEAR(Result.EndY, 0, 1e-4);
    // Radii too small for the end points are scaled up until they reach.
    Result = Outline("M0 0a1 1 0 0 1 10 0");
    EXPECT_NEAR(Result.EndX, 10, 1e-3);
    EXPECT_NEAR(Result.EndY, 0, 1e-3);
    // Coincident end points: no arc at all.
    EXPECT_EQ(Outline("M3 3A5 5 0 0 1 3 3").Cubics, 0);
    // Quadratics arrive as cubics; a smooth one reflects the last control point.
    Result = Outline("M0 0Q5 5 10 0T20 0");
    EXPECT_EQ(Result.Cubics, 2);
    EXPECT_FLOAT_EQ(Result.EndX, 20);
    // Lines without a move start at the origin, as Skia starts them.
    Result = Outline("L5 5");
    EXPECT_EQ(Result.Moves, 1);
    EXPECT_EQ(Result.Lines, 1);
}

TEST(PathGeometry, SmoothCurveReflectsOnlyAfterACurve)
{
    // After a line, "S" takes the current point as its first control point.
    const TPathGeometry AfterLine = BuildGeometry(ReadPathData("M0 0L10 0S20 10 30 0"));
    ASSERT_EQ(AfterLine.Points.size(), 2u + 2u + 6u);
    EXPECT_FLOAT_EQ(AfterLine.Points[4], 10);
    EXPECT_FLOAT_EQ(AfterLine.Points[5], 0);
    // After a curve, the mirror of its second control point.
    const TPathGeometry AfterCurve = BuildGeometry(ReadPathData("M0 0C0 0 5 -5 10 0S20 10 30 0"));
    ASSERT_EQ(AfterCurve.Points.size(), 2u + 6u + 6u);
    EXPECT_FLOAT_EQ(AfterCurve.Points[8], 15);
    EXPECT_FLOAT_EQ(AfterCurve.Points[9], 5);
}

TEST(PathGeometry, ZeroRadiiDrawNoArc)
{
    // Android divides by the radii and ends with no segment, where SVG would draw a line.
    const TOutline Result = Outline("M0 0A0 0 0 0 1 5 5L5 0");
    EXPECT_EQ(Result.Cubics, 0);
    EXPECT_EQ(Result.Lines, 1);
    EXPECT_TRUE(BuildGeometry(ReadPathData("M0 0A0 0 0 0 1 5 5")).Finite);
}

} // namespace
} // namespace quillmere::drawing
