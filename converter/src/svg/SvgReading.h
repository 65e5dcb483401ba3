// The SVG read as a whole document: shapes, styles, transforms, strokes, gradients, clips.
#pragma once

#include "output/LayerSink.h"
#include "quillmere/Conversion.h"

#include <string>
#include <string_view>

namespace quillmere::detail {

// Writes the foreground and monochrome layers of SvgBytes read as SVG to Layers and
// returns what they leave out and the scale they are drawn at; SvgName names the input in
// messages. The background and the Strict option are the caller's. Throws EConvertError.
TLayersResult WriteFullSvgLayers(std::string_view SvgBytes, const std::string& SvgName, const TConvertOptions& Options,
                           const TLayerSinks& Layers);

} // namespace quillmere::detail
