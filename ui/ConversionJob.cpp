#include "ConversionJob.h"

#include "SvgFile.h"

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

namespace quillmere {

namespace {

enum class TStage { Working, Cancelled, Placing };

// Jobs that write, or may write, files now.
std::atomic<int> Writing{0};

// Counts a job as writing for its lifetime.
class TWriting {
public:
    TWriting() { ++Writing; }
    ~TWriting() { --Writing; }
    TWriting(const TWriting&) = delete;
    TWriting& operator=(const TWriting&) = delete;
};

TConversionResult Convert(const TConversionRequest& Request, std::atomic<TStage>& Stage)
{
    TConversionResult Result;
    // Read as the window read it when it was opened, so a file gone since is told in the same words.
    const std::string Svg = ReadRegularFile(QString::fromStdString(Request.SvgPath));
    TConvertOptions Options = Request.Export.Convert;
    Options.FitSafeZone = Request.FitSafeZone;
    TDrawables Drawables = ConvertSvgBytes(Svg, Request.SvgPath, Options);
    if (const auto& Hook = TConversionJob::BeforePlacing())
        Hook();
    TStage Expected = TStage::Working;
    const TWriting Placing;
    if (!Stage.compare_exchange_strong(Expected, TStage::Placing))
        return Result;
    const TOutputFile Files[] = {{Request.Paths.Foreground, Drawables.Foreground},
                                 {Request.Paths.Monochrome, Drawables.Monochrome},
                                 {Request.Paths.Background, Drawables.Background}};
    ReplaceFileSet(Request.SvgPath, Files, Options.Force);
    Result.Report = std::move(Drawables.Report);
    Result.Foreground = std::move(Drawables.Foreground);
    Result.Monochrome = std::move(Drawables.Monochrome);
    Result.Background = std::move(Drawables.Background);
    Result.Scale = Drawables.Scale;
    return Result;
}

TConversionResult Export(const TConversionRequest& Request, std::atomic<TStage>& Stage)
{
    // Counted from the start: a cancelled export still removes what it staged and the folders it
    // made, which the program waits for as it ends.
    const TWriting Exporting;
    CheckReadablePath(QString::fromStdString(Request.SvgPath));
    CheckNotSpecialFile(QString::fromStdString(Request.SvgPath));
    TConversionResult Result;
    std::optional<TStagedAndroidExport> Staged = StageAndroidIcon(
        Request.SvgPath, Request.ResDir, Request.Export, [&Stage] { return Stage == TStage::Cancelled; });
    if (!Staged)
        return Result;
    if (const auto& Hook = TConversionJob::BeforePlacing())
        Hook();
    TStage Expected = TStage::Working;
    if (!Stage.compare_exchange_strong(Expected, TStage::Placing))
        return Result;
    TAndroidExport Exported = Staged->Commit();
    Result.Report = std::move(Exported.Report);
    Result.Scale = Exported.Scale;
    return Result;
}

} // namespace

struct TConversionJob::TState {
    std::atomic<TStage> Stage{TStage::Working};
    bool IsExport = false;
    // The job to tell, or nothing once it is gone; guarded, since the worker posts to it.
    std::mutex Guard;
    TConversionJob* Owner = nullptr;
};

TConversionJob::TConversionJob(QObject* Parent) : QObject(Parent)
{
    qRegisterMetaType<TConversionResult>();
}

TConversionJob::~TConversionJob()
{
    if (const std::shared_ptr<TState> State = FState) {
        Cancel();
        const std::lock_guard Lock(State->Guard);
        State->Owner = nullptr;
    }
}

std::function<void()>& TConversionJob::BeforePlacing()
{
    static std::function<void()> Hook;
    return Hook;
}

QThreadPool& TConversionJob::Pool()
{
    // Never destroyed: a cancelled conversion may still run when the program ends, and ends with it.
    // Room for a few cancelled ones, so that a new conversion never queues behind them.
    static QThreadPool* const Threads = [] {
        auto* Pool = new QThreadPool;
        Pool->setMaxThreadCount(16);
        return Pool;
    }();
    return *Threads;
}

bool TConversionJob::FinishWriting()
{
    while (Writing > 0)
        QThread::msleep(10);
    return Pool().activeThreadCount() > 0;
}

void TConversionJob::Start(TConversionRequest Request)
{
    Cancel();
    auto State = std::make_shared<TState>();
    State->Owner = this;
    State->IsExport = !Request.ResDir.empty();
    FState = State;
    Pool().start([State, Request = std::move(Request)] {
        TConversionResult Result;
        try {
            Result = State->IsExport ? Export(Request, State->Stage) : Convert(Request, State->Stage);
        } catch (const std::bad_alloc&) {
            Result.Error = QStringLiteral("Not enough memory to convert \"%1\"").arg(QString::fromStdString(Request.SvgPath));
        } catch (const std::exception& Error) {
            Result.Error = QString::fromUtf8(Error.what());
        }
        const std::lock_guard Lock(State->Guard);
        if (State->Owner == nullptr || State->Stage == TStage::Cancelled)
            return;
        TConversionJob* const Owner = State->Owner;
        QMetaObject::invokeMethod(
            Owner,
            [Owner, State, Result = std::move(Result)]() mutable {
                if (Owner->FState != State)
                    return;
                Owner->FState.reset();
                Q_EMIT Owner->Finished(std::move(Result));
            },
            Qt::QueuedConnection);
    });
}

bool TConversionJob::CanCancel() const
{
    return FState && FState->Stage == TStage::Working;
}

bool TConversionJob::Cancel()
{
    if (!CanCancel())
        return false;
    TStage Expected = TStage::Working;
    if (!FState->Stage.compare_exchange_strong(Expected, TStage::Cancelled))
        return false;
    FState.reset();
    return true;
}

} // namespace quillmere
