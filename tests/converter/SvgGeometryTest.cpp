#include "output/PathDataText.h"
#include "svg/Dashes.h"
#include "svg/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quillmere::detail {
namespace {

std::string Rewrite(const std::string& Data, int Precision = 5)
{
    bool Error = false;
    return WritePathData(ParsePathData(Data, Error), Precision);
}

struct TRewriteCase {
    const char* Svg;
    const char* Android;
};

class PathDataRewrite : public testing::TestWithParam<TRewriteCase> {};

TEST_P(PathDataRewrite, IsAbsoluteAndAndroidReadable)
{
    EXPECT_EQ(Rewrite(GetParam().Svg), GetParam().Android);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathDataRewrite,
    testing::Values(
        // Relative commands, H and V, implicit line-tos after a move, and no separator where a sign or second point splits.
        TRewriteCase{"m1 1 2 0 0 2h-2z", "M1 1H3V3H1Z"}, TRewriteCase{"M0,0L1.5,-2.5 .5 .5", "M0 0L1.5-2.5.5.5"},
        // Smooth curves take the reflected control point.
        TRewriteCase{"M0 0C0 1 1 1 1 0S2-1 2 0", "M0 0C0 1 1 1 1 0 1-1 2-1 2 0"},
        TRewriteCase{"M0 0Q1 1 2 0T4 0", "M0 0Q1 1 2 0 3-1 4 0"},
        // Packed arc flags read as SVG means them; arcs become curves Android needs no flags for.
        TRewriteCase{"M2 1a1 1 0 00-1 1", "M2 1C1.4477 1 1 1.4477 1 2"},
        TRewriteCase{"M0 0A10 10 0 1110 10", "M0 0C0-5.5228 4.4772-10 10-10 15.523-10 20-5.5228 20 0 20 5.5228 15.523 10 10 10"},
        // Exponents are read and never written; digits past the precision are dropped.
        TRewriteCase{"M1e1 2.5E-1L1.23456789 0", "M10 .25L1.2346 0"},
        // After an error the data drawn so far stays, as SVG renderers keep it.
        TRewriteCase{"M0 0L1 1L2", "M0 0L1 1"}, TRewriteCase{"L1 1", ""},
        // A close sends the pen back to the start, which horizontal and vertical lines measure from.
        TRewriteCase{"M1 1H5V5ZL1 9", "M1 1H5V5ZV9"}));

struct TNumberCase {
    double Value;
    int Precision;
    const char* Text;
};

class NumberFormat : public testing::TestWithParam<TNumberCase> {};

TEST_P(NumberFormat, HasNoExponentAndNoNeedlessByte)
{
    EXPECT_EQ(FormatNumber(GetParam().Value, GetParam().Precision), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberFormat,
                         testing::Values(TNumberCase{0.5, 5, ".5"}, TNumberCase{-0.5, 5, "-.5"},
                                         TNumberCase{-0.000001, 5, "0"}, TNumberCase{1234567, 5, "1234600"},
                                         TNumberCase{1e20, 3, "100000000000000000000"},
                                         TNumberCase{107.99996, 5, "108"}, TNumberCase{0.000012345, 5, ".00001"},
                                         TNumberCase{54, 1, "50"}, TNumberCase{NAN, 5, "0"},
                                         // Rounded from the double's exact value, halves to even: 0.15 is a
                                         // little less than it reads, though 0.15 * 10 gives 1.5 exactly.
                                         TNumberCase{0.15, 1, ".1"}, TNumberCase{2.675, 3, "2.67"},
                                         TNumberCase{1.005, 3, "1"}, TNumberCase{2.5, 1, "2"},
                                         TNumberCase{3.5, 1, "4"}, TNumberCase{0.125, 2, ".12"},
                                         TNumberCase{99999.5, 5, "100000"}, TNumberCase{-9.99996, 5, "-10"},
                                         TNumberCase{123456789.125, 17, "123456789.125"}));

struct TTransformCase {
    const char* Text;
    TMatrix Expected;
};

class TransformList : public testing::TestWithParam<TTransformCase> {};

TEST_P(TransformList, GivesTheMatrix)
{
    TMatrix Matrix;
    ASSERT_TRUE(ParseTransform(GetParam().Text, Matrix));
    const TMatrix& E = GetParam().Expected;
    for (const auto& [Got, Want] : {std::pair{Matrix.A, E.A}, {Matrix.B, E.B}, {Matrix.C, E.C}, {Matrix.D, E.D},
                                    {Matrix.E, E.E}, {Matrix.F, E.F}})
        EXPECT_NEAR(Got, Want, 1e-9) << GetParam().Text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransformList,
    testing::Values(TTransformCase{"translate(10)", {1, 0, 0, 1, 10, 0}},
                    TTransformCase{"translate(10,5) scale(2)", {2, 0, 0, 2, 10, 5}},
                    TTransformCase{"scale(2 3)translate(1 1)", {2, 0, 0, 3, 2, 3}},
                    TTransformCase{"rotate(90 10 10)", {0, 1, -1, 0, 20, 0}},
                    TTransformCase{"skewX(45)", {1, 0, 1, 1, 0, 0}}, TTransformCase{"skewY(45)", {1, 1, 0, 1, 0, 0}},
                    TTransformCase{"matrix(1,2,3,4,5,6)", {1, 2, 3, 4, 5, 6}}, TTransformCase{"  ", {}}));

TEST(TransformList, MalformedOnesAreRefused)
{
    for (const char* Text : {"rotate(1 2)", "scale()", "translate(1", "spin(3)", "matrix(1 2 3)"}) {
        TMatrix Matrix;
        EXPECT_FALSE(ParseTransform(Text, Matrix)) << Text;
    }
}

TEST(OutlineBounds, TakeCurveExtremesNotControlPoints)
{
    bool Error = false;
    const TBounds Bounds = OutlineBounds(ParsePathData("M0 0C0 10 10 10 10 0", Error));
    EXPECT_NEAR(Bounds.MaxY, 7.5, 1e-9);
    EXPECT_EQ(Bounds.MinX, 0);
    EXPECT_EQ(Bounds.MaxX, 10);
}

TEST(ArcTo, EndsOnTheCircle)
{
    TOutline Outline;
    Outline.MoveTo({10, 0});
    Outline.ArcTo({10, 0}, 10, 10, 0, false, true, {-10, 0});
    // The half circle's middle point, where the two quarter curves meet.
    const TPoint Middle = Outline.Points[3];
    EXPECT_NEAR(Middle.X, 0, 1e-9);
    EXPECT_NEAR(Middle.Y, 10, 1e-9);
    EXPECT_NEAR(OutlineBounds(Outline).MaxY, 10, 1e-3);
}

TEST(ArcTo, RadiiBeyondArithmeticDrawAStraightLine)
{
    TOutline Outline;
    Outline.MoveTo({0, 0});
    Outline.ArcTo({0, 0}, 1e308, 1e308, 0, false, true, {1e308, 0});
    ASSERT_EQ(Outline.Segments.size(), 2u);
    EXPECT_EQ(Outline.Segments[1], TSegment::Line);
}

// Each subpath of Outline, its first and last point, and its length measured on many more
// lines than any output would take.
struct TMeasured {
    TPoint First, Last;
    double Length = 0;
};

std::vector<TMeasured> MeasuredSubpaths(const TOutline& Outline)
{
    constexpr int Steps = 20000;
    std::vector<TMeasured> Result;
    TPoint Current;
    std::size_t Next = 0;
    for (const TSegment Segment : Outline.Segments) {
        const TPoint* P = Outline.Points.data() + Next;
        if (Segment == TSegment::Move) {
            Current = P[0];
            Result.push_back({Current, Current, 0});
            ++Next;
            continue;
        }
        const int Count = Segment == TSegment::Line ? 1 : Segment == TSegment::Quad ? 2 : 3;
        const TPoint P0 = Current;
        for (int I = 1; I <= (Count == 1 ? 1 : Steps); ++I) {
            const double T = Count == 1 ? 1 : static_cast<double>(I) / Steps, S = 1 - T;
            const TPoint Q = Count == 1 ? P[0]
                             : Count == 2 ? TPoint{S * S * P0.X + 2 * S * T * P[0].X + T * T * P[1].X,
                                                   S * S * P0.Y + 2 * S * T * P[0].Y + T * T * P[1].Y}
                                          : TPoint{S * S * S * P0.X + 3 * S * S * T * P[0].X + 3 * S * T * T * P[1].X + T * T * T * P[2].X,
                                                   S * S * S * P0.Y + 3 * S * S * T * P[0].Y + 3 * S * T * T * P[1].Y + T * T * T * P[2].Y};
            Result.back().Length += std::hypot(Q.X - Current.X, Q.Y - Current.Y);
            Current = Q;
        }
        Result.back().Last = Current;
        Next += static_cast<std::size_t>(Count);
    }
    return Result;
}

// Dashes are cut where the arc length says, not the curve's parameter: on a straight cubic
// whose parameter runs unevenly, and on a bent one, whose dashes must each be as long as the
// pattern says and start where the dashes and gaps before them end; the pieces stay curves.
TEST(DashOutline, CutsCurvesAtTheirArcLength)
{
    const auto Dash = [](const TOutline& Outline, std::vector<double> Lengths, double Offset) {
        std::size_t Budget = MaxDashes;
        TCap Cap = TCap::Butt;
        const auto Dashed = DashOutline(Outline, {std::move(Lengths), Offset}, Cap, 1, Budget);
        EXPECT_TRUE(Dashed);
        return Dashed.value_or(TOutline{});
    };
    bool Error = false;
    const TOutline Straight = Dash(ParsePathData("M0 0C1 0 2 0 30 0", Error), {3, 2}, 1);
    const auto Pieces = MeasuredSubpaths(Straight);
    ASSERT_EQ(Pieces.size(), 7u);
    for (std::size_t I = 0; I < Pieces.size(); ++I) {
        EXPECT_NEAR(Pieces[I].First.X, I == 0 ? 0 : 5.0 * I - 1, 1e-9) << I;
        EXPECT_NEAR(Pieces[I].Last.X, std::min(5.0 * I + 2, 30.0), 1e-9) << I;
    }
    for (const TSegment Segment : Straight.Segments)
        EXPECT_TRUE(Segment == TSegment::Move || Segment == TSegment::Cubic);

    const TOutline Bent = ParsePathData("M0 0C40 -30 -10 60 50 20Q80 0 60 -20", Error);
    const double Length = OutlineLength(Bent);
    EXPECT_NEAR(Length, MeasuredSubpaths(Bent).front().Length, 1e-6);
    const auto Dashes = MeasuredSubpaths(Dash(Bent, {7, 0.5}, 0));
    ASSERT_EQ(Dashes.size(), static_cast<std::size_t>(std::ceil(Length / 7.5)));
    for (std::size_t I = 0; I + 1 < Dashes.size(); ++I) {
        EXPECT_NEAR(Dashes[I].Length, 7, 1e-6) << I;
        const TPoint Start = Dashes[I + 1].First;
        const TPoint Reached = MeasuredSubpaths(Dash(Bent, {7.5 * static_cast<double>(I + 1), Length}, 0)).front().Last;
        EXPECT_NEAR(std::hypot(Start.X - Reached.X, Start.Y - Reached.Y), 0, 1e-6) << I;
    }
}

} // namespace
} // namespace quillmere::detail
