/*
 * Decodes raw attribute text, finds characters XML cannot hold, and encodes UTF-16 as UTF-8. For
 * path data the steps run in that order: decoding comes before the check because a numeric
 * reference can itself bring in a forbidden character, and the check comes before ToUtf8 because
 * encoding replaces a lone surrogate and would hide it. The functions keep no state between calls.
 */
#include "XmlText.h"

#include <algorithm>
#include <cstdio>

namespace quillmere::detail {

namespace {

struct TNamedEntity {
    std::u16string_view Name;
    char16_t Char;
};

constexpr TNamedEntity NamedEntities[] = {
    {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''},
};

int HexDigitValue(char16_t C)
{
    if (C >= u'0' && C <= u'9')
        return C - u'0';
    if (C >= u'a' && C <= u'f')
        return C - u'a' + 10;
    if (C >= u'A' && C <= u'F')
        return C - u'A' + 10;
    return -1;
}

// Code point of a numeric reference body ("#65" or "#x41"), if it is one.
std::optional<char32_t> ParseNumericReference(std::u16string_view Body)
{
    if (Body.size() < 2 || Body[0] != u'#')
        return std::nullopt;
    // Only a small "x" marks hexadecimal, as XML has it; "#X41" fails at the "X" as a decimal
    // digit.
    const bool Hex = Body[1] == u'x';
    const std::u16string_view Digits = Body.substr(Hex ? 2 : 1);
    if (Digits.empty())
        return std::nullopt;
    char32_t Value = 0;
    for (const char16_t C : Digits) {
        const int Digit = Hex ? HexDigitValue(C) : (C >= u'0' && C <= u'9' ? C - u'0' : -1);
        if (Digit < 0)
            return std::nullopt;
        Value = Value * (Hex ? 16 : 10) + static_cast<char32_t>(Digit);
        // Testing after each digit keeps Value from overflowing however long the digits run. For
        // "#x41" it goes 4, then 4 * 16 + 1 = 65, the letter A.
        if (Value > 0x10FFFF)
            return std::nullopt;
    }
    return Value;
}

void AppendCodePoint(std::u16string& Out, char32_t CodePoint)
{
    if (CodePoint < 0x10000) {
        Out += static_cast<char16_t>(CodePoint);
        return;
    }
    // Splits the remaining 20 bits into a surrogate pair. U+1F600 leaves 0xF600, whose upper ten
    // bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
    CodePoint -= 0x10000;
    Out += static_cast<char16_t>(0xD800 + (CodePoint >> 10));
    Out += static_cast<char16_t>(0xDC00 + (CodePoint & 0x3FF));
}

bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }

} // namespace

// Decodes in one pass and never rereads its output, so "&amp;lt;" becomes "&lt;" and not "<". A
// literal line feed turns into a space, while "&#10;" yields a real line feed.
std::u16string DecodeAttributeValue(std::u16string_view Value)
{
    const auto Special = [](char16_t C) { return C == u'&' || C == u'\r' || C == u'\n' || C == u'\t'; };
    std::u16string Out;
    Out.reserve(Value.size());
    std::size_t I = 0;
    while (I < Value.size()) {
        const auto Next = std::find_if(Value.begin() + static_cast<std::ptrdiff_t>(I), Value.end(), Special);
        const std::size_t At = static_cast<std::size_t>(Next - Value.begin());
        Out.append(Value.substr(I, At - I));
        if (At == Value.size())
            break;
        I = At + 1;
        const char16_t C = Value[At];
        if (C != u'&') {
            // A CR LF pair is one line end, so one space.
            if (C == u'\r' && I < Value.size() && Value[I] == u'\n')
                ++I;
            Out += u' ';
            continue;
        }
        const std::size_t Semi = Value.find(u';', I);
        // Reference names are short; a far-away ";" belongs to something else.
        if (Semi == std::u16string_view::npos || Semi - I > 10) {
            Out += u'&';
            continue;
        }
        const std::u16string_view Body = Value.substr(I, Semi - I);
        bool Decoded = false;
        if (const auto CodePoint = ParseNumericReference(Body)) {
            AppendCodePoint(Out, *CodePoint);
            Decoded = true;
        } else {
            for (const auto& Entity : NamedEntities) {
                // The comparison minds letter case: "&AMP;" is no reference and stays as written.
                if (Entity.Name == Body) {
                    Out += Entity.Char;
                    Decoded = true;
                    break;
                }
            }
        }
        // Only a decoded reference is skipped whole. For an unknown "&foo;" just the "&" is
        // written here, and the next round copies "foo;", leaving the text unchanged.
        if (Decoded)
            I = Semi + 1;
        else
            Out += u'&';
    }
    return Out;
}

std::optional<char32_t> FindForbiddenXmlChar(std::u16string_view Value)
{
    for (std::size_t I = 0; I < Value.size(); ++I) {
        const char16_t C = Value[I];
        if (C < 0x20) {
            if (C != u'\t' && C != u'\n' && C != u'\r')
                return C;
        } else if (C == 0xFFFE || C == 0xFFFF || IsLowSurrogate(C)) {
            // A low surrogate seen here has no partner, since a valid pair is stepped over whole
            // below.
            return C;
        } else if (IsHighSurrogate(C)) {
            if (I + 1 >= Value.size() || !IsLowSurrogate(Value[I + 1]))
                return C;
            ++I;
        }
    }
    return std::nullopt;
}

std::string ToUtf8(std::u16string_view Value)
{
    // Sized exactly first: a value can be tens of megabytes.
    std::size_t Size = 0;
    // This count must follow the same cases as the writing loop, which stores through a bare
    // pointer. A lone surrogate counts 3 bytes, the length of the U+FFFD written for it.
    for (std::size_t I = 0; I < Value.size(); ++I) {
        const char16_t C = Value[I];
        if (C < 0x80)
            Size += 1;
        else if (C < 0x800)
            Size += 2;
        else if (IsHighSurrogate(C) && I + 1 < Value.size() && IsLowSurrogate(Value[I + 1]))
            Size += 4, ++I;
        else
            Size += 3;
    }
    std::string Out(Size, '\0');
    char* To = Out.data();
    for (std::size_t I = 0; I < Value.size(); ++I) {
        char32_t C = Value[I];
        if (C < 0x80) {
            *To++ = static_cast<char>(C);
            continue;
        }
        if (IsHighSurrogate(Value[I]) && I + 1 < Value.size() && IsLowSurrogate(Value[I + 1])) {
            // Joins the pair again: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            C = 0x10000 + ((C - 0xD800) << 10) + (Value[I + 1] - 0xDC00);
            ++I;
        } else if (C >= 0xD800 && C <= 0xDFFF) {
            C = 0xFFFD;
        }
        // Each branch writes all bytes but the last, which the line after them adds. U+00E9
        // becomes 0xC3 here and 0xA9 there.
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
    return Out;
}

std::string CodePointName(char32_t CodePoint)
{
    char Buffer[16];
    // Pads to at least four digits, so 0xB reads "U+000B"; even eight digits fit the buffer.
    std::snprintf(Buffer, sizeof Buffer, "U+%04X", static_cast<unsigned>(CodePoint));
    return Buffer;
}

} // namespace quillmere::detail
