// The monochrome layer in tones: Android draws a themed icon from that layer's alpha
// alone, so each painted region gets an alpha from its colour's luminance.
#pragma once

#include "quillmere/SvgXmlConverter.h"
#include "svg/PaintedParts.h"
#include "svg/Regions.h"
#include "svg/ResolvedPaths.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillmere::detail {

// The work the tones of one drawing may do: every painted part is swept against those drawn
// over it, several times what its clips and strokes cost.
inline constexpr std::size_t ToneSweepPairs = 200'000'000;

// How far the tones' outlines may stray from the curves they follow, in dp: a fifth of a
// pixel on the densest screens, which draw 4 pixels a dp.
inline constexpr double ToneTolerance = 0.05;

// Whether Drawing is small enough to be drawn in tones: the regions cost time by the
// square of the paths that overlap.
bool FitsTones(const TResolvedDrawing& Drawing);

// Whether Drawing paints more than one colour (alpha aside); a gradient whose stops differ counts.
bool HasSeveralColors(const TResolvedDrawing& Drawing);

// The alpha (0 to 1) of a colour of the picture in the monochrome layer: darker is more
// opaque, and white keeps a floor so that no painted region vanishes.
double ToneAlpha(std::uint32_t Argb);

// The monochrome layer of Parts as paths that paint as they are: each part as far as the
// opaque parts drawn over it leave it showing, in white with the alpha of its tone,
// gradients as gradients of tones; nullopt when that costs more than Budget allows. A part
// that nothing opaque meets keeps its outline, curves and all.
std::optional<std::vector<TResolvedPath>> TonePaths(std::vector<TPaintedPart> Parts, TSweepBudget& Budget);

// The finding of a monochrome layer that draws the picture's several colours as one
// silhouette; the text reading cannot keep them apart, the full reading can in tones
// unless the drawing is TooLarge.
TFinding MergedColorsFinding(TReading Reading, bool TooLarge = false);

} // namespace quillmere::detail
