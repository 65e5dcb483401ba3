/*
 * Holds the SVG as a pugixml tree parsed inside its own decoded text, and gathers what its reading
 * finds. Load runs first: it decodes, records line starts, parses, checks the root and indexes ids
 * and style elements; where namespaces are declared beyond the usual ones it renames the nodes and
 * indexes again. The tree and the keys of Ids point into that text, so it must stay unchanged from
 * then on. Findings of the same subject and effect share one entry with a count.
 */
#include "svg/SvgDocument.h"

#include "svg/Entities.h"
#include "svg/ValueParsing.h"
#include "XmlMarkup.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillmere::detail {

void TSvgDocument::Load(std::string_view Bytes, const std::string& SvgName)
{
    Text = ExpandEntities(DecodeSvgBytes(Bytes), SvgName);
    // pugixml parses Text in place, so that the tree holds no second copy of a large
    // input; the lines and what pugixml passes over are read from Text before.
    CountLines();
    const TMarkupScan Markup = ScanMarkup(Text);
    // The string's own terminating null goes with it, as pugixml adds one to a copy.
    const pugi::xml_parse_result Parsed =
        Document.load_buffer_inplace(Text.data(), Text.size() + 1, pugi::parse_default, pugi::encoding_utf8);
    const pugi::xml_node Svg = Root();
    const auto Where = [&] { return " at line " + std::to_string(LineOf(static_cast<std::size_t>(Parsed.offset))); };
    // A failed parse can still leave part of a tree, so the root decides the message: no root
    // means not XML, another root means not an SVG, and an svg root with a failed parse means XML
    // that is not well-formed.
    if (!Svg && !Parsed)
        throw EConvertError("The file \"" + SvgName + "\" is not an SVG: not XML: " + Parsed.description() + Where());
    if (!Svg || LocalName(Svg) != "svg")
        throw EConvertError("The file \"" + SvgName + "\" is not an SVG: no svg root element");
    if (!Parsed)
        throw EConvertError("The SVG file \"" + SvgName + "\" is not well-formed XML: " + Parsed.description() + Where());
    // What pugixml passes over although XML forbids it.
    for (const TMarkupFlaw& Flaw : Markup.Flaws) {
        const auto [Subject, Effect] = DescribeFlaw(Flaw);
        NoteAt(Subject, Effect, LineOf(Flaw.Offset), Flaw.Count);
    }
    // Styles was filled by element names, which the renaming changes, so the index is built
    // afresh.
    if (Index()) {
        ResolveNamespaces();
        Index();
    }
}

// Ids and style sheets of the whole document, without recursion: nesting may be deep.
bool TSvgDocument::Index()
{
    Elements = 0;
    Ids.clear();
    Styles.clear();
    bool Namespaces = false;
    const pugi::xml_node Svg = Root();
    for (pugi::xml_node Node = Svg; Node;) {
        if (Node.type() == pugi::node_element) {
            ++Elements;
            for (const pugi::xml_attribute Attribute : Node.attributes()) {
                // Only xmlns and xmlns:xlink on the root are passed over; another prefix there, or
                // a declaration on an element further down, asks for the renaming.
                const std::string_view Name = Attribute.name();
                if (Name.starts_with("xmlns") && (Node != Svg || (Name != "xmlns:xlink" && Name != "xmlns")))
                    Namespaces = true;
            }
            const char* Id = Node.attribute("id").value();
            // The first element with an id keeps it, as try_emplace leaves an entry already there
            // alone. An empty id is not indexed.
            if (*Id)
                Ids.try_emplace(Id, Node);
            if (LocalName(Node) == "style")
                Styles.push_back(Node);
            if (const pugi::xml_node Child = Node.first_child()) {
                Node = Child;
                continue;
            }
        }
        // Climbs from a finished branch to the nearest ancestor with a sibling, stopping at the
        // root so that what follows it in the document is not walked.
        while (Node != Svg && !Node.next_sibling())
            Node = Node.parent();
        if (Node == Svg)
            break;
        Node = Node.next_sibling();
    }
    return Namespaces;
}

