/*
 * Walks an SVG tree depth first and turns what it draws into clips and paths in output
 * coordinates, appended to the drawing that Drawing points at. ResolveElement is the hub: it works
 * out style, matrix and opacity in a new TContext, opens clips, passes on to the method for a
 * shape, use, viewport, switch or group, and closes what it opened. Where content must be known
 * before it is drawn, as under an opacity or mask or in a pattern's tile, Drawing points at a
 * temporary drawing meanwhile, and Replay or DrawPattern copies that out. The budgets last for the
 * whole walk, so a costly part leaves less for those after it. What cannot be drawn faithfully is
 * noted on Document and the walk goes on.
 */
#include "svg/TreeWalk.h"

#include "output/PathDataText.h"
#include "quillmere/Ascii.h"
#include "svg/ElementKinds.h"
#include "svg/PaintedParts.h"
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
// Points that marker copies may add, at the most: over ten megabytes of path data, past
// which a drawable is no longer worth drawing, while one marker of a huge outline drawn at
// each of its many vertices would make billions.
constexpr std::size_t MaxMarkerPoints = std::size_t{1} << 20;
// A miter limit Android reads as a float, and past which no join differs on a drawable:
// a miter that long stands only on an angle under a ten-thousandth of a degree.
constexpr double MaxMiterLimit = 1e6;
// The paths and points that copies of patterns' tiles and of what masks of several alphas
// mask may add to one drawing, well within what a drawable holds and Android draws at
// once; a tile 0.01 wide on a large shape needs far more.
constexpr std::size_t MaxCopiedPaths = 10000;
// With both limits reached, a copied path averages 20 points: simpler copies run out of paths
// first, more detailed ones out of points.
constexpr std::size_t MaxCopiedPoints = 200000;

// The two zeros are the matrix's B and C, so a viewport's mapping keeps upright rectangles
// upright, which DrawViewport tests for. With scales of 2 and a translation of (1, 3), the point
// (10, 5) lands on (21, 13).
TMatrix MatrixOf(const TViewportMapping& Mapping)
{
    return {Mapping.ScaleX, 0, 0, Mapping.ScaleY, Mapping.TranslateX, Mapping.TranslateY};
}

// Whether paths Content draws may overlap: paths drawn apart at an alpha below one differ
// where they overlap from the whole drawn at it, and a path's fill and stroke overlap too.
bool MayOverlap(const TResolvedDrawing& Content)
{
    // Pairs grow with the square of the count: 256 boxes make up to 32,640 comparisons. From the
    // 257th box on the answer is yes without looking, which at worst has the caller try to flatten
    // or note a difference that is not there.
    constexpr std::size_t MaxCompared = 256;
    std::vector<TBounds> Bounds;
    for (const TResolvedItem& Item : Content.Items()) {
        // Clips are passed over, so shapes that only a clip keeps apart still count as
        // overlapping.
        if (Item.Kind != TResolvedItem::TKind::Path)
            continue;
        // A stroke runs along the middle of its outline, so its inner half lies on the fill: one
        // such path settles the question.
        if (Item.Path.Fill.Visible && Item.Path.Stroke.Visible)
            return true;
        Bounds.push_back(OutlineBounds(OutputOutline(Item.Path)));
        // A stroke of width 4 spreads 2 to either side of the outline, so the box grows by 2 on
        // each side.
        const double Reach = Item.Path.Stroke.Visible ? Item.Path.StrokeWidth / 2 : 0;
        Bounds.back().MinX -= Reach;
        Bounds.back().MinY -= Reach;
        Bounds.back().MaxX += Reach;
        Bounds.back().MaxY += Reach;
        if (Bounds.size() > MaxCompared)
            return true;
    }
    // Boxes stand in for the shapes here: two diagonal lines side by side may count as overlapping
    // though they do not touch. The error is on the side of yes.
    for (std::size_t I = 0; I < Bounds.size(); ++I)
        for (std::size_t J = I + 1; J < Bounds.size(); ++J)
            if (Bounds[I].Intersects(Bounds[J]))
                return true;
    return false;
}

} // namespace

// Drawing is kept as a pointer because the walk swaps it for temporary drawings; the caller's
// drawing and Document must outlive the walk. The element budget grows with the input: a document
// of 20,000 elements gets 80,000, a small one 50,000, so going over each element once cannot spend
// it.
TTreeWalk::TTreeWalk(TSvgDocument& Document, double Scale, std::uint32_t PickedColor, TResolvedDrawing& Drawing)
    : Document(Document),
      Scale(Scale),
      Drawing(&Drawing),
      Cascade(Document),
      Paints(Document, Cascade, PickedColor),
      Clips(Document, Cascade, Paints, Sweeps),
      Patterns(Document, Cascade),
      CopiedPaths(MaxCopiedPaths),
      CopiedPoints(MaxCopiedPoints),
      ElementBudget(std::max(MinElementBudget, 4 * Document.ElementCount())),
      MarkerPoints(MaxMarkerPoints)
{
}

