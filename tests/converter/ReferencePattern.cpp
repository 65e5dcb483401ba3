/*
 * Compiles search patterns with PCRE2's 16-bit library, walks a subject one match per call, and
 * returns gradient matches, path tags and attribute values from four such patterns. A pattern owns
 * the compiled code, while a scan owns the match data and the offset where the next search starts,
 * so one static pattern can serve many scans. The scan may search a sanitised copy, but the
 * offsets it finds are applied to the caller's text. The results are therefore views that last
 * only as long as that text does.
 */
#include "ReferencePattern.h"

// pcre2.h reads this macro as it is included, so the definition has to come first.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <stdexcept>
#include <string>

namespace quillmere::test {

namespace {

bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }

// PCRE2 in UTF mode must never see an unpaired surrogate once told the subject
// is valid. A stand-in of the same length keeps every offset, and U+FFFD behaves
// for these patterns as a lone surrogate would: no letter, space, quote or bracket.
bool HasUnpairedSurrogate(std::u16string_view Text)
{
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const char16_t C = Text[I];
        if (C < 0xD800 || C > 0xDFFF)
            continue;
        // A high unit followed by a low one is a pair, and both are stepped over: D83D DE00
        // passes, while DE00 D83D returns true at its first unit.
        if (IsHighSurrogate(C) && I + 1 < Text.size() && IsLowSurrogate(Text[I + 1])) {
            ++I;
            continue;
        }
        return true;
    }
    return false;
}

std::u16string ReplaceUnpairedSurrogates(std::u16string_view Text)
{
    std::u16string Out(Text);
    for (std::size_t I = 0; I < Out.size(); ++I) {
        const char16_t C = Out[I];
        if (C < 0xD800 || C > 0xDFFF)
            continue;
        if (IsHighSurrogate(C) && I + 1 < Out.size() && IsLowSurrogate(Out[I + 1]))
            ++I;
        else
            Out[I] = 0xFFFD;
    }
    return Out;
}

PCRE2_SPTR16 Units(std::u16string_view Text)
{
    return reinterpret_cast<PCRE2_SPTR16>(Text.data());
}

} // namespace

TPattern::TPattern(std::u16string_view Source)
{
    pcre2_compile_context_16* Context = pcre2_compile_context_create_16(nullptr);
    // The newline setting decides where a dot stops: with ANY, .*? cannot cross a CR, an LF or
    // another Unicode line end, though \s+ still can.
    pcre2_set_newline_16(Context, PCRE2_NEWLINE_ANY);
    int ErrorCode = 0;
    PCRE2_SIZE ErrorOffset = 0;
    auto* Compiled = pcre2_compile_16(Units(Source), Source.size(), PCRE2_CASELESS | PCRE2_UTF, &ErrorCode,
                                      &ErrorOffset, Context);
    // Freed before the result is checked, so that the throw below does not leak the context.
    pcre2_compile_context_free_16(Context);
    if (!Compiled)
        throw std::logic_error("search pattern does not compile at offset " + std::to_string(ErrorOffset));
    Code = Compiled;
    std::uint32_t Captures = 0;
    pcre2_pattern_info_16(Compiled, PCRE2_INFO_CAPTURECOUNT, &Captures);
    // PCRE2 leaves the whole match, group 0, out of its capture count. The gradient pattern has
    // three captures, so it gives 4, just what TMatch can hold.
    GroupCount = static_cast<int>(Captures) + 1;
    if (GroupCount > TMatch::MaxGroups)
        throw std::logic_error("search pattern has too many groups");
}

TPattern::~TPattern()
{
    pcre2_code_free_16(static_cast<pcre2_code_16*>(Code));
}

bool TPattern::FindFirst(std::u16string_view Subject, TMatch& Match) const
{
    TScan Scan(*this, Subject);
    return Scan.Next(Match);
}

TPattern::TScan::TScan(const TPattern& Pattern, std::u16string_view Subject)
    : Pattern(Pattern), Subject(Subject)
{
    // The member view is redirected to the scan's own copy, which must outlive every search. The
    // parameter hides the member, hence the this->.
    if (HasUnpairedSurrogate(Subject)) {
        Sanitised = ReplaceUnpairedSurrogates(Subject);
        this->Subject = Sanitised;
    }
    MatchData = pcre2_match_data_create_from_pattern_16(static_cast<pcre2_code_16*>(Pattern.Code), nullptr);
    if (!MatchData)
        throw std::bad_alloc();
}

TPattern::TScan::~TScan()
{
    pcre2_match_data_free_16(static_cast<pcre2_match_data_16*>(MatchData));
}

bool TPattern::TScan::Next(TMatch& Match)
{
    if (Done || Offset > Subject.size())
        return false;
    auto* Data = static_cast<pcre2_match_data_16*>(MatchData);
    // The check can be skipped because the constructor has replaced unpaired surrogates, and
    // because Offset is 0 or the end of a match, never the middle of a pair.
    const int Rc = pcre2_match_16(static_cast<pcre2_code_16*>(Pattern.Code), Units(Subject), Subject.size(), Offset,
                                  PCRE2_NO_UTF_CHECK, Data, nullptr);
    // Negative codes cover both no match and engine errors. Either one sets Done, so later calls
    // return false without searching again.
    if (Rc <= 0) {
        Done = true;
        return false;
    }
    const PCRE2_SIZE* Vector = pcre2_get_ovector_pointer_16(Data);
    for (int I = 0; I < Pattern.GroupCount; ++I) {
        Match.Begin[I] = Vector[2 * I];
        Match.End[I] = Vector[2 * I + 1];
    }
    // None of the patterns can match the empty text, so the next search always moves on.
    Offset = Match.End[0];
    return true;
}

std::vector<detail::TGradientMatch<char16_t>> ReferenceGradients(std::u16string_view Text)
{
    // Group 2 is the id and group 3 the colour. As .*? may pass a ">", <linearGradient id="g"
    // x1="0"><stop stop-color="red" on one line yields g with red.
    static const TPattern Pattern(u"<(linearGradient|stop)\\s+id=\"([^\"]+)\"\\s+.*?stop-color=\"([^\"]+)\"");
    std::vector<detail::TGradientMatch<char16_t>> Matches;
    Pattern.ForEachMatch(Text, [&](const TMatch& Match) { Matches.push_back({Match.Group(Text, 2), Match.Group(Text, 3)}); });
    return Matches;
}

std::vector<std::u16string_view> ReferencePathTags(std::u16string_view Text)
{
    // The tag ends at the first ">", even one inside a quoted value, as [^>]* cannot cross it.
    static const TPattern Pattern(u"<path\\b([^>]*)\\/?>");
    std::vector<std::u16string_view> Tags;
    Pattern.ForEachMatch(Text, [&](const TMatch& Match) { Tags.push_back(Match.Group(Text, 0)); });
    return Tags;
}

std::optional<std::u16string_view> ReferenceAttributeValue(std::u16string_view Tag, std::u16string_view LowerName)
{
    // The lookbehind demands white space before the name, so the d in id="x" is not taken for path
    // data.
    static const TPattern Data(u"(?<=\\s)d=\"([^\"]+)\"");
    static const TPattern Fill(u"(?<=\\s)fill=\"([^\"]+)\"");
    if (LowerName != u"d" && LowerName != u"fill")
        throw std::logic_error("no reference pattern for this attribute");
    TMatch Match;
    if (!(LowerName == u"d" ? Data : Fill).FindFirst(Tag, Match))
        return std::nullopt;
    return Match.Group(Tag, 1);
}

} // namespace quillmere::test
