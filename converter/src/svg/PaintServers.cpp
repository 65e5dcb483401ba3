#include "svg/PaintServers.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace quillmere::detail {
namespace {

// Gradient href chains longer than this are taken as cycles.
constexpr int MaxHrefChain = 64;

} // namespace

// The stops of the first gradient along an href chain that has any.
TStopList TPaintServers::ReadStops(const std::vector<pugi::xml_node>& Chain, std::optional<std::uint32_t> CurrentColor)
{
    TStopList Stops;
    for (const pugi::xml_node Node : Chain) {
        for (const pugi::xml_node Stop : Node.children()) {
            if (Stop.type() != pugi::node_element || LocalName(Stop) != "stop")
                continue;
            double Offset = ParseNumberOrPercent(Stop.attribute("offset").value()).value_or(0);
            Offset = std::clamp(Offset, 0.0, 1.0);
            if (!Stops.empty())
                Offset = std::max(Offset, Stops.back().first);
            Stops.emplace_back(Offset, Cascade.StopColor(Stop, CurrentColor, PickedColor));
        }
        if (!Stops.empty())
            break;
    }
    return Stops;
}

// The gradient a url names, its attributes and stops taken along its href chain.
std::optional<TResolvedGradient> TPaintServers::ResolveGradient(pugi::xml_node Gradient, const TMatrix& Matrix,
                                                               const TBounds& Box, const TViewport& View,
                                                               std::optional<std::uint32_t> CurrentColor,
                                                               bool& SolidOnly, std::uint32_t& Solid)
{
    std::vector<pugi::xml_node> Chain;
    for (pugi::xml_node Node = Gradient; Node && Chain.size() < MaxHrefChain; Node = Document.FindId(HrefId(Node))) {
        const std::string_view Name = LocalName(Node);
        if ((Name != "linearGradient" && Name != "radialGradient") || std::ranges::find(Chain, Node) != Chain.end())
            break;
        Chain.push_back(Node);
    }
    const auto Attribute = [&](const char* Name) -> pugi::xml_attribute {
        for (const pugi::xml_node Node : Chain)
            if (const pugi::xml_attribute Found = Node.attribute(Name))
                return Found;
        return {};
    };
    TResolvedGradient Out;
    Out.Radial = LocalName(Gradient) == "radialGradient";
    // The stops depend only on the gradient and on what currentColor stands for:
    // read once for the many shapes one gradient usually fills.
    const auto [Cached, Added] = StopLists.try_emplace(
        {Gradient.internal_object(), CurrentColor ? (std::uint64_t{1} << 32) | *CurrentColor : 0});
    if (Added)
        Cached->second = ReadStops(Chain, CurrentColor);
    Out.Stops = Cached->second;
    SolidOnly = false;
    if (Out.Stops.empty())
        return std::nullopt;
    if (Out.Stops.size() == 1) {
        SolidOnly = true;
        Solid = Out.Stops.front().second;
        return std::nullopt;
    }
    const bool BoundingBox = std::string_view(Attribute("gradientUnits").value()) != "userSpaceOnUse";
    TMatrix Full = Matrix;
    if (BoundingBox) {
        if (!Box.Valid || Box.Width() <= 0 || Box.Height() <= 0)
            return std::nullopt;
        Full = Full * Translation(Box.MinX, Box.MinY) * Scaling(Box.Width(), Box.Height());
    }
    TMatrix GradientTransform;
    if (const pugi::xml_attribute Given = Attribute("gradientTransform"))
        if (ParseTransform(Given.value(), GradientTransform))
            Full = Full * GradientTransform;
    // Defaults are fractions: of the box, or of the viewport in user space.
    const auto Coordinate = [&](const char* Name, TAxis Axis, double Default) {
        const double Whole = BoundingBox         ? 1
                             : Axis == TAxis::X ? View.Width
                             : Axis == TAxis::Y ? View.Height
                                                : std::hypot(View.Width, View.Height) / std::sqrt(2.0);
        const pugi::xml_attribute Given = Attribute(Name);
        const auto Value = !Given        ? std::nullopt
                           : BoundingBox ? ParseNumberOrPercent(Given.value())
                                         : ParseLength(Given.value(), Axis, View.Width, View.Height);
        return Value.value_or(Default * Whole);
    };
    const std::string_view Spread = Attribute("spreadMethod").value();
    Out.TileMode = Spread == "reflect" ? "mirror" : Spread == "repeat" ? "repeat" : "";
    if (!Out.Radial) {
        const TPoint P1{Coordinate("x1", TAxis::X, 0), Coordinate("y1", TAxis::Y, 0)};
        const TPoint P2{Coordinate("x2", TAxis::X, 1), Coordinate("y2", TAxis::Y, 0)};
        const TPoint V{P2.X - P1.X, P2.Y - P1.Y};
        const double Length2 = V.X * V.X + V.Y * V.Y;
        const double Det = Full.Determinant();
        if (Length2 == 0 || Det == 0 || !std::isfinite(Det)) {
            SolidOnly = true;
            Solid = Out.Stops.back().second;
            return std::nullopt;
        }
        // The isolines stay parallel under any affine map, but not perpendicular to the
        // mapped end points: the gradient's direction in output space is A^-T v / |v|^2.
        const TPoint U{(Full.D * V.X - Full.B * V.Y) / Det / Length2, (-Full.C * V.X + Full.A * V.Y) / Det / Length2};
        const double U2 = U.X * U.X + U.Y * U.Y;
        Out.Start = Full.Apply(P1);
        Out.End = {Out.Start.X + U.X / U2, Out.Start.Y + U.Y / U2};
    } else {
        const double R = Coordinate("r", TAxis::Other, 0.5);
        const TPoint Center{Coordinate("cx", TAxis::X, 0.5), Coordinate("cy", TAxis::Y, 0.5)};
        if (R <= 0) {
            SolidOnly = true;
            Solid = Out.Stops.back().second;
            return std::nullopt;
        }
        const pugi::xml_attribute Fx = Attribute("fx"), Fy = Attribute("fy");
        const TPoint Focus{Fx ? Coordinate("fx", TAxis::X, 0) : Center.X, Fy ? Coordinate("fy", TAxis::Y, 0) : Center.Y};
        if (std::hypot(Focus.X - Center.X, Focus.Y - Center.Y) > R * 1e-3)
            Document.Note("fx/fy of <radialGradient>", "drawn from the centre", Gradient);
        if (!Full.IsSimilarity())
            Document.Note("<radialGradient>", "drawn round where the SVG stretches it", Gradient);
        Out.Start = Full.Apply(Center);
        Out.Radius = R * Full.MeanScale();
        if (!(Out.Radius > 0))
            return std::nullopt;
    }
    return Out;
}

