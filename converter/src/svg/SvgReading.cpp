#include "svg/SvgReading.h"

#include "quillmere/Ascii.h"

#include "AndroidColor.h"
#include "output/VectorDocument.h"
#include "viewport/Viewport.h"
#include "svg/Geometry.h"
#include "svg/IndentedXml.h"
#include "svg/StyleSheet.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quillmere::detail {
namespace {

constexpr const char* AaptNamespace = "http://schemas.android.com/aapt";

// Deeper nesting than any drawing needs; it keeps the reader's recursion off the stack's end.
constexpr int MaxDepth = 256;
// Elements drawn, <use> copies counted, at the least; exponential <use> fan-out stops here.
constexpr std::size_t MinElementBudget = 50000;
// Coordinates on the 108 viewport beyond this are clamped: Android reads floats, and nothing there is seen.
constexpr double CoordinateLimit = 1e6;
// Gradient href chains longer than this are taken as cycles.
constexpr int MaxHrefChain = 64;

using ascii::IsSpace;
using ascii::Trim;

bool EqualsIgnoringCase(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return (X >= 'A' && X <= 'Z' ? X | 0x20 : X) == (Y >= 'A' && Y <= 'Z' ? Y | 0x20 : Y);
           });
}

// The element's name without an "svg:" prefix, which some tools write on every element.
std::string_view LocalName(pugi::xml_node Node)
{
    std::string_view Name = Node.name();
    if (Name.starts_with("svg:"))
        Name.remove_prefix(4);
    return Name;
}

enum TProperty : std::uint8_t {
    pFill,
    pFillOpacity,
    pFillRule,
    pStroke,
    pStrokeWidth,
    pStrokeOpacity,
    pStrokeLinecap,
    pStrokeLinejoin,
    pStrokeMiterlimit,
    pStrokeDasharray,
    pColor,
    pVisibility,
    pDisplay,
    pOpacity,
    pClipPath,
    pClipRule,
    pMask,
    pFilter,
    pStopColor,
    pStopOpacity,
    pMarkerStart,
    pMarkerMid,
    pMarkerEnd,
    pMarker,
    pVectorEffect,
    pMixBlendMode,
    PropertyCount
};

constexpr std::array<std::string_view, PropertyCount> PropertyNames = {
    "fill",         "fill-opacity",  "fill-rule",         "stroke",    "stroke-width",   "stroke-opacity",
    "stroke-linecap", "stroke-linejoin", "stroke-miterlimit", "stroke-dasharray", "color", "visibility",
    "display",      "opacity",       "clip-path",         "clip-rule", "mask",           "filter",
    "stop-color",   "stop-opacity",  "marker-start",      "marker-mid", "marker-end",    "marker",
    "vector-effect", "mix-blend-mode"};

std::optional<TProperty> FindProperty(std::string_view Name)
{
    // Every attribute of every element comes here, most of them no property (d, id, class):
    // only the names with the same first letter are compared.
    static const auto ByInitial = [] {
        std::array<std::vector<TProperty>, 128> Result;
        for (std::size_t I = 0; I < PropertyCount; ++I)
            Result[static_cast<unsigned char>(PropertyNames[I][0])].push_back(static_cast<TProperty>(I));
        return Result;
    }();
    if (Name.empty() || static_cast<unsigned char>(Name[0]) >= ByInitial.size())
        return std::nullopt;
    for (const TProperty Property : ByInitial[static_cast<unsigned char>(Name[0])])
        if (PropertyNames[Property] == Name)
            return Property;
    return std::nullopt;
}

// The value each property is given on one element, after the cascade; empty where none.
using TDeclared = std::array<std::string_view, PropertyCount>;

enum class TAxis { X, Y, Other };

// A length in user units; percentages of the viewport along Axis.
std::optional<double> ParseLength(std::string_view Text, TAxis Axis, double ViewportWidth, double ViewportHeight)
{
    Text = Trim(Text);
    double Value = 0;
    const char* First = Text.data() + (Text.starts_with('+') ? 1 : 0);
    const char* Last = Text.data() + Text.size();
    const auto [End, Error] = std::from_chars(First, Last, Value);
    if (Error != std::errc() || !std::isfinite(Value))
        return std::nullopt;
    const std::string_view Unit(End, static_cast<std::size_t>(Last - End));
    if (Unit.empty() || Unit == "px")
        return Value;
    if (Unit == "%") {
        const double Reference = Axis == TAxis::X   ? ViewportWidth
                                 : Axis == TAxis::Y ? ViewportHeight
                                                    : std::hypot(ViewportWidth, ViewportHeight) / std::sqrt(2.0);
        return Value * Reference / 100;
    }
    static constexpr std::pair<std::string_view, double> Units[] = {
        {"pt", 96.0 / 72}, {"pc", 16}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}, {"em", 16}, {"ex", 8}};
    for (const auto& [Name, Factor] : Units)
        if (EqualsIgnoringCase(Unit, Name))
            return Value * Factor;
    return std::nullopt;
}

// A number, or a percentage as a fraction.
std::optional<double> ParseNumberOrPercent(std::string_view Text)
{
    Text = Trim(Text);
    double Value = 0;
    const char* First = Text.data() + (Text.starts_with('+') ? 1 : 0);
    const auto [End, Error] = std::from_chars(First, Text.data() + Text.size(), Value);
    if (Error != std::errc() || !std::isfinite(Value))
        return std::nullopt;
    const std::string_view Unit(End, static_cast<std::size_t>(Text.data() + Text.size() - End));
    if (Unit.empty())
        return Value;
    if (Unit == "%")
        return Value / 100;
    return std::nullopt;
}

std::optional<double> ParseOpacity(std::string_view Text)
{
    const auto Value = ParseNumberOrPercent(Text);
    if (!Value)
        return std::nullopt;
    return std::clamp(*Value, 0.0, 1.0);
}

// $AARRGGBB of a CSS colour; nullopt when it is not one.
std::optional<std::uint32_t> ParseColor(std::string_view Text)
{
    Text = Trim(Text);
    // #rgb and #rrggbb, most colours, are in Android's form as they stand.
    const bool Plain = Text.starts_with('#') && (Text.size() == 4 || Text.size() == 7) &&
                       std::all_of(Text.begin() + 1, Text.end(), ascii::IsHexDigit<char>);
    const auto Android = Plain ? std::optional<std::string>(Text) : ToAndroidColor(std::u16string(Text.begin(), Text.end()));
    if (!Android)
        return std::nullopt;
    std::uint32_t Value = 0;
    std::from_chars(Android->data() + 1, Android->data() + Android->size(), Value, 16);
    switch (Android->size() - 1) {
    case 3:
    case 4: {
        // One digit per channel, alpha first where there are four.
        std::uint32_t Wide32 = 0;
        const std::size_t Digits = Android->size() - 1;
        for (std::size_t I = 0; I < Digits; ++I) {
            const std::uint32_t Digit = (Value >> (4 * (Digits - 1 - I))) & 0xF;
            Wide32 = (Wide32 << 8) | (Digit * 17);
        }
        return Digits == 3 ? (0xFF000000u | Wide32) : Wide32;
    }
    case 6:
        return 0xFF000000u | Value;
    default:
        return Value;
    }
}

