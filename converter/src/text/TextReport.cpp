#include "text/TextReport.h"

#include "output/PathPieces.h"

#include "text/ElementStream.h"
#include "svg/ElementKinds.h"
#include "text/PatternScan.h"
#include "text/SvgScanner.h"
#include "text/XmlText.h"
#include "values/Css.h"
#include "values/Number.h"
#include "XmlMarkup.h"

#include <quillmere/Ascii.h>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <unordered_set>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace quillmere::detail {

namespace {

std::string_view LocalName(std::string_view Name)
{
    const std::size_t Colon = Name.rfind(':');
    return Colon == std::string_view::npos ? Name : Name.substr(Colon + 1);
}

// "<name>", as findings name an element.
std::string Tag(std::string_view Name)
{
    std::string Written(1, '<');
    Written.append(Name).push_back('>');
    return Written;
}

// The file's name as findings give it: in double quotes.
std::string Quoted(const std::string& Name)
{
    return '"' + Name + '"';
}

// The attributes the report reads of one element, each the first of its name, found in
// one walk over the element's attributes; its style attribute is split once.
class TElementAttributes {
public:
    enum TName {
        Fill, Stroke, FillRule, Opacity, FillOpacity, Style, Transform, D, Mask, ClipPath, Filter,
        Id, Href, XlinkHref, StopColor, StopOpacity, Display, Visibility, NameCount
    };

    explicit TElementAttributes(std::span<const TAttributeView> Attributes)
    {
        for (const TAttributeView& Attribute : Attributes) {
            for (std::size_t I = 0; I < NameCount; ++I) {
                if (Attribute.Name == Names[I]) {
                    if (!Found[I])
                        Found[I] = &Attribute;
                    break;
                }
            }
        }
        if (Found[Style])
            Styles = ParseDeclarations(Found[Style]->Value);
    }

    // The attribute, null when the element has none of that name.
    const TAttributeView* operator[](TName Name) const { return Found[Name]; }
    const std::vector<TDeclaration>& StyleDeclarations() const { return Styles; }

    // A property: the style attribute wins over the presentation attribute.
    std::optional<std::string_view> Property(TName Name) const
    {
        std::optional<std::string_view> Value;
        if (Found[Name])
            Value = ascii::Trim(Found[Name]->Value);
        for (const TDeclaration& Declaration : Styles) {
            if (Declaration.Name == Names[Name])
                Value = Declaration.Value;
        }
        return Value;
    }

private:
    static constexpr std::array<std::string_view, NameCount> Names = {
        "fill", "stroke", "fill-rule", "opacity", "fill-opacity", "style", "transform", "d", "mask", "clip-path", "filter",
        "id", "href", "xlink:href", "stop-color", "stop-opacity", "display", "visibility"};
    std::array<const TAttributeView*, NameCount> Found{};
    std::vector<TDeclaration> Styles;
};

// Whether an opacity makes what it applies to see-through; one that is no number or
// percentage sets nothing.
bool BelowOne(std::string_view Value)
{
    return ParseNumberOrPercent(Value).value_or(1) < 1;
}

// What one element passes on to its descendants, as far as the report cares.
struct TInherited {
    bool Stroke = false;
    bool EvenOdd = false;
    bool Fill = false;
    bool Transform = false;
    bool Opacity = false;
    bool FillOpacity = false;
    // display="none" on it or around it, which no child undoes.
    bool NotDisplayed = false;
    // visibility hidden or collapse, which a child may make visible again.
    bool Hidden = false;
    // Inside an svg element within the root, whose viewport maps its content.
    bool NestedViewport = false;
    // The innermost container whose content is not drawn as it stands (defs, clipPath, ...),
    // empty outside any.
    std::string_view Container;
};

// What the full reading draws and the text search does not.
constexpr bool OnlyTheFullReadingDraws(std::string_view Name)
{
    return IsOneOf(Name, BasicShapes) || Name == "use";
}

// Findings gathered by kind, each with the offset of its first occurrence; findings at
// one offset keep the order they were added in, or the place reserved for them.
class TCollector {
public:
    void Add(const std::string& Subject, const std::string& Effect, std::size_t Offset, bool Kept)
    {
        Add(Subject, Effect, Offset, Kept, Reserve());
    }
    // A place among the findings at one offset for one that is known only later.
    std::size_t Reserve() { return Places++; }
    void Add(const std::string& Subject, const std::string& Effect, std::size_t Offset, bool Kept, std::size_t Place,
             std::size_t Count = 1)
    {
        auto [It, New] = Index.try_emplace(Subject + '\n' + Effect, Findings.size());
        if (New) {
            Findings.push_back({Subject, Effect, 0, 0, Kept});
            Offsets.emplace_back(Offset, Place);
        }
        Findings[It->second].Count += Count;
        Offsets[It->second] = std::min(Offsets[It->second], std::pair(Offset, Place));
    }
    bool Empty() const { return Findings.empty(); }

