#include "svg/TreeWalk.h"

#include "output/Viewport.h"
#include "svg/ElementKinds.h"
#include "svg/Shapes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace quillmere::detail {
namespace {

// Deeper nesting than any drawing needs; it keeps the walk's recursion off the stack's end.
constexpr int MaxDepth = 256;
// Elements drawn, <use> copies counted, at the least; exponential <use> fan-out stops here.
constexpr std::size_t MinElementBudget = 50000;

} // namespace

TTreeWalk::TTreeWalk(TSvgDocument& Document, double Scale, std::uint32_t PickedColor, TResolvedDrawing& Drawing)
    : Document(Document),
      Scale(Scale),
      Drawing(Drawing),
      Cascade(Document),
      Clips(Document, Cascade),
      Paints(Document, Cascade, PickedColor),
      ElementBudget(std::max(MinElementBudget, 4 * Document.ElementCount()))
{
}

void TTreeWalk::Run()
{
    const pugi::xml_node Root = Document.Root();
    TContext Context;
    constexpr double Centre = ViewportSize / 2;
    Context.Matrix = Translation(Centre, Centre) * Scaling(Scale, Scale) * Translation(-Centre, -Centre) *
                     RootMatrix(Root, Context.Viewport);
    Cascade.Compute(Root, TStyle{}, TViewport{}, Context.Style);
    Context.Opacity = Context.Style.Opacity;
    if (!Context.Style.ClipPath.empty() || !Context.Style.Mask.empty())
        Document.Note("clip-path or mask on <svg>", "ignored", Root);
    ResolveChildren(Root, Context);
}

TMatrix TTreeWalk::RootMatrix(pugi::xml_node Root, TViewport& Viewport)
{
    if (const auto Box = ParseViewBox(Root.attribute("viewBox").value())) {
        Viewport = {(*Box)[2], (*Box)[3]};
        return ViewBoxMatrix(*Box, Root.attribute("preserveAspectRatio").value(), 0, 0, ViewportSize,
                             ViewportSize);
    }
    const auto Width = ParseLength(Root.attribute("width").value(), TAxis::X, 0, 0);
    const auto Height = ParseLength(Root.attribute("height").value(), TAxis::Y, 0, 0);
    const std::string_view WidthText = Root.attribute("width").value();
    const std::string_view HeightText = Root.attribute("height").value();
    if (Width && Height && *Width > 0 && *Height > 0 && !WidthText.ends_with('%') && !HeightText.ends_with('%')) {
        Viewport = {*Width, *Height};
        return ViewBoxMatrix({0, 0, *Width, *Height}, Root.attribute("preserveAspectRatio").value(), 0, 0,
                             ViewportSize, ViewportSize);
    }
    return {};
}

bool TTreeWalk::TakeBudget(pugi::xml_node Element)
{
    if (ElementBudget > 0) {
        --ElementBudget;
        return true;
    }
    if (!BudgetReported)
        Document.Note("<use>", "not all drawn: the copies it makes exceed what a drawable can hold", Element);
    BudgetReported = true;
    return false;
}

void TTreeWalk::ResolveChildren(pugi::xml_node Parent, const TContext& Context)
{
    for (const pugi::xml_node Child : Parent.children())
        if (Child.type() == pugi::node_element)
            ResolveElement(Child, Context);
}

void TTreeWalk::ResolveElement(pugi::xml_node Element, const TContext& Parent)
{
    const std::string_view Name = LocalName(Element);
    // Shapes, most elements, first; whatever else is neither shape nor container
    // (defs, gradients, style, metadata, ...) draws nothing here.
    const bool IsShape = IsShapeElement(Name);
    const bool IsContainer = !IsShape && IsOneOf(Name, GroupingElements);
    if (!IsShape && !IsContainer) {
        if (IsOneOf(Name, UndrawnContent))
            Document.Note("<" + std::string(Name) + ">", "not drawn", Element);
        return;
    }
    if (!TakeBudget(Element))
        return;
    if (Parent.Depth >= MaxDepth) {
        Document.Note("<" + std::string(Name) + ">", "not drawn: nested more than 256 deep", Element);
        return;
    }
    TContext Context;
    Context.Depth = Parent.Depth + 1;
    Context.Viewport = Parent.Viewport;
    Cascade.Compute(Element, Parent.Style, Parent.Viewport, Context.Style);
    if (Context.Style.DisplayNone)
        return;
    TMatrix Own;
    if (!Document.ElementTransform(Element, Own))
        return;
    Context.Matrix = Parent.Matrix * Own;
    if (!Context.Matrix.IsFinite()) {
        Document.Note("transform", "beyond any number Android reads: not drawn", Element);
        return;
    }
    Context.Opacity = Parent.Opacity;
    const TStyle& Style = Context.Style;
    if (Style.Filtered)
        Document.Note("filter", "ignored", Element);
    if (Style.Blended)
        Document.Note("mix-blend-mode", "ignored", Element);

    bool Clipped = false;
    if (!Style.ClipPath.empty() || !Style.Mask.empty()) {
        TOutline Clip;
        if (!Clips.ClipOutline(Element, Style, Context.Matrix, Context.Viewport, IsShape ? &Element : nullptr, Clip) ||
            !FitCoordinates(Clip, Element))
            return;
        if (!Clip.Empty()) {
            Drawing.OpenClip(Clip);
            Clipped = true;
        }
    }

    const std::size_t DrawnBefore = Drawn.size();
    const bool Translucent = !IsShape && Style.Opacity < 1;
    TranslucentGroups += Translucent ? 1 : 0;
    if (!IsShape)
        Context.Opacity *= Style.Opacity;
    if (IsShape)
        ResolveShape(Element, Name, Context);
    else if (Name == "use")
        ResolveUse(Element, Context);
    else if (Name == "svg")
        ResolveViewport(Element, Context, std::nullopt, std::nullopt);
    else if (Name == "switch")
        ResolveSwitch(Element, Context);
    else
        ResolveChildren(Element, Context);

    TranslucentGroups -= Translucent ? 1 : 0;
    if (Translucent && Overlaps(DrawnBefore))
        Document.Note("opacity", "applied to each shape: where they overlap it differs", Element);
    if (Clipped)
        Drawing.CloseClip();
}

