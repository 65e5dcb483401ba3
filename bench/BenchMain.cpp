// main() of the conversion benchmarks.
//
// Each benchmark converts the same input many times. glibc hands large freed blocks
// back to the kernel, so past a few megabytes every conversion would touch fresh pages
// again while smaller inputs reuse warm ones: sizes ten times apart would then differ by
// the allocator's policy, not by the conversion. Keeping freed memory in the process
// measures every size warm. A one-shot quillmere-convert pays first-touch page faults
// in proportion to its memory; bench/compare.sh measures whole processes.
#include <benchmark/benchmark.h>

#include <malloc.h>

int main(int Argc, char** Argv)
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&Argc, Argv);
    if (benchmark::ReportUnrecognizedArguments(Argc, Argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