// Sets up the context that the root's children start from. The root does not go through
// ResolveElement: it takes nothing from the element budget, and its clip, mask and transform,
// which ResolveElement would apply, are reported as ignored instead.
void TTreeWalk::Run()
{
    const pugi::xml_node Root = Document.Root();
    TContext Context;
    constexpr double Centre = ViewportSize / 2;
    // Read from the right: the root's user space goes into the output viewport, then is scaled
    // about its centre. At a Scale of 0.5 the centre stays put and a point 20 to its right ends 10
    // to its right. RootMatrix also fills Context.Viewport, so the viewport is not to be read
    // before this statement.
    Context.Matrix = Translation(Centre, Centre) * Scaling(Scale, Scale) * Translation(-Centre, -Centre) *
                     RootMatrix(Root, Context.Viewport);
    // Kept for MarkerStyle, which computes styles from the root down, away from the place the walk
    // has reached.
    RootViewport = Context.Viewport;
    Cascade.Compute(Root, TStyle{}, TViewport{}, Context.Style);
    // ParseLength is handed a viewport and learns the font size from it, so the computed size has
    // to be copied in before children measure lengths.
    Context.Viewport.FontSize = Context.Style.FontSize;
    if (Context.Style.DisplayNone)
        return;
    // Set rather than multiplied, as nothing stands above the root. At 0.5 here, a child group at
    // 0.5 hands 0.25 to its shapes.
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

// Besides the matrix, this gives Viewport the size that percentages in the root's content refer
// to.
TMatrix TTreeWalk::RootMatrix(pugi::xml_node Root, TViewport& Viewport)
{
    // A missing attribute becomes nullopt and one that is present but empty an empty string, so
    // that MapRootViewport can tell the two apart.
    const auto Given = [Root](const char* Name) {
        const pugi::xml_attribute Attribute = Root.attribute(Name);
        return Attribute ? std::optional<std::string>(Attribute.value()) : std::nullopt;
    };
    const TRootViewport Mapped = MapRootViewport(
        {Given("viewBox"), Given("width"), Given("height"), Given("preserveAspectRatio")}, ViewportSize);
    for (const TRootProblem& Problem : Mapped.Problems)
        Document.Note(Problem.Subject, Problem.Effect, Root);
    // This replaces the whole viewport, font size included; Run fills in the font size once the
    // root's style is computed.
    Viewport = {Mapped.Width, Mapped.Height};
    return MatrixOf(Mapped.Mapping);
}

// Takes one element from the budget of the whole walk; on false the caller must not draw.
// ResolveElement asks for what it draws, ResolveUse for a symbol or svg it opens itself, and
// DrawMarker for each copy of a marker. What is taken is not given back.
bool TTreeWalk::TakeBudget(pugi::xml_node Element)
{
    if (ElementBudget > 0) {
        --ElementBudget;
        return true;
    }
    // The copies that spend the budget are those of the innermost copy being drawn.
    const std::string_view Copier =
        !CopyStack.empty() && LocalName(CopyStack.back()) == "marker" ? "marker" : "<use>";
    // One finding for each kind of copier is enough: once the budget is spent, each further
    // element comes through here, which may be many thousands of times.
    if (std::ranges::find(BudgetReported, Copier) == BudgetReported.end()) {
        Document.Note(std::string(Copier), "not all drawn: the copies it makes exceed what a drawable can hold", Element);
        BudgetReported.emplace_back(Copier);
    }
    return false;
}

// Document order is painting order: what a later child adds comes later in the drawing and covers
// what earlier ones added. Text and comments between the elements are passed over.
void TTreeWalk::ResolveChildren(pugi::xml_node Parent, const TContext& Context)
{
    for (const pugi::xml_node Child : Parent.children())
        if (Child.type() == pugi::node_element)
            ResolveElement(Child, Context);
}

// Resolves one element below Parent. Checks that can refuse it come first, while no state of the
// walk has changed. Once Drawing points elsewhere and the counters are raised, no return may be
// added until both are put back, else later elements would land in a drawing that is gone.
void TTreeWalk::ResolveElement(pugi::xml_node Element, const TContext& Parent)
{
    const std::string_view Name = LocalName(Element);
    // Shapes, most elements, first; whatever else is neither shape nor container
    // (defs, gradients, style, metadata, ...) draws nothing here.
    const bool IsShape = IsShapeElement(Name);
    const bool IsContainer = !IsShape && IsOneOf(Name, GroupingElements);
    if (!IsShape && !IsContainer) {
        // An element its conditions rule out would not show anyway, so it gives no finding.
        if (IsOneOf(Name, UndrawnContent) && MeetsConditions(Element))
            Document.Note("<" + std::string(Name) + ">", "not drawn", Element);
        return;
    }
    if (!MeetsConditions(Element))
        return;
    // Taken before the depth and display are looked at: the budget limits the elements visited,
    // not only those that leave a path.
    if (!TakeBudget(Element))
        return;
    // What a use draws has the use's context as its parent, so chains of references count towards
    // the depth just as nested groups do.
    if (Parent.Depth >= MaxDepth) {
        Document.Note("<" + std::string(Name) + ">", "not drawn: nested more than 256 deep", Element);
        return;
    }
    TContext Context;
    Context.Depth = Parent.Depth + 1;
    Context.Viewport = Parent.Viewport;
    Context.PaintSource = Parent.PaintSource;
    Cascade.Compute(Element, Parent.Style, Parent.Viewport, Context.Style);
    Context.Viewport.FontSize = Context.Style.FontSize;
    if (Context.Style.DisplayNone)
        return;
    // The element's own transform applies first, then its parent's: under a parent that scales by
    // 2, a translation by 10 moves the element 20 on the output.
    Context.Matrix = Parent.Matrix * OwnTransform(Document, Element, Context.Style, Parent.Viewport);
    // Stopped here, since a matrix with an infinite or undefined entry would spoil the coordinates
    // of everything below the element.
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
    if (IsShape && Style.Aliased)
        Document.Note("shape-rendering", "drawn anti-aliased: Android smooths the edges of every path", Element);

    // Clipped counts the clips this element has open, and Bounded says that the outermost is an
    // upright region, which is closed in another way. Both must match what OpenClips did, or the
    // drawing's clips would no longer pair up.
    std::size_t Clipped = 0;
    bool Bounded = false;
    TClipping Clipping;
    // A mask weighs what its element draws: that is resolved first, and drawn once the
    // mask, which may measure it, is known.
    const bool Masking = !Style.Mask.empty();
    // Without a mask the clips open before the content is drawn. False means that nothing of the
    // element shows, and that no clip was opened.
    if (!Masking && !OpenClips(Element, Context, IsShape, nullptr, Clipped, Bounded, Clipping))
        return;
    std::optional<TResolvedDrawing> Content;
    TResolvedDrawing* const Outer = Drawing;
    if (Masking)
        Drawing = &Content.emplace();

    const std::size_t DrawnBefore = Drawn.size();
    const bool Translucent = !IsShape && Style.Opacity < 1;
    TranslucentGroups += Translucent ? 1 : 0;
    // What an element drawn at an opacity draws is gathered and drawn once it is known, so
    // that where its shapes, or a shape's fill and stroke, overlap, they show as one; a
    // mask's content is gathered in any case.
    std::optional<TResolvedDrawing> Gathered;
    const bool Whole = Style.Opacity < 1;
    if (Whole && !Masking)
        Drawing = &Gathered.emplace();
    // While this is above zero, DrawShape does not report a fill and stroke that overlap at an
    // opacity, as DrawWhole or DrawMasked deals with them later. It is a counter because such
    // elements nest.
    Gathering += Whole ? 1 : 0;
    // A group's opacity goes into the context its children read. A shape's is left out, as
    // DrawShape multiplies it in itself; doing it here too would turn 0.5 into 0.25.
    if (!IsShape)
        Context.Opacity *= Style.Opacity;
    if (IsShape)
        ResolveShape(Element, Name, Context);
    else if (Name == "use")
        ResolveUse(Element, Context);
    else if (Name == "svg") {
        // What clips or masks a nested svg is in the user space it stands in, not in the one
        // its viewBox makes for its content.
        TContext Inner = Context;
        // No size is passed in, so the element's own width and height hold.
        ResolveViewport(Element, Inner, std::nullopt, std::nullopt);
    } else if (Name == "switch")
        ResolveSwitch(Element, Context);
    else
        ResolveChildren(Element, Context);

    TranslucentGroups -= Translucent ? 1 : 0;
    Gathering -= Whole ? 1 : 0;
    // Drawing must point at the outer drawing again before DrawWhole runs, because that is where
    // DrawWhole copies to. A shape's own opacity is not yet in Context.Opacity, hence the product
    // for shapes.
    if (Gathered) {
        Drawing = Outer;
        DrawWhole(*Gathered, IsShape ? Context.Opacity * Style.Opacity : Context.Opacity, Element);
    } else if (Translucent && !Masking && Overlaps(DrawnBefore)) {
        Document.Note("opacity", "applied to each shape: where they overlap it differs", Element);
    }
    // The content is complete by now, so its box can be measured for the mask. Drawing goes back
    // first: the clips opened next belong around the content in the outer drawing, not inside it.
    // Empty content ends the matter before the mask is worked out.
    if (Masking) {
        Drawing = Outer;
        const std::optional<TBounds> Box = IsShape ? std::nullopt : ContentBox(*Content, Context.Matrix);
        if (Content->Items().empty() ||
            !OpenClips(Element, Context, IsShape, Box ? &*Box : nullptr, Clipped, Bounded, Clipping))
            return;
        DrawMasked(*Content, Clipping, IsShape ? Context.Opacity * Style.Opacity : Context.Opacity, Element);
    }
    // Clips close in the reverse of the order they were opened in. With a region and two clip
    // outlines Clipped is 3: the loop closes the two outlines, and the region, opened first, is
    // closed as a bounds clip after it.
    for (; Clipped > (Bounded ? 1 : 0); --Clipped)
        Drawing->CloseClip();
    if (Bounded)
        Drawing->CloseBoundsClip();
}

// Opens what clip-path and mask cut away, and leaves the weights or gradient of a mask in Clipping
// for DrawMasked. Outlines are checked before the first one is opened, so a false return leaves no
// clip to close. GroupBox is the measured box of a masked group's content, or null where there is
// none.
bool TTreeWalk::OpenClips(pugi::xml_node Element, const TContext& Context, bool IsShape, const TBounds* GroupBox,
                          std::size_t& Opened, bool& Bounded, TClipping& Clipping)
{
    const TStyle& Style = Context.Style;
    if (Style.ClipPath.empty() && Style.Mask.empty())
        return true;
    if (!Clips.Clip(Element, Style, Context.Matrix, Context.Viewport, IsShape ? &Element : nullptr, Clipping,
                    GroupBox))
        return false;
    for (TOutline& Clip : Clipping.Clips)
        if (!FitCoordinates(Clip, Element))
            return false;
    if (Clipping.Region && !FitCoordinates(*Clipping.Region, Element))
        return false;
    // The region clips around the rest, so that it closes last and is taken back where
    // nothing under it reaches beyond it.
    if (Clipping.Region) {
        // The outline is moved out, so Clipping.Region must not be read for its points afterwards.
        // Only an upright region may be closed as a bounds clip.
        Drawing->OpenClip(std::move(*Clipping.Region));
        ++Opened;
        Bounded = Clipping.Upright;
    }
    for (TOutline& Clip : Clipping.Clips) {
        Drawing->OpenClip(std::move(Clip));
        ++Opened;
    }
    return true;
}

// The box of what Content paints, in the user space Matrix starts from. It covers the outlines
// without their stroke widths and takes no account of clips. There is none where nothing paints or
// where Matrix cannot be inverted, as with a scale of 0.
std::optional<TBounds> TTreeWalk::ContentBox(const TResolvedDrawing& Content, const TMatrix& Matrix)
{
    const double Det = Matrix.Determinant();
    if (Det == 0 || !std::isfinite(Det))
        return std::nullopt;
    const TMatrix Back = Inverse(Matrix);
    TBounds Box;
    for (const TResolvedItem& Item : Content.Items()) {
        if (Item.Kind != TResolvedItem::TKind::Path)
            continue;
        TOutline Outline = Item.Path.Outline;
        // Outlines are in output coordinates, or in those of their Frame where they have one; a
        // framed outline goes through the frame to the output first and then back to user space.
        Outline.Transform(Item.Path.Frame ? Back * *Item.Path.Frame : Back);
        const TBounds Drawn = OutlineBounds(Outline);
        if (Drawn.Valid) {
            Box.Add({Drawn.MinX, Drawn.MinY});
            Box.Add({Drawn.MaxX, Drawn.MaxY});
        }
    }
    return Box.Valid ? std::optional<TBounds>(Box) : std::nullopt;
}

// Draws gathered content under a mask whose clips are already open. A mask takes one of three
// forms, tried in this order: areas that each have a weight, a gradient, or one alpha for the
// whole. Clipping's areas are moved out on the way, so it serves for one call.
void TTreeWalk::DrawMasked(const TResolvedDrawing& Drawn, TClipping& Clipping, double Alpha, pugi::xml_node Element)
{
    // A mask below one weighs overlapping shapes as one where those drawn over the others
    // are opaque but for the opacity they are drawn at: each is taken as far as they leave
    // it showing, which also draws that opacity over them whole.
    std::optional<TResolvedDrawing> Flat;
    if (MayOverlap(Drawn))
        Flat = Flattened(Drawn, Alpha, Element);
    if (!Flat && Alpha < 1 && MayOverlap(Drawn))
        Document.Note("opacity", "applied to each shape: where they overlap it differs", Element);
    const TResolvedDrawing& Content = Flat ? *Flat : Drawn;
    // Flattened parts no longer cover one another, so weighing them one by one gives the right
    // result and there is nothing to report.
    const auto NoteOverlaps = [&] {
        if (!Flat && MayOverlap(Content))
            Document.Note("<mask>", "applied to each shape: where they overlap it differs", Element);
    };
    if (!Clipping.Weighed.empty()) {
        std::size_t Points = 0;
        for (const TResolvedItem& Item : Content.Items())
            Points += Item.Path.Outline.Points.size();
        // The content would be drawn once without a mask too, so only the further copies are
        // charged. Three areas over 10 items with 400 points cost 20 paths and 800 points.
        const std::size_t Copies = Clipping.Weighed.size() - 1;
        // A mask that costs too much is dropped and its content drawn unmasked; the budget is left
        // as it was for later masks and patterns.
        if (Copies * Content.Items().size() > CopiedPaths || Copies * Points > CopiedPoints) {
            Document.Note("<mask>", "ignored: the copies of what it masks exceed what a drawable can hold", Element);
            Replay(Content, 1, nullptr, Element);
            return;
        }
        CopiedPaths -= Copies * Content.Items().size();
        CopiedPoints -= Copies * Points;
        NoteOverlaps();
        // An area that cannot be drawn is skipped by itself; the others still get their copy of
        // the content.
        for (auto& [Area, Weight] : Clipping.Weighed) {
            if (!FitCoordinates(Area, Element))
                continue;
            Drawing->OpenClip(std::move(Area));
            Replay(Content, Weight, nullptr, Element);
            Drawing->CloseClip();
        }
        return;
    }
    // A path has room for one gradient in each paint, and the mask's gradient takes that place, so
    // a paint that already has one cannot be masked this way.
    if (Clipping.Gradient) {
        // The gradient is tinted with the colour of each paint it masks, which must be solid.
        const bool Solid = std::ranges::none_of(Content.Items(), [](const TResolvedItem& Item) {
            return Item.Kind == TResolvedItem::TKind::Path &&
                   ((Item.Path.Fill.Visible && Item.Path.Fill.Gradient) ||
                    (Item.Path.Stroke.Visible && Item.Path.Stroke.Gradient));
        });
        if (!Solid) {
            Document.Note("<mask>", "ignored: a mask of a gradient is drawn only over solid colours", Element);
            Replay(Content, 1, nullptr, Element);
            return;
        }
        NoteOverlaps();
        // Outside the gradient's area the mask lets nothing through; without a usable area the
        // content is not drawn at all.
        if (!Clipping.GradientArea || !FitCoordinates(*Clipping.GradientArea, Element))
            return;
        Drawing->OpenClip(std::move(*Clipping.GradientArea));
        Replay(Content, 1, &*Clipping.Gradient, Element);
        Drawing->CloseClip();
        return;
    }
    if (Clipping.Alpha < 1)
        NoteOverlaps();
    Replay(Content, Clipping.Alpha, nullptr, Element);
}

// Copies Content into the current drawing, its paints weakened by Weight or replaced by Gradient
// in their own colour. With a Weight of 1 and no gradient, visible paths are copied as they are.
// Content must not be the drawing that Drawing points at, or the loop would add to the items it is
// going over.
void TTreeWalk::Replay(const TResolvedDrawing& Content, double Weight, const TResolvedGradient* Gradient,
                       pugi::xml_node Element)
{
    for (const TResolvedItem& Item : Content.Items()) {
        if (Item.Kind == TResolvedItem::TKind::Clip) {
            Drawing->OpenClip(Item.Path.Outline);
            continue;
        }
        if (Item.Kind == TResolvedItem::TKind::EndClip) {
            Drawing->CloseClip();
            continue;
        }
        TResolvedPath Path = Item.Path;
        for (TResolvedPaint* Paint : {&Path.Fill, &Path.Stroke}) {
            if (!Paint->Visible)
                continue;
            if (Gradient) {
                // Each stop keeps its place and takes the paint's colour, weakened by the stop's
                // own alpha: a stop with an alpha byte of 128 hands 128 / 255, about 0.5, to
                // WithAlpha.
                TResolvedGradient Tinted = *Gradient;
                for (auto& Stop : Tinted.Stops)
                    Stop.second = WithAlpha(Paint->Argb, (Stop.second >> 24) / 255.0);
                Paint->Gradient = std::move(Tinted);
                // A solid paint holds its opacity in the colour, which has now gone into the
                // stops; left in Alpha as well, it might count twice.
                Paint->Alpha = 1;
                // AddPath can put a fill in a frame of its own but not a stroke, so a stretched
                // gradient on a stroke is made round.
                if (Paint == &Path.Stroke && Paint->Gradient->Frame) {
                    Document.Note("<radialGradient>", "drawn round on a stroke where the SVG stretches it", Element);
                    DrawRound(*Paint->Gradient);
                }
                Paint->Visible = std::ranges::any_of(Paint->Gradient->Stops, [](const auto& Stop) {
                    return (Stop.second >> 24) != 0;
                });
            } else if (Weight < 1) {
                // A gradient has its opacity in Alpha, a solid paint in the top byte of its
                // colour, so the weight and the test for visibility depend on the kind.
                if (Paint->Gradient)
                    Paint->Alpha *= Weight;
                else
                    Paint->Argb = WithAlpha(Paint->Argb, Weight);
                Paint->Visible = Paint->Gradient ? Paint->Alpha > 0 : (Paint->Argb >> 24) != 0;
            }
        }
        if (Path.Fill.Visible || Path.Stroke.Visible)
            AddPath(std::move(Path), Element);
    }
}

// Rebuilds Content as filled areas that do not cover one another, each part cut down to where the
// parts above let it show. It gives nullopt where that cannot be done: with framed paths, too many
// items, sweeps that fail, or a part that lets others shine through. Alpha is already in the
// paints; it serves to tell which parts would be opaque without it.
std::optional<TResolvedDrawing> TTreeWalk::Flattened(const TResolvedDrawing& Content, double Alpha,
                                                     pugi::xml_node Element)
{
    // A part in a frame, a stretched radial gradient, would lose its stretch.
    constexpr std::size_t MaxParts = 3000;
    const bool Framed = std::ranges::any_of(Content.Items(), [](const TResolvedItem& Item) {
        return Item.Kind == TResolvedItem::TKind::Path && Item.Path.Frame;
    });
    if (Framed || Content.Items().size() > MaxParts)
        return std::nullopt;
    auto Parts = PaintedParts(Content, Sweeps, CurveTolerance);
    if (!Parts)
        return std::nullopt;
    std::vector<char> Hiding;
    for (const TPaintedPart& Part : *Parts)
        Hiding.push_back(Hides(Part.Paint, Alpha));
    // A part that does not hide what is under it cannot be cut out of the lower ones. The lowest
    // part has nothing below it and may be translucent, so the loop starts at 1. Boxes decide, so
    // parts that merely come near each other can end the attempt.
    for (std::size_t Upper = 1; Upper < Parts->size(); ++Upper)
        for (std::size_t Lower = 0; Lower < Upper && !Hiding[Upper]; ++Lower)
            if ((*Parts)[Lower].Bounds.Intersects((*Parts)[Upper].Bounds))
                return std::nullopt;
    auto Shown = ShownAreas(*Parts, Hiding, Sweeps, CurveTolerance);
    if (!Shown)
        return std::nullopt;
    TResolvedDrawing Flat;
    for (std::size_t I = 0; I < Parts->size(); ++I) {
        // Parts and Shown run in step, and a part wholly covered by others has an empty area and
        // is left out.
        TShownArea& Area = (*Shown)[I];
        if (Area.Outline.Empty() || !FitCoordinates(Area.Outline, Element))
            continue;
        // A part has a single paint and an area, so what was a stroke comes out as a fill too.
        TResolvedPath Path;
        Path.Outline = std::move(Area.Outline);
        Path.Fill = std::move((*Parts)[I].Paint);
        Path.FillEvenOdd = Area.EvenOdd;
        Flat.AddPath(std::move(Path));
    }
    return Flat;
}

// Copies gathered content out so that overlaps do not show through, as far as possible: as it is
// where nothing overlaps, else flattened, else as it is with a finding. The weight handed to
// Replay is 1 since the paths already carry Alpha; weighing them again would make them too faint.
void TTreeWalk::DrawWhole(const TResolvedDrawing& Content, double Alpha, pugi::xml_node Element)
{
    if (!MayOverlap(Content)) {
        Replay(Content, 1, nullptr, Element);
        return;
    }
    if (const auto Flat = Flattened(Content, Alpha, Element)) {
        Replay(*Flat, 1, nullptr, Element);
        return;
    }
    Document.Note("opacity", "applied to each shape: where they overlap it differs", Element);
    Replay(Content, 1, nullptr, Element);
}

// Whether boxes that DrawShape recorded from index From on overlap; it records them only while
// TranslucentGroups is above zero. From must be an earlier size of Drawn: a larger one would wrap
// the unsigned count round.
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

// The first child element that meets its conditions is the choice, even if it then draws nothing,
// for instance because its display is none; later children are not tried.
void TTreeWalk::ResolveSwitch(pugi::xml_node Element, const TContext& Context)
{
    for (const pugi::xml_node Child : Element.children()) {
        if (Child.type() != pugi::node_element || !MeetsConditions(Child))
            continue;
        ResolveElement(Child, Context);
        return;
    }
}

// Draws the target of a use in the use's own context. A symbol or svg gets a viewport, sized by
// the use where it gives a size; another target is resolved as if it were the use's child. Context
// is changed on the way, so the caller must not rely on its paint source afterwards.
void TTreeWalk::ResolveUse(pugi::xml_node Use, TContext& Context)
{
    const std::string_view Id = HrefId(Use);
    const pugi::xml_node Target = Document.FindId(Id);
    if (!Target) {
        // The message depends on how the reference fails: an id that is not found, or a reference
        // that has no id in this document. A use without a reference draws nothing and gives no
        // finding.
        const std::string_view Href = Use.attribute(Use.attribute("href") ? "href" : "xlink:href").value();
        if (!Id.empty())
            Document.Note("<use>", "not drawn: no element with id \"" + std::string(Id) + "\"", Use);
        else if (!Href.empty())
            Document.Note("<use>", "not drawn: it refers to another file", Use);
        return;
    }
    // Catches a use that stands inside its own target, such as a group a that holds a use of a.
    for (pugi::xml_node Ancestor = Use; Ancestor; Ancestor = Ancestor.parent())
        if (Ancestor == Target) {
            Document.Note("<use>", "not drawn: it refers to itself", Use);
            return;
        }
    // Catches loops over several targets. If group a holds a use of b, and b a use of a, drawing a
    // pushes b and then a, and the next use of b finds b already on the stack.
    if (std::ranges::find(CopyStack, Target) != CopyStack.end()) {
        Document.Note("<use>", "not drawn: it refers to itself", Use);
        return;
    }
    const TViewport& View = Context.Viewport;
    const auto Geometry = [&](TGeometry Property, TAxis Axis) {
        return ParseLength(GeometryValue(Use, Context.Style, Property), Axis, View);
    };
    // The use's own box is not measured: a gradient in it paints a context-fill not at all.
    // Its paint is in its user space, before its x and y move what it draws.
    const TPaintContext Source{.Style = &Context.Style,
                               .Matrix = Context.Matrix * Translation(-Geometry(TGeometry::X, TAxis::X).value_or(0),
                                                                      -Geometry(TGeometry::Y, TAxis::Y).value_or(0)),
                               .Box = {},
                               .Viewport = Context.Viewport,
                               .Element = Use,
                               .Outer = Context.PaintSource};
    // Source lives in this call only, so whatever looks up a context paint through it has to be
    // resolved before the method returns.
    Context.PaintSource = &Source;
    // Taken off again at the end of the method; a return added in between would leave the target
    // there and make later uses of it look like loops.
    CopyStack.push_back(Target);
    const std::string_view Name = LocalName(Target);
    if (Name == "symbol" || Name == "svg") {
        const std::optional<double> Width = Geometry(TGeometry::Width, TAxis::X);
        const std::optional<double> Height = Geometry(TGeometry::Height, TAxis::Y);
        // A symbol or svg does not pass through ResolveElement here, so its share of the budget is
        // taken by hand; other targets pay for themselves there.
        if (TakeBudget(Target)) {
            TContext Inner = Context;
            ++Inner.Depth;
            Cascade.Compute(Target, Context.Style, Context.Viewport, Inner.Style);
            Inner.Viewport.FontSize = Inner.Style.FontSize;
            // The use's opacity is already in the context, as ResolveElement multiplied it in; the
            // target's own comes on top.
            Inner.Opacity *= Inner.Style.Opacity;
            // display does not apply to a symbol, which draws only where it is used.
            if (Name == "symbol" || !Inner.Style.DisplayNone) {
                if (Name == "symbol")
                    Inner.Matrix = Inner.Matrix * Document.ElementTransform(Target);
                // At an opacity, what it holds is gathered and drawn whole, as a group's is.
                TResolvedDrawing* const Outer = Drawing;
                std::optional<TResolvedDrawing> Gathered;
                if (Inner.Style.Opacity < 1) {
                    Drawing = &Gathered.emplace();
                    ++Gathering;
                }
                ResolveViewport(Target, Inner, Width, Height);
                if (Gathered) {
                    --Gathering;
                    Drawing = Outer;
                    DrawWhole(*Gathered, Inner.Opacity, Target);
                }
            }
        }
    } else {
        // With the use's context as parent, the target inherits its style from the use rather than
        // from the place where it is defined.
        ResolveElement(Target, Context);
    }
    CopyStack.pop_back();
}

// Works out the size, origin and content mapping of a symbol or nested svg, then has DrawViewport
// draw it. Width and Height are what a use gives and win over the element's own. Context is
// changed, so callers pass a copy.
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
    // The inner call falls back from the element's width to the surrounding viewport, the outer
    // one from the use's width to that result. A use with a width of -5 on a symbol 40 wide gives
    // 40; without a valid width at all it is View.Width.
    const double W = Size(Width, Size(Geometry(TGeometry::Width, TAxis::X, View.Width), View.Width));
    const double H = Size(Height, Size(Geometry(TGeometry::Height, TAxis::Y, View.Height), View.Height));
    // A size of zero or an empty viewBox turns off drawing in SVG, so it gives no finding.
    if (W <= 0 || H <= 0 || IsEmptyViewBox(Element.attribute("viewBox").value()))
        return;
    const bool IsSymbol = LocalName(Element) == "symbol";
    const double OriginX = IsSymbol ? 0 : X;
    const double OriginY = IsSymbol ? 0 : Y;
    const auto Box = ParseViewBox(Element.attribute("viewBox").value());
    // Without a viewBox the content is only moved to the origin; with one, the mapping below holds
    // that move already and replaces this.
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
            // Percentages are taken of the viewBox, as the reference point lies in its
            // coordinates. Text that is no length counts as 0.
            return ParseLength(Text, Axis, {Frame.Width, Frame.Height, View.FontSize}).value_or(0);
        };
        // The point is mapped like the content before it is subtracted. With a viewBox of 0 0 24
        // 24 shown at 48 by 48, a refX of center is 12, which maps to 24, so the symbol moves 24
        // to the left. The move goes into Context.Matrix rather than Inside, so that the clip
        // follows it.
        const TPoint Moved = Inside.Apply({Reference("refX", TAxis::X, Frame.MinX, Frame.Width),
                                           Reference("refY", TAxis::Y, Frame.MinY, Frame.Height)});
        Context.Matrix = Context.Matrix * Translation(-Moved.X, -Moved.Y);
    }
    // The viewport clips what it holds unless its overflow is visible.
    std::optional<TOutline> Clip;
    if (!Context.Style.OverflowVisible) {
        if (Context.Style.ClipRectangle)
            Document.Note("clip", "ignored: the viewport clips", Element);
        // The rectangle is in the space outside the viewBox mapping, which is where DrawViewport
        // expects a clip.
        Clip = RectangleOutline(OriginX, OriginY, W, H);
    }
    // Percentages inside refer to the viewBox's size where there is one, and otherwise to the
    // viewport's.
    DrawViewport(Element, Context, Clip, Inside,
                 Box ? TViewport{Box->Width, Box->Height, View.FontSize} : TViewport{W, H, View.FontSize});
}

