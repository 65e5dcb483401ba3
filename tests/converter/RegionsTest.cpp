// The sweeps that write areas as polygons, or pieces of the curves they follow, held to the
// rule they stand for: at every point sampled, what they write covers it exactly where the
// layers say it is covered.
#include "svg/Regions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace quillmere::detail {
namespace {

// The winding number of Outline's subpaths, each closed, about P; its curves are taken as
// the lines between their points, as the outlines here have none.
int Winding(const TOutline& Outline, TPoint P)
{
    int Total = 0;
    std::size_t Next = 0;
    std::vector<TPoint> Polygon;
    const auto Close = [&] {
        for (std::size_t I = 0; I < Polygon.size(); ++I) {
            const TPoint A = Polygon[I], B = Polygon[(I + 1) % Polygon.size()];
            const double Side = (B.X - A.X) * (P.Y - A.Y) - (P.X - A.X) * (B.Y - A.Y);
            if (A.Y <= P.Y && B.Y > P.Y && Side > 0)
                ++Total;
            else if (A.Y > P.Y && B.Y <= P.Y && Side < 0)
                --Total;
        }
        Polygon.clear();
    };
    for (const TSegment Segment : Outline.Segments) {
        if (Segment == TSegment::Move) {
            Close();
            Polygon.push_back(Outline.Points[Next++]);
        } else if (Segment == TSegment::Line) {
            Polygon.push_back(Outline.Points[Next++]);
        } else if (Segment == TSegment::Close) {
            Close();
        }
    }
    Close();
    return Total;
}

bool Inside(const TOutline& Outline, bool EvenOdd, TPoint P)
{
    const int W = Winding(Outline, P);
    return EvenOdd ? W % 2 != 0 : W != 0;
}

// A polygon, or two, of a few random points in a box Size wide at Corner, on a grid of
// twenty steps: they cross themselves and each other freely, and their points often share
// a height, as drawn art's do.
TOutline RandomOutline(std::mt19937& Random, TPoint Corner = {0, 0}, double Size = 10)
{
    std::uniform_int_distribution<int> Count(3, 8), Subpaths(1, 2), Grid(0, 20);
    TOutline Outline;
    for (int S = Subpaths(Random); S > 0; --S) {
        const int N = Count(Random);
        for (int I = 0; I < N; ++I) {
            const TPoint P{Corner.X + Grid(Random) * Size / 20, Corner.Y + Grid(Random) * Size / 20};
            if (I == 0)
                Outline.MoveTo(P);
            else
                Outline.LineTo(P);
        }
        Outline.Close();
    }
    return Outline;
}

// Steps x Steps points over the 10 x 10 box, off the grids the outlines stand on, so that
// none lies on a line.
std::vector<TPoint> SamplePoints(int Steps = 60)
{
    std::vector<TPoint> Points;
    for (int Y = 0; Y < Steps; ++Y)
        for (int X = 0; X < Steps; ++X)
            Points.push_back({X * 10.0 / Steps + 0.0123, Y * 10.0 / Steps + 0.0371});
    return Points;
}

// The layers wrong at the points sampled: what VisibleAreas writes of each must cover a
// point once where the layer covers it and no opaque layer drawn later does, else not at all.
std::size_t WrongPoints(const std::vector<TOutline>& Outlines, const std::vector<TStackedLayer>& Stack, int Steps = 60)
{
    // As much work as the tones of one drawing may do.
    TSweepBudget Budget{200'000'000};
    const auto Areas = VisibleAreas(Stack, Budget, CurveTolerance);
    if (!Areas || Areas->size() != Stack.size())
        return SIZE_MAX;
    std::size_t Wrong = 0;
    for (const TPoint P : SamplePoints(Steps)) {
        bool Hidden = false;
        for (std::size_t I = Stack.size(); I-- > 0;) {
            const bool In = Inside(Outlines[I], Stack[I].EvenOdd, P);
            const int Written = Winding((*Areas)[I], P);
            if ((Written != 0) != (In && !Hidden) || std::abs(Written) > 1)
                ++Wrong;
            Hidden = Hidden || (In && Stack[I].Opaque);
        }
    }
    return Wrong;
}

std::vector<TStackedLayer> RandomStack(const std::vector<TOutline>& Outlines, std::mt19937& Random)
{
    std::vector<TStackedLayer> Stack;
    for (const TOutline& Outline : Outlines)
        Stack.push_back({&Outline, Random() % 3 == 0, Random() % 4 != 0});
    return Stack;
}

TEST(Regions, VisibleAreasShowEachLayerWhereNoOpaqueOneDrawnLaterCoversIt)
{
    std::mt19937 Random(7);
    for (int Round = 0; Round < 300; ++Round) {
        std::vector<TOutline> Outlines;
        for (int I = 0, Count = 2 + Round % 4; I < Count; ++I)
            Outlines.push_back(RandomOutline(Random));
        EXPECT_EQ(WrongPoints(Outlines, RandomStack(Outlines, Random)), 0u) << "round " << Round;
    }
}

// Enough layers to be swept in batches from the top down, and each batch in slabs side by
// side, as a detailed flag is: small shapes over a few that span the picture.
TEST(Regions, VisibleAreasOfManyLayersAreSweptInBatchesAndSlabsAsWholeOnes)
{
    std::mt19937 Random(3);
    std::uniform_int_distribution<int> Place(0, 90);
    std::vector<TOutline> Outlines;
    for (int I = 0; I < 3; ++I)
        Outlines.push_back(RandomOutline(Random));
    for (int I = 0; I < 900; ++I)
        Outlines.push_back(RandomOutline(Random, {Place(Random) / 10.0, Place(Random) / 10.0}, 1));
    EXPECT_EQ(WrongPoints(Outlines, RandomStack(Outlines, Random), 13), 0u);
}

// Circles, and where what VisibleAreas writes of them keeps their curves: the outlines it
// writes, their curves flattened finely, cover each point sampled that lies clear of every
// circle's edge exactly where the circles say.
TEST(Regions, VisibleAreasOfCurvesKeepTheCurvesWhereTheyShow)
{
    std::mt19937 Random(5);
    std::uniform_real_distribution<double> Place(1, 9), Size(0.5, 4);
    std::size_t Curved = 0;
    for (int Round = 0; Round < 60; ++Round) {
        struct TCircle {
            double X, Y, R;
        };
        std::vector<TCircle> Circles;
        std::vector<TOutline> Outlines;
        for (int I = 0, Count = 2 + Round % 5; I < Count; ++I) {
            const TCircle C{Place(Random), Place(Random), Size(Random)};
            TOutline Outline;
            Outline.MoveTo({C.X + C.R, C.Y});
            Outline.ArcTo({C.X + C.R, C.Y}, C.R, C.R, 0, false, true, {C.X - C.R, C.Y});
            Outline.ArcTo({C.X - C.R, C.Y}, C.R, C.R, 0, false, true, {C.X + C.R, C.Y});
            Outline.Close();
            Circles.push_back(C);
            Outlines.push_back(std::move(Outline));
        }
        std::vector<TStackedLayer> Stack;
        for (const TOutline& Outline : Outlines)
            Stack.push_back({&Outline, false, Random() % 4 != 0});
        TSweepBudget Budget;
        const auto Areas = VisibleAreas(Stack, Budget, 0.05);
        ASSERT_TRUE(Areas);
        std::vector<TOutline> Written;
        for (const TOutline& Area : *Areas) {
            Curved += static_cast<std::size_t>(std::ranges::count(Area.Segments, TSegment::Cubic));
            TOutline Fine;
            for (const TPolyline& Line : FlattenOutline(Area, 0.001)) {
                Fine.MoveTo(Line.Points.front());
                for (std::size_t I = 1; I < Line.Points.size(); ++I)
                    Fine.LineTo(Line.Points[I]);
                Fine.Close();
            }
            Written.push_back(std::move(Fine));
        }
        std::size_t Wrong = 0;
        for (const TPoint P : SamplePoints()) {
            const auto Distance = [&](const TCircle& C) { return std::hypot(P.X - C.X, P.Y - C.Y) - C.R; };
            if (std::ranges::any_of(Circles, [&](const TCircle& C) { return std::abs(Distance(C)) < 0.1; }))
                continue;
            bool Hidden = false;
            for (std::size_t I = Circles.size(); I-- > 0;) {
                const bool In = Distance(Circles[I]) < 0;
                const int W = Winding(Written[I], P);
                if ((W != 0) != (In && !Hidden) || std::abs(W) > 1)
                    ++Wrong;
                Hidden = Hidden || (In && Stack[I].Opaque);
            }
        }
        EXPECT_EQ(Wrong, 0u) << "round " << Round;
    }
    EXPECT_GT(Curved, 100u);
}

TEST(Regions, AreaOutlineCoversWhatItsRuleSays)
{
    std::mt19937 Random(11);
    const std::vector<TPoint> Points = SamplePoints();
    const auto Union = [](const std::vector<bool>& In) { return In[0] || In[1]; };
    const auto Difference = [](const std::vector<bool>& In) { return In[0] && !In[1]; };
    const auto Intersection = [](const std::vector<bool>& In) { return In[0] && In[1]; };
    const TCoverage Rules[] = {Union, Difference, Intersection};
    for (int Round = 0; Round < 300; ++Round) {
        const TOutline A = RandomOutline(Random), B = RandomOutline(Random);
        const bool EvenOddA = Random() % 2 == 0, EvenOddB = Random() % 2 == 0;
        const TCoverage& Rule = Rules[Round % 3];
        TSweepBudget Budget;
        const auto Area = AreaOutline({{&A, EvenOddA}, {&B, EvenOddB}}, Rule, Budget);
        ASSERT_TRUE(Area);
        std::size_t Wrong = 0;
        for (const TPoint P : Points) {
            const int Written = Winding(*Area, P);
            if ((Written != 0) != Rule({Inside(A, EvenOddA, P), Inside(B, EvenOddB, P)}) || std::abs(Written) > 1)
                ++Wrong;
        }
        EXPECT_EQ(Wrong, 0u) << "round " << Round;
    }
}

} // namespace
} // namespace quillmere::detail
