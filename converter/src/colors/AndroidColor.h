// Colour values as Android vector drawables read them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillmere::detail {

// Android form (#rgb, #argb, #rrggbb or #aarrggbb) of an SVG colour value; nullopt when Value is not a colour.
std::optional<std::string> ToAndroidColor(std::u16string_view Value);

} // namespace quillmere::detail
