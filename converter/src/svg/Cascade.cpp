/*
 * Works out the style of SVG elements from presentation attributes, style sheets and style
 * attributes. The TCascade constructor reads the style elements into Sheet, drops declarations it
 * cannot read and files the rest in buckets by the name an element must have. Declare then
 * collects the winning text of each property for one element, and Compute turns those texts into a
 * TStyle that starts as a copy of the parent's, so parents must be computed before children. The
 * buckets point into Sheet, which must not change once they are filled. OwnTransform and
 * GeometryValue read the finished style, falling back on the element's own attributes.
 */
#include "svg/Cascade.h"

#include "quillmere/Ascii.h"
#include "svg/ElementKinds.h"
#include "svg/Shapes.h"
#include "values/Length.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace quillmere::detail {
namespace {

using ascii::EqualsIgnoringCase;
using ascii::Trim;

// Each value is an index into PropertyNames and into the per-property arrays of the cascade, so a
// new property needs its name at the same position there. Those from pX to pD must stay together
// and in order, as IsGeometry tests them as a range and Compute counts up from pX.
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
    pStrokeDashoffset,
    pPaintOrder,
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
    pTransform,
    pTransformOrigin,
    pFontSize,
    pOverflow,
    pClip,
    pTransformBox,
    pMaskType,
    pColorInterpolation,
    pShapeRendering,
    // The geometry properties, in the order of TGeometry.
    pX,
    pY,
    pWidth,
    pHeight,
    pRx,
    pRy,
    pCx,
    pCy,
    pR,
    pD,
    // Must stay last: it is the number of properties and the size of the arrays indexed by them.
    PropertyCount
};

// In the order of TProperty. A name left out would still compile, leaving an empty view at the end
// that FindProperty's table would read a first letter from.
constexpr std::array<std::string_view, PropertyCount> PropertyNames = {
    "fill",           "fill-opacity",    "fill-rule",         "stroke",           "stroke-width",
    "stroke-opacity", "stroke-linecap",  "stroke-linejoin",   "stroke-miterlimit", "stroke-dasharray",
    "stroke-dashoffset", "paint-order",  "color",             "visibility",       "display",
    "opacity",        "clip-path",       "clip-rule",         "mask",             "filter",
    "stop-color",     "stop-opacity",    "marker-start",      "marker-mid",       "marker-end",
    "marker",         "vector-effect",   "mix-blend-mode",    "transform",        "transform-origin",
    "font-size",      "overflow",        "clip",              "transform-box",    "mask-type",
    "color-interpolation", "shape-rendering", "x",          "y",                 "width",            "height",
    "rx",             "ry",              "cx",                "cy",               "r",
    "d"};

constexpr bool IsGeometry(TProperty Property)
{
    return Property >= pX && Property <= pD;
}

// The path data of a d property's path("..."); nullopt for anything else.
std::optional<std::string_view> PathFunctionData(std::string_view Text)
{
    if (!Text.starts_with("path(") || !Text.ends_with(')'))
        return std::nullopt;
    // Takes off the five characters of "path(" and the closing parenthesis: path("M0 0") has 12
    // characters, so 6 are kept from position 5, the quoted text.
    const std::string_view Quoted = Trim(Text.substr(5, Text.size() - 6));
    // At least two characters are needed, since a lone quote would otherwise pass as both the
    // opening and the closing one.
    if (Quoted.size() < 2 || (Quoted.front() != '"' && Quoted.front() != '\'') || Quoted.back() != Quoted.front())
        return std::nullopt;
    return Quoted.substr(1, Quoted.size() - 2);
}

std::optional<TProperty> FindProperty(std::string_view Name)
{
    // Every attribute of every element comes here, most of them no property (d, id, class):
    // only the names with the same first letter are compared.
    static const auto ByInitial = [] {
        // Built on the first call and shared by all later ones; the index is the first byte of the
        // name.
        std::array<std::vector<TProperty>, 128> Result;
        for (std::size_t I = 0; I < PropertyCount; ++I)
            Result[static_cast<unsigned char>(PropertyNames[I][0])].push_back(static_cast<TProperty>(I));
        return Result;
    }();
    // A name can begin with a byte of 128 or more, as non-ASCII letters do in UTF-8, which would
    // index past the table.
    if (Name.empty() || static_cast<unsigned char>(Name[0]) >= ByInitial.size())
        return std::nullopt;
    for (const TProperty Property : ByInitial[static_cast<unsigned char>(Name[0])])
        if (PropertyNames[Property] == Name)
            return Property;
    return std::nullopt;
}

// The value each property is given on one element, after the cascade; empty where none.
using TDeclared = std::array<std::string_view, PropertyCount>;

