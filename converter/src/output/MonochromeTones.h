// The monochrome layer in tones: Android draws a themed icon from that layer's alpha
// alone, so each painted region gets an alpha from its colour's luminance.
#pragma once

#include "output/PaintRegions.h"
#include "quillmere/SvgXmlConverter.h"
#include "svg/ResolvedPaths.h"

#include <cstdint>
#include <vector>

namespace quillmere::detail {

// One paint of a resolved path, its fill or its stroke, over the area its clips let it show.
struct TPaintedPart {
    TRegion Region;
    TResolvedPaint Paint;
};

// Whether Drawing is small enough to be drawn in tones: the regions cost time by the
// square of the paths that overlap.
bool FitsTones(const TResolvedDrawing& Drawing);

// The parts Drawing paints, in drawing order (a path's fill before its stroke).
std::vector<TPaintedPart> PaintedParts(const TResolvedDrawing& Drawing);

// Whether Drawing paints more than one colour (alpha aside); a gradient whose stops differ counts.
bool HasSeveralColors(const TResolvedDrawing& Drawing);

// The alpha (0 to 1) of a colour of the picture in the monochrome layer: darker is more
// opaque, and white keeps a floor so that no painted region vanishes.
double ToneAlpha(std::uint32_t Argb);

// The monochrome layer of Parts as paths that paint as they are: each part as far as the
// opaque parts drawn over it leave it showing, in white with the alpha of its tone,
// gradients as gradients of tones.
std::vector<TResolvedPath> TonePaths(const std::vector<TPaintedPart>& Parts);

// The finding of a monochrome layer that draws the picture's several colours as one
// silhouette; the text reading cannot keep them apart, the full reading can in tones
// unless the drawing is TooLarge.
TFinding MergedColorsFinding(TReading Reading, bool TooLarge = false);

} // namespace quillmere::detail
