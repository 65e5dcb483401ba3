// The command line of quillmere-convert, which the export program it starts for --res reads too.
#pragma once

#include "quillmere/AndroidExport.h"
#include "quillmere/SvgXmlConverter.h"

#include <optional>
#include <string>
#include <vector>

namespace quillmere::cli {

// The name every message starts with, whichever of the two programs prints it.
constexpr const char* Program = "quillmere-convert";
// The program quillmere-convert --res hands its command line to.
constexpr const char* ExportProgram = "quillmere-export";

// The input that stands for standard input, and the name of its drawables unless --name.
constexpr const char* StdinInput = "-";
constexpr const char* StdinName = "stdin";

// What one command line asks for.
struct TOptions {
    TConvertOptions Convert;
    std::optional<std::string> OutputDir;
    bool Quiet = false;
    // SVGs and folders of SVGs, as given.
    std::vector<std::string> Inputs;
    // --name: the icon's resource name with --res, else the name of the drawables of "-".
    std::optional<std::string> Name;
    std::optional<std::string> ResDir;
    TAndroidExportOptions Export;
    // Options that only an export into a resource folder takes, as the user wrote them.
    std::vector<std::string> ExportOnly;
};

// The options of Argv; wrong usage, --help and --version end the process with their exit status.
TOptions ParseArguments(int Argc, char** Argv);

// The SVGs the inputs name, and why a folder among them named none.
struct TSvgList {
    std::vector<std::string> Svgs;
    std::vector<std::string> Errors;
};

// Options.Inputs with each folder replaced by the *.svg directly in it (any letter case,
// hidden files left out), in name order; a folder that cannot be listed or holds no SVG
// gives an error message instead.
TSvgList ListSvgs(const TOptions& Options);

// The file an input is read from: standard input for "-", else the input itself.
std::string ReadPath(const std::string& Input);

// Where the drawables of Input go: into --output-dir, else beside it, except that the
// drawables of a device, or of a file in a system folder (/dev, /proc, /sys, such as
// /dev/stdin or the /dev/fd/63 of a process substitution), go into the current folder.
// They are named after the input's file name, or after --name ("stdin") for "-".
TOutputPaths OutputPathsOf(const std::string& Input, const TOptions& Options);

// One warning line on stderr for each finding of Svg's report, unless --quiet.
void Warn(const std::string& Svg, const TReport& Report, const TOptions& Options);

// One error line on stderr, after what was printed on stdout.
void PrintError(const std::string& Message);

// Says why Svg could not be converted, for the exception being handled: a strict refusal with
// its findings, a read-only output or the icon in another form with the way past it,
// anything else as it reads.
void ReportFailure(const std::string& Svg, const TOptions& Options);

} // namespace quillmere::cli