// Whether Text is a value Property takes, as the cascade below reads it: CSS drops a
// declaration it cannot read, so that what the style attribute or a rule gives in vain
// leaves the value beneath it.
bool Accepts(TProperty Property, std::string_view Text)
{
    Text = Trim(Text);
    // These words are valid for every property, so they count as readable whatever the property's
    // own syntax.
    if (Text == "inherit" || Text == "unset" || Text == "initial")
        return true;
    const auto OneOf = [Text](std::initializer_list<std::string_view> Words) {
        return std::ranges::find(Words, Text) != Words.end();
    };
    switch (Property) {
    case pFill:
    case pStroke:
        return ParsePaint(Text).has_value();
    case pFillOpacity:
    case pStrokeOpacity:
    case pOpacity:
    case pStopOpacity:
        return ParseOpacity(Text).has_value();
    case pFillRule:
    case pClipRule:
        return OneOf({"nonzero", "evenodd"});
    // Any unit will do here, but a negative width is refused, so that a style attribute with -1
    // leaves the width of a rule or presentation attribute in force.
    case pStrokeWidth: {
        const auto Width = ParseLength(Text);
        return Width && Width->Value >= 0;
    }
    case pStrokeLinecap:
        return OneOf({"butt", "round", "square"});
    case pStrokeLinejoin:
        return OneOf({"miter", "miter-clip", "round", "bevel", "arcs"});
    case pStrokeMiterlimit: {
        const auto Limit = ParseNumber(Text);
        return Limit && *Limit >= 1;
    }
    case pColor:
    case pStopColor:
        // currentColor is named apart from the colours because what it stands for depends on the
        // element, not on the text.
        return EqualsIgnoringCase(Text, "currentColor") || ParseSvgColor(Text).has_value();
    case pVisibility:
        return OneOf({"visible", "hidden", "collapse"});
    case pOverflow:
        return OneOf({"visible", "hidden", "scroll", "auto", "clip"});
    case pMaskType:
        return OneOf({"luminance", "alpha"});
    case pColorInterpolation:
        return OneOf({"auto", "sRGB", "linearRGB"});
    case pShapeRendering:
        return OneOf({"auto", "optimizeSpeed", "crispEdges", "geometricPrecision"});
    // Unlike the d attribute, the property holds its data inside path("..."); bare path data is
    // refused.
    case pD:
        return PathFunctionData(Text).has_value();
    case pX:
    case pY:
    case pWidth:
    case pHeight:
    case pRx:
    case pRy:
    case pCx:
    case pCy:
    case pR:
        return ParseLength(Text).has_value() || Text == "auto";
    case pDisplay:
        // Compute looks for none alone, but the whole list matters: an unknown word must not
        // replace a none beneath it. With display="none" and a style attribute saying display:foo,
        // the element stays hidden.
        return OneOf({"none", "inline", "block", "inline-block", "list-item", "run-in", "compact", "marker", "table",
                      "inline-table", "table-row-group", "table-header-group", "table-footer-group", "table-row",
                      "table-column-group", "table-column", "table-cell", "table-caption", "flex", "inline-flex",
                      "grid", "inline-grid", "contents", "flow-root"});
    // Properties without a case are passed on unchecked, and Compute decides what to make of their
    // text.
    default:
        return true;
    }
}

// Puts back the initial values of what children do not inherit, after Compute has copied the
// parent's style. A field added to TStyle for such a property has to be reset here, or every
// descendant would take it over.
void ResetUninherited(TStyle& Style)
{
    Style.DisplayNone = false;
    Style.Opacity = 1;
    Style.ClipPath.clear();
    Style.Mask.clear();
    Style.Filtered = false;
    Style.NonScalingStroke = false;
    Style.Blended = false;
    Style.Transform.clear();
    Style.TransformOrigin.clear();
    Style.TransformBox = TTransformBox::ViewBox;
    Style.OverflowVisible = false;
    Style.ClipRectangle = false;
    Style.MaskByAlpha = false;
    for (std::string& Value : Style.Geometry)
        Value.clear();
}

// Adds one <style> element's rules to Sheet.
void ReadStyleElement(TSvgDocument& Document, pugi::xml_node Style, TStyleSheet& Sheet)
{
    // A missing or empty type counts as CSS; a style element in another language is passed over
    // without a note.
    const std::string_view Type = Trim(Style.attribute("type").value());
    if (!Type.empty() && Type != "text/css")
        return;
    if (const pugi::xml_attribute Media = Style.attribute("media")) {
        // There are three outcomes: conditions that cannot be weighed give no value, which is
        // noted and not applied; false is skipped silently; true goes on to the parsing.
        const auto Applies = ForScreens(Media.value());
        if (!Applies)
            Document.Note("media of <style>", "not applied: its conditions are not weighed", Style);
        if (!Applies.value_or(false))
            return;
    }
    // The rules may be spread over several text and CDATA nodes, with comments between them, and a
    // rule may begin in one and end in the next, so they are joined before parsing.
    std::string Css;
    for (const pugi::xml_node Child : Style.children())
        if (Child.type() == pugi::node_pcdata || Child.type() == pugi::node_cdata)
            Css += Child.value();
    // Sheet is shared by all style elements. Noting from the old size on ties each skipped
    // selector to the element it came from and keeps earlier ones from being noted again.
    const std::size_t Before = Sheet.Skipped.size();
    ParseStyleSheet(Css, Sheet);
    for (std::size_t I = Before; I < Sheet.Skipped.size(); ++I)
        Document.Note(Sheet.Skipped[I].starts_with('@') ? Sheet.Skipped[I] : "CSS selector " + Sheet.Skipped[I], "ignored",
             Style);
}