std::uint32_t WithAlpha(std::uint32_t Argb, double Factor)
{
    const double Alpha = std::round((Argb >> 24) * std::clamp(Factor, 0.0, 1.0));
    return (static_cast<std::uint32_t>(Alpha) << 24) | (Argb & 0xFFFFFF);
}

std::string FormatColor(std::uint32_t Argb)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const bool Opaque = (Argb >> 24) == 0xFF;
    const int Count = Opaque ? 6 : 8;
    std::string Text(static_cast<std::size_t>(Count) + 1, '#');
    for (int I = Count; I >= 1; --I, Argb >>= 4)
        Text[static_cast<std::size_t>(I)] = Digits[Argb & 0xF];
    return Text;
}

// The id in "url(#id)", "url('#id')" or "url(\"#id\")"; Rest is what follows the parenthesis.
std::optional<std::string> UrlReference(std::string_view Text, std::string_view* Rest = nullptr)
{
    Text = Trim(Text);
    if (!Text.starts_with("url("))
        return std::nullopt;
    const std::size_t Close = Text.find(')');
    if (Close == std::string_view::npos)
        return std::nullopt;
    std::string_view Inside = Trim(Text.substr(4, Close - 4));
    if (Inside.size() >= 2 && (Inside.front() == '"' || Inside.front() == '\'') && Inside.back() == Inside.front())
        Inside = Trim(Inside.substr(1, Inside.size() - 2));
    if (!Inside.starts_with('#'))
        return std::nullopt;
    if (Rest)
        *Rest = Trim(Text.substr(Close + 1));
    return std::string(Inside.substr(1));
}

// The id an href names ("#id"); empty when it names something else.
std::string_view HrefId(pugi::xml_node Element)
{
    std::string_view Href = Element.attribute("href").value();
    if (Href.empty())
        Href = Element.attribute("xlink:href").value();
    Href = Trim(Href);
    return Href.starts_with('#') ? Href.substr(1) : std::string_view();
}

struct TPaint {
    enum class TKind : std::uint8_t { None, Color, CurrentColor, Url };
    TKind Kind = TKind::None;
    std::uint32_t Argb = 0;
    std::string Url;
    // What a reference that leads nowhere draws instead: none unless the SVG names a colour.
    TKind FallbackKind = TKind::None;
    std::uint32_t FallbackArgb = 0;
};

std::optional<TPaint> ParsePaint(std::string_view Text)
{
    Text = Trim(Text);
    TPaint Paint;
    if (Text == "none")
        return Paint;
    if (EqualsIgnoringCase(Text, "currentColor")) {
        Paint.Kind = TPaint::TKind::CurrentColor;
        return Paint;
    }
    std::string_view Rest;
    if (auto Id = UrlReference(Text, &Rest)) {
        Paint.Kind = TPaint::TKind::Url;
        Paint.Url = std::move(*Id);
        if (EqualsIgnoringCase(Rest, "currentColor"))
            Paint.FallbackKind = TPaint::TKind::CurrentColor;
        else if (const auto Color = Rest.empty() || Rest == "none" ? std::nullopt : ParseColor(Rest)) {
            Paint.FallbackKind = TPaint::TKind::Color;
            Paint.FallbackArgb = *Color;
        }
        return Paint;
    }
    const auto Color = ParseColor(Text);
    if (!Color)
        return std::nullopt;
    Paint.Kind = TPaint::TKind::Color;
    Paint.Argb = *Color;
    return Paint;
}

enum class TCap : std::uint8_t { Butt, Round, Square };
enum class TJoin : std::uint8_t { Miter, Round, Bevel };

// What an element hands down to its children, and its own values of the rest.
struct TStyle {
    TPaint Fill{.Kind = TPaint::TKind::Color, .Argb = 0xFF000000u, .Url = {}};
    double FillOpacity = 1;
    bool FillEvenOdd = false;
    TPaint Stroke;
    double StrokeWidth = 1;
    double StrokeOpacity = 1;
    TCap Cap = TCap::Butt;
    TJoin Join = TJoin::Miter;
    double MiterLimit = 4;
    bool Dashed = false;
    std::optional<std::uint32_t> Color;
    bool Visible = true;
    bool ClipEvenOdd = false;
    bool HasMarkers = false;
    // Not inherited.
    bool DisplayNone = false;
    double Opacity = 1;
    std::string ClipPath;
    std::string Mask;
    bool Filtered = false;
    bool NonScalingStroke = false;
    bool Blended = false;
};

void ResetUninherited(TStyle& Style)
{
    Style.DisplayNone = false;
    Style.Opacity = 1;
    Style.ClipPath.clear();
    Style.Mask.clear();
    Style.Filtered = false;
    Style.NonScalingStroke = false;
    Style.Blended = false;
}

// One drawn layer as the drawable writes it: a colour or a gradient, in output coordinates.
// Offsets and colours ($AARRGGBB) of a gradient's stops.
using TStopList = std::vector<std::pair<double, std::uint32_t>>;

struct TGradientOut {
    bool Radial = false;
    TPoint Start, End;
    double Radius = 0;
    std::string TileMode;
    TStopList Stops;
};

struct TColorOut {
    bool Visible = false;
    std::uint32_t Argb = 0;
    std::optional<TGradientOut> Gradient;
    // Alpha over the gradient's own, from fill-opacity / stroke-opacity and opacity.
    double Alpha = 1;
};

struct TViewport {
    double Width = 108;
    double Height = 108;
};

// A viewBox's four numbers; nullopt when malformed or without area.
std::optional<std::array<double, 4>> ParseViewBox(std::string_view Text)
{
    std::array<double, 4> Box{};
    std::size_t I = 0;
    for (double& Value : Box) {
        while (I < Text.size() && (IsSpace(Text[I]) || Text[I] == ','))
            ++I;
        const char* First = Text.data() + I + (I < Text.size() && Text[I] == '+' ? 1 : 0);
        const auto [End, Error] = std::from_chars(First, Text.data() + Text.size(), Value);
        if (Error != std::errc() || !std::isfinite(Value))
            return std::nullopt;
        I = static_cast<std::size_t>(End - Text.data());
    }
    if (!Trim(Text.substr(I)).empty() || Box[2] <= 0 || Box[3] <= 0)
        return std::nullopt;
    return Box;
}

