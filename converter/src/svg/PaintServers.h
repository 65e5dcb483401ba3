// Fills and strokes resolved to what they draw: colours, currentColor and gradients.
#pragma once

#include "svg/Cascade.h"
#include "svg/Geometry.h"
#include "svg/ResolvedPaths.h"
#include "svg/SvgDocument.h"
#include "svg/ValueParsing.h"

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace quillmere::detail {

class TPaintServers {
public:
    // PickedColor is what currentColor stands for where no color is given.
    TPaintServers(TSvgDocument& Document, const TCascade& Cascade, std::uint32_t PickedColor)
        : Document(Document), Cascade(Cascade), PickedColor(PickedColor)
    {
    }

    // What Paint draws on Element at Alpha, in output terms: Matrix maps its user space
    // to the output, Box is its outline's bounds there and View its viewport.
    TResolvedPaint Resolve(const TPaint& Paint, double Alpha, const TStyle& Style, const TMatrix& Matrix,
                           const TBounds& Box, const TViewport& View, pugi::xml_node Element);

private:
    // The stops of the first gradient along an href chain that has any.
    TStopList ReadStops(const std::vector<pugi::xml_node>& Chain, std::optional<std::uint32_t> CurrentColor);
    // The gradient a url names, its attributes and stops taken along its href chain;
    // SolidOnly, with Solid, where it draws one colour.
    std::optional<TResolvedGradient> ResolveGradient(pugi::xml_node Gradient, const TMatrix& Matrix, const TBounds& Box,
                                                     const TViewport& View, std::optional<std::uint32_t> CurrentColor,
                                                     bool& SolidOnly, std::uint32_t& Solid);

    TSvgDocument& Document;
    const TCascade& Cascade;
    std::uint32_t PickedColor;
    // Each gradient's stops by the gradient and the colour currentColor stands for (bit 32 set), or 0.
    std::map<std::pair<pugi::xml_node_struct*, std::uint64_t>, TStopList> StopLists;
};

} // namespace quillmere::detail
