/*
 * Turns the XML of an Android vector drawable into a tree of groups, paths and clip paths, then
 * paints that tree with cairo at a chosen pixel size. The constructor does all the parsing: it
 * walks the elements with the namespace prefixes in force at each, and throws EDrawableError with
 * a line number at the first thing it cannot read. What stays is plain numbers, outlines and
 * paints, so the XML text and its document are no longer needed afterwards. Draw walks the tree in
 * document order on one cairo context, then applies tint and overall alpha to the finished pixels.
 */
#include <quillmere/drawing/VectorDrawable.h>

#include "CFloat.h"
#include "Gradient.h"
#include "PathGeometry.h"

#include <quillmere/Ascii.h>
#include <quillmere/drawing/PathData.h>

#include <cairo.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quillmere::drawing {

namespace {

// Attributes and aapt elements are recognised by these namespaces and not by prefix, so a file may
// bind them to prefixes other than the usual ones.
constexpr std::string_view AndroidUri = "http://schemas.android.com/apk/res/android";
constexpr std::string_view AaptUri = "http://schemas.android.com/aapt";

enum class TTintMode { SrcOver, SrcIn, SrcAtop, Multiply, Screen, Add };

// A fill or stroke: a colour, or a gradient when one is given.
struct TPaint {
    // 0xAARRGGBB, not premultiplied. Zero doubles as "no colour given", which is why Paints tests
    // for it.
    std::uint32_t Color = 0;
    std::optional<TGradient> Gradient;

    bool Paints() const { return Gradient || Color != 0; }
};

// One element of the drawable. The fields of all kinds sit side by side; those that do not belong
// to Kind keep their defaults and are not read when drawing.
struct TNode {
    enum class TKind { Group, Path, ClipPath };
    TKind Kind = TKind::Group;

    // A group's transform, and what it holds.
    float PivotX = 0;
    float PivotY = 0;
    float ScaleX = 1;
    float ScaleY = 1;
    float Rotation = 0;
    float TranslateX = 0;
    float TranslateY = 0;
    std::vector<TNode> Children;

