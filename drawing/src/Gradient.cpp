/*
 * Turns a gradient into a new cairo pattern that the caller must destroy. The stops are first
 * normalised to run from 0 to 1, and the later steps rely on that. Linear and radial gradients
 * hand those stops to cairo with an extend mode, a sweep becomes a mesh whose colours are sampled
 * from them, and a linear gradient of almost no length becomes a single colour. Colours stay
 * unpremultiplied throughout, the caller's alpha already multiplied in.
 */
#include "Gradient.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace quillmere::drawing {

namespace {

using TRgba = std::array<double, 4>;

struct TStop {
    double Offset = 0;
    TRgba Color{};
};

TRgba ToRgba(std::uint32_t Color, double Alpha)
{
    return {((Color >> 16) & 0xFF) / 255.0, ((Color >> 8) & 0xFF) / 255.0, (Color & 0xFF) / 255.0,
            ((Color >> 24) & 0xFF) / 255.0 * Alpha};
}

TRgba Mix(const TRgba& A, const TRgba& B, double T)
{
    TRgba Result{};
    for (std::size_t I = 0; I < 4; ++I)
        Result[I] = A[I] + (B[I] - A[I]) * T;
    return Result;
}

// Skia's stops: each offset held between the one before and 1, and the first and last colours
// repeated at 0 and 1 where no stop is there.
std::vector<TStop> NormalisedStops(const TGradient& Gradient, double Alpha)
{
    std::vector<TStop> Stops;
    // An offset or colour without a partner is dropped.
    const std::size_t Count = std::min(Gradient.Offsets.size(), Gradient.Colors.size());
    double Previous = 0;
    for (std::size_t I = 0; I < Count; ++I) {
        // Offsets never run backwards: 0.75 followed by 0.5 gives 0.75 twice, which is a hard
        // stop.
        const double Offset = std::clamp(static_cast<double>(Gradient.Offsets[I]), Previous, 1.0);
        Stops.push_back({Offset, ToRgba(Gradient.Colors[I], Alpha)});
        Previous = Offset;
    }
    // Without any stop, transparent black stands in, so front() and back() below are valid and the
    // result has at least two stops.
    if (Stops.empty())
        Stops.push_back({0, TRgba{}});
    if (Stops.front().Offset != 0)
        Stops.insert(Stops.begin(), TStop{0, Stops.front().Color});
    if (Stops.back().Offset != 1)
        Stops.push_back({1, Stops.back().Color});
    return Stops;
}

// The colour at T in [0, 1]; at a hard stop, the colour after it when FromRight.
TRgba ColorAt(const std::vector<TStop>& Stops, double T, bool FromRight)
{
    for (std::size_t I = 0; I + 1 < Stops.size(); ++I) {
        const TStop& A = Stops[I];
        const TStop& B = Stops[I + 1];
        // The tests differ in which end belongs to the interval. With stops at 0, 0.5, 0.5 and 1,
        // T = 0.5 from the right falls in the last interval and gives the third stop's colour;
        // from the left it falls in the first and gives the second's. An interval of no width
        // passes neither test, so the division below never meets a zero.
        const bool Inside = FromRight ? (T >= A.Offset && T < B.Offset) : (T > A.Offset && T <= B.Offset);
        if (Inside)
            return Mix(A.Color, B.Color, (T - A.Offset) / (B.Offset - A.Offset));
    }
    // Reached at T = 1 from the right or T = 0 from the left, where no interval lies on that side.
    return FromRight ? Stops.back().Color : Stops.front().Color;
}

// What Skia paints for a gradient whose two points coincide: the last colour when clamped, else
// the gradient's average.
TRgba DegenerateColor(const std::vector<TStop>& Stops, TGradient::TTileMode TileMode)
{
    if (TileMode == TGradient::TTileMode::Clamp)
        return Stops.back().Color;
    TRgba Sum{};
    // Each segment's mean colour is weighted by its width. The widths add up to 1, so the sum
    // needs no division: offsets 0, 0.25 and 1 give weights 0.25 and 0.75.
    for (std::size_t I = 0; I + 1 < Stops.size(); ++I)
        for (std::size_t C = 0; C < 4; ++C)
            Sum[C] += (Stops[I].Color[C] + Stops[I + 1].Color[C]) / 2 * (Stops[I + 1].Offset - Stops[I].Offset);
    return Sum;
}

cairo_extend_t Extend(TGradient::TTileMode TileMode)
{
    switch (TileMode) {
    case TGradient::TTileMode::Repeat:
        return CAIRO_EXTEND_REPEAT;
    case TGradient::TTileMode::Mirror:
        return CAIRO_EXTEND_REFLECT;
    case TGradient::TTileMode::Clamp:
        break;
    }
    return CAIRO_EXTEND_PAD;
}

void AddStops(cairo_pattern_t* Pattern, const std::vector<TStop>& Stops)
{
    for (const TStop& Stop : Stops)
        cairo_pattern_add_color_stop_rgba(Pattern, Stop.Offset, Stop.Color[0], Stop.Color[1], Stop.Color[2],
                                          Stop.Color[3]);
}

void SetCorner(cairo_pattern_t* Mesh, unsigned Corner, const TRgba& Color)
{
    cairo_mesh_pattern_set_corner_color_rgba(Mesh, Corner, Color[0], Color[1], Color[2], Color[3]);
}

// Cairo has no sweep gradient: pie slices of a mesh, each narrow enough that its colour runs
// evenly with the angle, and cut at every stop so that hard stops stay hard. Skia's sweep starts
// on the positive x axis and turns towards positive y.
cairo_pattern_t* CreateSweep(const TGradient& Gradient, const std::vector<TStop>& Stops, double Reach)
{
    constexpr int Slices = 64;
    std::vector<double> Cuts;
    for (int I = 0; I <= Slices; ++I)
        Cuts.push_back(static_cast<double>(I) / Slices);
    for (const TStop& Stop : Stops)
        Cuts.push_back(Stop.Offset);
    std::sort(Cuts.begin(), Cuts.end());
    // The stops at 0 and 1, and those on a slice boundary, repeat a cut; dropping equal values
    // avoids patches of no width.
    Cuts.erase(std::unique(Cuts.begin(), Cuts.end()), Cuts.end());

    const double Cx = Gradient.CenterX;
    const double Cy = Gradient.CenterY;
    // A radius of at least 1 gives the slices some area even when Reach is zero.
    const double R = std::max(Reach, 1.0);
    cairo_pattern_t* Mesh = cairo_pattern_create_mesh();
    for (std::size_t I = 0; I + 1 < Cuts.size(); ++I) {
        const double A0 = 2 * std::numbers::pi * Cuts[I];
        const double A1 = 2 * std::numbers::pi * Cuts[I + 1];
        // The handle length with which a cubic curve approximates an arc: 4/3 tan(angle / 4) times
        // the radius. The handles lie along the circle's tangents at both ends.
        const double K = 4.0 / 3.0 * std::tan((A1 - A0) / 4) * R;
        const double X0 = Cx + R * std::cos(A0);
        const double Y0 = Cy + R * std::sin(A0);
        const double X1 = Cx + R * std::cos(A1);
        const double Y1 = Cy + R * std::sin(A1);
        // The start is read from the right and the end from the left, so a slice beside a hard
        // stop takes only the colours of its own side.
        const TRgba From = ColorAt(Stops, Cuts[I], true);
        const TRgba To = ColorAt(Stops, Cuts[I + 1], false);
        cairo_mesh_pattern_begin_patch(Mesh);
        cairo_mesh_pattern_move_to(Mesh, Cx, Cy);
        cairo_mesh_pattern_line_to(Mesh, X0, Y0);
        cairo_mesh_pattern_curve_to(Mesh, X0 - K * std::sin(A0), Y0 + K * std::cos(A0), X1 + K * std::sin(A1),
                                    Y1 - K * std::cos(A1), X1, Y1);
        cairo_mesh_pattern_line_to(Mesh, Cx, Cy);
        // Corners 0 and 3 are both the centre, 1 and 2 the ends of the arc. One colour along each
        // straight edge makes the colour change with the angle and not along the radius.
        SetCorner(Mesh, 0, From);
        SetCorner(Mesh, 1, From);
        SetCorner(Mesh, 2, To);
        SetCorner(Mesh, 3, To);
        cairo_mesh_pattern_end_patch(Mesh);
    }
    return Mesh;
}

} // namespace

