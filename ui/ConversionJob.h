// Convert and Export at work on a thread of their own, so that the window stays drawn and usable
// however long an SVG takes.
#pragma once

#include <quillmere/AndroidExport.h>
#include <quillmere/SvgXmlConverter.h>

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QThreadPool;

namespace quillmere {

// One conversion or export as the window asks for it.
struct TConversionRequest {
    std::string SvgPath;
    // The three drawables beside the SVG; unused by an export.
    TOutputPaths Paths;
    // Set for an export into this res folder.
    std::string ResDir;
    TAndroidExportOptions Export;
    // Convert only: the artwork scaled to fit the safe zone instead of by Export.Convert.Scale.
    bool FitSafeZone = false;
};

// What became of one request.
struct TConversionResult {
    TReport Report;
    // Empty on success: what the error box says.
    QString Error;
    // The scale the artwork was written at.
    double Scale = 1.0;
    // A conversion's drawables as written.
    std::string Foreground;
    std::string Monochrome;
    std::string Background;
};

// Runs one request at a time off the GUI thread. A cancelled conversion or export writes nothing:
// its files are made first and placed only if it was not cancelled by then; an export stops at the
// next of its files.
class TConversionJob : public QObject {
    Q_OBJECT
public:
    explicit TConversionJob(QObject* Parent = nullptr);
    ~TConversionJob() override;

    void Start(TConversionRequest Request);
    bool IsBusy() const { return FState != nullptr; }
    // Whether Cancel would still keep the files as they are.
    bool CanCancel() const;
    // Ends the wait for the conversion or export at work and drops its files; false (and nothing
    // done) when they are already being placed.
    bool Cancel();

    // Runs on the worker thread once the files are made, before they are placed; a test holds a
    // conversion or an export at work there.
    static std::function<void()>& BeforePlacing();

    // The pool the jobs run in; its threads may outlive the window with a cancelled job.
    static QThreadPool& Pool();
    // Waits for every job that is placing its files or exporting; true when cancelled ones still run,
    // which the program then leaves behind as it ends.
    static bool FinishWriting();

Q_SIGNALS:
    void Finished(TConversionResult Result);

private:
    struct TState;
    std::shared_ptr<TState> FState;
};

} // namespace quillmere

Q_DECLARE_METATYPE(quillmere::TConversionResult)
