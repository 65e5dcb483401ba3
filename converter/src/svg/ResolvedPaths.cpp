#include "svg/ResolvedPaths.h"

namespace quillmere::detail {

TDrawnStep& TResolvedDrawing::AddStep(TDrawnStep::TKind Kind, const TOutline& Outline)
{
    TDrawnStep& Step = Drawn.emplace_back();
    Step.Kind = Kind;
    Step.SegmentBegin = Segments.size();
    Step.PointBegin = Points.size();
    Segments.insert(Segments.end(), Outline.Segments.begin(), Outline.Segments.end());
    Points.insert(Points.end(), Outline.Points.begin(), Outline.Points.end());
    Step.SegmentEnd = Segments.size();
    Step.PointEnd = Points.size();
    return Step;
}

void TResolvedDrawing::OpenClip(const TOutline& Outline)
{
    OpenClips.push_back(Drawn.size());
    AddStep(TDrawnStep::TKind::Clip, Outline);
}

void TResolvedDrawing::CloseClip()
{
    if (OpenClips.back() + 1 == Drawn.size()) {
        Segments.resize(Drawn.back().SegmentBegin);
        Points.resize(Drawn.back().PointBegin);
        Drawn.pop_back();
    } else {
        AddStep(TDrawnStep::TKind::EndClip, TOutline{});
    }
    OpenClips.pop_back();
}

TDrawnPaint TResolvedDrawing::Keep(const TResolvedPaint& Paint)
{
    TDrawnPaint Kept{.Visible = Paint.Visible, .Argb = Paint.Argb, .Alpha = Paint.Alpha};
    // Only a visible gradient is written.
    if (Paint.Visible && Paint.Gradient) {
        Kept.Gradient = Gradients.size();
        Gradients.push_back(*Paint.Gradient);
    }
    return Kept;
}

void TResolvedDrawing::AddPath(const TResolvedPath& Path)
{
    TDrawnStep& Step = AddStep(TDrawnStep::TKind::Path, Path.Outline);
    Step.Cap = Path.Cap;
    Step.Join = Path.Join;
    Step.FillEvenOdd = Path.FillEvenOdd;
    Step.Fill = Keep(Path.Fill);
    Step.Stroke = Keep(Path.Stroke);
    Step.StrokeWidth = Path.StrokeWidth;
    Step.MiterLimit = Path.MiterLimit;
}

void TResolvedDrawing::OutlineOf(const TDrawnStep& Step, TOutline& Outline) const
{
    Outline.Segments.assign(Segments.begin() + static_cast<std::ptrdiff_t>(Step.SegmentBegin),
                            Segments.begin() + static_cast<std::ptrdiff_t>(Step.SegmentEnd));
    Outline.Points.assign(Points.begin() + static_cast<std::ptrdiff_t>(Step.PointBegin),
                          Points.begin() + static_cast<std::ptrdiff_t>(Step.PointEnd));
}

} // namespace quillmere::detail
