// The text search for path tags and gradient colours, reachable by the tests.
#pragma once

#include "quillmere/Colors.h"
#include "text/SvgText.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace quillmere::detail {

// Gradient or stop id -> the stop colour as the SVG writes it.
using GradientColorMap = std::unordered_map<std::u16string, std::u16string>;

// Ids of one-line linearGradient/stop elements mapped to their stop-color, later ids winning.
GradientColorMap CollectGradientColors(std::u16string_view Text);
GradientColorMap CollectGradientColors(const TByteText& Text);

// The gradient colours of one text, collected the first time they are asked for: most
// SVGs' fills name no gradient, and the layers and the report share one collection.
class TGradientColors {
public:
    explicit TGradientColors(std::u16string_view Text) : Text(Text) {}
    explicit TGradientColors(const TByteText& Text) : Text(Text) {}
    const GradientColorMap& Map();

private:
    std::variant<std::u16string_view, TByteText> Text;
    std::optional<GradientColorMap> Collected;
};

// Every "<path ...>" tag in Text, in order; the views point into Text.
std::vector<std::u16string_view> FindPathTags(std::u16string_view Text);
std::vector<std::string_view> FindPathTags(std::string_view Text);

// Raw text of the tag's d attribute, as the SVG writes it; nullopt when it has none.
std::optional<std::u16string_view> ExtractPathData(std::u16string_view Tag);
std::optional<std::string_view> ExtractPathData(std::string_view Tag);

// Raw text of the tag's fill attribute, as the SVG writes it; nullopt when it has none.
std::optional<std::u16string_view> ExtractFill(std::u16string_view Tag);
std::optional<std::string_view> ExtractFill(std::string_view Tag);

// ExtractPathData and ExtractFill of one tag, found in one walk over it.
template <typename TChar>
struct TPathAttributes {
    std::optional<std::basic_string_view<TChar>> Data;
    std::optional<std::basic_string_view<TChar>> Fill;
};
TPathAttributes<char16_t> ExtractPathAttributes(std::u16string_view Tag);
TPathAttributes<char> ExtractPathAttributes(std::string_view Tag);

// What a gradient reference that the map does not hold resolves to: opaque black.
inline constexpr std::string_view UnresolvedGradientColor = "#FF000000";

// Android colour for a fill's raw text, read as an XML parser would: gradient references
// looked up in Map ("#FF000000" when missing), colours rewritten to #rgb/#argb/#rrggbb/
// #aarrggbb, anything else FillColor.
std::string ResolveFillColor(std::u16string_view RawFill, const GradientColorMap& Map, TColor FillColor);

// The same, the gradients collected only when the fill names one.
std::string ResolveFillColor(std::u16string_view RawFill, TGradientColors& Gradients, TColor FillColor);

} // namespace quillmere::detail