    // A path's or clip path's outline, and how a path paints it.
    TPathGeometry Geometry;
    TPaint Fill;
    TPaint Stroke;
    float FillAlpha = 1;
    float StrokeAlpha = 1;
    float StrokeWidth = 0;
    float StrokeMiterLimit = 4;
    cairo_line_cap_t StrokeLineCap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t StrokeLineJoin = CAIRO_LINE_JOIN_MITER;
    bool EvenOdd = false;
    float TrimPathStart = 0;
    float TrimPathEnd = 1;
    float TrimPathOffset = 0;
};

// The namespace prefixes in force at one element.
using TScope = std::vector<std::pair<std::string_view, std::string_view>>;

// Copies the parent's prefixes and appends those declared on Node, so a scope is the whole chain
// from the root. The views point into the pugixml document, which must outlive the scope.
TScope ScopeOf(const pugi::xml_node& Node, const TScope& Parent)
{
    TScope Scope = Parent;
    for (const pugi::xml_attribute& Attribute : Node.attributes()) {
        const std::string_view Name = Attribute.name();
        if (Name.starts_with("xmlns:"))
            Scope.emplace_back(Name.substr(6), Attribute.value());
    }
    return Scope;
}

std::string_view UriOf(const TScope& Scope, std::string_view Prefix)
{
    // Searched from the back, so the innermost declaration of a prefix hides outer ones. An
    // undeclared prefix yields an empty namespace, which matches neither Android's nor aapt's.
    for (auto It = Scope.rbegin(); It != Scope.rend(); ++It)
        if (It->first == Prefix)
            return It->second;
    return {};
}

// Splits "prefix:local" into the prefix's namespace and the local name.
std::pair<std::string_view, std::string_view> QualifiedName(const TScope& Scope, std::string_view Name)
{
    const std::size_t Colon = Name.find(':');
    // A name without a prefix belongs to no namespace here: plain "width" is not taken for
    // "android:width".
    if (Colon == std::string_view::npos)
        return {{}, Name};
    return {UriOf(Scope, Name.substr(0, Colon)), Name.substr(Colon + 1)};
}

std::string Trimmed(std::string_view Text)
{
    while (!Text.empty() && ascii::IsCSpace(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && ascii::IsCSpace(Text.back()))
        Text.remove_suffix(1);
    return std::string(Text);
}

// A number as aapt2 reads it; what follows it goes to Rest, else it must be nothing.
std::optional<float> ReadNumber(std::string_view Text, std::string* Rest = nullptr)
{
    const std::string Value = Trimmed(Text);
    char* End = nullptr;
    // With "24dp" the number is 24 and End points at "dp". An End still at the start means no
    // digits were read, and infinities and NaN are refused so that later arithmetic gets finite
    // input.
    const float Number = StrtofC(Value.c_str(), &End);
    if (End == Value.c_str() || !std::isfinite(Number))
        return std::nullopt;
    if (Rest)
        *Rest = End;
    else if (*End != '\0')
        return std::nullopt;
    return Number;
}

std::optional<std::uint32_t> ReadColor(std::string_view Text)
{
    const std::string Value = Trimmed(Text);
    if (Value.size() < 2 || Value[0] != '#')
        return std::nullopt;
    // More than eight digits push the first ones out of the 32 bits, which does no harm: the
    // switch on the length refuses such text.
    std::uint32_t Digits = 0;
    for (std::size_t I = 1; I < Value.size(); ++I) {
        const int Digit = ascii::HexDigitValue(Value[I]);
        if (Digit < 0)
            return std::nullopt;
        Digits = Digits << 4 | static_cast<std::uint32_t>(Digit);
    }
    // Doubles each of four hex digits into a byte, since 0x8 * 0x11 is 0x88. "#F80" becomes
    // 0x00FF8800 here and 0xFFFF8800 once made opaque; "#8F00" becomes 0x88FF0000 and keeps its
    // own alpha.
    const auto Widen = [](std::uint32_t Short) {
        std::uint32_t Long = 0;
        for (int Shift = 12; Shift >= 0; Shift -= 4)
            Long = Long << 8 | ((Short >> Shift) & 0xF) * 0x11;
        return Long;
    };
    switch (Value.size() - 1) {
    case 3:
        return 0xFF000000 | Widen(Digits);
    case 4:
        return Widen(Digits);
    case 6:
        return 0xFF000000 | Digits;
    case 8:
        return Digits;
    default:
        return std::nullopt;
    }
}

// Reads one element: its android: attributes, and errors that name its line.
class TElement {
public:
    // Scope is kept by reference and the attribute values as pointers into the document, so both
    // must outlive the element. Pass a named scope, not a temporary.
    TElement(const pugi::xml_node& Node, const TScope& Scope, std::string_view Xml)
        : FNode(Node), FScope(Scope), FXml(Xml)
    {
        // Only attributes in Android's namespace are gathered, under their local names; the
        // getters below therefore cannot see the others.
        for (const pugi::xml_attribute& Attribute : Node.attributes()) {
            const auto [Uri, Local] = QualifiedName(Scope, Attribute.name());
            if (Uri == AndroidUri)
                FAttributes.emplace_back(Local, Attribute.value());
        }
    }

    const pugi::xml_node& Node() const { return FNode; }
    const TScope& Scope() const { return FScope; }

    [[noreturn]] void Fail(const std::string& Reason) const
    {
        const std::ptrdiff_t Offset = FNode.offset_debug();
        const std::size_t Line =
            1 + static_cast<std::size_t>(std::count(FXml.begin(), FXml.begin() + std::max<std::ptrdiff_t>(Offset, 0), '\n'));
        throw EDrawableError("line " + std::to_string(Line) + ": <" + FNode.name() + "> " + Reason);
    }

    const char* Find(std::string_view Name) const
    {
        for (const auto& [Local, Value] : FAttributes)
            if (Local == Name)
                return Value;
        return nullptr;
    }

    // Default stands in only for an absent attribute. One that is present but unreadable fails, so
    // that a typing error is not drawn as something else.
    float Number(std::string_view Name, float Default) const
    {
        const char* Text = Find(Name);
        if (!Text)
            return Default;
        const std::optional<float> Value = ReadNumber(Text);
        if (!Value)
            Fail(Attribute(Name) + Quoted(Text) + " is not a number");
        return *Value;
    }

    // Returns nothing when the attribute is absent, which lets callers tell "no colour" from a
    // transparent one.
    std::optional<std::uint32_t> Color(std::string_view Name) const
    {
        const char* Text = Find(Name);
        if (!Text)
            return std::nullopt;
        const std::optional<std::uint32_t> Value = ReadColor(Text);
        if (!Value)
            Fail(Attribute(Name) + Quoted(Text) + " is not a colour Android reads (#rgb, #argb, #rrggbb, #aarrggbb)");
        return Value;
    }

    // A dimension such as "108dp"; Android wants it above zero.
    float Dimension(std::string_view Name) const
    {
        const char* Text = Find(Name);
        if (!Text)
            Fail("has no android:" + std::string(Name));
        std::string Unit;
        // Unit takes whatever follows the number and must match a listed unit exactly: "108dp"
        // passes, while "108" leaves an empty unit and "108 dp" leaves one with a space, and both
        // fail. The unit is only checked; the number is returned unconverted.
        const std::optional<float> Value = ReadNumber(Text, &Unit);
        static constexpr std::string_view Units[] = {"dp", "dip", "px", "sp", "pt", "in", "mm"};
        if (!Value || std::find(std::begin(Units), std::end(Units), Unit) == std::end(Units))
            Fail(Attribute(Name) + Quoted(Text) + " is not a dimension");
        if (*Value <= 0)
            Fail(Attribute(Name) + "must be above zero");
        return *Value;
    }

    // Maps a word to its value by exact, case-sensitive comparison after trimming. Fail does not
    // return, which is why no value follows it.
    template <typename T>
    T Choice(std::string_view Name, T Default, std::initializer_list<std::pair<std::string_view, T>> Choices) const
    {
        const char* Text = Find(Name);
        if (!Text)
            return Default;
        const std::string Value = Trimmed(Text);
        for (const auto& [Word, Result] : Choices)
            if (Word == Value)
                return Result;
        Fail(Attribute(Name) + Quoted(Text) + " is not a value it takes");
    }

    static std::string Attribute(std::string_view Name) { return "android:" + std::string(Name) + ": "; }
    static std::string Quoted(std::string_view Text) { return "\"" + std::string(Text) + "\""; }

private:
    pugi::xml_node FNode;
    const TScope& FScope;
    std::string_view FXml;
    std::vector<std::pair<std::string_view, const char*>> FAttributes;
};

TPathGeometry ReadGeometry(const TElement& Element)
{
    // Without path data the outline is empty yet finite: a path then draws nothing, while a clip
    // path clips away everything after it.
    const char* Text = Element.Find("pathData");
    if (!Text)
        return {};
    // The path reader knows nothing of the XML, so its error is caught here and thrown again with
    // the element's line and attribute.
    try {
        return BuildGeometry(ReadPathData(Text));
    } catch (const EPathDataError& Error) {
        Element.Fail(TElement::Attribute("pathData") + Error.what());
    }
}

// Reads the geometry and the colour stops of a <gradient>. Colors and Offsets grow together, so
// they stay of equal length, and at least one stop is always present on return.
TGradient ReadGradient(const pugi::xml_node& Node, const TScope& ParentScope, std::string_view Xml)
{
    const TScope Scope = ScopeOf(Node, ParentScope);
    const TElement Element(Node, Scope, Xml);
    TGradient Gradient;
    Gradient.Type = Element.Choice("type", TGradient::TType::Linear,
                                   {{"linear", TGradient::TType::Linear},
                                    {"radial", TGradient::TType::Radial},
                                    {"sweep", TGradient::TType::Sweep}});
    Gradient.TileMode = Element.Choice("tileMode", TGradient::TTileMode::Clamp,
                                       {{"disabled", TGradient::TTileMode::Clamp},
                                        {"clamp", TGradient::TTileMode::Clamp},
                                        {"repeat", TGradient::TTileMode::Repeat},
                                        {"mirror", TGradient::TTileMode::Mirror}});
    Gradient.StartX = Element.Number("startX", 0);
    Gradient.StartY = Element.Number("startY", 0);
    Gradient.EndX = Element.Number("endX", 0);
    Gradient.EndY = Element.Number("endY", 0);
    Gradient.CenterX = Element.Number("centerX", 0);
    Gradient.CenterY = Element.Number("centerY", 0);
    Gradient.Radius = Element.Number("gradientRadius", 0);
    // The radius defaults to 0, so this also catches a radial gradient that gives none. Other
    // types may leave it out.
    if (Gradient.Type == TGradient::TType::Radial && Gradient.Radius <= 0)
        Element.Fail("of radial type needs an android:gradientRadius above zero");

    for (const pugi::xml_node& Child : Node.children()) {
        if (Child.type() != pugi::node_element || std::string_view(Child.name()) != "item")
            continue;
        const TScope ItemScope = ScopeOf(Child, Scope);
        const TElement Item(Child, ItemScope, Xml);
        const std::optional<std::uint32_t> Color = Item.Color("color");
        // Both are required, so the default offset passed to Number below never comes into play.
        if (!Color || !Item.Find("offset"))
            Item.Fail("needs an android:color and an android:offset");
        Gradient.Colors.push_back(*Color);
        Gradient.Offsets.push_back(Item.Number("offset", 0));
    }
    // The start, centre and end colours count only when there are no items. They make stops at 0
    // and 1, with one at 0.5 only if a centre colour is given; a missing start or end colour is
    // transparent.
    if (Gradient.Colors.empty()) {
        Gradient.Colors.push_back(Element.Color("startColor").value_or(0));
        Gradient.Offsets.push_back(0);
        if (const std::optional<std::uint32_t> Center = Element.Color("centerColor")) {
            Gradient.Colors.push_back(*Center);
            Gradient.Offsets.push_back(0.5f);
        }
        Gradient.Colors.push_back(Element.Color("endColor").value_or(0));
        Gradient.Offsets.push_back(1);
    }
    return Gradient;
}

// A fill or stroke colour, given as an attribute or as an <aapt:attr> holding a <gradient>.
TPaint ReadPaint(const TElement& Element, std::string_view Name, std::string_view Xml)
{
    // The plain attribute is read first, but a gradient found below takes precedence when the
    // paint is used. If several matching <aapt:attr> elements exist, the last one wins.
    TPaint Paint;
    Paint.Color = Element.Color(Name).value_or(0);
    for (const pugi::xml_node& Child : Element.Node().children()) {
        if (Child.type() != pugi::node_element)
            continue;
        const TScope Scope = ScopeOf(Child, Element.Scope());
        const auto [Uri, Local] = QualifiedName(Scope, Child.name());
        if (Uri != AaptUri || Local != "attr")
            continue;
        // The value of "name" is itself a qualified name such as "android:fillColor", so its
        // prefix is resolved in the same scope. A missing "name" gives an empty namespace and is
        // passed over.
        const auto [AttrUri, AttrName] = QualifiedName(Scope, Child.attribute("name").value());
        if (AttrUri != AndroidUri || AttrName != Name)
            continue;
        const pugi::xml_node Gradient = Child.child("gradient");
        if (!Gradient)
            TElement(Child, Scope, Xml).Fail("holds no <gradient>");
        Paint.Gradient = ReadGradient(Gradient, Scope, Xml);
    }
    return Paint;
}

// Deeper groups than any drawable needs; reading and drawing them recurse.
constexpr int MaxGroupDepth = 256;

// Appends the elements under Parent to Children in document order, which is also the order of
// painting. Depth is the number of groups already entered.
void ReadChildren(const pugi::xml_node& Parent, const TScope& ParentScope, std::string_view Xml,
                  std::vector<TNode>& Children, int Depth)
{
    for (const pugi::xml_node& Child : Parent.children()) {
        if (Child.type() != pugi::node_element)
            continue;
        const std::string_view Name = Child.name();
        const TScope Scope = ScopeOf(Child, ParentScope);
        const TElement Element(Child, Scope, Xml);
        TNode Node;
        if (Name == "group") {
            // Depth starts at 0 under the root, so 256 nested groups are accepted and the 257th
            // fails. Checking before the recursive call bounds the stack use here and, as the tree
            // is no deeper, in DrawGroup as well.
            if (Depth == MaxGroupDepth)
                Element.Fail("is nested in more than " + std::to_string(MaxGroupDepth) + " groups");
            Node.Kind = TNode::TKind::Group;
            Node.PivotX = Element.Number("pivotX", 0);
            Node.PivotY = Element.Number("pivotY", 0);
            Node.ScaleX = Element.Number("scaleX", 1);
            Node.ScaleY = Element.Number("scaleY", 1);
            Node.Rotation = Element.Number("rotation", 0);
            Node.TranslateX = Element.Number("translateX", 0);
            Node.TranslateY = Element.Number("translateY", 0);
            ReadChildren(Child, Scope, Xml, Node.Children, Depth + 1);
        } else if (Name == "clip-path") {
            Node.Kind = TNode::TKind::ClipPath;
            Node.Geometry = ReadGeometry(Element);
        } else if (Name == "path") {
            Node.Kind = TNode::TKind::Path;
            Node.Geometry = ReadGeometry(Element);
            // An <aapt:attr> child is read here by way of its path, once for each paint that might
            // name it.
            Node.Fill = ReadPaint(Element, "fillColor", Xml);
            Node.Stroke = ReadPaint(Element, "strokeColor", Xml);
            Node.FillAlpha = Element.Number("fillAlpha", 1);
            Node.StrokeAlpha = Element.Number("strokeAlpha", 1);
            Node.StrokeWidth = Element.Number("strokeWidth", 0);
            Node.StrokeMiterLimit = Element.Number("strokeMiterLimit", 4);
            Node.StrokeLineCap = Element.Choice("strokeLineCap", CAIRO_LINE_CAP_BUTT,
                                                {{"butt", CAIRO_LINE_CAP_BUTT},
                                                 {"round", CAIRO_LINE_CAP_ROUND},
                                                 {"square", CAIRO_LINE_CAP_SQUARE}});
            Node.StrokeLineJoin = Element.Choice("strokeLineJoin", CAIRO_LINE_JOIN_MITER,
                                                 {{"miter", CAIRO_LINE_JOIN_MITER},
                                                  {"round", CAIRO_LINE_JOIN_ROUND},
                                                  {"bevel", CAIRO_LINE_JOIN_BEVEL}});
            Node.EvenOdd = Element.Choice("fillType", false, {{"nonZero", false}, {"evenOdd", true}});
            Node.TrimPathStart = Element.Number("trimPathStart", 0);
            Node.TrimPathEnd = Element.Number("trimPathEnd", 1);
            Node.TrimPathOffset = Element.Number("trimPathOffset", 0);
        } else {
            // Unknown elements are skipped with all they contain, without an error.
            continue;
        }
        Children.push_back(std::move(Node));
    }
}

// Skia's colour with its alpha scaled, the product cut to a whole byte.
double ScaledAlpha(std::uint32_t Color, float Alpha)
{
    // An opaque colour at alpha 0.5 gives 255 * 0.5 = 127.5, cut to 127, so the result is 127/255
    // and not exactly one half. Alphas outside 0 to 1 are clamped first.
    const float Scaled = static_cast<float>(Color >> 24) * std::clamp(Alpha, 0.0f, 1.0f);
    return static_cast<double>(static_cast<unsigned>(Scaled)) / 255.0;
}

// Sets Paint as Cairo's source for the current path; Extents: the path's painted area, in user space.
void SetSource(cairo_t* Cairo, const TPaint& Paint, float Alpha, double X1, double Y1, double X2, double Y2)
{
    if (Paint.Gradient) {
        // The distance from the gradient's centre to the farthest corner of the painted area, so
        // that a pattern built to this reach covers it all. For an area from (0, 0) to (10, 10)
        // centred on (5, 5) it is about 7.07, passed on as 8.07.
        const double Reach = std::max({std::hypot(X1 - Paint.Gradient->CenterX, Y1 - Paint.Gradient->CenterY),
                                       std::hypot(X2 - Paint.Gradient->CenterX, Y1 - Paint.Gradient->CenterY),
                                       std::hypot(X1 - Paint.Gradient->CenterX, Y2 - Paint.Gradient->CenterY),
                                       std::hypot(X2 - Paint.Gradient->CenterX, Y2 - Paint.Gradient->CenterY)});
        // A gradient has no single colour, so the path's alpha is scaled as for an opaque one.
        cairo_pattern_t* Pattern = CreateGradientPattern(*Paint.Gradient, ScaledAlpha(0xFF000000, Alpha), Reach + 1);
        cairo_set_source(Cairo, Pattern);
        // Cairo holds its own reference to the source, so ours is released at once.
        cairo_pattern_destroy(Pattern);
        return;
    }
    const std::uint32_t Color = Paint.Color;
    // Cairo takes colour that is not premultiplied and does the multiplication itself.
    cairo_set_source_rgba(Cairo, ((Color >> 16) & 0xFF) / 255.0, ((Color >> 8) & 0xFF) / 255.0, (Color & 0xFF) / 255.0,
                          ScaledAlpha(Color, Alpha));
}

// Paints the fill and then the stroke over it. Both start from the same outline, trimmed if the
// path asks for it.
void DrawPath(cairo_t* Cairo, const TNode& Node)
{
    TPathGeometry Trimmed;
    const TPathGeometry* Geometry = &Node.Geometry;
    // The offset alone does not trigger trimming: a path kept whole is the same wherever it
    // starts. Skipping the call also matters because TrimPath drops all contours but the first.
    if (Node.TrimPathStart != 0.0f || Node.TrimPathEnd != 1.0f) {
        Trimmed = TrimPath(Node.Geometry, Node.TrimPathStart, Node.TrimPathEnd, Node.TrimPathOffset);
        Geometry = &Trimmed;
    }
    if (!Geometry->Finite || Geometry->Segments.empty())
        return;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    if (Node.Fill.Paints()) {
        AppendGeometry(Cairo, *Geometry);
        cairo_set_fill_rule(Cairo, Node.EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        // The extents depend on the path and the fill rule, so both are set before this, and the
        // gradient source needs the extents, so it comes after.
        cairo_fill_extents(Cairo, &X1, &Y1, &X2, &Y2);
        SetSource(Cairo, Node.Fill, Node.FillAlpha, X1, Y1, X2, Y2);
        cairo_fill(Cairo);
    }
    if (Node.Stroke.Paints()) {
        // cairo_fill has used up the current path, so the outline is laid down again for the
        // stroke.
        AppendGeometry(Cairo, *Geometry);
        cairo_set_line_cap(Cairo, Node.StrokeLineCap);
        cairo_set_line_join(Cairo, Node.StrokeLineJoin);
        if (Node.StrokeMiterLimit >= 0)
            cairo_set_miter_limit(Cairo, Node.StrokeMiterLimit);
        // Skia strokes a width of zero (or a negative one, which it ignores) as a hairline:
        // one device pixel wide whatever the transform.
        const bool Hairline = !(Node.StrokeWidth > 0);
        if (Hairline) {
            // Cairo measures line width in user space, so a vector one pixel long is taken back
            // through the transform: at a uniform scale of 4 it is 0.25 units long, which strokes
            // as one pixel.
            double Width = 1;
            double Height = 0;
            cairo_device_to_user_distance(Cairo, &Width, &Height);
            cairo_set_line_width(Cairo, std::hypot(Width, Height));
        } else {
            cairo_set_line_width(Cairo, Node.StrokeWidth);
        }
        // Skia strokes a contour that never leaves its point as its caps: a round dot, as cairo
        // does too, or a square upright whatever the path's direction, which cairo leaves out.
        // Skia's tolerance is a 4096th of a pixel, in the path's units.
        std::vector<std::pair<float, float>> Squares;
        if (!Hairline && Node.StrokeLineCap == CAIRO_LINE_CAP_SQUARE) {
            cairo_matrix_t Matrix;
            cairo_get_matrix(Cairo, &Matrix);
            // The lengths of the transformed unit vectors are the scales along x and y, and the
            // larger one is used. At a scale of 8 the tolerance is 1/32768 of a unit.
            const double Scale = std::max(std::hypot(Matrix.xx, Matrix.yx), std::hypot(Matrix.xy, Matrix.yy));
            Squares = StillContours(*Geometry, static_cast<float>(1.0 / 4096 / (Scale > 0 ? Scale : 1)));
        }
        // Taken while the path is still current, then widened by the squares below, which cairo
        // does not know of, so that a gradient reaches them too.
        cairo_stroke_extents(Cairo, &X1, &Y1, &X2, &Y2);
        const double Half = Node.StrokeWidth / 2.0;
        for (const auto& [X, Y] : Squares) {
            X1 = std::min(X1, X - Half);
            Y1 = std::min(Y1, Y - Half);
            X2 = std::max(X2, X + Half);
            Y2 = std::max(Y2, Y + Half);
        }
        // The usual case: with no squares to add, the stroke is painted directly.
        if (Squares.empty()) {
            SetSource(Cairo, Node.Stroke, Node.StrokeAlpha, X1, Y1, X2, Y2);
            cairo_stroke(Cairo);
            return;
        }
        // The stroke and its squares cover one area, painted once.
        cairo_push_group_with_content(Cairo, CAIRO_CONTENT_ALPHA);
        // Painted opaque into an alpha-only group, so overlaps merge there. Painting stroke and
        // squares straight onto the picture would show a translucent colour twice where they
        // overlap.
        cairo_set_source_rgba(Cairo, 0, 0, 0, 1);
        cairo_stroke(Cairo);
        // cairo_stroke has cleared the path, so the fill below covers the squares alone.
        for (const auto& [X, Y] : Squares)
            cairo_rectangle(Cairo, X - Half, Y - Half, Node.StrokeWidth, Node.StrokeWidth);
        cairo_fill(Cairo);
        cairo_pattern_t* Coverage = cairo_pop_group(Cairo);
        // Popping the group brings back the state saved when it was pushed, so the real source is
        // set only now. The mask then lays it down through the gathered coverage, a pattern we own
        // and must release.
        SetSource(Cairo, Node.Stroke, Node.StrokeAlpha, X1, Y1, X2, Y2);
        cairo_mask(Cairo, Coverage);
        cairo_pattern_destroy(Coverage);
    }
}

// Declared ahead because DrawGroup and DrawChildren call each other.
void DrawChildren(cairo_t* Cairo, const std::vector<TNode>& Children);

void DrawGroup(cairo_t* Cairo, const TNode& Group)
{
    // Android's order: about the pivot, scale, then rotate, then translate.
    cairo_matrix_t Matrix;
    // cairo_matrix_multiply applies its first operand first, so each step is put after those
    // before it. With pivot 12, scale 2 and no rotation or translation, x = 14 goes to 2, then 4,
    // then back to 16, while x = 12 stays put.
    cairo_matrix_init_translate(&Matrix, -Group.PivotX, -Group.PivotY);
    cairo_matrix_t Step;
    cairo_matrix_init_scale(&Step, Group.ScaleX, Group.ScaleY);
    cairo_matrix_multiply(&Matrix, &Matrix, &Step);
    cairo_matrix_init_rotate(&Step, Group.Rotation * std::numbers::pi / 180);
    cairo_matrix_multiply(&Matrix, &Matrix, &Step);
    cairo_matrix_init_translate(&Step, Group.TranslateX + Group.PivotX, Group.TranslateY + Group.PivotY);
    cairo_matrix_multiply(&Matrix, &Matrix, &Step);
    // Tried on a copy, because inverting overwrites the matrix; only the status is of interest.
    cairo_matrix_t Inverse = Matrix;
    // A group scaled to nothing draws nothing, and cairo refuses such a matrix.
    if (cairo_matrix_invert(&Inverse) != CAIRO_STATUS_SUCCESS)
        return;
    // The saved state holds the clip as well as the transform, so a clip path inside the group
    // ends with it and does not touch the group's later siblings.
    cairo_save(Cairo);
    cairo_transform(Cairo, &Matrix);
    DrawChildren(Cairo, Group.Children);
    cairo_restore(Cairo);
}

void DrawChildren(cairo_t* Cairo, const std::vector<TNode>& Children)
{
    // Order matters: a clip path limits only the siblings that follow it, along with their
    // contents.
    for (const TNode& Child : Children) {
        switch (Child.Kind) {
        case TNode::TKind::Group:
            DrawGroup(Cairo, Child);
            break;
        case TNode::TKind::Path:
            DrawPath(Cairo, Child);
            break;
        case TNode::TKind::ClipPath:
            // Android clips without anti-aliasing; a path it cannot use clips everything away.
            cairo_new_path(Cairo);
            if (Child.Geometry.Finite)
                AppendGeometry(Cairo, Child.Geometry);
            cairo_set_fill_rule(Cairo, CAIRO_FILL_RULE_WINDING);
            cairo_set_antialias(Cairo, CAIRO_ANTIALIAS_NONE);
            // Each clip is intersected with the one in force, so successive clip paths narrow the
            // area. An empty path leaves nothing of it. The call also clears the current path.
            cairo_clip(Cairo);
            // The context is shared by all later paths, which are to be drawn with smooth edges
            // again.
            cairo_set_antialias(Cairo, CAIRO_ANTIALIAS_DEFAULT);
            break;
        }
    }
}

std::uint32_t Channel(std::uint32_t Pixel, int Shift)
{
    return (Pixel >> Shift) & 0xFF;
}

// One premultiplied channel of the tint colour filter: the tint as source over the pixel.
std::uint32_t Blend(TTintMode Mode, std::uint32_t S, std::uint32_t Sa, std::uint32_t D, std::uint32_t Da)
{
    // Multiplies two bytes as fractions of 255 and rounds to the nearest: 128 * 127 / 255 is 63.75
    // and gives 64.
    const auto Mul = [](std::uint32_t A, std::uint32_t B) { return (A * B + 127) / 255; };
    // S never exceeds Sa, as the tint is premultiplied, so of these sums only that of Add can pass
    // 255 and needs a cap. The alpha channel goes through the same formulas, with S equal to Sa
    // and D equal to Da.
    switch (Mode) {
    case TTintMode::SrcOver:
        return S + Mul(D, 255 - Sa);
    case TTintMode::SrcIn:
        return Mul(S, Da);
    case TTintMode::SrcAtop:
        return Mul(S, Da) + Mul(D, 255 - Sa);
    case TTintMode::Multiply:
        return Mul(S, D);
    case TTintMode::Screen:
        return S + D - Mul(S, D);
    case TTintMode::Add:
        return std::min<std::uint32_t>(S + D, 255);
    }
    return D;
}

} // namespace

// All that parsing leaves behind. Draw only reads it, so one drawable can be drawn repeatedly at
// different sizes.
struct TVectorDrawable::TImpl {
    float Width = 0;
    float Height = 0;
    float ViewportWidth = 0;
    float ViewportHeight = 0;
    float Alpha = 1;
    std::optional<std::uint32_t> Tint;
    TTintMode TintMode = TTintMode::SrcIn;
    std::vector<TNode> Children;
};

// Defaulted here, below TImpl, because destroying the implementation needs its full definition.
TVectorDrawable::~TVectorDrawable() = default;
TVectorDrawable::TVectorDrawable(TVectorDrawable&&) noexcept = default;
TVectorDrawable& TVectorDrawable::operator=(TVectorDrawable&&) noexcept = default;

TVectorDrawable::TVectorDrawable(std::string_view Xml) : FImpl(std::make_unique<TImpl>())
{
    pugi::xml_document Document;
    // Document must live until the constructor ends: the scopes and attribute values used on the
    // way point into it. None of them is stored in the tree.
    const pugi::xml_parse_result Parsed = Document.load_buffer(Xml.data(), Xml.size());
    if (!Parsed) {
        // The offset of the parse error is forced into the range of the text before the newlines
        // up to it are counted.
        const std::size_t Offset = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::ptrdiff_t>(Parsed.offset, 0)), Xml.size());
        const std::size_t Line = 1 + static_cast<std::size_t>(std::count(Xml.begin(), Xml.begin() + static_cast<std::ptrdiff_t>(Offset), '\n'));
        throw EDrawableError("line " + std::to_string(Line) + ": not well-formed XML: " + Parsed.description());
    }
    const pugi::xml_node Root = Document.document_element();
    if (std::string_view(Root.name()) != "vector")
        throw EDrawableError("line 1: the root element is <" + std::string(Root.name()) + ">, not <vector>");
    const TScope Scope = ScopeOf(Root, {});
    const TElement Element(Root, Scope, Xml);
    FImpl->Width = Element.Dimension("width");
    FImpl->Height = Element.Dimension("height");
    FImpl->ViewportWidth = Element.Number("viewportWidth", 0);
    FImpl->ViewportHeight = Element.Number("viewportHeight", 0);
    // A missing viewport reads as 0 and fails here too. Draw divides by both numbers, so neither
    // may be zero.
    if (!(FImpl->ViewportWidth > 0) || !(FImpl->ViewportHeight > 0))
        Element.Fail("needs android:viewportWidth and android:viewportHeight above zero");
    FImpl->Alpha = Element.Number("alpha", 1);
    FImpl->Tint = Element.Color("tint");
    FImpl->TintMode = Element.Choice("tintMode", TTintMode::SrcIn,
                                     {{"src_over", TTintMode::SrcOver},
                                      {"src_in", TTintMode::SrcIn},
                                      {"src_atop", TTintMode::SrcAtop},
                                      {"multiply", TTintMode::Multiply},
                                      {"screen", TTintMode::Screen},
                                      {"add", TTintMode::Add}});
    ReadChildren(Root, Scope, Xml, FImpl->Children, 0);
}