// What a renderer applies to put Box into the rectangle X, Y, Width, Height.
TMatrix ViewBoxMatrix(const std::array<double, 4>& Box, std::string_view AspectRatio, double X, double Y, double Width,
                      double Height)
{
    std::string_view Text = Trim(AspectRatio);
    if (Text.starts_with("defer"))
        Text = Trim(Text.substr(5));
    const std::string_view Align = Text.substr(0, Text.find_first_of(" \t\r\n"));
    const bool Slice = Trim(Text.substr(Align.size())) == "slice";
    double ScaleX = Width / Box[2];
    double ScaleY = Height / Box[3];
    double AlignX = 0.5, AlignY = 0.5;
    if (Align == "none") {
        return Translation(X, Y) * Scaling(ScaleX, ScaleY) * Translation(-Box[0], -Box[1]);
    }
    if (Align.size() == 8 && Align[0] == 'x' && Align[4] == 'Y') {
        const std::string_view AX = Align.substr(1, 3), AY = Align.substr(5, 3);
        AlignX = AX == "Min" ? 0 : AX == "Max" ? 1 : 0.5;
        AlignY = AY == "Min" ? 0 : AY == "Max" ? 1 : 0.5;
    }
    const double Scale = Slice ? std::max(ScaleX, ScaleY) : std::min(ScaleX, ScaleY);
    const double OffsetX = X + (Width - Box[2] * Scale) * AlignX;
    const double OffsetY = Y + (Height - Box[3] * Scale) * AlignY;
    return Translation(OffsetX, OffsetY) * Scaling(Scale, Scale) * Translation(-Box[0], -Box[1]);
}

// What the walk carries from an element to its children.
struct TContext {
    TMatrix Matrix;
    TStyle Style;
    double Opacity = 1;
    TViewport Viewport;
    int Depth = 0;
};

class TReader {
public:
    TReader(const TConvertOptions& Options) : Precision(std::clamp(Options.Precision, 1, 17)), Scale(Options.Scale)
    {
        const auto Picked = ParseColor(ColorToHex(Options.FillColor));
        PickedColor = Picked.value_or(0xFF000000u);
    }

    TReport Read(std::string_view Bytes, const std::string& SvgName, const TLayerSinks& Layers)
    {
        const std::string Text = DecodeSvgBytes(Bytes);
        Source = Text;
        const pugi::xml_parse_result Parsed =
            Document.load_buffer(Text.data(), Text.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!Parsed)
            throw EConvertError("The SVG file \"" + SvgName + "\" is not well-formed XML: " + Parsed.description() +
                                " at line " + std::to_string(LineOf(static_cast<std::size_t>(Parsed.offset))));
        const pugi::xml_node Root = Document.document_element();
        if (!Root || LocalName(Root) != "svg")
            throw EConvertError("The file \"" + SvgName + "\" is not an SVG: its root element is not <svg>");
        IndexDocument(Root);
        // The drawables are about as long as the SVG: its path data less its markup.
        Foreground.Reserve(Text.size());
        Monochrome.Reserve(Text.size());

        TContext Context;
        constexpr double Centre = ViewportSize / 2;
        Context.Matrix = Translation(Centre, Centre) * Scaling(Scale, Scale) * Translation(-Centre, -Centre) *
                         RootMatrix(Root, Context.Viewport);
        ComputeStyle(Root, TContext{}, Context.Style);
        Context.Opacity = Context.Style.Opacity;
        if (!Context.Style.ClipPath.empty() || !Context.Style.Mask.empty())
            Note("clip-path or mask on <svg>", "ignored", Root);
        RenderChildrenOf(Root, Context);

        const std::string RootStart = VectorStartTag();
        Foreground.Save(RootStart, Layers.Foreground);
        Monochrome.Save(RootStart, Layers.Monochrome);
        return std::move(Report);
    }

private:
    int Precision;
    double Scale;
    std::uint32_t PickedColor;
    pugi::xml_document Document;
    // The decoded text, whose lines are counted only once a message needs one.
    std::string_view Source;
    std::vector<std::size_t> LineStarts;
    std::unordered_map<std::string_view, pugi::xml_node> Ids;
    TStyleSheet Sheet;
    // Drawn elements go to the same place in both.
    TIndentedXml Foreground{"vector"};
    TIndentedXml Monochrome{"vector"};
    bool HasGradients = false;
    TReport Report;
    std::map<std::pair<std::string, std::string>, std::size_t> ReportIndex;
    std::vector<pugi::xml_node> UseStack;
    std::size_t ElementBudget = MinElementBudget;
    bool BudgetReported = false;
    // Each gradient's stops by the gradient and the colour currentColor stands for (bit 32 set), or 0.
    std::map<std::pair<pugi::xml_node_struct*, std::uint64_t>, TStopList> StopLists;
    // Bounds of each path drawn inside a group with opacity, to tell whether the opacity
    // can go onto its shapes; elsewhere no one asks.
    std::vector<TBounds> Drawn;
    int TranslucentGroups = 0;

    std::size_t LineOf(std::size_t Offset)
    {
        if (LineStarts.empty()) {
            LineStarts.push_back(0);
            for (const char* Line = Source.data(), *End = Source.data() + Source.size();
                 (Line = static_cast<const char*>(std::memchr(Line, '\n', static_cast<std::size_t>(End - Line))));)
                LineStarts.push_back(static_cast<std::size_t>(++Line - Source.data()));
        }
        return static_cast<std::size_t>(std::ranges::upper_bound(LineStarts, Offset) - LineStarts.begin());
    }

    std::size_t LineOf(pugi::xml_node Node)
    {
        const std::ptrdiff_t Offset = Node.offset_debug();
        return Offset < 0 ? 0 : LineOf(static_cast<std::size_t>(Offset));
    }

    void Note(const std::string& Subject, const std::string& Effect, pugi::xml_node Where)
    {
        const auto [Found, Added] = ReportIndex.try_emplace({Subject, Effect}, Report.size());
        if (Added)
            Report.push_back(TFinding{.Subject = Subject, .Effect = Effect, .Count = 0, .Line = LineOf(Where)});
        ++Report[Found->second].Count;
    }

    // Ids and style sheets of the whole document, without recursion: nesting may be deep.
    void IndexDocument(pugi::xml_node Root)
    {
        std::size_t Elements = 0;
        for (pugi::xml_node Node = Root; Node;) {
            if (Node.type() == pugi::node_element) {
                ++Elements;
                const char* Id = Node.attribute("id").value();
                if (*Id)
                    Ids.try_emplace(Id, Node);
                if (LocalName(Node) == "style")
                    ReadStyleElement(Node);
                if (const pugi::xml_node Child = Node.first_child()) {
                    Node = Child;
                    continue;
                }
            }
            while (Node != Root && !Node.next_sibling())
                Node = Node.parent();
            if (Node == Root)
                break;
            Node = Node.next_sibling();
        }
        ElementBudget = std::max(MinElementBudget, 4 * Elements);
    }

