#include "text/RootTag.h"

#include "XmlText.h"

namespace quillmere::detail {

namespace {

constexpr std::size_t NotFound = std::u16string_view::npos;

bool IsXmlSpace(char16_t C)
{
    return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n';
}

std::size_t SkipSpaces(std::u16string_view Text, std::size_t Pos)
{
    while (Pos < Text.size() && IsXmlSpace(Text[Pos]))
        ++Pos;
    return Pos;
}

// Where the prolog item at Pos ends (just past it), or NotFound when it does not end.
std::size_t SkipPrologItem(std::u16string_view Text, std::size_t Pos)
{
    const std::u16string_view Rest = Text.substr(Pos);
    if (Rest.starts_with(u"<?")) {
        const std::size_t End = Text.find(u"?>", Pos + 2);
        return End == NotFound ? NotFound : End + 2;
    }
    if (Rest.starts_with(u"<!--")) {
        const std::size_t End = Text.find(u"-->", Pos + 4);
        return End == NotFound ? NotFound : End + 3;
    }
    // A document type, whose internal subset in brackets may hold ">".
    std::size_t At = Pos + 2;
    while (At < Text.size() && Text[At] != u'>') {
        if (Text[At] == u'[') {
            At = Text.find(u']', At);
            if (At == NotFound)
                return NotFound;
        }
        ++At;
    }
    return At < Text.size() ? At + 1 : NotFound;
}

} // namespace

TViewportAttributes ReadRootSvgAttributes(std::u16string_view Text)
{
    std::size_t Pos = SkipSpaces(Text, 0);
    while (Text.substr(Pos).starts_with(u"<?") || Text.substr(Pos).starts_with(u"<!")) {
        Pos = SkipPrologItem(Text, Pos);
        if (Pos == NotFound)
            return {};
        Pos = SkipSpaces(Text, Pos);
    }
    if (Pos >= Text.size() || Text[Pos] != u'<')
        return {};
    const std::size_t NameBegin = ++Pos;
    while (Pos < Text.size() && !IsXmlSpace(Text[Pos]) && Text[Pos] != u'/' && Text[Pos] != u'>')
        ++Pos;
    std::u16string_view Name = Text.substr(NameBegin, Pos - NameBegin);
    if (const std::size_t Colon = Name.rfind(u':'); Colon != NotFound)
        Name.remove_prefix(Colon + 1);
    if (Name != u"svg")
        return {};
    TViewportAttributes Attributes;
    while (true) {
        Pos = SkipSpaces(Text, Pos);
        if (Pos >= Text.size() || Text[Pos] == u'>' || Text[Pos] == u'/')
            break;
        const std::size_t AttributeBegin = Pos;
        while (Pos < Text.size() && !IsXmlSpace(Text[Pos]) && Text[Pos] != u'=' && Text[Pos] != u'>')
            ++Pos;
        const std::u16string_view Attribute = Text.substr(AttributeBegin, Pos - AttributeBegin);
        Pos = SkipSpaces(Text, Pos);
        if (Pos >= Text.size() || Text[Pos] != u'=')
            break;
        Pos = SkipSpaces(Text, Pos + 1);
        if (Pos >= Text.size() || (Text[Pos] != u'"' && Text[Pos] != u'\''))
            break;
        const std::size_t Close = Text.find(Text[Pos], Pos + 1);
        if (Close == NotFound)
            break;
        const std::u16string_view Raw = Text.substr(Pos + 1, Close - Pos - 1);
        Pos = Close + 1;
        std::optional<std::string>* Slot = nullptr;
        if (Attribute == u"viewBox")
            Slot = &Attributes.ViewBox;
        else if (Attribute == u"width")
            Slot = &Attributes.Width;
        else if (Attribute == u"height")
            Slot = &Attributes.Height;
        else if (Attribute == u"preserveAspectRatio")
            Slot = &Attributes.PreserveAspectRatio;
        if (Slot && !*Slot)
            *Slot = ToUtf8(DecodeAttributeValue(Raw));
    }
    return Attributes;
}

} // namespace quillmere::detail
