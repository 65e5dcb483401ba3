// SkSvg1: the window's SVG preview, drawn by librsvg.
#pragma once

#include "SvgDrawing.h"

#include <quillmere/SvgXmlConverter.h>

#include <QImage>
#include <QWidget>

#include <stdexcept>
#include <string>

namespace quillmere {

// A path the preview cannot read from: empty, with a NUL, in a missing folder, or naming no file.
class EPathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A parsed SVG document; empty when the text was no SVG that can be drawn.
class TSvgDocument {
public:
    TSvgDocument() = default;
    explicit TSvgDocument(const std::string& Svg);

    bool IsEmpty() const { return FDrawing.IsEmpty(); }
    // The picture fitted into Size (device-independent pixels) keeping its aspect ratio and centred,
    // rendered at Dpr; when OverrideColor is not 0, a silhouette in that colour. Transparent elsewhere.
    QImage Render(QSize Size, qreal Dpr, TAlphaColor OverrideColor = 0) const;

private:
    TSvgDrawing FDrawing;
};

// Picture with every pixel's coverage kept and its colour replaced by Color (source-in).
QImage Silhouette(QImage Picture, TAlphaColor Color);

class TSvgPreview : public QWidget {
    Q_OBJECT
public:
    explicit TSvgPreview(QWidget* Parent = nullptr);

    // Reads Path as the new source: a byte-order mark picks the encoding, else strict
    // UTF-8, else Windows-1252. Throws EPathError, or EFileOpenError when it cannot be read;
    // the picture is then left as it was.
    void LoadFromFile(const QString& Path);

    // UTF-8 SVG text. The same text again is not parsed again.
    void SetSource(std::string Svg);
    const std::string& Source() const { return FSource; }

    // $AARRGGBB; 0 draws the SVG's own colours.
    void SetOverrideColor(TAlphaColor Color);
    TAlphaColor OverrideColor() const { return FOverrideColor; }

    // How often a source has been parsed since construction.
    int ParseCount() const { return FParseCount; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    std::string FSource;
    TSvgDocument FDocument;
    TAlphaColor FOverrideColor = 0;
    int FParseCount = 0;
    // A 3 MB SVG takes far longer to draw than a repaint may: it is drawn again only for a new
    // source, size or pixel ratio, and a new colour only tints the picture already drawn.
    QImage FPlain;
    QImage FPicture;
};

} // namespace quillmere
