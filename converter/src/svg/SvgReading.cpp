#include "svg/SvgReading.h"

#include "output/MonochromeTones.h"
#include "output/PaintedArea.h"
#include "output/PathPieces.h"
#include "output/ResolvedLayers.h"
#include "svg/SvgDocument.h"
#include "svg/TreeWalk.h"
#include "svg/ValueParsing.h"

#include <algorithm>
#include <optional>

namespace quillmere::detail {

namespace {

// The drawing of Document at Scale.
TResolvedDrawing Resolve(TSvgDocument& Document, double Scale, std::uint32_t PickedColor)
{
    TResolvedDrawing Drawing;
    TTreeWalk Walk(Document, Scale, PickedColor, Drawing);
    Walk.Run();
    return Drawing;
}

// Where what Drawing paints stands on the canvas.
void Gather(const TResolvedDrawing& Drawing, TPaintedArea& Area)
{
    // Clips are opened and closed on Area in the drawing's own order, so that each path is added
    // under the clips that hold it.
    for (const TResolvedItem& Item : Drawing.Items()) {
        switch (Item.Kind) {
        case TResolvedItem::TKind::Clip:
            Area.OpenClip(Item.Path.Outline);
            break;
        case TResolvedItem::TKind::EndClip:
            Area.CloseClip();
            break;
        case TResolvedItem::TKind::Path:
            Area.Add(Item.Path);
            break;
        }
    }
}

// The scale that fits the picture of SvgBytes into the safe zone, from a reading of its own,
// so that the findings of the reading that is written count each thing once.
double FitScale(std::string_view SvgBytes, const std::string& SvgName, std::uint32_t PickedColor)
{
    TSvgDocument Document;
    Document.Load(SvgBytes, SvgName);
    TPaintedArea Area;
    Gather(Resolve(Document, 1.0, PickedColor), Area);
    return SafeZoneFitScale(Area);
}

} // namespace

TLayersResult WriteFullSvgLayers(std::string_view SvgBytes, const std::string& SvgName, const TConvertOptions& Options,
                                 const TLayerSinks& Layers)
{
    const std::uint32_t PickedColor = ParseColor(ColorToHex(Options.FillColor)).value_or(0xFF000000u);
    TLayersResult Result;
    Result.Scale = Options.FitSafeZone ? FitScale(SvgBytes, SvgName, PickedColor) : Options.Scale;
    // The tree goes before the layers are written: a large input's text and the
    // drawables' never take room at once.
    const TResolvedDrawing Drawing = [&] {
        TSvgDocument Document;
        Document.Load(SvgBytes, SvgName);
        TResolvedDrawing Resolved = Resolve(Document, Result.Scale, PickedColor);
        Result.Report = Document.TakeReport();
        return Resolved;
    }();
    const bool SeveralColors = HasSeveralColors(Drawing);
    const bool WantsTones = SeveralColors && Options.Monochrome.value_or(TMonochrome::Tones) == TMonochrome::Tones;
    std::optional<std::vector<TResolvedPath>> ToneMonochrome;
    if (WantsTones && FitsTones(Drawing)) {
        TSweepBudget ToneBudget{ToneSweepPairs};
        if (auto Parts = PaintedParts(Drawing, ToneBudget, ToneTolerance))
            ToneMonochrome = TonePaths(std::move(*Parts), ToneBudget);
    }
    const bool Tones = ToneMonochrome.has_value();
    const std::size_t LeftOut =
        WriteResolvedLayers(Drawing, std::clamp(Options.Precision, 1, 17), Layers, Tones ? &*ToneMonochrome : nullptr);
    if (LeftOut > 0)
        Result.Report.push_back(TooLongFinding(LeftOut));
    if (SeveralColors && !Tones)
        Result.Report.push_back(MergedColorsFinding(TReading::Svg, WantsTones));
    TPaintedArea Area;
    Gather(Drawing, Area);
    if (auto Placement = SafeZoneFinding(Area))
        Result.Report.push_back(std::move(*Placement));
    return Result;
}

} // namespace quillmere::detail
