#include <benchmark/benchmark.h>

#include "platform/core/AllocationStats.h"

#if defined(SKARN_ADDRESS_SANITIZER)
// Mesa's software driver leaks a little when the draw benchmarks make a GL context: leak reports would
// be about the driver.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

// The one main of skarn_bench: every bench/*.cpp only registers benchmarks.
int main(int argc, char** argv) {
    Platform::AllocationStats::CountThisThread();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
