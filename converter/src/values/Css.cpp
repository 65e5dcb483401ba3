/*
 * Reads CSS text into declarations, and whole sheets into rules that refer to them.
 * ParseStyleSheet removes the comments, then ParseRules takes one statement or block at a time off
 * the front, entering @media blocks that ForScreens accepts. Each remaining rule's body goes once
 * through ParseDeclarations, and ParseSelector turns each selector of its group into a rule
 * holding that block's index. Unsupported selectors and at-rules are noted in Sheet.Skipped.
 * Results are appended to the caller's sheet, while namespace prefixes last for one
 * ParseStyleSheet call and affect only the selectors after them.
 */
#include "values/Css.h"

#include "Utf8.h"

#include "quillmere/Ascii.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace quillmere::detail {
namespace {

using ascii::IsSpace;
using ascii::Trim;

std::string WithoutComments(std::string_view Text)
{
    std::string Result;
    Result.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text.compare(I, 2, "/*") == 0) {
            const std::size_t End = Text.find("*/", I + 2);
            if (End == std::string_view::npos)
                break;
            I = End + 1;
            Result.push_back(' ');
            continue;
        }
        Result.push_back(Text[I]);
    }
    return Result;
}

// Bytes from 0x80 up belong to multi-byte UTF-8 characters, so names beyond ASCII pass through
// byte by byte.
constexpr bool IsNameChar(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' || C == '_' ||
           static_cast<unsigned char>(C) >= 0x80;
}

int HexValue(char C)
{
    return C >= '0' && C <= '9' ? C - '0' : C >= 'a' && C <= 'f' ? C - 'a' + 10 : C >= 'A' && C <= 'F' ? C - 'A' + 10 : -1;
}

// The identifier from I on, its escapes resolved as CSS resolves them ("\:" a colon,
// "\31 " a "1"); I ends past it. Empty where none starts at I.
std::string ReadIdentifier(std::string_view Text, std::size_t& I)
{
    std::string Name;
    while (I < Text.size()) {
        const char C = Text[I];
        if (IsNameChar(C)) {
            Name += C;
            ++I;
            continue;
        }
        // A backslash at the end of the text or before a line feed is no escape and ends the name.
        if (C != '\\' || I + 1 >= Text.size() || Text[I + 1] == '\n')
            break;
        ++I;
        // Only the first byte is taken here; if it starts a multi-byte character, the bytes after
        // it are name characters and follow on the next turns.
        if (HexValue(Text[I]) < 0) {
            Name += Text[I++];
            continue;
        }
        // Six hexadecimal digits at most, so Code stays within 24 bits.
        std::uint32_t Code = 0;
        for (int Digits = 0; Digits < 6 && I < Text.size() && HexValue(Text[I]) >= 0; ++Digits)
            Code = Code * 16 + static_cast<std::uint32_t>(HexValue(Text[I++]));
        // One white space character after a hexadecimal escape belongs to it and marks its end:
        // "\31 23" is "123", while "\3123" is the single character U+3123.
        if (I < Text.size() && IsSpace(Text[I]))
            ++I;
        // Zero, surrogates and values above U+10FFFF are replaced by U+FFFD, so none of them
        // reaches the UTF-8 encoder.
        AppendUtf8(Name, Code == 0 || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF) ? 0xFFFD : Code);
    }
    return Name;
}

// One attribute selector from just past its '[' to just past its ']'; false when malformed.
bool ParseAttributeSelector(std::string_view Text, std::size_t& I, TAttributeSelector& Attribute)
{
    const auto SkipSpace = [&] {
        while (I < Text.size() && IsSpace(Text[I]))
            ++I;
    };
    SkipSpace();
    Attribute.Name = ReadIdentifier(Text, I);
    SkipSpace();
    if (Attribute.Name.empty() || I >= Text.size())
        return false;
    // For a bare "[name]" this part is passed over and Match and Value keep what the caller's
    // object started with.
    if (Text[I] != ']') {
        const std::size_t MatchStart = I;
        if (I < Text.size() && std::string_view("~|^$*").find(Text[I]) != std::string_view::npos)
            ++I;
        if (I >= Text.size() || Text[I] != '=')
            return false;
        Attribute.Match = Text.substr(MatchStart, ++I - MatchStart);
        SkipSpace();
        if (I < Text.size() && (Text[I] == '"' || Text[I] == '\'')) {
            const std::size_t End = Text.find(Text[I], I + 1);
            if (End == std::string_view::npos)
                return false;
            // A quoted value may be empty, as in [a=""], whereas the unquoted form needs at least
            // one character.
            Attribute.Value = Text.substr(I + 1, End - I - 1);
            I = End + 1;
        } else {
            Attribute.Value = ReadIdentifier(Text, I);
            if (Attribute.Value.empty())
                return false;
        }
        SkipSpace();
    }
    if (I >= Text.size() || Text[I] != ']')
        return false;
    ++I;
    return true;
}

