#include "report/ElementStream.h"

#include "quillmere/Ascii.h"

#include <string>
#include <vector>

namespace quillmere::detail {

namespace {

constexpr std::size_t NotFound = std::string_view::npos;

pugi::xml_node FirstElement(pugi::xml_node Node)
{
    while (Node && Node.type() != pugi::node_element)
        Node = Node.next_sibling();
    return Node;
}

// Walks trees, reusing its lists from one element to the next.
class TTreeWalker {
public:
    explicit TTreeWalker(TElementVisitor& Visitor) : Visitor(Visitor) {}

    // Enters Node under Name, which must stay valid until Node is left.
    TNext Enter(pugi::xml_node Node, std::size_t Base, std::string_view Name)
    {
        Attributes.clear();
        for (const pugi::xml_attribute Attribute : Node.attributes())
            Attributes.push_back({Attribute.name(), Attribute.value()});
        const std::ptrdiff_t Offset = Node.offset_debug();
        return Visitor.Enter({Name, Attributes, Offset < 0 ? NoOffset : Base + static_cast<std::size_t>(Offset)});
    }

    // Without recursion: nesting can be deep.
    bool Walk(pugi::xml_node Root, std::size_t Base)
    {
        KeepsText.clear();
        pugi::xml_node Node = Root;
        for (;;) {
            const TNext Next = Enter(Node, Base, Node.name());
            if (Next == TNext::Stop)
                return false;
            KeepsText.push_back(Next == TNext::DescendKeepingText);
            if (const pugi::xml_node Child = FirstElement(Node.first_child())) {
                Node = Child;
                continue;
            }
            for (;;) {
                Text.clear();
                if (KeepsText.back()) {
                    for (const pugi::xml_node Child : Node.children()) {
                        if (Child.type() == pugi::node_pcdata || Child.type() == pugi::node_cdata)
                            Text.emplace_back(Child.value());
                    }
                }
                KeepsText.pop_back();
                Visitor.Leave(Text);
                if (Node == Root)
                    return true;
                if (const pugi::xml_node Sibling = FirstElement(Node.next_sibling())) {
                    Node = Sibling;
                    break;
                }
                Node = Node.parent();
            }
        }
    }

private:
    TElementVisitor& Visitor;
    std::vector<TAttributeView> Attributes;
    std::vector<std::string_view> Text;
    std::vector<bool> KeepsText;
};

enum class TMarkup { StartTag, EmptyTag, EndTag, Other, Unsure };

struct TToken {
    TMarkup Kind;
    // Just past its last character.
    std::size_t End;
};

constexpr TToken UnsureToken{TMarkup::Unsure, NotFound};

// The markup that starts with the "<" at Lt. Unsure for what a piece cannot be cut
// around, and for markup that does not end.
TToken ReadMarkup(std::string_view Xml, std::size_t Lt)
{
    const std::string_view Rest = Xml.substr(Lt);
    const auto Through = [&](std::string_view Close, std::size_t From) {
        const std::size_t At = Xml.find(Close, Lt + From);
        return At == NotFound ? UnsureToken : TToken{TMarkup::Other, At + Close.size()};
    };
    if (Rest.starts_with("<!--"))
        return Through("-->", 4);
    if (Rest.starts_with("<![CDATA["))
        return Through("]]>", 9);
    if (Rest.starts_with("<?")) {
        // An XML declaration is an error past the prolog, but not at the start of a piece.
        const auto Is = [&](std::size_t I, char Lower) { return I < Rest.size() && (Rest[I] | 0x20) == Lower; };
        if (Is(2, 'x') && Is(3, 'm') && Is(4, 'l'))
            return UnsureToken;
        return Through("?>", 2);
    }
    if (Rest.starts_with("<!"))
        return UnsureToken;
    if (Rest.starts_with("</")) {
        const std::size_t Gt = Xml.find('>', Lt);
        return Gt == NotFound ? UnsureToken : TToken{TMarkup::EndTag, Gt + 1};
    }
    // Attribute values may hold ">".
    for (std::size_t I = Lt + 1; I < Xml.size(); ++I) {
        const char C = Xml[I];
        if (C == '"' || C == '\'') {
            I = Xml.find(C, I + 1);
            if (I == NotFound)
                return UnsureToken;
        } else if (C == '>') {
            return {Xml[I - 1] == '/' ? TMarkup::EmptyTag : TMarkup::StartTag, I + 1};
        }
    }
    return UnsureToken;
}

// Where the root element's start tag starts: past the byte-order mark, declaration,
// comments, processing instructions and a DOCTYPE without an internal subset. NotFound
// for anything else.
std::size_t RootTagStart(std::string_view Xml)
{
    std::size_t Pos = Xml.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (Pos < Xml.size() && ascii::IsXmlSpace(Xml[Pos]))
            ++Pos;
        const std::string_view Rest = Xml.substr(Pos);
        const auto Past = [&](std::string_view Close) {
            const std::size_t At = Xml.find(Close, Pos + 2);
            return At == NotFound ? NotFound : At + Close.size();
        };
        if (Rest.starts_with("<?")) {
            Pos = Past("?>");
        } else if (Rest.starts_with("<!--")) {
            Pos = Past("-->");
        } else if (Rest.starts_with("<!DOCTYPE")) {
            // Quoted identifiers may hold ">" and "[".
            std::size_t I = Pos + 9;
            for (; I < Xml.size() && Xml[I] != '>'; ++I) {
                if (Xml[I] == '"' || Xml[I] == '\'')
                    I = Xml.find(Xml[I], I + 1);
                if (I == NotFound || Xml[I] == '[')
                    return NotFound;
            }
            Pos = I < Xml.size() ? I + 1 : NotFound;
        } else {
            return Rest.starts_with("<") && !Rest.starts_with("<!") ? Pos : NotFound;
        }
        if (Pos == NotFound)
            return NotFound;
    }
}

// How deep elements larger than a piece may nest.
constexpr std::size_t MaxEnteredAlone = 1024;

enum class TRead { Going, Stopped, Unsure };

// Reads Xml's elements a piece at a time: a run of markup is parsed as a fragment once it
// has grown to a piece; the elements still open at its end are entered on their own, their
// start tags parsed closed right after them, and their content read the same way.
class TPieceReader {
public:
    TPieceReader(std::string_view Xml, TElementVisitor& Visitor, std::size_t PieceSize)
        : Xml(Xml), Visitor(Visitor), Walker(Visitor), PieceSize(PieceSize)
    {
    }

