// Outlines made of lines and Bézier curves, and the path data they are read from.
#pragma once

#include "values/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::detail {

enum class TSegment : std::uint8_t { Move, Line, Quad, Cubic, Close };

// An outline in absolute coordinates: each segment takes its end point and control points
// (Move and Line one point, Quad two, Cubic three, Close none) from Points in order.
struct TOutline {
    std::vector<TSegment> Segments;
    std::vector<TPoint> Points;

    bool Empty() const { return Segments.empty(); }
    void MoveTo(TPoint P);
    void LineTo(TPoint P);
    void QuadTo(TPoint C, TPoint P);
    void CubicTo(TPoint C1, TPoint C2, TPoint P);
    void Close();
    // An SVG elliptical arc from the current point, as cubic curves.
    void ArcTo(TPoint From, double Rx, double Ry, double XAxisRotation, bool LargeArc, bool Sweep, TPoint To);
    void Append(const TOutline& Other);
    void Transform(const TMatrix& Matrix);
};

// The outline of the upright rectangle from (X, Y), Width wide and Height high, from its
// top left corner along the top first.
TOutline RectangleOutline(double X, double Y, double Width, double Height);

// Whether a join of Outline's segments is sharper than a miter of MiterLimit times the
// stroke's width reaches, or, with Curved, joins a curve.
bool HasJoinBeyond(const TOutline& Outline, double MiterLimit, bool Curved);

// The outline SVG path data draws; data after an error is dropped, as SVG renderers do.
// Error tells whether there was one. ArcPieces, where given, gets the index of each
// segment that goes on with the arc of the segment before it, in increasing order.
TOutline ParsePathData(std::string_view Data, bool& Error, std::vector<std::size_t>* ArcPieces = nullptr);

struct TBounds {
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    bool Valid = false;
    void Add(TPoint P);
    double Width() const { return MaxX - MinX; }
    double Height() const { return MaxY - MinY; }
    bool Intersects(const TBounds& Other) const;
};

// The exact bounding box of the drawn outline, curve extremes included.
TBounds OutlineBounds(const TOutline& Outline);

// Count as a number of lines from 1 to 256, held to that range before it becomes an int:
// a huge or endless curve's count is beyond any int.
int PieceCount(double Count);

// A walker of flattened outlines that follows their curves too: Curve(P0, P1, P2, P3)
// names the cubic the lines after it follow, a quadratic one raised to a cubic, and
// To(P, T) goes on to its point at T, or along a straight line where T is below 0.
template <typename TWalker>
concept TCurveWalker = requires(TWalker& Walker, TPoint P) {
    Walker.Curve(P, P, P, P);
    Walker.To(P, 0.0);
};

// Walks Outline's sub-paths with their curves flattened into lines within Tolerance,
// keeping none of them: Walker.Start(P) begins a sub-path at P once a line leaves P,
// Walker.To(P) goes on to P, and Walker.End(Closed) ends it. A move alone begins none;
// what follows a close without a move begins where the closed one did.
template <typename TWalker>
void WalkFlattened(const TOutline& Outline, double Tolerance, TWalker& Walker)
{
    // Lines enough to keep a curve within Tolerance: its deviation from a chord falls with
    // the square of the lines, bounded by its control points' second differences.
    const auto Pieces = [Tolerance](double SecondDifference, double Factor) {
        return PieceCount(std::ceil(std::sqrt(Factor * SecondDifference / Tolerance)));
    };
    const auto Bend = [](TPoint A, TPoint B, TPoint C) {
        return std::hypot((A.X - B.X) - (B.X - C.X), (A.Y - B.Y) - (B.Y - C.Y));
    };
    TPoint Current, Start;
    std::size_t Next = 0;
    bool Open = false;
    const auto Add = [&](TPoint P, double T = -1) {
        if (!Open) {
            Walker.Start(Current);
            Open = true;
        }
        if constexpr (TCurveWalker<TWalker>)
            Walker.To(P, T);
        else
            Walker.To(P);
        Current = P;
    };
    const auto Follow = [&](TPoint P0, TPoint P1, TPoint P2, TPoint P3) {
        if constexpr (TCurveWalker<TWalker>)
            Walker.Curve(P0, P1, P2, P3);
    };
    for (const TSegment Segment : Outline.Segments) {
        switch (Segment) {
        case TSegment::Move:
            if (Open)
                Walker.End(false);
            Open = false;
            Current = Start = Outline.Points[Next++];
            break;
        case TSegment::Line:
            Add(Outline.Points[Next++]);
            break;
        case TSegment::Quad: {
            const TPoint P0 = Current, P1 = Outline.Points[Next], P2 = Outline.Points[Next + 1];
            Next += 2;
            const int Count = Pieces(Bend(P0, P1, P2), 0.25);
            Follow(P0, {P0.X + (P1.X - P0.X) * 2 / 3, P0.Y + (P1.Y - P0.Y) * 2 / 3},
                   {P2.X + (P1.X - P2.X) * 2 / 3, P2.Y + (P1.Y - P2.Y) * 2 / 3}, P2);
            for (int I = 1; I <= Count; ++I) {
                const double T = static_cast<double>(I) / Count, S = 1 - T;
                Add({S * S * P0.X + 2 * S * T * P1.X + T * T * P2.X, S * S * P0.Y + 2 * S * T * P1.Y + T * T * P2.Y},
                    T);
            }
            break;
        }
        case TSegment::Cubic: {
            const TPoint P0 = Current, P1 = Outline.Points[Next], P2 = Outline.Points[Next + 1],
                         P3 = Outline.Points[Next + 2];
            Next += 3;
            const int Count = Pieces(std::max(Bend(P0, P1, P2), Bend(P1, P2, P3)), 0.75);
            Follow(P0, P1, P2, P3);
            for (int I = 1; I <= Count; ++I) {
                const double T = static_cast<double>(I) / Count, S = 1 - T;
                const double A = S * S * S, B = 3 * S * S * T, C = 3 * S * T * T, D = T * T * T;
                Add({A * P0.X + B * P1.X + C * P2.X + D * P3.X, A * P0.Y + B * P1.Y + C * P2.Y + D * P3.Y}, T);
            }
            break;
        }
        case TSegment::Close:
            if (Open)
                Walker.End(true);
            Open = false;
            Current = Start;
            break;
        }
    }
    if (Open)
        Walker.End(false);
}

// One sub-path as lines, and whether it is closed.
struct TPolyline {
    std::vector<TPoint> Points;
    bool Closed = false;
};

// Outline's sub-paths as lines within Tolerance, each of two points or more.
std::vector<TPolyline> FlattenOutline(const TOutline& Outline, double Tolerance);

} // namespace quillmere::detail