// The namespace prefixes a sheet's @namespace rules declare, each with whether it names
// SVG's namespace; the empty prefix is the default namespace.
using TNamespaces = std::vector<std::pair<std::string, bool>>;

constexpr std::string_view SvgNamespace = "http://www.w3.org/2000/svg";

// Whether the namespace Prefix is declared for is SVG's; nullopt where it is declared for
// none. The empty prefix is the default namespace's.
std::optional<bool> DeclaredSvg(std::string_view Prefix, const TNamespaces& Namespaces)
{
    // The first match is enough, since ReadNamespaceRule keeps a single entry for each prefix.
    for (const auto& [Name, Svg] : Namespaces)
        if (Name == Prefix)
            return Svg;
    return std::nullopt;
}

// Whether a namespace prefix before a '|' picks SVG's elements: "*" does, none ("|type")
// does not, a declared one as its namespace is SVG's or not; nullopt for an undeclared one.
std::optional<bool> PrefixPicksSvg(std::string_view Prefix, const TNamespaces& Namespaces)
{
    if (Prefix == "*")
        return true;
    // Has to come before the lookup: the empty prefix in the table is the default namespace, but
    // "|type" asks for no namespace at all.
    if (Prefix.empty())
        return false;
    return DeclaredSvg(Prefix, Namespaces);
}

// One selector of a group; false when it uses more than this reading applies.
bool ParseSelector(std::string_view Text, TRule& Rule, const TNamespaces& Namespaces)
{
    // Ids, then classes with attributes and pseudo-classes, then type names: the three levels of
    // specificity. "*" adds to none of them.
    unsigned Ids = 0, Classes = 0, Types = 0;
    std::size_t I = 0;
    // A space means that no explicit combinator is pending, which also makes it the descendant
    // combinator between two compounds.
    char Combinator = ' ';
    while (I < Text.size()) {
        bool Spaced = false;
        while (I < Text.size() && IsSpace(Text[I])) {
            ++I;
            Spaced = true;
        }
        if (I == Text.size())
            break;
        if (Text[I] == '>' || Text[I] == '+' || Text[I] == '~') {
            // Refuses a combinator with nothing before it and two in a row, as in "> a" or "a > >
            // b".
            if (Rule.Selector.empty() || Combinator != ' ')
                return false;
            Combinator = Text[I++];
            continue;
        }
        if (!Rule.Selector.empty() && !Spaced && Combinator == ' ')
            return false;
        TCompoundSelector Compound;
        Compound.Combinator = Combinator;
        // Reset once the compound has taken it, so that a combinator still pending at the end
        // shows up as an unfinished selector, as in "a >".
        Combinator = ' ';
        bool Any = false;
        // A namespace prefix before the type: "svg|rect", "*|rect", "|rect".
        std::optional<bool> PicksSvg;
        {
            std::size_t End = I;
            const std::string Prefix = Text[I] == '*' ? std::string(1, Text[End++]) : ReadIdentifier(Text, End);
            if (End < Text.size() && Text[End] == '|' && (End + 1 >= Text.size() || Text[End + 1] != '=')) {
                PicksSvg = PrefixPicksSvg(Prefix, Namespaces);
                if (!PicksSvg)
                    return false;
                I = End + 1;
            }
        }
        // Stays nullopt where no default namespace is declared. The comparison with false after
        // the loop does not hold for nullopt, so such a selector keeps its type and is not tied to
        // a namespace.
        if (!PicksSvg)
            PicksSvg = DeclaredSvg("", Namespaces);
        while (I < Text.size() && !IsSpace(Text[I]) && Text[I] != '>' && Text[I] != '+' && Text[I] != '~') {
            const char Kind = Text[I];
            if (Kind == '*') {
                // The universal selector can only open a compound; after any other part it makes
                // the selector fail.
                if (Any)
                    return false;
                Compound.Type = "*";
                ++I;
                Any = true;
                continue;
            }
            if (Kind == '[') {
                ++I;
                TAttributeSelector Attribute;
                if (!ParseAttributeSelector(Text, I, Attribute))
                    return false;
                Compound.Attributes.push_back(std::move(Attribute));
                ++Classes;
                Any = true;
                continue;
            }
            if (Kind == ':') {
                std::size_t End = I + 1;
                while (End < Text.size() && IsNameChar(Text[End]))
                    ++End;
                // Compared in exact case. "::before" leaves an empty name here and fails, as does
                // any pseudo-class outside the three, so the whole selector is skipped instead of
                // matching too much.
                const std::string_view Pseudo = Text.substr(I + 1, End - I - 1);
                if (Pseudo == "first-child")
                    Compound.FirstChild = true;
                else if (Pseudo == "last-child")
                    Compound.LastChild = true;
                else if (Pseudo == "root")
                    Compound.Root = true;
                else
                    return false;
                ++Classes;
                Any = true;
                I = End;
                continue;
            }
            const bool Prefixed = Kind == '.' || Kind == '#';
            std::size_t End = I + (Prefixed ? 1 : 0);
            const std::string Name = ReadIdentifier(Text, End);
            // Also catches characters that start no name, and a type name written after another
            // part, as in "[x]rect".
            if (Name.empty() || (!Prefixed && (Any || !Compound.Type.empty())))
                return false;
            if (Kind == '.') {
                Compound.Classes.push_back(Name);
                ++Classes;
            } else if (Kind == '#') {
                // No element has two different ids, so the line feed marks an id meant to match
                // nothing. It stays in place for a third id, while the selector itself remains
                // valid.
                if (!Compound.Id.empty() && Compound.Id != Name)
                    Compound.Id = "\n";
                else
                    Compound.Id = Name;
                ++Ids;
            } else {
                Compound.Type = Name;
                ++Types;
            }
            Any = true;
            I = End;
        }
        // A compound of another namespace, named or the default one, picks none of SVG's elements.
        if (PicksSvg == false)
            Compound.Type = "\n";
        Rule.Selector.push_back(std::move(Compound));
    }
    // Each count is capped to its own byte, so 256 classes cannot carry over into the ids. "#a .b
    // rect" gives 0x010101, and plain integer comparison ranks the selectors.
    Rule.Specificity = std::min(Ids, 255u) << 16 | std::min(Classes, 255u) << 8 | std::min(Types, 255u);
    // An empty selector text fails here too, because no compound was added.
    return !Rule.Selector.empty() && Combinator == ' ';
}

} // namespace

