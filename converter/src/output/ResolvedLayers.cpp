/*
 * Writes the foreground and monochrome drawables in one pass over the drawing's items, handing
 * each element to its layer's writer as it is met. Path data is formatted once per item and shared
 * by the layers. The monochrome either follows the foreground clip for clip and path for path in
 * white, or skips the items and takes its own list of paths after them. Both layers start from one
 * frame, and Finish has to come last on each.
 */
#include "output/ResolvedLayers.h"

#include "output/DrawableWriter.h"
#include "output/PathDataText.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmere::detail {
namespace {

// Android's colour text: #RRGGBB when opaque, else #AARRGGBB.
std::string FormatColor(std::uint32_t Argb)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const bool Opaque = (Argb >> 24) == 0xFF;
    const int Count = Opaque ? 6 : 8;
    std::string Text(static_cast<std::size_t>(Count) + 1, '#');
    // The lowest four bits go to the last place, so an opaque colour's alpha is never reached:
    // 0xFF00FF00 gives "#00FF00", while 0x80FF0000 keeps all eight digits.
    for (int I = Count; I >= 1; --I, Argb >>= 4)
        Text[static_cast<std::size_t>(I)] = Digits[Argb & 0xF];
    return Text;
}

// Writes one layer's elements. The values other than path data are numbers, colours and
// names, which need no escaping; path data is escaped once for both layers.
class TResolvedLayer {
public:
    // IsMonochrome asks for whitening and does not name the layer: the monochrome drawable is
    // written with false when its paths bring their own tones.
    TResolvedLayer(TLayerSink& Sink, const TDrawableFrame& Frame, int Precision, bool IsMonochrome)
        : Writer(Sink, Frame), Precision(Precision), IsMonochrome(IsMonochrome)
    {
    }

    void OpenClip(std::string_view Data)
    {
        // This group stays open for the paths that follow, so each OpenClip needs its own
        // CloseClip, and nested clips end innermost first.
        Writer.Open("group");
        Writer.Open("clip-path");
        Writer.Attribute("android:pathData", Data);
        Writer.Close();
    }

    void CloseClip() { Writer.Close(); }

    void AddPath(const TResolvedPath& Path, std::string_view Data)
    {
        if (Path.Frame)
            OpenFrame(*Path.Frame);
        WritePath(Path, Data);
        // Ends the two groups OpenFrame left open, so that the next item is not drawn under this
        // path's transform.
        if (Path.Frame) {
            Writer.Close();
            Writer.Close();
        }
    }

    void Finish() { Writer.Finish(); }

private:
    // Two groups whose transforms together are Frame, as Android composes a group's:
    // translation, rotation and scale outside, a rotation inside. The closed form of a
    // 2 x 2 matrix's singular value decomposition gives them; a mirror makes ScaleY negative.
    void OpenFrame(const TMatrix& Frame)
    {
        // Splits the matrix into a part that turns and scales evenly, of size Q and angle A2, and
        // a mirrored part of size R and angle A1. With A 0, B 2, C -1 and D 0, Q is 1.5, R is 0.5
        // and both angles are 90 degrees.
        const double E = (Frame.A + Frame.D) / 2, F = (Frame.A - Frame.D) / 2;
        const double G = (Frame.B + Frame.C) / 2, H = (Frame.B - Frame.C) / 2;
        const double Q = std::hypot(E, H), R = std::hypot(F, G);
        const double A1 = std::atan2(G, F), A2 = std::atan2(H, E);
        const double Degrees = 180 / std::numbers::pi;
        Writer.Open("group");
        // The matrix above gives an outer rotation of 90, scales of 2 and 1, and an inner rotation
        // of 0. For an even scale turned by 90 degrees, R and A1 are zero and each group turns by
        // 45.
        Writer.Attribute("android:rotation", Number((A2 + A1) / 2 * Degrees));
        Writer.Attribute("android:scaleX", Number(Q + R));
        Writer.Attribute("android:scaleY", Number(Q - R));
        // Android translates a group after scaling and rotating it, so the offset belongs on the
        // outer group; on the inner one it would be scaled and turned as well.
        Writer.Attribute("android:translateX", Number(Frame.E));
        Writer.Attribute("android:translateY", Number(Frame.F));
        Writer.Open("group");
        Writer.Attribute("android:rotation", Number((A2 - A1) / 2 * Degrees));
    }

    void WritePath(const TResolvedPath& Path, std::string_view Data)
    {
        const TResolvedPaint& Fill = Path.Fill;
        const TResolvedPaint& Stroke = Path.Stroke;
        Writer.Open("path");
        Writer.Attribute("android:pathData", Data);
        // WriteColor's answers are kept until both paints have their attributes, because the first
        // child element ends the path's start tag.
        bool FillGradient = false, StrokeGradient = false;
        if (Fill.Visible) {
            FillGradient = WriteColor("android:fillColor", "android:fillAlpha", Fill);
            if (Path.FillEvenOdd)
                Writer.Attribute("android:fillType", "evenOdd");
        }
        if (Stroke.Visible) {
            StrokeGradient = WriteColor("android:strokeColor", "android:strokeAlpha", Stroke);
            Writer.Attribute("android:strokeWidth", Number(Path.StrokeWidth));
            if (Path.Cap != TCap::Butt)
                Writer.Attribute("android:strokeLineCap", Path.Cap == TCap::Round ? "round" : "square");
            if (Path.Join != TJoin::Miter)
                Writer.Attribute("android:strokeLineJoin", Path.Join == TJoin::Round ? "round" : "bevel");
            // The limit matters only to miter joins, and 4 is what Android takes when none is
            // given.
            if (Path.Join == TJoin::Miter && Path.MiterLimit != 4)
                Writer.Attribute("android:strokeMiterLimit", Number(Path.MiterLimit));
        }
        // Android's inline resources come after every attribute.
        if (FillGradient)
            WriteGradient("android:fillColor", *Fill.Gradient);
        if (StrokeGradient)
            WriteGradient("android:strokeColor", *Stroke.Gradient);
        Writer.Close();
    }

