#include "svg/SvgReading.h"

namespace quillmere::detail {

TReport WriteFullSvgLayers(std::string_view, const std::string& SvgName, const TConvertOptions&, const TLayerSinks&)
{
    throw EConvertError("Reading \"" + SvgName + "\" as full SVG is not available in this build");
}

} // namespace quillmere::detail
