/*
 * Turns resolved paths and clips into the foreground and monochrome drawables, building both in
 * memory side by side. Each call opens the same groups and paths in both layers and differs only
 * in how colours come out, so the two stay parallel and share one stack of clip marks. Whether a
 * gradient was written is gathered on the way, and Save, called last, needs that for the root's
 * start tag, which goes before the elements.
 */
#include "output/ResolvedLayerWriter.h"

#include "output/VectorDocument.h"

#include <algorithm>
#include <utility>

namespace quillmere::detail {
namespace {

constexpr const char* AaptNamespace = "http://schemas.android.com/aapt";

std::string FormatColor(std::uint32_t Argb)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const bool Opaque = (Argb >> 24) == 0xFF;
    const int Count = Opaque ? 6 : 8;
    std::string Text(static_cast<std::size_t>(Count) + 1, '#');
    // Fills from the right, lowest four bits first; with six digits the loop ends before it
    // reaches the alpha. 0xFF336699 gives "#336699" and 0x80336699 gives "#80336699".
    for (int I = Count; I >= 1; --I, Argb >>= 4)
        Text[static_cast<std::size_t>(I)] = Digits[Argb & 0xF];
    return Text;
}

} // namespace

void TResolvedLayerWriter::Reserve(std::size_t Size)
{
    Foreground.Reserve(Size);
    Monochrome.Reserve(Size);
}

// The mark is taken before the group opens, so rewinding to it removes the group along with its
// clip-path. The clip-path is closed at once while the group stays open, because the clip holds
// for what follows it inside that group, until CloseClip ends it.
void TResolvedLayerWriter::OpenClip(const TOutline& Outline)
{
    // Foreground and monochrome keep the same elements, so one mark serves both.
    Clips.push_back(Foreground.Mark());
    const std::string Data = WritePathData(Outline, Precision);
    for (TIndentedXml* Layer : {&Foreground, &Monochrome}) {
        Layer->Open("group");
        Layer->Open("clip-path");
        Layer->Attribute("android:pathData", Data);
        Layer->Close();
    }
}

void TResolvedLayerWriter::CloseClip()
{
    // A clip with nothing under it is left out.
    const bool Empty = Foreground.Children() == 1;
    // Empty is settled before this loop, since the first pass closes or rewinds Foreground and its
    // count is then no longer this group's. The one child of an empty clip is the clip-path
    // itself.
    for (TIndentedXml* Layer : {&Foreground, &Monochrome}) {
        if (Empty)
            Layer->Rewind(Clips.back());
        else
            Layer->Close();
    }
    Clips.pop_back();
}

void TResolvedLayerWriter::AddPath(const TResolvedPath& Path)
{
    const TResolvedPaint& Fill = Path.Fill;
    const TResolvedPaint& Stroke = Path.Stroke;
    const std::string Data = WritePathData(Path.Outline, Precision);
    for (const bool IsMonochrome : {false, true}) {
        TIndentedXml& Layer = IsMonochrome ? Monochrome : Foreground;
        Layer.Open("path");
        Layer.Attribute("android:pathData", Data);
        const auto Number = [&](double Value) { return FormatNumber(Value, Precision); };
        bool FillGradient = false, StrokeGradient = false;
        if (Fill.Visible) {
            FillGradient = WriteColor(Layer, "android:fillColor", "android:fillAlpha", Fill, IsMonochrome);
            if (Path.FillEvenOdd)
                Layer.Attribute("android:fillType", "evenOdd");
        }
        if (Stroke.Visible) {
            StrokeGradient = WriteColor(Layer, "android:strokeColor", "android:strokeAlpha", Stroke, IsMonochrome);
            Layer.Attribute("android:strokeWidth", Number(Path.StrokeWidth));
            // Butt caps, miter joins and a miter limit of 4 are Android's defaults, so only other
            // values are written.
            if (Path.Cap != TCap::Butt)
                Layer.Attribute("android:strokeLineCap", Path.Cap == TCap::Round ? "round" : "square");
            if (Path.Join != TJoin::Miter)
                Layer.Attribute("android:strokeLineJoin", Path.Join == TJoin::Round ? "round" : "bevel");
            if (Path.Join == TJoin::Miter && Path.MiterLimit != 4)
                Layer.Attribute("android:strokeMiterLimit", Number(Path.MiterLimit));
        }
        // Android's inline resources come after every attribute.
        if (FillGradient)
            WriteGradient(Layer, "android:fillColor", *Fill.Gradient, IsMonochrome);
        if (StrokeGradient)
            WriteGradient(Layer, "android:strokeColor", *Stroke.Gradient, IsMonochrome);
        Layer.Close();
    }
}

