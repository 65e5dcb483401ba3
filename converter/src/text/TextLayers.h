// The foreground and monochrome layers of the text reading.
#pragma once

#include "output/LayerSink.h"
#include "output/Viewport.h"
#include "quillmere/SvgXmlConverter.h"

#include <string>
#include <string_view>

namespace quillmere::detail {

// One path per path tag with data, its fill resolved through the gradient colours;
// paths without a fill get FillColor. SvgName names the input in messages. Returns
// the number of paths.
std::size_t WriteTextForeground(std::u16string_view Text, const std::string& SvgName, TColor FillColor,
                         const TViewportMapping& Mapping, TLayerSink& Sink);

// The same paths filled and stroked in white; a path whose fill is invisible in the
// foreground gets an invisible fill and stroke instead.
void WriteTextMonochrome(std::u16string_view Text, const std::string& SvgName, const TViewportMapping& Mapping,
                         TLayerSink& Sink);

// Whether an Android colour text, as the foreground writes it, has alpha zero.
bool IsInvisibleColor(std::string_view AndroidColor);

} // namespace quillmere::detail
