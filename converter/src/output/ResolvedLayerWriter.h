// The foreground and monochrome drawables of resolved paths.
#pragma once

#include "output/LayerSink.h"
#include "svg/IndentedXml.h"
#include "svg/ResolvedPaths.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::detail {

// Writes each resolved path into both layers: the foreground as it draws, the monochrome
// in white keeping only the alpha. Numbers have at most Precision significant digits.
class TResolvedLayerWriter : public TResolvedSink {
public:
    explicit TResolvedLayerWriter(int Precision) : Precision(Precision) {}

    // Room for Size bytes of elements in each layer.
    void Reserve(std::size_t Size);
    void OpenClip(const TOutline& Outline) override;
    void CloseClip() override;
    void AddPath(const TResolvedPath& Path) override;
    // Writes both drawables whole to Layers.
    void Save(const TLayerSinks& Layers) const;

private:
    // A solid colour as an attribute; true for a gradient, which WriteGradient then
    // writes as Android's inline resource. The monochrome layer keeps only the alpha.
    bool WriteColor(TIndentedXml& Layer, std::string_view ColorName, std::string_view AlphaName,
                    const TResolvedPaint& Paint, bool IsMonochrome);
    void WriteGradient(TIndentedXml& Layer, std::string_view ColorName, const TResolvedGradient& Gradient,
                       bool IsMonochrome);
    // The declaration and the root's start tag as the text search writes them, open for its end.
    std::string VectorStartTag() const;

    int Precision;
    // Drawn elements go to the same place in both.
    TIndentedXml Foreground{"vector"};
    TIndentedXml Monochrome{"vector"};
    // Where each open clip began, to take it back when nothing is drawn under it.
    std::vector<TIndentedXml::TMark> Clips;
    bool HasGradients = false;
};

} // namespace quillmere::detail
