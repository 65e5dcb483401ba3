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

// What one command line asks for.
struct TOptions {
    TConvertOptions Convert;
    std::optional<std::string> OutputDir;
    bool Quiet = false;
    std::vector<std::string> Inputs;
    std::optional<std::string> ResDir;
    TAndroidExportOptions Export;
    // Options that only an export into a resource folder takes, as the user wrote them.
    std::vector<std::string> ExportOnly;
};

// The options of Argv; wrong usage, --help and --version end the process with their exit status.
TOptions ParseArguments(int Argc, char** Argv);

// One warning line on stderr for each finding of Svg's report, unless --quiet.
void Warn(const std::string& Svg, const TReport& Report, const TOptions& Options);

// One error line on stderr, after what was printed on stdout.
void PrintError(const std::string& Message);

// Says why Svg could not be converted, for the exception being handled: a strict refusal with
// its findings, a read-only output with the way past it, anything else as it reads.
void ReportFailure(const std::string& Svg, const TOptions& Options);

} // namespace quillmere::cli
