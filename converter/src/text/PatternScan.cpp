#include "text/PatternScan.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillmere::detail {

// Sixteen units a round where SSE2 is there, their two masks packed into one of a byte
// each: the searches cross every path's data.
std::size_t FindUnit(std::u16string_view Text, std::size_t From, char16_t Unit)
{
    std::size_t I = From;
#if defined(__SSE2__)
    const __m128i Wanted = _mm_set1_epi16(static_cast<short>(Unit));
    const auto Matches = [&](std::size_t At) {
        return _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Text.data() + At)), Wanted);
    };
    for (; I < Text.size() && Text.size() - I >= 16; I += 16) {
        const __m128i Both = _mm_packs_epi16(Matches(I), Matches(I + 8));
        if (const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Both)))
            return I + static_cast<std::size_t>(__builtin_ctz(Mask));
    }
    if (I < Text.size() && Text.size() - I >= 8) {
        if (const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Matches(I))))
            return I + static_cast<std::size_t>(__builtin_ctz(Mask)) / 2;
        I += 8;
    }
#endif
    for (; I < Text.size(); ++I) {
        if (Text[I] == Unit)
            return I;
    }
    return std::u16string_view::npos;
}

namespace {

constexpr std::size_t NotFound = std::u16string_view::npos;

bool IsSpace(char16_t C)
{
    return C == u' ' || (C >= u'\t' && C <= u'\r');
}

bool IsLineBreak(char16_t C)
{
    return (C >= u'\n' && C <= u'\r') || C == 0x0085 || C == 0x2028 || C == 0x2029;
}

bool IsWordChar(char16_t C)
{
    return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C == u'_';
}

// Caseless over ASCII letters; "s" also matches LATIN SMALL LETTER LONG S, as in
// Unicode's case folding.
bool SameCaseless(char16_t C, char16_t Lower)
{
    if (Lower >= u'a' && Lower <= u'z')
        return (C | 0x20) == Lower || (Lower == u's' && C == 0x017F);
    return C == Lower;
}

bool MatchesAt(std::u16string_view Text, std::size_t Pos, std::u16string_view Lower)
{
    if (Pos > Text.size() || Text.size() - Pos < Lower.size())
        return false;
    for (std::size_t I = 0; I < Lower.size(); ++I) {
        if (!SameCaseless(Text[Pos + I], Lower[I]))
            return false;
    }
    return true;
}

std::size_t SkipSpaces(std::u16string_view Text, std::size_t Pos)
{
    while (Pos < Text.size() && IsSpace(Text[Pos]))
        ++Pos;
    return Pos;
}

// The next position at or after a query that Find(Text, Position) answers. Queries come
// in rising order, so the last answer serves every query up to it and no character is
// looked at twice: this is what keeps a "[^x]+x" from rescanning the same run per start.
template <typename TFind>
class TNextCursor {
public:
    TNextCursor(std::u16string_view Text, TFind Find) : Text(Text), Find(Find) {}

    std::size_t From(std::size_t Pos)
    {
        if (Pos >= Query && Pos <= Found) {
            Query = Pos;
            return Found;
        }
        Query = Pos;
        Found = Find(Text, Pos);
        return Found;
    }

private:
    std::u16string_view Text;
    TFind Find;
    std::size_t Query = NotFound;
    std::size_t Found = NotFound;
};

// A search for one unit, for TNextCursor.
template <char16_t Unit>
std::size_t FindNext(std::u16string_view Text, std::size_t Pos)
{
    return FindUnit(Text, Pos, Unit);
}

using TQuoteCursor = TNextCursor<decltype(&FindNext<u'"'>)>;

struct TValue {
    std::size_t Begin;
    std::size_t End;
};

// The value of NAME="([^"]+)" at Pos, if it matches there; Quotes answers where the
// closing quote is. Unclosed is set when no quote follows at all: then no later
// position can match either.
std::optional<TValue> QuotedValueAt(std::u16string_view Text, std::size_t Pos, std::u16string_view LowerName,
                                    TQuoteCursor& Quotes, bool& Unclosed)
{
    if (!MatchesAt(Text, Pos, LowerName) || !MatchesAt(Text, Pos + LowerName.size(), u"=\""))
        return std::nullopt;
    const std::size_t Begin = Pos + LowerName.size() + 2;
    const std::size_t Close = Quotes.From(Begin);
    Unclosed = Close == NotFound;
    if (Close == NotFound || Close == Begin)
        return std::nullopt;
    return TValue{Begin, Close};
}

// The first NAME="([^"]+)" at or after a position, where the character before NAME
// passes Before; queries rise, as in TNextCursor.
template <typename TBefore>
class TAttributeCursor {
public:
    TAttributeCursor(std::u16string_view Text, std::u16string_view LowerName, TBefore Before)
        : Text(Text), LowerName(LowerName), Before(Before), Quotes(Text, &FindNext<u'"'>)
    {
    }