// Walks the tree as Index does, but each element's Open needs exactly one Close, or the
// declarations of one branch would reach into the next.
void TSvgDocument::ResolveNamespaces()
{
    constexpr std::string_view SvgNamespace = "http://www.w3.org/2000/svg";
    constexpr std::string_view XlinkNamespace = "http://www.w3.org/1999/xlink";
    // The declarations in scope, innermost last, and how many each open element added.
    std::vector<std::pair<std::string, std::string_view>> Scope;
    std::vector<std::size_t> Added;
    const auto Lookup = [&](std::string_view Prefix) -> std::optional<std::string_view> {
        // Searched from the innermost declaration out, so a nearer one hides the same prefix
        // further up. A default set to the empty string is found too, and puts its elements under
        // "foreign:".
        for (auto Declared = Scope.rbegin(); Declared != Scope.rend(); ++Declared)
            if (Declared->first == Prefix)
                return Declared->second;
        return std::nullopt;
    };
    const auto Open = [&](pugi::xml_node Element) {
        // An element's own declarations apply to its own name and attributes, so they enter Scope
        // before anything is looked up.
        const std::size_t Before = Scope.size();
        for (const pugi::xml_attribute Attribute : Element.attributes()) {
            const std::string_view Name = Attribute.name();
            if (Name == "xmlns")
                Scope.emplace_back("", Attribute.value());
            else if (Name.starts_with("xmlns:"))
                Scope.emplace_back(Name.substr(6), Attribute.value());
        }
        Added.push_back(Scope.size() - Before);
        const std::string_view Name = Element.name();
        const std::size_t Colon = Name.find(':');
        const std::string_view Prefix = Colon == std::string_view::npos ? std::string_view() : Name.substr(0, Colon);
        // Copied because set_name may write over the very characters Name points at. With the
        // prefix s bound to the SVG namespace, "s:rect" becomes "rect".
        const std::string Local(Colon == std::string_view::npos ? Name : Name.substr(Colon + 1));
        if (const auto Namespace = Lookup(Prefix))
            Element.set_name(*Namespace == SvgNamespace ? Local.c_str() : ("foreign:" + Local).c_str());
        for (pugi::xml_attribute Attribute : Element.attributes()) {
            const std::string_view Qualified = Attribute.name();
            const std::size_t Split = Qualified.find(':');
            if (Split != std::string_view::npos && Qualified.substr(Split + 1) == "href" &&
                Lookup(Qualified.substr(0, Split)) == XlinkNamespace)
                Attribute.set_name("xlink:href");
        }
    };
    const auto Close = [&] {
        Scope.resize(Scope.size() - Added.back());
        Added.pop_back();
    };
    const pugi::xml_node Svg = Root();
    for (pugi::xml_node Node = Svg; Node;) {
        if (Node.type() == pugi::node_element) {
            Open(Node);
            if (const pugi::xml_node Child = Node.first_child()) {
                Node = Child;
                continue;
            }
            // An element without children closes here; one with children closes in the climb
            // below, when the walk returns to it.
            Close();
        }
        while (Node != Svg && !Node.next_sibling()) {
            Node = Node.parent();
            Close();
        }
        if (Node == Svg)
            break;
        Node = Node.next_sibling();
    }
}

pugi::xml_node TSvgDocument::FindId(std::string_view Id) const
{
    const auto Found = Ids.find(Id);
    return Found == Ids.end() ? pugi::xml_node() : Found->second;
}

void TSvgDocument::CountLines()
{
    // Holds 0 and the offset after each newline: "a\nb" gives 0 and 2.
    LineStarts.assign(1, 0);
    for (const char* Line = Text.data(), *End = Text.data() + Text.size();
         (Line = static_cast<const char*>(std::memchr(Line, '\n', static_cast<std::size_t>(End - Line))));)
        LineStarts.push_back(static_cast<std::size_t>(++Line - Text.data()));
}

std::size_t TSvgDocument::LineOf(std::size_t Offset) const
{
    return static_cast<std::size_t>(std::ranges::upper_bound(LineStarts, Offset) - LineStarts.begin());
}

std::size_t TSvgDocument::LineOf(pugi::xml_node Node) const
{
    const std::ptrdiff_t Offset = Node.offset_debug();
    return Offset < 0 ? 0 : LineOf(static_cast<std::size_t>(Offset));
}

void TSvgDocument::Note(const std::string& Subject, const std::string& Effect, pugi::xml_node Where)
{
    // Held is a count, so holds may nest; a note made meanwhile is dropped, not kept for later.
    if (Held > 0)
        return;
    NoteAt(Subject, Effect, LineOf(Where));
}

void TSvgDocument::NoteAt(const std::string& Subject, const std::string& Effect, std::size_t Line, std::size_t Count)
{
    const auto [Found, Added] = ReportIndex.try_emplace({Subject, Effect}, Report.size());
    if (Added)
        Report.push_back(TFinding{.Subject = Subject, .Effect = Effect, .Count = 0, .Line = Line});
    Report[Found->second].Count += Count;
}

TMatrix TSvgDocument::ElementTransform(pugi::xml_node Element)
{
    TMatrix Matrix;
    const pugi::xml_attribute Attribute = Element.attribute("transform");
    // An element without the attribute gets the starting matrix and no note.
    if (Attribute && !ParseTransform(Attribute.value(), Matrix))
        Note("transform", "malformed: ignored", Element);
    return Matrix;
}

} // namespace quillmere::detail
