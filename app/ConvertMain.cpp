// quillmere-convert: the window's "Convert" for build scripts and batch work.
#include "CommandLine.h"
#include "ConvertAhead.h"
#include "Platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quillmere::cli;

// Whether stdout and stderr go to one file, a terminal say: then each SVG's paths are
// flushed before its warnings, so that the two come out in order. Otherwise the paths
// are written out in blocks.
bool OutputsShareAFile()
{
    return quillmere::platform::SameFile(fileno(stdout), fileno(stderr));
}

// The export draws PNG icons with cairo, whose libraries would double the start-up of every
// plain conversion; it lives in a program of its own, started in this process's place.
[[noreturn]] void StartExport(char** Argv)
{
    const std::string Here = quillmere::platform::ProgramFolder();
    const std::string Beside = Here + ExportProgram;
    const std::string Installed = Here + QUILLMERE_LIBEXEC_DIR "/" + ExportProgram;
    const std::string& Path = quillmere::platform::IsProgram(Beside) ? Beside : Installed;
    PrintError("cannot start " + Path + ": " + quillmere::platform::RunInstead(Path, Argv));
    std::exit(1);
}

// A fresh process takes a page fault for every 4 KiB its large buffers fill, and on a virtual
// machine each costs microseconds: a 30 MB SVG spends more on them than on converting. Told
// so, glibc's malloc asks for huge pages, which cuts that conversion's CPU time by half. The
// setting is read only at start, so for a large input the process starts itself again with
// it, once; other C libraries ignore the variable, and a choice of the user's stands.
void PreferHugePages(const std::vector<off_t>& Sizes, char** Argv)
{
    constexpr off_t LargeInput = 1 << 20;
    if (std::any_of(Sizes.begin(), Sizes.end(), [](off_t Size) { return Size >= LargeInput; }))
        quillmere::platform::RestartWithHugePages(Argv);
}

} // namespace

int main(int Argc, char** Argv)
{
    Argv = quillmere::platform::Utf8Arguments(Argc, Argv);
    quillmere::platform::UseUtf8StandardStreams();
    const TOptions Options = ParseArguments(Argc, Argv);
    if (Options.ResDir)
        StartExport(Argv);
    const TSvgList List = ListSvgs(Options);
    std::vector<std::string> Inputs;
    Inputs.reserve(List.Svgs.size());
    for (const std::string& Svg : List.Svgs)
        Inputs.push_back(ReadPath(Svg));
    const std::vector<off_t> Sizes = RegularFileSizes(Inputs);
    PreferHugePages(Sizes, Argv);
    for (const std::string& Error : List.Errors)
        PrintError(Error);
    std::size_t Failed = List.Errors.size();
    if (Options.OutputDir) {
        std::error_code Error;
        std::filesystem::create_directories(*Options.OutputDir, Error);
        if (Error) {
            PrintError("Cannot create folder \"" + *Options.OutputDir + "\". " + Error.message());
            return 1;
        }
    }
#ifdef SIGXFSZ
    // A file grown past the size limit fails its write with a message instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Everything open files can cost: a batch keeps the drawables of many SVGs open until
    // they are written together.
    quillmere::platform::RaiseOpenFileLimit();
    // Three drawables an SVG, and the inputs the workers read, before the workers start.
    if (Inputs.size() > 1)
        quillmere::platform::ReserveOpenFiles(3 * Inputs.size() + 64);
    // Every SVG is converted first; their drawables are then written with one flush.
    quillmere::TConvertBatch Batch(Options.Convert);
    Batch.ProtectInputs(Inputs);
    struct TAdded {
        quillmere::TOutputPaths Paths;
        quillmere::TReport Report;
    };
    std::vector<TAdded> Added;
    TConvertAhead Ahead(Inputs, Sizes, Options.Convert);
    for (std::size_t I = 0; I < Inputs.size(); ++I) {
        const std::string& Svg = Inputs[I];
        const quillmere::TOutputPaths Paths = OutputPathsOf(List.Svgs[I], Options);
        try {
            std::optional<quillmere::TDrawables> Drawables = Ahead.Take(I);
            quillmere::TReport Report =
                Drawables ? Batch.Add(Svg, Paths, std::move(*Drawables)) : Batch.Add(Svg, Paths);
            Added.push_back({Paths, std::move(Report)});
            continue;
        } catch (...) {
            ReportFailure(Svg, Options);
        }
        ++Failed;
    }
    std::size_t Converted = 0;
    std::size_t WithFindings = 0;
    const bool SharedOutput = OutputsShareAFile();
    const auto Results = Batch.Commit();
    for (std::size_t I = 0; I < Results.size(); ++I) {
        if (!Results[I].Error.empty()) {
            PrintError(Results[I].Error);
            ++Failed;
            continue;
        }
        const quillmere::TOutputPaths& Paths = Added[I].Paths;
        std::printf("%s\n%s\n%s\n", Paths.Foreground.c_str(), Paths.Monochrome.c_str(), Paths.Background.c_str());
        if (SharedOutput)
            std::fflush(stdout);
        Warn(Results[I].SvgPath, Added[I].Report, Options);
        ++Converted;
        WithFindings += Added[I].Report.empty() ? 0 : 1;
    }
    // A folder that named no SVG counts as one input that failed.
    const std::size_t Count = Inputs.size() + List.Errors.size();
    if (Count > 1)
        std::fprintf(stderr, "%s: %zu SVGs: %zu converted, %zu of them with warnings; %zu failed\n", Program, Count,
                     Converted, WithFindings, Failed);
    return Failed == 0 ? 0 : 1;
}
