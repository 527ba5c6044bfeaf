#include <benchmark/benchmark.h>

#include "platform/core/AllocationStats.h"

// The one main of skarn_bench: every bench/*.cpp only registers benchmarks.
int main(int argc, char** argv) {
    Platform::AllocationStats::CountThisThread();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
