#include "text/XmlText.h"

#include "Utf8.h"
#include "text/Cp1252.h"

#include <quillmere/Ascii.h>

#include <algorithm>
#include <array>
#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillmere::detail {

namespace {

struct TNamedEntity {
    std::string_view Name;
    char16_t Char;
};

constexpr TNamedEntity NamedEntities[] = {
    {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''},
};

template <typename TChar>
bool IsName(std::basic_string_view<TChar> Body, std::string_view Name)
{
    return std::equal(Body.begin(), Body.end(), Name.begin(), Name.end(),
                      [](TChar C, char Ascii) { return C == static_cast<TChar>(Ascii); });
}

// Code point of a numeric reference body ("#65" or "#x41"), if it is one.
template <typename TChar>
std::optional<char32_t> ParseNumericReference(std::basic_string_view<TChar> Body)
{
    if (Body.size() < 2 || Body[0] != TChar('#'))
        return std::nullopt;
    const bool Hex = Body[1] == TChar('x');
    const std::basic_string_view<TChar> Digits = Body.substr(Hex ? 2 : 1);
    if (Digits.empty())
        return std::nullopt;
    char32_t Value = 0;
    for (const TChar C : Digits) {
        const int Digit = Hex ? ascii::HexDigitValue(C) : (ascii::IsDigit(C) ? C - TChar('0') : -1);
        if (Digit < 0)
            return std::nullopt;
        Value = Value * (Hex ? 16 : 10) + static_cast<char32_t>(Digit);
        if (Value > 0x10FFFF)
            return std::nullopt;
    }
    return Value;
}

bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }

bool IsForbiddenCodePoint(char32_t C)
{
    return (C < 0x20 && C != u'\t' && C != u'\n' && C != u'\r') || C == 0xFFFE || C == 0xFFFF ||
           (C >= 0xD800 && C <= 0xDFFF);
}

// The first position at or after From of a character an attribute value does not read
// as itself (a reference's "&", a line end or tab), or Value.size(). Eight units at a
// time where SSE2 is there: path data runs long without one.
std::size_t NextSpecial(std::u16string_view Value, std::size_t From)
{
    const auto Special = [](char16_t C) { return C == u'&' || C == u'\r' || C == u'\n' || C == u'\t'; };
    std::size_t I = From;
#if defined(__SSE2__)
    const __m128i Amp = _mm_set1_epi16('&');
    const __m128i Cr = _mm_set1_epi16('\r');
    const __m128i Lf = _mm_set1_epi16('\n');
    const __m128i Tab = _mm_set1_epi16('\t');
    for (; Value.size() - I >= 8; I += 8) {
        const __m128i Units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Value.data() + I));
        const __m128i Hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(Units, Amp), _mm_cmpeq_epi16(Units, Cr)),
                                          _mm_or_si128(_mm_cmpeq_epi16(Units, Lf), _mm_cmpeq_epi16(Units, Tab)));
        if (const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Hits)))
            return I + static_cast<std::size_t>(__builtin_ctz(Mask)) / 2;
    }
#endif
    while (I < Value.size() && !Special(Value[I]))
        ++I;
    return I;
}

// NextSpecial over bytes, sixteen at a time where SSE2 is there.
std::size_t NextSpecial(std::string_view Value, std::size_t From)
{
    const auto Special = [](char C) { return C == '&' || C == '\r' || C == '\n' || C == '\t'; };
    std::size_t I = From;
#if defined(__SSE2__)
    const __m128i Amp = _mm_set1_epi8('&');
    const __m128i Cr = _mm_set1_epi8('\r');
    const __m128i Lf = _mm_set1_epi8('\n');
    const __m128i Tab = _mm_set1_epi8('\t');
    for (; Value.size() - I >= 16; I += 16) {
        const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Value.data() + I));
        const __m128i Hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(Bytes, Amp), _mm_cmpeq_epi8(Bytes, Cr)),
                                          _mm_or_si128(_mm_cmpeq_epi8(Bytes, Lf), _mm_cmpeq_epi8(Bytes, Tab)));
        if (const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Hits)))
            return I + static_cast<std::size_t>(__builtin_ctz(Mask));
    }
