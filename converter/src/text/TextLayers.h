// The foreground and monochrome layers of the text reading.
#pragma once

#include "output/LayerSink.h"
#include "quillmere/Colors.h"
#include "viewport/Viewport.h"
#include "text/SvgScanner.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::detail {

// Told each path the foreground paints, with its data and colour as written.
using TPaintedPathHandler = std::function<void(std::string_view Data, std::string_view Color)>;

// What the text search drew: how many paths, and where the path tags start whose data
// Android cannot read, or which is too long for Android's resource tools and cannot be cut
// into pieces, which it left out, as offsets in the text searched.
struct TTextLayers {
    std::size_t Paths = 0;
    std::vector<std::size_t> Unreadable;
    std::vector<std::size_t> TooLong;
};

// The foreground into Foreground and the monochrome into Monochrome, each written only
// where its sink is given, in one pass over the path tags. The foreground has one path
// per path tag with data, its fill resolved through Gradients (Text's gradient colours);
// paths without a fill get FillColor; data too long for one attribute is written in
// pieces that draw the same. The monochrome has the same paths filled and
// stroked in white, and a path whose fill is invisible in the foreground gets an
// invisible fill and stroke instead; a path whose data Android cannot read is left out of
// both. SvgName names the input in messages. Painted, when given, is told each path whose fill
// is not invisible. Text is searched in UTF-16 or in the file's bytes.
TTextLayers WriteTextLayers(std::u16string_view Text, const std::string& SvgName, TColor FillColor,
                            const TViewportMapping& Mapping, TGradientColors& Gradients, TLayerSink* Foreground,
                            TLayerSink* Monochrome, const TPaintedPathHandler* Painted = nullptr);
TTextLayers WriteTextLayers(const TByteText& Text, const std::string& SvgName, TColor FillColor,
                            const TViewportMapping& Mapping, TGradientColors& Gradients, TLayerSink* Foreground,
                            TLayerSink* Monochrome, const TPaintedPathHandler* Painted = nullptr);

// Whether an Android colour text, as the foreground writes it, has alpha zero.
bool IsInvisibleColor(std::string_view AndroidColor);

} // namespace quillmere::detail
