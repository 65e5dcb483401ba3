// The vector drawable document both path layers are written into.
#pragma once

#include <pugixml.hpp>

namespace quillmere::detail {

// A vector document and its root element, ready for path elements.
struct TVectorDocument {
    pugi::xml_document Document;
    pugi::xml_node Root;
    // Whether the root has had a child: the line feed that opens its content comes once.
    bool HasChildren = false;
};

// The declaration and the 108 x 108 dp "vector" root with its five attributes.
void NewVectorDocument(TVectorDocument& Doc);

} // namespace quillmere::detail
