// SPDX-License-Identifier: MIT
// The entry point of the benchmarks that build the level (every new run logs its two image
// loads): only warnings are wanted among the benchmark's own lines. A bench_*.cpp without a main
// of its own gets this one (bench/CMakeLists.txt).
#include <benchmark/benchmark.h>

#include "raylib.h"

int main(int argc, char** argv) {
    SetTraceLogLevel(LOG_WARNING);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
