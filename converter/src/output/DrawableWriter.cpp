/*
 * Writes Android vector drawables as text: the plain background as one string, others piece by
 * piece to a sink. MakeDrawableFrame prepares the root's start tag, still without its ">", and the
 * mapping group's attributes; TDrawableWriter starts from these, keeps the open elements on Stack
 * and gathers text in Piece. A start tag is ended only by its first child or by Close, so
 * attributes must be written before children. Finish must come last, as it closes what is open and
 * hands over the remaining text.
 */
#include "output/DrawableWriter.h"

#include "text/XmlText.h"

#include <charconv>

namespace quillmere::detail {
namespace {

constexpr std::string_view Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
// The root's start up to its first size attribute, alike in every drawable.
constexpr std::string_view VectorStart =
    "<vector xmlns:android=\"http://schemas.android.com/apk/res/android\" android:width=\"108dp\"";
constexpr std::string_view PathLayerRootRest =
    " android:height=\"108dp\" android:viewportWidth=\"108.0\" android:viewportHeight=\"108.0\"";
constexpr std::string_view AaptNamespace = " xmlns:aapt=\"http://schemas.android.com/aapt\"";

// The shortest text that reads back as the same single-precision number, which is
// what Android keeps; never a negative zero.
void AppendFloat(std::string& Out, double Value)
{
    char Text[32];
    // Adding 0.0f turns -0.0f into 0.0f and changes no other number. The shortest form of a float
    // is far below 32 characters, so the call cannot run out of room.
    const auto Result = std::to_chars(Text, Text + sizeof Text, static_cast<float>(Value) + 0.0f);
    Out.append(Text, Result.ptr);
}

} // namespace

TDrawableFrame MakeDrawableFrame(const TViewportMapping& Mapping, bool Gradients)
{
    TDrawableFrame Frame;
    Frame.RootStart.append(Declaration).append(VectorStart).append(PathLayerRootRest);
    if (Gradients)
        Frame.RootStart += AaptNamespace;
    // For an identity mapping MappingGroup stays empty, which StartChild takes to mean that no
    // group is wanted.
    if (!Mapping.IsIdentity()) {
        const std::pair<std::string_view, double> Attributes[] = {{" android:scaleX=\"", Mapping.ScaleX},
                                                                  {" android:scaleY=\"", Mapping.ScaleY},
                                                                  {" android:translateX=\"", Mapping.TranslateX},
                                                                  {" android:translateY=\"", Mapping.TranslateY}};
        for (const auto& [Name, Value] : Attributes) {
            Frame.MappingGroup += Name;
            AppendFloat(Frame.MappingGroup, Value);
            Frame.MappingGroup += '"';
        }
    }
    return Frame;
}

std::string BackgroundDrawable(TColor Color)
{
    const std::string C = ColorToHex(Color);
    return std::string(VectorStart) + "\r\n"
           " android:height=\"108dp\"\r\n"
           " android:viewportWidth=\"108\"\r\n"
           " android:viewportHeight=\"108\"\r\n"
           " android:tint=\"" + C + "\">\r\n"
           " <group>\r\n"
           " <path android:fillColor=\"" + C + "\" android:pathData=\"M0 0h108v108H0z\"/>\r\n"
           " </group> \r\n"
           "</vector>\r\n";
}

std::string EscapedAttribute(std::string_view Value)
{
    std::string Out;
    AppendEscapedAttributeValue(Out, Value);
    return Out;
}

TDrawableWriter::TDrawableWriter(TLayerSink& Sink, const TDrawableFrame& Frame) : Sink(Sink), Frame(Frame)
{
    Piece.reserve(PieceSize);
    Piece = Frame.RootStart;
    // With the root on the stack from the start, Stack.size() is the indent level of the next
    // child: 1 for a child of the root.
    Stack.push_back({"vector", 0});
}

void TDrawableWriter::NewLine(std::size_t Level)
{
    constexpr std::string_view Indents = "\n                ";
    if (2 * Level < Indents.size()) {
        // Level 2 takes the first 5 characters, the line break and 4 spaces. Levels too deep for
        // the constant are put together below.
        Piece.append(Indents.substr(0, 2 * Level + 1));
        return;
    }
    Piece.push_back('\n');
    Piece.append(2 * Level, ' ');
}

void TDrawableWriter::StartChild()
{
    // The mapping group holds everything, and is written only once there is something to hold.
    if (Stack.size() == 1 && !Frame.MappingGroup.empty() && Stack.back().Children == 0) {
        // Counts the group as the root's child, so that it is written once and Finish adds an end
        // tag. The group's own ">" comes from the count below, as this call's element is its first
        // child.
        Stack.back().Children = 1;
        Piece.append(">\n  <group");
        Piece.append(Frame.MappingGroup);
        Stack.push_back({"group", 0});
    }
    if (Stack.back().Children++ == 0)
        Piece.push_back('>');
    NewLine(Stack.size());
}

void TDrawableWriter::Open(std::string_view Name)
{
    StartChild();
    Piece.push_back('<');
    Piece.append(Name);
    Stack.push_back({Name, 0});
}

// Value is written as it stands, so it must already be escaped, as EscapedAttribute does.
void TDrawableWriter::Attribute(std::string_view Name, std::string_view Value)
{
    Piece.push_back(' ');
    Piece.append(Name);
    Piece.append("=\"");
    AppendValue(Value);
    Piece.push_back('"');
}

void TDrawableWriter::AppendValue(std::string_view Value)
{
    // A value larger than a piece, a huge path's data, goes straight on instead of
    // being copied once more.
    if (Value.size() < PieceSize) {
        Piece.append(Value);
        return;
    }
    // The gathered text has to reach the sink first, or the value would come out ahead of its own
    // attribute's name.
    Sink.Write(Piece);
    Piece.clear();
    Sink.Write(Value);
}

void TDrawableWriter::Close()
{
    const TOpen Element = Stack.back();
    // Popped before the end tag is written, so that Stack.size() is again the level Open indented
    // the start tag by.
    Stack.pop_back();
    if (Element.Children == 0) {
        Piece.append("/>");
    } else {
        NewLine(Stack.size());
        Piece.append("</");
        Piece.append(Element.Name);
        Piece.push_back('>');
    }
    FlushWhenFull();
}

void TDrawableWriter::FlushWhenFull()
{
    // Looked at only when an element ends, so PieceSize is a threshold and a piece can be longer.
    if (Piece.size() >= PieceSize) {
        Sink.Write(Piece);
        Piece.clear();
    }
}

void TDrawableWriter::AddPath(std::string_view PathData, std::string_view FillColor, std::string_view StrokeColor)
{
    // Open, Attribute and Close in one: most drawables are nothing but these.
    StartChild();
    Piece.append("<path android:pathData=\"");
    AppendValue(PathData);
    Piece.append("\" android:fillColor=\"");
    Piece.append(FillColor);
    // An empty stroke colour leaves its attribute out; the fill colour is written even when empty.
    if (!StrokeColor.empty()) {
        Piece.append("\" android:strokeColor=\"");
        Piece.append(StrokeColor);
    }
    Piece.append("\"/>");
    FlushWhenFull();
}

void TDrawableWriter::Finish()
{
    // This also closes the mapping group, which StartChild opened without a call to Open.
    while (Stack.size() > 1)
        Close();
    Piece.append(Stack.back().Children == 0 ? "/>" : "\n</vector>");
    // StartChild and Close read the top of the stack, so neither may be called from here on.
    Stack.clear();
    Sink.Write(Piece);
    Piece.clear();
}

} // namespace quillmere::detail
