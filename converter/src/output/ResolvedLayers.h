// The foreground and monochrome drawables of the full reading's resolved paths.
#pragma once

#include "output/LayerSink.h"
#include "svg/ResolvedPaths.h"

#include <cstddef>
#include <vector>

namespace quillmere::detail {

// Writes Drawing into both layers as it comes: the foreground as it draws, the
// monochrome the same paths in white keeping only their alpha, or the paths
// ToneMonochrome names as they paint. Numbers have at most Precision significant digits.
// A path or clip too long for Android's resource tools is written in pieces; returns how
// many could not be, which are left out, a clip with what it holds.
std::size_t WriteResolvedLayers(const TResolvedDrawing& Drawing, int Precision, const TLayerSinks& Layers,
                         const std::vector<TResolvedPath>* ToneMonochrome = nullptr);

} // namespace quillmere::detail
