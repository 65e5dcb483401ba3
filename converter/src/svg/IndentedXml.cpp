/*
 * Builds indented XML by appending to one string, with a stack of the open elements' names and
 * child counts. A start tag stays unended until a first child or the element's close decides
 * between ">" and "/>", so attributes must come before children. Saving wraps the text in the
 * root's tags but closes no element still open.
 */
#include "svg/IndentedXml.h"

#include "XmlText.h"

namespace quillmere::detail {

TIndentedXml::TIndentedXml(std::string_view RootName)
{
    Stack.push_back({RootName, 0});
}

void TIndentedXml::NewLine(std::size_t Level)
{
    Text.push_back('\n');
    Text.append(2 * Level, ' ');
}

void TIndentedXml::Open(std::string_view Name)
{
    // The root's start tag is not in Text: Save ends it.
    if (Stack.back().Children++ == 0 && Stack.size() > 1)
        Text.push_back('>');
    NewLine(Stack.size());
    Text.push_back('<');
    Text.append(Name);
    Stack.push_back({Name, 0});
}

void TIndentedXml::Attribute(std::string_view Name, std::string_view Value)
{
    Text.push_back(' ');
    Text.append(Name);
    Text.append("=\"");
    AppendEscapedAttributeValue(Text, Value);
    Text.push_back('"');
}

void TIndentedXml::Close()
{
    const TOpen Element = Stack.back();
    Stack.pop_back();
    if (Element.Children == 0) {
        Text.append("/>");
        return;
    }
    NewLine(Stack.size());
    Text.append("</");
    Text.append(Element.Name);
    Text.push_back('>');
}

TIndentedXml::TMark TIndentedXml::Mark() const
{
    return {Text.size(), Stack.size(), Stack.back().Children};
}

// The element innermost at Mark must still be open. If it had no child then, the cut also drops
// its ">", and the restored count of 0 makes the next Open write it again.
void TIndentedXml::Rewind(const TMark& Mark)
{
    Text.resize(Mark.Size);
    Stack.resize(Mark.Depth);
    Stack.back().Children = Mark.ParentChildren;
}

void TIndentedXml::Save(std::string_view RootStart, TLayerSink& Sink) const
{
    Sink.Write(RootStart);
    if (Stack.front().Children == 0) {
        Sink.Write("/>");
        return;
    }
    Sink.Write(">");
    Sink.Write(Text);
    Sink.Write("\n</");
    Sink.Write(Stack.front().Name);
    Sink.Write(">");
}

} // namespace quillmere::detail
