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

TDrawableFrame PrintDrawableFrame(const TViewportMapping& Mapping)
{
    TDrawableFrame Frame;
    TVectorDocument Doc;
    NewVectorDocument(Doc);
    TStringWriter Empty;
    Doc.Document.save(Empty, "", PrintFlags, pugi::encoding_utf8);
    Frame.Empty = std::move(Empty.Text);

    pugi::xml_node Content = Doc.Root;
    // The group's end tag stands on a line of its own, indented like its start tag.
    const char* ContentTail = "";
    Frame.Indent = "  ";
    if (!Mapping.IsIdentity()) {
        AppendText(Doc.Root, "\n");
        AppendText(Doc.Root, "  ");
        Content = Doc.Root.append_child("group");
        AppendText(Doc.Root, "\n");
        Content.append_attribute("android:scaleX").set_value(FormatFloat(Mapping.ScaleX).c_str());
        Content.append_attribute("android:scaleY").set_value(FormatFloat(Mapping.ScaleY).c_str());
        Content.append_attribute("android:translateX").set_value(FormatFloat(Mapping.TranslateX).c_str());
        Content.append_attribute("android:translateY").set_value(FormatFloat(Mapping.TranslateY).c_str());
        Frame.Indent = "    ";
        ContentTail = "  ";
    }
    // A private-use character marks where the path lines go: each is the indent, the
    // element and a line feed, after the line feed that opens the content.
    constexpr std::string_view ContentMark = "\xEE\x80\x80";
    AppendText(Content, "\n");
    AppendText(Content, ContentMark.data());
    AppendText(Content, ContentTail);
    TStringWriter Whole;
    Doc.Document.save(Whole, "", PrintFlags, pugi::encoding_utf8);
    const std::size_t Split = Whole.Text.find(ContentMark);
    Frame.Head = Whole.Text.substr(0, Split);
    Frame.Tail = Whole.Text.substr(Split + ContentMark.size());
    return Frame;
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

TDrawableFrame MakeDrawableFrame(const TViewportMapping& Mapping)
{
    // Most SVGs need no mapping, and a batch of small icons would print this frame for each.
    if (Mapping.IsIdentity()) {
        static const TDrawableFrame Unmapped = PrintDrawableFrame(Mapping);
        return Unmapped;
    }
    return PrintDrawableFrame(Mapping);
}

TDrawableWriter::TDrawableWriter(TLayerSink& Sink, const TDrawableFrame& Frame) : Sink(Sink), Frame(Frame)
{
    Piece.reserve(PieceSize);
    Piece = Frame.Head;
}

void TDrawableWriter::AddPath(std::string_view PathData, std::string_view FillColor, std::string_view StrokeColor)
{
    HasPaths = true;
    Piece.append(Frame.Indent);
    Piece.append("<path android:pathData=\"");
    Piece.append(PathData);
    Piece.append("\" android:fillColor=\"");
    Piece.append(FillColor);
    if (!StrokeColor.empty()) {
        Piece.append("\" android:strokeColor=\"");
        Piece.append(StrokeColor);
    }
    Piece.append("\"/>\n");
    if (Piece.size() >= PieceSize) {
        Sink.Write(Piece);
        Piece.clear();
    }
}

void TDrawableWriter::Finish()
{
    if (!HasPaths) {
        Sink.Write(Frame.Empty);
        return;
    }
    Piece.append(Frame.Tail);
    Sink.Write(Piece);
    Piece.clear();
}

} // namespace quillmere::detail
