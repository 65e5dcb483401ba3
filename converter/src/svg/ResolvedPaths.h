// What the full reading draws once the SVG is resolved: paths in the drawable's
// coordinates with their paints and strokes, under clips, handed on in document order.
#pragma once

#include "svg/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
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

// A gradient in output coordinates, or in Frame's where it has one.
struct TResolvedGradient {
    bool Radial = false;
    TPoint Start, End;
    double Radius = 0;
    // What maps the coordinates of a radial gradient that the SVG stretches, drawn round
    // in them, onto the output.
    std::optional<TMatrix> Frame;
    // Android's tileMode, empty for the default clamp.
    std::string TileMode;
    TStopList Stops;
};

// Gradient drawn round in output coordinates, its frame's stretch left out.
inline void DrawRound(TResolvedGradient& Gradient)
{
    if (!Gradient.Frame)
        return;
    Gradient.Start = Gradient.Frame->Apply(Gradient.Start);
    Gradient.Radius *= Gradient.Frame->MeanScale();
    Gradient.Frame.reset();
}

// An optional gradient held apart, copied with what holds it: a paint of a plain colour,
// as most are, takes a pointer's room instead of a whole gradient's.
class TGradientBox {
public:
    TGradientBox() = default;
    TGradientBox(const TGradientBox& Other)
        : Held(Other.Held ? std::make_unique<TResolvedGradient>(*Other.Held) : nullptr)
    {
    }
    TGradientBox(TGradientBox&&) noexcept = default;
    TGradientBox& operator=(const TGradientBox& Other)
    {
        if (this != &Other)
            Held = Other.Held ? std::make_unique<TResolvedGradient>(*Other.Held) : nullptr;
        return *this;
    }
    TGradientBox& operator=(TGradientBox&&) noexcept = default;
    TGradientBox& operator=(TResolvedGradient Gradient)
    {
        Held = std::make_unique<TResolvedGradient>(std::move(Gradient));
        return *this;
    }

    explicit operator bool() const { return Held != nullptr; }
    TResolvedGradient& operator*() const { return *Held; }
    TResolvedGradient* operator->() const { return Held.get(); }
    void reset() { Held.reset(); }

private:
    std::unique_ptr<TResolvedGradient> Held;
};

// What a fill or stroke draws: a colour or a gradient.
struct TResolvedPaint {
    bool Visible = false;
    std::uint32_t Argb = 0;
    TGradientBox Gradient;
    // Alpha over the gradient's own, from fill-opacity / stroke-opacity and opacity.
    double Alpha = 1;
};

enum class TCap : std::uint8_t { Butt, Round, Square };
enum class TJoin : std::uint8_t { Miter, Round, Bevel };

// One drawn path: its outline in output coordinates, within CoordinateLimit, or in
// Frame's where it has one, and what draws it; at least one of Fill and Stroke is visible.
struct TResolvedPath {
    TOutline Outline;
    std::optional<TMatrix> Frame;
    TResolvedPaint Fill;
    bool FillEvenOdd = false;
    TResolvedPaint Stroke;
    double StrokeWidth = 0;
    TCap Cap = TCap::Butt;
    TJoin Join = TJoin::Miter;
    double MiterLimit = 4;
};

// A path's outline in output coordinates: the path's own where it has no frame, a copy
// with the frame applied where it has one. It stands for a const TOutline& as long as it
// lives and the path does.
class TOutputOutline {
public:
    explicit TOutputOutline(const TResolvedPath& Path);
    operator const TOutline&() const { return Moved ? *Moved : *Given; }

private:
    const TOutline* Given;
    std::optional<TOutline> Moved;
};

inline TOutputOutline::TOutputOutline(const TResolvedPath& Path) : Given(&Path.Outline)
{
    if (Path.Frame) {
        Moved = Path.Outline;
        Moved->Transform(*Path.Frame);
    }
}

// Path's outline in output coordinates, its frame applied where it has one.
inline TOutputOutline OutputOutline(const TResolvedPath& Path)
{
    return TOutputOutline(Path);
}

// One step of a resolved drawing: a clip that starts, with Path.Outline its outline; the
// end of the clip started last; or a path.
struct TResolvedItem {
    enum class TKind : std::uint8_t { Clip, EndClip, Path };
    TKind Kind = TKind::Path;
    TResolvedPath Path;
};

// What the SVG draws, in document order, each path inside the clips started around it.
// The steps stand in a deque: a drawing of many paths grows without moving them all.
class TResolvedDrawing {
public:
    // Starts a clip by Outline, in output coordinates, over what is added until its CloseClip.
    void OpenClip(TOutline Outline);
    // Ends the clip opened last; a clip with nothing under it is taken back.
    void CloseClip();
    // Ends the clip opened last, an upright rectangle, taking it back where nothing under
    // it reaches beyond it.
    void CloseBoundsClip();
    // Ends the clip opened last, a rectangle upright in the coordinates that Frame maps
    // onto the output, taking it back where nothing under it reaches beyond it.
    void CloseFrameClip(const TMatrix& Frame);
    void AddPath(TResolvedPath Path);

    const std::deque<TResolvedItem>& Items() const { return Steps; }
    // Whether a visible fill or stroke is a gradient.
    bool HasGradients() const { return Gradients; }

private:
    // Ends the clip opened last, an upright rectangle in the coordinates Back maps the output
    // onto (in the output's where it is null), taking it back where nothing under it reaches beyond it.
    void CloseClipInside(const TMatrix* Back);

    std::deque<TResolvedItem> Steps;
    // Where each open clip stands in Steps.
    std::vector<std::size_t> OpenClips;
    bool Gradients = false;
};

} // namespace quillmere::detail
