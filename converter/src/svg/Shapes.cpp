/*
 * Turns one shape element into an outline of moves, lines and arcs in its user space. Paths,
 * polylines and polygons go through ParsePathData; the other shapes are built here point by point
 * from lengths resolved against the viewport. A rect, circle or ellipse without a positive size,
 * and an outline that ends up empty, give nullopt. Only trouble in a path's data is noted on the
 * document.
 */
#include "svg/Shapes.h"

#include <algorithm>

namespace quillmere::detail {

// The last branch takes each name not tested before it and reads its points attribute, so the
// caller must pass only names of shapes.
std::optional<TOutline> ShapeOutline(TSvgDocument& Document, pugi::xml_node Element, std::string_view Name,
                                     const TViewport& View, const TStyle& Style, std::vector<std::size_t>* ArcPieces)
{
    const auto Length = [&](TGeometry Property, TAxis Axis) {
        return ParseLength(GeometryValue(Element, Style, Property), Axis, View);
    };
    // A length that cannot be had counts as 0. The radii of rect and ellipse call Length itself,
    // as they must tell a missing value from 0.
    const auto Or0 = [&](TGeometry Property, TAxis Axis) { return Length(Property, Axis).value_or(0); };
    const auto Attribute = [&](const char* Name, TAxis Axis) {
        return ParseLength(Element.attribute(Name).value(), Axis, View).value_or(0);
    };
    TOutline Outline;
    if (Name == "path") {
        bool Error = false;
        const std::string_view Data = GeometryValue(Element, Style, TGeometry::D);
        Outline = ParsePathData(Data, Error, ArcPieces);
        if (Error)
            Document.Note("d", "drawn up to its first error", Element);
        else if (!Data.empty() && Data.find_first_not_of(" \t\n\r\f") == std::string_view::npos)
            Document.Note("d", "only white space: nothing drawn", Element);
    } else if (Name == "rect") {
        const double X = Or0(TGeometry::X, TAxis::X), Y = Or0(TGeometry::Y, TAxis::Y);
        const double W = Or0(TGeometry::Width, TAxis::X), H = Or0(TGeometry::Height, TAxis::Y);
        if (W <= 0 || H <= 0)
            return std::nullopt;
        auto Rx = Length(TGeometry::Rx, TAxis::X);
        auto Ry = Length(TGeometry::Ry, TAxis::Y);
        if (Rx && *Rx < 0)
            Rx.reset();
        if (Ry && *Ry < 0)
            Ry.reset();
        // A missing radius takes the other before either is cut to half its side. With only rx=30
        // on a rect 40 wide and 100 high, RX becomes 20 while RY stays 30.
        double RX = Rx ? *Rx : Ry.value_or(0);
        double RY = Ry ? *Ry : RX;
        RX = std::min(RX, W / 2);
        RY = std::min(RY, H / 2);
        if (RX <= 0 || RY <= 0) {
            Outline = RectangleOutline(X, Y, W, H);
        } else {
            // Sides the corners use up whole are left out.
            const bool Wide = W > 2 * RX, Tall = H > 2 * RY;
            // Each ArcTo is given the point the outline has reached, so its first argument must
            // match the end of the step before. Where Wide is false RX is W / 2, and X + RX and X
            // + W - RX meet: 20 from the left for a width of 40.
            Outline.MoveTo({X + RX, Y});
            if (Wide)
                Outline.LineTo({X + W - RX, Y});
            Outline.ArcTo({X + W - RX, Y}, RX, RY, 0, false, true, {X + W, Y + RY});
            if (Tall)
                Outline.LineTo({X + W, Y + H - RY});
            Outline.ArcTo({X + W, Y + H - RY}, RX, RY, 0, false, true, {X + W - RX, Y + H});
            if (Wide)
                Outline.LineTo({X + RX, Y + H});
            Outline.ArcTo({X + RX, Y + H}, RX, RY, 0, false, true, {X, Y + H - RY});
            if (Tall)
                Outline.LineTo({X, Y + RY});
            Outline.ArcTo({X, Y + RY}, RX, RY, 0, false, true, {X + RX, Y});
            Outline.Close();
        }
    } else if (Name == "circle" || Name == "ellipse") {
        const double Cx = Or0(TGeometry::Cx, TAxis::X), Cy = Or0(TGeometry::Cy, TAxis::Y);
        double Rx = 0, Ry = 0;
        if (Name == "circle") {
            Rx = Ry = Or0(TGeometry::R, TAxis::Other);
        } else {
            // A negative radius is an error that leaves it auto: the other one.
            auto GivenRx = Length(TGeometry::Rx, TAxis::X);
            auto GivenRy = Length(TGeometry::Ry, TAxis::Y);
            if (GivenRx && *GivenRx < 0)
                GivenRx.reset();
            if (GivenRy && *GivenRy < 0)
                GivenRy.reset();
            // With only ry=5 given, Rx takes 5 from it and Ry keeps its own; with neither, both
            // are 0 and nothing is drawn.
            Rx = GivenRx.value_or(GivenRy.value_or(0));
            Ry = GivenRy.value_or(Rx);
        }
        if (Rx <= 0 || Ry <= 0)
            return std::nullopt;
        Outline.MoveTo({Cx + Rx, Cy});
        Outline.ArcTo({Cx + Rx, Cy}, Rx, Ry, 0, false, true, {Cx, Cy + Ry});
        Outline.ArcTo({Cx, Cy + Ry}, Rx, Ry, 0, false, true, {Cx - Rx, Cy});
        Outline.ArcTo({Cx - Rx, Cy}, Rx, Ry, 0, false, true, {Cx, Cy - Ry});
        Outline.ArcTo({Cx, Cy - Ry}, Rx, Ry, 0, false, true, {Cx + Rx, Cy});
        Outline.Close();
    } else if (Name == "line") {
        Outline.MoveTo({Attribute("x1", TAxis::X), Attribute("y1", TAxis::Y)});
        Outline.LineTo({Attribute("x2", TAxis::X), Attribute("y2", TAxis::Y)});
    } else {
        // Points "0,0 10,0 10,10" become "M0,0 10,0 10,10", and path data reads the pairs after
        // the first as lines.
        std::string Data = "M";
        Data += Element.attribute("points").value();
        bool Error = false;
        Outline = ParsePathData(Data, Error);
        // An odd number of coordinates drops the last one, as SVG says; that is no error worth a word.
        if (Name == "polygon" && !Outline.Empty())
            Outline.Close();
    }
    if (Outline.Empty())
        return std::nullopt;
    return Outline;
}

} // namespace quillmere::detail
