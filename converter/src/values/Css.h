// The part of CSS that icons use: declarations, and style sheets whose selectors are
// types, classes, ids, attributes, the universal selector, :first-child, :last-child
// and :root, combined as descendants, children and siblings, with the @media blocks
// that take in a screen and the namespace prefixes @namespace declares.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::detail {

struct TDeclaration {
    std::string Name;
    std::string Value;
    bool Important = false;
};

// The declarations of a style attribute or a rule's block, in order; malformed ones are left out.
std::vector<TDeclaration> ParseDeclarations(std::string_view Text);

// An attribute selector: [Name], or [Name Match Value] with Match one of = ~= |= ^= $= *=.
struct TAttributeSelector {
    std::string Name;
    std::string Match;
    std::string Value;
};

// One compound selector: a type (empty or "*" for any), an id, classes, attributes and
// position, all to match; Combinator tells how it stands to the compound before it:
// ' ' anywhere above, '>' its parent, '+' the element just before it, '~' any before it.
struct TCompoundSelector {
    std::string Type;
    std::string Id;
    std::vector<std::string> Classes;
    std::vector<TAttributeSelector> Attributes;
    bool FirstChild = false;
    bool LastChild = false;
    bool Root = false;
    char Combinator = ' ';
};

struct TRule {
    // Ancestors and earlier siblings first, the subject last.
    std::vector<TCompoundSelector> Selector;
    // Ids, then classes, attributes and pseudo-classes, then types, as CSS weighs them,
    // packed into one number.
    unsigned Specificity = 0;
    std::size_t Order = 0;
    // Shared by the rules of one grouped selector.
    std::size_t Block = 0;
};

struct TStyleSheet {
    std::vector<TRule> Rules;
    std::vector<std::vector<TDeclaration>> Blocks;
    // Selectors and at-rules it does not apply, as written; @charset, which only names
    // the encoding a text already decoded was in, is none of them.
    std::vector<std::string> Skipped;
};

// Adds the rules of one <style> element's text to Sheet, after those already there: those
// of @media blocks whose media list takes in a screen too; a block whose list holds
// conditions is skipped as "@media (...)".
void ParseStyleSheet(std::string_view Text, TStyleSheet& Sheet);

// Whether a media list (a style element's media, an @media rule's) takes in a screen: a
// query of all or screen, or of no type, "not" one of another type; nullopt where a query
// holds a condition, which is not weighed.
std::optional<bool> ForScreens(std::string_view Media);

} // namespace quillmere::detail
