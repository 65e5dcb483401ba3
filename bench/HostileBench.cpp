// The one-call conversion (ConvertSvgBytes, what the command line and the window run) on
// hostile shapes at two sizes ten times apart (about 1 MB and 10 MB), under each reading:
// linear scanning keeps the larger one within about ten times the smaller. Ordinary is a
// generated icon-like SVG of the same size, for comparison.
#include "HostileSvg.h"
#include "SampleSvg.h"

#include "quillmere/SvgXmlConverter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using quillmere::bench::THostileShape;

// Converts Svg under the reading the second argument names (0 the text search, 1 the full
// reading); one the reading refuses is timed as far as it gets, and labelled so.
void RunConversion(benchmark::State& State, const std::string& Svg)
{
    quillmere::TConvertOptions Options;
    Options.Reading = State.range(1) == 0 ? quillmere::TReading::Text : quillmere::TReading::Svg;
    bool Refused = false;
    for (auto _ : State) {
        try {
            benchmark::DoNotOptimize(quillmere::ConvertSvgBytes(Svg, "hostile.svg", Options));
        } catch (const quillmere::EConvertError&) {
            Refused = true;
        }
    }
    if (Refused)
        State.SetLabel("refused");
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Svg.size()));
}

// Arguments: megabytes, and the reading.
void BM_Hostile(benchmark::State& State, THostileShape Shape)
{
    const std::size_t Bytes = static_cast<std::size_t>(State.range(0)) * 1000 * 1000;
    RunConversion(State, quillmere::bench::MakeHostileSvg(Shape, quillmere::bench::HostileCountFor(Shape, Bytes)));
}

void BM_Ordinary(benchmark::State& State)
{
    const std::size_t Bytes = static_cast<std::size_t>(State.range(0)) * 1000 * 1000;
    RunConversion(State, quillmere::bench::MakeSampleSvg(Bytes));
}

const std::vector<std::vector<std::int64_t>> SizesAndReadings = {{1, 10}, {0, 1}};

#define QUILLMERE_HOSTILE(Shape)                                                                                  \
    BENCHMARK_CAPTURE(BM_Hostile, Shape, THostileShape::Shape)                                                     \
        ->ArgsProduct(SizesAndReadings)                                                                            \
        ->ArgNames({"MB", "svg"})                                                                                  \
        ->Unit(benchmark::kMillisecond)

QUILLMERE_HOSTILE(GradientsStyledOnOneLine);
QUILLMERE_HOSTILE(PathTagsClosedAtTheEnd);
QUILLMERE_HOSTILE(OneHugePathData);
QUILLMERE_HOSTILE(FillsNamingMissingGradients);
QUILLMERE_HOSTILE(Utf16WithUnpairedSurrogates);
QUILLMERE_HOSTILE(TypeRulesOverManyPaths);
QUILLMERE_HOSTILE(MarkerAtEveryVertex);
QUILLMERE_HOSTILE(CurvesOfTinyDashes);
QUILLMERE_HOSTILE(StarsOverEachOther);
QUILLMERE_HOSTILE(AttributesOfOneTag);
BENCHMARK(BM_Ordinary)->ArgsProduct(SizesAndReadings)->ArgNames({"MB", "svg"})->Unit(benchmark::kMillisecond);

} // namespace
