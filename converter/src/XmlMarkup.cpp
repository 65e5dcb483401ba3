#include "XmlMarkup.h"

#include "quillmere/Ascii.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace quillmere::detail {

namespace {

constexpr std::size_t NotFound = std::string_view::npos;

bool EndsName(char C)
{
    return ascii::IsXmlSpace(C) || C == '/' || C == '>' || C == '=';
}

// The first C from From on and before End; NotFound where there is none.
std::size_t FindBefore(std::string_view Text, std::size_t From, std::size_t End, char C)
{
    if (From >= End)
        return NotFound;
    const void* At = std::memchr(Text.data() + From, C, End - From);
    return At ? static_cast<std::size_t>(static_cast<const char*>(At) - Text.data()) : NotFound;
}

// The first C from From on; NotFound where there is none.
std::size_t Find(std::string_view Text, std::size_t From, char C)
{
    return FindBefore(Text, From, Text.size(), C);
}

class TScanner {
public:
    explicit TScanner(std::string_view Xml) : Xml(Xml) {}

    TMarkupScan Run()
    {
        for (std::size_t Pos = Find(Xml, 0, '<'); Pos != NotFound;) {
            Pos = Markup(Pos);
            const std::size_t Next = Find(Xml, Pos, '<');
            if (Depth > 0)
                References(Pos, Next == NotFound ? Xml.size() : Next);
            Pos = Next;
        }
        if (Result.RootEnd != NotFound && Find(Xml, Result.RootEnd, '<') == NotFound)
            Result.RootEnd = NotFound;
        return std::move(Result);
    }

private:
    // The markup that starts with the "<" at Pos; returns where the scan goes on.
    std::size_t Markup(std::size_t Pos)
    {
        // The longer openings are tested first: "<!--" and "<![CDATA[" also start with "<!", and
        // would otherwise be read as declarations.
        const std::string_view Rest = Xml.substr(Pos);
        if (Rest.starts_with("<!--"))
            return Delimited(Pos, 4, "-->", TNotElementKind::Comment);
        if (Rest.starts_with("<![CDATA["))
            return Delimited(Pos, 9, "]]>", TNotElementKind::Cdata);
        if (Rest.starts_with("<?"))
            return Delimited(Pos, 2, "?>", TNotElementKind::ProcessingInstruction);
        if (Rest.starts_with("<!"))
            return Declaration(Pos);
        if (Rest.starts_with("</")) {
            const std::size_t Close = Find(Xml, Pos, '>');
            // End tag names are not compared with start tags; only the depth counts. An end tag at
            // depth 0 is ignored, which keeps the unsigned Depth from wrapping.
            if (Depth > 0 && --Depth == 0 && Close != NotFound)
                EndRoot(Close + 1);
            return Close == NotFound ? Xml.size() : Close + 1;
        }
        return StartTag(Pos);
    }

    void EndRoot(std::size_t At)
    {
        // The first end wins, so in "<a/><b/>" RootEnd stays 4 when the second element closes as
        // well.
        if (Result.RootEnd == NotFound)
            Result.RootEnd = At;
    }

    // A range from Pos to the first End after its Open characters, noted when it holds a "<".
    std::size_t Delimited(std::size_t Pos, std::size_t Open, std::string_view End, TNotElementKind Kind)
    {
        // The search starts after the opening characters, so the dashes of "<!--" cannot serve as
        // part of "-->". Without an end, the range runs to the end of the text.
        const std::size_t Close = Xml.find(End, Pos + Open);
        const std::size_t Past = Close == NotFound ? Xml.size() : Close + End.size();
        Note(Kind, Pos, Past);
        return Past;
    }

    void Note(TNotElementKind Kind, std::size_t Begin, std::size_t End)
    {
        // Starts one past Begin to skip the range's own "<". In "<!-- <g> -->" it finds the one at
        // offset 5, so the comment is noted; "<!-- g -->" is not.
        const std::size_t Inner = Find(Xml, Begin + 1, '<');
        if (Inner != NotFound && Inner < End)
            Result.NotElements.push_back({Kind, Begin, End});
    }

