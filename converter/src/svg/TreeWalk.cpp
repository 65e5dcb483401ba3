#include "svg/TreeWalk.h"

#include "output/PathDataText.h"
#include "quillmere/Ascii.h"
#include "svg/ElementKinds.h"
#include "svg/Regions.h"
#include "svg/Shapes.h"
#include "viewport/Viewport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace quillmere::detail {
namespace {

// Deeper nesting than any drawing needs; it keeps the walk's recursion off the stack's end.
constexpr int MaxDepth = 256;
// Elements drawn, <use> copies counted, at the least; exponential <use> fan-out stops here.
constexpr std::size_t MinElementBudget = 50000;
// A miter limit Android reads as a float, and past which no join differs on a drawable:
// a miter that long stands only on an angle under a ten-thousandth of a degree.
constexpr double MaxMiterLimit = 1e6;

TMatrix MatrixOf(const TViewportMapping& Mapping)
{
    return {Mapping.ScaleX, 0, 0, Mapping.ScaleY, Mapping.TranslateX, Mapping.TranslateY};
}

} // namespace

TTreeWalk::TTreeWalk(TSvgDocument& Document, double Scale, std::uint32_t PickedColor, TResolvedDrawing& Drawing)
    : Document(Document),
      Scale(Scale),
      Drawing(Drawing),
      Cascade(Document),
      Clips(Document, Cascade, Sweeps),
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
    Context.Viewport.FontSize = Context.Style.FontSize;
    if (Context.Style.DisplayNone)
        return;
    Context.Opacity = Context.Style.Opacity;
    // The root's clip and mask are in its viewport's coordinates before the viewBox, which
    // an SVG without a size leaves to the renderer.
    if (!Context.Style.ClipPath.empty() || !Context.Style.Mask.empty())
        Document.Note("clip-path or mask on <svg>", "ignored", Root);
    // So is its transform, for the same reason.
    if (Root.attribute("transform") || !Context.Style.Transform.empty())
        Document.Note("transform on <svg>", "ignored", Root);
    ResolveChildren(Root, Context);
}

TMatrix TTreeWalk::RootMatrix(pugi::xml_node Root, TViewport& Viewport)
{
    const auto Given = [Root](const char* Name) {
        const pugi::xml_attribute Attribute = Root.attribute(Name);
        return Attribute ? std::optional<std::string>(Attribute.value()) : std::nullopt;
    };
    const TRootViewport Mapped = MapRootViewport(
        {Given("viewBox"), Given("width"), Given("height"), Given("preserveAspectRatio")}, ViewportSize);
    for (const TRootProblem& Problem : Mapped.Problems)
        Document.Note(Problem.Subject, Problem.Effect, Root);
    Viewport = {Mapped.Width, Mapped.Height};
    return MatrixOf(Mapped.Mapping);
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
        if (IsOneOf(Name, UndrawnContent) && MeetsConditions(Element))
            Document.Note("<" + std::string(Name) + ">", "not drawn", Element);
        return;
    }
    if (!MeetsConditions(Element))
        return;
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
    Context.Viewport.FontSize = Context.Style.FontSize;
    if (Context.Style.DisplayNone)
        return;
    Context.Matrix = Parent.Matrix * OwnTransform(Document, Element, Context.Style, Parent.Viewport);
    if (!Context.Matrix.IsFinite()) {
        Document.Note("transform", "beyond any number Android reads: not drawn", Element);
        return;
    }
    Context.Opacity = Parent.Opacity;
    const TStyle& Style = Context.Style;
    double Masked = 1;
    if (Style.Filtered)
        Document.Note("filter", "ignored", Element);
    if (Style.Blended)
        Document.Note("mix-blend-mode", "ignored", Element);

    std::size_t Clipped = 0;
    bool Bounded = false;
    if (!OpenClips(Element, Context, IsShape, Clipped, Bounded, Masked))
        return;

    const std::size_t DrawnBefore = Drawn.size();
    const bool Translucent = !IsShape && (Style.Opacity < 1 || Masked < 1);
    TranslucentGroups += Translucent ? 1 : 0;
    Context.Opacity *= Masked;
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
        Document.Note(Style.Opacity < 1 ? "opacity" : "<mask>", "applied to each shape: where they overlap it differs", Element);
    for (; Clipped > (Bounded ? 1 : 0); --Clipped)
        Drawing.CloseClip();
    if (Bounded)
        Drawing.CloseBoundsClip();
}

