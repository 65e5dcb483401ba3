/*
 * Turns an element's clip-path and mask into geometry: a clip becomes an outline to intersect
 * with, a mask becomes an outline with one alpha, a few regions of differing weight, or a
 * gradient's alpha over an area. Clip runs ClipPathArea and then MaskArea. MaskArea gathers the
 * mask's content as flat pieces through MaskPieces and ShapePieces, in drawing order, and then
 * combines them. Three members are shared across the recursion: Resolving is the stack of clip
 * paths and masks being worked out, BoxBudget counts down the elements visited, and Sweeps limits
 * the work of combining outlines. Failing to express something is kept apart from hiding the
 * element: the first leaves the clip or mask unused, the second draws nothing.
 */
#include "svg/ClipsAndMasks.h"

#include "svg/ElementKinds.h"
#include "svg/Regions.h"
#include "svg/Shapes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

namespace quillmere::detail {
namespace {

// The one outline that covers what the pieces cover together: appended where that is exact
// (non-zero figures of one direction, unclipped), else their areas' union as polygons;
// appended, Complex, where they hold too many lines for that or Sweeps is spent.
TOutline PiecesOutline(const std::vector<TClipPiece>& Pieces, TSweepBudget& Sweeps, bool& Complex)
{
    // A single non-zero rule is applied to what is appended, so an even-odd piece would lose its
    // holes, and a clip has no place in a merged outline.
    bool Appendable = std::ranges::none_of(Pieces, [](const TClipPiece& Piece) { return Piece.EvenOdd || !Piece.Clips.empty(); });
    if (Appendable && Pieces.size() > 1) {
        int First = 0;
        // Overlapping figures of opposite direction would cancel: windings +1 and -1 sum to 0 and
        // leave a hole, while +1 and +1 sum to 2 and stay covered. First is 0 until the first
        // piece has set it.
        for (const TClipPiece& Piece : Pieces) {
            int Direction = 0;
            if (!IsOneFigure(Piece.Outline, Direction) || (First != 0 && Direction != First)) {
                Appendable = false;
                break;
            }
            First = Direction;
        }
    }
    TOutline Combined;
    if (Appendable) {
        for (const TClipPiece& Piece : Pieces)
            Combined.Append(Piece.Outline);
        return Combined;
    }
    // Each piece is its outline and the outlines of its clip, one after another.
    std::vector<TLayer> Layers;
    // Index in Layers of the first layer of a piece, with the total added last so that piece P
    // spans Starts[P] to Starts[P + 1]. A piece with one clip followed by one without gives 0, 2,
    // 3.
    std::vector<std::size_t> Starts;
    for (const TClipPiece& Piece : Pieces) {
        Starts.push_back(Layers.size());
        Layers.push_back({&Piece.Outline, Piece.EvenOdd});
        for (const TOutline& Clip : Piece.Clips)
            Layers.push_back({&Clip, false});
    }
    Starts.push_back(Layers.size());
    // Inside holds one flag per layer. A point is covered when some piece has it within its
    // outline and within its whole list of clips at once.
    const auto Covered = [&](const std::vector<bool>& Inside) {
        for (std::size_t P = 0; P + 1 < Starts.size(); ++P)
            if (std::all_of(Inside.begin() + static_cast<std::ptrdiff_t>(Starts[P]),
                            Inside.begin() + static_cast<std::ptrdiff_t>(Starts[P + 1]), [](bool In) { return In; }))
                return true;
        return false;
    };
    if (auto Area = AreaOutline(Layers, Covered, Sweeps))
        return std::move(*Area);
    // This fallback leaves out the pieces' clips and even-odd rules, so the result can cover more
    // than the pieces do. Complex tells the caller to note it.
    Complex = true;
    for (const TClipPiece& Piece : Pieces)
        Combined.Append(Piece.Outline);
    return Combined;
}

// A mask's weight of an opaque colour: the luminance of its sRGB values, as librsvg and
// browsers take it, or of its linear values where the mask's color-interpolation says so.
double Luminance(std::uint32_t Argb, bool Linear)
{
    // Masks the low byte itself, so callers shift the channel down and need not strip the higher
    // ones. The alpha byte plays no part here. Grey 0x80 gives 128 / 255 = 0.502 as it stands and
    // about 0.216 when linear.
    const auto Channel = [Linear](std::uint32_t Value) {
        const double C = static_cast<double>(Value & 0xFF) / 255;
        return !Linear ? C : C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4);
    };
    return 0.2125 * Channel(Argb >> 16) + 0.7154 * Channel(Argb >> 8) + 0.0721 * Channel(Argb);
}

// A piece's area by the non-zero rule within its clips, less what the pieces Over cover
// within theirs; nullopt when the sweep cannot say it.
std::optional<TOutline> PieceArea(const TClipPiece& Piece, const std::vector<const TClipPiece*>& Over,
                                  TSweepBudget& Sweeps)
{
    // With nothing to subtract, no clip and the non-zero rule, the outline already is the area,
    // which spares the sweep budget.
    if (Over.empty() && !Piece.EvenOdd && Piece.Clips.empty())
        return Piece.Outline;
    std::vector<TLayer> Layers;
    std::vector<std::size_t> Starts;
    const auto Stack = [&](const TClipPiece& Each) {
        Starts.push_back(Layers.size());
        Layers.push_back({&Each.Outline, Each.EvenOdd});
        for (const TOutline& Clip : Each.Clips)
            Layers.push_back({&Clip, false});
    };
    // Piece must be stacked first: the test below takes index 0 as the area to keep and the later
    // indexes as areas to remove.
    Stack(Piece);
    for (const TClipPiece* Above : Over)
        Stack(*Above);
    Starts.push_back(Layers.size());
    const auto Covers = [&](const std::vector<bool>& Inside, std::size_t P) {
        return std::all_of(Inside.begin() + static_cast<std::ptrdiff_t>(Starts[P]),
                           Inside.begin() + static_cast<std::ptrdiff_t>(Starts[P + 1]), [](bool In) { return In; });
    };
    // Keeps a point that lies in piece 0 and in none of the pieces above it. An upper piece
    // removes what its own clips let through, not its whole outline.
    return AreaOutline(Layers, [&](const std::vector<bool>& Inside) {
        if (!Covers(Inside, 0))
            return false;
        for (std::size_t P = 1; P + 1 < Starts.size(); ++P)
            if (Covers(Inside, P))
                return false;
        return true;
    }, Sweeps);
}

// Regions of differing weights: as many copies of what a mask masks are drawn.
constexpr std::size_t MaxWeighedRegions = 16;
// Pieces compared with one another to find those regions.
constexpr std::size_t MaxWeighedPieces = 64;

// The regions solid Pieces of Weights leave, each of one weight: a piece loses what opaque
// pieces drawn over it cover. nullopt where a translucent piece lies over one that weighs,
// where the regions or pieces are too many, or where a sweep cannot say them (Complex).
std::optional<std::vector<std::pair<TOutline, double>>> WeighedRegions(const std::vector<TClipPiece>& Pieces,
                                                                       const std::vector<double>& Weights,
                                                                       TSweepBudget& Sweeps, bool& Complex)
{
    // Pieces are compared pairwise, so 64 of them mean at most 64 * 63 / 2 = 2016 comparisons.
    if (Pieces.size() > MaxWeighedPieces)
        return std::nullopt;
    std::vector<TBounds> Bounds;
    for (const TClipPiece& Piece : Pieces)
        Bounds.push_back(OutlineBounds(Piece.Outline));
    // Judged on the 8-bit alpha after the piece's own alpha is applied, so an opaque colour at a
    // reduced opacity counts as translucent.
    const auto Opaque = [&](std::size_t I) { return (WithAlpha(Pieces[I].Fill.Argb, Pieces[I].FillAlpha) >> 24) == 0xFF; };
    std::vector<std::pair<int, TOutline>> Regions;
    for (std::size_t I = 0; I < Pieces.size(); ++I) {
        // Weights are rounded to steps of 1/255 so that regions can be matched by an integer:
        // 0.2125 * 255 = 54.19 becomes level 54.
        const int Level = static_cast<int>(std::lround(Weights[I] * 255));
        std::vector<const TClipPiece*> Over;
        for (std::size_t J = I + 1; J < Pieces.size(); ++J) {
            // Clips can only shrink a piece, so outlines with disjoint bounds prove that the two
            // do not overlap, even though the clips are not looked at.
            if (!Bounds[I].Intersects(Bounds[J]))
                continue;
            // Where a translucent piece overlaps, the weight would be a blend of both, which a
            // region of one weight cannot hold. Over a piece of level 0 it does no harm, since
            // that piece adds nothing.
            if (!Opaque(J) && Level > 0)
                return std::nullopt;
            Over.push_back(&Pieces[J]);
        }
        // A piece of no weight leaves no region, but it has already been subtracted from the
        // pieces below it. A black circle over a white square thus leaves one region, the square
        // with a hole.
        if (Level == 0)
            continue;
        auto Area = PieceArea(Pieces[I], Over, Sweeps);
        if (!Area) {
            Complex = true;
            return std::nullopt;
        }
        // Areas of one level may be appended without another sweep: a lower piece has lost what
        // the upper ones cover, so they do not overlap.
        const auto Same = std::ranges::find(Regions, Level, &std::pair<int, TOutline>::first);
        if (Same != Regions.end())
            Same->second.Append(*Area);
        else
            Regions.emplace_back(Level, std::move(*Area));
    }
    if (Regions.size() > MaxWeighedRegions)
        return std::nullopt;
    std::vector<std::pair<TOutline, double>> Out;
    // An area can be empty when upper pieces cover it entirely. It was still counted against
    // MaxWeighedRegions above.
    for (auto& [Level, Area] : Regions)
        if (!Area.Empty())
            Out.emplace_back(std::move(Area), Level / 255.0);
    return Out;
}

} // namespace

