#include "svg/Cascade.h"

#include "quillmere/Ascii.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quillmere::detail {
namespace {

using ascii::EqualsIgnoringCase;
using ascii::Trim;

enum TProperty : std::uint8_t {
    pFill,
    pFillOpacity,
    pFillRule,
    pStroke,
    pStrokeWidth,
    pStrokeOpacity,
    pStrokeLinecap,
    pStrokeLinejoin,
    pStrokeMiterlimit,
    pStrokeDasharray,
    pColor,
    pVisibility,
    pDisplay,
    pOpacity,
    pClipPath,
    pClipRule,
    pMask,
    pFilter,
    pStopColor,
    pStopOpacity,
    pMarkerStart,
    pMarkerMid,
    pMarkerEnd,
    pMarker,
    pVectorEffect,
    pMixBlendMode,
    PropertyCount
};

constexpr std::array<std::string_view, PropertyCount> PropertyNames = {
    "fill",         "fill-opacity",  "fill-rule",         "stroke",    "stroke-width",   "stroke-opacity",
    "stroke-linecap", "stroke-linejoin", "stroke-miterlimit", "stroke-dasharray", "color", "visibility",
    "display",      "opacity",       "clip-path",         "clip-rule", "mask",           "filter",
    "stop-color",   "stop-opacity",  "marker-start",      "marker-mid", "marker-end",    "marker",
    "vector-effect", "mix-blend-mode"};

std::optional<TProperty> FindProperty(std::string_view Name)
{
    // Every attribute of every element comes here, most of them no property (d, id, class):
    // only the names with the same first letter are compared.
    static const auto ByInitial = [] {
        std::array<std::vector<TProperty>, 128> Result;
        for (std::size_t I = 0; I < PropertyCount; ++I)
            Result[static_cast<unsigned char>(PropertyNames[I][0])].push_back(static_cast<TProperty>(I));
        return Result;
    }();
    if (Name.empty() || static_cast<unsigned char>(Name[0]) >= ByInitial.size())
        return std::nullopt;
    for (const TProperty Property : ByInitial[static_cast<unsigned char>(Name[0])])
        if (PropertyNames[Property] == Name)
            return Property;
    return std::nullopt;
}

// The value each property is given on one element, after the cascade; empty where none.
using TDeclared = std::array<std::string_view, PropertyCount>;

void ResetUninherited(TStyle& Style)
{
    Style.DisplayNone = false;
    Style.Opacity = 1;
    Style.ClipPath.clear();
    Style.Mask.clear();
    Style.Filtered = false;
    Style.NonScalingStroke = false;
    Style.Blended = false;
}

// Adds one <style> element's rules to Sheet.
void ReadStyleElement(TSvgDocument& Document, pugi::xml_node Style, TStyleSheet& Sheet)
{
    const std::string_view Type = Trim(Style.attribute("type").value());
    if (!Type.empty() && Type != "text/css")
        return;
    std::string Css;
    for (const pugi::xml_node Child : Style.children())
        if (Child.type() == pugi::node_pcdata || Child.type() == pugi::node_cdata)
            Css += Child.value();
    const std::size_t Before = Sheet.Skipped.size();
    ParseStyleSheet(Css, Sheet);
    for (std::size_t I = Before; I < Sheet.Skipped.size(); ++I)
        Document.Note(Sheet.Skipped[I].starts_with('@') ? Sheet.Skipped[I] : "CSS selector " + Sheet.Skipped[I], "ignored",
             Style);
}

// The cascade for one element: presentation attributes, then the sheet's rules by
// specificity and order, then the style attribute, then the !important declarations.
void Declare(const TStyleSheet& Sheet, pugi::xml_node Element, TDeclared& Declared, std::vector<TDeclaration>& Inline)
{
    for (const pugi::xml_attribute Attribute : Element.attributes())
        if (const auto Property = FindProperty(Attribute.name()))
            Declared[*Property] = Attribute.value();
    std::vector<const TRule*> Matched;
    for (const TRule& Rule : Sheet.Rules)
        if (RuleMatches(Rule, Element))
            Matched.push_back(&Rule);
    std::ranges::sort(Matched, [](const TRule* A, const TRule* B) {
        return A->Specificity != B->Specificity ? A->Specificity < B->Specificity : A->Order < B->Order;
    });
    Inline = ParseDeclarations(Element.attribute("style").value());
    const auto Apply = [&](const TDeclaration& Item, bool Important) {
        if (Item.Important != Important)
            return;
        if (const auto Property = FindProperty(Item.Name))
            Declared[*Property] = Item.Value;
    };
    for (const bool Important : {false, true}) {
        for (const TRule* Rule : Matched)
            for (const TDeclaration& Item : Sheet.Blocks[Rule->Block])
                Apply(Item, Important);
        for (const TDeclaration& Item : Inline)
            Apply(Item, Important);
    }
}

} // namespace

TCascade::TCascade(TSvgDocument& Document)
{
    for (const pugi::xml_node Style : Document.StyleElements())
        ReadStyleElement(Document, Style, Sheet);
}