bool TTreeWalk::OpenClips(pugi::xml_node Element, const TContext& Context, bool IsShape, std::size_t& Opened,
                          bool& Bounded, double& Alpha)
{
    const TStyle& Style = Context.Style;
    if (Style.ClipPath.empty() && Style.Mask.empty())
        return true;
    TClipping Clipping;
    if (!Clips.Clip(Element, Style, Context.Matrix, Context.Viewport, IsShape ? &Element : nullptr, Clipping))
        return false;
    for (TOutline& Clip : Clipping.Clips)
        if (!FitCoordinates(Clip, Element))
            return false;
    if (Clipping.Region && !FitCoordinates(*Clipping.Region, Element))
        return false;
    // The region clips around the rest, so that it closes last and is taken back where
    // nothing under it reaches beyond it.
    if (Clipping.Region) {
        Drawing.OpenClip(std::move(*Clipping.Region));
        ++Opened;
        Bounded = Clipping.Upright;
    }
    for (TOutline& Clip : Clipping.Clips) {
        Drawing.OpenClip(std::move(Clip));
        ++Opened;
    }
    Alpha = Clipping.Alpha;
    return true;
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
        if (Child.type() != pugi::node_element || !MeetsConditions(Child))
            continue;
        ResolveElement(Child, Context);
        return;
    }
}

