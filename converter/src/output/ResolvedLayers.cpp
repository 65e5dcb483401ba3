#include "output/ResolvedLayers.h"

#include "output/DrawableWriter.h"
#include "output/PathDataText.h"
#include "output/PathPieces.h"
#include "svg/Regions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <deque>
#include <optional>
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

    void AddPath(const TResolvedPath& Path, const std::vector<std::string>& Pieces)
    {
        if (Path.Frame)
            OpenFrame(*Path.Frame);
        for (const std::string& Data : Pieces)
            WritePath(Path, Data);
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

// How a path's outline may be taken apart for Android's resource tools: in the path's own
// units, which its frame, if any, maps onto the output.
TPieceRules PieceRules(const TResolvedPath& Path, int Precision, bool Clip)
{
    TPieceRules Rules;
    Rules.Precision = Precision;
    if (!Clip && Path.Stroke.Visible) {
        // A miter reaches at most the limit times half the width; a square cap, the
        // half width's diagonal.
        Rules.Reach = Path.StrokeWidth / 2 * std::max({Path.MiterLimit, std::numbers::sqrt2, 1.0});
        Rules.Cuttable = false;
    }
    Rules.EvenOdd = !Clip && Path.FillEvenOdd;
    Rules.Tolerance = CutTolerance / (Path.Frame ? Path.Frame->MeanScale() : 1.0);
    if (Path.Frame) {
        // Upright cuts stay upright in the output only under a frame that does not turn.
        const bool Upright = Path.Frame->B == 0 && Path.Frame->C == 0;
        Rules.GridScale = Upright ? Path.Frame->A : 0;
        Rules.GridOffset = Upright ? Path.Frame->E : 0;
    }
    return Rules;
}

// Writes a drawing's items into both layers, each path and clip in as many pieces as
// Android's resource tools need, and counts what cannot be so written and is left out.
class TItemWriter {
public:
    TItemWriter(const TResolvedDrawing& Drawing, int Precision, TResolvedLayer& Foreground, TResolvedLayer& Monochrome,
                bool Silhouette)
        : Items(Drawing.Items()), Precision(Precision), Foreground(Foreground), Monochrome(Monochrome),
          Silhouette(Silhouette)
    {
    }

    // Writes the items from Begin up to End, which ends every clip opened among them.
    void Write(std::size_t Begin, std::size_t End)
    {
        for (std::size_t I = Begin; I < End; ++I) {
            const TResolvedItem& Item = Items[I];
            switch (Item.Kind) {
            case TResolvedItem::TKind::Clip: {
                auto Pieces = PiecesOf(Item.Path, true);
                if (Pieces && Pieces->size() == 1) {
                    OpenClip(Pieces->front());
                    break;
                }
                // A clip of several pieces clips what it holds once by each: the pieces
                // do not meet, so that each shows its own part of it.
                const std::size_t Close = ClosingOf(I);
                if (!Pieces)
                    ++LeftOut;
                else
                    for (const std::string& Piece : *Pieces) {
                        OpenClip(Piece);
                        Write(I + 1, Close);
                        CloseClip();
                    }
                I = Close;
                break;
            }
            case TResolvedItem::TKind::EndClip:
                CloseClip();
                break;
            case TResolvedItem::TKind::Path:
                if (!AddPath(Item.Path)) {
                    const std::vector<TResolvedPath> Parts = FillAndStrokeArea(Item.Path);
                    if (Parts.empty())
                        ++LeftOut;
                    for (const TResolvedPath& Part : Parts)
                        if (!AddPath(Part))
                            ++LeftOut;
                }
                break;
            }
        }
    }

    // Writes paths into the monochrome layer alone.
    void WriteMonochrome(const std::vector<TResolvedPath>& Paths)
    {
        for (const TResolvedPath& Path : Paths) {
            if (const auto Pieces = PiecesOf(Path, false))
                Monochrome.AddPath(Path, *Pieces);
            else
                ++LeftOut;
        }
    }

    std::size_t LeftOut = 0;

private:
    // Writes Path into the foreground, and the monochrome where it is the silhouette; false
    // where it cannot be taken apart into pieces short enough.
    bool AddPath(const TResolvedPath& Path)
    {
        const auto Pieces = PiecesOf(Path, false);
        if (!Pieces)
            return false;
        Foreground.AddPath(Path, *Pieces);
        if (Silhouette)
            Monochrome.AddPath(Path, *Pieces);
        return true;
    }

    // A stroked path as its fill and its stroke's area filled, which can be cut where the
    // stroke cannot; none where it is not stroked or its stroke's area is too much to sweep.
    std::vector<TResolvedPath> FillAndStrokeArea(const TResolvedPath& Path) const
    {
        if (!Path.Stroke.Visible || Path.StrokeWidth <= 0)
            return {};
        std::vector<TResolvedPath> Paths;
        if (Path.Fill.Visible) {
            TResolvedPath Fill = Path;
            Fill.Stroke.Visible = false;
            Paths.push_back(std::move(Fill));
        }
        TSweepBudget Budget;
        const double Tolerance = PieceRules(Path, Precision, false).Tolerance;
        auto Area = StrokeArea(Path.Outline, Path.StrokeWidth, Path.Cap, Path.Join, Path.MiterLimit, Budget, Tolerance);
        if (!Area)
            return {};
        TResolvedPath Stroke = Path;
        Stroke.Outline = std::move(*Area);
        Stroke.Fill = Path.Stroke;
        Stroke.FillEvenOdd = false;
        Stroke.Stroke.Visible = false;
        Paths.push_back(std::move(Stroke));
        return Paths;
    }

    // Path's data, in pieces where it is too long for one attribute.
    std::optional<std::vector<std::string>> PiecesOf(const TResolvedPath& Path, bool Clip) const
    {
        std::string Data = WritePathData(Path.Outline, Precision);
        if (Data.size() <= MaxAttributeBytes)
            return std::vector<std::string>{std::move(Data)};
        const std::size_t Length = Data.size();
        Data = {};
        return CutPathData(Path.Outline, Length, PieceRules(Path, Precision, Clip));
    }

    // The index of the item that ends the clip Items[Open] starts.
    std::size_t ClosingOf(std::size_t Open) const
    {
        std::size_t Depth = 0;
        for (std::size_t I = Open + 1; I < Items.size(); ++I) {
            if (Items[I].Kind == TResolvedItem::TKind::Clip)
                ++Depth;
            else if (Items[I].Kind == TResolvedItem::TKind::EndClip && Depth-- == 0)
                return I;
        }
        return Items.size();
    }

    void OpenClip(std::string_view Data)
    {
        Foreground.OpenClip(Data);
        if (Silhouette)
            Monochrome.OpenClip(Data);
    }

    void CloseClip()
    {
        Foreground.CloseClip();
        if (Silhouette)
            Monochrome.CloseClip();
    }

    const std::deque<TResolvedItem>& Items;
    int Precision;
    TResolvedLayer& Foreground;
    TResolvedLayer& Monochrome;
    bool Silhouette;
};

} // namespace

std::size_t WriteResolvedLayers(const TResolvedDrawing& Drawing, int Precision, const TLayerSinks& Layers,
                                const std::vector<TResolvedPath>* ToneMonochrome)
{
    const TDrawableFrame Frame = MakeDrawableFrame(TViewportMapping{}, Drawing.HasGradients());
    TResolvedLayer Foreground(Layers.Foreground, Frame, Precision, false);
    // The tones paint as they are: their colours are the monochrome's already.
    TResolvedLayer Monochrome(Layers.Monochrome, Frame, Precision, ToneMonochrome == nullptr);
    TItemWriter Writer(Drawing, Precision, Foreground, Monochrome, ToneMonochrome == nullptr);
    Writer.Write(0, Drawing.Items().size());
    if (ToneMonochrome)
        Writer.WriteMonochrome(*ToneMonochrome);
    Foreground.Finish();
    Monochrome.Finish();
    return Writer.LeftOut;
}

} // namespace quillmere::detail