void TCascade::Compute(pugi::xml_node Element, const TStyle& Parent, const TViewport& Viewport, TStyle& Style) const
{
    TDeclared Declared{};
    std::vector<TDeclaration> Inline;
    Declare(Sheet, Element, Declared, Inline);
    Style = Parent;
    ResetUninherited(Style);
    const auto Value = [&](TProperty Property) -> std::optional<std::string_view> {
        const std::string_view Text = Trim(Declared[Property]);
        if (Text.empty() || Text == "inherit" || Text == "unset")
            return std::nullopt;
        return Text;
    };
    if (const auto V = Value(pFill))
        if (auto Paint = ParsePaint(*V))
            Style.Fill = std::move(*Paint);
    if (const auto V = Value(pStroke))
        if (auto Paint = ParsePaint(*V))
            Style.Stroke = std::move(*Paint);
    if (const auto V = Value(pFillOpacity))
        Style.FillOpacity = ParseOpacity(*V).value_or(Style.FillOpacity);
    if (const auto V = Value(pStrokeOpacity))
        Style.StrokeOpacity = ParseOpacity(*V).value_or(Style.StrokeOpacity);
    if (const auto V = Value(pFillRule))
        Style.FillEvenOdd = *V == "evenodd" ? true : *V == "nonzero" ? false : Style.FillEvenOdd;
    if (const auto V = Value(pClipRule))
        Style.ClipEvenOdd = *V == "evenodd" ? true : *V == "nonzero" ? false : Style.ClipEvenOdd;
    if (const auto V = Value(pStrokeWidth)) {
        const auto Width = ParseLength(*V, TAxis::Other, Viewport.Width, Viewport.Height);
        if (Width && *Width >= 0)
            Style.StrokeWidth = *Width;
    }
    if (const auto V = Value(pStrokeLinecap))
        Style.Cap = *V == "round" ? TCap::Round : *V == "square" ? TCap::Square : *V == "butt" ? TCap::Butt : Style.Cap;
    if (const auto V = Value(pStrokeLinejoin))
        Style.Join = *V == "round"   ? TJoin::Round
                     : *V == "bevel" ? TJoin::Bevel
                     : (*V == "miter" || *V == "miter-clip" || *V == "arcs") ? TJoin::Miter
                                                                             : Style.Join;
    if (const auto V = Value(pStrokeMiterlimit)) {
        const auto Limit = ParseNumberOrPercent(*V);
        if (Limit && *Limit >= 1 && !V->ends_with('%'))
            Style.MiterLimit = *Limit;
    }
    if (const auto V = Value(pStrokeDasharray))
        Style.Dashed = *V != "none" && std::ranges::any_of(*V, [](char C) { return C >= '1' && C <= '9'; });
    if (const auto V = Value(pColor))
        if (const auto Color = ParseColor(*V))
            Style.Color = *Color;
    if (const auto V = Value(pVisibility))
        Style.Visible = *V == "visible" ? true : (*V == "hidden" || *V == "collapse") ? false : Style.Visible;
    for (const TProperty Marker : {pMarker, pMarkerStart, pMarkerMid, pMarkerEnd})
        if (const auto V = Value(Marker))
            Style.HasMarkers = *V != "none";
    if (const auto V = Value(pDisplay))
        Style.DisplayNone = *V == "none";
    if (const auto V = Value(pOpacity))
        Style.Opacity = ParseOpacity(*V).value_or(1);
    if (const auto V = Value(pClipPath))
        Style.ClipPath = *V == "none" ? std::string() : std::string(*V);
    if (const auto V = Value(pMask))
        Style.Mask = *V == "none" ? std::string() : std::string(*V);
    if (const auto V = Value(pFilter))
        Style.Filtered = *V != "none";
    if (const auto V = Value(pVectorEffect))
        Style.NonScalingStroke = *V == "non-scaling-stroke";
    if (const auto V = Value(pMixBlendMode))
        Style.Blended = *V != "normal";
}

std::string TCascade::Declared(pugi::xml_node Element, std::string_view Property) const
{
    TDeclared Values{};
    std::vector<TDeclaration> Inline;
    Declare(Sheet, Element, Values, Inline);
    const auto Found = FindProperty(Property);
    return Found ? std::string(Trim(Values[*Found])) : std::string();
}

std::uint32_t TCascade::StopColor(pugi::xml_node Stop, std::uint32_t PickedColor) const
{
    // inherit takes the parent's value: the gradient's, and so on up.
    const auto Specified = [&](std::string_view Property) {
        std::string Text = Declared(Stop, Property);
        for (pugi::xml_node Node = Stop.parent(); Text == "inherit" && Node.type() == pugi::node_element;
             Node = Node.parent())
            Text = Declared(Node, Property);
        return Text == "inherit" ? std::string() : Text;
    };
    std::uint32_t Color = 0xFF000000u;
    const std::string ColorText = Specified("stop-color");
    if (ascii::EqualsIgnoringCase(ColorText, "currentColor")) {
        // The stop's own color, given on it or inherited from above it.
        Color = PickedColor;
        for (pugi::xml_node Node = Stop; Node.type() == pugi::node_element; Node = Node.parent())
            if (const auto Parsed = ParseColor(Declared(Node, "color"))) {
                Color = *Parsed;
                break;
            }
    } else if (const auto Parsed = ColorText.empty() ? std::nullopt : ParseColor(ColorText)) {
        Color = *Parsed;
    }
    const std::string OpacityText = Specified("stop-opacity");
    return WithAlpha(Color, OpacityText.empty() ? 1.0 : ParseOpacity(OpacityText).value_or(1.0));
}

} // namespace quillmere::detail
