/*
 * Registers the engine's types, and with NG_BENCH_GAME the game's, before Google Benchmark runs
 * the selected benchmarks.
 */
#include <benchmark/benchmark.h>

#include "engine/EngineTypes.h"
#ifdef NG_BENCH_GAME
#include "game/GameTypes.h"
#endif

int main(int argc, char** argv) {
    RegisterEngineTypes();
#ifdef NG_BENCH_GAME
    RegisterGameTypes();
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
