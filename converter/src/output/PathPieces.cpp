#include "output/PathPieces.h"

#include "output/PathDataText.h"
#include "svg/Regions.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quillmere::detail {

namespace {

// Bounds compared past this many pairs are taken as one group: the outline is then cut.
constexpr std::size_t MaxBoundsPairs = 20'000'000;
// An area of more points than this is more than a sweep takes.
constexpr std::size_t MaxCutPoints = 200'000;
// A slab still too long is cut again, at most this many times over.
constexpr int MaxDepth = 8;

// How many points a segment takes from the outline's points.
std::size_t PointsOf(TSegment Segment)
{
    switch (Segment) {
    case TSegment::Move:
    case TSegment::Line:
        return 1;
    case TSegment::Quad:
        return 2;
    case TSegment::Cubic:
        return 3;
    case TSegment::Close:
        return 0;
    }
    return 0;
}

// A subpath of an outline: its segments and points, and the bounds of its points, which
// hold its curves.
struct TSubpath {
    std::size_t FirstSegment = 0, EndSegment = 0, FirstPoint = 0, EndPoint = 0;
    TBounds Bounds;
};

// Outline's subpaths, each from a move on; segments before the first move, which start
// where the outline does, go with the first.
std::vector<TSubpath> Subpaths(const TOutline& Outline)
{
    std::vector<TSubpath> Found;
    std::size_t Point = 0;
    for (std::size_t I = 0; I < Outline.Segments.size(); ++I) {
        if (Found.empty() || (Outline.Segments[I] == TSegment::Move && I > 0)) {
            if (!Found.empty()) {
                Found.back().EndSegment = I;
                Found.back().EndPoint = Point;
            }
            Found.push_back({I, I, Point, Point, {}});
        }
        for (std::size_t K = 0; K < PointsOf(Outline.Segments[I]); ++K)
            Found.back().Bounds.Add(Outline.Points[Point++]);
    }
    if (!Found.empty()) {
        Found.back().EndSegment = Outline.Segments.size();
        Found.back().EndPoint = Point;
    }
    return Found;
}

bool Meet(const TBounds& A, const TBounds& B, double Reach)
{
    return A.MinX <= B.MaxX + 2 * Reach && B.MinX <= A.MaxX + 2 * Reach && A.MinY <= B.MaxY + 2 * Reach &&
           B.MinY <= A.MaxY + 2 * Reach;
}

// The groups of Subpaths whose bounds meet, directly or through others, each in the order
// of its subpaths, the groups in the order of their first; one group where comparing them
// all would take too long.
std::vector<std::vector<std::size_t>> MeetingGroups(const std::vector<TSubpath>& Subpaths, double Reach)
{
    const std::size_t Count = Subpaths.size();
    std::vector<std::size_t> Parent(Count);
    std::iota(Parent.begin(), Parent.end(), std::size_t{0});
    const auto Root = [&](std::size_t I) {
        while (Parent[I] != I)
            I = Parent[I] = Parent[Parent[I]];
        return I;
    };
    // From left to right, each compared with those still open across its left edge.
    std::vector<std::size_t> ByLeft(Count);
    std::iota(ByLeft.begin(), ByLeft.end(), std::size_t{0});
    std::ranges::sort(ByLeft, [&](std::size_t A, std::size_t B) { return Subpaths[A].Bounds.MinX < Subpaths[B].Bounds.MinX; });
    std::vector<std::size_t> Open;
    std::size_t Pairs = 0;
    for (const std::size_t I : ByLeft) {
        const TBounds& Bounds = Subpaths[I].Bounds;
        std::erase_if(Open, [&](std::size_t J) { return Subpaths[J].Bounds.MaxX + 2 * Reach < Bounds.MinX; });
        Pairs += Open.size() + 1;
        if (Pairs > MaxBoundsPairs)
            return {std::vector<std::size_t>(ByLeft.begin(), ByLeft.end())};
        for (const std::size_t J : Open)
            if (Meet(Bounds, Subpaths[J].Bounds, Reach))
                Parent[Root(I)] = Root(J);
        Open.push_back(I);
    }
    std::vector<std::vector<std::size_t>> Groups;
    std::vector<std::size_t> GroupOf(Count, Count);
    for (std::size_t I = 0; I < Count; ++I) {
        std::size_t& Group = GroupOf[Root(I)];
        if (Group == Count) {
            Group = Groups.size();
            Groups.emplace_back();
        }
        Groups[Group].push_back(I);
    }
    return Groups;
}

TOutline GroupOutline(const TOutline& Outline, const std::vector<TSubpath>& Subpaths, const std::vector<std::size_t>& Group)
{
    TOutline Part;
    for (const std::size_t I : Group) {
        const TSubpath& S = Subpaths[I];
        Part.Segments.insert(Part.Segments.end(), Outline.Segments.begin() + static_cast<std::ptrdiff_t>(S.FirstSegment),
                             Outline.Segments.begin() + static_cast<std::ptrdiff_t>(S.EndSegment));
        Part.Points.insert(Part.Points.end(), Outline.Points.begin() + static_cast<std::ptrdiff_t>(S.FirstPoint),
                           Outline.Points.begin() + static_cast<std::ptrdiff_t>(S.EndPoint));
    }
    return Part;
}

// Appends to Texts the path data of Area's vertical slabs, each short enough; the slabs
// are what shows of the area between two opaque rectangles that hide the rest of it.
bool AddSlabs(const TOutline& Area, bool EvenOdd, std::size_t Length, const TPieceRules& Rules, int Depth,
              TSweepBudget& Budget, std::vector<std::string>& Texts)
{
    const TBounds Bounds = OutlineBounds(Area);
    if (Depth > MaxDepth || !Bounds.Valid || !(Bounds.Width() > 0))
        return false;
    // A little more than the length asks for, since every slab has edges of its own.
    const std::size_t Count = std::clamp<std::size_t>(Length / (MaxAttributeBytes / 4 * 3) + 1, 2, 64);
    // The cuts, each moved onto the nearest whole dp where that keeps them in order.
    std::vector<double> Cuts{Bounds.MinX};
    for (std::size_t K = 1; K < Count; ++K) {
        double X = Bounds.MinX + Bounds.Width() * static_cast<double>(K) / static_cast<double>(Count);
        if (Rules.GridScale != 0) {
            const double Snapped = (std::round(Rules.GridScale * X + Rules.GridOffset) - Rules.GridOffset) / Rules.GridScale;
            if (Snapped > Cuts.back() && Snapped < Bounds.MaxX)
                X = Snapped;
        }
        if (X > Cuts.back())
            Cuts.push_back(X);
    }
    Cuts.push_back(Bounds.MaxX);
    const double Top = Bounds.MinY - 1, Height = Bounds.Height() + 2;
    for (std::size_t K = 0; K + 1 < Cuts.size(); ++K) {
        const double From = Cuts[K], To = Cuts[K + 1];
        const TOutline Left = RectangleOutline(Bounds.MinX - 1, Top, From - Bounds.MinX + 1, Height);
        const TOutline Right = RectangleOutline(To, Top, Bounds.MaxX - To + 1, Height);
        auto Shown = VisibleAreas({{&Area, EvenOdd, false}, {&Left, false, true}, {&Right, false, true}}, Budget,
                                  Rules.Tolerance);
        if (!Shown)
            return false;
        const TOutline& Slab = Shown->front();
        if (Slab.Empty())
            continue;
        std::string Text = WritePathData(Slab, Rules.Precision);
        if (Text.size() <= MaxAttributeBytes)
            Texts.push_back(std::move(Text));
        else if (!AddSlabs(Slab, false, Text.size(), Rules, Depth + 1, Budget, Texts))
            return false;
    }
    return true;
}

} // namespace

