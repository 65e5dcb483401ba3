// Points, affine matrices, and the transform attribute's list that makes one.
#pragma once

#include <string_view>

namespace quillmere::detail {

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
// A turn by Degrees, clockwise on a canvas whose y axis points down.
TMatrix Rotation(double Degrees);
// The matrix that undoes Matrix; the identity for one that maps onto a line or a point.
TMatrix Inverse(const TMatrix& Matrix);

// Reads a transform list ("translate(1 2) rotate(45)", the transforms apart by white
// space, a comma or nothing, the numbers as in a list of numbers) into Result; false,
// Result unchanged, when it is malformed.
bool ParseTransform(std::string_view Text, TMatrix& Result);

// Reads a CSS transform property's value into Result: none, or the transform list with
// lengths in px, angles in deg, rad, grad or turn, and translateX, translateY, scaleX
// and scaleY besides; false, Result unchanged, when it is malformed.
bool ParseCssTransform(std::string_view Text, TMatrix& Result);

} // namespace quillmere::detail