    TRead Read()
    {
        // A parser takes a NUL for the end of the text: the whole ends there, a piece
        // would end without an error.
        if (Xml.find('\0') != NotFound)
            return TRead::Unsure;
        const std::size_t RootStart = RootTagStart(Xml);
        if (RootStart == NotFound)
            return TRead::Unsure;
        const TToken RootTag = ReadMarkup(Xml, RootStart);
        if (RootTag.Kind != TMarkup::StartTag)
            return TRead::Unsure;
        if (const TRead Entered = EnterAlone(RootStart, RootTag.End); Entered != TRead::Going)
            return Entered;
        std::size_t ContentEnd = 0;
        if (const TRead Content = ReadContent(RootTag.End, ContentEnd); Content != TRead::Going)
            return Content;
        // The prolog, the root's tags and what follows them, read as the whole would read
        // them: the pieces have read everything between.
        Buffer.assign(Xml.substr(0, RootTag.End));
        Buffer.append(Xml.substr(ContentEnd));
        if (!Piece.load_buffer_inplace(Buffer.data(), Buffer.size(), ReportParseOptions, pugi::encoding_utf8))
            return TRead::Unsure;
        return TRead::Going;
    }

private:
    // Reads the content of the root from Begin up to its end tag, which ContentEnd is set to,
    // in one pass over its markup. The run of markup read since the last cut is parsed
    // whole once it has grown to a piece, or once it ends at an end tag of an element
    // entered on its own.
    TRead ReadContent(std::size_t Begin, std::size_t& ContentEnd)
    {
        std::size_t Run = Begin;
        for (std::size_t Pos = Begin;;) {
            const std::size_t Lt = Xml.find('<', Pos);
            if (Lt == NotFound)
                return TRead::Unsure;
            const TToken Token = ReadMarkup(Xml, Lt);
            switch (Token.Kind) {
            case TMarkup::Unsure:
                return TRead::Unsure;
            case TMarkup::StartTag:
                Pending.push_back({Lt, Token.End});
                break;
            case TMarkup::EndTag:
                if (!Pending.empty()) {
                    Pending.pop_back();
                    break;
                }
                if (const TRead Result = ReadRun(Run, Lt); Result != TRead::Going)
                    return Result;
                if (Open.size() == 1) {
                    ContentEnd = Lt;
                    Visitor.Leave({});
                    return TRead::Going;
                }
                if (!ClosesLastOpen(Lt, Token.End))
                    return TRead::Unsure;
                Visitor.Leave({});
                Open.pop_back();
                Run = Token.End;
                break;
            case TMarkup::EmptyTag:
            case TMarkup::Other:
                break;
            }
            Pos = Token.End;
            if (Pos - Run >= PieceSize) {
                if (const TRead Result = Cut(Run, Pos); Result != TRead::Going)
                    return Result;
            }
        }
    }

