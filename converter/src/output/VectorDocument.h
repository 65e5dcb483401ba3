// The vector drawable document both path layers are written into.
#pragma once

#include "output/LayerSink.h"
#include "output/Viewport.h"

#include <pugixml.hpp>

#include <string>

namespace quillmere::detail {

// A vector document and its root element, ready for path elements.
struct TVectorDocument {
    pugi::xml_document Document;
    pugi::xml_node Root;
};

// The declaration and the 108 x 108 dp "vector" root with its five attributes.
void NewVectorDocument(TVectorDocument& Doc);

// Builds one path layer and writes it to a sink as pugixml prints it, a batch of paths
// at a time, so that a drawable of a hundred thousand paths never holds them all in the
// object model at once. Nothing reaches the sink before the first batch is full. Paths
// go under the root, or, where Mapping is not the identity, under one group that maps
// the SVG's user space onto the viewport.
class TDrawableWriter {
public:
    TDrawableWriter(TLayerSink& Sink, const TViewportMapping& Mapping);
    TDrawableWriter(const TDrawableWriter&) = delete;
    TDrawableWriter& operator=(const TDrawableWriter&) = delete;

    // A new, empty path element, the last of its parent's.
    pugi::xml_node AddPath();
    // Writes what is still held; the sink is not committed.
    void Finish();

private:
    static constexpr std::size_t PathsPerBatch = 512;

    void WriteBatch();

    TLayerSink& Sink;
    TVectorDocument Doc;
    // The root, or the group that maps the viewport.
    pugi::xml_node Content;
    // Whether Content has had a path: the line feed that opens its content comes once.
    bool ContentHasChildren = false;
    const char* Indent = "  ";
    std::string Head;
    std::string Tail;
    bool Started = false;
    std::size_t Pending = 0;
};

} // namespace quillmere::detail
