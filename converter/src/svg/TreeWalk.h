// The walk over the SVG's tree that resolves what it draws: containers, use, symbol and
// nested svg, each element's transform, style, clip and paints, into resolved paths.
#pragma once

#include "svg/Cascade.h"
#include "svg/ClipsAndMasks.h"
#include "svg/Dashes.h"
#include "svg/Geometry.h"
#include "svg/Markers.h"
#include "svg/PaintServers.h"
#include "svg/Patterns.h"
#include "svg/ResolvedPaths.h"
#include "svg/SvgDocument.h"
#include "svg/ValueParsing.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillmere::detail {

class TTreeWalk {
public:
    // A walk over Document, its picture scaled by Scale about the viewport's centre, that
    // adds what it draws to Drawing; currentColor without a color is PickedColor.
    TTreeWalk(TSvgDocument& Document, double Scale, std::uint32_t PickedColor, TResolvedDrawing& Drawing);

    // Resolves the whole document into the drawing, noting on the document what it leaves out.
    void Run();

private:
    // The element whose fill and stroke context-fill and context-stroke take: the shape a
    // marker is drawn on, or a use; its paints resolved in its own space and box.
    struct TPaintContext {
        const TStyle* Style = nullptr;
        TMatrix Matrix;
        TBounds Box;
        TViewport Viewport;
        pugi::xml_node Element;
        // The context the element's own content is drawn in.
        const TPaintContext* Outer = nullptr;
    };

    // What the walk carries from an element to its children.
    struct TContext {
        TMatrix Matrix;
        TStyle Style;
        double Opacity = 1;
        TViewport Viewport;
        int Depth = 0;
        // Where context-fill and context-stroke take their paints from; none outside markers and uses.
        const TPaintContext* PaintSource = nullptr;
    };

    // A pattern's paint made ready to draw: its first tile's content resolved, in output
    // coordinates, and the tiles that meet the painted area.
    struct TPatternPaint {
        TResolvedDrawing Content;
        TPatternTiles Tiles;
        // Maps the pattern's space onto the output.
        TMatrix Full;
        // The tiles drawn, by their steps from the first along each axis.
        std::vector<std::pair<double, double>> Steps;
    };

