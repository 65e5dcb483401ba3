// The SVG's XML tree with its index of ids and the findings of its reading.
#pragma once

#include "quillmere/Conversion.h"
#include "svg/Geometry.h"

#include <pugixml.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillmere::detail {

class TSvgDocument {
public:
    TSvgDocument() = default;
    // The tree points into Text, which a move could leave behind in a short string's room.
    TSvgDocument(const TSvgDocument&) = delete;
    TSvgDocument& operator=(const TSvgDocument&) = delete;

    // Decodes and parses Bytes and indexes the tree; throws EConvertError, naming the
    // input SvgName, when it is not well-formed or its root is not <svg>.
    void Load(std::string_view Bytes, const std::string& SvgName);

    pugi::xml_node Root() const { return Document.document_element(); }
    // Elements in the whole tree.
    std::size_t ElementCount() const { return Elements; }
    // The <style> elements in document order.
    const std::vector<pugi::xml_node>& StyleElements() const { return Styles; }
    // The element with this id; empty when there is none.
    pugi::xml_node FindId(std::string_view Id) const;

    // Counts one finding, Subject with Effect, at Where's line; nothing while notes are held.
    void Note(const std::string& Subject, const std::string& Effect, pugi::xml_node Where);
    // Holds back the notes of work done again, such as an outline read once more to measure
    // it, so that each finding is counted once; HoldNotes(false) ends what HoldNotes(true) began.
    void HoldNotes(bool Hold) { Held += Hold ? 1 : -1; }
    // The element's own transform attribute; the identity, noted, when it is malformed,
    // which browsers ignore as they ignore any presentation attribute they cannot read.
    TMatrix ElementTransform(pugi::xml_node Element);
    // The findings so far, in the order first noted.
    TReport TakeReport() { return std::move(Report); }

private:
    int Held = 0;
    // Counts Count findings, the first at Line.
    void NoteAt(const std::string& Subject, const std::string& Effect, std::size_t Line, std::size_t Count = 1);
    // Ids, style sheets and elements of the tree; whether it declares namespaces beyond
    // those the root's xmlns and xmlns:xlink give.
    bool Index();
    // Names each element in the SVG namespace by its local name, and each in another by a
    // prefix no element kind has, as the declarations in scope say; an href in the XLink
    // namespace becomes xlink:href. A prefix without a declaration keeps its name.
    void ResolveNamespaces();
    // Where each line of Text starts, into LineStarts.
    void CountLines();
    std::size_t LineOf(std::size_t Offset) const;
    std::size_t LineOf(pugi::xml_node Node) const;

    // The decoded text, which the tree is parsed in and holds its names and values in.
    std::string Text;
    pugi::xml_document Document;
    std::vector<std::size_t> LineStarts;
    std::unordered_map<std::string_view, pugi::xml_node> Ids;
    std::vector<pugi::xml_node> Styles;
    std::size_t Elements = 0;
    TReport Report;
    std::map<std::pair<std::string, std::string>, std::size_t> ReportIndex;
};

} // namespace quillmere::detail
