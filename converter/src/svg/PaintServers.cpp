#include "svg/PaintServers.h"

#include "svg/HrefChains.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace quillmere::detail {
namespace {

// The attributes a gradient takes along its href chain, and which kind of gradient each belongs to.
constexpr std::array<std::pair<const char*, int>, TPaintServers::AttributeCount> GradientAttributes = {{
    {"gradientUnits", 0}, {"gradientTransform", 0}, {"spreadMethod", 0}, {"x1", 1}, {"y1", 1}, {"x2", 1},
    {"y2", 1}, {"cx", 2}, {"cy", 2}, {"r", 2}, {"fx", 2}, {"fy", 2}, {"fr", 2}}};
// Indexes into GradientAttributes and the attributes of a TGradientSource, so the order must match
// the table's: aCx is 7, where "cx" stands.
enum : std::uint8_t { aUnits, aTransform, aSpread, aX1, aY1, aX2, aY2, aCx, aCy, aR, aFx, aFy, aFr };

bool IsGradient(std::string_view Name)
{
    return Name == "linearGradient" || Name == "radialGradient";
}

// A single stop is enough for a gradient to use its own list: stops are taken whole from one
// gradient, not merged.
bool HasStops(pugi::xml_node Gradient)
{
    for (const pugi::xml_node Child : Gradient.children())
        if (Child.type() == pugi::node_element && LocalName(Child) == "stop")
            return true;
    return false;
}

// The colour Stops give at Offset, held to the first and last stop beyond them, each
// channel interpolated as Android interpolates a gradient's colours.
std::uint32_t ColorAt(const TStopList& Stops, double Offset)
{
    const auto After = std::ranges::upper_bound(Stops, Offset, {}, &TStopList::value_type::first);
    if (After == Stops.begin())
        return Stops.front().second;
    if (After == Stops.end())
        return Stops.back().second;
    const auto& [From, A] = *(After - 1);
    const auto& [To, B] = *After;
    const double T = To > From ? (Offset - From) / (To - From) : 1;
    std::uint32_t Mixed = 0;
    for (int Shift = 0; Shift < 32; Shift += 8) {
        const double Channel = ((A >> Shift) & 0xFF) * (1 - T) + ((B >> Shift) & 0xFF) * T;
        Mixed |= static_cast<std::uint32_t>(std::lround(Channel)) << Shift;
    }
    return Mixed;
}

// A concentric gradient whose colours start at a focal radius of Inner times its radius,
// as one that Android draws from the centre: the stops, and the factor its radius takes.
// Padded, the stops move out to start at Inner; repeated, they repeat every 1 - Inner
// radii starting at Inner, which Android draws as a period of its own radius turned by
// the phase; reflected, as repeated twice as long, forwards then back.
double StartAtFocalRadius(TStopList& Stops, double Inner, std::string& TileMode)
{
    if (TileMode.empty()) {
        for (auto& Stop : Stops)
            Stop.first = Inner + Stop.first * (1 - Inner);
        return 1;
    }
    TStopList Period = Stops;
    double Scale = 1 - Inner;
    if (TileMode == "mirror") {
        Period.clear();
        for (const auto& [Offset, Color] : Stops)
            Period.emplace_back(Offset / 2, Color);
        for (auto Stop = Stops.rbegin(); Stop != Stops.rend(); ++Stop)
            Period.emplace_back(1 - Stop->first / 2, Stop->second);
        Scale *= 2;
        TileMode = "repeat";
    }
    const double Phase = Inner / Scale - std::floor(Inner / Scale);
    Stops.clear();
    Stops.emplace_back(0, ColorAt(Period, 1 - Phase));
    for (const auto& [Offset, Color] : Period)
        if (Offset > 1 - Phase)
            Stops.emplace_back(Offset - (1 - Phase), Color);
    Stops.emplace_back(Phase, Period.back().second);
    Stops.emplace_back(Phase, Period.front().second);
    for (const auto& [Offset, Color] : Period)
        if (Offset < 1 - Phase)
            Stops.emplace_back(Offset + Phase, Color);
    Stops.emplace_back(1, ColorAt(Period, 1 - Phase));
    return Scale;
}

} // namespace