float TVectorDrawable::Width() const
{
    return FImpl->Width;
}

float TVectorDrawable::Height() const
{
    return FImpl->Height;
}

TImage TVectorDrawable::Draw(int Width, int Height) const
{
    // Checked before the picture is created, so an excessive size does not allocate memory first.
    if (Width > MaxSide || Height > MaxSide)
        throw std::invalid_argument("a drawable is drawn at most " + std::to_string(MaxSide) + " pixels a side");
    TImage Image(Width, Height);
    // Nothing to draw on, so the empty picture is returned before cairo is involved.
    if (Image.Pixels.empty())
        return Image;
    // Cairo paints straight into the picture's own pixels, so Image must outlive the surface.
    cairo_surface_t* Surface =
        cairo_image_surface_create_for_data(Image.Bytes(), CAIRO_FORMAT_ARGB32, Image.Width, Image.Height, Image.Stride());
    cairo_t* Cairo = cairo_create(Surface);
    // Android draws into a bitmap of the drawable's size in pixels, the viewport scaled onto it.
    cairo_scale(Cairo, static_cast<float>(Width) / FImpl->ViewportWidth, static_cast<float>(Height) / FImpl->ViewportHeight);
    DrawChildren(Cairo, FImpl->Children);
    cairo_destroy(Cairo);
    // Cairo may hold back drawing until the flush, so the loop below must not read the pixels
    // earlier.
    cairo_surface_flush(Surface);
    cairo_surface_destroy(Surface);

    // Then draws that bitmap through the tint's colour filter and with the drawable's alpha.
    const std::uint32_t Alpha = static_cast<std::uint32_t>(std::clamp(FImpl->Alpha, 0.0f, 1.0f) * 255);
    // An alpha of 0.5 is cut to 127, and only a full 255 counts as opaque. With neither tint nor
    // alpha to apply, the pixels are already final.
    if (!FImpl->Tint && Alpha == 255)
        return Image;
    // Alpha, red, green, blue, with the colours premultiplied to match cairo's pixels: the tint
    // 0x80FF0000 becomes 128, 128, 0, 0.
    std::uint32_t Tint[4] = {};
    if (FImpl->Tint) {
        const std::uint32_t Color = *FImpl->Tint;
        const std::uint32_t A = Color >> 24;
        Tint[0] = A;
        for (int I = 1; I < 4; ++I)
            Tint[I] = (Channel(Color, 24 - 8 * I) * A + 127) / 255;
    }
    for (std::uint32_t& Pixel : Image.Pixels) {
        std::uint32_t Channels[4] = {Channel(Pixel, 24), Channel(Pixel, 16), Channel(Pixel, 8), Channel(Pixel, 0)};
        if (FImpl->Tint) {
            // Kept aside because the first pass of the loop overwrites Channels[0], while the
            // later ones still need the pixel's original alpha.
            const std::uint32_t Da = Channels[0];
            // With the default mode and an opaque red tint, a pixel of alpha 128 becomes alpha 128
            // and red 128: the tint's colour in the drawing's shape.
            for (int I = 0; I < 4; ++I)
                Channels[I] = Blend(FImpl->TintMode, Tint[I], Tint[0], Channels[I], Da);
        }
        Pixel = 0;
        // The pixels are premultiplied, so the overall alpha scales all four channels alike: 200
        // at alpha 127 gives 25527 / 255, cut to 100.
        for (int I = 0; I < 4; ++I)
            Pixel |= ((Channels[I] * Alpha + 127) / 255) << (24 - 8 * I);
    }
    return Image;
}

} // namespace quillmere::drawing
