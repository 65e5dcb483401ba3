/*
 * Turns a resolved drawing into a flat list of painted areas, then works out what of each is left
 * showing under the parts above it. PaintedParts walks the items in drawing order with a stack of
 * clip areas, and ShownAreas takes its list together with one flag a part, in the same order, for
 * those that hide; Hides is the test a paint has to pass for that. Both functions draw on the
 * caller's budget and give nullopt, never a partial list, once it runs out. ShownAreas moves
 * regions out of the parts, so their outlines are not to be read after it.
 */
#include "svg/PaintedParts.h"

#include <algorithm>
#include <cmath>

namespace quillmere::detail {

std::optional<std::vector<TPaintedPart>> PaintedParts(const TResolvedDrawing& Drawing, TSweepBudget& Budget, double Tolerance)
{
    std::vector<TPaintedPart> Parts;
    // Each open clip's area, cut by those around it.
    std::vector<TOutline> Clips;
    // Inside is indexed as the layers are listed: the area first, the clip second.
    const auto Within = [](const std::vector<bool>& Inside) { return Inside[0] && Inside[1]; };
    const auto Whole = [](const std::vector<bool>& Inside) { return Inside[0]; };
    // Area as far as the innermost clip lets it show.
    const auto Clipped = [&](const TOutline& Area, bool EvenOdd) {
        return Clips.empty() ? AreaOutline({{&Area, EvenOdd}}, Whole, Budget, Tolerance)
                             : AreaOutline({{&Area, EvenOdd}, {&Clips.back(), false}}, Within, Budget, Tolerance);
    };
    // False means only that the region could not be worked out within the budget; an empty region
    // succeeds and adds no part.
    const auto Add = [&](std::optional<TOutline> Region, bool EvenOdd, const TResolvedPaint& Paint,
                         const std::optional<TMatrix>& Frame) {
        if (!Region)
            return false;
        if (!Region->Empty()) {
            // Taken before the push, whose first member moves the region away.
            const TBounds Bounds = OutlineBounds(*Region);
            Parts.push_back({std::move(*Region), EvenOdd, Bounds, Paint, Paint.Gradient ? Frame : std::nullopt});
        }
        return true;
    };
    for (const TResolvedItem& Item : Drawing.Items()) {
        switch (Item.Kind) {
        case TResolvedItem::TKind::Clip: {
            std::optional<TOutline> Clip = Clipped(Item.Path.Outline, false);
            if (!Clip)
                return std::nullopt;
            // Pushed even when empty, so that each EndClip pops its own clip and all drawn inside
            // an empty one comes out empty.
            Clips.push_back(std::move(*Clip));
            break;
        }
        case TResolvedItem::TKind::EndClip:
            Clips.pop_back();
            break;
        case TResolvedItem::TKind::Path: {
            const TResolvedPath& Path = Item.Path;
            // The parts are in output coordinates: a path drawn in a frame is taken out of it,
            // a gradient it paints staying in the frame's.
            const TOutline Outline = OutputOutline(Path);
            // The outline is already in output coordinates, so the width has to follow: 2 in a
            // frame of mean scale 3 strokes 6 wide.
            const double StrokeWidth = Path.Frame ? Path.StrokeWidth * Path.Frame->MeanScale() : Path.StrokeWidth;
            // An unclipped fill is its outline by its rule: the sweep takes it as it is.
            if (Path.Fill.Visible) {
                // The unclipped fill is copied, as the stroke below still needs the outline. A
                // clipped one has had its rule applied by the sweep, hence the false.
                const bool Added = Clips.empty()
                                       ? Add(static_cast<const TOutline&>(Outline), Path.FillEvenOdd, Path.Fill, Path.Frame)
                                       : Add(Clipped(Outline, Path.FillEvenOdd), false, Path.Fill, Path.Frame);
                if (!Added)
                    return std::nullopt;
            }
            if (Path.Stroke.Visible && StrokeWidth > 0) {
                std::optional<TOutline> Stroke = StrokeArea(Outline, StrokeWidth, Path.Cap, Path.Join, Path.MiterLimit, Budget,
                                                                 Tolerance);
                if (Stroke && !Clips.empty())
                    Stroke = AreaOutline({{&*Stroke, false}, {&Clips.back(), false}}, Within, Budget, Tolerance);
                if (!Add(std::move(Stroke), false, Path.Stroke, Path.Frame))
                    return std::nullopt;
            }
            break;
        }
        }
    }
    return Parts;
}

bool Hides(const TResolvedPaint& Paint, double Alpha)
{
    if (!Paint.Visible)
        return false;
    // A plain colour carries its opacity in its top byte, compared after rounding: at Alpha 0.5,
    // 127.5 rounds to 128, so only a top byte of 0x80 hides.
    if (!Paint.Gradient)
        return Paint.Alpha >= 1 && (Paint.Argb >> 24) == static_cast<std::uint32_t>(std::round(255 * std::clamp(Alpha, 0.0, 1.0)));
    // A gradient carries its opacity in Paint.Alpha instead, so its stops have to be fully opaque
    // themselves.
    return std::abs(Paint.Alpha - Alpha) < 1e-12 &&
           std::ranges::all_of(Paint.Gradient->Stops, [](const auto& Stop) { return (Stop.second >> 24) == 0xFF; });
}

std::optional<std::vector<TShownArea>> ShownAreas(std::vector<TPaintedPart>& Parts, const std::vector<char>& Hiding,
                                                  TSweepBudget& Budget, double Tolerance)
{
    // Only the parts a hiding one drawn later meets, and those that meet them, are swept;
    // the others show whole.
    const std::size_t Count = Parts.size();
    std::vector<char> Cut(Count), Cuts(Count);
    for (std::size_t Upper = 1; Upper < Count; ++Upper) {
        if (!Hiding[Upper])
            continue;
        // Charged before the loop, one for each lower part compared.
        if (!Budget.Spend(Upper))
            return std::nullopt;
        for (std::size_t Lower = 0; Lower < Upper; ++Lower)
            if (Parts[Lower].Bounds.Intersects(Parts[Upper].Bounds)) {
                Cut[Lower] = 1;
                Cuts[Upper] = 1;
            }
    }
    std::vector<TStackedLayer> Stack;
    std::vector<std::size_t> Swept(Count, Count);
    for (std::size_t I = 0; I < Count; ++I)
        if (Cut[I] || Cuts[I]) {
            Swept[I] = Stack.size();
            // Stack points into Parts, so no region may be moved out until the sweep is done. A
            // part counts as opaque here only if it covers something below it.
            Stack.push_back({&Parts[I].Region, Parts[I].EvenOdd, Cuts[I] != 0});
        }
    std::vector<TOutline> Visible;
    if (!Stack.empty()) {
        auto Areas = VisibleAreas(Stack, Budget, Tolerance);
        if (!Areas)
            return std::nullopt;
        Visible = std::move(*Areas);
    }
    std::vector<TShownArea> Shown(Count);
    for (std::size_t I = 0; I < Count; ++I) {
        // A part that only hides others was swept for their sake and keeps its own region. With
        // three parts where just the first and last meet and the last hides, Swept is 0, 3, 1: the
        // first takes Visible[0], the other two stay whole.
        if (Cut[I])
            Shown[I].Outline = std::move(Visible[Swept[I]]);
        else
            Shown[I] = {std::move(Parts[I].Region), Parts[I].EvenOdd};
    }
    return Shown;
}

} // namespace quillmere::detail