// Clips, maps and draws the children of a nested svg, symbol or marker. Clip is in Context's space
// as it is on entry, before Into applies. Context ends up with the content's matrix and viewport.
// TakeBackTurned, which DrawMarker sets, allows a turned clip to be closed through its frame.
void TTreeWalk::DrawViewport(pugi::xml_node Element, TContext& Context, const std::optional<TOutline>& Clip,
                             const TMatrix& Into, const TViewport& Inner, bool TakeBackTurned)
{
    // A clip that stays an upright rectangle is taken back where nothing reaches beyond it.
    const TMatrix Frame = Context.Matrix;
    const bool Upright = Frame.B == 0 && Frame.C == 0;
    if (Clip) {
        TOutline Outline = *Clip;
        Outline.Transform(Context.Matrix);
        // A clip that cannot be written leaves the content out, before a clip is opened that would
        // have to be closed.
        if (!FitCoordinates(Outline, Element))
            return;
        Drawing->OpenClip(std::move(Outline));
    }
    Context.Matrix = Context.Matrix * Into;
    Context.Viewport = Inner;
    ResolveChildren(Element, Context);
    if (Clip && Upright)
        Drawing->CloseBoundsClip();
    else if (Clip && TakeBackTurned)
        Drawing->CloseFrameClip(Frame);
    else if (Clip)
        Drawing->CloseClip();
}

