#include "SvgScanner.h"

#include "AndroidColor.h"
#include "Pattern.h"
#include "XmlText.h"

namespace quillmere::detail {

namespace {

// The id must be the element's first attribute and the stop colour must follow on the
// same line: ".*?" stops at a line break, so a gradient whose stops sit on later lines
// contributes nothing.
const TPattern& GradientPattern()
{
    static const TPattern Pattern(u"<(linearGradient|stop)\\s+id=\"([^\"]+)\"\\s+.*?stop-color=\"([^\"]+)\"");
    return Pattern;
}

const TPattern& PathTagPattern()
{
    static const TPattern Pattern(u"<path\\b([^>]*)\\/?>");
    return Pattern;
}

// Whole attribute names only: "id=" must not pass for "d=", nor "data-fill=" for "fill=".
const TPattern& PathDataPattern()
{
    static const TPattern Pattern(u"(?<=\\s)d=\"([^\"]+)\"");
    return Pattern;
}

const TPattern& FillPattern()
{
    static const TPattern Pattern(u"(?<=\\s)fill=\"([^\"]+)\"");
    return Pattern;
}

std::optional<std::u16string> FirstGroup(const TPattern& Pattern, std::u16string_view Tag)
{
    TMatch Match;
    if (!Pattern.FindFirst(Tag, Match))
        return std::nullopt;
    return DecodeAttributeValue(Match.Group(Tag, 1));
}

constexpr std::u16string_view GradientReferencePrefix = u"url(#";
constexpr std::string_view UnresolvedGradientColor = "#FF000000";

} // namespace

GradientColorMap CollectGradientColors(std::u16string_view Text)
{
    GradientColorMap Map;
    GradientPattern().ForEachMatch(Text, [&](const TMatch& Match) {
        Map.insert_or_assign(DecodeAttributeValue(Match.Group(Text, 2)), DecodeAttributeValue(Match.Group(Text, 3)));
    });
    return Map;
}

std::vector<std::u16string_view> FindPathTags(std::u16string_view Text)
{
    std::vector<std::u16string_view> Tags;
    PathTagPattern().ForEachMatch(Text, [&](const TMatch& Match) { Tags.push_back(Match.Group(Text, 0)); });
    return Tags;
}

std::optional<std::u16string> ExtractPathData(std::u16string_view Tag)
{
    return FirstGroup(PathDataPattern(), Tag);
}

std::optional<std::u16string> ExtractFill(std::u16string_view Tag)
{
    return FirstGroup(FillPattern(), Tag);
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
