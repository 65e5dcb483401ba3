#include "text/TextLayers.h"

#include "output/AndroidPathData.h"
#include "output/VectorDocument.h"
#include "text/SvgScanner.h"
#include "XmlText.h"

#include <quillmere/Ascii.h>

#include <optional>

namespace quillmere::detail {

namespace {

constexpr const char* InvisibleColor = "#00000000";

// "#rgb" or "#rrggbb": opaque whatever else the fill could be, and the most common fill.
bool IsOpaqueHexColor(std::u16string_view Fill)
{
    if ((Fill.size() != 4 && Fill.size() != 7) || Fill[0] != u'#')
        return false;
    for (const char16_t C : Fill.substr(1)) {
        if (!ascii::IsHexDigit(C))
            return false;
    }
    return true;
}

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

// Calls OnPath(Tag, Data) for each path tag that has path data; a tag without data draws nothing.
template <typename F>
void ForEachDrawnPath(std::u16string_view Text, const std::string& SvgName, F&& OnPath)
{
    for (const std::u16string_view Tag : FindPathTags(Text)) {
        if (const auto Data = ExtractPathData(Tag))
            OnPath(Tag, CheckedPathData(*Data, SvgName));
    }
}

} // namespace

std::size_t WriteTextForeground(std::u16string_view Text, const std::string& SvgName, TColor FillColor,
                         const TViewportMapping& Mapping, TLayerSink& Sink)
{
    const GradientColorMap Map = CollectGradientColors(Text);
    const std::string Picked = ColorToHex(FillColor);
    TDrawableWriter Output(Sink, Mapping);
    std::size_t Paths = 0;
    ForEachDrawnPath(Text, SvgName, [&](std::u16string_view Tag, const std::string& Data) {
        const auto Fill = ExtractFill(Tag);
        const std::string Color = Fill ? ResolveFillColor(*Fill, Map, FillColor) : Picked;
        pugi::xml_node Path = Output.AddPath();
        Path.append_attribute("android:pathData").set_value(Data.c_str());
        Path.append_attribute("android:fillColor").set_value(Color.c_str());
        ++Paths;
    });
    Output.Finish();
    return Paths;
}

void WriteTextMonochrome(std::u16string_view Text, const std::string& SvgName, const TViewportMapping& Mapping,
                         TLayerSink& Sink)
{
    // The gradients are looked up only once a fill names one that is not yet known.
    const GradientColorMap NoGradients;
    std::optional<GradientColorMap> Gradients;
    const std::string White = ColorToHex(clWhite);
    TDrawableWriter Output(Sink, Mapping);
    ForEachDrawnPath(Text, SvgName, [&](std::u16string_view Tag, const std::string& Data) {
        // The picked colour never has alpha zero, so only the tag's own fill can hide it.
        const auto Fill = ExtractFill(Tag);
        bool Invisible = false;
        if (Fill && !IsOpaqueHexColor(*Fill)) {
            std::string Color = ResolveFillColor(*Fill, Gradients ? *Gradients : NoGradients, clBlack);
            if (Color == UnresolvedGradientColor && !Gradients) {
                Gradients = CollectGradientColors(Text);
                Color = ResolveFillColor(*Fill, *Gradients, clBlack);
            }
            Invisible = IsInvisibleColor(Color);
        }
        const char* Color = Invisible ? InvisibleColor : White.c_str();
        pugi::xml_node Path = Output.AddPath();
        Path.append_attribute("android:pathData").set_value(Data.c_str());
        Path.append_attribute("android:fillColor").set_value(Color);
        Path.append_attribute("android:strokeColor").set_value(Color);
    });
    Output.Finish();
}

bool IsInvisibleColor(std::string_view AndroidColor)
{
    return (AndroidColor.size() == 9 && AndroidColor.starts_with("#00")) ||
           (AndroidColor.size() == 5 && AndroidColor.starts_with("#0"));
}

} // namespace quillmere::detail
