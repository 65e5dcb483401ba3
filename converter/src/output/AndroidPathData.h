// Path data in the form Android's path parser reads as the SVG meant it.
#pragma once

#include <string>
#include <string_view>

namespace quillmere::detail {

// SvgData with separators put between packed arc flags ("a1 1 0 00-1 1" becomes
// "a1 1 0 0 0 -1 1"); everything Android already reads right is copied as written.
std::string ToAndroidPathData(std::string_view SvgData);

// Why Android's path parser refuses Data, which makes the app fail when it inflates the
// drawable: "empty", "\"x\" is no path command", "\"1e999\" is no number it reads", or
// "\"L\" has 3 numbers, not a multiple of 2"; empty when it reads Data. White space counts
// as a space, as the resource compiler leaves it.
std::string AndroidPathDataProblem(std::string_view Data);

// False when ToAndroidPathData would copy SvgData as it is, found without reading it:
// it holds no arc, plus sign or exponent. True means it may change.
bool MayNeedAndroidSeparators(std::string_view SvgData);

} // namespace quillmere::detail
