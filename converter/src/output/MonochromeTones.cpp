/*
 * Turns a picture's colours into white paints whose alpha carries their darkness. FitsTones and
 * HasSeveralColors only inspect a drawing, while TonePaths builds the layer: it notes which parts
 * hide what lies under them, has ShownAreas cut the covered areas away, and makes a path of
 * whatever is left. Each such path gets its fill through TonePaint, which sends the solid colour
 * and the gradient stops alike through ToneColor and ToneAlpha. Nothing is kept between calls; the
 * sweep budget belongs to the caller.
 */
#include "output/MonochromeTones.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace quillmere::detail {

namespace {

// The alpha of white: what is lightest in the picture still shows in the themed icon.
constexpr double ToneFloor = 0.3;

std::uint32_t Rgb(std::uint32_t Argb)
{
    return Argb & 0xFFFFFF;
}

std::uint32_t ToneColor(std::uint32_t Argb)
{
    // The tone scales the colour's own alpha, so translucent paint stays translucent: opaque red
    // has luma 0.2126, tone 0.851 and alpha 217, while black at alpha 128 keeps 128.
    const double Alpha = std::round(ToneAlpha(Argb) * (Argb >> 24));
    return (static_cast<std::uint32_t>(Alpha) << 24) | 0xFFFFFF;
}

TResolvedPaint TonePaint(const TResolvedPaint& Paint)
{
    TResolvedPaint Tone = Paint;
    Tone.Argb = ToneColor(Paint.Argb);
    if (Tone.Gradient)
        for (auto& Stop : Tone.Gradient->Stops)
            Stop.second = ToneColor(Stop.second);
    return Tone;
}

} // namespace

bool FitsTones(const TResolvedDrawing& Drawing)
{
    constexpr std::size_t MaxItems = 3000, MaxPoints = 300000;
    std::size_t Points = 0;
    for (const TResolvedItem& Item : Drawing.Items())
        Points += Item.Path.Outline.Points.size();
    return Drawing.Items().size() <= MaxItems && Points <= MaxPoints;
}

bool HasSeveralColors(const TResolvedDrawing& Drawing)
{
    // The first colour that isn't fully transparent becomes the reference for all later items;
    // comparing with it alone is enough, since a second colour must differ from the first.
    std::optional<std::uint32_t> Seen;
    const auto Differs = [&](std::uint32_t Argb) {
        if ((Argb >> 24) == 0)
            return false;
        if (!Seen)
            Seen = Rgb(Argb);
        return *Seen != Rgb(Argb);
    };
    const auto PaintDiffers = [&](const TResolvedPaint& Paint) {
        if (!Paint.Visible)
            return false;
        if (!Paint.Gradient)
            return Differs(Paint.Argb);
        return std::ranges::any_of(Paint.Gradient->Stops, [&](const auto& Stop) { return Differs(Stop.second); });
    };
    return std::ranges::any_of(Drawing.Items(), [&](const TResolvedItem& Item) {
        return Item.Kind == TResolvedItem::TKind::Path && (PaintDiffers(Item.Path.Fill) || PaintDiffers(Item.Path.Stroke));
    });
}

double ToneAlpha(std::uint32_t Argb)
{
    // Luma of the colour as written (sRGB), Rec. 709's weights.
    const double Luma =
        (0.2126 * ((Argb >> 16) & 0xFF) + 0.7152 * ((Argb >> 8) & 0xFF) + 0.0722 * (Argb & 0xFF)) / 255;
    // Luma 0 gives 1, 0.5 gives 0.65 and 1 gives the floor.
    return ToneFloor + (1 - ToneFloor) * (1 - Luma);
}

std::optional<std::vector<TResolvedPath>> TonePaths(std::vector<TPaintedPart> Parts, TSweepBudget& Budget)
{
    // What an opaque part covers no part under it shows, since the alphas of a monochrome
    // layer add up where paths overlap.
    std::vector<char> Hiding;
    // Hiding and the areas in Shown run parallel to Parts, index for index.
    for (const TPaintedPart& Part : Parts)
        Hiding.push_back(Hides(Part.Paint));
    auto Shown = ShownAreas(Parts, Hiding, Budget, ToneTolerance);
    if (!Shown)
        return std::nullopt;
    std::vector<TResolvedPath> Paths;
    for (std::size_t I = 0; I < Parts.size(); ++I) {
        // A part with nothing left showing adds no path, so Paths can be shorter than Parts, even
        // empty, which differs from nullopt.
        if ((*Shown)[I].Outline.Empty())
            continue;
        TResolvedPath Path;
        Path.Outline = std::move((*Shown)[I].Outline);
        // A stretched gradient is drawn in its frame, the area taken back into it.
        if (Parts[I].Frame) {
            Path.Outline.Transform(Inverse(*Parts[I].Frame));
            Path.Frame = Parts[I].Frame;
        }
        // The fill rule comes with the cut area, not from the part; moving the outline out above
        // leaves it intact.
        Path.FillEvenOdd = (*Shown)[I].EvenOdd;
        Path.Fill = TonePaint(Parts[I].Paint);
        Paths.push_back(std::move(Path));
    }
    return Paths;
}

TFinding MergedColorsFinding(TReading Reading, bool TooLarge)
{
    // The reading is tested before TooLarge, so a text reading gets the --read svg hint whatever
    // the drawing's size.
    TFinding Finding;
    Finding.Subject = "monochrome";
    const std::string Merged = "the picture's colours become one silhouette in the themed icon";
    Finding.Effect = Reading == TReading::Text ? Merged + " (--read svg keeps them apart in tones)"
                     : TooLarge ? Merged + ": too many paths to keep them apart in tones"
                                : Merged + " (--monochrome tones keeps them apart)";
    Finding.Kind = TFindingKind::ThemedIcon;
    return Finding;
}

} // namespace quillmere::detail