    // The findings in the order of their first occurrence, lines counted in Text
    // (every line ends in LF, CR LF or CR); those without an offset come last.
    template <typename TChar>
    TReport Take(std::basic_string_view<TChar> Text)
    {
        std::vector<std::size_t> Order(Findings.size());
        for (std::size_t I = 0; I < Order.size(); ++I)
            Order[I] = I;
        std::stable_sort(Order.begin(), Order.end(), [&](std::size_t A, std::size_t B) { return Offsets[A] < Offsets[B]; });
        TReport Report;
        std::size_t Line = 1;
        std::size_t Counted = 0;
        for (const std::size_t I : Order) {
            if (Offsets[I].first != NoOffset) {
                const std::size_t End = std::max(Counted, std::min(Offsets[I].first, Text.size()));
                Line += LineEnds(Text, Counted, End);
                Counted = End;
                Findings[I].Line = Line;
            }
            Report.push_back(std::move(Findings[I]));
        }
        return Report;
    }

private:
    // The line ends among Text's characters from Begin up to End: each LF, and each CR
    // that no LF follows. Counted whole, most files having no CR at all.
    template <typename TChar>
    static std::size_t LineEnds(std::basic_string_view<TChar> Text, std::size_t Begin, std::size_t End)
    {
        const TChar* First = Text.data() + Begin;
        const TChar* Last = Text.data() + End;
        std::size_t Ends = 0;
        if constexpr (sizeof(TChar) == 1) {
            // A line at a time: memchr crosses a line faster than a count looks at its bytes.
            for (const void* Lf = std::memchr(First, '\n', End - Begin); Lf;) {
                ++Ends;
                const TChar* After = static_cast<const TChar*>(Lf) + 1;
                Lf = std::memchr(After, '\n', static_cast<std::size_t>(Last - After));
            }
        } else {
            Ends = static_cast<std::size_t>(std::count(First, Last, TChar('\n')));
        }
        for (const TChar* Cr = std::find(First, Last, TChar('\r')); Cr != Last; Cr = std::find(Cr + 1, Last, TChar('\r'))) {
            const std::size_t At = static_cast<std::size_t>(Cr - Text.data());
            Ends += At + 1 >= Text.size() || Text[At + 1] != TChar('\n');
        }
        return Ends;
    }

