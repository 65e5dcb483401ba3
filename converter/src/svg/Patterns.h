// Pattern paint servers: where a pattern's tiles stand and what each holds, from the
// attributes and content its href chain gives.
#pragma once

#include "svg/Cascade.h"
#include "svg/Geometry.h"
#include "svg/SvgDocument.h"
#include "svg/ValueParsing.h"

#include <pugixml.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <unordered_map>

namespace quillmere::detail {

// A pattern's tiling of the user space of the element it paints.
struct TPatternTiles {
    // Maps the pattern's space, where the tiles stand upright, onto that user space.
    TMatrix Transform;
    // The first tile in the pattern's space; the others lie whole widths and heights from it.
    double X = 0, Y = 0, Width = 0, Height = 0;
    // Maps the content's coordinates onto the pattern's space, in the first tile.
    TMatrix Content;
    // What the content's percentages refer to.
    TViewport View;
    // The pattern whose children are drawn in each tile.
    pugi::xml_node ContentFrom;
    // Whether each tile's content is clipped to its tile.
    bool Clipped = true;
};

class TPatterns {
public:
    TPatterns(TSvgDocument& Document, const TCascade& Cascade) : Document(Document), Cascade(Cascade) {}

    // The tiles of Pattern painting an element whose outline's bounds in its user space are
    // Box, with View its viewport; nullopt when they paint nothing: no width or height, or
    // no content, where the paint's fallback stands in.
    std::optional<TPatternTiles> Tiles(pugi::xml_node Pattern, const TBounds& Box, const TViewport& View);

    // The attributes a pattern takes along its href chain.
    static constexpr std::size_t AttributeCount = 9;

private:
    // Where a pattern's attributes and content come from along its href chain: the nearest
    // pattern that gives each.
    struct TSource {
        std::array<pugi::xml_attribute, AttributeCount> Attributes;
        pugi::xml_node ContentFrom;
    };

    // The source of Pattern's attributes and content, each pattern resolved once.
    const TSource& Source(pugi::xml_node Pattern);

    TSvgDocument& Document;
    const TCascade& Cascade;
    std::unordered_map<pugi::xml_node_struct*, TSource> Sources;
};

} // namespace quillmere::detail
