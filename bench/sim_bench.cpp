// Whole simulated runs: the figure a balance report's size is bounded by.

#include "cli/tools.hpp"
#include "sim/run_simulator.hpp"

#include <benchmark/benchmark.h>

// Times whole runs played by one simulator for a given mode and policy. The session and simulator
// are set up once, before the timed loop, so their cost stays out of the figure; if the session
// fails to open, the benchmark is skipped with an error.
static void run_bench(benchmark::State& state, Mode mode, SimPolicy policy) {
    ToolSession session;
    if (!session.open("", 1)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    RunSimulator sim(session.game(), policy);
    int64_t runs = 0;
    for (auto _ : state) {
        RunOutcome run = sim.play_run(mode, "koi");
        benchmark::DoNotOptimize(run.floor_reached);
        ++runs;
    }
    // kIsRate divides the count by the measured seconds: 50 runs in 2 s show as 25.
    state.counters["runs_per_s"] = benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsRate);
}

// BENCHMARK takes a function of the state alone, so each mode and policy pair gets its own
// wrapper.
static void BM_TowerRunAuto(benchmark::State& s) { run_bench(s, Mode::tower, SimPolicy::automatic); }
static void BM_TowerRunGreedy(benchmark::State& s) { run_bench(s, Mode::tower, SimPolicy::greedy); }
static void BM_BuilderRunAuto(benchmark::State& s) { run_bench(s, Mode::builder, SimPolicy::automatic); }
static void BM_BuilderRunGreedy(benchmark::State& s) { run_bench(s, Mode::builder, SimPolicy::greedy); }
BENCHMARK(BM_TowerRunAuto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TowerRunGreedy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuilderRunAuto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuilderRunGreedy)->Unit(benchmark::kMillisecond);