    // A DOCTYPE, or another declaration: up to the ">" outside quotes and its internal subset.
    std::size_t Declaration(std::size_t Pos)
    {
        char Quote = 0;
        int Subset = 0;
        for (std::size_t At = Pos + 2; At < Xml.size(); ++At) {
            const char C = Xml[At];
            if (Quote) {
                Quote = C == Quote ? 0 : Quote;
            } else if (C == '"' || C == '\'') {
                Quote = C;
            } else if (C == '[') {
                ++Subset;
            } else if (C == ']') {
                Subset -= Subset > 0;
            } else if (C == '>' && Subset == 0) {
                Note(TNotElementKind::Doctype, Pos, At + 1);
                Declare(Pos, At + 1);
                return At + 1;
            }
        }
        Note(TNotElementKind::Doctype, Pos, Xml.size());
        Declare(Pos, Xml.size());
        return Xml.size();
    }

    // The general entities the declarations from Begin to End declare, also inside parameter
    // entities, each internal or external; the first declaration of a name holds, as in XML.
    void Declare(std::size_t Begin, std::size_t End)
    {
        constexpr std::string_view Mark = "<!ENTITY";
        const std::string_view Declarations = Xml.substr(0, End);
        for (std::size_t At = Declarations.find(Mark, Begin); At != NotFound; At = Declarations.find(Mark, At)) {
            At = SkipSpaces(At + Mark.size());
            const bool Parameter = At < End && Xml[At] == '%';
            At = SkipSpaces(At + (Parameter ? 1 : 0));
            const std::size_t NameStop = NameEnd(At);
            const std::string_view Name = Xml.substr(At, NameStop - At);
            At = SkipSpaces(NameStop);
            if (At >= End)
                return;
            const bool Quoted = Xml[At] == '"' || Xml[At] == '\'';
            const std::string_view Rest = Xml.substr(At, End - At);
            if (!Parameter && !Name.empty())
                Entities.try_emplace(Name, Rest.starts_with("SYSTEM") || Rest.starts_with("PUBLIC"));
            // A general entity's literal declares nothing; a parameter entity's declarations
            // are those of the subset where it is referred to.
            if (Quoted && !Parameter)
                At = std::min(FindBefore(Xml, At + 1, End, Xml[At]), End);
        }
    }

    // The entity references from Begin to End, in content or an attribute value: those the
    // XML reader leaves as written are flaws. Character references, XML's own five entities
    // and a "&" that starts no reference are passed over.
    void References(std::size_t Begin, std::size_t End)
    {
        static constexpr std::string_view Predefined[] = {"lt", "gt", "amp", "apos", "quot"};
        for (std::size_t At = FindBefore(Xml, Begin, End, '&'); At != NotFound; At = FindBefore(Xml, At + 1, End, '&')) {
            std::size_t Stop = At + 1;
            while (Stop < End && !EndsName(Xml[Stop]) && Xml[Stop] != ';' && Xml[Stop] != '&' && Xml[Stop] != '"' &&
                   Xml[Stop] != '\'')
                ++Stop;
            if (Stop >= End || Xml[Stop] != ';' || Stop == At + 1 || Xml[At + 1] == '#')
                continue;
            const std::string_view Name = Xml.substr(At + 1, Stop - At - 1);
            if (std::ranges::find(Predefined, Name) != std::end(Predefined))
                continue;
            const auto Found = Entities.find(Name);
            if (Found == Entities.end())
                AddFlaw(TMarkupFlawKind::UndeclaredEntity, At, Name);
            else if (Found->second)
                AddFlaw(TMarkupFlawKind::ExternalEntity, At, Name);
        }
    }

