#include "SvgScanner.h"

#include "AndroidColor.h"
#include "PatternScan.h"
#include "XmlText.h"

namespace quillmere::detail {

namespace {

constexpr std::u16string_view GradientReferencePrefix = u"url(#";
constexpr std::string_view UnresolvedGradientColor = "#FF000000";

// Whole attribute names only: "id=" must not pass for "d=", nor "data-fill=" for "fill=".
std::optional<std::u16string> DecodedAttribute(std::u16string_view Tag, std::u16string_view LowerName)
{
    if (const auto Value = ScanAttributeValue(Tag, LowerName))
        return DecodeAttributeValue(*Value);
    return std::nullopt;
}

} // namespace

// Only a gradient whose id is its first attribute and whose stop colour follows on the
// same line is seen; a later id replaces an earlier one.
GradientColorMap CollectGradientColors(std::u16string_view Text)
{
    GradientColorMap Map;
    for (const TGradientMatch& Match : ScanGradients(Text))
        Map.insert_or_assign(DecodeAttributeValue(Match.Id), DecodeAttributeValue(Match.Color));
    return Map;
}

std::vector<std::u16string_view> FindPathTags(std::u16string_view Text)
{
    return ScanPathTags(Text);
}

std::optional<std::u16string> ExtractPathData(std::u16string_view Tag)
{
    return DecodedAttribute(Tag, u"d");
}

std::optional<std::u16string> ExtractFill(std::u16string_view Tag)
{
    return DecodedAttribute(Tag, u"fill");
}

std::string ResolveFillColor(std::u16string_view Fill, const GradientColorMap& Map, TColor FillColor)
{
    std::u16string_view Color = Fill;
    if (Fill.starts_with(GradientReferencePrefix)) {
        // The id runs from after "url(#" up to the last character, normally ")".
        const std::u16string Id(Fill.size() > GradientReferencePrefix.size()
                                    ? Fill.substr(GradientReferencePrefix.size(),
                                                  Fill.size() - GradientReferencePrefix.size() - 1)
                                    : std::u16string_view());
        const auto Found = Map.find(Id);
        if (Found == Map.end())
            return std::string(UnresolvedGradientColor);
        Color = Found->second;
    }
    if (auto Android = ToAndroidColor(Color))
        return *std::move(Android);
    return ColorToHex(FillColor);
}

} // namespace quillmere::detail
