#include "text/TextLayers.h"

#include "quillmere/ConvertErrors.h"

#include "output/AndroidPathData.h"
#include "output/DrawableWriter.h"
#include "output/PathDataText.h"
#include "output/PathPieces.h"
#include "text/PatternScan.h"
#include "text/SvgScanner.h"
#include "text/XmlText.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace quillmere::detail {

namespace {

constexpr std::string_view InvisibleColor = "#00000000";

// Path data as it will be written; a character XML cannot carry fails the whole
// conversion, and the existing output stays, so the output is always well-formed.
std::string CheckedPathData(std::string Data, std::optional<char32_t> Forbidden, const std::string& SvgName)
{
    if (Forbidden)
        throw EInvalidCharError("The SVG file \"" + SvgName + "\" holds the character " + CodePointName(*Forbidden) +
                                ", which an XML file cannot hold");
    if (MayNeedAndroidSeparators(Data))
        return ToAndroidPathData(Data);
    return Data;
}

// Data, too long for one attribute, in pieces as the full reading writes them, in the
// SVG's user units that Mapping takes onto the viewport; nullopt where it cannot be so cut.
std::optional<std::vector<std::string>> LongPathPieces(const std::string& Data, const TViewportMapping& Mapping)
{
    // Android reads the numbers as floats: more digits are lost on it.
    constexpr int FloatDigits = 7;
    if (Data.size() > MaxCutBytes)
        return std::nullopt;
    bool Error = false;
    const TOutline Outline = ParsePathData(Data, Error);
    TPieceRules Rules;
    Rules.Precision = FloatDigits;
    const double Scale = std::max(std::abs(Mapping.ScaleX), std::abs(Mapping.ScaleY));
    Rules.Tolerance = Scale > 0 ? CutTolerance / Scale : CutTolerance;
    Rules.GridScale = Mapping.ScaleX;
    Rules.GridOffset = Mapping.TranslateX;
    return CutPathData(Outline, Data.size(), Rules);
}

// WriteTextLayers over Text's units, DataOf reading a tag's raw path data as it will be
// written and ColorOf its raw fill as an Android colour.
template <typename TChar, typename TDataOf, typename TColorOf>
TTextLayers WriteLayers(std::basic_string_view<TChar> Text, TDataOf&& DataOf, TColorOf&& ColorOf, TColor FillColor,
                        const TViewportMapping& Mapping, TLayerSink* Foreground, TLayerSink* Monochrome,
                        const TPaintedPathHandler* Painted)
{
    const TDrawableFrame Frame = MakeDrawableFrame(Mapping);
    std::optional<TDrawableWriter> ForegroundOut;
    std::optional<TDrawableWriter> MonochromeOut;
    if (Foreground)
        ForegroundOut.emplace(*Foreground, Frame);
    if (Monochrome)
        MonochromeOut.emplace(*Monochrome, Frame);
    const std::string Picked = ColorToHex(FillColor);
    const std::string White = EscapedAttribute(ColorToHex(clWhite));
    const std::string Invisible = EscapedAttribute(InvisibleColor);
    std::string EscapedData;
    std::string EscapedColor;
    TTextLayers Drawn;
    TPathTagScan<TChar> Tags(Text);
    while (const auto Tag = Tags.Next()) {
        // A tag without data draws nothing.
        const auto [RawData, Fill] = ExtractPathAttributes(*Tag);
        if (!RawData)
            continue;
        const std::string Data = DataOf(*RawData);
        // Written, it would make the app fail as the drawable is inflated.
        if (!AndroidPathDataProblem(Data).empty()) {
            Drawn.Unreadable.push_back(static_cast<std::size_t>(Tag->data() - Text.data()));
            continue;
        }
        // Most path data needs no escaping, and a huge one is written without a copy.
        const bool Plain = !NeedsAttributeEscaping(Data);
        if (!Plain) {
            EscapedData.clear();
            AppendEscapedAttributeValue(EscapedData, Data);
        }
        const std::string_view Written = Plain ? std::string_view(Data) : std::string_view(EscapedData);
        // Data too long for Android's resource tools is written in pieces, read as SVG.
        std::optional<std::vector<std::string>> Pieces;
        if (Written.size() > MaxAttributeBytes) {
            Pieces = LongPathPieces(Data, Mapping);
            if (!Pieces) {
                Drawn.TooLong.push_back(static_cast<std::size_t>(Tag->data() - Text.data()));
                continue;
            }
        }
        const std::string Color = Fill ? ColorOf(*Fill) : Picked;
        if (Painted && !IsInvisibleColor(Color))
            (*Painted)(Data, Color);
        // The picked colour, like black, is "#RRGGBB", never alpha zero: only the tag's
        // own fill can make a path invisible.
        const std::string& Mono = IsInvisibleColor(Color) ? Invisible : White;
        if (ForegroundOut) {
            EscapedColor.clear();
            AppendEscapedAttributeValue(EscapedColor, Color);
        }
        const auto Add = [&](std::string_view PathData) {
            if (ForegroundOut)
                ForegroundOut->AddPath(PathData, EscapedColor);
            if (MonochromeOut)
                MonochromeOut->AddPath(PathData, Mono, Mono);
        };
        if (Pieces)
            for (const std::string& Piece : *Pieces)
                Add(Piece);
        else
            Add(Written);
        ++Drawn.Paths;
    }
    if (ForegroundOut)
        ForegroundOut->Finish();
    if (MonochromeOut)
        MonochromeOut->Finish();
    return Drawn;
}

} // namespace

TTextLayers WriteTextLayers(std::u16string_view Text, const std::string& SvgName, TColor FillColor,
                            const TViewportMapping& Mapping, TGradientColors& Gradients, TLayerSink* Foreground,
                            TLayerSink* Monochrome, const TPaintedPathHandler* Painted)
{
    const auto DataOf = [&](std::u16string_view Raw) {
        std::optional<char32_t> Forbidden;
        std::string Data = DecodeAttributeValueToUtf8(Raw, Forbidden);
        return CheckedPathData(std::move(Data), Forbidden, SvgName);
    };
    const auto ColorOf = [&](std::u16string_view Raw) { return ResolveFillColor(Raw, Gradients, FillColor); };
    return WriteLayers(Text, DataOf, ColorOf, FillColor, Mapping, Foreground, Monochrome, Painted);
}

TTextLayers WriteTextLayers(const TByteText& Text, const std::string& SvgName, TColor FillColor,
                            const TViewportMapping& Mapping, TGradientColors& Gradients, TLayerSink* Foreground,
                            TLayerSink* Monochrome, const TPaintedPathHandler* Painted)
{
    const auto DataOf = [&](std::string_view Raw) {
        std::optional<char32_t> Forbidden;
        std::string Data = DecodeAttributeValueToUtf8(Raw, Text.Encoding, Forbidden);
        return CheckedPathData(std::move(Data), Forbidden, SvgName);
    };
    const auto ColorOf = [&](std::string_view Raw) {
        return ResolveFillColor(Widen(Raw, Text.Encoding), Gradients, FillColor);
    };
    return WriteLayers(Text.Bytes, DataOf, ColorOf, FillColor, Mapping, Foreground, Monochrome, Painted);
}

bool IsInvisibleColor(std::string_view AndroidColor)
{
    return (AndroidColor.size() == 9 && AndroidColor.starts_with("#00")) ||
           (AndroidColor.size() == 5 && AndroidColor.starts_with("#0"));
}

} // namespace quillmere::detail
