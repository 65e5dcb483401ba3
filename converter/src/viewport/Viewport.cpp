#include "viewport/Viewport.h"

#include "values/Length.h"

#include <algorithm>

namespace quillmere::detail {

namespace {

std::string Written(const char* Name, const std::string& Value)
{
    return std::string(Name) + "=\"" + Value + "\"";
}

// A width or height: its size in user units; nullopt where it gives the picture no size,
// Problems told where that is because it is malformed or not positive.
std::optional<double> ReadSide(const char* Name, const std::optional<std::string>& Value,
                               std::vector<TRootProblem>& Problems)
{
    if (!Value)
        return std::nullopt;
    const auto Length = ParseLength(*Value);
    if (!Length || Length->Value <= 0) {
        Problems.push_back({Written(Name, *Value), "not a positive length; read as if absent"});
        return std::nullopt;
    }
    return AbsoluteUserUnits(*Length);
}

} // namespace

TRootViewport MapRootViewport(const TViewportAttributes& Attributes, double Size)
{
    TRootViewport Root;
    Root.Width = Size;
    Root.Height = Size;
    std::optional<TViewBox> Box;
    if (Attributes.ViewBox) {
        Box = ParseViewBox(*Attributes.ViewBox);
        if (!Box)
            Root.Problems.push_back({Written("viewBox", *Attributes.ViewBox),
                                     "not four numbers with a positive width and height; read as if absent"});
    }
    const auto Width = ReadSide("width", Attributes.Width, Root.Problems);
    const auto Height = ReadSide("height", Attributes.Height, Root.Problems);
    TAspectRatio Aspect;
    if (Attributes.PreserveAspectRatio) {
        const auto Read = ParseAspectRatio(*Attributes.PreserveAspectRatio);
        if (Read)
            Aspect = *Read;
        else
            Root.Problems.push_back({Written("preserveAspectRatio", *Attributes.PreserveAspectRatio),
                                     "not an alignment with meet or slice; read as xMidYMid meet"});
    }
    // Without a viewBox a renderer that fits the picture onto a canvas takes its width
    // and height as the viewBox, centred and whole: preserveAspectRatio applies to a
    // viewBox only.
    if (!Box && Width && Height) {
        Box = TViewBox{0, 0, *Width, *Height};
        Aspect = TAspectRatio{};
    }
    if (Box) {
        Root.Mapping = FitViewBox(*Box, Aspect, 0, 0, Size, Size);
        Root.Width = Box->Width;
        Root.Height = Box->Height;
    }
    return Root;
}

TViewportMapping FitViewBox(const TViewBox& Box, const TAspectRatio& Aspect, double X, double Y, double Width,
                            double Height)
{
    TViewportMapping Mapping;
    if (Aspect.None) {
        Mapping.ScaleX = Width / Box.Width;
        Mapping.ScaleY = Height / Box.Height;
        Mapping.TranslateX = X + -Box.MinX * Mapping.ScaleX;
        Mapping.TranslateY = Y + -Box.MinY * Mapping.ScaleY;
        return Mapping;
    }
    const double Scale = Aspect.Slice ? std::max(Width / Box.Width, Height / Box.Height)
                                      : std::min(Width / Box.Width, Height / Box.Height);
    Mapping.ScaleX = Scale;
    Mapping.ScaleY = Scale;
    // The offset first, then the viewBox's origin: the order the sums are rounded in.
    const double OffsetX = X + (Width - Box.Width * Scale) * Aspect.AlignX;
    const double OffsetY = Y + (Height - Box.Height * Scale) * Aspect.AlignY;
    Mapping.TranslateX = Scale * -Box.MinX + OffsetX;
    Mapping.TranslateY = Scale * -Box.MinY + OffsetY;
    return Mapping;
}

TViewportMapping ScaledAboutCentre(const TViewportMapping& Mapping, double Scale, double Size)
{
    if (Scale == 1.0)
        return Mapping;
    const double Centre = Size / 2;
    return {Mapping.ScaleX * Scale, Mapping.ScaleY * Scale, Mapping.TranslateX * Scale + Centre * (1 - Scale),
            Mapping.TranslateY * Scale + Centre * (1 - Scale)};
}

} // namespace quillmere::detail