// Adds to Box the bounds of the shapes under Element, with Matrix taking Element's user space to
// the space of Box. True means measured, even if nothing was added; false means that the size
// cannot be told, and Box may then be partly filled.
bool TClipsAndMasks::AddBounds(pugi::xml_node Element, const TStyle& Style, const TMatrix& Matrix,
                               const TViewport& View, int Depth, TBounds& Box)
{
    constexpr int MaxDepth = 256;
    // Depth guards the call stack, while BoxBudget limits the total number of elements visited and
    // is not given back when a measurement ends.
    if (BoxBudget == 0 || Depth > MaxDepth)
        return false;
    --BoxBudget;
    const std::string_view Name = LocalName(Element);
    if (IsShapeElement(Name)) {
        // The outline is transformed before it is bounded, so under a rotation the box fits the
        // shape itself rather than the corners of an upright box around it.
        if (auto Outline = ShapeOutline(Document, Element, Name, View, Style)) {
            Outline->Transform(Matrix);
            const TBounds Bounds = OutlineBounds(*Outline);
            if (Bounds.Valid) {
                Box.Add({Bounds.MinX, Bounds.MinY});
                Box.Add({Bounds.MaxX, Bounds.MaxY});
            }
        }
        return true;
    }
    if (Name == "svg" || Name == "symbol")
        return false;
    // Computes the child's style and transform before descending. A child that is not displayed or
    // fails its conditions returns true, because it adds nothing and does not spoil the
    // measurement.
    const auto Child = [&](pugi::xml_node Node, const TMatrix& Outer) {
        TStyle Own;
        Cascade.Compute(Node, Style, View, Own);
        if (Own.DisplayNone || !MeetsConditions(Node))
            return true;
        return AddBounds(Node, Own, Outer * OwnTransform(Document, Node, Own, View), View, Depth + 1, Box);
    };
    if (Name == "use") {
        const pugi::xml_node Target = Document.FindId(HrefId(Element));
        // A use that points at itself or at an element around it would contain itself, so it adds
        // nothing. Longer loops through several uses are stopped by MaxDepth or BoxBudget.
        for (pugi::xml_node Ancestor = Element; Ancestor; Ancestor = Ancestor.parent())
            if (Ancestor == Target)
                return true;
        return !Target || Child(Target, Matrix);
    }
    if (!IsOneOf(Name, GroupingElements))
        return true;
    for (const pugi::xml_node Node : Element.children())
        if (Node.type() == pugi::node_element) {
            if (!Child(Node, Matrix))
                return false;
            // A switch shows its first child whose conditions are met, so later ones must not
            // widen the box. That child ends the search even if its display is none.
            if (Name == "switch" && MeetsConditions(Node))
                break;
        }
    return true;
}