std::vector<TDeclaration> ParseDeclarations(std::string_view Text)
{
    std::vector<TDeclaration> Result;
    std::size_t I = 0;
    // Clean owns the text that All and the views cut from it point into, so it has to last until
    // the loop is done.
    const std::string Clean = Text.find("/*") == std::string_view::npos ? std::string(Text) : WithoutComments(Text);
    const std::string_view All = Clean;
    while (I < All.size()) {
        // A declaration ends at a semicolon outside parentheses and quotes.
        std::size_t End = I;
        int Depth = 0;
        char Quote = 0;
        for (; End < All.size(); ++End) {
            const char C = All[End];
            // Inside quotes only the same quote character counts, so the semicolon in "url('a;b')"
            // does not end the declaration.
            if (Quote) {
                if (C == Quote)
                    Quote = 0;
            } else if (C == '"' || C == '\'') {
                Quote = C;
            } else if (C == '(') {
                ++Depth;
            } else if (C == ')') {
                // Held at zero so that a stray ')' cannot push the depth negative, which would
                // stop later semicolons from ending a declaration.
                Depth = std::max(0, Depth - 1);
            } else if (C == ';' && Depth == 0) {
                break;
            }
        }
        const std::string_view Item = All.substr(I, End - I);
        I = End + 1;
        // The first colon separates name and value, so later ones stay in the value. An item
        // without a colon is dropped and reading goes on with the next.
        const std::size_t Colon = Item.find(':');
        if (Colon == std::string_view::npos)
            continue;
        TDeclaration Declaration;
        Declaration.Name = Trim(Item.substr(0, Colon));
        std::string_view Value = Trim(Item.substr(Colon + 1));
        // Looks at the last '!', with white space allowed after it. Anything but "important" there
        // leaves the value whole, the '!' included.
        const std::size_t Bang = Value.rfind('!');
        if (Bang != std::string_view::npos) {
            std::string Flag(Trim(Value.substr(Bang + 1)));
            std::ranges::transform(Flag, Flag.begin(), [](char C) { return static_cast<char>(C | 0x20); });
            if (Flag == "important") {
                Declaration.Important = true;
                Value = Trim(Value.substr(0, Bang));
            }
        }
        std::ranges::transform(Declaration.Name, Declaration.Name.begin(),
                               [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C | 0x20) : C; });
        // Tested after the flag is removed, so "fill: !important" is dropped as empty. Repeated
        // names are all kept, in their written order.
        if (Declaration.Name.empty() || Value.empty())
            continue;
        Declaration.Value = Value;
        Result.push_back(std::move(Declaration));
    }
    return Result;
}

