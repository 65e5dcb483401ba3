// The viewBox attribute: the rectangle of user space that a viewport shows.
#pragma once

#include <optional>
#include <string_view>

namespace quillmere::detail {

struct TViewBox {
    double MinX = 0;
    double MinY = 0;
    double Width = 0;
    double Height = 0;
};

// Four numbers, each pair apart by white space, one comma, or both, or by nothing where
// the next begins with a sign or a point ("-12-12 .5.5"); the width and height positive.
// nullopt otherwise, which a renderer reads as no viewBox.
std::optional<TViewBox> ParseViewBox(std::string_view Text);

// Whether Text is four numbers as ParseViewBox reads them with a width or height of zero,
// which keeps the element that has it from drawing.
bool IsEmptyViewBox(std::string_view Text);

} // namespace quillmere::detail
