// Outlines made of lines and Bézier curves, and the path data they are read from.
#pragma once

#include "values/Transform.h"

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

// The outline SVG path data draws; data after an error is dropped, as SVG renderers do.
// Error tells whether there was one.
TOutline ParsePathData(std::string_view Data, bool& Error);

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

} // namespace quillmere::detail