void TTreeWalk::ResolveUse(pugi::xml_node Use, TContext& Context)
{
    const std::string_view Id = HrefId(Use);
    const pugi::xml_node Target = Document.FindId(Id);
    if (!Target) {
        const std::string_view Href = Use.attribute(Use.attribute("href") ? "href" : "xlink:href").value();
        if (!Id.empty())
            Document.Note("<use>", "not drawn: no element with id \"" + std::string(Id) + "\"", Use);
        else if (!Href.empty())
            Document.Note("<use>", "not drawn: it refers to another file", Use);
        return;
    }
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
    const auto Geometry = [&](TGeometry Property, TAxis Axis) {
        return ParseLength(GeometryValue(Use, Context.Style, Property), Axis, View);
    };
    UseStack.push_back(Target);
    const std::string_view Name = LocalName(Target);
    if (Name == "symbol" || Name == "svg") {
        const std::optional<double> Width = Geometry(TGeometry::Width, TAxis::X);
        const std::optional<double> Height = Geometry(TGeometry::Height, TAxis::Y);
        if (TakeBudget(Target)) {
            TContext Inner = Context;
            ++Inner.Depth;
            Cascade.Compute(Target, Context.Style, Context.Viewport, Inner.Style);
            Inner.Viewport.FontSize = Inner.Style.FontSize;
            Inner.Opacity *= Inner.Style.Opacity;
            // display does not apply to a symbol, which draws only where it is used.
            if (Name == "symbol" || !Inner.Style.DisplayNone) {
                if (Name == "symbol")
                    Inner.Matrix = Inner.Matrix * Document.ElementTransform(Target);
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
    const auto Geometry = [&](TGeometry Property, TAxis Axis, double Otherwise) {
        return ParseLength(GeometryValue(Element, Context.Style, Property), Axis, View).value_or(Otherwise);
    };
    // A negative size is an error, which leaves it auto: the whole of the viewport around.
    const auto Size = [](std::optional<double> Given, double Auto) { return Given && *Given >= 0 ? *Given : Auto; };
    const double X = Geometry(TGeometry::X, TAxis::X, 0);
    const double Y = Geometry(TGeometry::Y, TAxis::Y, 0);
    const double W = Size(Width, Size(Geometry(TGeometry::Width, TAxis::X, View.Width), View.Width));
    const double H = Size(Height, Size(Geometry(TGeometry::Height, TAxis::Y, View.Height), View.Height));
    if (W <= 0 || H <= 0 || IsEmptyViewBox(Element.attribute("viewBox").value()))
        return;
    const bool IsSymbol = LocalName(Element) == "symbol";
    const double OriginX = IsSymbol ? 0 : X;
    const double OriginY = IsSymbol ? 0 : Y;
    const auto Box = ParseViewBox(Element.attribute("viewBox").value());
    TMatrix Inside = Translation(OriginX, OriginY);
    if (Box) {
        const TAspectRatio Aspect = ParseAspectRatio(Element.attribute("preserveAspectRatio").value()).value_or(TAspectRatio{});
        Inside = MatrixOf(FitViewBox(*Box, Aspect, OriginX, OriginY, W, H));
    }
    // A symbol's reference point, in its viewBox, lands on its origin: the viewport moves with it.
    if (IsSymbol && (Element.attribute("refX") || Element.attribute("refY"))) {
        const TViewBox Frame = Box.value_or(TViewBox{0, 0, W, H});
        const auto Reference = [&](const char* Name, TAxis Axis, double Start, double Size) {
            const std::string_view Text = ascii::Trim(Element.attribute(Name).value());
            if (Text == "left" || Text == "top")
                return Start;
            if (Text == "center")
                return Start + Size / 2;
            if (Text == "right" || Text == "bottom")
                return Start + Size;
            return ParseLength(Text, Axis, {Frame.Width, Frame.Height, View.FontSize}).value_or(0);
        };
        const TPoint Moved = Inside.Apply({Reference("refX", TAxis::X, Frame.MinX, Frame.Width),
                                           Reference("refY", TAxis::Y, Frame.MinY, Frame.Height)});
        Context.Matrix = Context.Matrix * Translation(-Moved.X, -Moved.Y);
    }
    // The viewport clips what it holds unless its overflow is visible; an upright clip is
    // taken back where nothing reaches beyond it.
    const bool Clipping = !Context.Style.OverflowVisible;
    if (Clipping && Context.Style.ClipRectangle)
        Document.Note("clip", "ignored: the viewport clips", Element);
    const bool Upright = Context.Matrix.B == 0 && Context.Matrix.C == 0;
    if (Clipping) {
        TOutline Clip = RectangleOutline(OriginX, OriginY, W, H);
        Clip.Transform(Context.Matrix);
        if (!FitCoordinates(Clip, Element))
            return;
        Drawing.OpenClip(std::move(Clip));
    }
    Context.Matrix = Context.Matrix * Inside;
    Context.Viewport = Box ? TViewport{Box->Width, Box->Height, View.FontSize} : TViewport{W, H, View.FontSize};
    ResolveChildren(Element, Context);
    if (Clipping && Upright)
        Drawing.CloseBoundsClip();
    else if (Clipping)
        Drawing.CloseClip();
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
    auto Outline = ShapeOutline(Document, Element, Name, Context.Viewport, Style);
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
        CoordinateLimit, Style.StrokeWidth * (Style.NonScalingStroke ? Scale : Context.Matrix.MeanScale()));
    if (Style.Stroke.Kind != TPaint::TKind::None && StrokeWidth > 0)
        Stroke = Paints.Resolve(Style.Stroke, Style.StrokeOpacity * Opacity, Style, Context.Matrix, Box,
                                Context.Viewport, Element);
    if (!Fill.Visible && !Stroke.Visible)
        return;
    double MiterLimit = Style.MiterLimit;
    if (Stroke.Visible && Style.Join == TJoin::Miter && MiterLimit > MaxMiterLimit) {
        Document.Note("stroke-miterlimit", "clamped to " + FormatNumber(MaxMiterLimit, 6), Element);
        MiterLimit = MaxMiterLimit;
    }
    if (Stroke.Visible && (Style.MiterClip || Style.Arcs) && HasJoinBeyond(*Outline, MiterLimit, Style.Arcs))
        Document.Note("stroke-linejoin", std::string(Style.Arcs ? "arcs" : "miter-clip") + " drawn as miter", Element);
    if (Stroke.Visible && Style.Dashed)
        Document.Note("stroke-dasharray", "drawn solid", Element);
    if (Style.HasMarkers && TakesMarkers(Name))
        Document.Note("marker", "not drawn", Element);
    if (Fill.Visible && Stroke.Visible && Opacity < 1)
        Document.Note("opacity", "applied to fill and stroke apart: where they overlap it differs", Element);
    // A stroke a transform stretches is drawn as the area it covers, filled: outlined with
    // its pen round in a space scaled by the transform's largest stretch, which keeps the
    // outline's lines as close to its curves there as on the output.
    // A stretch that moves the stroke's edges by less than a hundredth of a unit is drawn
    // as an even stroke.
    std::optional<TOutline> StrokeOutline;
    const TMatrix& M = Context.Matrix;
    const double Half = (M.A * M.A + M.B * M.B + M.C * M.C + M.D * M.D) / 2;
    const double Largest = std::sqrt(Half + std::sqrt(std::max(0.0, Half * Half - M.Determinant() * M.Determinant())));
    const double Smallest = Largest > 0 ? std::abs(M.Determinant()) / Largest : 0;
    if (Stroke.Visible && !M.IsSimilarity() && !Style.NonScalingStroke &&
        !((Largest - Smallest) * Style.StrokeWidth / 2 <= 0.01)) {
        if (Largest > 0 && std::isfinite(Largest)) {
            TOutline Scaled = *Outline;
            Scaled.Transform(Scaling(Largest, Largest));
            StrokeOutline = StrokeArea(Scaled, Style.StrokeWidth * Largest, Style.Cap, Style.Join, MiterLimit, Sweeps);
        }
        if (StrokeOutline)
            StrokeOutline->Transform(M * Scaling(1 / Largest, 1 / Largest));
        else
            Document.Note("stroke", "drawn with an even width where a transform stretches it", Element);
    }
    if (!StrokeOutline && Stroke.Visible && Stroke.Gradient && Stroke.Gradient->Frame) {
        Document.Note("<radialGradient>", "drawn round on a stroke where the SVG stretches it", Element);
        DrawRound(*Stroke.Gradient);
    }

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
    TResolvedPath Path{.Outline = std::move(*Outline),
                       .Frame = std::nullopt,
                       .Fill = std::move(Fill),
                       .FillEvenOdd = Style.FillEvenOdd,
                       .Stroke = std::move(Stroke),
                       .StrokeWidth = StrokeWidth,
                       .Cap = Style.Cap,
                       .Join = Style.Join,
                       .MiterLimit = MiterLimit};
    if (!StrokeOutline) {
        AddPath(std::move(Path), Element);
        return;
    }
    TResolvedPath Stroked;
    Stroked.Outline = std::move(*StrokeOutline);
    Stroked.Fill = std::move(Path.Stroke);
    Path.Stroke = {};
    if (Path.Fill.Visible)
        AddPath(std::move(Path), Element);
    // A stroke without length or width covers nothing.
    if (!Stroked.Outline.Empty() && FitCoordinates(Stroked.Outline, Element))
        AddPath(std::move(Stroked), Element);
}

void TTreeWalk::AddPath(TResolvedPath Path, pugi::xml_node Element)
{
    if (Path.Fill.Visible && Path.Fill.Gradient && Path.Fill.Gradient->Frame) {
        // A stretched radial gradient is drawn round in its frame, the fill's outline
        // written there; the stroke, whose width the frame would stretch, follows apart.
        TResolvedPath Filled;
        Filled.Outline = Path.Outline;
        Filled.Frame = Path.Fill.Gradient->Frame;
        Filled.Fill = std::move(Path.Fill);
        Filled.FillEvenOdd = Path.FillEvenOdd;
        Filled.Fill.Gradient->Frame.reset();
        Filled.Outline.Transform(Inverse(*Filled.Frame));
        if (FitCoordinates(Filled.Outline, Element))
            Drawing.AddPath(std::move(Filled));
        Path.Fill = {};
        if (!Path.Stroke.Visible)
            return;
    }
    Drawing.AddPath(std::move(Path));
}

} // namespace quillmere::detail
