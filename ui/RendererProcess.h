// One drawing at a time by the renderer process, quillmere-preview, for the window's previews.
#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QProcess;

namespace quillmere {

// Starts the renderer, hands it its input, takes its picture, and stops it when it takes too long,
// is told to, or is destroyed; no renderer or zombie outlives its drawing.
class TRendererProcess : public QObject {
    Q_OBJECT
public:
    // How long a drawing may take before it is given up.
    static constexpr int TimeLimitMs = 3000;
    // How long a drawing goes on before it counts as slow.
    static constexpr int DrawingSignMs = 150;

    explicit TRendererProcess(QObject* Parent = nullptr);
    ~TRendererProcess() override;

    // quillmere-preview beside this executable, else in its libexec folder.
    QString Program() const { return FProgram; }
    void SetProgram(const QString& Program) { FProgram = Program; }

    // Stops the drawing at work, then runs the renderer with Arguments for a picture of Pixels
    // device pixels at Dpr, followed by TrailerSize bytes. Input is not copied: it must stay as it
    // is until Finished or Stop. A renderer that cannot be started finishes before this returns.
    void Start(const QStringList& Arguments, const char* Input, std::size_t Size, QSize Pixels, qreal Dpr,
               std::size_t TrailerSize = 0);
    // The bytes that followed the picture of the drawing that finished last.
    const QByteArray& Trailer() const { return FTrailer; }
    void Stop();
    bool IsBusy() const { return FProcess != nullptr; }

Q_SIGNALS:
    // The drawing has gone on for DrawingSignMs.
    void Slow();
    // Picture is null unless drawn; Status then tells why, and is empty when there was nothing to
    // draw (the renderer's own verdict, no failure).
    void Finished(QImage Picture, QString Status);

private:
    void Take();

    QString FProgram;
    QProcess* FProcess = nullptr;
    QTimer FTimeLimit;
    QTimer FDrawingSign;
    QSize FPixels;
    qreal FDpr = 1;
    std::size_t FTrailerSize = 0;
    QByteArray FTrailer;
};

// Size in device pixels of Size device-independent pixels at Dpr.
QSize DevicePixels(QSize Size, qreal Dpr);

} // namespace quillmere