    std::map<std::string, std::size_t> Index;
    TReport Findings;
    // Each finding's first offset and its place there.
    std::vector<std::pair<std::size_t, std::size_t>> Offsets;
    std::size_t Places = 0;
};

// The effects the text search leaves out, each for the properties that have it: a
// mask, a clip or a filter drawn without, wherever the SVG sets it.
struct TIgnoredEffect {
    std::string_view Property;
    std::string_view Effect;
    bool Kept;
};
constexpr std::array<TIgnoredEffect, 3> IgnoredEffects = {{
    {"mask", "ignored: drawn unmasked", true},
    {"clip-path", "ignored: drawn unclipped", true},
    {"filter", "ignored", false},
}};

bool SetsEffect(std::string_view Value)
{
    return !Value.empty() && Value != "none";
}

// What a style sheet sets of what the report names: fill or stroke, and each ignored effect.
struct TSheetProperties {
    bool FillOrStroke = false;
    std::array<bool, IgnoredEffects.size()> Effects{};
};

// What the rules of a sheet, its text in runs, declare.
TSheetProperties SheetProperties(std::span<const std::string_view> Runs)
{
    std::string Text;
    for (const std::string_view Run : Runs)
        Text += Run;
    TStyleSheet Sheet;
    ParseStyleSheet(Text, Sheet);
    TSheetProperties Found;
    for (const std::vector<TDeclaration>& Block : Sheet.Blocks) {
        for (const TDeclaration& Declaration : Block) {
            Found.FillOrStroke = Found.FillOrStroke || Declaration.Name == "fill" || Declaration.Name == "stroke";
            for (std::size_t I = 0; I < IgnoredEffects.size(); ++I)
                Found.Effects[I] = Found.Effects[I] ||
                                   (Declaration.Name == IgnoredEffects[I].Property && SetsEffect(Declaration.Value));
        }
    }
    return Found;
}

// The findings on each element, in document order, with what each passes on to its content.
class TElementReport final : public TElementVisitor {
public:
    TElementReport(TCollector& Found, const TRootProblems& RootProblems,
                   const std::function<bool(std::string_view)>& IsKnownGradient)
        : Found(Found), RootProblems(RootProblems), IsKnownGradient(IsKnownGradient)
    {
    }

    // Whether the root was an svg element; nothing is reported of any other.
    bool RootIsSvg() const { return !NotSvg; }

    // The findings that wait for the whole document: a gradient the text search draws in
    // its first stop's colour is a loss only where its stops hold more than one.
    void Finish()
    {
        for (const auto& [Url, Offset] : GradientUses) {
            const TGradientStops* Stops = StopsOf(Url.substr(5, Url.size() - 6));
            if (Stops && Stops->Colors.size() > 1)
                Found.Add("gradient fill", "drawn in one colour, its first stop's", Offset, true);
        }
    }

    TNext Enter(const TElementView& Element) override
    {
        if (Open.empty()) {
            NotSvg = LocalName(Element.Name) != "svg";
            if (NotSvg)
                return TNext::Stop;
            ReportViewport(Element.Offset);
        }
        TOpenElement& Entered = Open.emplace_back();
        ReportElement(Element, Open.size() > 1 ? Open[Open.size() - 2].Inherited : TInherited{}, Entered);
        return Entered.Style ? TNext::DescendKeepingText : TNext::Descend;
    }

    void Leave(std::span<const std::string_view> Text) override
    {
        const TOpenElement& Left = Open.back();
        if (Left.Style) {
            const TSheetProperties Sheet = SheetProperties(Text);
            if (Sheet.FillOrStroke)
                Found.Add("<style>", "fill and stroke in it not read", Left.Offset, true, Left.SheetPlace);
            for (std::size_t I = 0; I < IgnoredEffects.size(); ++I) {
                if (Sheet.Effects[I])
                    Found.Add(std::string(IgnoredEffects[I].Property) + " in <style>",
                              std::string(IgnoredEffects[I].Effect), Left.Offset, IgnoredEffects[I].Kept);
            }
        }
        if (InGradient && Open.size() == InGradientDepth)
            InGradient = nullptr;
        Open.pop_back();
    }

private:
    // A gradient's own stop colours, with opacity, and the gradient it takes them from when it has none.
    struct TGradientStops {
        std::set<std::string> Colors;
        std::string Href;
    };

