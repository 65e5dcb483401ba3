// The icon as a launcher will show it: the drawables, not the SVG, drawn in the renderer process
// under the four common masks and as a themed icon on a light and a dark wallpaper.
#pragma once

#include "RendererProcess.h"

#include <quillmere/SvgXmlConverter.h>
#include <quillmere/preview/PreviewProtocol.h>

#include <QImage>
#include <QWidget>

#include <string>

namespace quillmere {

class TLauncherPreview : public QWidget {
    Q_OBJECT
public:
    // Each icon's side in device-independent pixels, and the room for its caption below it.
    static constexpr int IconSide = 64;
    static constexpr int CaptionHeight = 15;

    explicit TLauncherPreview(QWidget* Parent = nullptr);

    // The icons of the drawables "Convert" would write for the SVG file's bytes.
    void SetSvg(std::string SvgBytes, TColor FillColor, TReading Reading);
    // The icons of drawables as written.
    void SetDrawables(const std::string& Foreground, const std::string& Monochrome, const std::string& Background);
    // No icons.
    void Clear();

    // The faint circle of the 66 dp safe zone over each icon: what stays inside is never cut.
    bool SafeZoneShown() const { return FSafeZoneShown; }
    void SetSafeZoneShown(bool Shown);

    // Where each icon is drawn, and its caption.
    static QRect IconRect(preview::TIcon Icon);
    static QString Caption(preview::TIcon Icon);
    static QSize SizeHint();

    // Whether icons are shown, and the line shown instead while drawing or after a failure.
    bool HasPicture() const { return !FPicture.isNull(); }
    QString Status() const { return FStatus; }
    // Whether a drawing is at work.
    bool IsDrawing() const { return FRendering->IsBusy(); }

    QString Renderer() const { return FRendering->Program(); }
    void SetRenderer(const QString& Program) { FRendering->SetProgram(Program); }

protected:
    void paintEvent(QPaintEvent* Event) override;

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
};

} // namespace quillmere
