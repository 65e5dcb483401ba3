// Path data in the form Android's path parser reads as the SVG meant it.
#pragma once

#include <string>
#include <string_view>

namespace quillmere::detail {

// SvgData with separators put between packed arc flags ("a1 1 0 00-1 1" becomes
// "a1 1 0 0 0 -1 1"); everything Android already reads right is copied as written.
std::string ToAndroidPathData(std::string_view SvgData);

// False when ToAndroidPathData would copy SvgData as it is, found without reading it:
// it holds no arc, plus sign or exponent. True means it may change.
bool MayNeedAndroidSeparators(std::string_view SvgData);

} // namespace quillmere::detail
