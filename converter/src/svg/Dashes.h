// Dashed strokes as solid strokes of their dashes: the pieces of each subpath that a
// dash pattern keeps, cut at their arc lengths, curves kept curves.
#pragma once

#include "svg/Geometry.h"
#include "svg/ResolvedPaths.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace quillmere::detail {

// Dashes one document may make in all; a tiny pattern along a long path would make more
// than any drawable holds.
inline constexpr std::size_t MaxDashes = 100'000;

// A dash pattern in the outline's units: dash and gap lengths in turn, of even count and a
// sum above zero, and how far into it each subpath starts.
struct TDashPattern {
    std::vector<double> Lengths;
    double Offset = 0;
};

// The length of Outline, its closing lines included.
double OutlineLength(const TOutline& Outline);

// The dashes Pattern keeps of Outline's subpaths, as open subpaths, the pattern starting
// anew on each. On a closed subpath a dash through its start is one piece, joined there,
// and a dash around all of it keeps it closed. A dash of no length draws only its caps: a
// point for round caps, nothing for butt ones. A square Cap becomes butt, each dash drawn
// on by half of Width at both ends the path's way there, as the square covers: a dash of no
// length then keeps its way in a piece as long as the width, which the few digits of a
// drawable's numbers cannot turn. An outline whose length is beyond any number comes back
// as it is, for its placement to refuse. The dashes are taken from Budget; nullopt when they
// would be more than it holds, which then spends it all, so that the dashing after gives up
// at once as well.
std::optional<TOutline> DashOutline(const TOutline& Outline, const TDashPattern& Pattern, TCap& Cap, double Width,
                                    std::size_t& Budget);

} // namespace quillmere::detail
