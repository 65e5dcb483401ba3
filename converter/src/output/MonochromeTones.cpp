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

std::optional<std::vector<TPaintedPart>> PaintedParts(const TResolvedDrawing& Drawing, TSweepBudget& Budget)
{
    std::vector<TPaintedPart> Parts;
    // Each open clip's area, cut by those around it.
    std::vector<TOutline> Clips;
    const auto Within = [](const std::vector<bool>& Inside) { return Inside[0] && Inside[1]; };
    const auto Whole = [](const std::vector<bool>& Inside) { return Inside[0]; };
    // Area as far as the innermost clip lets it show.
    const auto Clipped = [&](const TOutline& Area, bool EvenOdd) {
        return Clips.empty() ? AreaOutline({{&Area, EvenOdd}}, Whole, Budget, ToneTolerance)
                             : AreaOutline({{&Area, EvenOdd}, {&Clips.back(), false}}, Within, Budget, ToneTolerance);
    };
    const auto Add = [&](std::optional<TOutline> Region, bool EvenOdd, const TResolvedPaint& Paint) {
        if (!Region)
            return false;
        if (!Region->Empty()) {
            const TBounds Bounds = OutlineBounds(*Region);
            Parts.push_back({std::move(*Region), EvenOdd, Bounds, Paint});
        }
        return true;
    };
    for (const TResolvedItem& Item : Drawing.Items()) {
        switch (Item.Kind) {
        case TResolvedItem::TKind::Clip: {
            std::optional<TOutline> Clip = Clipped(Item.Path.Outline, false);
            if (!Clip)
                return std::nullopt;
            Clips.push_back(std::move(*Clip));
            break;
        }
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
            // An unclipped fill is its outline by its rule: the sweep of the tones takes it as it is.
            if (Path.Fill.Visible) {
                const bool Added = Clips.empty() ? Add(static_cast<const TOutline&>(Outline), Path.FillEvenOdd, InOutput(Path.Fill))
                                                 : Add(Clipped(Outline, Path.FillEvenOdd), false, InOutput(Path.Fill));
                if (!Added)
                    return std::nullopt;
            }
            if (Path.Stroke.Visible && StrokeWidth > 0) {
                std::optional<TOutline> Stroke = StrokeArea(Outline, StrokeWidth, Path.Cap, Path.Join, Path.MiterLimit, Budget,
                                                                 ToneTolerance);
                if (Stroke && !Clips.empty())
                    Stroke = AreaOutline({{&*Stroke, false}, {&Clips.back(), false}}, Within, Budget);
                if (!Add(std::move(Stroke), false, InOutput(Path.Stroke)))
                    return std::nullopt;
            }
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

std::optional<std::vector<TResolvedPath>> TonePaths(const std::vector<TPaintedPart>& Parts, TSweepBudget& Budget)
{
    // What an opaque part covers no part under it shows, since the alphas of a monochrome
    // layer add up where paths overlap. Only the parts an opaque one drawn later meets, and
    // those that meet them, are swept, all at once; the others are drawn as they are.
    const std::size_t Count = Parts.size();
    std::vector<char> Cut(Count), Cuts(Count);
    for (std::size_t Upper = 1; Upper < Count; ++Upper) {
        if (!IsOpaque(Parts[Upper].Paint))
            continue;
        if (!Budget.Spend(Upper))
            return std::nullopt;
        for (std::size_t Lower = 0; Lower < Upper; ++Lower)
            if (Parts[Lower].Bounds.Intersects(Parts[Upper].Bounds)) {
                Cut[Lower] = 1;
                Cuts[Upper] = 1;
            }
    }
    std::vector<TStackedLayer> Stack;
    std::vector<std::size_t> Swept;
    for (std::size_t I = 0; I < Count; ++I)
        if (Cut[I] || Cuts[I]) {
            Stack.push_back({&Parts[I].Region, Parts[I].EvenOdd, Cuts[I] != 0});
            Swept.push_back(I);
        }
    std::vector<TOutline> Shown;
    if (!Stack.empty()) {
        std::optional<std::vector<TOutline>> Visible = VisibleAreas(Stack, Budget, ToneTolerance);
        if (!Visible)
            return std::nullopt;
        Shown = std::move(*Visible);
    }
    std::vector<TResolvedPath> Paths;
    for (std::size_t I = 0, S = 0; I < Count; ++I) {
        TResolvedPath Path;
        if (Cut[I]) {
            while (Swept[S] != I)
                ++S;
            Path.Outline = std::move(Shown[S]);
        } else {
            Path.Outline = Parts[I].Region;
            Path.FillEvenOdd = Parts[I].EvenOdd;
        }
        if (Path.Outline.Empty())
            continue;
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
