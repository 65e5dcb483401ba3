#include "Platform.h"
#include "output/DrawableWriter.h"
#include "output/FileIo.h"
#include "output/LayerSink.h"
#include "svg/SvgReading.h"
#include "text/TextReading.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <span>

namespace quillmere {

namespace {

using namespace detail;

void CheckStrict(const TReport& Report, const std::string& SvgName, const TConvertOptions& Options)
{
    if (!Options.Strict)
        return;
    const auto Loss =
        std::ranges::find_if(Report, [](const TFinding& Finding) { return Finding.Kind == TFindingKind::Loss; });
    if (Loss != Report.end())
        throw EStrictError("The SVG file \"" + SvgName + "\" holds what the drawables leave out: " + FormatFinding(*Loss),
                           Report);
}

// From these sizes on a drawable costs a launcher a noticeable stall: Android parses and
// draws vector drawables on the main thread, each element anew whenever the icon is drawn.
constexpr std::size_t LargeDrawableBytes = 1'000'000;
constexpr std::size_t LargeDrawableElements = 5'000;

// Passes a drawable's bytes on, measuring it: its bytes, and its lines, one element a line,
// counted only while the bytes alone do not make it large.
class TMeasuredSink : public TLayerSink {
public:
    explicit TMeasuredSink(TLayerSink& Sink) : Sink(Sink) {}
    void Write(std::string_view Bytes) override
    {
        Sink.Write(Bytes);
        if (Size < LargeDrawableBytes)
            Lines += static_cast<std::size_t>(std::count(Bytes.begin(), Bytes.end(), '\n'));
        Size += Bytes.size();
    }
    std::size_t Size = 0;
    std::size_t Lines = 0;

private:
    TLayerSink& Sink;
};

// The finding on a foreground as large as Foreground measured it; none for one of a usual size.
std::optional<TFinding> LargeDrawableFinding(const TMeasuredSink& Foreground)
{
    if (Foreground.Size < LargeDrawableBytes && Foreground.Lines < LargeDrawableElements)
        return std::nullopt;
    const std::string Elements =
        Foreground.Size < LargeDrawableBytes ? ", " + std::to_string(Foreground.Lines) + " elements" : "";
    return TFinding{"the foreground drawable",
                    "very large (" + std::to_string((Foreground.Size + 512) / 1024) + " KiB" + Elements +
                        "): Android parses and draws it on the main thread, so the launcher may stall",
                    1, 0, false};
}

// Both path layers of SvgBytes into Layers, by the reading Options names; a strict
// conversion with a loss throws before its layers are placed anywhere.
TLayersResult WriteLayers(std::string_view SvgBytes, const std::string& SvgName, const TConvertOptions& Options,
                          const TLayerSinks& Layers)
{
    TMeasuredSink Foreground(Layers.Foreground);
    const TLayerSinks Measured{Foreground, Layers.Monochrome};
    TLayersResult Result = Options.Reading == TReading::Svg ? WriteFullSvgLayers(SvgBytes, SvgName, Options, Measured)
                                                            : WriteTextReading(SvgBytes, SvgName, Options, Measured);
    if (auto Large = LargeDrawableFinding(Foreground))
        Result.Report.push_back(std::move(*Large));
    CheckStrict(Result.Report, SvgName, Options);
    return Result;
}

// Stages the three drawables of SvgPath in Batch as one set, Fill writing their content into
// the staged files and returning the report; on failure nothing of it is staged.
template <typename F>
TReport StageSet(TOutputBatch& Batch, const std::string& SvgPath, const TOutputPaths& Paths, F&& Fill)
{
    const std::string Targets[] = {Paths.Foreground, Paths.Monochrome, Paths.Background};
    Batch.ProtectInput(SvgPath);
    const auto Files = Batch.Stage(SvgPath, Targets);
    try {
        TReport Report = Fill(Files);
        for (const auto& File : Files)
            File->Finish();
        return Report;
    } catch (const std::bad_alloc&) {
        Batch.DropLast();
        throw EConvertError("The SVG file \"" + SvgPath + "\" needs more memory than there is to convert it");
    } catch (...) {
        Batch.DropLast();
        throw;
    }
}

// Reads SvgPath once and stages its three drawables in Batch, streamed into their files.
TReport StageSvg(TOutputBatch& Batch, const std::string& SvgPath, const TOutputPaths& Paths,
                 const TConvertOptions& Options)
{
    const std::string SvgBytes = ReadFileBytes(SvgPath, Options.MaxInputSize);
    return StageSet(Batch, SvgPath, Paths, [&](std::span<const std::unique_ptr<TStagedFile>> Files) {
        TStagedSink Foreground(*Files[0]);
        TStagedSink Monochrome(*Files[1]);
        TReport Report = WriteLayers(SvgBytes, SvgPath, Options, {Foreground, Monochrome}).Report;
        Files[2]->Write(BackgroundDrawable(Options.BackgroundColor));
        return Report;
    });
}

} // namespace

bool ConvertForeground(const std::string& SvgPath, const std::string& XmlPath, TColor FillColor)
{
    const std::string SvgBytes = ReadFileBytes(SvgPath, DefaultMaxInputSize);
    TFileSink Sink(XmlPath);
    WriteTextReadingLayers(SvgBytes, SvgPath, FillColor, &Sink, nullptr);
    Sink.Commit();
    return true;
}

bool ConvertMonochrome(const std::string& SvgPath, const std::string& XmlPath)
{
    const std::string SvgBytes = ReadFileBytes(SvgPath, DefaultMaxInputSize);
    TFileSink Sink(XmlPath);
    WriteTextReadingLayers(SvgBytes, SvgPath, clBlack, nullptr, &Sink);
    Sink.Commit();
    return true;
}

TDrawables ConvertSvgBytes(std::string_view SvgBytes, const std::string& SvgName, const TConvertOptions& Options)
{
    TStringSink Foreground;
    TStringSink Monochrome;
    TDrawables Drawables;
    TLayersResult Result = WriteLayers(SvgBytes, SvgName, Options, {Foreground, Monochrome});
    Drawables.Report = std::move(Result.Report);
    Drawables.Scale = Result.Scale;
    Drawables.Foreground = std::move(Foreground.Text);
    Drawables.Monochrome = std::move(Monochrome.Text);
    Drawables.Background = BackgroundDrawable(Options.BackgroundColor);
    return Drawables;
}

TReport ConvertSvg(const std::string& SvgPath, const TOutputPaths& Paths, const TConvertOptions& Options)
{
    TOutputBatch Batch(Options.Force);
    TReport Report = StageSvg(Batch, SvgPath, Paths, Options);
    const auto Placed = Batch.Commit();
    if (!Placed.front().Error.empty())
        throw EFileWriteError(Placed.front().Error);
    return Report;
}

struct TConvertBatch::TState {
    TConvertOptions Options;
    TOutputBatch Batch;
    // Results of sets placed early, when the batch ran out of files to keep open.
    std::vector<TResult> Placed;
    std::size_t MaxStagedFiles;
};

namespace {

// Half of what the process may open, so the caller keeps room for its own files.
std::size_t StagedFileBudget()
{
    return std::max<std::size_t>(platform::OpenFileLimit() / 2, 3);
}

std::vector<TConvertBatch::TResult> ResultsOf(std::vector<TOutputBatch::TPlaced> Placed)
{
    std::vector<TConvertBatch::TResult> Results;
    Results.reserve(Placed.size());
    for (auto& Set : Placed)
        Results.push_back({std::move(Set.Owner), std::move(Set.Error)});
    return Results;
}

} // namespace

TConvertBatch::TConvertBatch(const TConvertOptions& Options)
    : State(new TState{Options, TOutputBatch(Options.Force), {}, StagedFileBudget()})
{
}

TConvertBatch::~TConvertBatch() = default;

void TConvertBatch::PlaceWhenOutOfFiles()
{
    if (State->Batch.StagedFiles() + 3 > State->MaxStagedFiles) {
        auto Placed = ResultsOf(State->Batch.Commit());
        State->Placed.insert(State->Placed.end(), std::make_move_iterator(Placed.begin()),
                             std::make_move_iterator(Placed.end()));
    }
}

TReport TConvertBatch::Add(const std::string& SvgPath, const TOutputPaths& Paths)
{
    PlaceWhenOutOfFiles();
    return StageSvg(State->Batch, SvgPath, Paths, State->Options);
}

TReport TConvertBatch::Add(const std::string& SvgPath, const TOutputPaths& Paths, TDrawables Drawables)
{
    PlaceWhenOutOfFiles();
    return StageSet(State->Batch, SvgPath, Paths, [&](std::span<const std::unique_ptr<TStagedFile>> Files) {
        Files[0]->Write(Drawables.Foreground);
        Files[1]->Write(Drawables.Monochrome);
        Files[2]->Write(Drawables.Background);
        return std::move(Drawables.Report);
    });
}

void TConvertBatch::ProtectInputs(std::span<const std::string> Paths)
{
    for (const std::string& Path : Paths)
        State->Batch.ProtectInput(Path);
}

std::vector<TConvertBatch::TResult> TConvertBatch::Commit()
{
    std::vector<TResult> Results = std::move(State->Placed);
    State->Placed.clear();
    auto Placed = ResultsOf(State->Batch.Commit());
    Results.insert(Results.end(), std::make_move_iterator(Placed.begin()), std::make_move_iterator(Placed.end()));
    return Results;
}

std::string FormatFinding(const TFinding& Finding)
{
    std::string Text = Finding.Subject + ": " + Finding.Effect;
    std::string Where;
    if (Finding.Count > 1)
        Where = std::to_string(Finding.Count) + " times";
    if (Finding.Line > 0)
        Where += (Where.empty() ? "line " : ", first on line ") + std::to_string(Finding.Line);
    if (!Where.empty())
        Text += " (" + Where + ")";
    return Text;
}

} // namespace quillmere
