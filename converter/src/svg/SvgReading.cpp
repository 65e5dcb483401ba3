#include "svg/SvgReading.h"

#include "output/ResolvedLayerWriter.h"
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
    TResolvedLayerWriter Writer(std::clamp(Options.Precision, 1, 17));
    // The drawables are about as long as the SVG: its path data less its markup.
    Writer.Reserve(Document.TextSize());
    TTreeWalk Walk(Document, Options.Scale, PickedColor, Writer);
    Walk.Run();
    Writer.Save(Layers);
    return Document.TakeReport();
}

} // namespace quillmere::detail