    // The stops of the gradient Id, following its href while it has none of its own.
    const TGradientStops* StopsOf(std::string_view Id) const
    {
        for (int Hop = 0; Hop < 32; ++Hop) {
            const auto Found = Gradients.find(std::string(Id));
            if (Found == Gradients.end())
                return nullptr;
            if (!Found->second.Colors.empty() || !Found->second.Href.starts_with('#'))
                return &Found->second;
            Id = std::string_view(Found->second.Href).substr(1);
        }
        return nullptr;
    }

    // Notes a gradient's id and href, or a stop's colour into the gradient it is in.
    void ReadGradient(std::string_view Name, const TElementAttributes& Attributes)
    {
        using enum TElementAttributes::TName;
        if (Name == "linearGradient" || Name == "radialGradient") {
            InGradient = nullptr;
            if (!Attributes[Id])
                return;
            InGradient = &Gradients[std::string(Attributes[Id]->Value)];
            InGradientDepth = Open.size();
            const TAttributeView* Link = Attributes[Href] ? Attributes[Href] : Attributes[XlinkHref];
            if (Link)
                InGradient->Href = ascii::Trim(Link->Value);
        } else if (Name == "stop" && InGradient && Open.size() == InGradientDepth + 1) {
            const std::string Color(Attributes.Property(StopColor).value_or("black"));
            const std::string Alpha(Attributes.Property(StopOpacity).value_or("1"));
            std::string Key = Color + ' ' + Alpha;
            std::ranges::transform(Color, Key.begin(), ascii::ToLower);
            InGradient->Colors.insert(std::move(Key));
        }
    }

    struct TOpenElement {
        TInherited Inherited;
        // A style element's sheet is read once its content is: its finding comes first
        // among the element's own all the same.
        bool Style = false;
        std::size_t Offset = 0;
        std::size_t SheetPlace = 0;
    };

    void ReportViewport(std::size_t RootOffset)
    {
        for (const TRootProblem& Problem : RootProblems)
            Found.Add(Problem.Subject, Problem.Effect, RootOffset, false);
    }

    // The element's own findings, and what it passes on to its content.
    void ReportElement(const TElementView& Element, const TInherited& Parent, TOpenElement& Entered)
    {
        const std::string_view Name = LocalName(Element.Name);
        const std::size_t Offset = Element.Offset;
        TInherited& Inherited = Entered.Inherited = Parent;
        const bool Drawn = Parent.Container.empty();
        if (Drawn && OnlyTheFullReadingDraws(Name))
            Found.Add(Tag(Name), "not drawn", Offset, true);
        // Of the content no reading draws, text and images are common enough to be worth a word.
        if (Drawn && (Name == "text" || Name == "image"))
            Found.Add(Tag(Name), "not drawn", Offset, false);
        if (Name == "style") {
            Entered.Style = true;
            Entered.Offset = Offset;
            Entered.SheetPlace = Found.Reserve();
        }
        using enum TElementAttributes::TName;
        const TElementAttributes Attributes(Element.Attributes);
        if (Name == "linearGradient" || Name == "radialGradient" || Name == "stop")
            ReadGradient(Name, Attributes);
        for (const TDeclaration& Declaration : Attributes.StyleDeclarations()) {
            if (Declaration.Name == "fill" || Declaration.Name == "stroke") {
                Found.Add("style", "fill and stroke in it not read", Offset, true);
                break;
            }
        }
        for (const TElementAttributes::TName Effect : {Mask, ClipPath, Filter}) {
            const TIgnoredEffect& Ignored = IgnoredEffects[Effect - Mask];
            if (const auto Value = Attributes.Property(Effect); Value && SetsEffect(*Value))
                Found.Add(std::string(Ignored.Property), std::string(Ignored.Effect), Offset, Ignored.Kept);
        }
        if (IsOneOf(Name, ReferencedContainers))
            Inherited.Container = Element.Name;
        if (Name == "svg" && Open.size() > 1)
            Inherited.NestedViewport = true;
        if (const auto DisplayValue = Attributes.Property(Display); DisplayValue && *DisplayValue == "none")
            Inherited.NotDisplayed = true;
        if (const auto VisibilityValue = Attributes.Property(Visibility))
            Inherited.Hidden = *VisibilityValue == "hidden" || *VisibilityValue == "collapse";
        if (Attributes[Transform])
            Inherited.Transform = true;
        if (const auto StrokeValue = Attributes.Property(Stroke))
            Inherited.Stroke = *StrokeValue != "none" && *StrokeValue != "transparent";
        if (const auto Rule = Attributes.Property(FillRule))
            Inherited.EvenOdd = *Rule == "evenodd";
        if (const auto OpacityValue = Attributes.Property(Opacity); OpacityValue && BelowOne(*OpacityValue))
            Inherited.Opacity = true;
        if (const auto FillOpacityValue = Attributes.Property(FillOpacity))
            Inherited.FillOpacity = BelowOne(*FillOpacityValue);
        if (Name == "path" && Attributes[D] && !Attributes[D]->Value.empty())
            ReportPath(Element, Attributes, Inherited);
        else if (Attributes.Property(Fill))
            Inherited.Fill = true;
    }