namespace {

// @media blocks within @media blocks deeper than this are skipped: a sheet cannot nest the
// parse without bound.
constexpr int MaxMediaDepth = 16;

// Adds the prefix an "@namespace [prefix] url(...)" or "... \"...\"" statement declares to
// Namespaces; false for any other statement, or a malformed one.
bool ReadNamespaceRule(std::string_view Statement, TNamespaces& Namespaces)
{
    constexpr std::string_view Keyword = "@namespace";
    // The length test guards the look at the character after the keyword, which must be white
    // space.
    if (Statement.size() <= Keyword.size() || !ascii::EqualsIgnoringCase(Statement.substr(0, Keyword.size()), Keyword) ||
        !IsSpace(Statement[Keyword.size()]))
        return false;
    std::string_view Rest = Trim(Statement.substr(Keyword.size()));
    std::string Prefix;
    // Without a leading url( or quote the statement has to name a prefix first; otherwise Prefix
    // stays empty and the default namespace is declared.
    if (!Rest.starts_with("url(") && !Rest.starts_with('"') && !Rest.starts_with('\'')) {
        std::size_t End = 0;
        Prefix = ReadIdentifier(Rest, End);
        if (Prefix.empty())
            return false;
        Rest = Trim(Rest.substr(End));
    }
    std::string_view Uri;
    if (Rest.starts_with("url(") && Rest.ends_with(')'))
        Uri = Trim(Rest.substr(4, Rest.size() - 5));
    else
        Uri = Rest;
    // Quotes are optional inside url() but required outside it, so a bare word after the prefix
    // makes the statement malformed.
    if (Uri.size() >= 2 && (Uri.front() == '"' || Uri.front() == '\'') && Uri.back() == Uri.front())
        Uri = Uri.substr(1, Uri.size() - 2);
    else if (!Rest.starts_with("url("))
        return false;
    // A later declaration of the same prefix replaces the earlier one, which keeps the prefixes
    // unique.
    const auto Same = std::ranges::find(Namespaces, Prefix, &TNamespaces::value_type::first);
    if (Same != Namespaces.end())
        Same->second = Uri == SvgNamespace;
    else
        Namespaces.emplace_back(std::move(Prefix), Uri == SvgNamespace);
    return true;
}

// The rules of Rest, a sheet's text without comments, into Sheet; Depth counts the @media
// blocks around it.
void ParseRules(std::string_view Rest, TStyleSheet& Sheet, int Depth, TNamespaces& Namespaces)
{
    // Every turn that goes on has removed something from the front of Rest, which is why the loop
    // ends.
    while (true) {
        Rest = Trim(Rest);
        // Left over from sheets written for HTML, where they hide the sheet from old browsers.
        if (Rest.starts_with("<!--") || Rest.starts_with("-->")) {
            Rest.remove_prefix(Rest.starts_with("<!--") ? 4 : 3);
            continue;
        }
        if (Rest.empty())
            return;
        // Whichever comes first tells the two kinds of item apart: ';' ends a statement without a
        // block, '{' opens a block.
        const std::size_t Open = Rest.find_first_of("{;");
        if (Rest.front() == '@' && (Open == std::string_view::npos || Rest[Open] == ';')) {
            const std::string_view Statement = Trim(Rest.substr(0, Open));
            // Namespace rules take effect and @charset is passed over silently; any other
            // statement, such as @import, is reported as skipped.
            if (!ReadNamespaceRule(Statement, Namespaces) && !Statement.starts_with("@charset"))
                Sheet.Skipped.emplace_back(Statement);
            if (Open == std::string_view::npos)
                return;
            Rest.remove_prefix(Open + 1);
            continue;
        }
        if (Open == std::string_view::npos || Rest[Open] == ';') {
            if (Open == std::string_view::npos)
                return;
            Rest.remove_prefix(Open + 1);
            continue;
        }
        // The block, nested blocks of at-rules included.
        std::size_t Close = Open + 1;
        for (int Depth = 1; Close < Rest.size(); ++Close) {
            if (Rest[Close] == '{')
                ++Depth;
            else if (Rest[Close] == '}' && --Depth == 0)
                break;
        }
        const std::string_view Prelude = Trim(Rest.substr(0, Open));
        // A block that is not closed runs to the end of the text, and the std::min calls keep both
        // cuts within Rest.
        const std::string_view Body = Rest.substr(Open + 1, std::min(Close, Rest.size()) - Open - 1);
        Rest.remove_prefix(std::min(Close + 1, Rest.size()));
        if (Prelude.starts_with('@')) {
            const std::string_view Keyword = Prelude.substr(0, Prelude.find_first_of(" \t\r\n("));
            if (ascii::EqualsIgnoringCase(Keyword, "@media") && Depth < MaxMediaDepth) {
                // Three outcomes: a query that cannot be judged is reported, one that excludes
                // screens is dropped without a note, and one that applies is read in place, so its
                // rules keep their position among the others. A block nested too deep goes to the
                // report below instead.
                const auto Applies = ForScreens(Trim(Prelude.substr(Keyword.size())));
                if (!Applies)
                    Sheet.Skipped.emplace_back("@media (...)");
                else if (*Applies)
                    ParseRules(Body, Sheet, Depth + 1, Namespaces);
                continue;
            }
            Sheet.Skipped.emplace_back(Keyword);
            continue;
        }
        // Read once for the whole group: "a, b { ... }" makes two rules with the same Block. The
        // block is stored even if every selector is skipped, so indexes stay valid.
        const std::size_t Block = Sheet.Blocks.size();
        Sheet.Blocks.push_back(ParseDeclarations(Body));
        std::size_t Start = 0;
        // With no comma left, Start ends one past the size and stops the loop. An empty prelude
        // still runs once, adding neither a rule nor a note.
        while (Start <= Prelude.size()) {
            std::size_t Comma = Prelude.find(',', Start);
            if (Comma == std::string_view::npos)
                Comma = Prelude.size();
            const std::string_view Text1 = Trim(Prelude.substr(Start, Comma - Start));
            TRule Rule;
            // The number of rules already stored, so Order rises without gaps past skipped
            // selectors and continues over several sheets read into the same object.
            Rule.Order = Sheet.Rules.size();
            Rule.Block = Block;
            if (ParseSelector(Text1, Rule, Namespaces))
                Sheet.Rules.push_back(std::move(Rule));
            else if (!Text1.empty())
                Sheet.Skipped.emplace_back(Text1);
            Start = Comma + 1;
        }
    }
}

} // namespace

