// An SVG's elements read one at a time by a streaming XML parser, in the form a tree of
// the whole document hands them on in too, so that what reads them is written once.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace quillmere::detail {

// One attribute, its references replaced.
struct TAttributeView {
    std::string_view Name;
    std::string_view Value;
};

// An element's start tag. Name stays valid until the element is left, the attributes
// only during the call that hands them on.
struct TElementView {
    std::string_view Name;
    std::span<const TAttributeView> Attributes;
    // Where the element's name starts in the bytes read.
    std::size_t Offset = 0;
    // Whether tabs and line ends in attribute values were read as spaces.
    bool LineEndsAsSpaces = false;
};

// What a walk does after an element's start tag.
enum class TNext { Descend, DescendKeepingText, Stop };

// Reads the elements in document order.
class TElementVisitor {
public:
    // An element's start tag, before its content.
    virtual TNext Enter(const TElementView& Element) = 0;
    // The end of the element entered last. When Enter asked for it, Text holds the element's
    // own character data and CDATA sections, a run between each two pieces of markup.
    virtual void Leave(std::span<const std::string_view> Text) = 0;

protected:
    ~TElementVisitor() = default;
};

// Walks Xml's elements, read as UTF-8 whatever its declaration says, in chunks, so that
// the memory taken grows with the nesting and the longest tag, not with Xml. False where
// the stream may read them otherwise than a tree of the document (pugixml with
// parse_cdata | parse_escapes) would: Xml is not well-formed, has a DOCTYPE with an
// internal subset, or refers to an entity it does not define. A visitor's Stop is no
// such case.
bool StreamElements(std::string_view Xml, TElementVisitor& Visitor);

} // namespace quillmere::detail
