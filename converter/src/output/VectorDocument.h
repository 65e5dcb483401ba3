// The vector drawable document both path layers are written into.
#pragma once

#include "output/LayerSink.h"
#include "viewport/Viewport.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace quillmere::detail {

// A vector document and its root element, ready for path elements.
struct TVectorDocument {
    pugi::xml_document Document;
    pugi::xml_node Root;
};

// The declaration and the 108 x 108 dp "vector" root with its five attributes.
void NewVectorDocument(TVectorDocument& Doc);

// The bytes around a path layer's path elements, as pugixml prints the document of
// NewVectorDocument: the paths go under the root, or, where the mapping is not the
// identity, under one group that maps the SVG's user space onto the viewport.
struct TDrawableFrame {
    // Everything up to the first path's indent.
    std::string Head;
    // Everything after the last path's line.
    std::string Tail;
    // The whole drawable when it has no path: the root in its short form.
    std::string Empty;
    // What stands before each path element on its line.
    std::string_view Indent;
};

// The frame of a path layer whose paths Mapping maps onto the viewport.
TDrawableFrame MakeDrawableFrame(const TViewportMapping& Mapping);

// Writes one path layer to a sink, byte for byte as pugixml would print it, without
// building its elements: a drawable of a hundred thousand paths is written as it comes,
// in pieces of a bounded size. Nothing reaches the sink before the first piece is full.
// Frame must outlive the writer; both layers of a conversion share one.
class TDrawableWriter {
public:
    TDrawableWriter(TLayerSink& Sink, const TDrawableFrame& Frame);
    TDrawableWriter(const TDrawableWriter&) = delete;
    TDrawableWriter& operator=(const TDrawableWriter&) = delete;

    // A path element with these attribute values, each escaped already as
    // AppendEscapedAttributeValue escapes it (both layers write the same path data, which
    // is escaped once); no stroke when StrokeColor is empty.
    void AddPath(std::string_view PathData, std::string_view FillColor, std::string_view StrokeColor = {});
    // Writes what is still held; the sink is not committed.
    void Finish();

private:
    static constexpr std::size_t PieceSize = 64 * 1024;

    TLayerSink& Sink;
    const TDrawableFrame& Frame;
    std::string Piece;
    bool HasPaths = false;
};

} // namespace quillmere::detail