    void ReadStyleElement(pugi::xml_node Style)
    {
        const std::string_view Type = Trim(Style.attribute("type").value());
        if (!Type.empty() && Type != "text/css")
            return;
        std::string Css;
        for (const pugi::xml_node Child : Style.children())
            if (Child.type() == pugi::node_pcdata || Child.type() == pugi::node_cdata)
                Css += Child.value();
        const std::size_t Before = Sheet.Skipped.size();
        ParseStyleSheet(Css, Sheet);
        for (std::size_t I = Before; I < Sheet.Skipped.size(); ++I)
            Note(Sheet.Skipped[I].starts_with('@') ? Sheet.Skipped[I] : "CSS selector " + Sheet.Skipped[I], "ignored",
                 Style);
    }

    pugi::xml_node FindId(std::string_view Id) const
    {
        const auto Found = Ids.find(Id);
        return Found == Ids.end() ? pugi::xml_node() : Found->second;
    }

    TMatrix RootMatrix(pugi::xml_node Root, TViewport& Viewport)
    {
        if (const auto Box = ParseViewBox(Root.attribute("viewBox").value())) {
            Viewport = {(*Box)[2], (*Box)[3]};
            return ViewBoxMatrix(*Box, Root.attribute("preserveAspectRatio").value(), 0, 0, ViewportSize,
                                 ViewportSize);
        }
        const auto Width = ParseLength(Root.attribute("width").value(), TAxis::X, 0, 0);
        const auto Height = ParseLength(Root.attribute("height").value(), TAxis::Y, 0, 0);
        const std::string_view WidthText = Root.attribute("width").value();
        const std::string_view HeightText = Root.attribute("height").value();
        if (Width && Height && *Width > 0 && *Height > 0 && !WidthText.ends_with('%') && !HeightText.ends_with('%')) {
            Viewport = {*Width, *Height};
            return ViewBoxMatrix({0, 0, *Width, *Height}, Root.attribute("preserveAspectRatio").value(), 0, 0,
                                 ViewportSize, ViewportSize);
        }
        return {};
    }

    // The cascade for one element: presentation attributes, then the sheet's rules by
    // specificity and order, then the style attribute, then the !important declarations.
    void Declare(pugi::xml_node Element, TDeclared& Declared, std::vector<TDeclaration>& Inline)
    {
        for (const pugi::xml_attribute Attribute : Element.attributes())
            if (const auto Property = FindProperty(Attribute.name()))
                Declared[*Property] = Attribute.value();
        std::vector<const TRule*> Matched;
        for (const TRule& Rule : Sheet.Rules)
            if (RuleMatches(Rule, Element))
                Matched.push_back(&Rule);
        std::ranges::sort(Matched, [](const TRule* A, const TRule* B) {
            return A->Specificity != B->Specificity ? A->Specificity < B->Specificity : A->Order < B->Order;
        });
        Inline = ParseDeclarations(Element.attribute("style").value());
        const auto Apply = [&](const TDeclaration& Item, bool Important) {
            if (Item.Important != Important)
                return;
            if (const auto Property = FindProperty(Item.Name))
                Declared[*Property] = Item.Value;
        };
        for (const bool Important : {false, true}) {
            for (const TRule* Rule : Matched)
                for (const TDeclaration& Item : Sheet.Blocks[Rule->Block])
                    Apply(Item, Important);
            for (const TDeclaration& Item : Inline)
                Apply(Item, Important);
        }
    }

    // Computes Element's style from its parent's; values that do not parse leave the inherited one.
    void ComputeStyle(pugi::xml_node Element, const TContext& Parent, TStyle& Style)
    {
        TDeclared Declared{};
        std::vector<TDeclaration> Inline;
        Declare(Element, Declared, Inline);
        Style = Parent.Style;
        ResetUninherited(Style);
        const auto Value = [&](TProperty Property) -> std::optional<std::string_view> {
            const std::string_view Text = Trim(Declared[Property]);
            if (Text.empty() || Text == "inherit" || Text == "unset")
                return std::nullopt;
            return Text;
        };
        const TViewport& Viewport = Parent.Viewport;
        if (const auto V = Value(pFill))
            if (auto Paint = ParsePaint(*V))
                Style.Fill = std::move(*Paint);
        if (const auto V = Value(pStroke))
            if (auto Paint = ParsePaint(*V))
                Style.Stroke = std::move(*Paint);
        if (const auto V = Value(pFillOpacity))
            Style.FillOpacity = ParseOpacity(*V).value_or(Style.FillOpacity);
        if (const auto V = Value(pStrokeOpacity))
            Style.StrokeOpacity = ParseOpacity(*V).value_or(Style.StrokeOpacity);
        if (const auto V = Value(pFillRule))
            Style.FillEvenOdd = *V == "evenodd" ? true : *V == "nonzero" ? false : Style.FillEvenOdd;
        if (const auto V = Value(pClipRule))
            Style.ClipEvenOdd = *V == "evenodd" ? true : *V == "nonzero" ? false : Style.ClipEvenOdd;
        if (const auto V = Value(pStrokeWidth)) {
            const auto Width = ParseLength(*V, TAxis::Other, Viewport.Width, Viewport.Height);
            if (Width && *Width >= 0)
                Style.StrokeWidth = *Width;
        }
        if (const auto V = Value(pStrokeLinecap))
            Style.Cap = *V == "round" ? TCap::Round : *V == "square" ? TCap::Square : *V == "butt" ? TCap::Butt : Style.Cap;
        if (const auto V = Value(pStrokeLinejoin))
            Style.Join = *V == "round"   ? TJoin::Round
                         : *V == "bevel" ? TJoin::Bevel
                         : (*V == "miter" || *V == "miter-clip" || *V == "arcs") ? TJoin::Miter
                                                                                 : Style.Join;
        if (const auto V = Value(pStrokeMiterlimit)) {
            const auto Limit = ParseNumberOrPercent(*V);
            if (Limit && *Limit >= 1 && !V->ends_with('%'))
                Style.MiterLimit = *Limit;
        }
        if (const auto V = Value(pStrokeDasharray))
            Style.Dashed = *V != "none" && std::ranges::any_of(*V, [](char C) { return C >= '1' && C <= '9'; });
        if (const auto V = Value(pColor))
            if (const auto Color = ParseColor(*V))
                Style.Color = *Color;
        if (const auto V = Value(pVisibility))
            Style.Visible = *V == "visible" ? true : (*V == "hidden" || *V == "collapse") ? false : Style.Visible;
        for (const TProperty Marker : {pMarker, pMarkerStart, pMarkerMid, pMarkerEnd})
            if (const auto V = Value(Marker))
                Style.HasMarkers = *V != "none";
        if (const auto V = Value(pDisplay))
            Style.DisplayNone = *V == "none";
        if (const auto V = Value(pOpacity))
            Style.Opacity = ParseOpacity(*V).value_or(1);
        if (const auto V = Value(pClipPath))
            Style.ClipPath = *V == "none" ? std::string() : std::string(*V);
        if (const auto V = Value(pMask))
            Style.Mask = *V == "none" ? std::string() : std::string(*V);
        if (const auto V = Value(pFilter))
            Style.Filtered = *V != "none";
        if (const auto V = Value(pVectorEffect))
            Style.NonScalingStroke = *V == "non-scaling-stroke";
        if (const auto V = Value(pMixBlendMode))
            Style.Blended = *V != "normal";
    }

