// The walk over the SVG's tree that resolves what it draws: containers, use, symbol and
// nested svg, each element's transform, style, clip and paints, into resolved paths.
#pragma once

#include "svg/Cascade.h"
#include "svg/ClipsAndMasks.h"
#include "svg/Dashes.h"
#include "svg/Geometry.h"
#include "svg/PaintServers.h"
#include "svg/ResolvedPaths.h"
#include "svg/SvgDocument.h"
#include "svg/ValueParsing.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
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
    // What the walk carries from an element to its children.
    struct TContext {
        TMatrix Matrix;
        TStyle Style;
        double Opacity = 1;
        TViewport Viewport;
        int Depth = 0;
    };

    // The root's mapping onto the 108 viewport by its viewBox or size; Viewport becomes its own.
    TMatrix RootMatrix(pugi::xml_node Root, TViewport& Viewport);
    // Takes one element from the budget; false, noted once, when it is spent.
    bool TakeBudget(pugi::xml_node Element);
    void ResolveChildren(pugi::xml_node Parent, const TContext& Context);
    void ResolveElement(pugi::xml_node Element, const TContext& Parent);
    // Opens the clips of Element's clip-path and mask, counting them into Opened, and sets
    // Alpha to the mask's; false when they hide everything. Bounded tells that the first
    // clip opened is an upright rectangle, closed with CloseBoundsClip.
    bool OpenClips(pugi::xml_node Element, const TContext& Context, bool IsShape, std::size_t& Opened, bool& Bounded,
                   double& Alpha);
    // Whether the bounds drawn since From overlap one another.
    bool Overlaps(std::size_t From) const;
    // A switch draws its first child that a renderer without extensions would take.
    void ResolveSwitch(pugi::xml_node Element, const TContext& Context);
    void ResolveUse(pugi::xml_node Use, TContext& Context);
    // A nested svg, or a symbol a use draws: its own viewport, sized by the use where it says.
    void ResolveViewport(pugi::xml_node Element, TContext& Context, std::optional<double> Width,
                         std::optional<double> Height);
    // Brings Outline, in output coordinates, within the numbers Android reads, noting it
    // on Element; false, noted, when a coordinate is beyond any number.
    bool FitCoordinates(TOutline& Outline, pugi::xml_node Element);
    void ResolveShape(pugi::xml_node Element, std::string_view Name, const TContext& Context);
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
    TResolvedDrawing& Drawing;
    TCascade Cascade;
    // What the sweeps that combine clip shapes and outline strokes may spend on this document.
    TSweepBudget Sweeps;
    TClipsAndMasks Clips;
    TPaintServers Paints;
    std::vector<pugi::xml_node> UseStack;
    std::size_t ElementBudget;
    bool BudgetReported = false;
    // What the dashing of strokes may still make in this document.
    std::size_t DashBudget = MaxDashes;
    // Bounds of each path drawn inside a group with opacity, to tell whether the opacity
    // can go onto its shapes; elsewhere no one asks.
    std::vector<TBounds> Drawn;
    int TranslucentGroups = 0;
};

} // namespace quillmere::detail