    // The root's mapping onto the 108 viewport by its viewBox or size; Viewport becomes its own.
    TMatrix RootMatrix(pugi::xml_node Root, TViewport& Viewport);
    // Takes one element from the budget; false, noted once for each kind of copy (<use>,
    // marker) that spends it, when it is spent.
    bool TakeBudget(pugi::xml_node Element);
    void ResolveChildren(pugi::xml_node Parent, const TContext& Context);
    void ResolveElement(pugi::xml_node Element, const TContext& Parent);
    // Opens the clips of Element's clip-path and mask, counting them into Opened, and leaves
    // what else the mask weighs by in Clipping; false when they hide everything. Bounded
    // tells that the first clip opened is an upright rectangle, closed with CloseBoundsClip.
    // A group's box, where it is known, is GroupBox.
    bool OpenClips(pugi::xml_node Element, const TContext& Context, bool IsShape, const TBounds* GroupBox,
                   std::size_t& Opened, bool& Bounded, TClipping& Clipping);
    // The box of what Content draws, in the user space Matrix maps onto the output.
    static std::optional<TBounds> ContentBox(const TResolvedDrawing& Content, const TMatrix& Matrix);
    // Draws Content, resolved for Element at Alpha, as its mask weighs it by Clipping: at its
    // alpha, once a region of its own alpha, or in its gradient.
    void DrawMasked(const TResolvedDrawing& Content, TClipping& Clipping, double Alpha, pugi::xml_node Element);
    // Adds Content's steps, each paint's alpha multiplied by Weight, or painted in Gradient
    // where one is given, tinted with the paint's colour.
    void Replay(const TResolvedDrawing& Content, double Weight, const TResolvedGradient* Gradient,
                pugi::xml_node Element);
    // Content as paths that do not overlap: each fill and stroke as far as those drawn over it,
    // which hide what they cover but for Alpha, leave it showing; nullopt where a translucent
    // one covers one drawn before it, one is in a frame, or that costs more than the sweeps
    // have left.
    std::optional<TResolvedDrawing> Flattened(const TResolvedDrawing& Content, double Alpha, pugi::xml_node Element);
    // Adds Content, resolved for Element at Alpha, as the whole drawn at it: where its
    // paths overlap, flattened, else as it is, noted.
    void DrawWhole(const TResolvedDrawing& Content, double Alpha, pugi::xml_node Element);
    // Whether the bounds drawn since From overlap one another.
    bool Overlaps(std::size_t From) const;
    // A switch draws its first child that a renderer without extensions would take.
    void ResolveSwitch(pugi::xml_node Element, const TContext& Context);
    void ResolveUse(pugi::xml_node Use, TContext& Context);
    // A nested svg, or a symbol a use draws: its own viewport, sized by the use where it says.
    void ResolveViewport(pugi::xml_node Element, TContext& Context, std::optional<double> Width,
                         std::optional<double> Height);
    // Draws Element's children in a viewport: mapped by Into onto Inner's size, clipped to
    // Clip, an upright rectangle in Context's user space, where it is given. The clip is
    // taken back where nothing reaches beyond it if it stays upright on the output, or,
    // with TakeBackTurned, whatever the turn.
    void DrawViewport(pugi::xml_node Element, TContext& Context, const std::optional<TOutline>& Clip,
                      const TMatrix& Into, const TViewport& Inner, bool TakeBackTurned = false);
    // Brings Outline, in output coordinates, within the numbers Android reads, noting it
    // on Element; false, noted, when a coordinate is beyond any number.
    bool FitCoordinates(TOutline& Outline, pugi::xml_node Element);
    void ResolveShape(pugi::xml_node Element, std::string_view Name, const TContext& Context);
    // The fill and stroke of the shape Element, Outline in its user space, Box its bounds
    // where its paints need them; Between, where given, is drawn between the two, in the
    // order paint-order gives.
    void DrawShape(pugi::xml_node Element, std::string_view Name, const TContext& Context, TOutline Outline,
                   const TBounds& Box, const std::function<void()>& Between);
    // The markers of the shape Element at the vertices of Outline, in its user space with
    // the ArcPieces ParsePathData tells, Box its bounds where its paints need them.
    void DrawMarkers(pugi::xml_node Element, const TContext& Context, const TOutline& Outline,
                     const std::vector<std::size_t>& ArcPieces, const TBounds& Box);
    // One copy of Marker, as Frame places it, at At in Shape's user space, turned by Angle
    // degrees, its context paints from Source.
    void DrawMarker(pugi::xml_node Marker, const TMarkerFrame& Frame, const TContext& Shape, TPoint At, double Angle,
                    const TPaintContext& Source);
    // The style that Marker's content inherits: its own, from its ancestors down.
    const TStyle& MarkerStyle(pugi::xml_node Marker);
    // What Paint draws (TPaintServers::Resolve), context-fill and context-stroke the paint of
    // From's element; none where there is none.
    TResolvedPaint ResolvePaint(const TPaint& Paint, double Alpha, const TStyle& Style, const TMatrix& Matrix,
                                const TBounds& Box, const TViewport& View, pugi::xml_node Element,
                                const TPaintContext* From);
    // The pattern Paint refers to; none when it refers to something else.
    pugi::xml_node PatternOf(const TPaint& Paint) const;
    // Pattern's paint at Alpha over an area whose bounds in output coordinates are Area, Box
    // being the bounds of the painted outline in its user space, Context its element's;
    // nullopt where the paint's fallback stands in, noted where that is a loss.
    std::optional<TPatternPaint> PreparePattern(pugi::xml_node Pattern, const TBounds& Area,
                                                const TBounds& Box, double Alpha, const TContext& Context);
    // Draws Paint's tiles inside a clip by Area, in output coordinates, which the non-zero rule fills.
    void DrawPattern(const TPatternPaint& Paint, TOutline Area, pugi::xml_node Element);
    // Adds the shape's Path, drawn by Element, with its stroke as the filled area
    // StrokeOutline where a transform stretches it, else along its Dashed outline where it
    // has one, and under the fill where StrokeFirst; Between, where given, is drawn between
    // the fill and the stroke.
    void AddShape(TResolvedPath Path, std::optional<TOutline> StrokeOutline, std::optional<TOutline> Dashed,
                  bool StrokeFirst, pugi::xml_node Element, const std::function<void()>& Between);
    // The dashes of the stroke Element draws along Outline, in user space as Outline is,
    // with the Cap that draws them (DashOutline); nullopt where the stroke is drawn solid:
    // dashes that add up to nothing, or more than the document's budget holds, which is noted.
    std::optional<TOutline> DashedOutline(const TOutline& Outline, pugi::xml_node Element, const TContext& Context,
                                          TCap& Cap);
    // Adds Path, drawn by Element, to the drawing: a fill of a stretched radial gradient
    // as a path of its own in the gradient's frame, the stroke after it.
    void AddPath(TResolvedPath Path, pugi::xml_node Element);

    TSvgDocument& Document;
    double Scale;
    // Where what is resolved goes: the drawing, or a pattern's tile while its content is resolved.
    TResolvedDrawing* Drawing;
    TCascade Cascade;
    // What the sweeps that combine clip shapes and outline strokes may spend on this document.
    TSweepBudget Sweeps;
    // How many elements drawn at an opacity are being gathered, to be drawn whole.
    std::size_t Gathering = 0;
    TPaintServers Paints;
    TClipsAndMasks Clips;
    TPatterns Patterns;
    // The patterns whose content is being resolved, to stop at a reference back to one.
    std::vector<pugi::xml_node> PatternStack;
    // The paths and points that copies of patterns' tiles and of masked content may still
    // add to the drawing.
    std::size_t CopiedPaths;
    std::size_t CopiedPoints;
    // The targets of the uses and the markers being drawn, which their content may not draw again.
    std::vector<pugi::xml_node> CopyStack;
    std::size_t ElementBudget;
    // The copiers whose copies the budget stopped, each reported once.
    std::vector<std::string_view> BudgetReported;
    // Points that marker copies may add to the drawing before the rest are left out.
    std::size_t MarkerPoints;
    std::unordered_map<pugi::xml_node_struct*, TStyle> MarkerStyles;
    TViewport RootViewport;
    // What the dashing of strokes may still make in this document.
    std::size_t DashBudget = MaxDashes;
    // Bounds of each path drawn inside a group with opacity, to tell whether the opacity
    // can go onto its shapes; elsewhere no one asks.
    std::vector<TBounds> Drawn;
    int TranslucentGroups = 0;
};

} // namespace quillmere::detail