// The rank of the declaration at Index in Rule's block: specificity, then order.
std::uint64_t RankOf(const TRule& Rule, std::size_t Index)
{
    // The index takes the low 12 bits, the order the next 28 and the specificity those from bit 40
    // on. Order 2 and index 3 give 2 * 4096 + 3 = 8195, and one more in specificity outweighs any
    // order. Order and index are capped at their largest value, so that an overlong sheet cannot
    // spill into the field above.
    constexpr std::uint64_t MaxOrder = (std::uint64_t{1} << 28) - 1, MaxIndex = (1 << 12) - 1;
    return std::uint64_t{Rule.Specificity} << 40 | std::min<std::uint64_t>(Rule.Order, MaxOrder) << 12 |
           std::min<std::uint64_t>(Index, MaxIndex);
}

// Whether a rule picks its elements by one name of them alone, the same on every one.
bool IsSimple(const TRule& Rule)
{
    // A rule that is simple needs no matching: finding it in the bucket of its name is proof
    // enough. A selector with a combinator has more than one compound and is therefore not simple.
    if (Rule.Selector.size() != 1)
        return false;
    const TCompoundSelector& Subject = Rule.Selector.front();
    // "rect" and ".a" count 1 and "*" counts 0, so all three are simple; "rect.a" counts 2 and has
    // to go through RuleMatches.
    const int Names = (Subject.Type.empty() || Subject.Type == "*" ? 0 : 1) + (Subject.Id.empty() ? 0 : 1) +
                      static_cast<int>(Subject.Classes.size());
    return Names <= 1 && Subject.Attributes.empty() && !Subject.FirstChild && !Subject.LastChild && !Subject.Root;
}

// Keeps of Ranked only what wins of each property, important or not, in the order first met.
void Fold(std::vector<TCascade::TRanked>& Ranked)
{
    // Holds indices into Ranked, the normal winner first and the important one second, with -1 for
    // none.
    std::array<std::array<int, 2>, PropertyCount> Winner;
    for (auto& Pair : Winner)
        Pair = {-1, -1};
    for (std::size_t I = 0; I < Ranked.size(); ++I) {
        int& Slot = Winner[Ranked[I].Property][Ranked[I].Important ? 1 : 0];
        // On equal ranks the later item wins, as Take in Declare has it too; capped ranks can be
        // equal.
        if (Slot < 0 || Ranked[static_cast<std::size_t>(Slot)].Rank <= Ranked[I].Rank)
            Slot = static_cast<int>(I);
    }
    std::vector<TCascade::TRanked> Kept;
    for (const auto& Pair : Winner)
        for (const int Slot : Pair)
            if (Slot >= 0)
                Kept.push_back(Ranked[static_cast<std::size_t>(Slot)]);
    // At most two items per property are left. The values are not copied but pointed to, so moving
    // the items does not disturb them.
    Ranked = std::move(Kept);
}

// The name a compound needs most narrowly: "#id", ".class", its type, or "*".
std::string KeyOf(const TCompoundSelector& Compound)
{
    // An id is tried first, then a class, then the type, so that a rule lands in a small group:
    // "rect.big#a" is filed under "#a". Any name the compound requires would be correct, since
    // RuleMatches still tests the whole selector.
    if (!Compound.Id.empty())
        return "#" + Compound.Id;
    if (!Compound.Classes.empty())
        return "." + Compound.Classes.front();
    return Compound.Type.empty() ? "*" : Compound.Type;
}

// A name an ancestor of the subject needs: that of the nearest compound that stands above
// the subject or the siblings before it; "" where there is none, or it names nothing.
std::string AncestorKey(const TRule& Rule)
{
    // A compound's combinator ties it to the one before it. In "g .a + rect" the "+" of rect is
    // passed over, as .a is a sibling; the space before .a then yields "g", which stands above
    // rect as well. The selector must not be empty, or size() - 1 would wrap around.
    for (std::size_t I = Rule.Selector.size() - 1; I > 0; --I)
        if (Rule.Selector[I].Combinator == ' ' || Rule.Selector[I].Combinator == '>') {
            const std::string Key = KeyOf(Rule.Selector[I - 1]);
            // "*" would rule nothing out, so it is filed like a rule without an ancestor, under
            // the empty name that Declare looks up for every element.
            return Key == "*" ? std::string() : Key;
        }
    return {};
}

// Calls Each with every class of a class attribute.
template <typename TEach>
void ForEachClass(std::string_view Classes, TEach&& Each)
{
    for (std::size_t I = 0; I < Classes.size();) {
        while (I < Classes.size() && ascii::IsSpace(Classes[I]))
            ++I;
        std::size_t End = I;
        while (End < Classes.size() && !ascii::IsSpace(Classes[End]))
            ++End;
        // Spaces at the end of the attribute leave an empty stretch, which is no class.
        if (End > I)
            Each(Classes.substr(I, End - I));
        I = End;
    }
}

// Adds the names of Element to Names: "#id", ".class" and its type.
void AddNames(pugi::xml_node Element, std::vector<std::string>& Names)
{
    // These spellings must agree with those of KeyOf, as Declare looks rules up in Others by them.
    Names.emplace_back(Element.name());
    if (const std::string_view Id = Element.attribute("id").value(); !Id.empty())
        Names.push_back("#" + std::string(Id));
    ForEachClass(Element.attribute("class").value(), [&](std::string_view Class) { Names.push_back("." + std::string(Class)); });
}

} // namespace