std::optional<std::vector<std::string>> CutPathData(const TOutline& Outline, std::size_t Length,
                                                    const TPieceRules& Rules)
{
    if (Length > MaxCutBytes)
        return std::nullopt;
    const std::vector<TSubpath> Found = Subpaths(Outline);
    std::vector<std::string> Texts;
    TSweepBudget Budget;
    for (const std::vector<std::size_t>& Group : MeetingGroups(Found, std::max(Rules.Reach, 0.0))) {
        // A point takes three bytes at the least, two numbers and a space: a group sure to
        // be too long that cannot be cut fails before it is written out.
        std::size_t Points = 0;
        for (const std::size_t I : Group)
            Points += Found[I].EndPoint - Found[I].FirstPoint;
        if (3 * Points > MaxAttributeBytes && (!Rules.Cuttable || Points > MaxCutPoints))
            return std::nullopt;
        const TOutline Part = GroupOutline(Outline, Found, Group);
        std::string Text = WritePathData(Part, Rules.Precision);
        if (Text.size() <= MaxAttributeBytes)
            Texts.push_back(std::move(Text));
        else if (!Rules.Cuttable || !AddSlabs(Part, Rules.EvenOdd, Text.size(), Rules, 0, Budget, Texts))
            return std::nullopt;
    }
    // The groups and slabs cover apart: as many together as fit in one piece.
    std::vector<std::string> Pieces;
    for (std::string& Text : Texts) {
        if (!Pieces.empty() && Pieces.back().size() + 1 + Text.size() <= MaxAttributeBytes) {
            Pieces.back() += ' ';
            Pieces.back() += Text;
        } else {
            Pieces.push_back(std::move(Text));
        }
    }
    return Pieces;
}

TFinding TooLongFinding(std::size_t Count)
{
    TFinding Finding;
    Finding.Subject = "path data";
    Finding.Effect = "left out: longer than the 32,767 bytes Android's resource tools keep of an attribute, and "
                     "not to be cut into shorter pieces";
    Finding.Count = Count;
    return Finding;
}

} // namespace quillmere::detail