// Along the chain of gradients of either kind; an attribute of one kind comes only from
// a gradient of that kind.
const TPaintServers::TGradientSource& TPaintServers::Source(pugi::xml_node Gradient)
{
    return ResolveHrefChain(
        Document, Gradient, Sources, [](pugi::xml_node Node) { return IsGradient(LocalName(Node)); },
        [](pugi::xml_node Node, TGradientSource& Source) {
            const int Kind = LocalName(Node) == "linearGradient" ? 1 : 2;
            for (std::size_t I = 0; I < AttributeCount; ++I) {
                const auto [Name, Owner] = GradientAttributes[I];
                if (Owner == 0 || Owner == Kind)
                    if (const pugi::xml_attribute Given = Node.attribute(Name))
                        Source.Attributes[I] = Given;
            }
            if (HasStops(Node))
                Source.StopsFrom = Node;
        });
}

// The stops of the gradient that has them, each offset held to 0..1 and to the one before.
const TStopList& TPaintServers::Stops(pugi::xml_node From)
{
    // A null node, from a chain without stops, gets an empty list.
    const auto [Cached, Added] = StopLists.try_emplace(From.internal_object());
    if (!Added || !From)
        return Cached->second;
    TStopList& List = Cached->second;
    for (const pugi::xml_node Stop : From.children()) {
        if (Stop.type() != pugi::node_element || LocalName(Stop) != "stop")
            continue;
        double Offset = ParseNumberOrPercent(Stop.attribute("offset").value()).value_or(0);
        Offset = std::clamp(Offset, 0.0, 1.0);
        if (!List.empty())
            Offset = std::max(Offset, List.back().first);
        List.emplace_back(Offset, Cascade.StopColor(Stop, PickedColor));
    }
    return List;
}

