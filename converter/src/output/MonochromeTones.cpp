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

// Whether what Paint draws covers what lies under it whole.
bool IsOpaque(const TResolvedPaint& Paint)
{
    if (Paint.Alpha < 1)
        return false;
    if (!Paint.Gradient)
        return (Paint.Argb >> 24) == 0xFF;
    return std::ranges::all_of(Paint.Gradient->Stops, [](const auto& Stop) { return (Stop.second >> 24) == 0xFF; });
}

std::uint32_t ToneColor(std::uint32_t Argb)
{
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

std::vector<TPaintedPart> PaintedParts(const TResolvedDrawing& Drawing)
{
    std::vector<TPaintedPart> Parts;
    // Each open clip's region, cut by those around it.
    std::vector<TRegion> Clips;
    const auto Clipped = [&](TRegion Region) {
        return Clips.empty() ? Region : Intersection(Region, Clips.back());
    };
    for (const TResolvedItem& Item : Drawing.Items()) {
        switch (Item.Kind) {
        case TResolvedItem::TKind::Clip:
            Clips.push_back(Clipped(FillRegion(Item.Path.Outline, false)));
            break;
        case TResolvedItem::TKind::EndClip:
            Clips.pop_back();
            break;
        case TResolvedItem::TKind::Path: {
            const TResolvedPath& Path = Item.Path;
            // The tones are written in output coordinates: a path drawn in a frame is taken
            // out of it, its gradient drawn round there.
            const TOutline Outline = OutputOutline(Path);
            const double StrokeWidth = Path.Frame ? Path.StrokeWidth * Path.Frame->MeanScale() : Path.StrokeWidth;
            const auto InOutput = [&](TResolvedPaint Paint) {
                if (Path.Frame && Paint.Gradient) {
                    Paint.Gradient->Frame = *Path.Frame;
                    DrawRound(*Paint.Gradient);
                }
                return Paint;
            };
            if (Path.Fill.Visible)
                Parts.push_back({Clipped(FillRegion(Outline, Path.FillEvenOdd)), InOutput(Path.Fill)});
            if (Path.Stroke.Visible)
                Parts.push_back({Clipped(StrokeRegion(Outline, StrokeWidth, Path.Cap, Path.Join, Path.MiterLimit)),
                                 InOutput(Path.Stroke)});
            break;
        }
        }
    }
    return Parts;
}

bool HasSeveralColors(const TResolvedDrawing& Drawing)
{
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
    return ToneFloor + (1 - ToneFloor) * (1 - Luma);
}

std::vector<TResolvedPath> TonePaths(const std::vector<TPaintedPart>& Parts)
{
    // From the top down: what an opaque part covers no part under it shows, since the
    // alphas of a monochrome layer add up where paths overlap.
    std::vector<TRegion> Shown(Parts.size());
    TRegion Covered;
    for (std::size_t I = Parts.size(); I-- > 0;) {
        const TPaintedPart& Part = Parts[I];
        if (Part.Region.empty())
            continue;
        Shown[I] = Difference(Part.Region, Covered);
        if (IsOpaque(Part.Paint))
            Covered = Covered.empty() ? Part.Region : Union(Covered, Part.Region);
    }
    std::vector<TResolvedPath> Paths;
    for (std::size_t I = 0; I < Parts.size(); ++I) {
        if (Shown[I].empty())
            continue;
        TResolvedPath Path;
        Path.Outline = OutlineOf(Shown[I]);
        Path.FillEvenOdd = true;
        Path.Fill = TonePaint(Parts[I].Paint);
        Paths.push_back(std::move(Path));
    }
    return Paths;
}

TFinding MergedColorsFinding(TReading Reading, bool TooLarge)
{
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