    // Reads the run from Run up to Pos: the elements still open at Pos are entered on their
    // own, and what lies before and between their start tags, whole elements, is parsed.
    TRead Cut(std::size_t& Run, std::size_t Pos)
    {
        // Each element entered on its own is a parse of its own: a file that nests large
        // elements this deep is read as one tree.
        if (Open.size() + Pending.size() > MaxEnteredAlone)
            return TRead::Unsure;
        for (const TPending& Element : Pending) {
            if (const TRead Result = ReadRun(Run, Element.Lt); Result != TRead::Going)
                return Result;
            if (const TRead Result = EnterAlone(Element.Lt, Element.End); Result != TRead::Going)
                return Result;
            Run = Element.End;
        }
        Pending.clear();
        if (const TRead Result = ReadRun(Run, Pos); Result != TRead::Going)
            return Result;
        Run = Pos;
        return TRead::Going;
    }

    // Parses Xml[Begin, End) as a fragment and walks its elements.
    TRead ReadRun(std::size_t Begin, std::size_t End)
    {
        if (Begin == End)
            return TRead::Going;
        Buffer.assign(Xml.substr(Begin, End - Begin));
        if (!Piece.load_buffer_inplace(Buffer.data(), Buffer.size(), ReportParseOptions | pugi::parse_fragment,
                                       pugi::encoding_utf8))
            return TRead::Unsure;
        for (pugi::xml_node Node = FirstElement(Piece.first_child()); Node; Node = FirstElement(Node.next_sibling())) {
            if (!Walker.Walk(Node, Begin))
                return TRead::Stopped;
        }
        return TRead::Going;
    }

    // Enters the element whose start tag is Xml[Lt, End), without its content.
    TRead EnterAlone(std::size_t Lt, std::size_t End)
    {
        std::size_t NameEnd = Lt + 1;
        while (NameEnd < End && !ascii::IsXmlSpace(Xml[NameEnd]) && Xml[NameEnd] != '/' && Xml[NameEnd] != '>')
            ++NameEnd;
        const std::string_view Name = Xml.substr(Lt + 1, NameEnd - Lt - 1);
        Buffer.assign(Xml.substr(Lt, End - Lt));
        Buffer.append("</").append(Name).append(">");
        if (!Piece.load_buffer_inplace(Buffer.data(), Buffer.size(), ReportParseOptions | pugi::parse_fragment,
                                       pugi::encoding_utf8))
            return TRead::Unsure;
        const pugi::xml_node Element = FirstElement(Piece.first_child());
        if (!Element || Element.first_child() || FirstElement(Element.next_sibling()) || Name != Element.name())
            return TRead::Unsure;
        // Named from Xml: the buffer is parsed over before the element is left.
        switch (Walker.Enter(Element, Lt, Name)) {
        case TNext::Stop:
            return TRead::Stopped;
        case TNext::DescendKeepingText:
            // Its text would come in pieces.
            return TRead::Unsure;
        case TNext::Descend:
            break;
        }
        Open.push_back(Name);
        return TRead::Going;
    }

    // Whether the end tag Xml[Lt, End) closes the element entered last, as a parser
    // matches them: the same name, then only spaces.
    bool ClosesLastOpen(std::size_t Lt, std::size_t End) const
    {
        std::string_view Name = Xml.substr(Lt + 2, End - 1 - (Lt + 2));
        while (!Name.empty() && ascii::IsXmlSpace(Name.back()))
            Name.remove_suffix(1);
        return Name == Open.back();
    }

    std::string_view Xml;
    TElementVisitor& Visitor;
    TTreeWalker Walker;
    std::size_t PieceSize;
    pugi::xml_document Piece;
    std::string Buffer;
    // The names of the elements entered on their own, the root first.
    std::vector<std::string_view> Open;
    // The start tags in the run that have not ended yet.
    struct TPending {
        std::size_t Lt;
        std::size_t End;
    };
    std::vector<TPending> Pending;
};

} // namespace

bool WalkElement(pugi::xml_node Element, std::size_t Base, TElementVisitor& Visitor)
{
    return TTreeWalker(Visitor).Walk(Element, Base);
}

bool StreamElements(std::string_view Xml, TElementVisitor& Visitor, std::size_t PieceSize)
{
    return TPieceReader(Xml, Visitor, PieceSize).Read() != TRead::Unsure;
}

} // namespace quillmere::detail