// Returns the matrix from the unit square to the bounding box: for a box from (10, 20) to (110,
// 70), the point (0.5, 0.5) goes to (60, 45). The result is nullopt both for a box that cannot be
// measured, which is noted, and for one without width or height, which is not; callers decide what
// that means.
std::optional<TMatrix> TClipsAndMasks::BoxMatrix(const char* What, pugi::xml_node Element, const pugi::xml_node* Shape,
                                                 const TBounds* GroupBox, const TViewport& View)
{
    TBounds Box;
    // A box supplied for a group saves measuring it again. A shape is measured from its own
    // geometry even when a group box is passed.
    if (GroupBox && !Shape) {
        Box = *GroupBox;
    } else {
        // Geometry is not inherited: an element's own declarations give it whatever its parent's style.
        TStyle Style;
        // What is measured here is drawn too, which notes what it finds.
        Document.HoldNotes(true);
        Cascade.Compute(Shape ? *Shape : Element, TStyle{}, View, Style);
        // Element's own transform is not applied here while those of its descendants are, which
        // gives the box in Element's user space. HoldNotes must be switched back before the note
        // below.
        const bool Measured = AddBounds(Shape ? *Shape : Element, Style, {}, View, 0, Box);
        Document.HoldNotes(false);
        if (!Measured) {
            Document.Note(What, "ignored: object bounding box units on a group holding a viewport or too much to measure",
                          Element);
            return std::nullopt;
        }
    }
    // A horizontal line has a box of height 0, and scaling by that would flatten whatever is
    // placed in its units.
    if (!Box.Valid || Box.Width() <= 0 || Box.Height() <= 0)
        return std::nullopt;
    return Translation(Box.MinX, Box.MinY) * Scaling(Box.Width(), Box.Height());
}

// Returns false when nothing of the element is left to draw. Clipping may then be partly filled,
// for instance by a clip path that was added before the mask turned out to hide everything. Shape
// is null for a group.
bool TClipsAndMasks::Clip(pugi::xml_node Element, const TStyle& Style, const TMatrix& Matrix, const TViewport& View,
                          const pugi::xml_node* Shape, TClipping& Clipping, const TBounds* GroupBox)
{
    if (!Style.ClipPath.empty() && !ClipPathArea(Style.ClipPath, Element, Matrix, View, Shape, Clipping.Clips))
        return false;
    if (!Style.Mask.empty()) {
        bool Hidden = false;
        MaskArea(Style.Mask, Element, Matrix, View, Shape, GroupBox, Clipping, Hidden);
        if (Hidden)
            return false;
    }
    return true;
}

