// The foreground and monochrome drawables of the full reading's resolved paths.
#pragma once

#include "output/LayerSink.h"
#include "svg/ResolvedPaths.h"

#include <vector>

namespace quillmere::detail {

// Writes Drawing into both layers as it comes: the foreground as it draws, the
// monochrome the same paths in white keeping only their alpha, or the paths
// ToneMonochrome names as they paint. Numbers have at most Precision significant digits.
void WriteResolvedLayers(const TResolvedDrawing& Drawing, int Precision, const TLayerSinks& Layers,
                         const std::vector<TResolvedPath>* ToneMonochrome = nullptr);

} // namespace quillmere::detail
