#include "svg/ResolvedPaths.h"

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

void TResolvedDrawing::AddPath(TResolvedPath Path)
{
    Gradients = Gradients || (Path.Fill.Visible && Path.Fill.Gradient) || (Path.Stroke.Visible && Path.Stroke.Gradient);
    Steps.push_back({.Kind = TResolvedItem::TKind::Path, .Path = std::move(Path)});
}

} // namespace quillmere::detail