// Appends to Clips the area the clip path leaves, in the space Matrix leads to; entries in Clips
// are to be intersected. An unusable reference returns true and leaves the element unclipped,
// whereas false means that the clip leaves nothing.
bool TClipsAndMasks::ClipPathArea(std::string_view Reference, pugi::xml_node Element, const TMatrix& Matrix,
                                  const TViewport& View, const pugi::xml_node* Shape, std::vector<TOutline>& Clips)
{
    const auto Id = UrlReference(Reference);
    const pugi::xml_node ClipPath = Id ? Document.FindId(*Id) : pugi::xml_node();
    if (!ClipPath || LocalName(ClipPath) != "clipPath") {
        if (Id)
            Document.Note("clip-path", "ignored: no <clipPath> with id \"" + *Id + "\"", Element);
        else
            Document.Note("clip-path", "ignored: only a reference to a <clipPath> is drawn", Element);
        return true;
    }
    // MaskArea puts its masks on the same stack, so a loop that runs through both clip paths and
    // masks is found too.
    if (std::ranges::find(Resolving, ClipPath) != Resolving.end()) {
        Document.Note("clip-path", "not drawn: the clip refers to itself", Element);
        return false;
    }
    TStyle ClipStyle;
    Cascade.ComputeInTree(ClipPath, View, ClipStyle);
    // The clip's transform applies over its units, as browsers draw it.
    TMatrix ClipMatrix = Matrix * OwnTransform(Document, ClipPath, ClipStyle, View);
    if (std::string_view(ClipPath.attribute("clipPathUnits").value()) == "objectBoundingBox") {
        const auto Units = BoxMatrix("clipPathUnits", Element, Shape, nullptr, View);
        // A shape without a usable box is hidden, while a group stays drawn without this clip.
        if (!Units)
            return Shape == nullptr;
        ClipMatrix = ClipMatrix * *Units;
    }
    Resolving.push_back(ClipPath);
    // A clip path's own clip-path clips it in the user space of the element clipped.
    bool Visible = ClipStyle.ClipPath.empty() || ClipPathArea(ClipStyle.ClipPath, Element, Matrix, View, Shape, Clips);
    std::vector<TClipPiece> Pieces;
    for (const pugi::xml_node Child : ClipPath.children()) {
        // Visible is tested inside the loop, with no return before it, so that the pop of
        // Resolving below is reached on each path.
        if (!Visible || Child.type() != pugi::node_element || !MeetsConditions(Child))
            continue;
        pugi::xml_node Target = Child;
        TStyle Style;
        Cascade.Compute(Child, ClipStyle, View, Style);
        TMatrix ChildMatrix = ClipMatrix * OwnTransform(Document, Child, Style, View);
        if (LocalName(Child) == "use") {
            Target = Document.FindId(HrefId(Child));
            // Not inherited, a use's display is lost in its target's style.
            if (!Target || Target == ClipPath || Style.DisplayNone)
                continue;
            // The use is the parent of its target for inheritance. Its style is copied because
            // Style is overwritten with the target's.
            const TStyle UseStyle = Style;
            Cascade.Compute(Target, UseStyle, View, Style);
            ChildMatrix = ChildMatrix * OwnTransform(Document, Target, Style, View);
        }
        const std::string_view Name = LocalName(Target);
        // For a use it is the target that is tested, so a use of a group or of another use adds
        // nothing to the clip.
        if (!IsShapeElement(Name)) {
            if (Name == "text")
                Document.Note("<text> in <clipPath>", "ignored", Target);
            continue;
        }
        if (Style.DisplayNone || !Style.Visible)
            continue;
        // Lengths in em and ex are of the shape's own font size.
        TViewport Own = View;
        Own.FontSize = Style.FontSize;
        auto Outline = ShapeOutline(Document, Target, Name, Own, Style);
        if (!Outline)
            continue;
        TClipPiece Piece;
        Piece.Outline = std::move(*Outline);
        Piece.EvenOdd = Style.ClipEvenOdd;
        // The shape's own clip goes into the piece and not into Clips, so it limits this shape
        // alone. If it leaves nothing, just this shape is dropped and its siblings still count.
        if (!Style.ClipPath.empty() && !ClipPathArea(Style.ClipPath, Target, ChildMatrix, View, &Target, Piece.Clips))
            continue;
        Piece.Outline.Transform(ChildMatrix);
        Pieces.push_back(std::move(Piece));
    }
    Resolving.pop_back();
    // A clip path without a visible shape clips everything away, so this is a hidden element and
    // not an ignored clip.
    if (!Visible || Pieces.empty())
        return false;
    bool Complex = false;
    TOutline Area = PiecesOutline(Pieces, Sweeps, Complex);
    if (Complex)
        Document.Note("<clipPath>", "drawn as its shapes' outlines by the non-zero rule: too many to combine", ClipPath);
    if (Area.Empty())
        return false;
    Clips.push_back(std::move(Area));
    return true;
}