    // stop-color and stop-opacity of a gradient stop, the only places they count.
    std::uint32_t StopColor(pugi::xml_node Stop, std::optional<std::uint32_t> CurrentColor)
    {
        TDeclared Declared{};
        std::vector<TDeclaration> Inline;
        Declare(Stop, Declared, Inline);
        std::uint32_t Color = 0xFF000000u;
        const std::string_view ColorText = Trim(Declared[pStopColor]);
        if (EqualsIgnoringCase(ColorText, "currentColor"))
            Color = CurrentColor.value_or(PickedColor);
        else if (const auto Parsed = ColorText.empty() ? std::nullopt : ParseColor(ColorText))
            Color = *Parsed;
        const std::string_view OpacityText = Trim(Declared[pStopOpacity]);
        return WithAlpha(Color, OpacityText.empty() ? 1.0 : ParseOpacity(OpacityText).value_or(1.0));
    }

    bool TakeBudget(pugi::xml_node Element)
    {
        if (ElementBudget > 0) {
            --ElementBudget;
            return true;
        }
        if (!BudgetReported)
            Note("<use>", "not all drawn: the copies it makes exceed what a drawable can hold", Element);
        BudgetReported = true;
        return false;
    }

    void RenderChildrenOf(pugi::xml_node Parent, const TContext& Context)
    {
        for (const pugi::xml_node Child : Parent.children())
            if (Child.type() == pugi::node_element)
                Render(Child, Context);
    }

    // The element's own transform attribute; Valid is false when it is malformed, which
    // leaves the element undrawn as browsers do.
    bool ElementTransform(pugi::xml_node Element, TMatrix& Matrix)
    {
        const pugi::xml_attribute Attribute = Element.attribute("transform");
        if (!Attribute)
            return true;
        if (!ParseTransform(Attribute.value(), Matrix)) {
            Note("transform", "malformed: element not drawn", Element);
            return false;
        }
        return true;
    }

    void Render(pugi::xml_node Element, const TContext& Parent)
    {
        const std::string_view Name = LocalName(Element);
        // Shapes, most elements, first; whatever else is neither shape nor container
        // (defs, gradients, style, metadata, ...) draws nothing here.
        const bool IsShape = Name == "path" || Name == "rect" || Name == "circle" || Name == "ellipse" ||
                             Name == "line" || Name == "polyline" || Name == "polygon";
        const bool IsContainer =
            !IsShape && (Name == "g" || Name == "svg" || Name == "a" || Name == "switch" || Name == "use");
        if (!IsShape && !IsContainer) {
            if (Name == "text" || Name == "image" || Name == "foreignObject" || Name == "video" || Name == "canvas")
                Note("<" + std::string(Name) + ">", "not drawn", Element);
            return;
        }
        if (!TakeBudget(Element))
            return;
        if (Parent.Depth >= MaxDepth) {
            Note("<" + std::string(Name) + ">", "not drawn: nested more than 256 deep", Element);
            return;
        }
        TContext Context;
        Context.Depth = Parent.Depth + 1;
        Context.Viewport = Parent.Viewport;
        ComputeStyle(Element, Parent, Context.Style);
        if (Context.Style.DisplayNone)
            return;
        TMatrix Own;
        if (!ElementTransform(Element, Own))
            return;
        Context.Matrix = Parent.Matrix * Own;
        if (!Context.Matrix.IsFinite()) {
            Note("transform", "beyond any number Android reads: not drawn", Element);
            return;
        }
        Context.Opacity = Parent.Opacity;
        const TStyle& Style = Context.Style;
        if (Style.Filtered)
            Note("filter", "ignored", Element);
        if (Style.Blended)
            Note("mix-blend-mode", "ignored", Element);

        // Foreground and monochrome keep the same elements, so one mark serves both.
        std::optional<TIndentedXml::TMark> Outer;
        if (!Style.ClipPath.empty() || !Style.Mask.empty()) {
            TOutline Clip;
            if (!ClipOutline(Element, Context, IsShape ? &Element : nullptr, Clip) || !FitCoordinates(Clip, Element))
                return;
            if (!Clip.Empty()) {
                Outer = Foreground.Mark();
                const std::string Data = WritePathData(Clip, Precision);
                for (TIndentedXml* Layer : {&Foreground, &Monochrome}) {
                    Layer->Open("group");
                    Layer->Open("clip-path");
                    Layer->Attribute("android:pathData", Data);
                    Layer->Close();
                }
            }
        }

        const std::size_t DrawnBefore = Drawn.size();
        const bool Translucent = !IsShape && Style.Opacity < 1;
        TranslucentGroups += Translucent ? 1 : 0;
        if (!IsShape)
            Context.Opacity *= Style.Opacity;
        if (IsShape)
            RenderShape(Element, Name, Context);
        else if (Name == "use")
            RenderUse(Element, Context);
        else if (Name == "svg")
            RenderNestedSvg(Element, Context, std::nullopt, std::nullopt);
        else if (Name == "switch")
            RenderSwitch(Element, Context);
        else
            RenderChildrenOf(Element, Context);

        TranslucentGroups -= Translucent ? 1 : 0;
        if (Translucent && Overlaps(DrawnBefore))
            Note("opacity", "applied to each shape: where they overlap it differs", Element);
        if (Outer) {
            // A clip with nothing under it is left out.
            const bool Empty = Foreground.Children() == 1;
            for (TIndentedXml* Layer : {&Foreground, &Monochrome}) {
                if (Empty)
                    Layer->Rewind(*Outer);
                else
                    Layer->Close();
            }
        }
    }

    bool Overlaps(std::size_t From) const
    {
        constexpr std::size_t MaxCompared = 256;
        const std::size_t Count = Drawn.size() - From;
        if (Count > MaxCompared)
            return true;
        for (std::size_t I = From; I < Drawn.size(); ++I)
            for (std::size_t J = I + 1; J < Drawn.size(); ++J)
                if (Drawn[I].Intersects(Drawn[J]))
                    return true;
        return false;
    }

    // A switch draws its first child that a renderer without extensions would take.
    void RenderSwitch(pugi::xml_node Element, const TContext& Context)
    {
        for (const pugi::xml_node Child : Element.children()) {
            if (Child.type() != pugi::node_element || Child.attribute("requiredExtensions") ||
                Child.attribute("systemLanguage"))
                continue;
            Render(Child, Context);
            return;
        }
    }

