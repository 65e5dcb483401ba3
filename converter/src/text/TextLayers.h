// The foreground and monochrome layers of the text reading.
#pragma once

#include "output/LayerSink.h"
#include "viewport/Viewport.h"
#include "quillmere/SvgXmlConverter.h"
#include "text/SvgScanner.h"

#include <string>
#include <string_view>

namespace quillmere::detail {

// The foreground into Foreground and the monochrome into Monochrome, each written only
// where its sink is given, in one pass over the path tags. The foreground has one path
// per path tag with data, its fill resolved through Gradients (Text's gradient colours);
// paths without a fill get FillColor. The monochrome has the same paths filled and
// stroked in white, and a path whose fill is invisible in the foreground gets an
// invisible fill and stroke instead. SvgName names the input in messages. Returns the
// number of paths. Text is searched in UTF-16 or in the file's bytes.
std::size_t WriteTextLayers(std::u16string_view Text, const std::string& SvgName, TColor FillColor,
                            const TViewportMapping& Mapping, TGradientColors& Gradients, TLayerSink* Foreground,
                            TLayerSink* Monochrome);
std::size_t WriteTextLayers(const TByteText& Text, const std::string& SvgName, TColor FillColor,
                            const TViewportMapping& Mapping, TGradientColors& Gradients, TLayerSink* Foreground,
                            TLayerSink* Monochrome);

// Whether an Android colour text, as the foreground writes it, has alpha zero.
bool IsInvisibleColor(std::string_view AndroidColor);

} // namespace quillmere::detail
