// The root svg element's start tag, found in the SVG text without parsing the rest.
#pragma once

#include "text/SvgText.h"
#include "viewport/Viewport.h"

#include <string_view>

namespace quillmere::detail {

// The sizing attributes of the first element after the prolog (declaration, comments,
// processing instructions, document type), in single or double quotes and decoded as an
// XML parser reads them; none when that element is not an svg element or cannot be read.
TViewportAttributes ReadRootSvgAttributes(std::u16string_view Text);
TViewportAttributes ReadRootSvgAttributes(const TByteText& Text);

} // namespace quillmere::detail
