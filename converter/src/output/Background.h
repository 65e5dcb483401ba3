// The background layer's text.
#pragma once

#include "quillmere/Colors.h"

#include <string>

namespace quillmere::detail {

// The whole background drawable in Color: nine CR LF lines, no declaration.
std::string BackgroundDrawable(TColor Color);

} // namespace quillmere::detail
