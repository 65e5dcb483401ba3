// The preserveAspectRatio attribute: how a viewBox is fitted into its viewport.
#pragma once

#include <optional>
#include <string_view>

namespace quillmere::detail {

struct TAspectRatio {
    // Where the viewBox sits in the free space: 0 min, 0.5 mid, 1 max; None stretches it.
    double AlignX = 0.5;
    double AlignY = 0.5;
    bool None = false;
    bool Slice = false;
};

// "[defer] <align> [meet | slice]", white space around and between the words, names in
// their exact case. nullopt for anything else, which a renderer reads as the default,
// xMidYMid meet (TAspectRatio{}).
std::optional<TAspectRatio> ParseAspectRatio(std::string_view Text);

} // namespace quillmere::detail