// The cascade for one element: presentation attributes, then the sheet's declarations by
// rank, then the style attribute, then the important ones of the sheet and of the style
// attribute. The transform attribute is read where the element's transform is, not here;
// the marker shorthand is a property only, no presentation attribute.
template <typename TDeclaredValues>
void TCascade::Declare(pugi::xml_node Element, TDeclaredValues& Declared, std::vector<TDeclaration>& Inline) const
{
    // Presentation attributes are the lowest layer and are not put to Accepts: there is nothing
    // beneath them to keep, and Compute leaves out what it cannot read. Geometry attributes are
    // skipped, so that a value in Style.Geometry is known to come from CSS; GeometryValue reads
    // the attributes.
    for (const pugi::xml_attribute Attribute : Element.attributes())
        if (const auto Property = FindProperty(Attribute.name());
            Property && *Property != pTransform && *Property != pMarker && !IsGeometry(*Property))
            Declared[*Property] = Attribute.value();
    // Inline belongs to the caller because values in Declared may point into it; it has to live as
    // long as Declared does.
    Inline = ParseDeclarations(Element.attribute("style").value());
    if (Sheet.Rules.empty() && Inline.empty())
        return;
    // What wins of each property from the sheet, normal and important.
    std::array<std::array<const TRanked*, 2>, PropertyCount> Best{};
    // Compares by rank, so the order in which the buckets are visited does not matter. It stores
    // the item's address, so items must stay where they are until the winners are written out.
    const auto Take = [&](const TRanked& Item) {
        const TRanked*& Slot = Best[Item.Property][Item.Important ? 1 : 0];
        if (!Slot || Slot->Rank <= Item.Rank)
            Slot = &Item;
    };
    const auto TakeAll = [&](const auto& Map, std::string_view Key) {
        if (const auto Found = Map.find(std::string(Key)); Found != Map.end())
            for (const TRanked& Item : Found->second)
                Take(Item);
    };
    const std::string_view Id = Element.attribute("id").value();
    const std::string_view Classes = Element.attribute("class").value();
    // The simple rules come from four places, those for any element, its type, its id and each of
    // its classes, and are taken without a call of RuleMatches.
    for (const TRanked& Item : Universal)
        Take(Item);
    TakeAll(ByType, Element.name());
    if (!Id.empty())
        TakeAll(ById, Id);
    ForEachClass(Classes, [&](std::string_view Class) { TakeAll(ByClass, Class); });
    std::vector<TRanked> Matched;
    std::vector<const TRule*> Candidates;
    if (!Others.empty()) {
        // The names of the element and of its ancestors, "" standing for no name.
        std::vector<std::string> Names{"*"}, Above{""};
        AddNames(Element, Names);
        for (pugi::xml_node Ancestor = Element.parent(); Ancestor.type() == pugi::node_element;
             Ancestor = Ancestor.parent())
            AddNames(Ancestor, Above);
        // Nested groups repeat the same names; without this step each repetition would add the
        // same rules to Candidates again.
        std::ranges::sort(Above);
        Above.erase(std::unique(Above.begin(), Above.end()), Above.end());
        for (const std::string& Name : Names)
            if (const auto Found = Others.find(Name); Found != Others.end())
                for (const std::string& Ancestor : Above)
                    if (const auto Rules = Found->second.find(Ancestor); Rules != Found->second.end())
                        Candidates.insert(Candidates.end(), Rules->second.begin(), Rules->second.end());
    }
    // A rule found under two of the element's names is tried once.
    std::ranges::sort(Candidates);
    // Sorted by address, which is enough to bring duplicates together; precedence comes from
    // RankOf later.
    Candidates.erase(std::unique(Candidates.begin(), Candidates.end()), Candidates.end());
    for (const TRule* Rule : Candidates) {
        if (!RuleMatches(*Rule, Element))
            continue;
        const auto& Block = Sheet.Blocks[Rule->Block];
        for (std::size_t I = 0; I < Block.size(); ++I)
            if (const auto Property = FindProperty(Block[I].Name))
                Matched.push_back({*Property, Block[I].Important, RankOf(*Rule, I), &Block[I].Value});
    }
    // Taken after Matched is complete, since Take keeps addresses and a growing vector would move
    // its items.
    for (const TRanked& Item : Matched)
        Take(Item);
    // Each round lets the style attribute overwrite the sheet, and the important round overwrites
    // the normal one. With fill="red", a rule of blue !important and a style attribute of green,
    // the first round ends at green and the second at blue.
    for (const bool Important : {false, true}) {
        for (std::size_t P = 0; P < PropertyCount; ++P)
            if (const TRanked* Winner = Best[P][Important ? 1 : 0])
                Declared[P] = *Winner->Value;
        for (const TDeclaration& Item : Inline)
            if (Item.Important == Important)
                if (const auto Property = FindProperty(Item.Name); Property && Accepts(*Property, Item.Value))
                    Declared[*Property] = Item.Value;
    }
}