void TResolvedLayerWriter::Save(const TLayerSinks& Layers) const
{
    // Built after the last path, as a gradient in either layer puts the aapt namespace on both
    // roots.
    const std::string RootStart = VectorStartTag();
    Foreground.Save(RootStart, Layers.Foreground);
    Monochrome.Save(RootStart, Layers.Monochrome);
}

bool TResolvedLayerWriter::WriteColor(TIndentedXml& Layer, std::string_view ColorName, std::string_view AlphaName,
                                      const TResolvedPaint& Paint, bool IsMonochrome)
{
    if (!Paint.Gradient) {
        // The OR turns the three colour bytes white and keeps the alpha byte: 0x80336699 becomes
        // 0x80FFFFFF. Paint.Alpha plays no part for a solid colour.
        const std::uint32_t Argb = IsMonochrome ? (Paint.Argb | 0xFFFFFF) : Paint.Argb;
        Layer.Attribute(ColorName, FormatColor(Argb));
        return false;
    }
    const TResolvedGradient& Gradient = *Paint.Gradient;
    const bool AllOpaque = std::ranges::all_of(Gradient.Stops, [](const auto& Stop) { return (Stop.second >> 24) == 0xFF; });
    // Whitening opaque stops would make them all the same white, so one flat colour at the paint's
    // alpha stands for the gradient. A gradient without stops goes this way too.
    if (IsMonochrome && AllOpaque) {
        Layer.Attribute(ColorName, FormatColor(WithAlpha(0xFFFFFFFFu, Paint.Alpha)));
        return false;
    }
    if (Paint.Alpha < 1)
        Layer.Attribute(AlphaName, FormatNumber(Paint.Alpha, Precision));
    // Set only where a gradient will really be written, so layers of flat colours declare no aapt
    // namespace.
    HasGradients = true;
    return true;
}

void TResolvedLayerWriter::WriteGradient(TIndentedXml& Layer, std::string_view ColorName,
                                         const TResolvedGradient& Gradient, bool IsMonochrome)
{
    Layer.Open("aapt:attr");
    Layer.Attribute("name", ColorName);
    Layer.Open("gradient");
    const auto Set = [&](std::string_view Name, double Value) {
        // An infinite value ends at the limit, where FormatNumber alone would write it as 0.
        Value = std::clamp(Value, -CoordinateLimit, CoordinateLimit);
        Layer.Attribute(Name, FormatNumber(Value, Precision));
    };
    Layer.Attribute("android:type", Gradient.Radial ? "radial" : "linear");
    if (Gradient.Radial) {
        Set("android:centerX", Gradient.Start.X);
        Set("android:centerY", Gradient.Start.Y);
        Set("android:gradientRadius", Gradient.Radius);
    } else {
        Set("android:startX", Gradient.Start.X);
        Set("android:startY", Gradient.Start.Y);
        Set("android:endX", Gradient.End.X);
        Set("android:endY", Gradient.End.Y);
    }
    if (!Gradient.TileMode.empty())
        Layer.Attribute("android:tileMode", Gradient.TileMode);
    for (const auto& [Offset, Argb] : Gradient.Stops) {
        Layer.Open("item");
        Layer.Attribute("android:offset", FormatNumber(Offset, Precision));
        // The monochrome layer gets here only when some stop is not opaque, so each stop's own
        // alpha has to be kept.
        Layer.Attribute("android:color", FormatColor(IsMonochrome ? (Argb | 0xFFFFFF) : Argb));
        Layer.Close();
    }
    Layer.Close();
    Layer.Close();
}

std::string TResolvedLayerWriter::VectorStartTag() const
{
    TVectorDocument Doc;
    NewVectorDocument(Doc);
    if (HasGradients)
        Doc.Root.append_attribute("xmlns:aapt").set_value(AaptNamespace);
    TStringSink Text;
    TSinkWriter Writer(Text);
    // Raw format puts no line feed after the root, so the text ends exactly in the two characters
    // cut below. The flag against a declaration only stops pugixml from adding its default one;
    // the node made by NewVectorDocument is still printed.
    Doc.Document.save(Writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    Writer.Check();
    // The root without children ends "/>".
    Text.Text.resize(Text.Text.size() - 2);
    return std::move(Text.Text);
}

} // namespace quillmere::detail