// The gradient a url names, its attributes and stops taken along its href chain.
std::optional<TResolvedGradient> TPaintServers::ResolveGradient(pugi::xml_node Gradient, const TMatrix& Matrix,
                                                               const TBounds& Box, const TViewport& View,
                                                               bool& SolidOnly, std::uint32_t& Solid, bool& Invalid)
{
    const TGradientSource& From = Source(Gradient);
    SolidOnly = false;
    Invalid = false;
    const auto Attribute = [&](std::uint8_t Index) { return From.Attributes[Index]; };
    TResolvedGradient Out;
    Out.Radial = LocalName(Gradient) == "radialGradient";
    Out.Stops = Stops(From.StopsFrom);
    if (Out.Stops.empty())
        return std::nullopt;
    if (Out.Stops.size() == 1) {
        SolidOnly = true;
        Solid = Out.Stops.front().second;
        return std::nullopt;
    }
    const bool BoundingBox = std::string_view(Attribute(aUnits).value()) != "userSpaceOnUse";
    TMatrix Full = Matrix;
    if (BoundingBox) {
        // A box without width or height has no units to measure the gradient in.
        Invalid = !Box.Valid || Box.Width() <= 0 || Box.Height() <= 0;
        if (Invalid)
            return std::nullopt;
        Full = Full * Translation(Box.MinX, Box.MinY) * Scaling(Box.Width(), Box.Height());
    }
    TMatrix GradientTransform;
    if (const pugi::xml_attribute Given = Attribute(aTransform))
        if (ParseTransform(Given.value(), GradientTransform))
            Full = Full * GradientTransform;
    // Defaults are fractions: of the box, or of the viewport in user space.
    const auto Coordinate = [&](std::uint8_t Index, TAxis Axis, double Default) {
        const double Whole = BoundingBox         ? 1
                             : Axis == TAxis::X ? View.Width
                             : Axis == TAxis::Y ? View.Height
                                                : std::hypot(View.Width, View.Height) / std::sqrt(2.0);
        const pugi::xml_attribute Given = Attribute(Index);
        const auto Value = !Given        ? std::nullopt
                           : BoundingBox ? ParseNumberOrPercent(Given.value())
                                         : ParseLength(Given.value(), Axis, View);
        // A negative radius is an error, which leaves the attribute's default.
        if (Value && *Value < 0 && (Index == aR || Index == aFr))
            return Default * Whole;
        return Value.value_or(Default * Whole);
    };
    const std::string_view Spread = Attribute(aSpread).value();
    Out.TileMode = Spread == "reflect" ? "mirror" : Spread == "repeat" ? "repeat" : "";
    if (!Out.Radial) {
        const TPoint P1{Coordinate(aX1, TAxis::X, 0), Coordinate(aY1, TAxis::Y, 0)};
        const TPoint P2{Coordinate(aX2, TAxis::X, 1), Coordinate(aY2, TAxis::Y, 0)};
        const TPoint V{P2.X - P1.X, P2.Y - P1.Y};
        const double Length2 = V.X * V.X + V.Y * V.Y;
        const double Det = Full.Determinant();
        if (Length2 == 0) {
            SolidOnly = true;
            Solid = Out.Stops.back().second;
            return std::nullopt;
        }
        // A transform that flattens the gradient onto a line leaves it no colour to paint.
        if (Det == 0 || !std::isfinite(Det))
            return std::nullopt;
        // The isolines stay parallel under any affine map, but not perpendicular to the
        // mapped end points: the gradient's direction in output space is A^-T v / |v|^2.
        const TPoint U{(Full.D * V.X - Full.B * V.Y) / Det / Length2, (-Full.C * V.X + Full.A * V.Y) / Det / Length2};
        const double U2 = U.X * U.X + U.Y * U.Y;
        Out.Start = Full.Apply(P1);
        Out.End = {Out.Start.X + U.X / U2, Out.Start.Y + U.Y / U2};
    } else {
        const double R = Coordinate(aR, TAxis::Other, 0.5);
        const TPoint Center{Coordinate(aCx, TAxis::X, 0.5), Coordinate(aCy, TAxis::Y, 0.5)};
        if (R <= 0) {
            SolidOnly = true;
            Solid = Out.Stops.back().second;
            return std::nullopt;
        }
        const TPoint Focus{Attribute(aFx) ? Coordinate(aFx, TAxis::X, 0) : Center.X,
                           Attribute(aFy) ? Coordinate(aFy, TAxis::Y, 0) : Center.Y};
        const bool Focused = std::hypot(Focus.X - Center.X, Focus.Y - Center.Y) > R * 1e-3;
        if (Focused)
            Document.Note("fx/fy of <radialGradient>", "drawn from the centre", Gradient);
        const double Fr = Attribute(aFr) ? Coordinate(aFr, TAxis::Other, 0) : 0;
        double Extent = 1;
        if (Fr > R * 1e-3 && (Focused || Fr >= R))
            Document.Note("fr of <radialGradient>", "drawn as 0", Gradient);
        else if (Fr > R * 1e-3)
            Extent = StartAtFocalRadius(Out.Stops, Fr / R, Out.TileMode);
        const double Det = Full.Determinant();
        if (Full.IsSimilarity() || Det == 0 || !std::isfinite(Det)) {
            Out.Start = Full.Apply(Center);
            Out.Radius = R * Extent * Full.MeanScale();
        } else {
            // Stretched: drawn round in a frame that the shape's outline is written in,
            // the frame's scale taken out so that its coordinates keep the output's size.
            const double Size = std::sqrt(std::abs(Det));
            Out.Frame = Full * Scaling(1 / Size, 1 / Size);
            Out.Start = {Center.X * Size, Center.Y * Size};
            Out.Radius = R * Extent * Size;
        }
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
        bool SolidOnly = false, Invalid = false;
        std::uint32_t Solid = 0;
        auto Gradient = ResolveGradient(Target, Matrix, Box, View, SolidOnly, Solid, Invalid);
        if (Invalid) {
            FromKind(Paint.FallbackKind, Paint.FallbackArgb);
        } else if (SolidOnly) {
            FromKind(TPaint::TKind::Color, Solid);
        } else if (Gradient) {
            Out.Gradient = std::move(*Gradient);
            Out.Alpha = Alpha;
            Out.Visible = Alpha > 0 && std::ranges::any_of(Out.Gradient->Stops, [](const auto& Stop) {
                              return (Stop.second >> 24) != 0;
                          });
        }
        return Out;
    }
    if (!Target)
        Document.Note("url(#" + Paint.Url + ")", "not found: drawn with its fallback", Element);
    FromKind(Paint.FallbackKind, Paint.FallbackArgb);
    return Out;
}

} // namespace quillmere::detail
