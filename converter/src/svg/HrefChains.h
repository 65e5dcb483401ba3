// What an element takes along its href chain: paint servers take their attributes and
// content from the nearest element of the chain that gives each.
#pragma once

#include "svg/SvgDocument.h"
#include "svg/ValueParsing.h"

#include <pugixml.hpp>

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quillmere::detail {

// What Start takes along its href chain, kept in Sources so that each element of a chain is
// resolved once however long it is: the chain is followed while Follows(Node) holds, to its
// end, an element resolved already, or one met before in it, where a loop ends it; then,
// from there back to Start, Take(Node, Source) lays what each element gives itself over
// what the one it refers to gives.
template <typename TSource, typename TFollows, typename TTake>
const TSource& ResolveHrefChain(TSvgDocument& Document, pugi::xml_node Start,
                                std::unordered_map<pugi::xml_node_struct*, TSource>& Sources, TFollows Follows,
                                TTake Take)
{
    if (const auto Found = Sources.find(Start.internal_object()); Found != Sources.end())
        return Found->second;
    std::vector<pugi::xml_node> Chain;
    std::unordered_set<pugi::xml_node_struct*> InChain;
    TSource Base;
    for (pugi::xml_node Node = Start; Node && Follows(Node); Node = Document.FindId(HrefId(Node))) {
        if (const auto Found = Sources.find(Node.internal_object()); Found != Sources.end()) {
            Base = Found->second;
            break;
        }
        if (!InChain.insert(Node.internal_object()).second)
            break;
        Chain.push_back(Node);
    }
    for (auto Node = Chain.rbegin(); Node != Chain.rend(); ++Node) {
        Take(*Node, Base);
        Sources[Node->internal_object()] = Base;
    }
    return Sources[Start.internal_object()];
}

} // namespace quillmere::detail
