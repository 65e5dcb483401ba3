// Points, affine matrices and outlines made of lines and Bézier curves.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::detail {

// Powers of ten a double holds exactly.
inline constexpr std::array<double, 23> ExactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

struct TPoint {
    double X = 0;
    double Y = 0;
};

// x' = A x + C y + E, y' = B x + D y + F, as SVG writes matrix(a b c d e f).
struct TMatrix {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

    TPoint Apply(TPoint P) const { return {A * P.X + C * P.Y + E, B * P.X + D * P.Y + F}; }
    double Determinant() const { return A * D - B * C; }
    // The factor lengths grow by on average: exact for a similarity.
    double MeanScale() const;
    // Angles kept (rotation, uniform scale, translation, mirror).
    bool IsSimilarity() const;
    bool IsFinite() const;
};

// This * Other: Other applies first.
TMatrix operator*(const TMatrix& This, const TMatrix& Other);
TMatrix Translation(double X, double Y);
TMatrix Scaling(double X, double Y);

// Reads a transform list ("translate(1 2) rotate(45)") into Result; false when it is malformed.
bool ParseTransform(std::string_view Text, TMatrix& Result);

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