#endif
    while (I < Value.size() && !Special(Value[I]))
        ++I;
    return I;
}

// How many units from the start of Value are U+0020 to U+007F: one byte each in UTF-8,
// and none that XML forbids. Eight at a time where SSE2 is there.
std::size_t PrintableAsciiPrefix(std::u16string_view Value)
{
    std::size_t I = 0;
#if defined(__SSE2__)
    const __m128i Space = _mm_set1_epi16(0x20);
    const __m128i Delete = _mm_set1_epi16(0x7F);
    for (; Value.size() - I >= 8; I += 8) {
        const __m128i Units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Value.data() + I));
        // Signed compares: units from U+8000 up are negative, so below the space.
        const __m128i Outside = _mm_or_si128(_mm_cmplt_epi16(Units, Space), _mm_cmpgt_epi16(Units, Delete));
        if (const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Outside)))
            return I + static_cast<std::size_t>(__builtin_ctz(Mask)) / 2;
    }
#endif
    while (I < Value.size() && Value[I] >= 0x20 && Value[I] <= 0x7F)
        ++I;
    return I;
}

// How many bytes from the start of Value are printable ASCII other than "&", what path
// data is made of: one character each, none that XML forbids, and none that an
// attribute value reads as something else. Sixteen at a time where SSE2 is there.
std::size_t PlainBytes(std::string_view Value)
{
    std::size_t I = 0;
#if defined(__SSE2__)
    const __m128i Space = _mm_set1_epi8(0x20);
    const __m128i Amp = _mm_set1_epi8('&');
    for (; Value.size() - I >= 16; I += 16) {
        const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Value.data() + I));
        // Signed compares: bytes from 0x80 up are negative, so below the space.
        const __m128i Outside = _mm_or_si128(_mm_cmplt_epi8(Bytes, Space), _mm_cmpeq_epi8(Bytes, Amp));
        if (const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Outside)))
            return I + static_cast<std::size_t>(__builtin_ctz(Mask));
    }
#endif
    while (I < Value.size() && static_cast<unsigned char>(Value[I]) >= 0x20 && static_cast<unsigned char>(Value[I]) <= 0x7F &&
           Value[I] != '&')
        ++I;
    return I;
}

// Appends units that are all ASCII, one byte each.
void AppendAscii(std::string& Out, std::u16string_view Ascii)
{
    const std::size_t Start = Out.size();
    Out.resize(Start + Ascii.size());
    char* To = Out.data() + Start;
    std::size_t I = 0;
#if defined(__SSE2__)
    for (; Ascii.size() - I >= 16; I += 16) {
        const __m128i Low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Ascii.data() + I));
        const __m128i High = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Ascii.data() + I + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(To + I), _mm_packus_epi16(Low, High));
    }
#endif
    for (; I < Ascii.size(); ++I)
        To[I] = static_cast<char>(Ascii[I]);
}

// Reads the start of Value as WalkAttributeValue does, as far as every unit stands for
// one byte: printable ASCII other than "&" as it is, a line end or tab as one space.
// Writes the bytes to To and returns how many units it read; they are never fewer than
// the bytes. Sixteen plain units at a time where SSE2 is there.
std::size_t NarrowPlainPrefix(std::u16string_view Value, char* To, std::size_t& Written)
{
    std::size_t I = 0;
    Written = 0;
    while (I < Value.size()) {
#if defined(__SSE2__)
        const __m128i Space = _mm_set1_epi16(0x20);
        const __m128i Delete = _mm_set1_epi16(0x7F);
        const __m128i Amp = _mm_set1_epi16('&');
        // Signed compares: units from U+8000 up are negative, so below the space.
        const auto Outside = [&](__m128i Units) {
            return _mm_or_si128(_mm_or_si128(_mm_cmplt_epi16(Units, Space), _mm_cmpgt_epi16(Units, Delete)),
                                _mm_cmpeq_epi16(Units, Amp));
        };
        for (; Value.size() - I >= 16; I += 16, Written += 16) {
            const __m128i Low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Value.data() + I));
            const __m128i High = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Value.data() + I + 8));
            if (_mm_movemask_epi8(_mm_or_si128(Outside(Low), Outside(High))) != 0)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(To + Written), _mm_packus_epi16(Low, High));
        }
