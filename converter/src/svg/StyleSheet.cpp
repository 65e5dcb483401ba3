#include "svg/StyleSheet.h"

#include "quillmere/Ascii.h"

#include <algorithm>

namespace quillmere::detail {
namespace {

using ascii::IsSpace;

bool CompoundMatches(const TCompoundSelector& Compound, pugi::xml_node Element)
{
    if (!Compound.Type.empty() && Compound.Type != "*" && Compound.Type != Element.name())
        return false;
    if (!Compound.Id.empty() && Compound.Id != Element.attribute("id").value())
        return false;
    if (Compound.Classes.empty())
        return true;
    const std::string_view ClassList = Element.attribute("class").value();
    return std::ranges::all_of(Compound.Classes, [ClassList](const std::string& Wanted) {
        std::size_t I = 0;
        while (I < ClassList.size()) {
            while (I < ClassList.size() && IsSpace(ClassList[I]))
                ++I;
            std::size_t End = I;
            while (End < ClassList.size() && !IsSpace(ClassList[End]))
                ++End;
            if (End > I && ClassList.substr(I, End - I) == Wanted)
                return true;
            I = End;
        }
        return false;
    });
}

} // namespace

bool RuleMatches(const TRule& Rule, pugi::xml_node Element)
{
    auto Part = Rule.Selector.rbegin();
    if (!CompoundMatches(*Part, Element))
        return false;
    // Descendant combinators only: the nearest ancestor that fits is always the best choice.
    for (++Part; Part != Rule.Selector.rend(); ++Part) {
        do
            Element = Element.parent();
        while (Element && Element.type() == pugi::node_element && !CompoundMatches(*Part, Element));
        if (!Element || Element.type() != pugi::node_element)
            return false;
    }
    return true;
}

} // namespace quillmere::detail
