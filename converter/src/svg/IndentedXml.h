// Elements written straight as text, laid out as the drawables are: each child on a line
// of its own, two spaces a level, an element without children in its short form.
#pragma once

#include "output/LayerSink.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::detail {

// The elements under one root, whose start tag is written last: attributes it gains
// while its elements are written still go into it.
class TIndentedXml {
public:
    // Where the text stood before an element, to take it back with everything in it.
    struct TMark {
        std::size_t Size = 0;
        std::size_t Depth = 0;
        std::size_t ParentChildren = 0;
    };

    explicit TIndentedXml(std::string_view RootName);

    // Room for Size bytes of elements, so that the text grows fewer times.
    void Reserve(std::size_t Size) { Text.reserve(Size); }
    // Starts an element inside the innermost open one. Name must outlive the element.
    void Open(std::string_view Name);
    // An attribute of the element opened last, which has no child yet; Value is escaped here.
    void Attribute(std::string_view Name, std::string_view Value);
    // Ends the innermost open element.
    void Close();
    // Elements the innermost open element holds so far.
    std::size_t Children() const { return Stack.back().Children; }
    TMark Mark() const;
    // Takes back everything written since Mark, closing what was opened since.
    void Rewind(const TMark& Mark);
    // Writes RootStart (the text up to the root's name and attributes, without the end
    // of its start tag), then the elements and the root's end.
    void Save(std::string_view RootStart, TLayerSink& Sink) const;

private:
    struct TOpen {
        std::string_view Name;
        std::size_t Children = 0;
    };

    void NewLine(std::size_t Level);

    std::string Text;
    std::vector<TOpen> Stack;
};

} // namespace quillmere::detail
