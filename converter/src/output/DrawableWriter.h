// The writer of the foreground and monochrome drawables, for both readings: a "vector"
// root of 108 x 108 dp, each element on a line of its own, two spaces a level.
#pragma once

#include "output/LayerSink.h"
#include "quillmere/Colors.h"
#include "viewport/Viewport.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::detail {

// What stands around a drawable's elements, shared by both layers of a conversion.
struct TDrawableFrame {
    // The declaration and the root's start tag, without the end of the tag.
    std::string RootStart;
    // The attributes of the group that maps the SVG's user space onto the viewport;
    // empty where the mapping is the identity and the elements go under the root.
    std::string MappingGroup;
};

// The frame of drawables whose elements Mapping maps onto the viewport; Gradients
// declares the namespace of Android's inline gradients on the root.
TDrawableFrame MakeDrawableFrame(const TViewportMapping& Mapping, bool Gradients = false);

// The whole background drawable in Color, in the fixed form of its own: nine CR LF lines,
// no declaration, the colour both as the square's fill and as the tint.
std::string BackgroundDrawable(TColor Color);

// Value escaped for an attribute in double quotes.
std::string EscapedAttribute(std::string_view Value);

// Writes one drawable to a sink as its elements come, in pieces of a bounded size;
// nothing reaches the sink before the first piece is full. Frame must outlive the writer.
class TDrawableWriter {
public:
    TDrawableWriter(TLayerSink& Sink, const TDrawableFrame& Frame);
    TDrawableWriter(const TDrawableWriter&) = delete;
    TDrawableWriter& operator=(const TDrawableWriter&) = delete;

    // Starts an element inside the innermost open one. Name must outlive the element.
    void Open(std::string_view Name);
    // An attribute of the element opened last, which has no child yet; Value is escaped
    // already, as EscapedAttribute escapes it.
    void Attribute(std::string_view Name, std::string_view Value);
    // Ends the innermost open element.
    void Close();
    // A path element with these attribute values, escaped already; no stroke when
    // StrokeColor is empty.
    void AddPath(std::string_view PathData, std::string_view FillColor, std::string_view StrokeColor = {});
    // Ends what is open and the root and writes what is still held; the sink is not committed.
    void Finish();

private:
    static constexpr std::size_t PieceSize = 64 * 1024;

    struct TOpen {
        std::string_view Name;
        std::size_t Children = 0;
    };

    // Ends the start tag of the innermost open element, or of the mapping group it first
    // opens, and starts the line of a new child.
    void StartChild();
    void NewLine(std::size_t Level);
    // Value at the end of the piece.
    void AppendValue(std::string_view Value);
    void FlushWhenFull();

    TLayerSink& Sink;
    const TDrawableFrame& Frame;
    std::string Piece;
    std::vector<TOpen> Stack;
};

} // namespace quillmere::detail