    // Findings on one path element that has path data, given what it inherits.
    void ReportPath(const TElementView& Path, const TElementAttributes& Attributes, const TInherited& Inherited)
    {
        const std::size_t Offset = Path.Offset;
        if (!Inherited.Container.empty())
            Found.Add(Tag(Inherited.Container), "its paths drawn as ordinary paths", Offset, true);
        if (Inherited.Transform)
            Found.Add("transform", "ignored: the path is drawn untransformed", Offset, true);
        if (Inherited.NestedViewport)
            Found.Add("<svg> inside the root", "its viewport ignored: its paths drawn in the root's coordinates", Offset, true);
        if (Inherited.NotDisplayed)
            Found.Add("display=\"none\"", "ignored: the path is drawn all the same", Offset, true);
        else if (Inherited.Hidden)
            Found.Add("visibility", "ignored: the hidden path is drawn all the same", Offset, true);
        if (Inherited.Stroke)
            Found.Add("stroke", "not drawn: paths are only filled", Offset, true);
        if (Inherited.EvenOdd)
            Found.Add("fill-rule=\"evenodd\"", "ignored: holes may come out filled", Offset, true);
        if (Inherited.Opacity)
            Found.Add("opacity", "ignored: drawn opaque", Offset, true);
        if (Inherited.FillOpacity)
            Found.Add("fill-opacity", "ignored: drawn opaque", Offset, true);
        const TAttributeView* Fill = Attributes[TElementAttributes::Fill];
        if (!Fill && !Attributes.Property(TElementAttributes::Fill) && Inherited.Fill)
            Found.Add("fill", "on a group or the root not inherited: the picked colour is used", Offset, true);
        const std::string_view FillValue = Fill ? ascii::Trim(Fill->Value) : std::string_view();
        if (FillValue.starts_with("url(#") && FillValue.ends_with(")")) {
            if (IsKnownGradient(FillValue.substr(5, FillValue.size() - 6)))
                GradientUses.emplace_back(std::string(FillValue), Offset);
            else
                Found.Add(std::string(FillValue), "gradient not found where the text search looks: drawn black", Offset,
                          true);
        }
    }

