// Where the SVG's user space lands on the drawables' 108 x 108 viewport.
#pragma once

#include <optional>
#include <string>

namespace quillmere::detail {

// Side of the drawables' square viewport.
inline constexpr double ViewportSize = 108.0;

// The root svg element's sizing attributes, as written (already read as XML); absent ones empty.
struct TViewportAttributes {
    std::optional<std::string> ViewBox;
    std::optional<std::string> Width;
    std::optional<std::string> Height;
    std::optional<std::string> PreserveAspectRatio;
};

// x' = x * ScaleX + TranslateX, y' = y * ScaleY + TranslateY.
struct TViewportMapping {
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    double TranslateX = 0.0;
    double TranslateY = 0.0;
    bool IsIdentity() const { return ScaleX == 1.0 && ScaleY == 1.0 && TranslateX == 0.0 && TranslateY == 0.0; }
};

// The mapping a renderer applies to draw the SVG on a Size x Size canvas. nullopt, with
// Problem saying why, when units other than user units or px, or a malformed viewBox,
// leave it unknown; the identity when neither a viewBox nor a size is given.
std::optional<TViewportMapping> MapViewport(const TViewportAttributes& Attributes, double Size, std::string& Problem);

// Mapping followed by a scale by Scale about the centre of the Size x Size canvas; a
// Scale of 1 returns Mapping unchanged.
TViewportMapping ScaledAboutCentre(const TViewportMapping& Mapping, double Scale, double Size);

} // namespace quillmere::detail
