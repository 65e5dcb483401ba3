// SkSvg1: the window's SVG preview, drawn by librsvg in a process of its own.
#pragma once

#include "RendererProcess.h"

#include <quillmere/drawing/SvgDrawing.h>

#include <quillmere/SvgXmlConverter.h>

#include <QImage>
#include <QWidget>

#include <string>

class QEventLoop;
class QPainter;

namespace quillmere {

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
    drawing::TSvgDrawing FDrawing;
};

// Picture with every pixel's coverage kept and its colour replaced by Color (source-in).
QImage Silhouette(QImage Picture, TAlphaColor Color);

// What is shown behind a picture, so that dark and light artwork both stand out on the dark window.
enum class TPreviewBackground { Checkerboard, Light };

// Fills Area with Background.
void PaintPreviewBackground(QPainter& Painter, const QRect& Area, TPreviewBackground Background);

// Draws in a renderer process of its own, so that an SVG librsvg aborts on, or takes ages over,
// cannot take the window down or freeze it: such an SVG shows no picture, and the preview says why.
// A right-click picks the background.
class TSvgPreview : public QWidget {
    Q_OBJECT
public:
    // How long a drawing may take before it is given up.
    static constexpr int TimeLimitMs = TRendererProcess::TimeLimitMs;
    // How long a drawing goes on before the preview says it is at work.
    static constexpr int DrawingSignMs = TRendererProcess::DrawingSignMs;

    explicit TSvgPreview(QWidget* Parent = nullptr);
    ~TSvgPreview() override;

    // UTF-8 SVG text. The same text again is not parsed again. Returns once the new picture is
    // drawn, or given up, handling events meanwhile; the earlier picture stays until then, or until
    // the drawing turns out slow.
    void SetSource(std::string Svg);
    const std::string& Source() const { return FSource; }
    // No source and no picture; Status says why.
    void Clear(QString Status);

    // $AARRGGBB; 0 draws the SVG's own colours.
    void SetOverrideColor(TAlphaColor Color);
    TAlphaColor OverrideColor() const { return FOverrideColor; }

    // The picture scaled about the preview's centre, as the drawables scale the artwork; 1 at first.
    double Scale() const { return FScale; }
    void SetScale(double Scale);

    TPreviewBackground Background() const { return FBackground; }
    void SetBackground(TPreviewBackground Background);

    // Whether a picture is shown, and the line shown instead of one while drawing or after a
    // failure; empty when there is nothing to tell.
    bool HasPicture() const { return !FPlain.isNull(); }
    QString Status() const { return FStatus; }

    // How often a source has been parsed since construction: once for every drawing by the renderer.
    int ParseCount() const { return FParseCount; }

    // The renderer program: quillmere-preview beside this executable, else in its libexec folder.
    QString Renderer() const { return FRendering->Program(); }
    void SetRenderer(const QString& Program) { FRendering->SetProgram(Program); }

Q_SIGNALS:
    // The user picked another background.
    void BackgroundPicked(TPreviewBackground Background);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    void StartRendering(QSize Pixels, qreal Dpr);
    void StopRendering();
    void ShowPlain(QImage Plain, QString Status = QString());

    std::string FSource;
    TAlphaColor FOverrideColor = 0;
    int FParseCount = 0;
    TRendererProcess* FRendering;
    // The local event loop that SetSource waits in, if any.
    QEventLoop* FWaiting = nullptr;
    TPreviewBackground FBackground = TPreviewBackground::Checkerboard;
    double FScale = 1.0;
    QString FStatus;
    // What the latest drawing was asked for; the picture is drawn again only for a new source,
    // size or pixel ratio, and a new colour only tints the picture already drawn.
    QSize FPixels;
    qreal FDpr = 0;
    QImage FPlain;
    QImage FPicture;
};

} // namespace quillmere