    // Where the match starts (NotFound for none) and its value.
    std::size_t From(std::size_t Pos, TValue& Value)
    {
        if (!(Pos >= Query && Pos <= Found)) {
            Found = NotFound;
            bool Unclosed = false;
            for (std::size_t I = Pos; I < Text.size() && !Unclosed; ++I) {
                if (!SameCaseless(Text[I], LowerName[0]) || !Before(Text, I))
                    continue;
                if (const auto Match = QuotedValueAt(Text, I, LowerName, Quotes, Unclosed)) {
                    Found = I;
                    FoundValue = *Match;
                    break;
                }
            }
        }
        Query = Pos;
        Value = FoundValue;
        return Found;
    }

private:
    std::u16string_view Text;
    std::u16string_view LowerName;
    TBefore Before;
    TQuoteCursor Quotes;
    std::size_t Query = NotFound;
    std::size_t Found = NotFound;
    TValue FoundValue{};
};

} // namespace

std::vector<TGradientMatch> ScanGradients(std::u16string_view Text)
{
    std::vector<TGradientMatch> Matches;
    TQuoteCursor IdQuotes(Text, &FindNext<u'"'>);
    TNextCursor LineEnds(Text, [](std::u16string_view In, std::size_t Pos) {
        for (std::size_t I = Pos; I < In.size(); ++I) {
            if (IsLineBreak(In[I]))
                return I;
        }
        return NotFound;
    });
    TAttributeCursor StopColors(Text, u"stop-color", [](std::u16string_view, std::size_t) { return true; });
    std::size_t Pos = 0;
    while ((Pos = FindUnit(Text, Pos, u'<')) != NotFound) {
        const std::size_t Start = Pos++;
        std::size_t At = Start + 1;
        if (MatchesAt(Text, At, u"lineargradient"))
            At += 14;
        else if (MatchesAt(Text, At, u"stop"))
            At += 4;
        else
            continue;
        if (At >= Text.size() || !IsSpace(Text[At]))
            continue;
        At = SkipSpaces(Text, At);
        bool Unclosed = false;
        const auto Id = QuotedValueAt(Text, At, u"id", IdQuotes, Unclosed);
        if (!Id)
            continue;
        At = Id->End + 1;
        if (At >= Text.size() || !IsSpace(Text[At]))
            continue;
        At = SkipSpaces(Text, At);
        // ".*?" may not pass a line break before the stop colour begins.
        TValue Color{};
        const std::size_t ColorAt = StopColors.From(At, Color);
        if (ColorAt == NotFound || ColorAt > LineEnds.From(At))
            continue;
        Matches.push_back({Text.substr(Id->Begin, Id->End - Id->Begin), Text.substr(Color.Begin, Color.End - Color.Begin)});
        Pos = Color.End + 1;
    }
    return Matches;
}

std::vector<std::u16string_view> ScanPathTags(std::u16string_view Text)
{
    std::vector<std::u16string_view> Tags;
    TNextCursor Closers(Text, &FindNext<u'>'>);
    std::size_t Pos = 0;
    while ((Pos = FindUnit(Text, Pos, u'<')) != NotFound) {
        const std::size_t Start = Pos++;
        const std::size_t NameEnd = Start + 5;
        if (!MatchesAt(Text, Start + 1, u"path") || (NameEnd < Text.size() && IsWordChar(Text[NameEnd])))
            continue;
        const std::size_t Close = Closers.From(NameEnd);
        if (Close == NotFound)
            continue;
        Tags.push_back(Text.substr(Start, Close + 1 - Start));
        Pos = Close + 1;
    }
    return Tags;
}

// The candidates are found by their "=": a tag has few, and most of its length is path
// data, which has none.
void ScanAttributeValues(std::u16string_view Tag, std::span<const std::u16string_view> LowerNames,
                         std::span<std::optional<std::u16string_view>> Values)
{
    std::size_t Open = LowerNames.size();
    for (auto& Value : Values)
        Value.reset();
    // After a value is found the walk goes on from its end: the "=" of a later match
    // must be followed by a quote, and inside the value only its last "=" can be.
    for (std::size_t Equals = FindUnit(Tag, 0, u'='), Next = 0; Equals != NotFound && Open > 0;
         Equals = FindUnit(Tag, std::max(Equals + 1, Next), u'=')) {
        if (!MatchesAt(Tag, Equals + 1, u"\""))
            continue;
        for (std::size_t I = 0; I < LowerNames.size(); ++I) {
            const std::u16string_view LowerName = LowerNames[I];
            // The lookbehind wants a space before the name.
            if (Values[I] || Equals <= LowerName.size())
                continue;
            const std::size_t At = Equals - LowerName.size();
            if (!IsSpace(Tag[At - 1]) || !MatchesAt(Tag, At, LowerName))
                continue;
            const std::size_t Begin = Equals + 2;
            const std::size_t Close = FindUnit(Tag, Begin, u'"');
            // Without a closing quote no later name can match either.
            if (Close == NotFound)
                return;
            if (Close > Begin) {
                Values[I] = Tag.substr(Begin, Close - Begin);
                Next = Close - 1;
                --Open;
            }
        }
    }
}

std::optional<std::u16string_view> ScanAttributeValue(std::u16string_view Tag, std::u16string_view LowerName)
{
    std::optional<std::u16string_view> Value;
    ScanAttributeValues(Tag, {&LowerName, 1}, {&Value, 1});
    return Value;
}

} // namespace quillmere::detail