    void RenderUse(pugi::xml_node Use, TContext& Context)
    {
        const pugi::xml_node Target = FindId(HrefId(Use));
        if (!Target)
            return;
        for (pugi::xml_node Ancestor = Use; Ancestor; Ancestor = Ancestor.parent())
            if (Ancestor == Target) {
                Note("<use>", "not drawn: it refers to itself", Use);
                return;
            }
        if (std::ranges::find(UseStack, Target) != UseStack.end()) {
            Note("<use>", "not drawn: it refers to itself", Use);
            return;
        }
        const TViewport& View = Context.Viewport;
        const double X = ParseLength(Use.attribute("x").value(), TAxis::X, View.Width, View.Height).value_or(0);
        const double Y = ParseLength(Use.attribute("y").value(), TAxis::Y, View.Width, View.Height).value_or(0);
        Context.Matrix = Context.Matrix * Translation(X, Y);
        UseStack.push_back(Target);
        const std::string_view Name = LocalName(Target);
        if (Name == "symbol" || Name == "svg") {
            std::optional<double> Width, Height;
            if (Use.attribute("width"))
                Width = ParseLength(Use.attribute("width").value(), TAxis::X, View.Width, View.Height);
            if (Use.attribute("height"))
                Height = ParseLength(Use.attribute("height").value(), TAxis::Y, View.Width, View.Height);
            if (TakeBudget(Target)) {
                TContext Inner = Context;
                ++Inner.Depth;
                ComputeStyle(Target, Context, Inner.Style);
                Inner.Opacity *= Inner.Style.Opacity;
                TMatrix Own;
                if (!Inner.Style.DisplayNone && (Name == "svg" || ElementTransform(Target, Own))) {
                    Inner.Matrix = Inner.Matrix * Own;
                    RenderNestedSvg(Target, Inner, Width, Height);
                }
            }
        } else {
            Render(Target, Context);
        }
        UseStack.pop_back();
    }

    // A nested svg, or a symbol a use draws: its own viewport, sized by the use where it says.
    void RenderNestedSvg(pugi::xml_node Element, TContext& Context, std::optional<double> Width,
                         std::optional<double> Height)
    {
        const TViewport View = Context.Viewport;
        const double X = ParseLength(Element.attribute("x").value(), TAxis::X, View.Width, View.Height).value_or(0);
        const double Y = ParseLength(Element.attribute("y").value(), TAxis::Y, View.Width, View.Height).value_or(0);
        const auto Size = [&](const char* Attribute, TAxis Axis, double Whole) {
            const pugi::xml_attribute Given = Element.attribute(Attribute);
            return Given ? ParseLength(Given.value(), Axis, View.Width, View.Height).value_or(Whole) : Whole;
        };
        const double W = Width.value_or(Size("width", TAxis::X, View.Width));
        const double H = Height.value_or(Size("height", TAxis::Y, View.Height));
        if (W <= 0 || H <= 0)
            return;
        const bool IsSymbol = LocalName(Element) == "symbol";
        const double OriginX = IsSymbol ? 0 : X;
        const double OriginY = IsSymbol ? 0 : Y;
        if (const auto Box = ParseViewBox(Element.attribute("viewBox").value())) {
            Context.Matrix = Context.Matrix *
                             ViewBoxMatrix(*Box, Element.attribute("preserveAspectRatio").value(), OriginX, OriginY, W, H);
            Context.Viewport = {(*Box)[2], (*Box)[3]};
        } else {
            Context.Matrix = Context.Matrix * Translation(OriginX, OriginY);
            Context.Viewport = {W, H};
        }
        RenderChildrenOf(Element, Context);
    }

