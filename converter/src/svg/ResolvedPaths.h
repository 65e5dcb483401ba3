// What the full reading draws once the SVG is resolved: paths in the drawable's
// coordinates with their paints and strokes, under clips, handed on in document order.
#pragma once

#include "svg/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillmere::detail {

// Coordinates on the 108 viewport beyond this are clamped: Android reads floats, and nothing there is seen.
inline constexpr double CoordinateLimit = 1e6;

// Argb with its alpha multiplied by Factor, held to 0..1.
inline std::uint32_t WithAlpha(std::uint32_t Argb, double Factor)
{
    const double Alpha = std::round((Argb >> 24) * std::clamp(Factor, 0.0, 1.0));
    return (static_cast<std::uint32_t>(Alpha) << 24) | (Argb & 0xFFFFFF);
}

// Offsets and colours ($AARRGGBB) of a gradient's stops.
using TStopList = std::vector<std::pair<double, std::uint32_t>>;

// A gradient in output coordinates.
struct TResolvedGradient {
    bool Radial = false;
    TPoint Start, End;
    double Radius = 0;
    // Android's tileMode, empty for the default clamp.
    std::string TileMode;
    TStopList Stops;
};

// What a fill or stroke draws: a colour or a gradient.
struct TResolvedPaint {
    bool Visible = false;
    std::uint32_t Argb = 0;
    std::optional<TResolvedGradient> Gradient;
    // Alpha over the gradient's own, from fill-opacity / stroke-opacity and opacity.
    double Alpha = 1;
};

enum class TCap : std::uint8_t { Butt, Round, Square };
enum class TJoin : std::uint8_t { Miter, Round, Bevel };

// One drawn path: its outline in output coordinates, within CoordinateLimit, and what
// draws it; at least one of Fill and Stroke is visible.
struct TResolvedPath {
    TOutline Outline;
    TResolvedPaint Fill;
    bool FillEvenOdd = false;
    TResolvedPaint Stroke;
    double StrokeWidth = 0;
    TCap Cap = TCap::Butt;
    TJoin Join = TJoin::Miter;
    double MiterLimit = 4;
};

// A fill or stroke as the drawing keeps it: its gradient, if any, stands in the drawing's list.
struct TDrawnPaint {
    bool Visible = false;
    std::uint32_t Argb = 0;
    double Alpha = 1;
    // Index into TResolvedDrawing::Gradients, or NoGradient.
    std::size_t Gradient = NoGradient;
    static constexpr std::size_t NoGradient = static_cast<std::size_t>(-1);
};

// One step of a resolved drawing: a clip that starts, the end of the clip started last,
// or a path. A clip's or a path's outline is the drawing's segments and points in
// [SegmentBegin, SegmentEnd) and [PointBegin, PointEnd).
struct TDrawnStep {
    enum class TKind : std::uint8_t { Clip, EndClip, Path };
    TKind Kind = TKind::Path;
    TCap Cap = TCap::Butt;
    TJoin Join = TJoin::Miter;
    bool FillEvenOdd = false;
    std::size_t SegmentBegin = 0, SegmentEnd = 0;
    std::size_t PointBegin = 0, PointEnd = 0;
    TDrawnPaint Fill;
    TDrawnPaint Stroke;
    double StrokeWidth = 0;
    double MiterLimit = 4;
};

// What the SVG draws, in document order, each path inside the clips started around it.
// The outlines share two lists and the paints one list of gradients: a drawing of many
// small paths takes little more room than their coordinates.
class TResolvedDrawing {
public:
    // Starts a clip by Outline, in output coordinates, over what is added until its CloseClip.
    void OpenClip(const TOutline& Outline);
    // Ends the clip opened last; a clip with nothing under it is taken back.
    void CloseClip();
    void AddPath(const TResolvedPath& Path);

    const std::vector<TDrawnStep>& Steps() const { return Drawn; }
    // The outline of a clip or path step into Outline.
    void OutlineOf(const TDrawnStep& Step, TOutline& Outline) const;
    const TResolvedGradient& Gradient(std::size_t Index) const { return Gradients[Index]; }
    // Whether a visible fill or stroke is a gradient.
    bool HasGradients() const { return !Gradients.empty(); }

private:
    TDrawnStep& AddStep(TDrawnStep::TKind Kind, const TOutline& Outline);
    TDrawnPaint Keep(const TResolvedPaint& Paint);

    std::vector<TDrawnStep> Drawn;
    std::vector<TSegment> Segments;
    std::vector<TPoint> Points;
    std::vector<TResolvedGradient> Gradients;
    // Where each open clip stands in Drawn.
    std::vector<std::size_t> OpenClips;
};

} // namespace quillmere::detail
