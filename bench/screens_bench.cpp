// What each screen costs to show at rest in the software renderer: the frame time (process, layout
// and drawing) and the fill (pixels covered, in screens, blended and opaque), beside the floor of the
// same renderer clearing and presenting an empty frame. The counters are per drawn frame.
//
//   build/release/gloamwright_bench --benchmark_filter='BM_Screen|BM_ClearPresent'

#include "bench_game.hpp"
#include "screen_openers.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

/// The counters summed over the frames drawn, reported per frame: a screen's events (a tip, a
/// number) change some frames, and the last one alone could be any of them.
struct FillSum {
    double fill = 0, blended = 0, opaque = 0, calls = 0;
    int frames = 0;

    void add(const Canvas& cv) {
        fill += cv.fill_screens();
        blended += cv.blended_screens();
        opaque += cv.opaque_screens();
        calls += cv.draw_calls();
        ++frames;
    }
    void report(benchmark::State& state) const {
        const double n = frames > 0 ? frames : 1;
        state.counters["fill_screens"] = fill / n;
        state.counters["blended"] = blended / n;
        state.counters["opaque"] = opaque / n;
        state.counters["draw_calls"] = calls / n;
    }
};

/// Opens a screen as the screen tools do, then measures steady frames (a battle playing back keeps
/// starting new turns).
void screen_frames(benchmark::State& state, const std::string& name) {
    Harness h;
    BenchGame g;
    for (const auto& o : bench_screens::all())
        if (o.name == name) o.open(h, g);
    auto* battle = dynamic_cast<Battle*>(h.stage().screen());
    // Steady frames: what stays the same has been seen a few frames running.
    for (int i = 0; i < 6; ++i) {
        if (battle && name == "playback") bench_screens::keep_fighting(battle);
        h.step();
        h.render();
    }
    FillSum sum;
    for (auto _ : state) {
        if (battle && name == "playback") bench_screens::keep_fighting(battle);
        h.step();
        h.render();
        sum.add(*h.canvas());
    }
    sum.report(state);
}

// The floor: the same software renderer clearing and presenting the frame, drawing nothing.
void BM_ClearPresent(benchmark::State& state) {
    Harness h;
    BenchGame g;
    h.open(std::make_unique<Node>());
    FillSum sum;
    for (auto _ : state) {
        h.render();
        sum.add(*h.canvas());
    }
    sum.report(state);
}
BENCHMARK(BM_ClearPresent)->Unit(benchmark::kMillisecond);

void BM_ScreenMenu(benchmark::State& state) { screen_frames(state, "menu"); }
BENCHMARK(BM_ScreenMenu)->Unit(benchmark::kMillisecond);
void BM_ScreenTeam(benchmark::State& state) { screen_frames(state, "team"); }
BENCHMARK(BM_ScreenTeam)->Unit(benchmark::kMillisecond);
void BM_ScreenMap(benchmark::State& state) { screen_frames(state, "map"); }
BENCHMARK(BM_ScreenMap)->Unit(benchmark::kMillisecond);
void BM_ScreenBattlePlanning(benchmark::State& state) { screen_frames(state, "planning"); }
BENCHMARK(BM_ScreenBattlePlanning)->Unit(benchmark::kMillisecond);
void BM_ScreenBattlePlayback(benchmark::State& state) { screen_frames(state, "playback"); }
BENCHMARK(BM_ScreenBattlePlayback)->Unit(benchmark::kMillisecond);
void BM_ScreenDrawTen(benchmark::State& state) { screen_frames(state, "draw"); }
BENCHMARK(BM_ScreenDrawTen)->Unit(benchmark::kMillisecond);
void BM_ScreenInterlude(benchmark::State& state) { screen_frames(state, "interlude"); }
BENCHMARK(BM_ScreenInterlude)->Unit(benchmark::kMillisecond);

}  // namespace
