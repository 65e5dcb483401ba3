// ASCII character classes and hexadecimal digits, alike for every text the programs read: the
// locale never enters, and a code unit above 0x7F is neither letter, digit nor space.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillmere::ascii {

template <typename TChar>
constexpr bool IsDigit(TChar C)
{
    return C >= TChar('0') && C <= TChar('9');
}

template <typename TChar>
constexpr bool IsLetter(TChar C)
{
    return (C >= TChar('a') && C <= TChar('z')) || (C >= TChar('A') && C <= TChar('Z'));
}

// White space between SVG attribute values and in CSS: space, tab, line feed, carriage return, form feed.
template <typename TChar>
constexpr bool IsSpace(TChar C)
{
    return C == TChar(' ') || C == TChar('\t') || C == TChar('\n') || C == TChar('\r') || C == TChar('\f');
}

// XML's white space: space, tab, line feed, carriage return.
template <typename TChar>
constexpr bool IsXmlSpace(TChar C)
{
    return C == TChar(' ') || C == TChar('\t') || C == TChar('\n') || C == TChar('\r');
}

// White space as C's isspace finds it in the "C" locale: space, and tab to carriage return.
template <typename TChar>
constexpr bool IsCSpace(TChar C)
{
    return C == TChar(' ') || (C >= TChar('\t') && C <= TChar('\r'));
}

// Text without the white space at either end.
constexpr std::string_view Trim(std::string_view Text)
{
    while (!Text.empty() && IsSpace(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && IsSpace(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

// 0 to 15 for a hexadecimal digit in either case, -1 for anything else.
template <typename TChar>
constexpr int HexDigitValue(TChar C)
{
    if (IsDigit(C))
        return static_cast<int>(C - TChar('0'));
    if (C >= TChar('a') && C <= TChar('f'))
        return static_cast<int>(C - TChar('a')) + 10;
    if (C >= TChar('A') && C <= TChar('F'))
        return static_cast<int>(C - TChar('A')) + 10;
    return -1;
}

template <typename TChar>
constexpr bool IsHexDigit(TChar C)
{
    return HexDigitValue(C) >= 0;
}

constexpr char ToLower(char C)
{
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

constexpr bool EqualsIgnoringCase(std::string_view A, std::string_view B)
{
    if (A.size() != B.size())
        return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (ToLower(A[I]) != ToLower(B[I]))
            return false;
    return true;
}

} // namespace quillmere::ascii
