#include "svg/Entities.h"

#include "Utf8.h"

#include "quillmere/Ascii.h"
#include "quillmere/SvgXmlConverter.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quillmere::detail {
namespace {

// Nesting of entities within entities beyond this is taken as a loop.
constexpr int MaxDepth = 64;

bool IsNameChar(char C)
{
    const auto U = static_cast<unsigned char>(C);
    // Bytes from 0x80 up count as name characters, so names in other scripts stay whole as UTF-8.
    // The cast keeps such bytes from being negative where char is signed.
    return U >= 0x80 || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' ||
           C == ':' || C == '-' || C == '.';
}

// Where the name starting at From ends.
std::size_t NameEnd(std::string_view Text, std::size_t From)
{
    while (From < Text.size() && IsNameChar(Text[From]))
        ++From;
    return From;
}

// The name of the reference "&name;" or "%name;" at I; nullopt where none stands there.
std::optional<std::string_view> ReferenceName(std::string_view Text, std::size_t I)
{
    const std::size_t End = NameEnd(Text, I + 1);
    if (End >= Text.size() || Text[End] != ';' || End == I + 1)
        return std::nullopt;
    return Text.substr(I + 1, End - I - 1);
}

// An entity's replacement text: its literal with character references replaced, as
// XML does where it is declared; references to entities stay for where it is used.
std::string ReplacementText(std::string_view Literal)
{
    // Out is not scanned again, so "&#38;#60;" becomes "&#60;" and stays a reference when the
    // entity is used.
    std::string Out;
    for (std::size_t I = 0; I < Literal.size(); ++I) {
        if (Literal.substr(I, 2) == "&#") {
            const std::size_t End = Literal.find(';', I);
            if (End != std::string_view::npos) {
                const bool Hex = I + 2 < End && Literal[I + 2] == 'x';
                std::uint32_t Code = 0;
                // At least one digit is needed, so "&#;" and "&#x;" are copied as written.
                bool Valid = End > I + 2 + (Hex ? 1 : 0);
                for (std::size_t J = I + 2 + (Hex ? 1 : 0); Valid && J < End; ++J) {
                    const char C = Literal[J];
                    const int Digit = C >= '0' && C <= '9'   ? C - '0'
                                      : Hex && C >= 'a' && C <= 'f' ? C - 'a' + 10
                                      : Hex && C >= 'A' && C <= 'F' ? C - 'A' + 10
                                                                    : -1;
                    // Code is tested before it grows, so the next value is at most 0x10FFFF * 16 +
                    // 15 and fits 32 bits. The last digit's result is tested after the loop.
                    Valid = Digit >= 0 && Code <= 0x10FFFF;
                    Code = Code * (Hex ? 16 : 10) + static_cast<std::uint32_t>(std::max(Digit, 0));
                }
                if (Valid && Code > 0 && Code <= 0x10FFFF) {
                    AppendUtf8(Out, Code);
                    I = End;
                    continue;
                }
            }
        }
        Out += Literal[I];
    }
    return Out;
}

// External marks an entity declared with something other than a quoted literal; its Text stays
// empty.
struct TEntity {
    std::string Text;
    bool External = false;
};

// The bounds of one pass of expansion: entities within entities, none within itself, and
// the work, within Budget; past them the pass fails naming SvgName.
class TExpansionBounds {
public:
    TExpansionBounds(std::size_t Budget, const std::string& SvgName) : Budget(Budget), SvgName(SvgName) {}

    // Adds Bytes of work.
    void Spend(std::size_t Bytes)
    {
        Work += Bytes;
        if (Work > Budget)
            throw EConvertError("The SVG file \"" + SvgName + "\" expands its entities beyond " +
                                std::to_string(Budget / (1024 * 1024)) + " MB: not read");
    }

    // Starts expanding Entity, of Name, Depth entities deep; Leave ends it.
    void Enter(const TEntity& Entity, const std::string& Name, int Depth)
    {
        if (Depth >= MaxDepth || std::ranges::find(Open, &Entity) != Open.end())
            throw EConvertError("The SVG file \"" + SvgName + "\" is not well-formed XML: the entity \"" + Name +
                                "\" refers to itself");
        Open.push_back(&Entity);
    }
    void Leave() { Open.pop_back(); }

private:
    std::size_t Budget;
    const std::string& SvgName;
    // The entities being expanded, innermost last.
    std::vector<const TEntity*> Open;
    // Bytes written or read and expansions made, the latter weighed as bytes.
    std::size_t Work = 0;
};

class TExpander {
public:
    TExpander(std::unordered_map<std::string, TEntity> Entities, std::size_t Budget, const std::string& SvgName)
        : Entities(std::move(Entities)), Bounds(Budget, SvgName)
    {
    }