    TCollector& Found;
    const TRootProblems& RootProblems;
    const std::function<bool(std::string_view)> IsKnownGradient;
    std::vector<TOpenElement> Open;
    bool NotSvg = false;
    std::map<std::string, TGradientStops> Gradients;
    // The gradient whose stops are read, entered at Open's size InGradientDepth.
    TGradientStops* InGradient = nullptr;
    std::size_t InGradientDepth = 0;
    // Each fill of a gradient the text search found, and where.
    std::vector<std::pair<std::string, std::size_t>> GradientUses;
};

// Path tags the text search finds whose d or fill it cannot read: they are in single quotes.
template <typename TChar>
void ReportSingleQuotes(std::basic_string_view<TChar> Text, TCollector& Found)
{
    using TView = std::basic_string_view<TChar>;
    const auto HasSingleQuoted = [](TView Tag, TView Name) {
        for (std::size_t At = Tag.find(Name); At != TView::npos; At = Tag.find(Name, At + 1)) {
            const TChar Before = Tag[At - 1];
            if ((Before == TChar(' ') || (Before >= TChar('\t') && Before <= TChar('\r'))) &&
                Tag.substr(At + Name.size()).starts_with(Ascii<TChar>("='")))
                return true;
        }
        return false;
    };
    for (const TView Tag : FindPathTags(Text)) {
        const std::size_t Offset = static_cast<std::size_t>(Tag.data() - Text.data());
        const bool HasData = ExtractPathData(Tag).has_value();
        if (!HasData && HasSingleQuoted(Tag, Ascii<TChar>("d")))
            Found.Add("d", "in single quotes, not read: the path is left out", Offset, false);
        if (HasData && !ExtractFill(Tag) && HasSingleQuoted(Tag, Ascii<TChar>("fill")))
            Found.Add("fill", "in single quotes, not read: the picked colour is used", Offset, false);
    }
}

// Whether Text holds "='" anywhere; found from the quotes, which most SVGs do not have.
template <typename TChar>
bool HasSingleQuotedAttribute(std::basic_string_view<TChar> Text)
{
    for (std::size_t Quote = FindUnit(Text, 1, TChar('\'')); Quote != Text.npos;
         Quote = FindUnit(Text, Quote + 1, TChar('\''))) {
        if (Text[Quote - 1] == TChar('='))
            return true;
    }
    return false;
}

// Why a file is no SVG, as the report says it, and where in it; empty for an SVG.
struct TNotSvg {
    std::string Reason;
    std::size_t Offset = NoOffset;
};

constexpr std::string_view NoSvgRoot = "not an SVG: no svg root element";

// Reads Xml as a tree of the whole document into Elements, Found being Elements'
// collector; why it is no SVG when its root is no svg element.
TNotSvg ReadTree(std::string_view Xml, TElementReport& Elements, TCollector& Found)
{
    pugi::xml_document Document;
    const pugi::xml_parse_result Parsed =
        Document.load_buffer(Xml.data(), Xml.size(), pugi::parse_cdata | pugi::parse_escapes, pugi::encoding_utf8);
    const pugi::xml_node Root = Document.document_element();
    if (!Root && !Parsed)
        return {std::string("not an SVG: not XML (") + Parsed.description() + ")",
                static_cast<std::size_t>(Parsed.offset)};
    if (!Root || LocalName(Root.name()) != "svg")
        return {std::string(NoSvgRoot)};
    if (!Parsed)
        Found.Add("XML", std::string("not well-formed (") + Parsed.description() +
                             "): the text search may miss paths or find ones that are not there",
                  static_cast<std::size_t>(Parsed.offset), false);
    WalkElement(Root, 0, Elements);
    Elements.Finish();
    return {};
}

// What XML forbids in Xml's markup, and the path tags the text search draws from places
// that hold no element, each named with its place.
void ReportMarkup(std::string_view Xml, TCollector& Found)
{
    const TMarkupScan Markup = ScanMarkup(Xml);
    for (const TMarkupFlaw& Flaw : Markup.Flaws) {
        auto [Subject, Effect] = DescribeFlaw(Flaw);
        Found.Add(Subject, Effect, Flaw.Offset, false, Found.Reserve(), Flaw.Count);
    }
    if (Markup.NotElements.empty() && Markup.RootEnd == std::string_view::npos)
        return;
    std::size_t Next = 0;
    TPathTagScan<char> Tags(Xml);
    while (const auto Tag = Tags.Next()) {
        const std::size_t Offset = static_cast<std::size_t>(Tag->data() - Xml.data());
        if (!ExtractPathData(*Tag))
            continue;
        if (const TNotElementRange* Range = RangeHolding(Markup.NotElements, Offset, Next))
            Found.Add("<path> in " + std::string(DescribeNotElement(Range->Kind)), "drawn though the SVG draws nothing there",
                      Offset, true);
        else if (Offset >= Markup.RootEnd)
            Found.Add("<path> after the root element", "drawn though it is not part of the SVG", Offset, true);
    }
}

enum class TXmlReading { Stream, Tree };

// The findings of Xml read as Reading says; nothing where a stream could read it otherwise
// than a tree.
std::optional<TXmlFindings> ReadXmlBy(TXmlReading Reading, std::string_view Xml, TGradientColors& Gradients,
                                      const TRootProblems& RootProblems, std::size_t PieceSize = StreamPieceSize)
{
    std::optional<std::unordered_set<std::string>> GradientIds;
    const auto IsKnownGradient = [&](std::string_view Id) {
        if (!GradientIds) {
            GradientIds.emplace();
            for (const auto& Entry : Gradients.Map())
                GradientIds->insert(ToUtf8(Entry.first));
        }
        return GradientIds->contains(std::string(Id));
    };
    TCollector Found;
    TElementReport Elements(Found, RootProblems, IsKnownGradient);
    TNotSvg NotSvg;
    if (Reading == TXmlReading::Tree) {
        NotSvg = ReadTree(Xml, Elements, Found);
    } else {
        // Why a file is no SVG is the tree's to say: a stream may stop elsewhere in a broken prolog.
        if (!StreamElements(Xml, Elements, PieceSize) || !Elements.RootIsSvg())
            return std::nullopt;
        Elements.Finish();
    }
    if (!NotSvg.Reason.empty()) {
        // The file's name is the subject, filled in by CompleteReport, which knows it.
        TCollector Only;
        Only.Add("", NotSvg.Reason, NotSvg.Offset, false);
        return TXmlFindings{Only.Take(Xml), false};
    }
    ReportMarkup(Xml, Found);
    return TXmlFindings{Found.Take(Xml), true};
}

TXmlFindings ReadXml(std::string_view Xml, TGradientColors& Gradients, const TRootProblems& RootProblems)
{
    // A tree of the document takes twice the file's size, the pieces a few of their own;
    // a file no larger than a piece is read as one tree, which holds as little and is
    // parsed once rather than cut and parsed in parts.
    if (Xml.size() > StreamPieceSize) {
        if (auto Findings = ReadXmlBy(TXmlReading::Stream, Xml, Gradients, RootProblems))
            return std::move(*Findings);
    }
    return *ReadXmlBy(TXmlReading::Tree, Xml, Gradients, RootProblems);
}

// Read(Xml) for the XML of SvgBytes decoded as Text: the bytes as they are, so that its
// offsets count lines as the file has them; UTF-16 is read from the decoded text instead.
template <typename F>
auto WithXml(std::string_view SvgBytes, std::u16string_view Text, F&& Read)
{
    if (!SvgBytes.starts_with("\xFF\xFE") && !SvgBytes.starts_with("\xFE\xFF"))
        return Read(SvgBytes);
    const std::string Converted = ToUtf8(Text);
    return Read(std::string_view(Converted));
}

// CompleteReport over Text's units, the decoded text or the file's bytes.
template <typename TChar>
TReport Complete(TXmlFindings Xml, std::basic_string_view<TChar> Text, const TTextLayers& Drawn,
                 const std::string& SvgName)
{
    if (!Xml.RootIsSvg) {
        Xml.Findings.front().Subject = Quoted(SvgName);
        return std::move(Xml.Findings);
    }
    // Most SVGs quote every attribute in double quotes: then the path tags need no second search.
    TCollector FromText;
    if (HasSingleQuotedAttribute(Text))
        ReportSingleQuotes(Text, FromText);
    for (const std::size_t Offset : Drawn.Unreadable)
        FromText.Add("d", "not path data Android reads: the path is left out (the full reading draws it up to its first error)",
                     Offset, false);
    for (const std::size_t Offset : Drawn.TooLong)
        FromText.Add("d", TooLongFinding(1).Effect, Offset, false);
    TReport Report = std::move(Xml.Findings);
    for (TFinding& Finding : FromText.Take(Text))
        Report.push_back(std::move(Finding));
    // By line, but a file the XML reading could not finish comes first: it casts doubt on everything else.
    std::stable_sort(Report.begin(), Report.end(), [](const TFinding& A, const TFinding& B) {
        const auto Rank = [](const TFinding& F) {
            return F.Subject == "XML" ? 0 : F.Line == 0 ? static_cast<std::size_t>(-1) : F.Line;
        };
        return Rank(A) < Rank(B);
    });
    if (Drawn.Paths == 0)
        Report.push_back({Quoted(SvgName), "nothing to draw: no path found, the drawables are empty", 0, 0, false});
    return Report;
}

} // namespace

