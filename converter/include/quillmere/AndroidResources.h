// An icon in an Android project: its resource name, the files it puts there, and the
// adaptive-icon resource.
#pragma once

#include "quillmere/Files.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// Resource name of an exported icon unless the user names it.
inline constexpr std::string_view DefaultIconName = "ic_launcher";

// Why Name cannot name an Android resource, as a phrase ("must start with a letter"); empty when it can.
std::string ResourceNameProblem(std::string_view Name);

// Density qualifiers of the legacy launcher icons and their size in pixels, 48 dp at each density.
struct TLegacyIconDensity {
    std::string_view Density;
    int Size;
};
inline constexpr TLegacyIconDensity LegacyIconDensities[] = {
    {"mdpi", 48}, {"hdpi", 72}, {"xhdpi", 96}, {"xxhdpi", 144}, {"xxxhdpi", 192}};

// Side in pixels of the store listing's icon.
inline constexpr int StoreIconSize = 512;

// One density's legacy launcher icons: square (rounded) and round.
struct TLegacyIconPaths {
    int Size = 0;
    std::string Square;
    std::string Round;
};

// Every file one icon puts into an Android project.
struct TAndroidIconPaths {
    TOutputPaths Drawables;
    std::string AdaptiveIcon;
    std::string RoundAdaptiveIcon;
    std::vector<TLegacyIconPaths> LegacyIcons;
    std::string StoreIcon;
};

// ResDir's drawable/NAME_{foreground,monochrome,background}.xml, mipmap-anydpi-v26/NAME.xml and
// NAME_round.xml, mipmap-<density>/NAME.png and NAME_round.png, and NAME-playstore.png beside ResDir.
TAndroidIconPaths DeriveAndroidIconPaths(const std::string& ResDir, const std::string& Name);

// The adaptive-icon resource that ties Name's background, foreground and monochrome drawables together.
std::string AdaptiveIconXml(std::string_view Name);

} // namespace quillmere
