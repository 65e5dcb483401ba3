// Where the SVG's user space lands on the drawables' 108 x 108 viewport.
#pragma once

#include "values/AspectRatio.h"
#include "values/ViewBox.h"

#include <optional>
#include <string>
#include <vector>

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

// A root value that is read otherwise than written, as both readings report it: the
// attribute as written ("viewBox=\"0 0 24\"") and how it is read.
struct TRootProblem {
    std::string Subject;
    std::string Effect;
    bool operator==(const TRootProblem&) const = default;
};

using TRootProblems = std::vector<TRootProblem>;

struct TRootViewport {
    TViewportMapping Mapping;
    // The size of the viewport in user units, which percentages refer to.
    double Width = ViewportSize;
    double Height = ViewportSize;
    TRootProblems Problems;
};

// How a renderer draws the SVG fitted onto a Size x Size canvas. A viewBox is fitted as
// preserveAspectRatio says; without one, a width and height both given as positive
// lengths other than percentages are fitted whole and centred; with neither, user space
// is the canvas. A malformed viewBox,
// a width or height that is malformed or not positive, is read as absent, and a malformed
// preserveAspectRatio as the default; each is one of Problems.
TRootViewport MapRootViewport(const TViewportAttributes& Attributes, double Size);

// The mapping that puts Box into the rectangle X, Y, Width, Height as Aspect says.
TViewportMapping FitViewBox(const TViewBox& Box, const TAspectRatio& Aspect, double X, double Y, double Width,
                            double Height);

// Mapping followed by a scale by Scale about the centre of the Size x Size canvas; a
// Scale of 1 returns Mapping unchanged.
TViewportMapping ScaledAboutCentre(const TViewportMapping& Mapping, double Scale, double Size);

} // namespace quillmere::detail
