// The scanning steps behind the conversions, reachable by the tests.
#pragma once

#include "quillmere/SvgXmlConverter.h"

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillmere::detail {

// Gradient or stop id -> the stop colour as the SVG writes it.
using GradientColorMap = std::unordered_map<std::u16string, std::u16string>;

// Reads SvgPath and decodes it (byte-order mark, else Windows-1252); every line,
// the last included, ends in CR LF. Throws EFileOpenError or EEncodingError.
std::u16string LoadSvgText(const std::string& SvgPath);

// Decoding and line normalisation of LoadSvgText, for bytes already in memory.
std::u16string DecodeSvgFileText(std::string_view Bytes);

// Ids of one-line linearGradient/stop elements mapped to their stop-color, later ids winning.
GradientColorMap CollectGradientColors(std::u16string_view Text);

// Every "<path ...>" tag in Text, in order; the views point into Text.
std::vector<std::u16string_view> FindPathTags(std::u16string_view Text);

// Raw text of the tag's d attribute, as the SVG writes it; nullopt when it has none.
std::optional<std::u16string_view> ExtractPathData(std::u16string_view Tag);

// Raw text of the tag's fill attribute, as the SVG writes it; nullopt when it has none.
std::optional<std::u16string_view> ExtractFill(std::u16string_view Tag);

// Android colour for a fill's raw text, read as an XML parser would: gradient references
// looked up in Map ("#FF000000" when missing), colours rewritten to #rgb/#argb/#rrggbb/
// #aarrggbb, anything else FillColor.
std::string ResolveFillColor(std::u16string_view RawFill, const GradientColorMap& Map, TColor FillColor);

// A vector document and its root element, ready for path elements.
struct TVectorDocument {
    pugi::xml_document Document;
    pugi::xml_node Root;
    // Whether the root has had a child: the line feed that opens its content comes once.
    bool HasChildren = false;
};

// The declaration and the 108 x 108 dp "vector" root with its five attributes.
void NewVectorDocument(TVectorDocument& Doc);

} // namespace quillmere::detail
