// The style cascade: each element's computed style from its attributes, the style sheets,
// its style attribute and what its parent hands down.
#pragma once

#include "svg/ResolvedPaths.h"
#include "svg/StyleSheet.h"
#include "svg/SvgDocument.h"
#include "svg/ValueParsing.h"
#include "values/DashArray.h"
#include "values/Length.h"
#include "values/PaintOrder.h"

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
#include <string_view>

namespace quillmere::detail {

// The geometry properties, which a style sheet or style attribute may give over the
// element's attributes of the same names; d as its path data.
enum class TGeometry : std::uint8_t { X, Y, Width, Height, Rx, Ry, Cx, Cy, R, D, Count };

// The boxes transform-box names: content-box is the fill box, border-box the stroke box.
enum class TTransformBox { ViewBox, FillBox, StrokeBox };

// What an element hands down to its children, and its own values of the rest.
struct TStyle {
    TPaint Fill{.Kind = TPaint::TKind::Color, .Argb = 0xFF000000u, .Url = {}};
    double FillOpacity = 1;
    bool FillEvenOdd = false;
    TPaint Stroke;
    double StrokeWidth = 1;
    double StrokeOpacity = 1;
    TCap Cap = TCap::Butt;
    TJoin Join = TJoin::Miter;
    // Whether the join, drawn as a miter, is SVG 2's miter-clip, which past the miter limit
    // clips the miter where a miter bevels, or arcs, which also follows curves' bends.
    bool MiterClip = false;
    bool Arcs = false;
    double MiterLimit = 4;
    // The dash array, none where null, shared by the elements that inherit it, and the
    // dash offset: em and ex made user units, percentages kept, as they are of the
    // viewport of the shape that draws them.
    std::shared_ptr<const TDashArray> DashArray;
    TLength DashOffset;
    TPaintOrder PaintOrder = NormalPaintOrder;
    std::optional<std::uint32_t> Color;
    double FontSize = 16;
    bool Visible = true;
    bool ClipEvenOdd = false;
    // Whether colours are blended, and a mask's luminance taken, of their linear values.
    bool LinearRgb = false;
    // Whether shapes ask for edges without anti-aliasing, which no drawable can give.
    bool Aliased = false;
    // The ids of the markers drawn at a shape's first, middle and last vertices; empty for none.
    std::string MarkerStart, MarkerMid, MarkerEnd;
    // Not inherited.
    bool DisplayNone = false;
    double Opacity = 1;
    std::string ClipPath;
    std::string Mask;
    bool Filtered = false;
    bool NonScalingStroke = false;
    bool Blended = false;
    // A transform the style sheet or style attribute gives, over the attribute's; and
    // the point it turns about, as written.
    std::string Transform;
    std::string TransformOrigin;
    // The box the transform's origin is in: the viewport's, or the element's own fill or
    // stroke bounding box.
    TTransformBox TransformBox = TTransformBox::ViewBox;
    // Whether a viewport lets what it holds show beyond it: overflow visible, or auto,
    // which SVG reads as visible.
    bool OverflowVisible = false;
    // Whether the clip property gives a viewport a rectangle of its own.
    bool ClipRectangle = false;
    // Whether a mask weighs by its content's alpha alone, not its luminance.
    bool MaskByAlpha = false;
    // The geometry a style sheet or style attribute gives; empty where neither does.
    std::array<std::string, static_cast<std::size_t>(TGeometry::Count)> Geometry;
};

// Element's value of a geometry property: Style's where the cascade gives one, else the
// attribute's.
std::string_view GeometryValue(pugi::xml_node Element, const TStyle& Style, TGeometry Property);

class TCascade {
public:
    // Reads the document's style sheets, noting on it what they hold that is not applied.
    explicit TCascade(TSvgDocument& Document);

    // Element's style computed from its parent's, Viewport being what its percentages
    // refer to; values that do not parse leave the inherited one.
    void Compute(pugi::xml_node Element, const TStyle& Parent, const TViewport& Viewport, TStyle& Style) const;
    // Element's style as its ancestors hand it down, for an element that draws where
    // something refers to it but inherits where it stands.
    void ComputeInTree(pugi::xml_node Element, const TViewport& Viewport, TStyle& Style) const;
    // A gradient stop's colour with its stop-opacity, either inherited where it says so;
    // currentColor stands for the stop's own color, or for PickedColor where none is given.
    std::uint32_t StopColor(pugi::xml_node Stop, std::uint32_t PickedColor) const;

    // One declaration of a sheet as the cascade weighs it: the property it sets, whether
    // it is important, and its rank among the others (specificity, then order).
    struct TRanked {
        std::uint8_t Property = 0;
        bool Important = false;
        std::uint64_t Rank = 0;
        const std::string* Value = nullptr;
    };

private:
    // The value Element is given for Property by the cascade, trimmed; empty where none.
    std::string Declared(pugi::xml_node Element, std::string_view Property) const;
    // The sheet's declarations as each property's value on Element; Inline keeps the style
    // attribute's, which Declared refers to.
    template <typename TDeclaredValues>
    void Declare(pugi::xml_node Element, TDeclaredValues& Declared, std::vector<TDeclaration>& Inline) const;

    TSvgDocument& Document;
    TStyleSheet Sheet;
    // Rules whose selector is one type, id or class, or the universal selector, by it:
    // the same on every element they pick, each folded to what wins of each property.
    std::unordered_map<std::string, std::vector<TRanked>> ByType, ById, ByClass;
    std::vector<TRanked> Universal;
    // The other rules, by a name their subject needs ("#id", ".class", the type, or "*"),
    // then by one that an ancestor needs ("" where none does): the rules an element is tried
    // on are only those its own names and its ancestors' pick.
    std::unordered_map<std::string, std::unordered_map<std::string, std::vector<const TRule*>>> Others;
};

// Element's own transform: its style's, else its attribute's, about its transform-origin,
// whose percentages are of View.
TMatrix OwnTransform(TSvgDocument& Document, pugi::xml_node Element, const TStyle& Style, const TViewport& View);

} // namespace quillmere::detail