    // Infinity and NaN come out as "0", so an attribute holds a plain decimal number whatever the
    // value.
    std::string Number(double Value) const { return FormatNumber(Value, Precision); }

    // A solid colour as an attribute; true for a gradient, which WriteGradient then
    // writes as Android's inline resource. The monochrome layer keeps only the alpha.
    bool WriteColor(std::string_view ColorName, std::string_view AlphaName, const TResolvedPaint& Paint)
    {
        if (!Paint.Gradient) {
            // Tones come through here unchanged, as their layer does not whiten. Otherwise the
            // colour bytes become white, and a solid paint's transparency is the alpha byte of
            // Argb alone.
            const std::uint32_t Argb = IsMonochrome ? (Paint.Argb | 0xFFFFFF) : Paint.Argb;
            Writer.Attribute(ColorName, FormatColor(Argb));
            return false;
        }
        const bool AllOpaque =
            std::ranges::all_of(Paint.Gradient->Stops, [](const auto& Stop) { return (Stop.second >> 24) == 0xFF; });
        // Opaque stops would all turn into the same white, so a flat colour carries the paint's
        // alpha and no inline resource is needed.
        if (IsMonochrome && AllOpaque) {
            Writer.Attribute(ColorName, FormatColor(WithAlpha(0xFFFFFFFFu, Paint.Alpha)));
            return false;
        }
        // The stops hold only their own alpha, so the paint's goes in a separate attribute, left
        // out at 1, which is Android's default.
        if (Paint.Alpha < 1)
            Writer.Attribute(AlphaName, Number(Paint.Alpha));
        return true;
    }

    void WriteGradient(std::string_view ColorName, const TResolvedGradient& Gradient)
    {
        Writer.Open("aapt:attr");
        Writer.Attribute("name", ColorName);
        Writer.Open("gradient");
        const auto Set = [&](std::string_view Name, double Value) {
            // The clamp comes before formatting so that an infinite coordinate lands on the limit
            // and not on 0.
            Writer.Attribute(Name, Number(std::clamp(Value, -CoordinateLimit, CoordinateLimit)));
        };
        Writer.Attribute("android:type", Gradient.Radial ? "radial" : "linear");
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
            Writer.Attribute("android:tileMode", Gradient.TileMode);
        for (const auto& [Offset, Argb] : Gradient.Stops) {
            Writer.Open("item");
            Writer.Attribute("android:offset", Number(Offset));
            // When whitened, the stops differ only in alpha: 0x40FF0000 becomes "#40FFFFFF".
            Writer.Attribute("android:color", FormatColor(IsMonochrome ? (Argb | 0xFFFFFF) : Argb));
            Writer.Close();
        }
        // Ends the gradient and then its aapt:attr; the path itself stays open, since a stroke
        // gradient may follow a fill's.
        Writer.Close();
        Writer.Close();
    }

    TDrawableWriter Writer;
    int Precision;
    bool IsMonochrome;
};

} // namespace

void WriteResolvedLayers(const TResolvedDrawing& Drawing, int Precision, const TLayerSinks& Layers,
                         const std::vector<TResolvedPath>* ToneMonochrome)
{
    // The gradient question is put to the whole drawing, so both roots are alike even where the
    // monochrome has turned its gradients into flat colours.
    const TDrawableFrame Frame = MakeDrawableFrame(TViewportMapping{}, Drawing.HasGradients());
    TResolvedLayer Foreground(Layers.Foreground, Frame, Precision, false);
    // The tones paint as they are: their colours are the monochrome's already.
    TResolvedLayer Monochrome(Layers.Monochrome, Frame, Precision, ToneMonochrome == nullptr);
    const bool Silhouette = ToneMonochrome == nullptr;
    for (const TResolvedItem& Item : Drawing.Items()) {
        switch (Item.Kind) {
        case TResolvedItem::TKind::Clip: {
            const std::string Data = WritePathData(Item.Path.Outline, Precision);
            Foreground.OpenClip(Data);
            // With tones the monochrome takes neither clips nor paths from the items, so its group
            // nesting stays untouched during this loop.
            if (Silhouette)
                Monochrome.OpenClip(Data);
            break;
        }
        case TResolvedItem::TKind::EndClip:
            Foreground.CloseClip();
            if (Silhouette)
                Monochrome.CloseClip();
            break;
        case TResolvedItem::TKind::Path: {
            // Formatted before either layer is written, so both get the same rounded outline.
            const std::string Data = WritePathData(Item.Path.Outline, Precision);
            Foreground.AddPath(Item.Path, Data);
            if (Silhouette)
                Monochrome.AddPath(Item.Path, Data);
            break;
        }
        }
    }
    // Silhouette is false only for a non-null ToneMonochrome, which makes the dereference valid.
    // The tones come in list order, outside every clip; an empty list adds no path.
    if (!Silhouette)
        for (const TResolvedPath& Path : *ToneMonochrome)
            Monochrome.AddPath(Path, WritePathData(Path.Outline, Precision));
    Foreground.Finish();
    Monochrome.Finish();
}

} // namespace quillmere::detail
