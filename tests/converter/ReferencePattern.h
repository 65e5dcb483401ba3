// The converter's four searches as PCRE2 patterns, matched one call per match: the
// reference the hand-written scanner must agree with.
#pragma once

#include "text/PatternScan.h"

#include <cstddef>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

namespace quillmere::test {

// One match: the whole match and its capture groups as offsets into the subject.
struct TMatch {
    static constexpr int MaxGroups = 4;
    std::size_t Begin[MaxGroups] = {};
    std::size_t End[MaxGroups] = {};
    std::u16string_view Group(std::u16string_view Subject, int Index) const
    {
        return Subject.substr(Begin[Index], End[Index] - Begin[Index]);
    }
};

// Caseless, UTF, any-newline; compiled once and shared by every call.
class TPattern {
public:
    explicit TPattern(std::u16string_view Source);
    ~TPattern();
    TPattern(const TPattern&) = delete;
    TPattern& operator=(const TPattern&) = delete;

    // Calls OnMatch(const TMatch&) for each non-overlapping match from the start.
    // A subject holding unpaired surrogates is matched as if each were U+FFFD;
    // an engine error (such as the step limit) ends the matches quietly.
    template <typename F>
    void ForEachMatch(std::u16string_view Subject, F&& OnMatch) const
    {
        TScan Scan(*this, Subject);
        TMatch Match;
        while (Scan.Next(Match))
            OnMatch(static_cast<const TMatch&>(Match));
    }

    // The first match in Subject, if any.
    bool FindFirst(std::u16string_view Subject, TMatch& Match) const;

private:
    class TScan {
    public:
        TScan(const TPattern& Pattern, std::u16string_view Subject);
        ~TScan();
        TScan(const TScan&) = delete;
        TScan& operator=(const TScan&) = delete;
        bool Next(TMatch& Match);

    private:
        const TPattern& Pattern;
        std::u16string_view Subject;
        std::u16string Sanitised;
        void* MatchData;
        std::size_t Offset = 0;
        bool Done = false;
    };

    void* Code;
    int GroupCount;
};

// Match lists of the four patterns, from PCRE2.
std::vector<detail::TGradientMatch<char16_t>> ReferenceGradients(std::u16string_view Text);
std::vector<std::u16string_view> ReferencePathTags(std::u16string_view Text);
std::optional<std::u16string_view> ReferenceAttributeValue(std::u16string_view Tag, std::u16string_view LowerName);

} // namespace quillmere::test
