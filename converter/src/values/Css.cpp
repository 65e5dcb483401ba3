#include "values/Css.h"

#include "quillmere/Ascii.h"

#include <algorithm>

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

constexpr bool IsNameChar(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' || C == '_' ||
           static_cast<unsigned char>(C) >= 0x80;
}

// One selector of a group; false when it uses more than descendant combinations of
// types, classes, ids and the universal selector.
bool ParseSelector(std::string_view Text, TRule& Rule)
{
    unsigned Ids = 0, Classes = 0, Types = 0;
    std::size_t I = 0;
    while (I < Text.size()) {
        while (I < Text.size() && IsSpace(Text[I]))
            ++I;
        if (I == Text.size())
            break;
        TCompoundSelector Compound;
        bool Any = false;
        while (I < Text.size() && !IsSpace(Text[I])) {
            const char Kind = Text[I];
            if (Kind == '*') {
                Compound.Type = "*";
                ++I;
                Any = true;
                continue;
            }
            const bool Prefixed = Kind == '.' || Kind == '#';
            const std::size_t Start = I + (Prefixed ? 1 : 0);
            std::size_t End = Start;
            while (End < Text.size() && IsNameChar(Text[End]))
                ++End;
            if (End == Start || (!Prefixed && (Any || !Compound.Type.empty())))
                return false;
            const std::string Name(Text.substr(Start, End - Start));
            if (Kind == '.') {
                Compound.Classes.push_back(Name);
                ++Classes;
            } else if (Kind == '#') {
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
        Rule.Selector.push_back(std::move(Compound));
    }
    Rule.Specificity = std::min(Ids, 255u) << 16 | std::min(Classes, 255u) << 8 | std::min(Types, 255u);
    return !Rule.Selector.empty();
}

} // namespace

std::vector<TDeclaration> ParseDeclarations(std::string_view Text)
{
    std::vector<TDeclaration> Result;
    std::size_t I = 0;
    const std::string Clean = Text.find("/*") == std::string_view::npos ? std::string(Text) : WithoutComments(Text);
    const std::string_view All = Clean;
    while (I < All.size()) {
        // A declaration ends at a semicolon outside parentheses and quotes.
        std::size_t End = I;
        int Depth = 0;
        char Quote = 0;
        for (; End < All.size(); ++End) {
            const char C = All[End];
            if (Quote) {
                if (C == Quote)
                    Quote = 0;
            } else if (C == '"' || C == '\'') {
                Quote = C;
            } else if (C == '(') {
                ++Depth;
            } else if (C == ')') {
                Depth = std::max(0, Depth - 1);
            } else if (C == ';' && Depth == 0) {
                break;
            }
        }
        const std::string_view Item = All.substr(I, End - I);
        I = End + 1;
        const std::size_t Colon = Item.find(':');
        if (Colon == std::string_view::npos)
            continue;
        TDeclaration Declaration;
        Declaration.Name = Trim(Item.substr(0, Colon));
        std::string_view Value = Trim(Item.substr(Colon + 1));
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
        if (Declaration.Name.empty() || Value.empty())
            continue;
        Declaration.Value = Value;
        Result.push_back(std::move(Declaration));
    }
    return Result;
}

void ParseStyleSheet(std::string_view Text, TStyleSheet& Sheet)
{
    const std::string Clean = WithoutComments(Text);
    std::string_view Rest = Clean;
    while (true) {
        Rest = Trim(Rest);
        // Left over from sheets written for HTML, where they hide the sheet from old browsers.
        if (Rest.starts_with("<!--") || Rest.starts_with("-->")) {
            Rest.remove_prefix(Rest.starts_with("<!--") ? 4 : 3);
            continue;
        }
        if (Rest.empty())
            return;
        const std::size_t Open = Rest.find_first_of("{;");
        if (Rest.front() == '@' && (Open == std::string_view::npos || Rest[Open] == ';')) {
            const std::string_view Statement = Trim(Rest.substr(0, Open));
            if (!Statement.starts_with("@charset"))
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
        const std::string_view Body = Rest.substr(Open + 1, std::min(Close, Rest.size()) - Open - 1);
        Rest.remove_prefix(std::min(Close + 1, Rest.size()));
        if (Prelude.starts_with('@')) {
            Sheet.Skipped.emplace_back(Prelude.substr(0, Prelude.find_first_of(" \t\r\n")));
            continue;
        }
        const std::size_t Block = Sheet.Blocks.size();
        Sheet.Blocks.push_back(ParseDeclarations(Body));
        std::size_t Start = 0;
        while (Start <= Prelude.size()) {
            std::size_t Comma = Prelude.find(',', Start);
            if (Comma == std::string_view::npos)
                Comma = Prelude.size();
            const std::string_view Text1 = Trim(Prelude.substr(Start, Comma - Start));
            TRule Rule;
            Rule.Order = Sheet.Rules.size();
            Rule.Block = Block;
            if (ParseSelector(Text1, Rule))
                Sheet.Rules.push_back(std::move(Rule));
            else if (!Text1.empty())
                Sheet.Skipped.emplace_back(Text1);
            Start = Comma + 1;
        }
    }
}

} // namespace quillmere::detail