void ParseStyleSheet(std::string_view Text, TStyleSheet& Sheet)
{
    // ParseRules works on views into this string, through the nested @media blocks too, so it must
    // outlive the call.
    const std::string Clean = WithoutComments(Text);
    TNamespaces Namespaces;
    ParseRules(Clean, Sheet, 0, Namespaces);
}

std::optional<bool> ForScreens(std::string_view Media)
{
    bool Any = false;
    // The <= lets an empty list run once. Its empty query counts as "all", so a missing media text
    // applies.
    for (std::size_t Start = 0; Start <= Media.size();) {
        const std::size_t End = std::min(Media.find(',', Start), Media.size());
        std::string Query(Trim(Media.substr(Start, End - Start)));
        Start = End + 1;
        std::ranges::transform(Query, Query.begin(), [](char C) { return ascii::ToLower(C); });
        // A condition in parentheses makes the answer unknown for the whole list, even if an
        // earlier query matched: "screen, (min-width: 1px)" gives nullopt.
        if (Query.find('(') != std::string::npos)
            return std::nullopt;
        const bool Not = Query.starts_with("not ");
        std::string_view Type = Query;
        if (Not || Type.starts_with("only "))
            Type = Trim(Type.substr(Not ? 4 : 5));
        // Comparing with Not flips the result for negated queries: "not print" applies and "not
        // screen" does not. One query that applies is enough for the list.
        Any = Any || (Type.empty() || Type == "all" || Type == "screen") != Not;
    }
    return Any;
}

} // namespace quillmere::detail
