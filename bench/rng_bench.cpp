#include "combat/rng.hpp"

#include <benchmark/benchmark.h>

// Every die roll and coin flip of a fight goes through Rng, so its cost bounds the battle core.
static void BM_RngCoinFlips(benchmark::State& state) {
    Rng rng(1);
    int heads = 0;
    for (auto _ : state) {
        heads += rng.randf() < 0.5;
        benchmark::DoNotOptimize(heads);
    }
}
BENCHMARK(BM_RngCoinFlips);
