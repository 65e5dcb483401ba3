// The text reading of one SVG: its two path layers and what they leave out.
#pragma once

#include "output/LayerSink.h"
#include "output/Viewport.h"
#include "quillmere/SvgXmlConverter.h"

#include <string>
#include <string_view>

namespace quillmere::detail {

// What the text reading searches: the file's bytes wherever they give what its UTF-16
// decoding gives, the decoding for the rest; or the decoding whatever the file holds.
enum class TTextSearch { BytesWhereAlike, Utf16 };

// The text reading's mapping of the SVG onto the viewport, scaled by Scale; Problem
// says why the SVG's own sizing was not read, if it was not.
TViewportMapping TextMapping(std::u16string_view Text, double Scale, std::string& Problem);

// The foreground and monochrome of SvgBytes by the text reading into Layers, in the fill
// colour and scale of Options, and what they leave out. SvgName names the input in messages.
TReport WriteTextReading(std::string_view SvgBytes, const std::string& SvgName, const TConvertOptions& Options,
                         const TLayerSinks& Layers, TTextSearch Search = TTextSearch::BytesWhereAlike);

} // namespace quillmere::detail