TCascade::TCascade(TSvgDocument& Document) : Document(Document)
{
    for (const pugi::xml_node Style : Document.StyleElements())
        ReadStyleElement(Document, Style, Sheet);
    // Unreadable declarations go before any rank is compared, so that they cannot beat a readable
    // one of lower rank. It also has to happen before the buckets are filled, because erasing
    // moves the declarations the buckets point to.
    for (auto& Block : Sheet.Blocks)
        std::erase_if(Block, [](const TDeclaration& Item) {
            const auto Property = FindProperty(Item.Name);
            return Property && !Accepts(*Property, Item.Value);
        });
    for (const TRule& Rule : Sheet.Rules) {
        const TCompoundSelector& Subject = Rule.Selector.back();
        if (!IsSimple(Rule)) {
            // Filed under a name of the subject and one of an ancestor, with a pointer to the rule
            // in Sheet, whose rules must therefore stay in place.
            Others[KeyOf(Subject)][AncestorKey(Rule)].push_back(&Rule);
            continue;
        }
        // IsSimple has allowed one name at most, so the first one found here is the rule's whole
        // condition.
        std::vector<TRanked>& Bucket = !Subject.Id.empty()           ? ById[Subject.Id]
                                       : !Subject.Classes.empty()    ? ByClass[Subject.Classes.front()]
                                       : Subject.Type.empty() || Subject.Type == "*" ? Universal
                                                                     : ByType[Subject.Type];
        const auto& Block = Sheet.Blocks[Rule.Block];
        for (std::size_t I = 0; I < Block.size(); ++I)
            if (const auto Property = FindProperty(Block[I].Name))
                Bucket.push_back({*Property, Block[I].Important, RankOf(Rule, I), &Block[I].Value});
        // Folded as it grows, so that a million rules of one name hold no more than one.
        if (Bucket.size() > 4 * PropertyCount)
            Fold(Bucket);
    }
    // A bucket can still hold up to 188 items, four for each of the 47 properties. A last fold
    // brings it down to two per property, which bounds what Declare goes through for each element.
    for (auto* Map : {&ByType, &ById, &ByClass})
        for (auto& [Key, Bucket] : *Map)
            Fold(Bucket);
    Fold(Universal);
}

