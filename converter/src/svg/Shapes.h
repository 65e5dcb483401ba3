// The outlines of the basic shapes and paths.
#pragma once

#include "svg/Cascade.h"
#include "svg/Geometry.h"
#include "svg/SvgDocument.h"
#include "svg/ValueParsing.h"

#include <pugixml.hpp>

#include <optional>
#include <string_view>

namespace quillmere::detail {

// The outline the shape Element, of local name Name and style Style, draws in its user
// space; nullopt when it draws nothing. Path data with an error is noted on Document.
std::optional<TOutline> ShapeOutline(TSvgDocument& Document, pugi::xml_node Element, std::string_view Name,
                                     const TViewport& View, const TStyle& Style);

} // namespace quillmere::detail