// Sets Clipping.Region to the rectangle outside which the mask shows nothing. Returns false when
// that rectangle is empty, which hides the element; true without a Region means that no limit is
// needed or none could be found.
bool TClipsAndMasks::MaskRegion(pugi::xml_node Mask, pugi::xml_node Element, const TMatrix& Matrix,
                                const TViewport& View, const pugi::xml_node* Shape, const TBounds* GroupBox,
                                TClipping& Clipping)
{
    const char* const Names[] = {"x", "y", "width", "height"};
    const char* const Defaults[] = {"-10%", "-10%", "120%", "120%"};
    const TAxis Axes[] = {TAxis::X, TAxis::Y, TAxis::X, TAxis::Y};
    double Values[4];
    TMatrix RegionMatrix = Matrix;
    if (std::string_view(Mask.attribute("maskUnits").value()) == "userSpaceOnUse") {
        for (int I = 0; I < 4; ++I) {
            // A missing or unreadable value falls back to its own default, independently of the
            // other three. Axes picks the viewport side that a percentage refers to.
            const auto Given = ParseLength(Mask.attribute(Names[I]).value(), Axes[I], View);
            Values[I] = Given ? *Given : *ParseLength(Defaults[I], Axes[I], View);
        }
    } else {
        const bool Set = std::ranges::any_of(Names, [&](const char* Name) { return bool(Mask.attribute(Name)); });
        // A group's content lies inside its box, and so inside the default region, which
        // reaches a tenth of the box beyond it on each side.
        if (!Shape && !Set)
            return true;
        const auto Units = BoxMatrix("x, y, width and height of <mask>", Element, Shape, GroupBox, View);
        // A group whose box was not supplied stays without a region. A shape, or a group with a
        // supplied box, has no area here and is hidden.
        if (!Units)
            return Shape == nullptr && GroupBox == nullptr;
        RegionMatrix = RegionMatrix * *Units;
        // The values are fractions of the box. For a box at x 10 with width 100, the defaults -10%
        // and 120% give a region from 0 to 120.
        for (int I = 0; I < 4; ++I)
            Values[I] = ParseNumberOrPercent(Mask.attribute(Names[I]).value())
                            .value_or(*ParseNumberOrPercent(Defaults[I]));
    }
    const double X = Values[0], Y = Values[1], Width = Values[2], Height = Values[3];
    // Written as negated comparisons so that a NaN size is refused along with zero and negative
    // ones.
    if (!(Width > 0) || !(Height > 0))
        return false;
    TOutline Region = RectangleOutline(X, Y, Width, Height);
    Region.Transform(RegionMatrix);
    Clipping.Region = std::move(Region);
    // Without skew or rotation the rectangle's sides stay parallel to the axes. A quarter turn
    // does not count as upright, since its B and C are not zero.
    Clipping.Upright = RegionMatrix.B == 0 && RegionMatrix.C == 0;
    return true;
}

// Appends the shape's fill and stroke as pieces in the order they are painted, their outlines
// already transformed by Matrix. Returns false when its paint cannot be put as pieces, and the
// mask is then given up; true with nothing appended means that the shape draws nothing.
bool TClipsAndMasks::ShapePieces(pugi::xml_node Shape, std::string_view Name, const TStyle& Style,
                                 const TMatrix& Matrix, const TViewport& View, std::vector<TClipPiece>& Pieces)
{
    const bool Marked = TakesMarkers(Name) &&
                        (!Style.MarkerStart.empty() || !Style.MarkerMid.empty() || !Style.MarkerEnd.empty());
    const bool Stroked = Style.Stroke.Kind != TPaint::TKind::None && Style.StrokeWidth > 0;
    // Markers, dashes and non-scaling strokes have no counterpart among the pieces, so the shape
    // is refused rather than weighed without them.
    if (Marked || (Stroked && (Style.DashArray || Style.NonScalingStroke)))
        return false;
    if (!Style.Visible)
        return true;
    auto Outline = ShapeOutline(Document, Shape, Name, View, Style);
    if (!Outline)
        return true;
    const TBounds Box = OutlineBounds(*Outline);
    // A piece painted Paint at Alpha over Area, its outline in Shape's user space; false
    // where the paint is none a mask of shapes can weigh.
    const auto Add = [&](const TPaint& Paint, double Alpha, TOutline Area, bool EvenOdd, bool InOutput) {
        TClipPiece Piece{.Outline = std::move(Area), .EvenOdd = EvenOdd, .Clips = {}, .Fill = Paint, .FillAlpha = Alpha,
                         .Gradient = {}};
        switch (Paint.Kind) {
        case TPaint::TKind::None:
            return true;
        case TPaint::TKind::Color:
            break;
        case TPaint::TKind::CurrentColor:
            Piece.Fill = {.Kind = TPaint::TKind::Color, .Argb = Style.Color.value_or(0xFF000000u), .Url = {}};
            break;
        case TPaint::TKind::Url: {
            const pugi::xml_node Server = Document.FindId(Paint.Url);
            if (Server && LocalName(Server) == "pattern")
                return false;
            // A gradient of one colour is that colour; one of several is kept for a mask of it alone.
            Piece.Gradient = Paints.Resolve(Paint, Alpha, Style, Matrix, Box, View, Shape);
            // A paint that resolves to nothing visible adds no piece, which counts as success.
            if (!Piece.Gradient.Visible)
                return true;
            if (!Piece.Gradient.Gradient) {
                // Alpha was handed to Resolve already, so FillAlpha goes back to 1 to keep it from
                // being applied twice.
                Piece.Fill = {.Kind = TPaint::TKind::Color, .Argb = Piece.Gradient.Argb, .Url = {}};
                Piece.FillAlpha = 1;
            }
            break;
        }
        default:
            return false;
        }
        // A fill's outline is still in user space, while a stroke's area arrives already
        // transformed.
        if (!InOutput)
            Piece.Outline.Transform(Matrix);
        Pieces.push_back(std::move(Piece));
        return true;
    };
    const auto AddFill = [&] {
        return IsOpenShape(Name) || Add(Style.Fill, Style.FillOpacity, *Outline, Style.FillEvenOdd, false);
    };
    // The stroke's area is outlined in a space scaled by the transform's largest stretch,
    // which keeps its lines as close to its curves there as on the output.
    const auto AddStroke = [&] {
        if (!Stroked)
            return true;
        // This is the larger singular value of the matrix, from the sum of its squared entries and
        // its determinant. For A = 3, D = 2 and B = C = 0, Half is 6.5 and the determinant 6, so
        // the result is sqrt(6.5 + sqrt(42.25 - 36)) = 3. Clamping at 0 keeps a rounding error
        // from reaching the square root.
        const double Half = (Matrix.A * Matrix.A + Matrix.B * Matrix.B + Matrix.C * Matrix.C + Matrix.D * Matrix.D) / 2;
        const double Largest =
            std::sqrt(Half + std::sqrt(std::max(0.0, Half * Half - Matrix.Determinant() * Matrix.Determinant())));
        if (!(Largest > 0) || !std::isfinite(Largest))
            return true;
        TOutline Scaled = *Outline;
        Scaled.Transform(Scaling(Largest, Largest));
        // The stroke width grows with the outline: a width of 2 at a stretch of 3 is outlined as
        // 6, and the scaling by 1/3 afterwards undoes it.
        auto Area = StrokeArea(Scaled, Style.StrokeWidth * Largest, Style.Cap, Style.Join,
                               std::min(Style.MiterLimit, 1e6), Sweeps);
        if (!Area)
            return false;
        Area->Transform(Matrix * Scaling(1 / Largest, 1 / Largest));
        return Add(Style.Stroke, Style.StrokeOpacity, std::move(*Area), false, true);
    };
    // The order matters because WeighedRegions lets later pieces cover earlier ones: a black
    // stroke cuts into a white fill only if it comes after it.
    return StrokeBeforeFill(Style.PaintOrder) ? AddStroke() && AddFill() : AddFill() && AddStroke();
}