    std::size_t SkipSpaces(std::size_t At) const
    {
        while (At < Xml.size() && ascii::IsXmlSpace(Xml[At]))
            ++At;
        return At;
    }

    std::size_t NameEnd(std::size_t At) const
    {
        while (At < Xml.size() && !EndsName(Xml[At]))
            ++At;
        return At;
    }

    // A start tag: its attributes, then the element it opens.
    std::size_t StartTag(std::size_t Pos)
    {
        const std::size_t NameBegin = Pos + 1;
        const std::size_t NameStop = NameEnd(NameBegin);
        if (NameStop == NameBegin)
            return Pos + 1;
        const std::string_view Name = Xml.substr(NameBegin, NameStop - NameBegin);
        if (Depth == 0 && RootSeen)
            AddFlaw(TMarkupFlawKind::SecondRoot, Pos, Name);
        RootSeen = true;
        Names.clear();
        ManyNames.clear();
        std::size_t At = NameStop;
        for (;;) {
            At = SkipSpaces(At);
            if (At >= Xml.size())
                return Xml.size();
            if (Xml[At] == '>') {
                ++Depth;
                return At + 1;
            }
            if (Xml.substr(At).starts_with("/>")) {
                if (Depth == 0)
                    EndRoot(At + 2);
                return At + 2;
            }
            const std::size_t AttributeEnd = NameEnd(At);
            const std::string_view Attribute = Xml.substr(At, AttributeEnd - At);
            const std::size_t Equals = SkipSpaces(AttributeEnd);
            const std::size_t Open = SkipSpaces(Equals + 1);
            if (Attribute.empty() || Equals >= Xml.size() || Xml[Equals] != '=' || Open >= Xml.size() ||
                (Xml[Open] != '"' && Xml[Open] != '\''))
                return PassOver(At);
            const std::size_t Close = Find(Xml, Open + 1, Xml[Open]);
            if (Close == NotFound)
                return Xml.size();
            if (Repeated(Attribute))
                AddFlaw(TMarkupFlawKind::RepeatedAttribute, At, Attribute);
            const std::size_t Less = FindBefore(Xml, Open + 1, Close, '<');
            if (Less != NotFound) {
                AddFlaw(TMarkupFlawKind::LessThanInValue, Less, {});
                Result.NotElements.push_back({TNotElementKind::AttributeValue, Open + 1, Close});
            }
            References(Open + 1, Close);
            At = Close + 1;
        }
    }

    // Whether the start tag being read gave Attribute before, which it now has: a tag of
    // many attributes looks them up in a set rather than one by one.
    bool Repeated(std::string_view Attribute)
    {
        constexpr std::size_t Few = 16;
        if (Names.size() < Few) {
            const bool Found = std::ranges::find(Names, Attribute) != Names.end();
            if (!Found)
                Names.push_back(Attribute);
            return Found;
        }
        if (ManyNames.empty())
            ManyNames.insert(Names.begin(), Names.end());
        return !ManyNames.insert(Attribute).second;
    }

    // Counts a flaw: the first of its kind and name is kept with where it is, the rest add to
    // its count. Past a few names of one kind the rest share one flaw without a name, so that
    // a file of many cannot make the report as long as itself.
    void AddFlaw(TMarkupFlawKind Kind, std::size_t Offset, std::string_view Name)
    {
        constexpr std::size_t MaxNames = 64;
        if (!Name.empty() && !FlawIndex.contains({Kind, Name}) && ++NamesOf[static_cast<std::size_t>(Kind)] > MaxNames)
            Name = {};
        const auto [Found, Added] = FlawIndex.try_emplace({Kind, Name}, Result.Flaws.size());
        if (Added)
            Result.Flaws.push_back({Kind, Offset, Name});
        else
            ++Result.Flaws[Found->second].Count;
    }

