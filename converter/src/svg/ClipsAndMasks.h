// Clip paths and masks, both drawn as clips by the outlines of their shapes.
#pragma once

#include "svg/Cascade.h"
#include "svg/Geometry.h"
#include "svg/SvgDocument.h"
#include "svg/ValueParsing.h"

#include <pugixml.hpp>

namespace quillmere::detail {

class TClipsAndMasks {
public:
    TClipsAndMasks(TSvgDocument& Document, const TCascade& Cascade) : Document(Document), Cascade(Cascade) {}

    // The clip outline in output coordinates of Element's clip-path and opaque mask, by its
    // Style, Matrix and Viewport, into Clip (empty where none); false when the clip hides
    // everything. Shape is the element itself when it is a shape, whose box object bounding
    // box units refer to.
    bool ClipOutline(pugi::xml_node Element, const TStyle& Style, const TMatrix& Matrix, const TViewport& View,
                     const pugi::xml_node* Shape, TOutline& Clip);

private:
    // The union of the shapes under a clipPath, or under a mask when each is an opaque
    // white shape (what a mask draws then is that clip); empty when a mask holds anything else.
    TOutline ClipShapes(pugi::xml_node Container, const TMatrix& Matrix, const TViewport& View, bool AsMask);

    TSvgDocument& Document;
    const TCascade& Cascade;
};

} // namespace quillmere::detail
