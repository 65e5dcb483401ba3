// The outlines of the basic shapes and paths.
#pragma once

#include "svg/Cascade.h"
#include "svg/Geometry.h"
#include "svg/SvgDocument.h"
#include "svg/ValueParsing.h"

#include <pugixml.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace quillmere::detail {

// The outline the shape Element, of local name Name and style Style, draws in its user
// space; nullopt when it draws nothing. Path data with an error is noted on Document.
// ArcPieces, where given, gets the segments that go on with an arc (ParsePathData).
std::optional<TOutline> ShapeOutline(TSvgDocument& Document, pugi::xml_node Element, std::string_view Name,
                                     const TViewport& View, const TStyle& Style,
                                     std::vector<std::size_t>* ArcPieces = nullptr);

} // namespace quillmere::detail
