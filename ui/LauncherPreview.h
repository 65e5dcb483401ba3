// The icon as a launcher will show it: the drawables, not the SVG, drawn in the renderer process
// under the four common masks and as a themed icon on a light and a dark wallpaper. A click on a
// mask, or Enter on the one picked with the arrow keys, asks for a larger view of it.
#pragma once

#include "RendererProcess.h"

#include <quillmere/SvgXmlConverter.h>
#include <quillmere/preview/PreviewProtocol.h>

#include <QDialog>
#include <QImage>
#include <QList>
#include <QWidget>

#include <optional>
#include <string>

namespace quillmere {

// How large the artwork is drawn on the icon's canvas: scaled about its centre, or as large as
// fits into the safe zone.
struct TArtworkSize {
    double Scale = 1.0;
    bool FitSafeZone = false;
    bool operator==(const TArtworkSize&) const = default;
};

class TLauncherPreview : public QWidget {
    Q_OBJECT
public:
    // Each icon's side in device-independent pixels, and the room for its caption below it.
    static constexpr int IconSide = 64;
    static constexpr int CaptionHeight = 15;

    // All six icons at IconSide, three to a row.
    explicit TLauncherPreview(QWidget* Parent = nullptr);
    // Only Shown, in a row, each Side pixels across.
    TLauncherPreview(int Side, QList<preview::TIcon> Shown, QWidget* Parent = nullptr);

    // The same icons as Source, drawn at this preview's size, now and after every change of Source.
    void Follow(TLauncherPreview& Source);

    // The icons of the drawables "Convert" would write for the SVG file's bytes; without Monochrome,
    // the themed icons are the reading's own.
    void SetSvg(std::string SvgBytes, TColor FillColor, TReading Reading, TArtworkSize Size = {},
                std::optional<TMonochrome> Monochrome = std::nullopt);
    // The icons of drawables as written.
    void SetDrawables(const std::string& Foreground, const std::string& Monochrome, const std::string& Background);
    // No icons.
    void Clear();

    // The faint circle of the 66 dp safe zone over each icon: what stays inside is never cut.
    bool SafeZoneShown() const { return FSafeZoneShown; }
    void SetSafeZoneShown(bool Shown);

    // Where each icon is drawn in the six at IconSide, and its caption.
    static QRect IconRect(preview::TIcon Icon);
    static QString Caption(preview::TIcon Icon);
    static QSize SizeHint();
    // Where Icon is drawn here; empty when not shown.
    QRect Area(preview::TIcon Icon) const;
    QSize Extent() const;
    int Side() const { return FSide; }
    const QList<preview::TIcon>& Shown() const { return FShown; }
    // The mask Enter would open, the focus frame's.
    preview::TIcon Current() const { return FCurrent; }

    // Whether icons are shown, and the line shown instead while drawing or after a failure.
    bool HasPicture() const { return !FPicture.isNull(); }
    QString Status() const { return FStatus; }
    // Whether a drawing is at work.
    bool IsDrawing() const { return FRendering->IsBusy(); }

    QString Renderer() const { return FRendering->Program(); }
    void SetRenderer(const QString& Program) { FRendering->SetProgram(Program); }

Q_SIGNALS:
    // A mask was clicked, or Enter pressed on it.
    void MaskChosen(preview::TIcon Mask);
    // What is drawn, or the safe zone's guide, changed.
    void Changed();
    // The icons of an SVG were drawn with the artwork at Scale.
    void ScaleDrawn(double Scale);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void Start(QStringList Arguments, std::string Input);
    void Show(QImage Picture, QString Status);

    TRendererProcess* FRendering;
    // What the renderer was last handed; it reads it uncopied until it finishes or is stopped.
    QStringList FArguments;
    std::string FInput;
    QImage FPicture;
    QString FStatus;
    bool FSafeZoneShown = true;
    int FSide = IconSide;
    QList<preview::TIcon> FShown;
    preview::TIcon FCurrent = preview::TIcon::Circle;
};

// The larger view of one mask and of both themed icons, with the safe zone, following the window's
// launcher preview while open.
class TLauncherView : public QDialog {
    Q_OBJECT
public:
    // Each icon's side in device-independent pixels.
    static constexpr int LargeSide = 256;

    TLauncherView(TLauncherPreview& Source, preview::TIcon Mask, QWidget* Parent);

    TLauncherPreview* Preview() const { return imgLauncherLarge; }

private:
    TLauncherPreview* imgLauncherLarge;
};

} // namespace quillmere