#endif
        for (; I < Value.size() && Value[I] >= 0x20 && Value[I] <= 0x7F && Value[I] != u'&'; ++I)
            To[Written++] = static_cast<char>(Value[I]);
        if (I == Value.size())
            break;
        const char16_t C = Value[I];
        if (C != u'\r' && C != u'\n' && C != u'\t')
            break;
        // A CR LF pair is one line end, so one space.
        I += C == u'\r' && I + 1 < Value.size() && Value[I + 1] == u'\n' ? 2 : 1;
        To[Written++] = ' ';
    }
    return I;
}

// Reads an attribute's raw value as an XML parser does, handing plain runs of the
// raw text to OnRun and each character that stands for something else (a reference,
// a line end or tab read as a space) to OnCodePoint. Either may stop the walk by
// returning false.
template <typename TChar, typename TOnRun, typename TOnCodePoint>
void WalkAttributeValue(std::basic_string_view<TChar> Value, TOnRun&& OnRun, TOnCodePoint&& OnCodePoint)
{
    std::size_t I = 0;
    while (I < Value.size()) {
        const std::size_t At = NextSpecial(Value, I);
        if (At > I && !OnRun(Value.substr(I, At - I)))
            return;
        if (At == Value.size())
            return;
        I = At + 1;
        const TChar C = Value[At];
        char32_t Stands = U'&';
        if (C != TChar('&')) {
            // A CR LF pair is one line end, so one space.
            if (C == TChar('\r') && I < Value.size() && Value[I] == TChar('\n'))
                ++I;
            Stands = U' ';
        } else if (I < Value.size() && Value[I] == TChar('#')) {
            // Any number of leading zeros may pad a character number.
            std::size_t Semi = I + 1;
            if (Semi < Value.size() && Value[Semi] == TChar('x'))
                ++Semi;
            while (Semi < Value.size() && ascii::IsHexDigit(Value[Semi]))
                ++Semi;
            if (Semi < Value.size() && Value[Semi] == TChar(';')) {
                if (const auto CodePoint = ParseNumericReference(Value.substr(I, Semi - I))) {
                    Stands = *CodePoint;
                    I = Semi + 1;
                }
            }
        } else if (const std::size_t Semi = Value.find(TChar(';'), I);
                   // Entity names are short; a far-away ";" belongs to something else.
                   Semi != Value.npos && Semi - I <= 10) {
            const std::basic_string_view<TChar> Body = Value.substr(I, Semi - I);
            for (const auto& Entity : NamedEntities) {
                if (IsName(Body, Entity.Name)) {
                    Stands = Entity.Char;
                    I = Semi + 1;
                    break;
                }
            }
        }
        if (!OnCodePoint(Stands))
            return;
    }
}

// Appends Value in UTF-8, an unpaired surrogate as U+FFFD. Sized exactly first and
// written in place: a value can be tens of megabytes. The sizing pass also finds the
// first character XML does not allow, when Forbidden asks for it; nothing is appended then.
void AppendUtf8(std::string& Out, std::u16string_view Value, std::optional<char32_t>* Forbidden = nullptr)
{
    std::size_t Size = 0;
    for (std::size_t I = 0; I < Value.size(); ++I) {
        const char16_t C = Value[I];
        if (C >= 0x20 && C < 0x80) {
            Size += 1;
            continue;
        }
        if (IsHighSurrogate(C) && I + 1 < Value.size() && IsLowSurrogate(Value[I + 1])) {
            Size += 4, ++I;
            continue;
        }
        if (Forbidden && IsForbiddenCodePoint(C)) {
            *Forbidden = C;
            return;
        }
        Size += C < 0x80 ? 1 : C < 0x800 ? 2 : 3;
    }
    const std::size_t Start = Out.size();
    Out.resize(Start + Size);
    char* To = Out.data() + Start;
    for (std::size_t I = 0; I < Value.size(); ++I) {
        char32_t C = Value[I];
        if (C < 0x80) {
            *To++ = static_cast<char>(C);
            continue;
        }
        if (IsHighSurrogate(Value[I]) && I + 1 < Value.size() && IsLowSurrogate(Value[I + 1])) {
            C = 0x10000 + ((C - 0xD800) << 10) + (Value[I + 1] - 0xDC00);
            ++I;
        } else if (C >= 0xD800 && C <= 0xDFFF) {
            C = 0xFFFD;
        }
        if (C < 0x800) {
            *To++ = static_cast<char>(0xC0 | (C >> 6));
        } else if (C < 0x10000) {
            *To++ = static_cast<char>(0xE0 | (C >> 12));
            *To++ = static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        } else {
            *To++ = static_cast<char>(0xF0 | (C >> 18));
            *To++ = static_cast<char>(0x80 | ((C >> 12) & 0x3F));
            *To++ = static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        }
        *To++ = static_cast<char>(0x80 | (C & 0x3F));
    }
}

