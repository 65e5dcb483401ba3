/*
 * Reads the root element's sizing attributes by walking forward from the start of the text with
 * one position, past the prolog items, over the element name and then from attribute to attribute.
 * A prolog that does not end or a root that is not svg gives an empty result, whereas a malformed
 * attribute only ends the walk and keeps what was read before it. UTF-16 and byte texts share the
 * same templates and differ only in the Decode step, which runs just for the values that are kept.
 */
#include "text/RootTag.h"

#include "text/PatternScan.h"
#include "text/XmlText.h"

namespace quillmere::detail {

namespace {

constexpr std::size_t NotFound = std::u16string_view::npos;

template <typename TChar>
bool IsXmlSpace(TChar C)
{
    return C == TChar(' ') || C == TChar('\t') || C == TChar('\r') || C == TChar('\n');
}

template <typename TChar>
std::size_t SkipSpaces(std::basic_string_view<TChar> Text, std::size_t Pos)
{
    while (Pos < Text.size() && IsXmlSpace(Text[Pos]))
        ++Pos;
    return Pos;
}

// Where the prolog item at Pos ends (just past it), or NotFound when it does not end.
template <typename TChar>
std::size_t SkipPrologItem(std::basic_string_view<TChar> Text, std::size_t Pos)
{
    const std::basic_string_view<TChar> Rest = Text.substr(Pos);
    if (Rest.starts_with(Ascii<TChar>("<?"))) {
        // The search starts past "<?" so that its question mark cannot also serve as the one in
        // "?>": "<?>" is still open.
        const std::size_t End = Text.find(Ascii<TChar>("?>"), Pos + 2);
        return End == NotFound ? NotFound : End + 2;
    }
    if (Rest.starts_with(Ascii<TChar>("<!--"))) {
        const std::size_t End = Text.find(Ascii<TChar>("-->"), Pos + 4);
        return End == NotFound ? NotFound : End + 3;
    }
    // A document type, whose internal subset in brackets may hold ">".
    std::size_t At = Pos + 2;
    while (At < Text.size() && Text[At] != TChar('>')) {
        // Jumps to the first "]", stepping over any ">" between. In "<!D [<a>]>" At goes from 4 to
        // 8, then to 9, and the result is 10.
        if (Text[At] == TChar('[')) {
            At = Text.find(TChar(']'), At);
            if (At == NotFound)
                return NotFound;
        }
        ++At;
    }
    return At < Text.size() ? At + 1 : NotFound;
}

// ReadRootSvgAttributes, Decode reading a raw attribute value as an XML parser does.
template <typename TChar, typename TDecode>
TViewportAttributes ReadRootAttributes(std::basic_string_view<TChar> Text, TDecode&& Decode)
{
    std::size_t Pos = SkipSpaces(Text, 0);
    while (Text.substr(Pos).starts_with(Ascii<TChar>("<?")) || Text.substr(Pos).starts_with(Ascii<TChar>("<!"))) {
        Pos = SkipPrologItem(Text, Pos);
        // Must come before Pos is used again, since substr throws for a position beyond the end of
        // the text.
        if (Pos == NotFound)
            return {};
        Pos = SkipSpaces(Text, Pos);
    }
    if (Pos >= Text.size() || Text[Pos] != TChar('<'))
        return {};
    const std::size_t NameBegin = ++Pos;
    while (Pos < Text.size() && !IsXmlSpace(Text[Pos]) && Text[Pos] != TChar('/') && Text[Pos] != TChar('>'))
        ++Pos;
    std::basic_string_view<TChar> Name = Text.substr(NameBegin, Pos - NameBegin);
    // Drops a namespace prefix: for "svg:svg" Colon is 3, so four units go and "svg" remains. The
    // comparison below is case-sensitive.
    if (const std::size_t Colon = Name.rfind(TChar(':')); Colon != NotFound)
        Name.remove_prefix(Colon + 1);
    if (Name != Ascii<TChar>("svg"))
        return {};
    TViewportAttributes Attributes;
    while (true) {
        Pos = SkipSpaces(Text, Pos);
        if (Pos >= Text.size() || Text[Pos] == TChar('>') || Text[Pos] == TChar('/'))
            break;
        const std::size_t AttributeBegin = Pos;
        while (Pos < Text.size() && !IsXmlSpace(Text[Pos]) && Text[Pos] != TChar('=') && Text[Pos] != TChar('>'))
            ++Pos;
        const std::basic_string_view<TChar> Attribute = Text.substr(AttributeBegin, Pos - AttributeBegin);
        Pos = SkipSpaces(Text, Pos);
        if (Pos >= Text.size() || Text[Pos] != TChar('='))
            break;
        Pos = SkipSpaces(Text, Pos + 1);
        if (Pos >= Text.size() || (Text[Pos] != TChar('"') && Text[Pos] != TChar('\'')))
            break;
        // Only the quote that opened the value closes it, so the other kind, or a ">", may stand
        // inside.
        const std::size_t Close = Text.find(Text[Pos], Pos + 1);
        if (Close == NotFound)
            break;
        const std::basic_string_view<TChar> Raw = Text.substr(Pos + 1, Close - Pos - 1);
        Pos = Close + 1;
        std::optional<std::string>* Slot = nullptr;
        if (Attribute == Ascii<TChar>("viewBox"))
            Slot = &Attributes.ViewBox;
        else if (Attribute == Ascii<TChar>("width"))
            Slot = &Attributes.Width;
        else if (Attribute == Ascii<TChar>("height"))
            Slot = &Attributes.Height;
        else if (Attribute == Ascii<TChar>("preserveAspectRatio"))
            Slot = &Attributes.PreserveAspectRatio;
        // The first of duplicate attributes wins; Slot is null for names that are not wanted,
        // whose values are skipped undecoded.
        if (Slot && !*Slot)
            *Slot = ToUtf8(Decode(Raw));
    }
    return Attributes;
}

} // namespace

TViewportAttributes ReadRootSvgAttributes(std::u16string_view Text)
{
    return ReadRootAttributes(Text, [](std::u16string_view Raw) { return DecodeAttributeValue(Raw); });
}

TViewportAttributes ReadRootSvgAttributes(const TByteText& Text)
{
    return ReadRootAttributes(Text.Bytes, [&](std::string_view Raw) {
        return DecodeAttributeValue(Widen(Raw, Text.Encoding));
    });
}

} // namespace quillmere::detail
