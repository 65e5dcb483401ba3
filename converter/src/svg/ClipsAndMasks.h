// Clip paths and masks, drawn as Android's clips: a clip path as the area its shapes
// cover, a mask of solid shapes as the regions they leave each with its alpha, a mask of
// one shape filled with a gradient as that shape's clip with the gradient's weights.
#pragma once

#include "svg/Cascade.h"
#include "svg/Geometry.h"
#include "svg/PaintServers.h"
#include "svg/Regions.h"
#include "svg/SvgDocument.h"
#include "svg/ValueParsing.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmere::detail {

// What clips an element: outlines in output coordinates whose non-zero areas all clip
// it, each opening a clip of its own inside the one before, and an alpha over it all.
struct TClipping {
    std::vector<TOutline> Clips;
    double Alpha = 1;
    // The region of a mask drawn as a clip, which clips around all of Clips; Upright when
    // it is a rectangle along the axes.
    std::optional<TOutline> Region;
    bool Upright = false;
    // A mask's regions of differing alphas, each drawn over a copy of what it masks
    // inside Clips; empty where Alpha alone weighs it.
    std::vector<std::pair<TOutline, double>> Weighed;
    // A mask of one shape filled with a gradient: what it masks is drawn in that gradient
    // inside the shape's area, each stop's alpha the mask's weight there.
    TGradientBox Gradient;
    std::optional<TOutline> GradientArea;
};

// One shape under a clipPath or mask, or a stroke's area there: its outline in output
// coordinates, its rule, the outlines its own clip-path (and that of what holds it) leaves,
// and its paint, a gradient of several stops in Gradient.
struct TClipPiece {
    TOutline Outline;
    bool EvenOdd = false;
    std::vector<TOutline> Clips;
    TPaint Fill;
    double FillAlpha = 1;
    TResolvedPaint Gradient;
};

class TClipsAndMasks {
public:
    // Sweeps, where clip shapes are combined, take their work from Sweeps.
    TClipsAndMasks(TSvgDocument& Document, const TCascade& Cascade, TPaintServers& Paints, TSweepBudget& Sweeps)
        : Document(Document), Cascade(Cascade), Paints(Paints), Sweeps(Sweeps),
          BoxBudget(std::max<std::size_t>(50000, 4 * Document.ElementCount()))
    {
    }

    // What Element's clip-path and mask, by its Style, Matrix and Viewport, clip it by, into
    // Clipping; false when they hide everything. Shape is the element itself when it is a
    // shape, whose box object bounding box units refer to; a group's box, where it is
    // known, is GroupBox.
    bool Clip(pugi::xml_node Element, const TStyle& Style, const TMatrix& Matrix, const TViewport& View,
              const pugi::xml_node* Shape, TClipping& Clipping, const TBounds* GroupBox = nullptr);

private:

    // The outlines the clipPath named by Reference leaves, appended to Clips; false when it
    // leaves nothing. Matrix maps the user space of the element clipped, Shape is that
    // element when it is a shape.
    bool ClipPathArea(std::string_view Reference, pugi::xml_node Element, const TMatrix& Matrix,
                      const TViewport& View, const pugi::xml_node* Shape, std::vector<TOutline>& Clips);
    // What the mask named by Reference leaves, into Clipping: one region appended to Clips
    // with its weight multiplied into Alpha, regions of several weights, or a gradient's;
    // Hidden when it leaves nothing, noted and left out when it is none of these.
    void MaskArea(std::string_view Reference, pugi::xml_node Element, const TMatrix& Matrix, const TViewport& View,
                  const pugi::xml_node* Shape, const TBounds* GroupBox, TClipping& Clipping, bool& Hidden);
    // Appends to Pieces what Element, in a mask's content under a parent of style Parent,
    // draws there by Matrix, at Depth; false where it draws what a mask of shapes cannot say.
    bool MaskPieces(pugi::xml_node Element, const TStyle& Parent, const TMatrix& Matrix, const TViewport& View,
                    int Depth, std::vector<TClipPiece>& Pieces);
    // Appends to Pieces a shape's fill and stroke area in a mask, Style being the shape's;
    // false where they are what a mask of shapes cannot say.
    bool ShapePieces(pugi::xml_node Shape, std::string_view Name, const TStyle& Style, const TMatrix& Matrix,
                     const TViewport& View, std::vector<TClipPiece>& Pieces);
    // What the mask Reference names, on Element, leaves, as clips and an alpha only, into
    // Clips and Alpha: false where it hides everything; Weighed where it weighs by regions
    // or a gradient, which a mask under or over another cannot say.
    bool MaskClips(std::string_view Reference, pugi::xml_node Element, const TMatrix& Matrix, const TViewport& View,
                   const pugi::xml_node* Shape, std::vector<TOutline>& Clips, double& Alpha, bool& Weighed);
    // The rectangle Mask's x, y, width and height in its maskUnits leave, into Clipping's
    // region; false when it is empty. A region in object bounding box units on a group
    // whose box is not known is left out, noted where the mask sets one.
    bool MaskRegion(pugi::xml_node Mask, pugi::xml_node Element, const TMatrix& Matrix, const TViewport& View,
                    const pugi::xml_node* Shape, const TBounds* GroupBox, TClipping& Clipping);
    // The matrix of object bounding box units of Shape, or of a group whose box is GroupBox,
    // or, where that is not known, as its content measures it; nullopt where the box has no
    // width or height, or, noted as What on Element, where a group's box is not measured.
    std::optional<TMatrix> BoxMatrix(const char* What, pugi::xml_node Element, const pugi::xml_node* Shape,
                                     const TBounds* GroupBox, const TViewport& View);
    // Adds to Box the bounds of what Element, of style Style, draws, mapped by Matrix;
    // false where it holds what is not measured (a viewport) or the budget runs out.
    bool AddBounds(pugi::xml_node Element, const TStyle& Style, const TMatrix& Matrix, const TViewport& View,
                   int Depth, TBounds& Box);

    TSvgDocument& Document;
    const TCascade& Cascade;
    TPaintServers& Paints;
    TSweepBudget& Sweeps;
    // The clipPaths and masks being resolved, to stop at a reference back to one of them.
    std::vector<pugi::xml_node> Resolving;
    // Elements that measuring groups' boxes and gathering masks' content may still visit,
    // copies made by use counted.
    std::size_t BoxBudget;
};

} // namespace quillmere::detail