TXmlFindings ReadXmlFindings(std::string_view SvgBytes, std::u16string_view Text, TGradientColors& Gradients,
                             const TRootProblems& RootProblems)
{
    return WithXml(SvgBytes, Text, [&](std::string_view Xml) { return ReadXml(Xml, Gradients, RootProblems); });
}

TXmlFindings ReadXmlFindings(std::string_view SvgBytes, const TByteText&, TGradientColors& Gradients,
                             const TRootProblems& RootProblems)
{
    // Bytes the text search reads as they stand are never UTF-16.
    return ReadXml(SvgBytes, Gradients, RootProblems);
}

std::optional<TXmlFindings> ReadXmlFindingsByStream(std::string_view SvgBytes, std::u16string_view Text,
                                                    TGradientColors& Gradients, const TRootProblems& RootProblems,
                                                    std::size_t PieceSize)
{
    return WithXml(SvgBytes, Text, [&](std::string_view Xml) {
        return ReadXmlBy(TXmlReading::Stream, Xml, Gradients, RootProblems, PieceSize);
    });
}

TXmlFindings ReadXmlFindingsByTree(std::string_view SvgBytes, std::u16string_view Text, TGradientColors& Gradients,
                                   const TRootProblems& RootProblems)
{
    return WithXml(SvgBytes, Text, [&](std::string_view Xml) {
        return *ReadXmlBy(TXmlReading::Tree, Xml, Gradients, RootProblems);
    });
}

TReport CompleteReport(TXmlFindings Xml, std::u16string_view Text, const TTextLayers& Drawn, const std::string& SvgName)
{
    return Complete(std::move(Xml), Text, Drawn, SvgName);
}

TReport CompleteReport(TXmlFindings Xml, const TByteText& Text, const TTextLayers& Drawn, const std::string& SvgName)
{
    return Complete(std::move(Xml), Text.Bytes, Drawn, SvgName);
}

TReport ReportTextReading(std::string_view SvgBytes, std::u16string_view Text, TGradientColors& Gradients,
                          const TRootProblems& RootProblems, const TTextLayers& Drawn, const std::string& SvgName)
{
    return CompleteReport(ReadXmlFindings(SvgBytes, Text, Gradients, RootProblems), Text, Drawn, SvgName);
}

TReport ReportTextReading(std::string_view SvgBytes, const TByteText& Text, TGradientColors& Gradients,
                          const TRootProblems& RootProblems, const TTextLayers& Drawn, const std::string& SvgName)
{
    return CompleteReport(ReadXmlFindings(SvgBytes, Text, Gradients, RootProblems), Text, Drawn, SvgName);
}

} // namespace quillmere::detail