bool TTreeWalk::Overlaps(std::size_t From) const
{
    constexpr std::size_t MaxCompared = 256;
    const std::size_t Count = Drawn.size() - From;
    if (Count > MaxCompared)
        return true;
    for (std::size_t I = From; I < Drawn.size(); ++I)
        for (std::size_t J = I + 1; J < Drawn.size(); ++J)
            if (Drawn[I].Intersects(Drawn[J]))
                return true;
    return false;
}

void TTreeWalk::ResolveSwitch(pugi::xml_node Element, const TContext& Context)
{
    for (const pugi::xml_node Child : Element.children()) {
        if (Child.type() != pugi::node_element || Child.attribute("requiredExtensions") ||
            Child.attribute("systemLanguage"))
            continue;
        ResolveElement(Child, Context);
        return;
    }
}

void TTreeWalk::ResolveUse(pugi::xml_node Use, TContext& Context)
{
    const pugi::xml_node Target = Document.FindId(HrefId(Use));
    if (!Target)
        return;
    for (pugi::xml_node Ancestor = Use; Ancestor; Ancestor = Ancestor.parent())
        if (Ancestor == Target) {
            Document.Note("<use>", "not drawn: it refers to itself", Use);
            return;
        }
    if (std::ranges::find(UseStack, Target) != UseStack.end()) {
        Document.Note("<use>", "not drawn: it refers to itself", Use);
        return;
    }
    const TViewport& View = Context.Viewport;
    const double X = ParseLength(Use.attribute("x").value(), TAxis::X, View.Width, View.Height).value_or(0);
    const double Y = ParseLength(Use.attribute("y").value(), TAxis::Y, View.Width, View.Height).value_or(0);
    Context.Matrix = Context.Matrix * Translation(X, Y);
    UseStack.push_back(Target);
    const std::string_view Name = LocalName(Target);
    if (Name == "symbol" || Name == "svg") {
        std::optional<double> Width, Height;
        if (Use.attribute("width"))
            Width = ParseLength(Use.attribute("width").value(), TAxis::X, View.Width, View.Height);
        if (Use.attribute("height"))
            Height = ParseLength(Use.attribute("height").value(), TAxis::Y, View.Width, View.Height);
        if (TakeBudget(Target)) {
            TContext Inner = Context;
            ++Inner.Depth;
            Cascade.Compute(Target, Context.Style, Context.Viewport, Inner.Style);
            Inner.Opacity *= Inner.Style.Opacity;
            TMatrix Own;
            if (!Inner.Style.DisplayNone && (Name == "svg" || Document.ElementTransform(Target, Own))) {
                Inner.Matrix = Inner.Matrix * Own;
                ResolveViewport(Target, Inner, Width, Height);
            }
        }
    } else {
        ResolveElement(Target, Context);
    }
    UseStack.pop_back();
}

