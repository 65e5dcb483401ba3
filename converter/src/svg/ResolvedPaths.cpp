#include "svg/ResolvedPaths.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quillmere::detail {

void TResolvedDrawing::OpenClip(TOutline Outline)
{
    OpenClips.push_back(Steps.size());
    TResolvedItem& Clip = Steps.emplace_back();
    Clip.Kind = TResolvedItem::TKind::Clip;
    Clip.Path.Outline = std::move(Outline);
}

void TResolvedDrawing::CloseClip()
{
    if (OpenClips.back() + 1 == Steps.size())
        Steps.pop_back();
    else
        Steps.emplace_back().Kind = TResolvedItem::TKind::EndClip;
    OpenClips.pop_back();
}

void TResolvedDrawing::CloseBoundsClip()
{
    CloseClipInside(nullptr);
}

void TResolvedDrawing::CloseFrameClip(const TMatrix& Frame)
{
    // A frame that maps onto a line or a point has no way back.
    if (Frame.Determinant() == 0) {
        CloseClip();
        return;
    }
    const TMatrix Back = Inverse(Frame);
    CloseClipInside(&Back);
}

void TResolvedDrawing::CloseClipInside(const TMatrix* Back)
{
    const auto Framed = [Back](TOutline& Outline) {
        if (Back)
            Outline.Transform(*Back);
    };
    // Lengths on the output grow in the frame by at most the largest stretch of Back.
    double Stretch = 1;
    if (Back) {
        const double Half = (Back->A * Back->A + Back->B * Back->B + Back->C * Back->C + Back->D * Back->D) / 2;
        const double Det = Back->Determinant();
        Stretch = std::sqrt(Half + std::sqrt(std::max(0.0, Half * Half - Det * Det)));
    }
    const std::size_t Start = OpenClips.back();
    TOutline ClipOutline = Steps[Start].Path.Outline;
    Framed(ClipOutline);
    TBounds Clip = OutlineBounds(ClipOutline);
    // What the way into the frame and back rounds off a drawing that touches the clip's edge.
    if (Back && Clip.Valid) {
        const double Slack = 1e-9 * (Clip.Width() + Clip.Height());
        Clip = {Clip.MinX - Slack, Clip.MinY - Slack, Clip.MaxX + Slack, Clip.MaxY + Slack, true};
    }
    bool Inside = Clip.Valid && std::isfinite(Stretch);
    for (std::size_t I = Start + 1; Inside && I < Steps.size(); ++I) {
        if (Steps[I].Kind != TResolvedItem::TKind::Path)
            continue;
        const TResolvedPath& Path = Steps[I].Path;
        TOutline Outline = Path.Outline;
        if (Path.Frame)
            Outline.Transform(*Path.Frame);
        Framed(Outline);
        const TBounds Drawn = OutlineBounds(Outline);
        // A stroke reaches half its width out, a miter or a square cap's corner further.
        const double Reach = Path.Stroke.Visible ? Stretch * Path.StrokeWidth / 2 *
                                                       std::max(Path.Join == TJoin::Miter ? Path.MiterLimit : 1.0,
                                                                Path.Cap == TCap::Square ? std::sqrt(2.0) : 1.0)
                                                 : 0;
        Inside = Drawn.Valid && Drawn.MinX - Reach >= Clip.MinX && Drawn.MinY - Reach >= Clip.MinY &&
                 Drawn.MaxX + Reach <= Clip.MaxX && Drawn.MaxY + Reach <= Clip.MaxY;
    }
    if (!Inside) {
        CloseClip();
        return;
    }
    Steps.erase(Steps.begin() + static_cast<std::ptrdiff_t>(Start));
    OpenClips.pop_back();
}

void TResolvedDrawing::AddPath(TResolvedPath Path)
{
    Gradients = Gradients || (Path.Fill.Visible && Path.Fill.Gradient) || (Path.Stroke.Visible && Path.Stroke.Gradient);
    // The outline grew point by point; a drawing of many paths keeps it only as long as it
    // is. A large one's spare room lies in pages never touched, and a copy would hold it twice.
    constexpr std::size_t KeptAsItIs = std::size_t{1} << 16;
    if (Path.Outline.Points.size() < KeptAsItIs) {
        Path.Outline.Segments.shrink_to_fit();
        Path.Outline.Points.shrink_to_fit();
    }
    Steps.push_back({.Kind = TResolvedItem::TKind::Path, .Path = std::move(Path)});
}

} // namespace quillmere::detail