// What a fill or stroke paint draws, in output terms.
TResolvedPaint TPaintServers::Resolve(const TPaint& Paint, double Alpha, const TStyle& Style, const TMatrix& Matrix,
                                     const TBounds& Box, const TViewport& View, pugi::xml_node Element)
{
    TResolvedPaint Out;
    const auto FromKind = [&](TPaint::TKind Kind, std::uint32_t Argb) {
        if (Kind == TPaint::TKind::Color)
            Out.Argb = Argb;
        else if (Kind == TPaint::TKind::CurrentColor)
            Out.Argb = Style.Color.value_or(PickedColor);
        else
            return;
        Out.Argb = WithAlpha(Out.Argb, Alpha);
        Out.Visible = (Out.Argb >> 24) != 0;
    };
    if (Paint.Kind != TPaint::TKind::Url) {
        FromKind(Paint.Kind, Paint.Argb);
        return Out;
    }
    const pugi::xml_node Target = Document.FindId(Paint.Url);
    const std::string_view Name = Target ? LocalName(Target) : std::string_view();
    if (Name == "linearGradient" || Name == "radialGradient") {
        bool SolidOnly = false;
        std::uint32_t Solid = 0;
        auto Gradient = ResolveGradient(Target, Matrix, Box, View, Style.Color, SolidOnly, Solid);
        if (SolidOnly) {
            FromKind(TPaint::TKind::Color, Solid);
        } else if (Gradient) {
            Out.Gradient = std::move(Gradient);
            Out.Alpha = Alpha;
            Out.Visible = Alpha > 0 && std::ranges::any_of(Out.Gradient->Stops, [](const auto& Stop) {
                              return (Stop.second >> 24) != 0;
                          });
        }
        return Out;
    }
    if (Name == "pattern")
        Document.Note("<pattern>", "not drawn", Target);
    else if (!Target)
        Document.Note("url(#" + Paint.Url + ")", "not found: drawn with its fallback", Element);
    FromKind(Paint.FallbackKind, Paint.FallbackArgb);
    return Out;
}

} // namespace quillmere::detail