void TCascade::Compute(pugi::xml_node Element, const TStyle& Parent, const TViewport& Viewport, TStyle& Style) const
{
    TDeclared Declared{};
    std::vector<TDeclaration> Inline;
    Declare(Element, Declared, Inline);
    // Parent and Style must be different objects: Parent is read again below for the font size and
    // opacity, after the reset has changed Style.
    Style = Parent;
    ResetUninherited(Style);
    // Relative sizes refer to the parent's font size. With a parent at 20, "1.5em" and "150%" both
    // give 30, "2ex" gives 20 and "larger" 24. A negative or unreadable size gives no value, and
    // the inherited one stays.
    const auto FontSize = [&](std::string_view Text) -> std::optional<double> {
        const std::pair<std::string_view, double> Keywords[] = {
            {"xx-small", 9}, {"x-small", 10}, {"small", 13}, {"medium", 16}, {"large", 18}, {"x-large", 24},
            {"xx-large", 32}, {"smaller", Parent.FontSize / 1.2}, {"larger", Parent.FontSize * 1.2}};
        for (const auto& [Word, Size] : Keywords)
            if (Text == Word)
                return Size;
        const auto Length = ParseLength(Text);
        if (!Length || Length->Value < 0)
            return std::nullopt;
        if (Length->Unit == TLengthUnit::Em || Length->Unit == TLengthUnit::Percent)
            return Length->Value * Parent.FontSize / (Length->Unit == TLengthUnit::Percent ? 100 : 1);
        if (Length->Unit == TLengthUnit::Ex)
            return Length->Value * Parent.FontSize / 2;
        return AbsoluteUserUnits(*Length);
    };
    if (const std::string_view Text = Trim(Declared[pFontSize]); !Text.empty() && Text != "inherit")
        Style.FontSize = FontSize(Text).value_or(Style.FontSize);
    // Lengths in em and ex refer to the element's own font size.
    TViewport Own = Viewport;
    // The font size therefore has to be settled before any other length is read.
    Own.FontSize = Style.FontSize;
    // No value means that Style keeps what it holds: the parent's value for an inherited property,
    // the initial one for a property that was reset. This is why the unreadable cases below fall
    // back on Style's own field.
    const auto Value = [&](TProperty Property) -> std::optional<std::string_view> {
        const std::string_view Text = Trim(Declared[Property]);
        if (Text.empty() || Text == "inherit" || Text == "unset")
            return std::nullopt;
        return Text;
    };
    // A system colour is the user's, which a drawable cannot follow.
    for (const TProperty Painted : {pFill, pStroke, pColor})
        if (const auto V = Value(Painted); V && SystemColor(*V))
            Document.Note("system colour", "drawn as a light colour scheme shows it", Element);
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
    // The attribute's text was not checked by Accepts, so a word that is neither of the two can
    // arrive here and leaves the inherited rule in force.
    if (const auto V = Value(pFillRule))
        Style.FillEvenOdd = *V == "evenodd" ? true : *V == "nonzero" ? false : Style.FillEvenOdd;
    if (const auto V = Value(pClipRule))
        Style.ClipEvenOdd = *V == "evenodd" ? true : *V == "nonzero" ? false : Style.ClipEvenOdd;
    if (const auto V = Value(pStrokeWidth)) {
        const auto Width = ParseLength(*V, TAxis::Other, Own);
        if (Width && *Width >= 0)
            Style.StrokeWidth = *Width;
    }
    if (const auto V = Value(pStrokeLinecap))
        Style.Cap = *V == "round" ? TCap::Round : *V == "square" ? TCap::Square : *V == "butt" ? TCap::Butt : Style.Cap;
    // miter-clip and arcs are kept as miter joins with a flag beside them: "arcs" sets Join to
    // Miter, Arcs to true and MiterClip to false. Each readable value sets both flags, so one
    // inherited from the parent does not linger.
    if (const auto V = Value(pStrokeLinejoin)) {
        Style.MiterClip = *V == "miter-clip";
        Style.Arcs = *V == "arcs";
        Style.Join = *V == "round"   ? TJoin::Round
                     : *V == "bevel" ? TJoin::Bevel
                     : (*V == "miter" || *V == "miter-clip" || *V == "arcs") ? TJoin::Miter
                                                                             : Style.Join;
    }
    if (const auto V = Value(pStrokeMiterlimit)) {
        const auto Limit = ParseNumberOrPercent(*V);
        // "4" is taken, while "0.5" and "400%" leave the inherited limit.
        if (Limit && *Limit >= 1 && !V->ends_with('%'))
            Style.MiterLimit = *Limit;
    }
    // Lengths in em and ex are fixed here with this element's font size, because children inherit
    // the result and may have another size. At a font size of 20, 2em becomes 40 and 1ex becomes
    // 10. Percentages stay as they are, to be resolved against a viewport later.
    const auto Absolute = [&](TLength Length) {
        if (Length.Unit == TLengthUnit::Em || Length.Unit == TLengthUnit::Ex)
            return TLength{Length.Value * Style.FontSize / (Length.Unit == TLengthUnit::Ex ? 2 : 1), TLengthUnit::None};
        if (Length.Unit == TLengthUnit::Percent)
            return Length;
        return TLength{*AbsoluteUserUnits(Length), TLengthUnit::None};
    };
    if (const auto V = Value(pStrokeDasharray))
        if (auto Array = ParseDashArray(*V)) {
            for (TLength& Length : Array->Lengths)
                Length = Absolute(Length);
            // An empty list means a solid line and clears an inherited pattern. An empty list
            // marked TooLong is kept, so that the mark is not lost. The array is shared and
            // constant, so copying a style to its children does not copy the lengths.
            Style.DashArray = Array->Lengths.empty() && !Array->TooLong
                                  ? nullptr
                                  : std::make_shared<const TDashArray>(std::move(*Array));
        }
    if (const auto V = Value(pStrokeDashoffset))
        if (const auto Length = ParseLength(*V))
            Style.DashOffset = Absolute(*Length);
    if (const auto V = Value(pPaintOrder))
        Style.PaintOrder = ParsePaintOrder(*V).value_or(Style.PaintOrder);
    if (const auto V = Value(pColor))
        if (const auto Color = ParseSvgColor(*V))
            Style.Color = *Color;
    if (const auto V = Value(pVisibility))
        Style.Visible = *V == "visible" ? true : (*V == "hidden" || *V == "collapse") ? false : Style.Visible;
    // The shorthand first, so that the longhands of the same element override it; a value
    // that is neither none nor a reference is invalid, which keeps the inherited one.
    const auto Marker = [&](TProperty Property, std::string& Id) {
        if (const auto V = Value(Property)) {
            if (*V == "none" || *V == "initial")
                Id.clear();
            else if (auto Reference = UrlReference(*V))
                Id = std::move(*Reference);
        }
    };
    Marker(pMarker, Style.MarkerStart);
    Marker(pMarker, Style.MarkerMid);
    Marker(pMarker, Style.MarkerEnd);
    Marker(pMarkerStart, Style.MarkerStart);
    Marker(pMarkerMid, Style.MarkerMid);
    Marker(pMarkerEnd, Style.MarkerEnd);
    if (const auto V = Value(pDisplay))
        Style.DisplayNone = *V == "none";
    // An unreadable opacity counts as 1. The reset has already put 1 in Style, so an explicit
    // inherit has to be fetched from Parent.
    if (const auto V = Value(pOpacity))
        Style.Opacity = ParseOpacity(*V).value_or(1);
    else if (Trim(Declared[pOpacity]) == "inherit")
        Style.Opacity = Parent.Opacity;
    // none is stored as an empty string, the same as no clip-path at all; other values are kept as
    // text and not resolved here.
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
    if (const auto V = Value(pTransform))
        Style.Transform = *V;
    if (const auto V = Value(pTransformOrigin))
        Style.TransformOrigin = *V;
    // SVG has no padding or border, so content-box is taken as the fill box and border-box as the
    // stroke box; other words give the viewport.
    if (const auto V = Value(pTransformBox))
        Style.TransformBox = *V == "fill-box" || *V == "content-box"   ? TTransformBox::FillBox
                             : *V == "stroke-box" || *V == "border-box" ? TTransformBox::StrokeBox
                                                                        : TTransformBox::ViewBox;
    if (const auto V = Value(pOverflow))
        Style.OverflowVisible = *V == "visible" || *V == "auto";
    if (const auto V = Value(pClip))
        Style.ClipRectangle = *V != "auto";
    if (const auto V = Value(pMaskType))
        Style.MaskByAlpha = *V == "alpha";
    if (const auto V = Value(pColorInterpolation))
        Style.LinearRgb = *V == "linearRGB";
    if (const auto V = Value(pShapeRendering))
        Style.Aliased = *V == "crispEdges" || *V == "optimizeSpeed";
    // Geometry[G] belongs to the property pX + G, so index 2 is the width. For d just the data
    // inside path("...") is stored, the form the d attribute has, so readers need not tell the two
    // apart.
    for (std::size_t G = 0; G < Style.Geometry.size(); ++G)
        if (const auto V = Value(static_cast<TProperty>(pX + G)))
            Style.Geometry[G] = pX + G != pD ? *V : PathFunctionData(*V).value_or(std::string_view());
}