// Brings an outline into the range a drawable can hold, changing it in place. Points too far out
// are clamped and the outline still counts as usable: (2500000, 40) becomes (1000000, 40). On
// false a coordinate is not a finite number, and the caller must not draw the outline.
bool TTreeWalk::FitCoordinates(TOutline& Outline, pugi::xml_node Element)
{
    for (TPoint& P : Outline.Points) {
        // This test must come first: comparisons with an undefined number are false, so such a
        // point would slip past the limit below.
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

// Makes a shape's outline and draws it with its markers. Visibility is tested here and not in
// ResolveElement, because a hidden group may hold children that are visible again.
void TTreeWalk::ResolveShape(pugi::xml_node Element, std::string_view Name, const TContext& Context)
{
    const TStyle& Style = Context.Style;
    if (!Style.Visible)
        return;
    const bool Marked =
        TakesMarkers(Name) && !(Style.MarkerStart.empty() && Style.MarkerMid.empty() && Style.MarkerEnd.empty());
    std::vector<std::size_t> ArcPieces;
    auto Outline = ShapeOutline(Document, Element, Name, Context.Viewport, Style, Marked ? &ArcPieces : nullptr);
    if (!Outline)
        return;
    // Only paint servers' object bounding box units measure the shape in its own space.
    const bool Servers = Style.Fill.Kind == TPaint::TKind::Url || Style.Stroke.Kind == TPaint::TKind::Url;
    // Measured before a transform is applied, in the shape's own user space.
    const TBounds Box = Servers ? OutlineBounds(*Outline) : TBounds{};
    if (!Marked) {
        DrawShape(Element, Name, Context, std::move(*Outline), Box, {});
        return;
    }
    // The markers are drawn where paint-order puts them, over the fill and stroke unless it
    // says otherwise; between them, they are drawn once the first part is, or at once where
    // neither is.
    bool MarkersDrawn = false;
    // Of the three places in paint-order, the first runs this before DrawShape, the second hands
    // it to DrawShape as Between, and the third leaves it for the end. MarkersDrawn also covers a
    // DrawShape that returns early without calling Between: the markers are then drawn after it.
    const std::function<void()> Markers = [&] {
        MarkersDrawn = true;
        DrawMarkers(Element, Context, *Outline, ArcPieces, Box);
    };
    if (Style.PaintOrder.front() == TPaintPart::Markers)
        Markers();
    // Outline is copied, not moved, since the markers still have to read their vertices from it.
    DrawShape(Element, Name, Context, *Outline, Box,
              Style.PaintOrder[1] == TPaintPart::Markers ? Markers : std::function<void()>());
    if (!MarkersDrawn)
        Markers();
}

// Turns one outline into output paths. What depends on user space, such as dashes, join limits and
// stretched strokes, is worked out first; then the outline is transformed, and patterns are
// prepared on the areas it covers. Between, where given, draws the markers that belong between
// fill and stroke.
void TTreeWalk::DrawShape(pugi::xml_node Element, std::string_view Name, const TContext& Context, TOutline Outline,
                          const TBounds& Box, const std::function<void()>& Between)
{
    const TStyle& Style = Context.Style;
    const bool Servers = Style.Fill.Kind == TPaint::TKind::Url || Style.Stroke.Kind == TPaint::TKind::Url;
    const double Opacity = Context.Opacity * Style.Opacity;
    const bool Open = IsOpenShape(Name);
    // Paths are written in output coordinates, so the width has to be scaled by hand: 2 under a
    // uniform scale of 3 becomes 6. A non-scaling stroke follows just the drawing's overall Scale.
    const double StrokeWidth = std::min(
        CoordinateLimit, Style.StrokeWidth * (Style.NonScalingStroke ? Scale : Context.Matrix.MeanScale()));
    const bool HasStroke = Style.Stroke.Kind != TPaint::TKind::None && StrokeWidth > 0;
    // Patterns are kept apart from ordinary paints, since they are drawn as clipped copies of
    // tiles. An open shape has no fill and so no fill pattern.
    const pugi::xml_node FillPattern = Open || !Servers ? pugi::xml_node() : PatternOf(Style.Fill);
    const pugi::xml_node StrokePattern = HasStroke && Servers ? PatternOf(Style.Stroke) : pugi::xml_node();
    const auto Resolve = [&](const TPaint& Paint, double Alpha) {
        return ResolvePaint(Paint, Alpha, Style, Context.Matrix, Box, Context.Viewport, Element, Context.PaintSource);
    };
    // The paint named after the reference, used where a pattern cannot be drawn.
    const auto Fallback = [&](const TPaint& Paint, double Alpha) {
        return Resolve({.Kind = Paint.FallbackKind, .Argb = Paint.FallbackArgb, .Url = {}}, Alpha);
    };
    const double FillAlpha = Style.FillOpacity * Opacity, StrokeAlpha = Style.StrokeOpacity * Opacity;
    // With a pattern the paint stays invisible for now; Fallback fills it in if preparing the
    // pattern fails.
    TResolvedPaint Fill = Open || FillPattern ? TResolvedPaint{} : Resolve(Style.Fill, FillAlpha);
    TResolvedPaint Stroke = HasStroke && !StrokePattern ? Resolve(Style.Stroke, StrokeAlpha) : TResolvedPaint{};
    const bool Filled = Fill.Visible || FillPattern;
    const bool Stroked = Stroke.Visible || StrokePattern;
    if (!Filled && !Stroked)
        return;
    double MiterLimit = Style.MiterLimit;
    if (Stroked && Style.Join == TJoin::Miter && MiterLimit > MaxMiterLimit) {
        Document.Note("stroke-miterlimit", "clamped to " + FormatNumber(MaxMiterLimit, 6), Element);
        MiterLimit = MaxMiterLimit;
    }
    if (Stroked && (Style.MiterClip || Style.Arcs) && HasJoinBeyond(Outline, MiterLimit, Style.Arcs))
        Document.Note("stroke-linejoin", std::string(Style.Arcs ? "arcs" : "miter-clip") + " drawn as miter", Element);
    // A copy, because DashedOutline takes it by reference and the style has to stay as it is.
    TCap Cap = Style.Cap;
    std::optional<TOutline> Dashed;
    if (Stroked && Style.DashArray)
        Dashed = DashedOutline(Outline, Element, Context, Cap);
    if (Filled && Stroked && Opacity < 1 && Gathering == 0)
        Document.Note("opacity", "applied to fill and stroke apart: where they overlap it differs", Element);
    // A stroke a transform stretches is drawn as the area it covers, filled: outlined with
    // its pen round in a space scaled by the transform's largest stretch, which keeps the
    // outline's lines as close to its curves there as on the output.
    // A stretch that moves the stroke's edges by less than a hundredth of a unit is drawn
    // as an even stroke.
    std::optional<TOutline> StrokeOutline;
    const TMatrix& M = Context.Matrix;
    // The largest and smallest stretch of the matrix, from the sum of its squares and its
    // determinant. For a scale of 3 by 1 the squares sum to 10, Half is 5 and the determinant 3:
    // the root of 25 - 9 is 4, so Largest is the root of 9, which is 3, and Smallest is 3 / 3 = 1.
    // The max keeps rounding from putting a negative number under the root.
    const double Half = (M.A * M.A + M.B * M.B + M.C * M.C + M.D * M.D) / 2;
    const double Largest = std::sqrt(Half + std::sqrt(std::max(0.0, Half * Half - M.Determinant() * M.Determinant())));
    const double Smallest = Largest > 0 ? std::abs(M.Determinant()) / Largest : 0;
    // Written as a negated comparison so that an undefined result counts as stretched; it then
    // fails the finite test inside and ends as an even stroke with a finding. At stretches of 3
    // and 1, a width of 2 moves edges by 2 and is outlined.
    if (Stroked && !M.IsSimilarity() && !Style.NonScalingStroke &&
        !((Largest - Smallest) * Style.StrokeWidth / 2 <= 0.01)) {
        if (Largest > 0 && std::isfinite(Largest)) {
            // At a largest stretch of 3, a stroke of width 2 is outlined with width 6 on an
            // outline three times the size; the area is then shrunk to a third and put through the
            // matrix.
            TOutline Scaled = Dashed ? *Dashed : Outline;
            Scaled.Transform(Scaling(Largest, Largest));
            StrokeOutline = StrokeArea(Scaled, Style.StrokeWidth * Largest, Cap, Style.Join, MiterLimit, Sweeps);
        }
        if (StrokeOutline)
            StrokeOutline->Transform(M * Scaling(1 / Largest, 1 / Largest));
        else
            Document.Note("stroke", "drawn with an even width where a transform stretches it", Element);
    }
    // A stroke drawn as a filled area can keep its stretched gradient, as AddPath gives fills a
    // frame; one that stays a stroke cannot.
    if (!StrokeOutline && Stroke.Visible && Stroke.Gradient && Stroke.Gradient->Frame) {
        Document.Note("<radialGradient>", "drawn round on a stroke where the SVG stretches it", Element);
        DrawRound(*Stroke.Gradient);
    }

    // From here on Outline is in output coordinates. The stroke's area and the dashes were made
    // from it in user space above, so this must not move up.
    Outline.Transform(Context.Matrix);
    if (!FitCoordinates(Outline, Element))
        return;
    if (Dashed)
        Dashed->Transform(Context.Matrix);
    // Recorded for Overlaps, with half the stroke width added around the outline.
    if (TranslucentGroups > 0) {
        TBounds Bounds = OutlineBounds(Outline);
        if (Stroked && Bounds.Valid) {
            Bounds.MinX -= StrokeWidth / 2;
            Bounds.MinY -= StrokeWidth / 2;
            Bounds.MaxX += StrokeWidth / 2;
            Bounds.MaxY += StrokeWidth / 2;
        }
        Drawn.push_back(Bounds);
    }
    // A pattern paints the area its fill or stroke covers, as polygons the non-zero rule
    // fills; where that area or the pattern cannot be drawn, the fallback paints.
    std::optional<TOutline> FillArea, StrokeAreaOutline;
    std::optional<TPatternPaint> FillTiles, StrokeTiles;
    // A nullopt result makes the caller paint the fallback instead. A pattern that is usable but
    // has no tile to show is not a failure: it comes back without steps and draws nothing.
    const auto Prepare = [&](pugi::xml_node Pattern, std::optional<TOutline>& Area, double Alpha) {
        if (Area && !FitCoordinates(*Area, Element))
            Area.reset();
        if (!Area) {
            Document.Note("<pattern>", "not drawn on an area too complex to clip by: drawn with its fallback", Element);
            return std::optional<TPatternPaint>();
        }
        return PreparePattern(Pattern, OutlineBounds(*Area), Box, Alpha, Context);
    };
    if (FillPattern) {
        // Area becomes a clip under the non-zero rule, so an even-odd fill is first turned into an
        // outline of what it covers; a ring of two circles drawn the same way round would
        // otherwise lose its hole.
        if (Style.FillEvenOdd)
            FillArea = AreaOutline({TLayer{&Outline, true}}, [](const std::vector<bool>& Inside) { return Inside[0]; },
                                   Sweeps);
        else
            FillArea = Outline;
        FillTiles = Prepare(FillPattern, FillArea, FillAlpha);
        if (!FillTiles)
            Fill = Fallback(Style.Fill, FillAlpha);
    }
    if (StrokePattern) {
        // StrokeOutline is copied, not moved: if the pattern fails, the fallback colour is still
        // painted on it. On success it is dropped, as the tiles take its place.
        StrokeAreaOutline = StrokeOutline ? StrokeOutline
                                          : StrokeArea(Dashed ? *Dashed : Outline, StrokeWidth, Cap, Style.Join, MiterLimit, Sweeps);
        StrokeTiles = Prepare(StrokePattern, StrokeAreaOutline, StrokeAlpha);
        if (!StrokeTiles)
            Stroke = Fallback(Style.Stroke, StrokeAlpha);
        else
            StrokeOutline.reset();
    }
    // Read now, because both paints are moved into Path next.
    const bool PathDrawn = Fill.Visible || Stroke.Visible;
    TResolvedPath Path{.Outline = std::move(Outline),
                       .Frame = std::nullopt,
                       .Fill = std::move(Fill),
                       .FillEvenOdd = Style.FillEvenOdd,
                       .Stroke = std::move(Stroke),
                       .StrokeWidth = StrokeWidth,
                       .Cap = Cap,
                       .Join = Style.Join,
                       .MiterLimit = MiterLimit};
    // A fill's tiles go under the path and a stroke's over it, the path holding whatever ordinary
    // paint is left. Where patterns paint everything there is no path, and Between runs by itself
    // in the middle.
    if (FillTiles)
        DrawPattern(*FillTiles, std::move(*FillArea), Element);
    if (PathDrawn)
        AddShape(std::move(Path), std::move(StrokeOutline), std::move(Dashed), StrokeBeforeFill(Style.PaintOrder), Element,
                 Between);
    else if (Between)
        Between();
    if (StrokeTiles)
        DrawPattern(*StrokeTiles, std::move(*StrokeAreaOutline), Element);
}

// Adds fill and stroke as one path where Android can paint them so, else as two, with Between
// called at the right place. StrokeOutline and Dashed are in output coordinates and replace the
// outline for the stroke alone.
void TTreeWalk::AddShape(TResolvedPath Path, std::optional<TOutline> StrokeOutline, std::optional<TOutline> Dashed,
                         bool StrokeFirst, pugi::xml_node Element, const std::function<void()>& Between)
{
    // Android paints a path's fill, then its stroke: a stroke under the fill, one of
    // another outline, or one that markers stand between with the fill, is a path of its own.
    const bool Apart = Path.Fill.Visible && Path.Stroke.Visible && (StrokeFirst || Between);
    if (!Path.Stroke.Visible || (!StrokeOutline && !Dashed && !Apart)) {
        // One part shows, or both in Android's order with nothing between: what stands
        // between comes after the part shown where it is the first, else before it.
        const bool First = Path.Fill.Visible != StrokeFirst;
        if (Between && !First)
            Between();
        AddPath(std::move(Path), Element);
        if (Between && First)
            Between();
        return;
    }
    TResolvedPath Stroked;
    // The area a stretched stroke covers is painted as a fill, so the stroke's paint moves to Fill
    // and no width, cap or join is needed.
    if (StrokeOutline) {
        Stroked.Outline = std::move(*StrokeOutline);
        Stroked.Fill = std::move(Path.Stroke);
    } else {
        Stroked.Outline = Dashed ? std::move(*Dashed) : Path.Outline;
        Stroked.Stroke = std::move(Path.Stroke);
        Stroked.StrokeWidth = Path.StrokeWidth;
        Stroked.Cap = Path.Cap;
        Stroked.Join = Path.Join;
        Stroked.MiterLimit = Path.MiterLimit;
    }
    // What is left of Path is the fill alone; a stroke still marked visible would be drawn a
    // second time.
    Path.Stroke = {};
    // A stroke without length or width covers nothing.
    const bool StrokeShows = !Stroked.Outline.Empty() && FitCoordinates(Stroked.Outline, Element);
    // Called once for each part, with opposite flags, so that each is moved out a single time.
    const auto Add = [&](bool Stroke) {
        if (Stroke && StrokeShows)
            AddPath(std::move(Stroked), Element);
        else if (!Stroke && Path.Fill.Visible)
            AddPath(std::move(Path), Element);
    };
    Add(StrokeFirst);
    if (Between)
        Between();
    Add(!StrokeFirst);
}

// Cuts the outline into dashes, in the same user space it came in. A nullopt result means a solid
// stroke, whether because the dashes are unusable or because they would be too many.
std::optional<TOutline> TTreeWalk::DashedOutline(const TOutline& Outline, pugi::xml_node Element,
                                                 const TContext& Context, TCap& Cap)
{
    const TStyle& Style = Context.Style;
    // Percentages are of the viewport's diagonal divided by the root of 2. For a viewport of 30 by
    // 40 that is 50 / 1.414, about 35.4, so 10% is about 3.5.
    const double Diagonal = std::hypot(Context.Viewport.Width, Context.Viewport.Height) / std::sqrt(2.0);
    const auto UserUnits = [&](const TLength& Length) {
        return Length.Unit == TLengthUnit::Percent ? Length.Value * Diagonal / 100 : Length.Value;
    };
    if (Style.DashArray->TooLong) {
        Document.Note("stroke-dasharray", "drawn solid: more than 1,000 values", Element);
        return std::nullopt;
    }
    // The lengths along the path are of the path's own measure where pathLength gives one,
    // else of the output's where the stroke does not scale, as its width is: a stroke that
    // does not scale under a transform that stretches is dashed along the path as it lies on
    // the output, and the dashes taken back into its user space.
    const TMatrix& M = Context.Matrix;
    const double Mean = M.MeanScale();
    // Only a transform that stretches unevenly needs the path measured on the output; otherwise
    // one factor does. The determinant must not be 0, since the dashes are taken back through the
    // inverse.
    const bool OnOutput = Style.NonScalingStroke && !M.IsSimilarity() && M.Determinant() != 0;
    TOutline Measured = Outline;
    if (OnOutput)
        Measured.Transform(M);
    // A non-scaling dash of 8 at a Scale of 1 under a transform that enlarges by 4 must measure 8
    // on the output, so it is 8 * 1 / 4 = 2 in user space.
    const double Unscaled = OnOutput ? Scale : Style.NonScalingStroke && Mean > 0 ? Scale / Mean : 1;
    double Factor = Unscaled;
    // pathLength replaces the factor: if the path measures 200 and pathLength says 100, the factor
    // is 2 and a dash of 10 becomes 20.
    if (const auto Given = ParseNumber(Element.attribute("pathLength").value()); Given && *Given > 0)
        Factor = OutlineLength(Measured) / *Given;
    TDashPattern Pattern;
    double Sum = 0;
    for (const TLength& Length : Style.DashArray->Lengths) {
        Pattern.Lengths.push_back(UserUnits(Length) * Factor);
        Sum += Pattern.Lengths.back();
    }
    // Dashes that add up to nothing draw the stroke solid, as SVG says.
    if (!(Sum > 0) || !std::isfinite(Sum))
        return std::nullopt;
    if (Pattern.Lengths.size() % 2 == 1)
        Pattern.Lengths.insert(Pattern.Lengths.end(), Pattern.Lengths.begin(), Pattern.Lengths.end());
    Pattern.Offset = UserUnits(Style.DashOffset) * Factor;
    // The stroke width is given in the measure the outline has here, without the factor of
    // pathLength, which applies to lengths along the path but not to its width.
    auto Dashed = DashOutline(Measured, Pattern, Cap, Style.StrokeWidth * Unscaled, DashBudget);
    if (!Dashed)
        Document.Note("stroke-dasharray", "drawn solid: the dashes exceed what a drawable can hold", Element);
    else if (OnOutput)
        Dashed->Transform(Inverse(M));
    return Dashed;
}

// Gives a null node for a plain colour, an id that is not found, or a reference to something else
// such as a gradient, which ResolvePaint handles.
pugi::xml_node TTreeWalk::PatternOf(const TPaint& Paint) const
{
    if (Paint.Kind != TPaint::TKind::Url)
        return {};
    const pugi::xml_node Target = Document.FindId(Paint.Url);
    return Target && LocalName(Target) == "pattern" ? Target : pugi::xml_node();
}

// Resolves a pattern's content once, at its first tile, and lists the steps at which DrawPattern
// repeats it over Area. Of its results, nullopt asks for the fallback paint, while a paint without
// steps means that the pattern is fine but shows nothing here.
std::optional<TTreeWalk::TPatternPaint> TTreeWalk::PreparePattern(pugi::xml_node Pattern,
                                                                  const TBounds& Area, const TBounds& Box,
                                                                  double Alpha, const TContext& Context)
{
    auto Tiles = Patterns.Tiles(Pattern, Box, Context.Viewport);
    if (!Tiles)
        return std::nullopt;
    // Reached when a shape inside the tile is painted with the pattern being prepared. The element
    // the content comes from is compared, so that two patterns sharing one content are caught too.
    if (std::ranges::find(PatternStack, Tiles->ContentFrom) != PatternStack.end()) {
        Document.Note("<pattern>", "not drawn: its content refers to it; drawn with its fallback", Pattern);
        return std::nullopt;
    }
    TPatternPaint Paint;
    Paint.Full = Context.Matrix * Tiles->Transform;
    const double Det = Paint.Full.Determinant();
    if (!Area.Valid || !(Alpha > 0) || Det == 0 || !std::isfinite(Det))
        return Paint;
    // The tiles that meet the area's bounds, found in the pattern's space.
    const TMatrix Back = Inverse(Paint.Full);
    TBounds Span;
    for (const TPoint Corner : {TPoint{Area.MinX, Area.MinY}, TPoint{Area.MaxX, Area.MinY},
                                TPoint{Area.MinX, Area.MaxY}, TPoint{Area.MaxX, Area.MaxY}})
        Span.Add(Back.Apply(Corner));
    // Column and row numbers of the tiles, the upper ones exclusive. With tiles 10 wide from 0 and
    // an area from 12 to 35, I0 is 1 and I1 is 4: columns 1 to 3 cover 10 to 40.
    const double I0 = std::floor((Span.MinX - Tiles->X) / Tiles->Width);
    const double I1 = std::ceil((Span.MaxX - Tiles->X) / Tiles->Width);
    const double J0 = std::floor((Span.MinY - Tiles->Y) / Tiles->Height);
    const double J1 = std::ceil((Span.MaxY - Tiles->Y) / Tiles->Height);
    const auto TooMany = [&] {
        Document.Note("<pattern>", "not drawn: its tiles exceed what a drawable can hold; drawn with its fallback",
                      Pattern);
        return std::nullopt;
    };
    // Tested before the content is resolved and before the loops run, which could otherwise go on
    // for billions of tiles. The negated form also refuses an undefined count.
    if (!((I1 - I0) * (J1 - J0) <= static_cast<double>(CopiedPaths)))
        return TooMany();

    // Built from scratch, not from Context: a tile's content takes its style from the pattern and
    // not from the shape it paints. The shape's opacity comes in as Alpha and is multiplied into
    // the content's shapes.
    TContext Inner;
    Inner.Matrix = Paint.Full * Tiles->Content;
    Inner.Viewport = Tiles->View;
    Inner.Depth = Context.Depth + 1;
    Inner.Opacity = Alpha;
    Cascade.Compute(Tiles->ContentFrom, TStyle{}, Tiles->View, Inner.Style);
    Inner.Viewport.FontSize = Inner.Style.FontSize;
    TResolvedDrawing* const Outer = Drawing;
    // Content is resolved into the paint itself, in output coordinates at the place of the first
    // tile. Drawing and PatternStack are put back below before a return can happen.
    Drawing = &Paint.Content;
    PatternStack.push_back(Tiles->ContentFrom);
    const std::size_t DrawnBefore = Drawn.size();
    const bool Translucent = Alpha < 1;
    TranslucentGroups += Translucent ? 1 : 0;
    ResolveChildren(Tiles->ContentFrom, Inner);
    TranslucentGroups -= Translucent ? 1 : 0;
    if (Translucent && Overlaps(DrawnBefore))
        Document.Note("<pattern>", "its opacity applied to each shape of a tile: where they overlap it differs", Pattern);
    // The tile's boxes are dropped, because the painted shape has already recorded its own box for
    // a group around it.
    Drawn.resize(DrawnBefore);
    PatternStack.pop_back();
    Drawing = Outer;

    // What one tile adds, and where its content reaches.
    std::size_t Paths = Tiles->Clipped ? 1 : 0, Points = Tiles->Clipped ? 4 : 0;
    TBounds Reach;
    for (const TResolvedItem& Item : Paint.Content.Items()) {
        ++Paths;
        Points += Item.Path.Outline.Points.size();
        if (Item.Kind != TResolvedItem::TKind::Path)
            continue;
        TBounds Drawn = OutlineBounds(OutputOutline(Item.Path));
        // How far a stroke may reach past its outline: a miter by the limit times half the width,
        // a square cap by about 1.41 times it, which 1.5 covers. A width of 2 with a miter limit
        // of 4 gives 4.
        const double Out = Item.Path.Stroke.Visible ? Item.Path.StrokeWidth / 2 * std::max(Item.Path.MiterLimit, 1.5) : 0;
        if (!Drawn.Valid)
            continue;
        Reach.Add({Drawn.MinX - Out, Drawn.MinY - Out});
        Reach.Add({Drawn.MaxX + Out, Drawn.MaxY + Out});
    }
    if (!Reach.Valid)
        return Paint;
    TOutline First = RectangleOutline(Tiles->X, Tiles->Y, Tiles->Width, Tiles->Height);
    First.Transform(Paint.Full);
    const TBounds FirstTile = OutlineBounds(First);
    // Content that overflows its tile overlaps the next tiles' copies.
    if (Translucent && !Tiles->Clipped &&
        (Reach.MinX < FirstTile.MinX || Reach.MinY < FirstTile.MinY || Reach.MaxX > FirstTile.MaxX ||
         Reach.MaxY > FirstTile.MaxY))
        Document.Note("<pattern>", "its opacity applied to each shape of a tile: where they overlap it differs", Pattern);
    // Stepping by whole tiles is a plain move on the output even under a turned matrix, so the
    // distance between two mapped corners serves for the entire content.
    const TPoint Origin = Paint.Full.Apply({Tiles->X, Tiles->Y});
    for (double J = J0; J < J1; ++J)
        for (double I = I0; I < I1; ++I) {
            const TPoint Step = Paint.Full.Apply({Tiles->X + I * Tiles->Width, Tiles->Y + J * Tiles->Height});
            const double Dx = Step.X - Origin.X, Dy = Step.Y - Origin.Y;
            const auto Meets = [&](const TBounds& Bounds) {
                const TBounds Moved{Bounds.MinX + Dx, Bounds.MinY + Dy, Bounds.MaxX + Dx, Bounds.MaxY + Dy, true};
                return Moved.Intersects(Area);
            };
            // A step is kept if its content can meet the area and, where the tile clips, if the
            // tile itself does; steps that would paint nothing use up no budget.
            if (Meets(Reach) && (!Tiles->Clipped || Meets(FirstTile)))
                Paint.Steps.emplace_back(I, J);
        }
    // Checked again with the true cost: 30 steps of a clipped tile with two paths take 90 paths.
    // The budget is charged only after both limits hold.
    if (Paint.Steps.size() * Paths > CopiedPaths || Paint.Steps.size() * Points > CopiedPoints)
        return TooMany();
    CopiedPaths -= Paint.Steps.size() * Paths;
    CopiedPoints -= Paint.Steps.size() * Points;
    // Moved last, since the steps above are still computed from Tiles.
    Paint.Tiles = std::move(*Tiles);
    return Paint;
}

// Repeats the tile prepared by PreparePattern at its steps, inside one clip of the painted area.
// Paths go straight to Drawing->AddPath: the content came through this class's AddPath already,
// which split off stretched gradients.
void TTreeWalk::DrawPattern(const TPatternPaint& Paint, TOutline Area, pugi::xml_node Element)
{
    if (Paint.Steps.empty())
        return;
    const TPatternTiles& Tiles = Paint.Tiles;
    const bool Upright = Paint.Full.B == 0 && Paint.Full.C == 0;
    const TPoint Origin = Paint.Full.Apply({Tiles.X, Tiles.Y});
    Drawing->OpenClip(std::move(Area));
    for (const auto& [I, J] : Paint.Steps) {
        const TPoint Step = Paint.Full.Apply({Tiles.X + I * Tiles.Width, Tiles.Y + J * Tiles.Height});
        const TMatrix Move = Translation(Step.X - Origin.X, Step.Y - Origin.Y);
        bool TileClip = false;
        if (Tiles.Clipped) {
            TOutline Tile = RectangleOutline(Tiles.X + I * Tiles.Width, Tiles.Y + J * Tiles.Height, Tiles.Width,
                                             Tiles.Height);
            Tile.Transform(Paint.Full);
            TileClip = FitCoordinates(Tile, Element);
            if (TileClip)
                Drawing->OpenClip(std::move(Tile));
        }
        for (const TResolvedItem& Item : Paint.Content.Items()) {
            if (Item.Kind == TResolvedItem::TKind::EndClip) {
                Drawing->CloseClip();
                continue;
            }
            TResolvedPath Path = Item.Path;
            // A framed path has its outline and gradient in the frame's coordinates, so moving the
            // frame moves both. Without a frame, the outline and the gradient's points are moved
            // one by one.
            if (Path.Frame) {
                Path.Frame = Move * *Path.Frame;
            } else {
                Path.Outline.Transform(Move);
                for (TResolvedPaint* Painted : {&Path.Fill, &Path.Stroke})
                    if (Painted->Gradient) {
                        Painted->Gradient->Start = Move.Apply(Painted->Gradient->Start);
                        Painted->Gradient->End = Move.Apply(Painted->Gradient->End);
                    }
                FitCoordinates(Path.Outline, Element);
            }
            if (Item.Kind == TResolvedItem::TKind::Clip)
                Drawing->OpenClip(std::move(Path.Outline));
            else
                Drawing->AddPath(std::move(Path));
        }
        if (TileClip && Upright)
            Drawing->CloseBoundsClip();
        else if (TileClip)
            Drawing->CloseClip();
    }
    Drawing->CloseClip();
}

// Adds one path to the current drawing, split in two where its fill has a stretched gradient. The
// fill is added before the stroke, which is the order Android paints a single path in.
void TTreeWalk::AddPath(TResolvedPath Path, pugi::xml_node Element)
{
    if (Path.Fill.Visible && Path.Fill.Gradient && Path.Fill.Gradient->Frame) {
        // A stretched radial gradient is drawn round in its frame, the fill's outline
        // written there; the stroke, whose width the frame would stretch, follows apart.
        TResolvedPath Filled;
        Filled.Outline = Path.Outline;
        // Copied before the paint is moved away, and cleared on the gradient afterwards, since the
        // path now carries the frame and the stretch would otherwise be recorded twice.
        Filled.Frame = Path.Fill.Gradient->Frame;
        Filled.Fill = std::move(Path.Fill);
        Filled.FillEvenOdd = Path.FillEvenOdd;
        Filled.Fill.Gradient->Frame.reset();
        // Taken through the inverse, so that the frame brings the outline back to where it was.
        Filled.Outline.Transform(Inverse(*Filled.Frame));
        if (FitCoordinates(Filled.Outline, Element))
            Drawing->AddPath(std::move(Filled));
        Path.Fill = {};
        if (!Path.Stroke.Visible)
            return;
    }
    Drawing->AddPath(std::move(Path));
}

// Puts the start, middle and end markers on the vertices of a shape. The markers are looked up
// once before the walk over the vertices, so a missing one is reported once for its property and
// not at each vertex.
void TTreeWalk::DrawMarkers(pugi::xml_node Element, const TContext& Context, const TOutline& Outline,
                            const std::vector<std::size_t>& ArcPieces, const TBounds& Box)
{
    struct TUsed {
        pugi::xml_node Marker;
        TMarkerFrame Frame;
    };
    const auto Find = [&](const std::string& Id) -> std::optional<TUsed> {
        if (Id.empty())
            return std::nullopt;
        const pugi::xml_node Marker = Document.FindId(Id);
        if (!Marker || LocalName(Marker) != "marker") {
            Document.Note("marker", "not drawn: no <marker> with id \"" + Id + "\"", Element);
            return std::nullopt;
        }
        // The marker is being drawn already, which happens when a shape inside it asks for the
        // same marker.
        if (std::ranges::find(CopyStack, Marker) != CopyStack.end()) {
            Document.Note("marker", "not drawn: it refers to itself", Element);
            return std::nullopt;
        }
        TMarkerFrame Frame = ReadMarkerFrame(Marker, Context.Viewport);
        if (!Frame.Draws())
            return std::nullopt;
        return TUsed{Marker, Frame};
    };
    const TStyle& Style = Context.Style;
    const std::optional<TUsed> Start = Find(Style.MarkerStart);
    const std::optional<TUsed> Mid = Find(Style.MarkerMid);
    const std::optional<TUsed> End = Find(Style.MarkerEnd);
    // Lets context-fill and context-stroke inside a marker find the shape's paints. It lives until
    // the last marker of this call is drawn.
    const TPaintContext Source{.Style = &Style,
                               .Matrix = Context.Matrix,
                               .Box = Box,
                               .Viewport = Context.Viewport,
                               .Element = Element,
                               .Outer = Context.PaintSource};
    const auto Draw = [&](const std::optional<TUsed>& Used, const TMarkerVertex& Vertex, bool First) {
        if (!Used)
            return;
        const TMarkerFrame& Frame = Used->Frame;
        // A fixed angle wins; otherwise the marker follows the path, turned round at the start if
        // it asks for that. A direction of 30 becomes 210 there.
        const double Angle = Frame.Angle ? *Frame.Angle : Vertex.Angle + (First && Frame.ReverseAtStart ? 180 : 0);
        DrawMarker(Used->Marker, Frame, Context, Vertex.At, Angle, Source);
    };
    // Each vertex is known for a middle one once the next is found.
    TMarkerVertex Vertex, Last;
    std::size_t Count = 0;
    // For vertices A, B and C: A gets the start marker, B waits in Last, and on reaching C the
    // middle marker is drawn at B; after the loop C gets the end marker. A path with a single
    // vertex gets both start and end on it.
    for (TMarkerVertices Walk(Outline, ArcPieces); Walk.Next(Vertex); ++Count) {
        if (Count == 0)
            Draw(Start, Vertex, true);
        else if (Count > 1)
            Draw(Mid, Last, false);
        Last = Vertex;
    }
    if (Count > 0)
        Draw(End, Last, false);
}

// Draws one copy of a marker at a vertex, in the shape's space and with the marker's own style.
// Once MarkerPoints is 0 the limit has been reported, and further copies are passed over.
void TTreeWalk::DrawMarker(pugi::xml_node Marker, const TMarkerFrame& Frame, const TContext& Shape, TPoint At,
                           double Angle, const TPaintContext& Source)
{
    // Scaled to nothing by a stroke width of 0, the marker draws nothing.
    const double Scale = Frame.StrokeWidthUnits ? Shape.Style.StrokeWidth : 1;
    if (MarkerPoints == 0 || Scale <= 0)
        return;
    // Spent, the budget names the marker as what makes the copies.
    CopyStack.push_back(Marker);
    const bool Taken = TakeBudget(Marker);
    CopyStack.pop_back();
    if (!Taken)
        return;
    TContext Context;
    Context.Depth = Shape.Depth + 1;
    Context.Style = MarkerStyle(Marker);
    if (!Context.Style.ClipPath.empty() || !Context.Style.Mask.empty())
        Document.Note("clip-path or mask on <marker>", "ignored", Marker);
    if (Context.Style.Filtered)
        Document.Note("filter", "ignored", Marker);
    // Shape.Opacity lacks the shape's own opacity, as for every shape, so it is multiplied in here
    // along with the marker's.
    Context.Opacity = Shape.Opacity * Shape.Style.Opacity * Context.Style.Opacity;
    Context.PaintSource = &Source;
    // Read from the right: the marker is scaled, turned, moved to its vertex and then put through
    // the shape's matrix. With a stroke width of 2, a point 3 units out lies 6 from the vertex in
    // the shape's space.
    Context.Matrix = Shape.Matrix * Translation(At.X, At.Y) * Rotation(Angle) * Scaling(Scale, Scale);
    if (!Context.Matrix.IsFinite()) {
        Document.Note("transform", "beyond any number Android reads: not drawn", Marker);
        return;
    }
    const TMatrix Into = Frame.ContentMatrix();
    std::optional<TOutline> Clip;
    // The clip outline is in the content's coordinates, while DrawViewport expects one from
    // outside them, so it goes through Into first.
    if (Frame.Clipped) {
        Clip = Frame.ClipOutline();
        Clip->Transform(Into);
    }
    // A marker at an opacity is gathered and drawn whole, as a group at one is.
    const std::size_t StepsBefore = Drawing->Items().size();
    TResolvedDrawing* const Outer = Drawing;
    std::optional<TResolvedDrawing> Gathered;
    if (Context.Style.Opacity < 1) {
        Drawing = &Gathered.emplace();
        ++Gathering;
    }
    CopyStack.push_back(Marker);
    DrawViewport(Marker, Context, Clip, Into, Frame.ContentViewport(Context.Style.FontSize), true);
    CopyStack.pop_back();
    if (Gathered) {
        --Gathering;
        Drawing = Outer;
        DrawWhole(*Gathered, Context.Opacity, Marker);
    }
    std::size_t Added = 0;
    for (std::size_t I = StepsBefore; I < Drawing->Items().size(); ++I)
        Added += Drawing->Items()[I].Path.Outline.Points.size();
    // The copy that reaches the limit stays in the drawing; setting the budget to 0 stops those
    // after it.
    if (Added < MarkerPoints) {
        MarkerPoints -= Added;
        return;
    }
    MarkerPoints = 0;
    Document.Note("marker", "not all drawn: the copies it makes exceed what a drawable can hold", Marker);
}

// A marker's style follows from where it is defined, not from the shape that uses it, so it is
// computed along the marker's own ancestors. The result is kept for each marker, as a path may ask
// for it at thousands of vertices.
const TStyle& TTreeWalk::MarkerStyle(pugi::xml_node Marker)
{
    const auto [Found, Added] = MarkerStyles.try_emplace(Marker.internal_object());
    if (!Added)
        return Found->second;
    std::vector<pugi::xml_node> Line;
    // Collected from the marker up to the root element, where the document node ends the loop, and
    // then gone through backwards so that each style is computed from its parent's.
    for (pugi::xml_node Node = Marker; Node.type() == pugi::node_element; Node = Node.parent())
        Line.push_back(Node);
    TStyle Parent;
    for (auto Node = Line.rbegin(); Node != Line.rend(); ++Node) {
        TViewport View = RootViewport;
        View.FontSize = Parent.FontSize;
        // Each round overwrites the stored style with that of the next element down, so the last
        // one leaves the marker's own there.
        Cascade.Compute(*Node, Parent, View, Found->second);
        Parent = Found->second;
    }
    return Found->second;
}

// Resolves a paint, following context-fill and context-stroke to the element they stand for. That
// paint may be a context paint itself, as for a marker within a marker; each step moves on to
// From->Outer, so the recursion ends at the latest when no context is left and the paint is
// invisible.
TResolvedPaint TTreeWalk::ResolvePaint(const TPaint& Paint, double Alpha, const TStyle& Style, const TMatrix& Matrix,
                                       const TBounds& Box, const TViewport& View, pugi::xml_node Element,
                                       const TPaintContext* From)
{
    if (Paint.Kind != TPaint::TKind::ContextFill && Paint.Kind != TPaint::TKind::ContextStroke)
        return Paints.Resolve(Paint, Alpha, Style, Matrix, Box, View, Element);
    if (!From)
        return {};
    // The context's paint in its own space, at the opacity of what it paints here.
    const TStyle& Context = *From->Style;
    const TPaint& Taken = Paint.Kind == TPaint::TKind::ContextFill ? Context.Fill : Context.Stroke;
    // The space, box and style are those of the context element, so that a gradient lies as it
    // does there, while Alpha stays that of the shape being painted here.
    TResolvedPaint Resolved =
        ResolvePaint(Taken, Alpha, Context, From->Matrix, From->Box, From->Viewport, From->Element, From->Outer);
    // Colours carry over as they are; only references can lose something, and the findings below
    // say what.
    if (Taken.Kind != TPaint::TKind::Url)
        return Resolved;
    const std::string Subject = Paint.Kind == TPaint::TKind::ContextFill ? "context-fill" : "context-stroke";
    const std::string_view Target = LocalName(Document.FindId(Taken.Url));
    if (Target == "pattern")
        Document.Note(Subject, "of a <pattern>: drawn with its fallback", Element);
    else if (!Resolved.Visible && !From->Box.Valid && (Target == "linearGradient" || Target == "radialGradient"))
        Document.Note(Subject, "not drawn: a gradient in the bounding box of a <use>", Element);
    return Resolved;
}

} // namespace quillmere::detail