    // Markup that cannot be read, passed over up to the next ">" as an element that opens.
    std::size_t PassOver(std::size_t At)
    {
        const std::size_t Close = Find(Xml, At, '>');
        if (Close == NotFound)
            return Xml.size();
        // A "/" just before the ">" marks an empty element, which has no end tag to lower Depth
        // again.
        if (Close == 0 || Xml[Close - 1] != '/')
            ++Depth;
        return Close + 1;
    }

    std::string_view Xml;
    TMarkupScan Result;
    std::size_t Depth = 0;
    bool RootSeen = false;
    // The attribute names of the start tag being read; in a set too once they are many.
    std::vector<std::string_view> Names;
    std::unordered_set<std::string_view> ManyNames;
    struct TFlawKey {
        TMarkupFlawKind Kind;
        std::string_view Name;
        bool operator==(const TFlawKey&) const = default;
    };
    struct TFlawHash {
        std::size_t operator()(const TFlawKey& Key) const
        {
            return std::hash<std::string_view>()(Key.Name) ^ static_cast<std::size_t>(Key.Kind);
        }
    };
    // Where in Result.Flaws each kind and name of flaw stands, and the names of each kind.
    std::unordered_map<TFlawKey, std::size_t, TFlawHash> FlawIndex;
    std::array<std::size_t, static_cast<std::size_t>(TMarkupFlawKind::ExternalEntity) + 1> NamesOf{};
    // The general entities the DOCTYPE declares, each with whether it is external.
    std::unordered_map<std::string_view, bool> Entities;
};

} // namespace

std::pair<std::string, std::string> DescribeFlaw(const TMarkupFlaw& Flaw)
{
    const auto Reference = [&] {
        std::string Text(1, '&');
        Text.append(Flaw.Name).push_back(';');
        return Text;
    };
    const bool Named = !Flaw.Name.empty();
    switch (Flaw.Kind) {
    case TMarkupFlawKind::RepeatedAttribute:
        return {Named ? std::string(Flaw.Name) + " given twice in one element" : "more attributes given twice in one element",
                "XML forbids it: the first is read"};
    case TMarkupFlawKind::LessThanInValue:
        return {"\"<\" in an attribute value", "XML forbids it: read as it stands"};
    case TMarkupFlawKind::UndeclaredEntity:
        return {Named ? Reference() : "references to more undeclared entities",
                "XML forbids a reference to an entity the file does not declare: left as written"};
    case TMarkupFlawKind::ExternalEntity:
        return {Named ? Reference() : "references to more external entities",
                "an external entity, never fetched: left as written"};
    case TMarkupFlawKind::SecondRoot:
        break;
    }
    return {Named ? "second root element <" + std::string(Flaw.Name) + ">" : "more second root elements",
            "XML allows one root: not part of the SVG"};
}

std::string_view DescribeNotElement(TNotElementKind Kind)
{
    switch (Kind) {
    case TNotElementKind::Comment:
        return "a comment";
    case TNotElementKind::Cdata:
        return "CDATA";
    case TNotElementKind::ProcessingInstruction:
        return "a processing instruction";
    case TNotElementKind::Doctype:
        return "the DOCTYPE";
    case TNotElementKind::AttributeValue:
        break;
    }
    return "an attribute value";
}

TMarkupScan ScanMarkup(std::string_view Xml)
{
    return TScanner(Xml).Run();
}

// Ranges must be sorted, and End is exclusive. With [5,10) and [20,30), offset 10 moves Next to 1
// and gives null; offset 25 then gives the second range. Going back to offset 7 would miss the
// first, so start again with Next at 0. The pointer refers into Ranges and lasts only while that
// vector is unchanged.
const TNotElementRange* RangeHolding(const std::vector<TNotElementRange>& Ranges, std::size_t Offset, std::size_t& Next)
{
    while (Next < Ranges.size() && Ranges[Next].End <= Offset)
        ++Next;
    return Next < Ranges.size() && Ranges[Next].Begin <= Offset ? &Ranges[Next] : nullptr;
}

} // namespace quillmere::detail
