// The style cascade: each element's computed style from its attributes, the style sheets,
// its style attribute and what its parent hands down.
#pragma once

#include "svg/ResolvedPaths.h"
#include "svg/StyleSheet.h"
#include "svg/SvgDocument.h"
#include "svg/ValueParsing.h"

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere::detail {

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
    double MiterLimit = 4;
    bool Dashed = false;
    std::optional<std::uint32_t> Color;
    bool Visible = true;
    bool ClipEvenOdd = false;
    bool HasMarkers = false;
    // Not inherited.
    bool DisplayNone = false;
    double Opacity = 1;
    std::string ClipPath;
    std::string Mask;
    bool Filtered = false;
    bool NonScalingStroke = false;
    bool Blended = false;
};

class TCascade {
public:
    // Reads the document's style sheets, noting on it what they hold that is not applied.
    explicit TCascade(TSvgDocument& Document);

    // Element's style computed from its parent's, Viewport being what its percentages
    // refer to; values that do not parse leave the inherited one.
    void Compute(pugi::xml_node Element, const TStyle& Parent, const TViewport& Viewport, TStyle& Style) const;
    // A gradient stop's colour with its stop-opacity, either inherited where it says so;
    // currentColor stands for the stop's own color, or for PickedColor where none is given.
    std::uint32_t StopColor(pugi::xml_node Stop, std::uint32_t PickedColor) const;

private:
    // The value Element is given for Property by the cascade, trimmed; empty where none.
    std::string Declared(pugi::xml_node Element, std::string_view Property) const;

    TStyleSheet Sheet;
};

} // namespace quillmere::detail
