// Throughput of the foreground and monochrome conversions, and of the whole set, on
// generated SVGs of about 3 MB and 30 MB; the figures are input bytes per second,
// file writes included.
#include "SampleSvg.h"

#include "quillmere/SvgXmlConverter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;

// The sample file of the given size, written once per run into the temporary folder.
const std::string& SamplePath(std::size_t Megabytes)
{
    static std::map<std::size_t, std::string> Paths;
    auto& Path = Paths[Megabytes];
    if (Path.empty()) {
        Path = (fs::temp_directory_path() / ("quillmere-bench-" + std::to_string(Megabytes) + "mb.svg")).string();
        const std::string Svg = quillmere::bench::MakeSampleSvg(Megabytes * 1000 * 1000);
        std::ofstream(Path, std::ios::binary).write(Svg.data(), static_cast<std::streamsize>(Svg.size()));
    }
    return Path;
}

std::string OutputPath(const char* Name)
{
    return (fs::temp_directory_path() / Name).string();
}

void BM_ConvertForeground(benchmark::State& State)
{
    const std::string& Svg = SamplePath(static_cast<std::size_t>(State.range(0)));
    const std::string Xml = OutputPath("quillmere-bench-foreground.xml");
    for (auto _ : State)
        benchmark::DoNotOptimize(quillmere::ConvertForeground(Svg, Xml, quillmere::clBlack));
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * fs::file_size(Svg)));
    fs::remove(Xml);
}

void BM_ConvertMonochrome(benchmark::State& State)
{
    const std::string& Svg = SamplePath(static_cast<std::size_t>(State.range(0)));
    const std::string Xml = OutputPath("quillmere-bench-monochrome.xml");
    for (auto _ : State)
        benchmark::DoNotOptimize(quillmere::ConvertMonochrome(Svg, Xml));
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * fs::file_size(Svg)));
    fs::remove(Xml);
}

// The whole set as the window and the command line make it: one read, both path layers,
// the background, and the report's reading of the SVG as XML.
void BM_ConvertSvg(benchmark::State& State)
{
    const std::string& Svg = SamplePath(static_cast<std::size_t>(State.range(0)));
    const quillmere::TOutputPaths Paths{OutputPath("quillmere-bench-set-foreground.xml"),
                                        OutputPath("quillmere-bench-set-monochrome.xml"),
                                        OutputPath("quillmere-bench-set-background.xml")};
    for (auto _ : State)
        benchmark::DoNotOptimize(quillmere::ConvertSvg(Svg, Paths, {}));
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * fs::file_size(Svg)));
    for (const std::string& Path : {Paths.Foreground, Paths.Monochrome, Paths.Background})
        fs::remove(Path);
}

BENCHMARK(BM_ConvertForeground)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertMonochrome)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertSvg)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond);

} // namespace
