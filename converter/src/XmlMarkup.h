// The markup of an XML document as written: what an XML reader passes over although XML
// forbids it, and where a "<" starts no element. Both readings name these, and the text
// search, which knows no markup, draws path tags it finds in such places.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmere::detail {

// What XML forbids and the readings take all the same.
enum class TMarkupFlawKind {
    // An attribute a start tag gives twice; the readings take the first.
    RepeatedAttribute,
    // A "<" in an attribute value, taken as it stands.
    LessThanInValue,
    // An element after the root element ended.
    SecondRoot,
    // A reference to an entity the document does not declare, left as written.
    UndeclaredEntity,
    // A reference to an external entity, which is never fetched and so left as written;
    // the last kind.
    ExternalEntity,
};

struct TMarkupFlaw {
    TMarkupFlawKind Kind;
    // Where it starts: the attribute's name, the "<", the element's "<" or the reference's "&".
    std::size_t Offset;
    // The attribute's, the element's or the entity's name, a view into the scanned text;
    // empty for a "<", and for the flaws of a kind past its first 64 names, which share one.
    std::string_view Name;
    // How often the text holds a flaw of this kind and name; Offset is the first one's.
    std::size_t Count = 1;
};

// The subject and effect of the finding that names Flaw, alike in both readings.
std::pair<std::string, std::string> DescribeFlaw(const TMarkupFlaw& Flaw);

// Where a "<" in the text starts no element.
enum class TNotElementKind { Comment, Cdata, ProcessingInstruction, Doctype, AttributeValue };

struct TNotElementRange {
    TNotElementKind Kind;
    std::size_t Begin;
    std::size_t End;
};

struct TMarkupScan {
    // In the order first found, one for each kind and name.
    std::vector<TMarkupFlaw> Flaws;
    // The ranges, in order, that hold a "<" starting no element; ranges without one are left out.
    std::vector<TNotElementRange> NotElements;
    // Where the root element ends, when markup follows it; npos otherwise.
    std::size_t RootEnd = std::string_view::npos;
};

// The place Kind names, as a finding says it: "a comment", "the DOCTYPE", ...
std::string_view DescribeNotElement(TNotElementKind Kind);

// Scans Xml's markup in one pass, in any encoding whose markup characters are ASCII bytes.
// Markup it cannot read (an unquoted value, a tag without its end) is passed over up to
// the next ">", as far as it goes: the XML readers name what is not well-formed.
TMarkupScan ScanMarkup(std::string_view Xml);

// The range of Ranges that holds Offset, null when none does. The search starts at index
// Next and moves it past the ranges that end before Offset, so that offsets asked for in
// rising order cost one walk over Ranges.
const TNotElementRange* RangeHolding(const std::vector<TNotElementRange>& Ranges, std::size_t Offset, std::size_t& Next);

} // namespace quillmere::detail