void TCascade::ComputeInTree(pugi::xml_node Element, const TViewport& Viewport, TStyle& Style) const
{
    std::vector<pugi::xml_node> Line;
    // Stops at the document node above the root, which is no element.
    for (pugi::xml_node Node = Element; Node.type() == pugi::node_element; Node = Node.parent())
        Line.push_back(Node);
    Style = TStyle{};
    // Line runs from the element up to the root and is read backwards, so that each style is ready
    // before the element below inherits from it. All of them are computed with the same Viewport.
    for (auto Node = Line.rbegin(); Node != Line.rend(); ++Node) {
        // A copy, because Compute overwrites Style while it still reads the parent.
        const TStyle Parent = Style;
        Compute(*Node, Parent, Viewport, Style);
    }
}

std::string TCascade::Declared(pugi::xml_node Element, std::string_view Property) const
{
    TDeclared Values{};
    std::vector<TDeclaration> Inline;
    Declare(Element, Values, Inline);
    const auto Found = FindProperty(Property);
    // Returned as a copy, since the text may belong to Inline, which ends with this call. inherit
    // comes back as that word, and an unknown property or one without a value as an empty string.
    return Found ? std::string(Trim(Values[*Found])) : std::string();
}

std::uint32_t TCascade::StopColor(pugi::xml_node Stop, std::uint32_t PickedColor) const
{
    // inherit takes the parent's value: the gradient's, and so on up.
    const auto Specified = [&](std::string_view Property) {
        // Climbs for as long as the answer is inherit; if even the outermost element says so, the
        // result is empty and the initial value applies.
        std::string Text = Declared(Stop, Property);
        for (pugi::xml_node Node = Stop.parent(); Text == "inherit" && Node.type() == pugi::node_element;
             Node = Node.parent())
            Text = Declared(Node, Property);
        return Text == "inherit" ? std::string() : Text;
    };
    // Opaque black, the initial stop-color, which also stays when the text is no colour.
    std::uint32_t Color = 0xFF000000u;
    const std::string ColorText = Specified("stop-color");
    if (ascii::EqualsIgnoringCase(ColorText, "currentColor")) {
        // The stop's own color, given on it or inherited from above it.
        Color = PickedColor;
        // The nearest element with a readable color wins, the stop itself included; PickedColor
        // stands in where none up to the root has one.
        for (pugi::xml_node Node = Stop; Node.type() == pugi::node_element; Node = Node.parent())
            if (const auto Parsed = ParseSvgColor(Declared(Node, "color"))) {
                Color = *Parsed;
                break;
            }
    } else if (const auto Parsed = ColorText.empty() ? std::nullopt : ParseSvgColor(ColorText)) {
        Color = *Parsed;
    }
    const std::string OpacityText = Specified("stop-opacity");
    // A missing or unreadable stop-opacity counts as fully opaque.
    return WithAlpha(Color, OpacityText.empty() ? 1.0 : ParseOpacity(OpacityText).value_or(1.0));
}

