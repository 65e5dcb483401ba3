// Fills and strokes resolved to what they draw: colours, currentColor and gradients.
#pragma once

#include "svg/Cascade.h"
#include "svg/Geometry.h"
#include "svg/ResolvedPaths.h"
#include "svg/SvgDocument.h"
#include "svg/ValueParsing.h"

#include <pugixml.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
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

    // The attributes a gradient takes along its href chain.
    static constexpr std::size_t AttributeCount = 13;

private:
    // Where a gradient's attributes and stops come from along its href chain: the nearest
    // gradient that gives each, an attribute of one kind of gradient only from that kind.
    struct TGradientSource {
        std::array<pugi::xml_attribute, AttributeCount> Attributes;
        pugi::xml_node StopsFrom;
    };

    // The source of Gradient's attributes and stops, each gradient resolved once however long its chain.
    const TGradientSource& Source(pugi::xml_node Gradient);
    // The stops of the gradient From, read once; none where From is empty.
    const TStopList& Stops(pugi::xml_node From);
    // The gradient a url names; SolidOnly, with Solid, where it draws one colour, and
    // Invalid where it cannot paint Box at all, which leaves the paint's fallback.
    std::optional<TResolvedGradient> ResolveGradient(pugi::xml_node Gradient, const TMatrix& Matrix, const TBounds& Box,
                                                     const TViewport& View, bool& SolidOnly, std::uint32_t& Solid,
                                                     bool& Invalid);

    TSvgDocument& Document;
    const TCascade& Cascade;
    std::uint32_t PickedColor;
    std::unordered_map<pugi::xml_node_struct*, TGradientSource> Sources;
    std::unordered_map<pugi::xml_node_struct*, TStopList> StopLists;
};

} // namespace quillmere::detail
