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
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quillmere::detail {

struct TGradientMatch {
    std::u16string_view Id;
    std::u16string_view Color;
};

// The first position at or after From that holds Unit; npos when none does.
std::size_t FindUnit(std::u16string_view Text, std::size_t From, char16_t Unit);

// Every gradient match in Text, in order.
std::vector<TGradientMatch> ScanGradients(std::u16string_view Text);

// Every path tag match in Text (whole matches), in order; the views point into Text.
std::vector<std::u16string_view> ScanPathTags(std::u16string_view Text);

// Group 1 of the first (?<=\s)NAME="([^"]+)" match in Tag; LowerName is ASCII lower case.
std::optional<std::u16string_view> ScanAttributeValue(std::u16string_view Tag, std::u16string_view LowerName);

// ScanAttributeValue for each of LowerNames into the same place of Values, in one walk over Tag.
void ScanAttributeValues(std::u16string_view Tag, std::span<const std::u16string_view> LowerNames,
                         std::span<std::optional<std::u16string_view>> Values);

} // namespace quillmere::detail
