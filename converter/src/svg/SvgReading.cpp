#include "svg/SvgReading.h"

#include "output/ResolvedLayers.h"
#include "svg/SvgDocument.h"
#include "svg/TreeWalk.h"
#include "svg/ValueParsing.h"

#include <algorithm>

namespace quillmere::detail {

TReport WriteFullSvgLayers(std::string_view SvgBytes, const std::string& SvgName, const TConvertOptions& Options,
                           const TLayerSinks& Layers)
{
    const std::uint32_t PickedColor = ParseColor(ColorToHex(Options.FillColor)).value_or(0xFF000000u);
    TSvgDocument Document;
    Document.Load(SvgBytes, SvgName);
    TResolvedDrawing Drawing;
    TTreeWalk Walk(Document, Options.Scale, PickedColor, Drawing);
    Walk.Run();
    WriteResolvedLayers(Drawing, std::clamp(Options.Precision, 1, 17), Layers);
    return Document.TakeReport();
}

} // namespace quillmere::detail