    // Text as markup: references in content and attribute values expanded.
    void Markup(std::string_view Text, std::string& Out, int Depth)
    {
        std::size_t I = 0;
        // Copies a stretch in which references mean nothing, such as a comment or CDATA section;
        // an unclosed one takes the rest of Text.
        const auto CopyUntil = [&](std::string_view End) {
            const std::size_t Stop = Text.find(End, I);
            const std::size_t To = Stop == std::string_view::npos ? Text.size() : Stop + End.size();
            Append(Out, Text.substr(I, To - I));
            I = To;
        };
        while (I < Text.size()) {
            const char C = Text[I];
            if (C == '<') {
                if (Text.substr(I, 4) == "<!--")
                    CopyUntil("-->");
                else if (Text.substr(I, 9) == "<![CDATA[")
                    CopyUntil("]]>");
                else if (Text.substr(I, 2) == "<?" || Text.substr(I, 2) == "<!")
                    CopyUntil(">");
                else
                    Tag(Text, I, Out, Depth);
            } else if (C == '&') {
                Reference(Text, I, Out, Depth, false);
            } else {
                const std::size_t Next = std::min(Text.find_first_of("<&", I), Text.size());
                Append(Out, Text.substr(I, Next - I));
                I = Next;
            }
        }
    }

private:
    // A start or end tag from I, its quoted attribute values expanded as literals.
    void Tag(std::string_view Text, std::size_t& I, std::string& Out, int Depth)
    {
        // A '>' within quotes does not end the tag, because quoted values are taken whole below.
        while (I < Text.size() && Text[I] != '>') {
            const char C = Text[I];
            if (C != '"' && C != '\'') {
                Append(Out, Text.substr(I, 1));
                ++I;
                continue;
            }
            Append(Out, Text.substr(I, 1));
            const std::size_t End = std::min(Text.find(C, I + 1), Text.size());
            Literal(Text.substr(I + 1, End - I - 1), Out, Depth);
            if (End < Text.size())
                Append(Out, Text.substr(End, 1));
            I = End + 1;
        }
        if (I < Text.size()) {
            Append(Out, ">");
            ++I;
        }
    }

    // An attribute value: references expanded, what would end or break the value escaped.
    void Literal(std::string_view Text, std::string& Out, int Depth)
    {
        for (std::size_t I = 0; I < Text.size();) {
            if (Text[I] == '&') {
                Reference(Text, I, Out, Depth, true);
                continue;
            }
            const std::size_t Next = std::min(Text.find('&', I), Text.size());
            while (I < Next) {
                // At depth 0 the value is the document's own and is copied as it stands. An
                // entity's text may hold the quote that delimits the value, so there the quotes
                // and '<' are escaped.
                const std::size_t Special = Depth == 0 ? Next : std::min(Text.find_first_of("\"'<", I), Next);
                Append(Out, Text.substr(I, Special - I));
                if (Special < Next)
                    Append(Out, Text[Special] == '"' ? "&quot;" : Text[Special] == '\'' ? "&apos;" : "&lt;");
                I = Special + (Special < Next ? 1 : 0);
            }
        }
    }

    // The reference at I: a declared internal entity's replacement, anything else as written.
    void Reference(std::string_view Text, std::size_t& I, std::string& Out, int Depth, bool InLiteral)
    {
        const auto Name = ReferenceName(Text, I);
        const auto Found = Name ? Entities.find(std::string(*Name)) : Entities.end();
        if (Found == Entities.end() || Found->second.External) {
            Append(Out, "&");
            ++I;
            return;
        }
        Bounds.Enter(Found->second, Found->first, Depth);
        // Each expansion is weighed as the bytes it takes as long to copy, so that
        // entities that expand to nothing cannot make the work grow unbounded either.
        Bounds.Spend(64);
        if (InLiteral)
            Literal(Found->second.Text, Out, Depth + 1);
        else
            Markup(Found->second.Text, Out, Depth + 1);
        Bounds.Leave();
        I += Name->size() + 2;
    }

    void Append(std::string& Out, std::string_view Piece)
    {
        Bounds.Spend(Piece.size());
        Out.append(Piece);
    }

    std::unordered_map<std::string, TEntity> Entities;
    TExpansionBounds Bounds;
};

// Past the whitespace, XML declaration, comments and processing instructions before the DTD.
std::size_t SkipProlog(std::string_view Text)
{
    std::size_t I = 0;
    while (I < Text.size()) {
        if (ascii::IsXmlSpace(Text[I])) {
            ++I;
        } else if (Text.substr(I, 4) == "<!--" || Text.substr(I, 2) == "<?") {
            const std::size_t End = Text.find(Text[I + 1] == '?' ? "?>" : "-->", I);
            if (End == std::string_view::npos)
                return Text.size();
            I = End + (Text[I + 1] == '?' ? 2 : 3);
        } else {
            break;
        }
    }
    return I;
}

// The declarations of a DTD's internal subset: the general entities it declares, and the
// parameter entities whose references, between declarations, stand for declarations too.
class TSubsetReader {
public:
    TSubsetReader(std::size_t Budget, const std::string& SvgName) : Bounds(Budget, SvgName) {}

