// The text reading of one SVG: its two path layers and what they leave out.
#pragma once

#include "output/LayerSink.h"
#include "quillmere/Conversion.h"

#include <string>
#include <string_view>

namespace quillmere::detail {

// What the text reading searches: the file's bytes wherever they give what its UTF-16
// decoding gives, the decoding for the rest; or the decoding whatever the file holds.
enum class TTextSearch { BytesWhereAlike, Utf16 };

// The foreground and monochrome of SvgBytes by the text reading into Layers, in the fill
// colour and scale of Options (the monochrome always a silhouette), what they leave out
// and the scale drawn at. SvgName names the input in messages.
TLayersResult WriteTextReading(std::string_view SvgBytes, const std::string& SvgName, const TConvertOptions& Options,
                               const TLayerSinks& Layers, TTextSearch Search = TTextSearch::BytesWhereAlike);

// The layers of SvgBytes whose sinks are given, as WriteTextReading writes them at scale 1
// with FillColor, without the report.
void WriteTextReadingLayers(std::string_view SvgBytes, const std::string& SvgName, TColor FillColor,
                            TLayerSink* Foreground, TLayerSink* Monochrome);

} // namespace quillmere::detail
