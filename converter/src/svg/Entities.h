// The general entities an SVG declares in its DTD's internal subset, also by way of its
// parameter entities, expanded as XML expands them: pugixml reads such a document only
// once they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmere::detail {

// The expansion of any one document stops past this many bytes, or four times its size if
// more: a billion laughs is refused in bounded time and memory.
inline constexpr std::size_t MinEntityBudget = 16 * 1024 * 1024;

// Text with each reference to an entity its internal subset declares replaced as XML says:
// markup in content, a literal in attribute values; comments, CDATA and processing
// instructions as they are; references to undeclared or external entities left as
// written. The subset's references to its parameter entities stand for the declarations
// they hold. Text itself where it declares none. Throws EConvertError, naming SvgName,
// when an entity refers to itself or the expansion outgrows its budget.
std::string ExpandEntities(std::string Text, const std::string& SvgName);

} // namespace quillmere::detail