cairo_pattern_t* CreateGradientPattern(const TGradient& Gradient, double Alpha, double Reach)
{
    const std::vector<TStop> Stops = NormalisedStops(Gradient, Alpha);
    cairo_pattern_t* Pattern = nullptr;
    switch (Gradient.Type) {
    case TGradient::TType::Linear:
        if (std::hypot(Gradient.EndX - Gradient.StartX, Gradient.EndY - Gradient.StartY) <= 1.0 / (1 << 15)) {
            const TRgba Color = DegenerateColor(Stops, Gradient.TileMode);
            // Returned at once, since a solid pattern takes no colour stops.
            return cairo_pattern_create_rgba(Color[0], Color[1], Color[2], Color[3]);
        }
        Pattern = cairo_pattern_create_linear(Gradient.StartX, Gradient.StartY, Gradient.EndX, Gradient.EndY);
        break;
    case TGradient::TType::Radial:
        Pattern = cairo_pattern_create_radial(Gradient.CenterX, Gradient.CenterY, 0, Gradient.CenterX,
                                              Gradient.CenterY, Gradient.Radius);
        break;
    case TGradient::TType::Sweep:
        // The mesh already carries its colours; adding stops to it would put the pattern into an
        // error state. TileMode plays no part in a sweep.
        return CreateSweep(Gradient, Stops, Reach);
    }
    AddStops(Pattern, Stops);
    cairo_pattern_set_extend(Pattern, Extend(Gradient.TileMode));
    return Pattern;
}

} // namespace quillmere::drawing