constexpr auto EscapedBytes = [] {
    std::array<bool, 256> Table{};
    for (std::size_t Byte = 0; Byte < 0x20; ++Byte)
        Table[Byte] = true;
    Table['&'] = Table['<'] = Table['"'] = true;
    return Table;
}();

bool NeedsEscaping(char C)
{
    return EscapedBytes[static_cast<unsigned char>(C)];
}

// How many bytes from the start of Value need no escaping. Path data is long and seldom
// holds any such byte, so it is looked at sixteen bytes at a time where SSE2 is there.
std::size_t PlainPrefix(std::string_view Value)
{
    std::size_t I = 0;
#if defined(__SSE2__)
    const __m128i Below = _mm_set1_epi8(0x1F);
    const __m128i Amp = _mm_set1_epi8('&');
    const __m128i Lt = _mm_set1_epi8('<');
    const __m128i Quote = _mm_set1_epi8('"');
    for (; Value.size() - I >= 16; I += 16) {
        const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Value.data() + I));
        // A byte at most 0x1F, unsigned, is one the maximum with 0x1F leaves at 0x1F.
        const __m128i Special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(Bytes, Below), Below), _mm_cmpeq_epi8(Bytes, Amp)),
                         _mm_or_si128(_mm_cmpeq_epi8(Bytes, Lt), _mm_cmpeq_epi8(Bytes, Quote)));
        if (const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Special)))
            return I + static_cast<std::size_t>(__builtin_ctz(Mask));
    }
#endif
    while (I < Value.size() && !NeedsEscaping(Value[I]))
        ++I;
    return I;
}

} // namespace

bool NeedsAttributeEscaping(std::string_view Value)
{
    return PlainPrefix(Value) < Value.size();
}

void AppendEscapedAttributeValue(std::string& Out, std::string_view Value)
{
    for (;;) {
        const std::size_t Plain = PlainPrefix(Value);
        Out.append(Value.data(), Plain);
        if (Plain == Value.size())
            return;
        const auto C = static_cast<unsigned char>(Value[Plain]);
        Value.remove_prefix(Plain + 1);
        switch (C) {
        case '&':
            Out.append("&amp;");
            break;
        case '<':
            Out.append("&lt;");
            break;
        case '"':
            Out.append("&quot;");
            break;
        default:
            Out.append({'&', '#', static_cast<char>('0' + C / 10), static_cast<char>('0' + C % 10), ';'});
            break;
        }
    }
}

std::u16string DecodeAttributeValue(std::u16string_view Value)
{
    std::u16string Out;
    Out.reserve(Value.size());
    WalkAttributeValue(
        Value,
        [&](std::u16string_view Run) {
            Out.append(Run);
            return true;
        },
        [&](char32_t CodePoint) {
            AppendCodePoint(Out, CodePoint);
            return true;
        });
    return Out;
}

