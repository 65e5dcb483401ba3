// An SVG's elements read a piece at a time, in the form a tree of the whole document
// hands them on in too, so that what reads them is written once.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <span>
#include <string_view>

namespace quillmere::detail {

// The offset of what has none in the bytes read.
inline constexpr std::size_t NoOffset = static_cast<std::size_t>(-1);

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

// The parse options of every reading of the report's XML.
inline constexpr unsigned ReportParseOptions = pugi::parse_cdata | pugi::parse_escapes;

// Element and everything below it in document order, its offsets counted from Base plus
// the start of the buffer it was parsed from. False when the visitor stopped.
bool WalkElement(pugi::xml_node Element, std::size_t Base, TElementVisitor& Visitor);

// The default size of the pieces StreamElements parses at a time.
inline constexpr std::size_t StreamPieceSize = 256 * 1024;

// Walks Xml's elements as a tree of the whole document, parsed with ReportParseOptions,
// would, but parses it in pieces of about PieceSize bytes, so that the memory taken grows
// with the piece size and the nesting, not with Xml. False where the pieces may not be
// read as the whole: Xml is not well-formed, has a DOCTYPE with an internal subset, or
// holds what the pieces cannot be cut around (a NUL, an XML declaration past the prolog,
// a style element larger than a piece, elements larger than a piece nested over a
// thousand deep); the visitor may then have been called already. A
// visitor's Stop is no such case.
bool StreamElements(std::string_view Xml, TElementVisitor& Visitor, std::size_t PieceSize = StreamPieceSize);

} // namespace quillmere::detail
