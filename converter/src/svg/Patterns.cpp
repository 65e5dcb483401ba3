/*
 * Works out where a pattern's tiles stand and how its content maps into them. Tiles first asks
 * Source for the attributes and content merged along the href chain, which are kept by node in
 * Sources for later calls. It then fixes the tile's rectangle, the pattern's transform and the
 * content's matrix in that order, the last needing the rectangle. It gives nullopt as soon as
 * there is nothing to draw or a box it depends on has no area.
 */
#include "svg/Patterns.h"

#include "svg/HrefChains.h"
#include "values/AspectRatio.h"
#include "values/Transform.h"
#include "values/ViewBox.h"
#include "viewport/Viewport.h"

#include <string_view>
#include <vector>

namespace quillmere::detail {
namespace {

constexpr std::array<const char*, TPatterns::AttributeCount> PatternAttributes = {
    "patternUnits", "patternContentUnits", "patternTransform", "x", "y", "width", "height", "viewBox",
    "preserveAspectRatio"};
// Indices into PatternAttributes, so both lists must keep the same order; aX to aHeight must also
// stay consecutive, as Tiles steps through them by adding to aX.
enum : std::uint8_t { aUnits, aContentUnits, aTransform, aX, aY, aWidth, aHeight, aViewBox, aAspect };

bool HasElementChildren(pugi::xml_node Pattern)
{
    // Text and comments do not count: a pattern holding only white space still takes its content
    // from the chain.
    for (const pugi::xml_node Child : Pattern.children())
        if (Child.type() == pugi::node_element)
            return true;
    return false;
}

} // namespace

// Along the chain of patterns.
const TPatterns::TSource& TPatterns::Source(pugi::xml_node Pattern)
{
    return ResolveHrefChain(
        Document, Pattern, Sources, [](pugi::xml_node Node) { return LocalName(Node) == "pattern"; },
        [](pugi::xml_node Node, TSource& Source) {
            // A given attribute overwrites what Source holds and a missing one leaves it, so the
            // nearest pattern has to be visited last to win.
            for (std::size_t I = 0; I < AttributeCount; ++I)
                if (const pugi::xml_attribute Given = Node.attribute(PatternAttributes[I]))
                    Source.Attributes[I] = Given;
            if (HasElementChildren(Node))
                Source.ContentFrom = Node;
        });
}

std::optional<TPatternTiles> TPatterns::Tiles(pugi::xml_node Pattern, const TBounds& Box, const TViewport& View)
{
    const TSource& From = Source(Pattern);
    if (!From.ContentFrom)
        return std::nullopt;
    const auto Attribute = [&](std::uint8_t Index) { return From.Attributes[Index]; };
    // The outline of a straight horizontal or vertical line has a box without area, which cannot
    // serve as a unit.
    const bool BoxValid = Box.Valid && Box.Width() > 0 && Box.Height() > 0;
    TPatternTiles Out;
    Out.ContentFrom = From.ContentFrom;
    Out.View = View;
    // The tile in fractions of the box by default, else in user space.
    const TAxis Axes[] = {TAxis::X, TAxis::Y, TAxis::X, TAxis::Y};
    double Values[4];
    const bool BoxUnits = std::string_view(Attribute(aUnits).value()) != "userSpaceOnUse";
    if (BoxUnits && !BoxValid)
        return std::nullopt;
    for (int I = 0; I < 4; ++I) {
        const pugi::xml_attribute Given = Attribute(static_cast<std::uint8_t>(aX + I));
        const auto Value = !Given ? std::nullopt : BoxUnits ? ParseNumberOrPercent(Given.value())
                                                            : ParseLength(Given.value(), Axes[I], View);
        // A missing or unreadable value counts as 0, which for width or height ends in nullopt
        // below.
        Values[I] = Value.value_or(0);
    }
    if (BoxUnits) {
        // With a box from 10 that is 200 wide, an x of 0.1 becomes 30 and a width of 0.25 becomes
        // 50; only the position adds the box's corner.
        Values[0] = Box.MinX + Values[0] * Box.Width();
        Values[1] = Box.MinY + Values[1] * Box.Height();
        Values[2] *= Box.Width();
        Values[3] *= Box.Height();
    }
    Out.X = Values[0];
    Out.Y = Values[1];
    Out.Width = Values[2];
    Out.Height = Values[3];
    // Written as a negation so that NaN is turned away too.
    if (!(Out.Width > 0) || !(Out.Height > 0))
        return std::nullopt;
    // A CSS transform on the pattern stands for its patternTransform.
    TStyle Style;
    Cascade.Compute(Pattern, TStyle{}, View, Style);
    if (Style.Transform.empty() || !ParseCssTransform(Style.Transform, Out.Transform)) {
        // Clears whatever a failed CSS parse may have left before patternTransform is tried.
        Out.Transform = {};
        if (const pugi::xml_attribute Given = Attribute(aTransform); Given && !ParseTransform(Given.value(), Out.Transform))
            Out.Transform = {};
    }
    // A viewBox takes precedence over patternContentUnits, and the content's percentages then
    // refer to its size instead of the viewport's.
    if (const auto ViewBox = ParseViewBox(Attribute(aViewBox).value())) {
        const TAspectRatio Aspect = ParseAspectRatio(Attribute(aAspect).value()).value_or(TAspectRatio{});
        const TViewportMapping Mapping = FitViewBox(*ViewBox, Aspect, Out.X, Out.Y, Out.Width, Out.Height);
        Out.Content = {Mapping.ScaleX, 0, 0, Mapping.ScaleY, Mapping.TranslateX, Mapping.TranslateY};
        Out.View = {ViewBox->Width, ViewBox->Height, View.FontSize};
    } else if (std::string_view(Attribute(aContentUnits).value()) == "objectBoundingBox") {
        // Checked again because a tile given in user space gets this far without a usable box.
        if (!BoxValid)
            return std::nullopt;
        // The unit is the box's side, not the tile's: for a box 200 wide, 0.5 across is 100
        // however wide the tile.
        Out.Content = Translation(Out.X, Out.Y) * Scaling(Box.Width(), Box.Height());
    } else {
        Out.Content = Translation(Out.X, Out.Y);
    }
    const std::string_view Overflow = Pattern.attribute("overflow").value();
    // A missing overflow attribute clips, as does any value but these two.
    Out.Clipped = Overflow != "visible" && Overflow != "auto";
    return Out;
}

} // namespace quillmere::detail
