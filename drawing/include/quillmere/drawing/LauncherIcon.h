// An adaptive icon's layers composed as a launcher shows them: under a mask, or as a themed icon.
#pragma once

#include <quillmere/drawing/Image.h>
#include <quillmere/drawing/VectorDrawable.h>

#include <cstdint>
#include <string_view>

namespace quillmere::drawing {

// Each layer is drawn over a canvas of CanvasDp; a launcher shows its central VisibleDp, cut to
// its mask; artwork inside the central circle of SafeZoneDp is never cut by any mask.
inline constexpr double CanvasDp = 108;
inline constexpr double VisibleDp = 72;
inline constexpr double SafeZoneDp = 66;

// The shapes launchers cut icons to.
enum class TMask { Circle, Squircle, RoundedSquare, Teardrop };

// The mask's outline as path data in a 100 x 100 box, as launchers define their masks.
std::string_view MaskPathData(TMask Mask);

// The colours a launcher gives a themed icon: Background fills the mask, Foreground paints the
// monochrome layer through its alpha.
struct TThemeColors {
    std::uint32_t Background = 0;
    std::uint32_t Foreground = 0;
};
// A light and a dark wallpaper's themed-icon colours, after Android's default palette.
inline constexpr TThemeColors LightTheme{0xFFD8E2FF, 0xFF3F4759};
inline constexpr TThemeColors DarkTheme{0xFF2F3033, 0xFFD8E2FF};

// The icon as a launcher shows it, Size x Size pixels: Background, then Foreground over it, each
// drawn over the whole canvas scaled so that its visible part fills the picture, cut to Mask with
// anti-aliased edges; transparent outside the mask. Throws std::invalid_argument when the
// canvas would be drawn larger than TVectorDrawable::MaxSide.
TImage ComposeIcon(const TVectorDrawable& Background, const TVectorDrawable& Foreground, TMask Mask, int Size);

// The icon as ComposeIcon composes it, but uncut: the whole visible square, as a store
// listing takes it to round the corners itself.
TImage ComposeUncutIcon(const TVectorDrawable& Background, const TVectorDrawable& Foreground, int Size);

// The themed icon, Size x Size pixels: Colors.Background under Mask, and Monochrome, placed as the
// foreground is, painted in Colors.Foreground with Monochrome's alpha as coverage (its colours
// do not count).
TImage ComposeThemedIcon(const TVectorDrawable& Monochrome, TMask Mask, int Size, TThemeColors Colors);

// The safe zone's diameter in pixels in a Size-pixel composed icon, centred in it.
double SafeZoneDiameter(int Size);

} // namespace quillmere::drawing
