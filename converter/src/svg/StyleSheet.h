// Which elements a style sheet's rules apply to.
#pragma once

#include "values/Css.h"

#include <pugixml.hpp>

namespace quillmere::detail {

// Whether Rule's selector picks Element, its ancestors taken from the document.
bool RuleMatches(const TRule& Rule, pugi::xml_node Element);

} // namespace quillmere::detail
