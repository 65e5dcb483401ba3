// The outline Android builds from path data, and its hand-over to cairo.
#pragma once

#include <quillmere/drawing/PathData.h>

#include <cairo.h>

#include <utility>
#include <vector>

namespace quillmere::drawing {

// An outline of move, line, cubic and close segments, as Skia holds it: in floats.
struct TPathGeometry {
    enum class TSegment { Move, Line, Cubic, Close };
    std::vector<TSegment> Segments;
    // Two numbers per point: one point for Move and Line, three for Cubic, none for Close.
    std::vector<float> Points;
    // False when a coordinate is infinite or not a number: Skia then draws nothing of it.
    bool Finite = true;
};

// The outline of Data, converted command by command as Android's path resolver does, arcs
// turned into cubics by its own arithmetic. Data has passed ReadPathData's checks.
TPathGeometry BuildGeometry(const TPathData& Data);

// Replaces Cairo's current path by Geometry, in its user space.
void AppendGeometry(cairo_t* Cairo, const TPathGeometry& Geometry);

// The first point of each contour of Geometry that draws something (a line, curve or close)
// yet never leaves that point by more than Tolerance along either axis: Skia strokes such a
// contour as its caps alone.
std::vector<std::pair<float, float>> StillContours(const TPathGeometry& Geometry, float Tolerance);

// What Android's trimPathStart, trimPathEnd and trimPathOffset keep of Geometry: a piece of its
// first contour of some length (measured flattened), wrapping past its end when the offset moves it
// there; the other contours are dropped, as Skia's path measure sees only the first.
TPathGeometry TrimPath(const TPathGeometry& Geometry, float Start, float End, float Offset);

} // namespace quillmere::drawing
