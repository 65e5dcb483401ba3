/*
 * Decides whether a selector picks an element, working from its last compound back to its first.
 * The last compound is tried on the element itself, and each combinator then says which parent,
 * ancestor or earlier sibling the compound before it is tried on. One step count runs through the
 * whole recursion, and a selector that uses it up counts as not matching.
 */
#include "svg/StyleSheet.h"

#include "quillmere/Ascii.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace quillmere::detail {
namespace {

using ascii::IsSpace;

// Text and comments between elements are passed over, so that they do not keep an element from
// being a first child or an adjacent sibling. Returns an empty node when there is none.
pugi::xml_node PreviousElement(pugi::xml_node Node)
{
    do
        Node = Node.previous_sibling();
    while (Node && Node.type() != pugi::node_element);
    return Node;
}

pugi::xml_node NextElement(pugi::xml_node Node)
{
    do
        Node = Node.next_sibling();
    while (Node && Node.type() != pugi::node_element);
    return Node;
}

// Compares whole words: "btn" is not found in "btn-large". An empty Wanted is never found, as a
// word has at least one character.
bool HasWord(std::string_view List, std::string_view Wanted)
{
    std::size_t I = 0;
    while (I < List.size()) {
        while (I < List.size() && IsSpace(List[I]))
            ++I;
        std::size_t End = I;
        while (End < List.size() && !IsSpace(List[End]))
            ++End;
        if (End > I && List.substr(I, End - I) == Wanted)
            return true;
        I = End;
    }
    return false;
}

bool AttributeMatches(const TAttributeSelector& Selector, pugi::xml_node Element)
{
    const pugi::xml_attribute Attribute = Element.attribute(Selector.Name.c_str());
    if (!Attribute)
        return false;
    const std::string_view Value = Attribute.value(), Wanted = Selector.Value;
    // No operator means that the attribute only has to be there, even with an empty value.
    if (Selector.Match.empty())
        return true;
    if (Selector.Match == "=")
        return Value == Wanted;
    if (Selector.Match == "~=")
        return HasWord(Value, Wanted);
    // "en" matches "en" and "en-US" but not "english"; the size is tested before the character
    // after the prefix is read.
    if (Selector.Match == "|=")
        return Value == Wanted || (Value.starts_with(Wanted) && Value.size() > Wanted.size() && Value[Wanted.size()] == '-');
    // Every string starts with, ends with and contains the empty one, so without this test the
    // three operators below would match any value.
    if (Wanted.empty())
        return false;
    if (Selector.Match == "^=")
        return Value.starts_with(Wanted);
    if (Selector.Match == "$=")
        return Value.ends_with(Wanted);
    return Value.find(Wanted) != std::string_view::npos;
}

bool CompoundMatches(const TCompoundSelector& Compound, pugi::xml_node Element)
{
    // Each part that the compound leaves empty or unset asks nothing; all the others must hold.
    if (!Compound.Type.empty() && Compound.Type != "*" && Compound.Type != Element.name())
        return false;
    if (!Compound.Id.empty() && Compound.Id != Element.attribute("id").value())
        return false;
    if (Compound.FirstChild && PreviousElement(Element))
        return false;
    if (Compound.LastChild && NextElement(Element))
        return false;
    if (Compound.Root && Element.parent().type() != pugi::node_document)
        return false;
    if (!std::ranges::all_of(Compound.Attributes,
                             [&](const TAttributeSelector& Attribute) { return AttributeMatches(Attribute, Element); }))
        return false;
    const std::string_view ClassList = Element.attribute("class").value();
    return std::ranges::all_of(Compound.Classes, [ClassList](const std::string& Wanted) { return HasWord(ClassList, Wanted); });
}

// Elements one selector is tried on for one element at the most: where combinators
// make it try one way after another, a hostile selector would cost without end.
constexpr int MaxSteps = 10000;

// Whether the selector's compounds up to Index, the last of them on Element, match;
// Steps counts the elements tried.
bool MatchesUpTo(const std::vector<TCompoundSelector>& Selector, std::size_t Index, pugi::xml_node Element, int& Steps)
{
    // Steps is shared by all branches, so once it passes the limit every further try fails and the
    // search unwinds without a match.
    if (++Steps > MaxSteps || !CompoundMatches(Selector[Index], Element))
        return false;
    if (Index == 0)
        return true;
    const auto IsElement = [](pugi::xml_node Node) { return Node && Node.type() == pugi::node_element; };
    // A combinator is kept with the compound to its right: in "g > rect" it is rect's that holds
    // '>', and g is tried on the parent.
    switch (Selector[Index].Combinator) {
    case '>':
        return IsElement(Element.parent()) && MatchesUpTo(Selector, Index - 1, Element.parent(), Steps);
    case '+':
        return IsElement(PreviousElement(Element)) && MatchesUpTo(Selector, Index - 1, PreviousElement(Element), Steps);
    case '~':
        // The nearest sibling that fits may fail further to the left, so each earlier one is tried
        // with the whole rest of the selector.
        for (pugi::xml_node Sibling = PreviousElement(Element); Sibling; Sibling = PreviousElement(Sibling))
            if (MatchesUpTo(Selector, Index - 1, Sibling, Steps))
                return true;
        return false;
    default:
        // Where only descendants stand before, the nearest ancestor that fits is the best choice.
        const bool Greedy = std::all_of(Selector.begin(), Selector.begin() + static_cast<std::ptrdiff_t>(Index),
                                        [](const TCompoundSelector& Compound) { return Compound.Combinator == ' '; });
        // In "a b c" whatever stands above a farther b also stands above the nearest one, so its
        // result is final. In "x > g rect" the nearest g may have another parent while a farther
        // one is a child of x, so each ancestor is tried in full.
        for (pugi::xml_node Ancestor = Element.parent(); IsElement(Ancestor); Ancestor = Ancestor.parent())
            if (Greedy ? CompoundMatches(Selector[Index - 1], Ancestor) : MatchesUpTo(Selector, Index - 1, Ancestor, Steps))
                return !Greedy || MatchesUpTo(Selector, Index - 1, Ancestor, Steps);
        return false;
    }
}

} // namespace

bool RuleMatches(const TRule& Rule, pugi::xml_node Element)
{
    // Each pair of rule and element starts with a count of its own. The selector must hold at
    // least one compound, as size() - 1 would wrap on an empty one.
    int Steps = 0;
    return MatchesUpTo(Rule.Selector, Rule.Selector.size() - 1, Element, Steps);
}

} // namespace quillmere::detail
