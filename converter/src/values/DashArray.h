// The stroke-dasharray property: the lengths of dashes and gaps along a stroke.
#pragma once

#include "values/Length.h"

#include <optional>
#include <string_view>
#include <vector>

namespace quillmere::detail {

// The lengths of a dash array as written, none being no length at all; apart by white
// space, a comma or both. nullopt when a value is no length, percentage or number, or is
// negative: SVG leaves such a value out.
std::optional<std::vector<TLength>> ParseDashArray(std::string_view Text);

} // namespace quillmere::detail
