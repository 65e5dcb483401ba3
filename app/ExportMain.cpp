// quillmere-export: quillmere-convert --res, which puts an icon into an Android project.
#include "CommandLine.h"
#include "Platform.h"

#include <csignal>
#include <cstdio>
#include <string>

namespace {

using namespace quillmere::cli;

// Puts the icon into the resource folder as one set, and prints each written file's path.
bool ExportOne(const std::string& Svg, const TOptions& Options)
{
    // The icons are drawn one after another, a few megabytes of pixels each: memory kept
    // in the process when freed is reused, where the kernel would fault in fresh pages.
    quillmere::platform::KeepFreedMemory();
    try {
        quillmere::TAndroidExportOptions Export = Options.Export;
        Export.Convert = Options.Convert;
        const quillmere::TAndroidExport Result = quillmere::ExportAndroidIcon(Svg, *Options.ResDir, Export);
        for (const std::string& Path : Result.Written)
            std::printf("%s\n", Path.c_str());
        for (const std::string& Path : Result.Removed)
            PrintError("removed \"" + Path + "\", the icon in another form");
        std::fflush(stdout);
        Warn(Svg, Result.Report, Options);
        return true;
    } catch (...) {
        ReportFailure(Svg, Options);
    }
    return false;
}

} // namespace

int main(int Argc, char** Argv)
{
    Argv = quillmere::platform::Utf8Arguments(Argc, Argv);
    quillmere::platform::UseUtf8StandardStreams();
    const TOptions Options = ParseArguments(Argc, Argv);
    if (!Options.ResDir) {
        PrintError("the export needs --res DIR");
        return 2;
    }
    const TSvgList List = ListSvgs(Options);
    if (!List.Errors.empty()) {
        PrintError(List.Errors.front());
        return 1;
    }
    if (List.Svgs.size() != 1) {
        PrintError("--res takes one SVG, the folder \"" + Options.Inputs.front() + "\" holds " +
                   std::to_string(List.Svgs.size()));
        return 2;
    }
#ifdef SIGXFSZ
    // A file grown past the size limit fails its write with a message instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    return ExportOne(ReadPath(List.Svgs.front()), Options) ? 0 : 1;
}