// Reduces a mask met inside another mask to plain clips and a factor on Alpha, by running MaskArea
// into a Clipping of its own. Returns false when that mask hides everything.
bool TClipsAndMasks::MaskClips(std::string_view Reference, pugi::xml_node Element, const TMatrix& Matrix,
                               const TViewport& View, const pugi::xml_node* Shape, std::vector<TOutline>& Clips,
                               double& Alpha, bool& Weighed)
{
    TClipping Clipping;
    bool Hidden = false;
    MaskArea(Reference, Element, Matrix, View, Shape, nullptr, Clipping, Hidden);
    if (Hidden)
        return false;
    // Regions of differing weight and gradients cannot be put as outlines with one alpha. Nothing
    // is added to Clips then, so callers must check Weighed before relying on Clips and Alpha.
    if (!Clipping.Weighed.empty() || Clipping.Gradient) {
        Weighed = true;
        return true;
    }
    if (Clipping.Region)
        Clips.push_back(std::move(*Clipping.Region));
    for (TOutline& Clip : Clipping.Clips)
        Clips.push_back(std::move(Clip));
    Alpha *= Clipping.Alpha;
    return true;
}

// Flattens Element and its descendants into pieces in drawing order, folding group opacity, clips
// and masks into them. Returns false when something in it cannot be put as pieces, and true when
// it was handled, which includes elements that draw nothing.
bool TClipsAndMasks::MaskPieces(pugi::xml_node Element, const TStyle& Parent, const TMatrix& Matrix,
                                const TViewport& View, int Depth, std::vector<TClipPiece>& Pieces)
{
    constexpr int MaxDepth = 256;
    if (Element.type() != pugi::node_element || !MeetsConditions(Element))
        return true;
    if (BoxBudget == 0 || Depth > MaxDepth)
        return false;
    --BoxBudget;
    const std::string_view Name = LocalName(Element);
    const bool IsShape = IsShapeElement(Name);
    // Content listed in UndrawnContent is passed over. Other elements that are neither shapes nor
    // groups might draw something, so they make the whole mask fail instead of being left out.
    if (!IsShape && !IsOneOf(Name, GroupingElements))
        return !IsOneOf(Name, UndrawnContent);
    TStyle Style;
    Cascade.Compute(Element, Parent, View, Style);
    if (Style.DisplayNone)
        return true;
    if (Name == "svg" || Style.Filtered || Style.Blended)
        return false;
    // Lengths in em and ex are of the element's own font size.
    TViewport Own = View;
    Own.FontSize = Style.FontSize;
    const TMatrix Inner = Matrix * OwnTransform(Document, Element, Style, View);
    const pugi::xml_node* const Self = IsShape ? &Element : nullptr;
    std::vector<TOutline> Clips;
    double Alpha = Style.Opacity;
    bool Weighed = false;
    // Content that is clipped away entirely adds nothing to the mask, which is a success here and
    // not a failure.
    if (!Style.ClipPath.empty() && !ClipPathArea(Style.ClipPath, Element, Inner, View, Self, Clips))
        return true;
    if (!Style.Mask.empty() && !MaskClips(Style.Mask, Element, Inner, View, Self, Clips, Alpha, Weighed))
        return true;
    if (Weighed)
        return false;
    std::vector<TClipPiece> Drawn;
    if (IsShape) {
        if (!ShapePieces(Element, Name, Style, Inner, Own, Drawn))
            return false;
    } else if (Name == "use") {
        const pugi::xml_node Target = Document.FindId(HrefId(Element));
        // A use that lies inside its own target adds nothing. Without this test the recursion
        // would go on until the depth or the budget ran out and fail the mask.
        for (pugi::xml_node Ancestor = Element; Ancestor; Ancestor = Ancestor.parent())
            if (Ancestor == Target)
                return true;
        if (Target && (LocalName(Target) == "symbol" || !MaskPieces(Target, Style, Inner, Own, Depth + 1, Drawn)))
            return false;
    } else {
        for (const pugi::xml_node Child : Element.children()) {
            if (!MaskPieces(Child, Style, Inner, Own, Depth + 1, Drawn))
                return false;
            if (Name == "switch" && Child.type() == pugi::node_element && MeetsConditions(Child))
                break;
        }
    }
    // At an opacity, shapes that overlap show as one, which pieces weighed apart do not say.
    if (Alpha < 1 && Drawn.size() > 1)
        return false;
    // Pieces are collected in Drawn first so that this element's alpha and clips reach its own
    // content and not the siblings already in Pieces. One shape at opacity 0.5 in a group at 0.5
    // ends with 0.25. Gradient.Alpha is scaled as well because MaskArea reads that one for a
    // gradient.
    for (TClipPiece& Piece : Drawn) {
        Piece.FillAlpha *= Alpha;
        Piece.Gradient.Alpha *= Alpha;
        Piece.Clips.insert(Piece.Clips.end(), Clips.begin(), Clips.end());
        Pieces.push_back(std::move(Piece));
    }
    return true;
}