    // Reads the subset from I, just past its '['; I ends past its ']'.
    void Read(std::string_view Text, std::size_t& I) { Declarations(Text, I, 0, true); }

    std::unordered_map<std::string, TEntity> Entities;

private:
    // Reads declarations from I to the end of Text, or to a ']' where Closed.
    void Declarations(std::string_view Text, std::size_t& I, int Depth, bool Closed)
    {
        // To the end of a declaration, past quoted literals, which may hold '>'.
        const auto SkipDeclaration = [&] {
            while (I < Text.size() && Text[I] != '>') {
                if (Text[I] == '"' || Text[I] == '\'')
                    I = std::min(Text.find(Text[I], I + 1), Text.size());
                ++I;
            }
            ++I;
        };
        while (I < Text.size() && !(Closed && Text[I] == ']')) {
            if (Text.substr(I, 4) == "<!--") {
                const std::size_t End = Text.find("-->", I);
                I = End == std::string_view::npos ? Text.size() : End + 3;
            } else if (Text.substr(I, 8) == "<!ENTITY") {
                Declare(Text, I + 8);
                SkipDeclaration();
            } else if (Text[I] == '<') {
                SkipDeclaration();
            } else if (Text[I] == '%') {
                Include(Text, I, Depth);
            } else {
                ++I;
            }
        }
        ++I;
    }

    // The entity whose declaration's name starts at or after P; the first declaration of a
    // name holds, as in XML.
    void Declare(std::string_view Text, std::size_t P)
    {
        const auto SkipSpace = [&] {
            while (P < Text.size() && ascii::IsXmlSpace(Text[P]))
                ++P;
        };
        SkipSpace();
        const bool Parameter = P < Text.size() && Text[P] == '%';
        if (Parameter) {
            ++P;
            SkipSpace();
        }
        const std::size_t End = NameEnd(Text, P);
        const std::string Name(Text.substr(P, End - P));
        P = End;
        SkipSpace();
        if (Name.empty() || P >= Text.size())
            return;
        TEntity Entity;
        if (Text[P] == '"' || Text[P] == '\'') {
            const std::size_t End = std::min(Text.find(Text[P], P + 1), Text.size());
            Entity.Text = ReplacementText(Text.substr(P + 1, End - P - 1));
        } else {
            Entity.External = true;
        }
        (Parameter ? Parameters : Entities).try_emplace(Name, std::move(Entity));
    }

    // The parameter entity reference at I, its declarations read in its place; one to an
    // external or undeclared entity stands for nothing.
    void Include(std::string_view Text, std::size_t& I, int Depth)
    {
        const auto Name = ReferenceName(Text, I);
        if (!Name) {
            ++I;
            return;
        }
        I += Name->size() + 2;
        const auto Found = Parameters.find(std::string(*Name));
        if (Found == Parameters.end() || Found->second.External)
            return;
        Bounds.Enter(Found->second, Found->first, Depth);
        // Each inclusion is weighed as the bytes it reads and as many as a copy would take,
        // so that nested ones cannot make the work grow unbounded.
        Bounds.Spend(Found->second.Text.size() + 64);
        std::size_t At = 0;
        Declarations(Found->second.Text, At, Depth + 1, false);
        Bounds.Leave();
    }

    std::unordered_map<std::string, TEntity> Parameters;
    TExpansionBounds Bounds;
};

} // namespace

std::string ExpandEntities(std::string Text, const std::string& SvgName)
{
    const std::string_view View = Text;
    std::size_t I = SkipProlog(View);
    if (View.substr(I, 9) != "<!DOCTYPE")
        return Text;
    // The subset opens with the first '[' before the declaration's end, outside quoted ids.
    std::size_t Open = I + 9;
    while (Open < View.size() && View[Open] != '[' && View[Open] != '>') {
        if (View[Open] == '"' || View[Open] == '\'')
            Open = std::min(View.find(View[Open], Open + 1), View.size());
        ++Open;
    }
    if (Open >= View.size() || View[Open] != '[')
        return Text;
    std::size_t End = Open + 1;
    const std::size_t Budget = std::max(MinEntityBudget, 4 * Text.size());
    TSubsetReader Subset(Budget, SvgName);
    Subset.Read(View, End);
    auto& Entities = Subset.Entities;
    if (std::ranges::none_of(Entities, [](const auto& Entry) { return !Entry.second.External; }))
        return Text;
    const std::size_t Close = std::min(View.find('>', End), View.size());
    std::string Out(View.substr(0, std::min(Close + 1, View.size())));
    TExpander Expander(std::move(Entities), Budget, SvgName);
    if (Close + 1 < View.size())
        Expander.Markup(View.substr(Close + 1), Out, 0);
    return Out;
}

} // namespace quillmere::detail
