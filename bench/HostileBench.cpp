// Conversion time on hostile shapes at two sizes ten times apart (about 1 MB and
// 10 MB): linear scanning keeps the larger one within about ten times the smaller.
// Ordinary/10 is a generated icon-like SVG of the same size, for comparison.
#include "HostileSvg.h"
#include "SampleSvg.h"

#include "quillmere/SvgXmlConverter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using quillmere::bench::THostileShape;

std::string WriteInput(const std::string& Name, const std::string& Bytes)
{
    const std::string Path = (fs::temp_directory_path() / ("quillmere-hostile-" + Name + ".svg")).string();
    std::ofstream(Path, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    return Path;
}

void RunConversion(benchmark::State& State, const std::string& Svg)
{
    const std::string Xml = (fs::temp_directory_path() / "quillmere-hostile-out.xml").string();
    for (auto _ : State)
        benchmark::DoNotOptimize(quillmere::ConvertForeground(Svg, Xml, quillmere::clBlack));
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * fs::file_size(Svg)));
    fs::remove(Xml);
    fs::remove(Svg);
}

// Arg: megabytes.
void BM_Hostile(benchmark::State& State, THostileShape Shape, const char* Name)
{
    const std::size_t Bytes = static_cast<std::size_t>(State.range(0)) * 1000 * 1000;
    const std::string Svg = quillmere::bench::MakeHostileSvg(Shape, quillmere::bench::HostileCountFor(Shape, Bytes));
    RunConversion(State, WriteInput(Name, Svg));
}

void BM_Ordinary(benchmark::State& State)
{
    const std::size_t Bytes = static_cast<std::size_t>(State.range(0)) * 1000 * 1000;
    RunConversion(State, WriteInput("ordinary", quillmere::bench::MakeSampleSvg(Bytes)));
}

#define QUILLMERE_HOSTILE(Shape)                                                                                  \
    BENCHMARK_CAPTURE(BM_Hostile, Shape, THostileShape::Shape, #Shape)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)

QUILLMERE_HOSTILE(GradientsStyledOnOneLine);
QUILLMERE_HOSTILE(PathTagsClosedAtTheEnd);
QUILLMERE_HOSTILE(OneHugePathData);
QUILLMERE_HOSTILE(FillsNamingMissingGradients);
QUILLMERE_HOSTILE(Utf16WithUnpairedSurrogates);
BENCHMARK(BM_Ordinary)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
