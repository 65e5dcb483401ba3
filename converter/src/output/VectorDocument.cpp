#include "output/VectorDocument.h"

#include <charconv>
#include <exception>

namespace quillmere::detail {

namespace {

constexpr const char* AndroidNamespace = "http://schemas.android.com/apk/res/android";

class TStringWriter : public pugi::xml_writer {
public:
    void write(const void* Data, size_t Size) override { Text.append(static_cast<const char*>(Data), Size); }
    std::string Text;
};

constexpr auto PrintFlags = pugi::format_raw | pugi::format_no_declaration;

void AppendText(pugi::xml_node Parent, const char* Text)
{
    Parent.append_child(pugi::node_pcdata).set_value(Text);
}

// The shortest text that reads back as the same single-precision number, which is
// what Android keeps; never a negative zero.
std::string FormatFloat(double Value)
{
    char Text[32];
    const auto Result = std::to_chars(Text, Text + sizeof Text, static_cast<float>(Value) + 0.0f);
    return std::string(Text, Result.ptr);
}

} // namespace

void NewVectorDocument(TVectorDocument& Doc)
{
    Doc.Document.reset();
    pugi::xml_node Declaration = Doc.Document.append_child(pugi::node_declaration);
    Declaration.append_attribute("version").set_value("1.0");
    Declaration.append_attribute("encoding").set_value("utf-8");
    Doc.Root = Doc.Document.append_child("vector");
    Doc.Root.append_attribute("xmlns:android").set_value(AndroidNamespace);
    Doc.Root.append_attribute("android:width").set_value("108dp");
    Doc.Root.append_attribute("android:height").set_value("108dp");
    Doc.Root.append_attribute("android:viewportWidth").set_value("108.0");
    Doc.Root.append_attribute("android:viewportHeight").set_value("108.0");
}

TDrawableWriter::TDrawableWriter(TLayerSink& Sink, const TViewportMapping& Mapping) : Sink(Sink)
{
    NewVectorDocument(Doc);
    Content = Doc.Root;
    // The group's end tag stands on a line of its own, indented like its start tag.
    const char* ContentTail = "";
    if (!Mapping.IsIdentity()) {
        AppendText(Doc.Root, "\n");
        AppendText(Doc.Root, "  ");
        Content = Doc.Root.append_child("group");
        AppendText(Doc.Root, "\n");
        Content.append_attribute("android:scaleX").set_value(FormatFloat(Mapping.ScaleX).c_str());
        Content.append_attribute("android:scaleY").set_value(FormatFloat(Mapping.ScaleY).c_str());
        Content.append_attribute("android:translateX").set_value(FormatFloat(Mapping.TranslateX).c_str());
        Content.append_attribute("android:translateY").set_value(FormatFloat(Mapping.TranslateY).c_str());
        Indent = "    ";
        ContentTail = "  ";
    }
    // The frame around the content, as pugixml writes it; a private-use character marks
    // where the content goes.
    constexpr std::string_view ContentMark = "\xEE\x80\x80";
    AppendText(Content, ContentMark.data());
    AppendText(Content, ContentTail);
    TStringWriter Frame;
    Doc.Document.save(Frame, "", PrintFlags, pugi::encoding_utf8);
    Content.remove_children();
    const std::size_t Split = Frame.Text.find(ContentMark);
    Head = Frame.Text.substr(0, Split);
    Tail = Frame.Text.substr(Split + ContentMark.size());
}

pugi::xml_node TDrawableWriter::AddPath()
{
    if (Pending == PathsPerBatch)
        WriteBatch();
    ++Pending;
    if (!ContentHasChildren)
        AppendText(Content, "\n");
    ContentHasChildren = true;
    AppendText(Content, Indent);
    pugi::xml_node Path = Content.append_child("path");
    AppendText(Content, "\n");
    return Path;
}

void TDrawableWriter::Finish()
{
    TSinkWriter Writer(Sink);
    if (!Started) {
        // Everything still in memory: one save, the empty root's short form included.
        if (!ContentHasChildren)
            Doc.Root.remove_children();
        else if (Content != Doc.Root)
            AppendText(Content, "  ");
        Doc.Document.save(Writer, "", PrintFlags, pugi::encoding_utf8);
        Writer.Check();
        return;
    }
    WriteBatch();
    Sink.Write(Tail);
}

void TDrawableWriter::WriteBatch()
{
    if (!Started) {
        Started = true;
        Sink.Write(Head);
    }
    TSinkWriter Writer(Sink);
    for (const pugi::xml_node Child : Content.children())
        Child.print(Writer, "", PrintFlags, pugi::encoding_utf8);
    Writer.Check();
    Content.remove_children();
    Pending = 0;
}

} // namespace quillmere::detail