namespace {

// Matrix turned about Style's transform-origin in the box transform-box names: the
// viewport View, or a shape's fill bounding box. A stroke box, or a box of a group, is
// noted on Document and the viewport's taken.
TMatrix AboutOrigin(TSvgDocument& Document, pugi::xml_node Element, const TMatrix& Matrix, const TStyle& Style,
                    const TViewport& View)
{
    // The box's corner and size, in which the origin's percentages are; the viewport's
    // corner is its user space's origin.
    double Left = 0, Top = 0;
    TViewport Box = View;
    bool OwnBox = false;
    // Moving the origin changes nothing for a pure translation, so without a transform-origin the
    // costly outline of the shape is measured only for a matrix that scales, turns or skews.
    const bool Turns = Matrix.A != 1 || Matrix.B != 0 || Matrix.C != 0 || Matrix.D != 1;
    if (Style.TransformBox != TTransformBox::ViewBox && (!Style.TransformOrigin.empty() || Turns)) {
        const std::string_view Name = LocalName(Element);
        if (Style.TransformBox == TTransformBox::FillBox && IsShapeElement(Name)) {
            OwnBox = true;
            // The shape reads its outline again to draw it, which notes what it finds.
            Document.HoldNotes(true);
            const auto Outline = ShapeOutline(Document, Element, Name, View, Style);
            Document.HoldNotes(false);
            // A shape without a valid outline gets an empty box at 0, 0, so percentages and
            // keywords all fall on that point.
            const TBounds Bounds = Outline ? OutlineBounds(*Outline) : TBounds{};
            Left = Bounds.Valid ? Bounds.MinX : 0;
            Top = Bounds.Valid ? Bounds.MinY : 0;
            Box.Width = Bounds.Valid ? Bounds.Width() : 0;
            Box.Height = Bounds.Valid ? Bounds.Height() : 0;
        } else {
            Document.Note("transform-box", "ignored: the origin is of the viewport", Element);
        }
    }
    // Without an origin, a fill box turns about its upper left corner, while for the viewport that
    // corner is 0, 0 and the matrix needs no change.
    if (Style.TransformOrigin.empty())
        return OwnBox ? Translation(Left, Top) * Matrix * Translation(-Left, -Top) : Matrix;
    // One to three values, keywords or lengths, percentages of the viewport; a keyword of
    // the other axis first, or a single one, says which is which.
    std::vector<std::string_view> Values;
    for (std::size_t I = 0; I < Style.TransformOrigin.size();) {
        // find gives npos after the last value, which min turns into the end of the text; repeated
        // spaces make empty stretches, which are left out.
        const std::size_t End = std::min(Style.TransformOrigin.find(' ', I), Style.TransformOrigin.size());
        if (End > I)
            Values.push_back(std::string_view(Style.TransformOrigin).substr(I, End - I));
        I = End + 1;
    }
    // A third value, the depth, is permitted but not read, as the matrix is flat.
    if (Values.empty() || Values.size() > 3)
        return Matrix;
    // Gives the axis a word belongs to, with 'c' for either, and how far along the box it lies,
    // from 0 to 1.
    const auto Keyword = [](std::string_view Value) -> std::optional<std::pair<char, double>> {
        if (Value == "left" || Value == "top")
            return std::pair{Value == "left" ? 'x' : 'y', 0.0};
        if (Value == "right" || Value == "bottom")
            return std::pair{Value == "right" ? 'x' : 'y', 1.0};
        if (Value == "center")
            return std::pair{'c', 0.5};
        return std::nullopt;
    };
    // A single value leaves the other axis at the centre. "top" becomes "top center", is swapped
    // below to "center top", and ends at half the width and height 0.
    if (Values.size() == 1)
        Values.push_back("center");
    const auto First = Keyword(Values[0]), Second = Keyword(Values[1]);
    // One word on the wrong side is enough to swap: "bottom left" and "center left" both do, while
    // "left center" stays.
    if ((First && First->first == 'y') || (Second && Second->first == 'x'))
        std::swap(Values[0], Values[1]);
    // Measured from the box's corner: with Left 20 and a width of 100, "right" gives 120 and a
    // plain 5 gives 25.
    const auto Coordinate = [&](std::string_view Value, TAxis Axis) -> std::optional<double> {
        const double Start = Axis == TAxis::X ? Left : Top;
        if (const auto Word = Keyword(Value))
            return Start + Word->second * (Axis == TAxis::X ? Box.Width : Box.Height);
        const auto Offset = ParseLength(Value, Axis, Box);
        return Offset ? std::optional(Start + *Offset) : std::nullopt;
    };
    const auto X = Coordinate(Values[0], TAxis::X), Y = Coordinate(Values[1], TAxis::Y);
    // Moves the origin to 0, 0, applies Matrix and moves back. Scaling by 2 about x = 10 keeps 10
    // in place and takes 12 to 14. If either coordinate is unreadable, the origin is left out
    // altogether.
    return X && Y ? Translation(*X, *Y) * Matrix * Translation(-*X, -*Y) : Matrix;
}

} // namespace

TMatrix OwnTransform(TSvgDocument& Document, pugi::xml_node Element, const TStyle& Style, const TViewport& View)
{
    // Style.Transform holds CSS alone, since Declare skips the transform attribute;
    // ElementTransform is asked when CSS gives nothing usable, so a CSS transform replaces the
    // attribute rather than adding to it.
    TMatrix Matrix;
    // A CSS transform that does not parse is left out, as CSS leaves out what it cannot read.
    if (Style.Transform.empty() || !ParseCssTransform(Style.Transform, Matrix))
        Matrix = Document.ElementTransform(Element);
    Matrix = AboutOrigin(Document, Element, Matrix, Style, View);
    // A use's x and y move what it draws after its transform, in its own user space.
    if (LocalName(Element) == "use") {
        const auto Offset = [&](TGeometry Property, TAxis Axis) {
            return ParseLength(GeometryValue(Element, Style, Property), Axis, View).value_or(0);
        };
        // Multiplied on the right, so the offset is applied first and then transformed: with a
        // scale of 2 and x = 10, the content's origin lands at 20. It comes after AboutOrigin, so
        // the offset does not shift the transform's origin.
        Matrix = Matrix * Translation(Offset(TGeometry::X, TAxis::X), Offset(TGeometry::Y, TAxis::Y));
    }
    return Matrix;
}

std::string_view GeometryValue(pugi::xml_node Element, const TStyle& Style, TGeometry Property)
{
    // In the order of TGeometry, as Property indexes both this list and Style.Geometry.
    static constexpr std::array<const char*, static_cast<std::size_t>(TGeometry::Count)> Names = {
        "x", "y", "width", "height", "rx", "ry", "cx", "cy", "r", "d"};
    // A value from CSS goes before the attribute, which in CSS terms ranks below any rule. The
    // result is a view into Style or the document, so it is valid while that Style is neither
    // changed nor destroyed.
    const std::string& Given = Style.Geometry[static_cast<std::size_t>(Property)];
    return Given.empty() ? std::string_view(Element.attribute(Names[static_cast<std::size_t>(Property)]).value())
                         : std::string_view(Given);
}

} // namespace quillmere::detail
