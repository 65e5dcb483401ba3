#include "svg/ClipsAndMasks.h"

#include "svg/ElementKinds.h"
#include "svg/Shapes.h"

#include <string_view>
#include <utility>

namespace quillmere::detail {

// Clip outline in output coordinates for Element's clip-path and opaque mask; false
// when the clip hides everything. Shape is the element itself when it is a shape,
// whose box object-bounding-box units refer to.
bool TClipsAndMasks::ClipOutline(pugi::xml_node Element, const TStyle& Style, const TMatrix& Matrix,
                                 const TViewport& View, const pugi::xml_node* Shape, TOutline& Clip)
{
    std::optional<TBounds> Box;
    const auto BoxMatrix = [&](const char* What) -> std::optional<TMatrix> {
        if (!Shape) {
            Document.Note(What, "ignored: object bounding box units on a group", Element);
            return std::nullopt;
        }
        if (!Box) {
            const auto Outline = ShapeOutline(Document, *Shape, LocalName(*Shape), View);
            Box = Outline ? OutlineBounds(*Outline) : TBounds{};
        }
        if (!Box->Valid || Box->Width() <= 0 || Box->Height() <= 0)
            return std::nullopt;
        return Translation(Box->MinX, Box->MinY) * Scaling(Box->Width(), Box->Height());
    };
    bool Clipped = false;
    TOutline Combined;
    if (!Style.ClipPath.empty()) {
        const auto Id = UrlReference(Style.ClipPath);
        const pugi::xml_node ClipPath = Id ? Document.FindId(*Id) : pugi::xml_node();
        if (ClipPath && LocalName(ClipPath) == "clipPath") {
            TMatrix ClipMatrix = Matrix;
            TMatrix Own;
            if (!Document.ElementTransform(ClipPath, Own))
                return false;
            ClipMatrix = ClipMatrix * Own;
            if (std::string_view(ClipPath.attribute("clipPathUnits").value()) == "objectBoundingBox") {
                const auto Units = BoxMatrix("clipPathUnits");
                if (!Units)
                    return Shape == nullptr;
                ClipMatrix = ClipMatrix * *Units;
            }
            if (ClipPath.attribute("clip-path"))
                Document.Note("clip-path on <clipPath>", "ignored", ClipPath);
            Combined = ClipShapes(ClipPath, ClipMatrix, View, false);
            Clipped = true;
            if (Combined.Empty())
                return false;
        } else if (Id) {
            Document.Note("clip-path", "ignored: no <clipPath> with id \"" + *Id + "\"", Element);
        }
    }
    if (!Style.Mask.empty()) {
        const auto Id = UrlReference(Style.Mask);
        const pugi::xml_node Mask = Id ? Document.FindId(*Id) : pugi::xml_node();
        if (Mask && LocalName(Mask) == "mask") {
            TMatrix MaskMatrix = Matrix;
            bool Usable = true;
            if (std::string_view(Mask.attribute("maskContentUnits").value()) == "objectBoundingBox") {
                const auto Units = BoxMatrix("maskContentUnits");
                Usable = Units.has_value();
                if (Units)
                    MaskMatrix = MaskMatrix * *Units;
            }
            const TOutline Shapes = Usable ? ClipShapes(Mask, MaskMatrix, View, true) : TOutline();
            if (Shapes.Empty()) {
                Document.Note("<mask>", "ignored: only a mask of opaque white shapes is drawn, as a clip", Mask);
            } else if (Clipped) {
                Document.Note("<mask>", "ignored: the element is clipped already", Mask);
            } else {
                Combined = Shapes;
                Clipped = true;
            }
        }
    }
    if (Clipped && Style.ClipEvenOdd)
        Document.Note("clip-rule", "drawn as nonzero", Element);
    Clip = std::move(Combined);
    return true;
}

// The union of the shapes under a clipPath, or under a mask when each is an opaque
// white shape (what a mask draws then is that clip); empty when a mask holds anything else.
TOutline TClipsAndMasks::ClipShapes(pugi::xml_node Container, const TMatrix& Matrix, const TViewport& View, bool AsMask)
{
    TOutline Result;
    for (const pugi::xml_node Child : Container.children()) {
        if (Child.type() != pugi::node_element)
            continue;
        pugi::xml_node Shape = Child;
        TMatrix ChildMatrix = Matrix;
        TMatrix Own;
        if (!Document.ElementTransform(Child, Own))
            continue;
        ChildMatrix = ChildMatrix * Own;
        TStyle Style;
        Cascade.Compute(Child, TStyle{}, View, Style);
        if (LocalName(Child) == "use") {
            Shape = Document.FindId(HrefId(Child));
            if (!Shape || Shape == Container)
                continue;
            ChildMatrix =
                ChildMatrix *
                Translation(ParseLength(Child.attribute("x").value(), TAxis::X, View.Width, View.Height).value_or(0),
                            ParseLength(Child.attribute("y").value(), TAxis::Y, View.Width, View.Height).value_or(0));
            TMatrix Target;
            if (!Document.ElementTransform(Shape, Target))
                continue;
            ChildMatrix = ChildMatrix * Target;
            const TStyle UseStyle = Style;
            Cascade.Compute(Shape, UseStyle, View, Style);
        }
        const std::string_view Name = LocalName(Shape);
        if (!IsShapeElement(Name)) {
            if (AsMask)
                return {};
            if (Name == "text")
                Document.Note("<text> in <clipPath>", "ignored", Shape);
            continue;
        }
        if (Style.DisplayNone || !Style.Visible)
            continue;
        if (AsMask) {
            const bool White = Style.Fill.Kind == TPaint::TKind::Color &&
                               WithAlpha(Style.Fill.Argb, Style.FillOpacity * Style.Opacity) == 0xFFFFFFFFu;
            if (!White || (Style.Stroke.Kind != TPaint::TKind::None && Style.StrokeWidth > 0))
                return {};
        }
        auto Outline = ShapeOutline(Document, Shape, Name, View);
        if (!Outline)
            continue;
        Outline->Transform(ChildMatrix);
        Result.Append(*Outline);
    }
    return Result;
}

} // namespace quillmere::detail
