/*
 * Turns the raw matches of the pattern scans into a gradient map, path tags and fill colours. Tags
 * and attribute values stay undecoded views into the caller's text, while gradient ids and colours
 * are decoded on entering the map and a fill before its lookup, so both sides of the lookup have
 * the same form. Both ways of resolving a fill share one template that asks for the map through a
 * callback, which lets the gradient scan wait until a fill refers to one.
 */
#include "text/SvgScanner.h"

#include "colors/AndroidColor.h"
#include "text/PatternScan.h"
#include "text/XmlText.h"

namespace quillmere::detail {

namespace {

constexpr std::u16string_view GradientReferencePrefix = u"url(#";

// ResolveFillColor, with MapOf() giving the gradient map when a reference needs it.
template <typename TMapOf>
std::string ResolveFill(std::u16string_view RawFill, TMapOf&& MapOf, TColor FillColor)
{
    // Owns the decoded text that Color views, so it has to live until the colour is converted.
    const std::u16string Fill = DecodeAttributeValue(RawFill);
    std::u16string_view Color = Fill;
    // For "url(#a)" the size is 7 and the prefix 5, so one unit, "a", is the id. A bare "url(#"
    // gives an empty id; without the size check the subtraction would wrap around.
    if (Color.starts_with(GradientReferencePrefix)) {
        // The id runs from after "url(#" up to the last character, normally ")".
        const std::u16string Id(Color.size() > GradientReferencePrefix.size()
                                    ? Color.substr(GradientReferencePrefix.size(),
                                                   Color.size() - GradientReferencePrefix.size() - 1)
                                    : std::u16string_view());
        const GradientColorMap& Map = MapOf();
        const auto Found = Map.find(Id);
        if (Found == Map.end())
            return std::string(UnresolvedGradientColor);
        Color = Found->second;
    }
    // A stop colour from the map passes through the same conversion as a direct fill, so one that
    // cannot be converted also ends as FillColor.
    if (auto Android = ToAndroidColor(Color))
        return *std::move(Android);
    return ColorToHex(FillColor);
}

} // namespace

// Only a gradient whose id is its first attribute and whose stop colour follows on the
// same line is seen; a later id replaces an earlier one.
GradientColorMap CollectGradientColors(std::u16string_view Text)
{
    GradientColorMap Map;
    for (const TGradientMatch<char16_t>& Match : ScanGradients(Text))
        Map.insert_or_assign(DecodeAttributeValue(Match.Id), DecodeAttributeValue(Match.Color));
    return Map;
}

GradientColorMap CollectGradientColors(const TByteText& Text)
{
    GradientColorMap Map;
    // Just the matched pieces are widened, not the whole text.
    for (const TGradientMatch<char>& Match : ScanGradients(Text.Bytes))
        Map.insert_or_assign(DecodeAttributeValue(Widen(Match.Id, Text.Encoding)),
                             DecodeAttributeValue(Widen(Match.Color, Text.Encoding)));
    return Map;
}

std::vector<std::u16string_view> FindPathTags(std::u16string_view Text)
{
    return ScanPathTags(Text);
}

std::vector<std::string_view> FindPathTags(std::string_view Text)
{
    return ScanPathTags(Text);
}

// Whole attribute names only: "id=" must not pass for "d=", nor "data-fill=" for "fill=".
std::optional<std::u16string_view> ExtractPathData(std::u16string_view Tag)
{
    return ScanAttributeValue(Tag, u"d");
}

std::optional<std::string_view> ExtractPathData(std::string_view Tag)
{
    return ScanAttributeValue(Tag, "d");
}

std::optional<std::u16string_view> ExtractFill(std::u16string_view Tag)
{
    return ScanAttributeValue(Tag, u"fill");
}

std::optional<std::string_view> ExtractFill(std::string_view Tag)
{
    return ScanAttributeValue(Tag, "fill");
}

TPathAttributes<char16_t> ExtractPathAttributes(std::u16string_view Tag)
{
    // The order here fixes the order of Values, and so must agree with the Data and Fill fields
    // filled below.
    constexpr std::u16string_view Names[] = {u"d", u"fill"};
    std::optional<std::u16string_view> Values[2];
    ScanAttributeValues(Tag, Names, Values);
    return {Values[0], Values[1]};
}

TPathAttributes<char> ExtractPathAttributes(std::string_view Tag)
{
    constexpr std::string_view Names[] = {"d", "fill"};
    std::optional<std::string_view> Values[2];
    ScanAttributeValues(Tag, Names, Values);
    return {Values[0], Values[1]};
}

std::string ResolveFillColor(std::u16string_view RawFill, const GradientColorMap& Map, TColor FillColor)
{
    // The return type is spelled out because a deduced one would drop the reference and copy the
    // whole map.
    return ResolveFill(RawFill, [&]() -> const GradientColorMap& { return Map; }, FillColor);
}

std::string ResolveFillColor(std::u16string_view RawFill, TGradientColors& Gradients, TColor FillColor)
{
    return ResolveFill(RawFill, [&]() -> const GradientColorMap& { return Gradients.Map(); }, FillColor);
}

const GradientColorMap& TGradientColors::Map()
{
    // Tests whether a collection was made, not whether it found anything, so a text without
    // gradients is not scanned again.
    if (!Collected)
        Collected = std::visit([](const auto& In) { return CollectGradientColors(In); }, Text);
    return *Collected;
}

} // namespace quillmere::detail