// Fills Clipping with what the mask leaves, in one of three forms: clips with a factor on Alpha,
// Weighed regions, or a Gradient with its GradientArea. Hidden is set when nothing shows. If
// neither happens, the mask is ignored and the element is drawn as if it had none.
void TClipsAndMasks::MaskArea(std::string_view Reference, pugi::xml_node Element, const TMatrix& Matrix,
                              const TViewport& View, const pugi::xml_node* Shape, const TBounds* GroupBox,
                              TClipping& Clipping, bool& Hidden)
{
    const auto Id = UrlReference(Reference);
    const pugi::xml_node Mask = Id ? Document.FindId(*Id) : pugi::xml_node();
    if (!Mask || LocalName(Mask) != "mask")
        return;
    if (std::ranges::find(Resolving, Mask) != Resolving.end()) {
        Document.Note("mask", "not drawn: the mask refers to itself", Element);
        Hidden = true;
        return;
    }
    TMatrix MaskMatrix = Matrix;
    if (std::string_view(Mask.attribute("maskContentUnits").value()) == "objectBoundingBox") {
        const auto Units = BoxMatrix("maskContentUnits", Element, Shape, GroupBox, View);
        if (!Units) {
            // An empty box hides a shape, or a group whose box was supplied. A group that had to
            // be measured here keeps its drawing without the mask.
            Hidden = Shape != nullptr || GroupBox != nullptr;
            return;
        }
        MaskMatrix = MaskMatrix * *Units;
    }
    // A mask's content inherits from the mask's ancestors, not from the element masked.
    TStyle MaskStyle;
    Cascade.ComputeInTree(Mask, View, MaskStyle);
    const bool ByAlpha = MaskStyle.MaskByAlpha;
    const bool Linear = MaskStyle.LinearRgb;
    std::vector<TClipPiece> Pieces;
    // The mask stays on the stack while both its content and its own mask are worked out, so
    // either one referring back to it is caught. No return may come before the pop.
    Resolving.push_back(Mask);
    bool Drawable = true;
    for (const pugi::xml_node Child : Mask.children())
        if (!MaskPieces(Child, MaskStyle, MaskMatrix, View, 0, Pieces)) {
            Drawable = false;
            break;
        }
    // The mask's own mask weighs what it leaves, in the user space of the element masked.
    std::vector<TOutline> Outer;
    double OuterAlpha = 1;
    bool OuterWeighed = false;
    const bool OuterShows =
        !Drawable || MaskStyle.Mask.empty() ||
        MaskClips(MaskStyle.Mask, Element, Matrix, View, Shape, Outer, OuterAlpha, OuterWeighed);
    Resolving.pop_back();
    if (!OuterShows) {
        Hidden = true;
        return;
    }
    // Weight is luminance times alpha, or alpha alone for a mask that goes by alpha: 0x80FF0000
    // weighs 0.2125 * 128 / 255 = 0.107 by luminance in sRGB and 0.502 by alpha.
    const auto Weight = [&](std::uint32_t Argb) { return (ByAlpha ? 1.0 : Luminance(Argb, Linear)) * (Argb >> 24) / 255; };
    const auto PieceWeight = [&](const TClipPiece& Piece) { return Weight(WithAlpha(Piece.Fill.Argb, Piece.FillAlpha)); };
    const auto Solid = [](const TClipPiece& Piece) { return Piece.Fill.Kind == TPaint::TKind::Color; };
    // ShapePieces turns paints of one colour into Color, so a Url left at this point is a
    // gradient. It is accepted as the sole piece because its weight varies from point to point.
    const bool Graded = Drawable && Pieces.size() == 1 && Pieces.front().Fill.Kind == TPaint::TKind::Url;
    Drawable = Drawable && !OuterWeighed && (Graded || std::ranges::all_of(Pieces, Solid));
    const auto Ignored = [&] {
        Document.Note("<mask>", "ignored: only a mask of solid shapes, or of one shape filled with a gradient, is drawn",
                      Mask);
    };
    if (!Drawable) {
        if (BoxBudget == 0)
            Document.Note("<mask>", "ignored: its content exceeds what a drawable can hold", Mask);
        else
            Ignored();
        return;
    }
    std::vector<double> Weights;
    // A gradient's weight goes into its stops further down, so 1 stands here to keep it from
    // counting twice.
    for (const TClipPiece& Piece : Pieces)
        Weights.push_back(Graded ? 1.0 : PieceWeight(Piece));
    // With no pieces the test is never run, so front is not read from an empty vector.
    const bool OneWeight = std::ranges::all_of(Weights, [&](double W) { return W == Weights.front(); });
    const bool Opaque = std::ranges::all_of(Pieces, [](const TClipPiece& Piece) {
        return (WithAlpha(Piece.Fill.Argb, Piece.FillAlpha) >> 24) == 0xFF;
    });
    bool Complex = false;
    TOutline Area;
    double Weighed = 0;
    if (Pieces.empty()) {
        // Nothing in the mask: it hides everything.
    } else if (Graded || (OneWeight && (Pieces.size() == 1 || Opaque))) {
        // Opaque pieces of one weight cover their union with it.
        Weighed = Weights.front();
        // A weight of 0 leaves Area empty without spending a sweep, and the element is then hidden
        // below.
        if (Weighed > 0)
            Area = PiecesOutline(Pieces, Sweeps, Complex);
    } else if (auto Regions = WeighedRegions(Pieces, Weights, Sweeps, Complex)) {
        // A single region needs no repeated drawing: it becomes a plain clip with one alpha.
        if (Regions->size() == 1) {
            Area = std::move(Regions->front().first);
            Weighed = Regions->front().second;
        } else {
            Clipping.Weighed = std::move(*Regions);
            // The regions carry their own weights, so 1 only lets them past the test for a mask
            // that shows nothing.
            Weighed = Clipping.Weighed.empty() ? 0 : 1;
        }
    } else {
        if (Complex)
            Document.Note("<mask>", "ignored: its shapes are too many to combine", Mask);
        else
            Ignored();
        return;
    }
    // Weighed by regions or a gradient, what the mask leaves cannot take another alpha.
    if ((Graded || !Clipping.Weighed.empty()) && OuterAlpha < 1) {
        // The regions must be removed before returning, or a mask noted as ignored would still
        // take effect.
        Clipping.Weighed.clear();
        Ignored();
        return;
    }
    if (Complex && Clipping.Weighed.empty() && !Area.Empty())
        Document.Note("<mask>", "drawn as its shapes' outlines by the non-zero rule: too many to combine", Mask);
    // MaskRegion comes last in the condition, so no region is computed for a mask that leaves
    // nothing anyway.
    if ((Area.Empty() && Clipping.Weighed.empty()) || Weighed <= 0 ||
        !MaskRegion(Mask, Element, Matrix, View, Shape, GroupBox, Clipping)) {
        Clipping.Weighed.clear();
        Hidden = true;
        return;
    }
    if (Graded) {
        TResolvedPaint& Paint = Pieces.front().Gradient;
        // Stops become white with the weight as alpha, so the gradient acts purely as a mask. An
        // opaque red stop at Paint.Alpha 0.5 gets 0.2125 * 0.5 = 0.106.
        for (auto& Stop : Paint.Gradient->Stops)
            Stop.second = WithAlpha(0xFFFFFFFFu, Weight(Stop.second) * Paint.Alpha);
        Clipping.Gradient = std::move(*Paint.Gradient);
        Clipping.GradientArea = std::move(Area);
    } else if (!Area.Empty()) {
        Clipping.Clips.push_back(std::move(Area));
    }
    // The outer mask's clips are intersected with whichever form the result has taken, regions and
    // gradients included.
    for (TOutline& Clip : Outer)
        Clipping.Clips.push_back(std::move(Clip));
    // Multiplied rather than assigned, so an alpha already in Clipping is kept: a weight of 0.5
    // under an outer mask of 0.5 scales it by 0.25. For a gradient both factors are 1 by now.
    if (Clipping.Weighed.empty())
        Clipping.Alpha *= Weighed * OuterAlpha;
}

} // namespace quillmere::detail