    // The outline a shape element draws, in its user space.
    std::optional<TOutline> ShapeOutline(pugi::xml_node Element, std::string_view Name, const TViewport& View)
    {
        const auto Length = [&](const char* Attribute, TAxis Axis) {
            return ParseLength(Element.attribute(Attribute).value(), Axis, View.Width, View.Height);
        };
        const auto Or0 = [&](const char* Attribute, TAxis Axis) { return Length(Attribute, Axis).value_or(0); };
        TOutline Outline;
        if (Name == "path") {
            bool Error = false;
            Outline = ParsePathData(Element.attribute("d").value(), Error);
            if (Error)
                Note("d", "drawn up to its first error", Element);
        } else if (Name == "rect") {
            const double X = Or0("x", TAxis::X), Y = Or0("y", TAxis::Y);
            const double W = Or0("width", TAxis::X), H = Or0("height", TAxis::Y);
            if (W <= 0 || H <= 0)
                return std::nullopt;
            auto Rx = Length("rx", TAxis::X);
            auto Ry = Length("ry", TAxis::Y);
            if (Rx && *Rx < 0)
                Rx.reset();
            if (Ry && *Ry < 0)
                Ry.reset();
            double RX = Rx ? *Rx : Ry.value_or(0);
            double RY = Ry ? *Ry : RX;
            RX = std::min(RX, W / 2);
            RY = std::min(RY, H / 2);
            if (RX <= 0 || RY <= 0) {
                Outline.MoveTo({X, Y});
                Outline.LineTo({X + W, Y});
                Outline.LineTo({X + W, Y + H});
                Outline.LineTo({X, Y + H});
                Outline.Close();
            } else {
                // Sides the corners use up whole are left out.
                const bool Wide = W > 2 * RX, Tall = H > 2 * RY;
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
            const double Cx = Or0("cx", TAxis::X), Cy = Or0("cy", TAxis::Y);
            double Rx = 0, Ry = 0;
            if (Name == "circle") {
                Rx = Ry = Or0("r", TAxis::Other);
            } else {
                const auto GivenRx = Length("rx", TAxis::X);
                const auto GivenRy = Length("ry", TAxis::Y);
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
            Outline.MoveTo({Or0("x1", TAxis::X), Or0("y1", TAxis::Y)});
            Outline.LineTo({Or0("x2", TAxis::X), Or0("y2", TAxis::Y)});
        } else {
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

    // Brings Outline, in output coordinates, within the numbers Android reads, noting it
    // on Element; false, noted, when a coordinate is beyond any number.
    bool FitCoordinates(TOutline& Outline, pugi::xml_node Element)
    {
        for (TPoint& P : Outline.Points) {
            if (!std::isfinite(P.X) || !std::isfinite(P.Y)) {
                Note("coordinates", "beyond any number Android reads: not drawn", Element);
                return false;
            }
            if (std::abs(P.X) > CoordinateLimit || std::abs(P.Y) > CoordinateLimit) {
                Note("coordinates", "clamped to ±1000000", Element);
                P.X = std::clamp(P.X, -CoordinateLimit, CoordinateLimit);
                P.Y = std::clamp(P.Y, -CoordinateLimit, CoordinateLimit);
            }
        }
        return true;
    }

    // Clip outline in output coordinates for Element's clip-path and opaque mask; false
    // when the clip hides everything. Shape is the element itself when it is a shape,
    // whose box object-bounding-box units refer to.
    bool ClipOutline(pugi::xml_node Element, const TContext& Context, const pugi::xml_node* Shape, TOutline& Clip)
    {
        const TStyle& Style = Context.Style;
        std::optional<TBounds> Box;
        const auto BoxMatrix = [&](const char* What) -> std::optional<TMatrix> {
            if (!Shape) {
                Note(What, "ignored: object bounding box units on a group", Element);
                return std::nullopt;
            }
            if (!Box) {
                const auto Outline = ShapeOutline(*Shape, LocalName(*Shape), Context.Viewport);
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
            const pugi::xml_node ClipPath = Id ? FindId(*Id) : pugi::xml_node();
            if (ClipPath && LocalName(ClipPath) == "clipPath") {
                TMatrix Matrix = Context.Matrix;
                TMatrix Own;
                if (!ElementTransform(ClipPath, Own))
                    return false;
                Matrix = Matrix * Own;
                if (std::string_view(ClipPath.attribute("clipPathUnits").value()) == "objectBoundingBox") {
                    const auto Units = BoxMatrix("clipPathUnits");
                    if (!Units)
                        return Shape == nullptr;
                    Matrix = Matrix * *Units;
                }
                if (ClipPath.attribute("clip-path"))
                    Note("clip-path on <clipPath>", "ignored", ClipPath);
                Combined = ClipShapes(ClipPath, Context, Matrix, false);
                Clipped = true;
                if (Combined.Empty())
                    return false;
            } else if (Id) {
                Note("clip-path", "ignored: no <clipPath> with id \"" + *Id + "\"", Element);
            }
        }
        if (!Style.Mask.empty()) {
            const auto Id = UrlReference(Style.Mask);
            const pugi::xml_node Mask = Id ? FindId(*Id) : pugi::xml_node();
            if (Mask && LocalName(Mask) == "mask") {
                TMatrix Matrix = Context.Matrix;
                bool Usable = true;
                if (std::string_view(Mask.attribute("maskContentUnits").value()) == "objectBoundingBox") {
                    const auto Units = BoxMatrix("maskContentUnits");
                    Usable = Units.has_value();
                    if (Units)
                        Matrix = Matrix * *Units;
                }
                const TOutline Shapes = Usable ? ClipShapes(Mask, Context, Matrix, true) : TOutline();
                if (Shapes.Empty()) {
                    Note("<mask>", "ignored: only a mask of opaque white shapes is drawn, as a clip", Mask);
                } else if (Clipped) {
                    Note("<mask>", "ignored: the element is clipped already", Mask);
                } else {
                    Combined = Shapes;
                    Clipped = true;
                }
            }
        }
        if (Clipped && Style.ClipEvenOdd)
            Note("clip-rule", "drawn as nonzero", Element);
        Clip = std::move(Combined);
        return true;
    }

    // The union of the shapes under a clipPath, or under a mask when each is an opaque
    // white shape (what a mask draws then is that clip); empty when a mask holds anything else.
    TOutline ClipShapes(pugi::xml_node Container, const TContext& Context, const TMatrix& Matrix, bool AsMask)
    {
        TOutline Result;
        TContext Inner = Context;
        Inner.Style = TStyle{};
        for (const pugi::xml_node Child : Container.children()) {
            if (Child.type() != pugi::node_element)
                continue;
            pugi::xml_node Shape = Child;
            TMatrix ChildMatrix = Matrix;
            TMatrix Own;
            if (!ElementTransform(Child, Own))
                continue;
            ChildMatrix = ChildMatrix * Own;
            TStyle Style;
            ComputeStyle(Child, Inner, Style);
            if (LocalName(Child) == "use") {
                Shape = FindId(HrefId(Child));
                if (!Shape || Shape == Container)
                    continue;
                const TViewport& View = Context.Viewport;
                ChildMatrix =
                    ChildMatrix *
                    Translation(ParseLength(Child.attribute("x").value(), TAxis::X, View.Width, View.Height).value_or(0),
                                ParseLength(Child.attribute("y").value(), TAxis::Y, View.Width, View.Height).value_or(0));
                TMatrix Target;
                if (!ElementTransform(Shape, Target))
                    continue;
                ChildMatrix = ChildMatrix * Target;
                TContext UseContext = Inner;
                UseContext.Style = Style;
                ComputeStyle(Shape, UseContext, Style);
            }
            const std::string_view Name = LocalName(Shape);
            const bool IsShape = Name == "path" || Name == "rect" || Name == "circle" || Name == "ellipse" ||
                                 Name == "line" || Name == "polyline" || Name == "polygon";
            if (!IsShape) {
                if (AsMask)
                    return {};
                if (Name == "text")
                    Note("<text> in <clipPath>", "ignored", Shape);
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
            auto Outline = ShapeOutline(Shape, Name, Context.Viewport);
            if (!Outline)
                continue;
            Outline->Transform(ChildMatrix);
            Result.Append(*Outline);
        }
        return Result;
    }

    // The stops of the first gradient along an href chain that has any.
    TStopList ReadStops(const std::vector<pugi::xml_node>& Chain, std::optional<std::uint32_t> CurrentColor)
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
                Stops.emplace_back(Offset, StopColor(Stop, CurrentColor));
            }
            if (!Stops.empty())
                break;
        }
        return Stops;
    }

    // The gradient a url names, its attributes and stops taken along its href chain.
    std::optional<TGradientOut> ResolveGradient(pugi::xml_node Gradient, const TMatrix& Matrix, const TBounds& Box,
                                                const TViewport& View, std::optional<std::uint32_t> CurrentColor,
                                                bool& SolidOnly, std::uint32_t& Solid)
    {
        std::vector<pugi::xml_node> Chain;
        for (pugi::xml_node Node = Gradient; Node && Chain.size() < MaxHrefChain; Node = FindId(HrefId(Node))) {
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
        TGradientOut Out;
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
                Note("fx/fy of <radialGradient>", "drawn from the centre", Gradient);
            if (!Full.IsSimilarity())
                Note("<radialGradient>", "drawn round where the SVG stretches it", Gradient);
            Out.Start = Full.Apply(Center);
            Out.Radius = R * Full.MeanScale();
            if (!(Out.Radius > 0))
                return std::nullopt;
        }
        return Out;
    }

    // What a fill or stroke paint draws, in output terms.
    TColorOut ResolvePaint(const TPaint& Paint, double Alpha, const TStyle& Style, const TMatrix& Matrix,
                           const TBounds& Box, const TViewport& View, pugi::xml_node Element)
    {
        TColorOut Out;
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
        const pugi::xml_node Target = FindId(Paint.Url);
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
            Note("<pattern>", "not drawn", Target);
        else if (!Target)
            Note("url(#" + Paint.Url + ")", "not found: drawn with its fallback", Element);
        FromKind(Paint.FallbackKind, Paint.FallbackArgb);
        return Out;
    }

    void RenderShape(pugi::xml_node Element, std::string_view Name, const TContext& Context)
    {
        const TStyle& Style = Context.Style;
        if (!Style.Visible)
            return;
        auto Outline = ShapeOutline(Element, Name, Context.Viewport);
        if (!Outline)
            return;
        // Only a gradient's object bounding box units measure the shape in its own space.
        const bool Gradients = Style.Fill.Kind == TPaint::TKind::Url || Style.Stroke.Kind == TPaint::TKind::Url;
        const TBounds Box = Gradients ? OutlineBounds(*Outline) : TBounds{};
        const double Opacity = Context.Opacity * Style.Opacity;
        const bool Open = Name == "line" || Name == "polyline";
        TColorOut Fill = Open ? TColorOut{} : ResolvePaint(Style.Fill, Style.FillOpacity * Opacity, Style,
                                                            Context.Matrix, Box, Context.Viewport, Element);
        TColorOut Stroke;
        const double StrokeWidth = std::min(
            CoordinateLimit, Style.StrokeWidth * (Style.NonScalingStroke ? 1.0 : Context.Matrix.MeanScale()));
        if (Style.Stroke.Kind != TPaint::TKind::None && StrokeWidth > 0)
            Stroke = ResolvePaint(Style.Stroke, Style.StrokeOpacity * Opacity, Style, Context.Matrix, Box,
                                  Context.Viewport, Element);
        if (!Fill.Visible && !Stroke.Visible)
            return;
        if (Stroke.Visible && !Context.Matrix.IsSimilarity() && !Style.NonScalingStroke)
            Note("stroke", "drawn with an even width where a transform stretches it", Element);
        if (Stroke.Visible && Style.Dashed)
            Note("stroke-dasharray", "drawn solid", Element);
        if (Style.HasMarkers && (Name == "path" || Name == "line" || Name == "polyline" || Name == "polygon"))
            Note("marker", "not drawn", Element);
        if (Fill.Visible && Stroke.Visible && Opacity < 1)
            Note("opacity", "applied to fill and stroke apart: where they overlap it differs", Element);

        Outline->Transform(Context.Matrix);
        if (!FitCoordinates(*Outline, Element))
            return;
        if (TranslucentGroups > 0) {
            TBounds Drawing = OutlineBounds(*Outline);
            if (Stroke.Visible && Drawing.Valid) {
                Drawing.MinX -= StrokeWidth / 2;
                Drawing.MinY -= StrokeWidth / 2;
                Drawing.MaxX += StrokeWidth / 2;
                Drawing.MaxY += StrokeWidth / 2;
            }
            Drawn.push_back(Drawing);
        }

        const std::string Data = WritePathData(*Outline, Precision);
        for (const bool IsMonochrome : {false, true}) {
            TIndentedXml& Layer = IsMonochrome ? Monochrome : Foreground;
            Layer.Open("path");
            Layer.Attribute("android:pathData", Data);
            const auto Number = [&](double Value) { return FormatNumber(Value, Precision); };
            bool FillGradient = false, StrokeGradient = false;
            if (Fill.Visible) {
                FillGradient = WriteColor(Layer, "android:fillColor", "android:fillAlpha", Fill, IsMonochrome);
                if (Style.FillEvenOdd)
                    Layer.Attribute("android:fillType", "evenOdd");
            }
            if (Stroke.Visible) {
                StrokeGradient = WriteColor(Layer, "android:strokeColor", "android:strokeAlpha", Stroke, IsMonochrome);
                Layer.Attribute("android:strokeWidth", Number(StrokeWidth));
                if (Style.Cap != TCap::Butt)
                    Layer.Attribute("android:strokeLineCap", Style.Cap == TCap::Round ? "round" : "square");
                if (Style.Join != TJoin::Miter)
                    Layer.Attribute("android:strokeLineJoin", Style.Join == TJoin::Round ? "round" : "bevel");
                if (Style.Join == TJoin::Miter && Style.MiterLimit != 4)
                    Layer.Attribute("android:strokeMiterLimit", Number(Style.MiterLimit));
            }
            // Android's inline resources come after every attribute.
            if (FillGradient)
                WriteGradient(Layer, "android:fillColor", *Fill.Gradient, IsMonochrome);
            if (StrokeGradient)
                WriteGradient(Layer, "android:strokeColor", *Stroke.Gradient, IsMonochrome);
            Layer.Close();
        }
    }

    // A solid colour as an attribute; true for a gradient, which WriteGradient then
    // writes as Android's inline resource. The monochrome layer keeps only the alpha.
    bool WriteColor(TIndentedXml& Layer, std::string_view ColorName, std::string_view AlphaName, const TColorOut& Paint,
                    bool IsMonochrome)
    {
        if (!Paint.Gradient) {
            const std::uint32_t Argb = IsMonochrome ? (Paint.Argb | 0xFFFFFF) : Paint.Argb;
            Layer.Attribute(ColorName, FormatColor(Argb));
            return false;
        }
        const TGradientOut& Gradient = *Paint.Gradient;
        const bool AllOpaque = std::ranges::all_of(Gradient.Stops, [](const auto& Stop) { return (Stop.second >> 24) == 0xFF; });
        if (IsMonochrome && AllOpaque) {
            Layer.Attribute(ColorName, FormatColor(WithAlpha(0xFFFFFFFFu, Paint.Alpha)));
            return false;
        }
        if (Paint.Alpha < 1)
            Layer.Attribute(AlphaName, FormatNumber(Paint.Alpha, Precision));
        HasGradients = true;
        return true;
    }

    void WriteGradient(TIndentedXml& Layer, std::string_view ColorName, const TGradientOut& Gradient, bool IsMonochrome)
    {
        Layer.Open("aapt:attr");
        Layer.Attribute("name", ColorName);
        Layer.Open("gradient");
        const auto Set = [&](std::string_view Name, double Value) {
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
            Layer.Attribute("android:color", FormatColor(IsMonochrome ? (Argb | 0xFFFFFF) : Argb));
            Layer.Close();
        }
        Layer.Close();
        Layer.Close();
    }

    // The declaration and the root's start tag as the text search writes them, open for its end.
    std::string VectorStartTag() const
    {
        TVectorDocument Doc;
        NewVectorDocument(Doc);
        if (HasGradients)
            Doc.Root.append_attribute("xmlns:aapt").set_value(AaptNamespace);
        TStringSink Text;
        TSinkWriter Writer(Text);
        Doc.Document.save(Writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        Writer.Check();
        // The root without children ends "/>".
        Text.Text.resize(Text.Text.size() - 2);
        return std::move(Text.Text);
    }
};

} // namespace

TReport WriteFullSvgLayers(std::string_view SvgBytes, const std::string& SvgName, const TConvertOptions& Options,
                           const TLayerSinks& Layers)
{
    TReader Reader(Options);
    return Reader.Read(SvgBytes, SvgName, Layers);
}

} // namespace quillmere::detail
