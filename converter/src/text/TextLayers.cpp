#include "text/TextLayers.h"

#include "output/AndroidPathData.h"
#include "output/VectorDocument.h"
#include "text/SvgScanner.h"
#include "XmlText.h"

#include <optional>

namespace quillmere::detail {

namespace {

constexpr std::string_view InvisibleColor = "#00000000";

// Path data as it will be written; a character XML cannot carry fails the whole
// conversion, and the existing output stays, so the output is always well-formed.
std::string CheckedPathData(std::u16string_view RawData, const std::string& SvgName)
{
    std::optional<char32_t> Forbidden;
    std::string Data = DecodeAttributeValueToUtf8(RawData, Forbidden);
    if (Forbidden)
        throw EInvalidCharError("The SVG file \"" + SvgName + "\" holds the character " + CodePointName(*Forbidden) +
                                ", which an XML file cannot hold");
    return MayNeedAndroidSeparators(Data) ? ToAndroidPathData(Data) : Data;
}

} // namespace

std::size_t WriteTextLayers(std::u16string_view Text, const std::string& SvgName, TColor FillColor,
                            const TViewportMapping& Mapping, TGradientColors& Gradients, TLayerSink* Foreground,
                            TLayerSink* Monochrome)
{
    const TDrawableFrame Frame = MakeDrawableFrame(Mapping);
    std::optional<TDrawableWriter> ForegroundOut;
    std::optional<TDrawableWriter> MonochromeOut;
    if (Foreground)
        ForegroundOut.emplace(*Foreground, Frame);
    if (Monochrome)
        MonochromeOut.emplace(*Monochrome, Frame);
    const auto Escaped = [](std::string_view Value) {
        std::string Out;
        AppendEscapedAttributeValue(Out, Value);
        return Out;
    };
    const std::string Picked = ColorToHex(FillColor);
    const std::string White = Escaped(ColorToHex(clWhite));
    const std::string Invisible = Escaped(InvisibleColor);
    std::string EscapedData;
    std::string EscapedColor;
    std::size_t Paths = 0;
    for (const std::u16string_view Tag : FindPathTags(Text)) {
        // A tag without data draws nothing.
        const auto [RawData, Fill] = ExtractPathAttributes(Tag);
        if (!RawData)
            continue;
        EscapedData.clear();
        AppendEscapedAttributeValue(EscapedData, CheckedPathData(*RawData, SvgName));
        const std::string Color = Fill ? ResolveFillColor(*Fill, Gradients, FillColor) : Picked;
        if (ForegroundOut) {
            EscapedColor.clear();
            AppendEscapedAttributeValue(EscapedColor, Color);
            ForegroundOut->AddPath(EscapedData, EscapedColor);
        }
        if (MonochromeOut) {
            // The picked colour, like black, is "#RRGGBB", never alpha zero: only the
            // tag's own fill can make a path invisible.
            const std::string& Mono = IsInvisibleColor(Color) ? Invisible : White;
            MonochromeOut->AddPath(EscapedData, Mono, Mono);
        }
        ++Paths;
    }
    if (ForegroundOut)
        ForegroundOut->Finish();
    if (MonochromeOut)
        MonochromeOut->Finish();
    return Paths;
}

bool IsInvisibleColor(std::string_view AndroidColor)
{
    return (AndroidColor.size() == 9 && AndroidColor.starts_with("#00")) ||
           (AndroidColor.size() == 5 && AndroidColor.starts_with("#0"));
}

} // namespace quillmere::detail
