// The part of CSS that icons use: declarations, and style sheets whose selectors are
// types, classes, ids, the universal selector and descendant combinations of them.
#pragma once

#include <cstddef>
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

// One compound selector: a type (empty or "*" for any), an id and classes, all to match.
struct TCompoundSelector {
    std::string Type;
    std::string Id;
    std::vector<std::string> Classes;
};

struct TRule {
    // Ancestors first, the subject last; each stands anywhere above the next.
    std::vector<TCompoundSelector> Selector;
    // Ids, then classes, then types, as CSS weighs them, packed into one number.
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

// Adds the rules of one <style> element's text to Sheet, after those already there.
void ParseStyleSheet(std::string_view Text, TStyleSheet& Sheet);

} // namespace quillmere::detail