std::string DecodeAttributeValueToUtf8(std::u16string_view Value, std::optional<char32_t>& Forbidden)
{
    Forbidden.reset();
    // Path data is printable ASCII and line ends, without references: that much is
    // narrowed in one pass, and only the rest, if any, walked.
    std::string Out(Value.size(), '\0');
    std::size_t Written = 0;
    const std::size_t Plain = NarrowPlainPrefix(Value, Out.data(), Written);
    Out.resize(Written);
    if (Plain == Value.size())
        return Out;
    WalkAttributeValue(
        Value.substr(Plain),
        [&](std::u16string_view Run) {
            // Path data is ASCII: most runs are copied whole, without being sized first.
            const std::size_t Ascii = PrintableAsciiPrefix(Run);
            AppendAscii(Out, Run.substr(0, Ascii));
            AppendUtf8(Out, Run.substr(Ascii), &Forbidden);
            return !Forbidden;
        },
        [&](char32_t CodePoint) {
            if (IsForbiddenCodePoint(CodePoint))
                Forbidden = CodePoint;
            AppendUtf8(Out, CodePoint);
            return !Forbidden;
        });
    return Out;
}

std::string DecodeAttributeValueToUtf8(std::string_view Value, TByteEncoding Encoding, std::optional<char32_t>& Forbidden)
{
    Forbidden.reset();
    std::string Out;
    Out.reserve(Value.size());
    // Path data is printable ASCII and line ends, without references: that much is
    // copied in runs, and only the rest, if any, walked.
    for (;;) {
        const std::size_t Plain = PlainBytes(Value);
        Out.append(Value.data(), Plain);
        Value.remove_prefix(Plain);
        if (Value.empty())
            return Out;
        const char C = Value.front();
        if (C != '\r' && C != '\n' && C != '\t')
            break;
        // A CR LF pair is one line end, so one space.
        Value.remove_prefix(C == '\r' && Value.size() > 1 && Value[1] == '\n' ? 2 : 1);
        Out += ' ';
    }
    WalkAttributeValue(
        Value,
        [&](std::string_view Run) {
            // UTF-8 beyond ASCII is copied a character at a time, as it stands.
            for (std::size_t Ascii = PlainBytes(Run);; Ascii = PlainBytes(Run)) {
                Out.append(Run.data(), Ascii);
                Run.remove_prefix(Ascii);
                if (Run.empty())
                    return true;
                const auto Lead = static_cast<unsigned char>(Run.front());
                if (Lead < 0x20) {
                    Forbidden = Lead;
                    return false;
                }
                if (Encoding == TByteEncoding::Cp1252) {
                    AppendUtf8(Out, FromCp1252(Lead));
                    Run.remove_prefix(1);
                    continue;
                }
                // EF BF BE and EF BF BF are U+FFFE and U+FFFF.
                if (Run.starts_with("\xEF\xBF") && Run.size() > 2 && (static_cast<unsigned char>(Run[2]) & 0xFE) == 0xBE) {
                    Forbidden = static_cast<char32_t>(0xFFFE + (Run[2] & 1));
                    return false;
                }
                const std::size_t Length = std::min<std::size_t>(Run.size(), Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4);
                Out.append(Run.data(), Length);
                Run.remove_prefix(Length);
            }
        },
        [&](char32_t CodePoint) {
            if (IsForbiddenCodePoint(CodePoint))
                Forbidden = CodePoint;
            AppendUtf8(Out, CodePoint);
            return !Forbidden;
        });
    return Out;
}

std::string ToUtf8(std::u16string_view Value)
{
    std::string Out;
    AppendUtf8(Out, Value);
    return Out;
}

void AppendCodePoint(std::u16string& Out, char32_t CodePoint)
{
    if (CodePoint < 0x10000) {
        Out += static_cast<char16_t>(CodePoint);
        return;
    }
    CodePoint -= 0x10000;
    Out += static_cast<char16_t>(0xD800 + (CodePoint >> 10));
    Out += static_cast<char16_t>(0xDC00 + (CodePoint & 0x3FF));
}

std::string CodePointName(char32_t CodePoint)
{
    char Buffer[16];
    std::snprintf(Buffer, sizeof Buffer, "U+%04X", static_cast<unsigned>(CodePoint));
    return Buffer;
}

} // namespace quillmere::detail
