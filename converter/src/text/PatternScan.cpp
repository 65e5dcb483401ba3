#include "text/PatternScan.h"

#include "quillmere/Ascii.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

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

std::size_t FindUnit(std::string_view Text, std::size_t From, char Unit)
{
    if (From >= Text.size())
        return std::string_view::npos;
    const void* Found = std::memchr(Text.data() + From, Unit, Text.size() - From);
    return Found ? static_cast<std::size_t>(static_cast<const char*>(Found) - Text.data()) : std::string_view::npos;
}

namespace {

constexpr std::size_t NotFound = std::u16string_view::npos;

// The character a unit stands for as far as the searches care: a byte above 0x7F is
// one of several bytes of a character beyond ASCII, or a character beyond ASCII alone.
template <typename TChar>
char32_t CodeOf(TChar C)
{
    return static_cast<char32_t>(static_cast<std::make_unsigned_t<TChar>>(C));
}

// Over bytes only the ASCII line breaks are looked for: the others are never in the
// bytes the searches run over.
template <typename TChar>
bool IsLineBreak(TChar C)
{
    const char32_t Code = CodeOf(C);
    if constexpr (sizeof(TChar) == 1)
        return Code >= U'\n' && Code <= U'\r';
    else
        return (Code >= U'\n' && Code <= U'\r') || Code == 0x0085 || Code == 0x2028 || Code == 0x2029;
}

template <typename TChar>
bool IsWordChar(TChar C)
{
    const char32_t Code = CodeOf(C);
    return ascii::IsLetter(Code) || ascii::IsDigit(Code) || Code == U'_';
}

// Caseless over ASCII letters; "s" also matches LATIN SMALL LETTER LONG S, as in
// Unicode's case folding (never a single byte).
template <typename TChar, typename TLower>
bool SameCaseless(TChar C, TLower Lower)
{
    const char32_t Code = CodeOf(C);
    const char32_t LowerCode = CodeOf(Lower);
    if (LowerCode >= U'a' && LowerCode <= U'z')
        return (Code | 0x20) == LowerCode || (LowerCode == U's' && Code == 0x017F);
    return Code == LowerCode;
}

template <typename TChar, typename TLower>
bool MatchesAt(std::basic_string_view<TChar> Text, std::size_t Pos, std::basic_string_view<TLower> Lower)
{
    if (Pos > Text.size() || Text.size() - Pos < Lower.size())
        return false;
    for (std::size_t I = 0; I < Lower.size(); ++I) {
        if (!SameCaseless(Text[Pos + I], Lower[I]))
            return false;
    }
    return true;
}

template <typename TChar>
std::size_t SkipSpaces(std::basic_string_view<TChar> Text, std::size_t Pos)
{
    while (Pos < Text.size() && ascii::IsCSpace(Text[Pos]))
        ++Pos;
    return Pos;
}

// The next position at or after a query that Find(Text, Position) answers. Queries come
// in rising order, so the last answer serves every query up to it and no character is
// looked at twice: this is what keeps a "[^x]+x" from rescanning the same run per start.
template <typename TChar, typename TFind>
class TNextCursor {
public:
    TNextCursor(std::basic_string_view<TChar> Text, TFind Find) : Text(Text), Find(Find) {}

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
    std::basic_string_view<TChar> Text;
    TFind Find;
    std::size_t Query = NotFound;
    std::size_t Found = NotFound;
};

// A search for one unit, for TNextCursor.
template <typename TChar, char Unit>
std::size_t FindNext(std::basic_string_view<TChar> Text, std::size_t Pos)
{
    return FindUnit(Text, Pos, static_cast<TChar>(Unit));
}

template <typename TChar>
using TQuoteCursor = TNextCursor<TChar, decltype(&FindNext<TChar, '"'>)>;

struct TValue {
    std::size_t Begin;
    std::size_t End;
};

// The value of NAME="([^"]+)" at Pos, if it matches there; Quotes answers where the
// closing quote is. Unclosed is set when no quote follows at all: then no later
// position can match either.
template <typename TChar, typename TLower>
std::optional<TValue> QuotedValueAt(std::basic_string_view<TChar> Text, std::size_t Pos,
                                    std::basic_string_view<TLower> LowerName, TQuoteCursor<TChar>& Quotes,
                                    bool& Unclosed)
{
    if (!MatchesAt(Text, Pos, LowerName) || !MatchesAt(Text, Pos + LowerName.size(), std::string_view("=\"")))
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
template <typename TChar, typename TBefore>
class TAttributeCursor {
public:
    TAttributeCursor(std::basic_string_view<TChar> Text, std::string_view LowerName, TBefore Before)
        : Text(Text), LowerName(LowerName), Before(Before), Quotes(Text, &FindNext<TChar, '"'>)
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
    std::basic_string_view<TChar> Text;
    std::string_view LowerName;
    TBefore Before;
    TQuoteCursor<TChar> Quotes;
    std::size_t Query = NotFound;
    std::size_t Found = NotFound;
    TValue FoundValue{};
};

template <typename TChar>
std::vector<TGradientMatch<TChar>> ScanGradientsIn(std::basic_string_view<TChar> Text)
{
    using TView = std::basic_string_view<TChar>;
    std::vector<TGradientMatch<TChar>> Matches;
    TQuoteCursor<TChar> IdQuotes(Text, &FindNext<TChar, '"'>);
    TNextCursor<TChar, std::size_t (*)(TView, std::size_t)> LineEnds(Text, [](TView In, std::size_t Pos) {
        for (std::size_t I = Pos; I < In.size(); ++I) {
            if (IsLineBreak(In[I]))
                return I;
        }
        return NotFound;
    });
    TAttributeCursor StopColors(Text, "stop-color", [](TView, std::size_t) { return true; });
    std::size_t Pos = 0;
    while ((Pos = FindUnit(Text, Pos, static_cast<TChar>('<'))) != NotFound) {
        const std::size_t Start = Pos++;
        std::size_t At = Start + 1;
        if (MatchesAt(Text, At, std::string_view("lineargradient")))
            At += 14;
        else if (MatchesAt(Text, At, std::string_view("stop")))
            At += 4;
        else
            continue;
        if (At >= Text.size() || !ascii::IsCSpace(Text[At]))
            continue;
        At = SkipSpaces(Text, At);
        bool Unclosed = false;
        const auto Id = QuotedValueAt(Text, At, std::string_view("id"), IdQuotes, Unclosed);
        if (!Id)
            continue;
        At = Id->End + 1;
        if (At >= Text.size() || !ascii::IsCSpace(Text[At]))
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

template <typename TChar>
std::vector<std::basic_string_view<TChar>> ScanPathTagsIn(std::basic_string_view<TChar> Text)
{
    std::vector<std::basic_string_view<TChar>> Tags;
    TPathTagScan<TChar> Scan(Text);
    while (const auto Tag = Scan.Next())
        Tags.push_back(*Tag);
    return Tags;
}

// The candidates are found by their "=": a tag has few, and most of its length is path
// data, which has none.
template <typename TChar>
void ScanAttributeValuesIn(std::basic_string_view<TChar> Tag, std::span<const std::basic_string_view<TChar>> LowerNames,
                           std::span<std::optional<std::basic_string_view<TChar>>> Values)
{
    std::size_t Open = LowerNames.size();
    for (auto& Value : Values)
        Value.reset();
    const auto Equal = static_cast<TChar>('=');
    const auto Quote = static_cast<TChar>('"');
    // After a value is found the walk goes on from its end: the "=" of a later match
    // must be followed by a quote, and inside the value only its last "=" can be.
    for (std::size_t Equals = FindUnit(Tag, 0, Equal), Next = 0; Equals != NotFound && Open > 0;
         Equals = FindUnit(Tag, std::max(Equals + 1, Next), Equal)) {
        if (Equals + 1 >= Tag.size() || Tag[Equals + 1] != Quote)
            continue;
        for (std::size_t I = 0; I < LowerNames.size(); ++I) {
            const std::basic_string_view<TChar> LowerName = LowerNames[I];
            // The lookbehind wants a space before the name.
            if (Values[I] || Equals <= LowerName.size())
                continue;
            const std::size_t At = Equals - LowerName.size();
            if (!ascii::IsCSpace(Tag[At - 1]) || !MatchesAt(Tag, At, LowerName))
                continue;
            const std::size_t Begin = Equals + 2;
            const std::size_t Close = FindUnit(Tag, Begin, Quote);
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

template <typename TChar>
std::optional<std::basic_string_view<TChar>> ScanAttributeValueIn(std::basic_string_view<TChar> Tag,
                                                                   std::basic_string_view<TChar> LowerName)
{
    std::optional<std::basic_string_view<TChar>> Value;
    ScanAttributeValuesIn<TChar>(Tag, {&LowerName, 1}, {&Value, 1});
    return Value;
}

} // namespace

// Each match ends at the first ">" after the name; with none left, no later tag can end.
template <typename TChar>
std::optional<std::basic_string_view<TChar>> TPathTagScan<TChar>::Next()
{
    while (Pos != NotFound && (Pos = FindUnit(Text, Pos, static_cast<TChar>('<'))) != NotFound) {
        const std::size_t Start = Pos++;
        const std::size_t NameEnd = Start + 5;
        if (!MatchesAt(Text, Start + 1, std::string_view("path")) || (NameEnd < Text.size() && IsWordChar(Text[NameEnd])))
            continue;
        const std::size_t Close = FindUnit(Text, NameEnd, static_cast<TChar>('>'));
        Pos = Close == NotFound ? NotFound : Close + 1;
        if (Close != NotFound)
            return Text.substr(Start, Close + 1 - Start);
    }
    return std::nullopt;
}

template class TPathTagScan<char16_t>;
template class TPathTagScan<char>;

std::vector<TGradientMatch<char16_t>> ScanGradients(std::u16string_view Text)
{
    return ScanGradientsIn(Text);
}

std::vector<TGradientMatch<char>> ScanGradients(std::string_view Text)
{
    return ScanGradientsIn(Text);
}

std::vector<std::u16string_view> ScanPathTags(std::u16string_view Text)
{
    return ScanPathTagsIn(Text);
}

std::vector<std::string_view> ScanPathTags(std::string_view Text)
{
    return ScanPathTagsIn(Text);
}

void ScanAttributeValues(std::u16string_view Tag, std::span<const std::u16string_view> LowerNames,
                         std::span<std::optional<std::u16string_view>> Values)
{
    ScanAttributeValuesIn(Tag, LowerNames, Values);
}

void ScanAttributeValues(std::string_view Tag, std::span<const std::string_view> LowerNames,
                         std::span<std::optional<std::string_view>> Values)
{
    ScanAttributeValuesIn(Tag, LowerNames, Values);
}

std::optional<std::u16string_view> ScanAttributeValue(std::u16string_view Tag, std::u16string_view LowerName)
{
    return ScanAttributeValueIn(Tag, LowerName);
}

std::optional<std::string_view> ScanAttributeValue(std::string_view Tag, std::string_view LowerName)
{
    return ScanAttributeValueIn(Tag, LowerName);
}

} // namespace quillmere::detail