void TTreeWalk::ResolveViewport(pugi::xml_node Element, TContext& Context, std::optional<double> Width,
                                std::optional<double> Height)
{
    const TViewport View = Context.Viewport;
    const double X = ParseLength(Element.attribute("x").value(), TAxis::X, View.Width, View.Height).value_or(0);
    const double Y = ParseLength(Element.attribute("y").value(), TAxis::Y, View.Width, View.Height).value_or(0);
    const auto Size = [&](const char* Attribute, TAxis Axis, double Whole) {
        const pugi::xml_attribute Given = Element.attribute(Attribute);
        return Given ? ParseLength(Given.value(), Axis, View.Width, View.Height).value_or(Whole) : Whole;
    };
    const double W = Width.value_or(Size("width", TAxis::X, View.Width));
    const double H = Height.value_or(Size("height", TAxis::Y, View.Height));
    if (W <= 0 || H <= 0)
        return;
    const bool IsSymbol = LocalName(Element) == "symbol";
    const double OriginX = IsSymbol ? 0 : X;
    const double OriginY = IsSymbol ? 0 : Y;
    if (const auto Box = ParseViewBox(Element.attribute("viewBox").value())) {
        Context.Matrix = Context.Matrix *
                         ViewBoxMatrix(*Box, Element.attribute("preserveAspectRatio").value(), OriginX, OriginY, W, H);
        Context.Viewport = {(*Box)[2], (*Box)[3]};
    } else {
        Context.Matrix = Context.Matrix * Translation(OriginX, OriginY);
        Context.Viewport = {W, H};
    }
    ResolveChildren(Element, Context);
}

bool TTreeWalk::FitCoordinates(TOutline& Outline, pugi::xml_node Element)
{
    for (TPoint& P : Outline.Points) {
        if (!std::isfinite(P.X) || !std::isfinite(P.Y)) {
            Document.Note("coordinates", "beyond any number Android reads: not drawn", Element);
            return false;
        }
        if (std::abs(P.X) > CoordinateLimit || std::abs(P.Y) > CoordinateLimit) {
            Document.Note("coordinates", "clamped to ±1000000", Element);
            P.X = std::clamp(P.X, -CoordinateLimit, CoordinateLimit);
            P.Y = std::clamp(P.Y, -CoordinateLimit, CoordinateLimit);
        }
    }
    return true;
}

void TTreeWalk::ResolveShape(pugi::xml_node Element, std::string_view Name, const TContext& Context)
{
    const TStyle& Style = Context.Style;
    if (!Style.Visible)
        return;
    auto Outline = ShapeOutline(Document, Element, Name, Context.Viewport);
    if (!Outline)
        return;
    // Only a gradient's object bounding box units measure the shape in its own space.
    const bool Gradients = Style.Fill.Kind == TPaint::TKind::Url || Style.Stroke.Kind == TPaint::TKind::Url;
    const TBounds Box = Gradients ? OutlineBounds(*Outline) : TBounds{};
    const double Opacity = Context.Opacity * Style.Opacity;
    const bool Open = IsOpenShape(Name);
    TResolvedPaint Fill = Open ? TResolvedPaint{}
                                     : Paints.Resolve(Style.Fill, Style.FillOpacity * Opacity, Style, Context.Matrix,
                                                      Box, Context.Viewport, Element);
    TResolvedPaint Stroke;
    const double StrokeWidth = std::min(
        CoordinateLimit, Style.StrokeWidth * (Style.NonScalingStroke ? 1.0 : Context.Matrix.MeanScale()));
    if (Style.Stroke.Kind != TPaint::TKind::None && StrokeWidth > 0)
        Stroke = Paints.Resolve(Style.Stroke, Style.StrokeOpacity * Opacity, Style, Context.Matrix, Box,
                                Context.Viewport, Element);
    if (!Fill.Visible && !Stroke.Visible)
        return;
    if (Stroke.Visible && !Context.Matrix.IsSimilarity() && !Style.NonScalingStroke)
        Document.Note("stroke", "drawn with an even width where a transform stretches it", Element);
    if (Stroke.Visible && Style.Dashed)
        Document.Note("stroke-dasharray", "drawn solid", Element);
    if (Style.HasMarkers && TakesMarkers(Name))
        Document.Note("marker", "not drawn", Element);
    if (Fill.Visible && Stroke.Visible && Opacity < 1)
        Document.Note("opacity", "applied to fill and stroke apart: where they overlap it differs", Element);

    Outline->Transform(Context.Matrix);
    if (!FitCoordinates(*Outline, Element))
        return;
    if (TranslucentGroups > 0) {
        TBounds Bounds = OutlineBounds(*Outline);
        if (Stroke.Visible && Bounds.Valid) {
            Bounds.MinX -= StrokeWidth / 2;
            Bounds.MinY -= StrokeWidth / 2;
            Bounds.MaxX += StrokeWidth / 2;
            Bounds.MaxY += StrokeWidth / 2;
        }
        Drawn.push_back(Bounds);
    }
    Drawing.AddPath(TResolvedPath{.Outline = std::move(*Outline),
                                  .Fill = std::move(Fill),
                                  .FillEvenOdd = Style.FillEvenOdd,
                                  .Stroke = std::move(Stroke),
                                  .StrokeWidth = StrokeWidth,
                                  .Cap = Style.Cap,
                                  .Join = Style.Join,
                                  .MiterLimit = Style.MiterLimit});
}

} // namespace quillmere::detail
