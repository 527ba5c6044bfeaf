#include <benchmark/benchmark.h>

// The one main of skarn_bench: every bench/*.cpp only registers benchmarks.
BENCHMARK_MAIN();
