// The four searches the converter makes in SVG text, written out by hand so that
// each runs in time linear in the text's length, whatever the text holds:
//
//   gradient  <(linearGradient|stop)\s+id="([^"]+)"\s+.*?stop-color="([^"]+)"
//   path tag  <path\b([^>]*)\/?>
//   d         (?<=\s)d="([^"]+)"
//   fill      (?<=\s)fill="([^"]+)"
//
// They give exactly the matches these patterns give in a backtracking engine set to
// ASCII-caseless UTF-16 matching (where "s" also matches U+017F) and to any-newline
// line breaks, with matches taken one after another, each search starting where the
// previous match ended. A backtracking engine needs quadratic time on some inputs
// (a long line of gradients whose colours sit in style attributes, say).
//
// Each also runs over bytes, one unit a byte, where only ASCII is ever matched: for a
// text that holds neither U+017F nor a line break beyond ASCII it finds the same
// matches as over the text's UTF-16, so a large file need not be decoded first.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quillmere::detail {

template <typename TChar>
struct TGradientMatch {
    std::basic_string_view<TChar> Id;
    std::basic_string_view<TChar> Color;
};

// An ASCII literal in the units of a text of TChar, for comparing with and searching in
// it. Converted to a view it points into this object, so it is kept while the view is.
template <typename TChar, std::size_t N>
class TAscii {
public:
    consteval TAscii(const char (&Text)[N])
    {
        for (std::size_t I = 0; I + 1 < N; ++I)
            Units[I] = static_cast<TChar>(Text[I]);
    }
    constexpr operator std::basic_string_view<TChar>() const { return {Units, N - 1}; }

private:
    TChar Units[N] {};
};

template <typename TChar, std::size_t N>
consteval TAscii<TChar, N> Ascii(const char (&Text)[N])
{
    return TAscii<TChar, N>(Text);
}

// The first position at or after From that holds Unit; npos when none does.
std::size_t FindUnit(std::u16string_view Text, std::size_t From, char16_t Unit);
std::size_t FindUnit(std::string_view Text, std::size_t From, char Unit);

// Every gradient match in Text, in order.
std::vector<TGradientMatch<char16_t>> ScanGradients(std::u16string_view Text);
std::vector<TGradientMatch<char>> ScanGradients(std::string_view Text);

// The path tag matches of Text (whole matches) one after another, none of them kept:
// a large SVG can hold millions of small tags.
template <typename TChar>
class TPathTagScan {
public:
    explicit TPathTagScan(std::basic_string_view<TChar> Text) : Text(Text) {}
    // The next match, a view into Text; nullopt after the last.
    std::optional<std::basic_string_view<TChar>> Next();

private:
    std::basic_string_view<TChar> Text;
    std::size_t Pos = 0;
};

extern template class TPathTagScan<char16_t>;
extern template class TPathTagScan<char>;

// Every path tag match in Text (whole matches), in order; the views point into Text.
std::vector<std::u16string_view> ScanPathTags(std::u16string_view Text);
std::vector<std::string_view> ScanPathTags(std::string_view Text);

// Group 1 of the first (?<=\s)NAME="([^"]+)" match in Tag; LowerName is ASCII lower case.
std::optional<std::u16string_view> ScanAttributeValue(std::u16string_view Tag, std::u16string_view LowerName);
std::optional<std::string_view> ScanAttributeValue(std::string_view Tag, std::string_view LowerName);

// ScanAttributeValue for each of LowerNames into the same place of Values, in one walk over Tag.
void ScanAttributeValues(std::u16string_view Tag, std::span<const std::u16string_view> LowerNames,
                         std::span<std::optional<std::u16string_view>> Values);
void ScanAttributeValues(std::string_view Tag, std::span<const std::string_view> LowerNames,
                         std::span<std::optional<std::string_view>> Values);

} // namespace quillmere::detail
