// What each screen costs to show at rest in the software renderer: the frame time (process, layout
// and drawing) and the fill (pixels covered, in screens, blended and opaque), beside the floor of the
// same renderer clearing and presenting an empty frame. The counters are per drawn frame.
//
//   build/release/gloamwright_bench --benchmark_filter='BM_Screen|BM_ClearPresent'

#include "bench_game.hpp"
#include "loop/harness.hpp"
#include "screens/battle/battle.hpp"
#include "screens/draw.hpp"
#include "screens/interlude.hpp"
#include "screens/main_menu/main_menu.hpp"
#include "screens/map/map.hpp"
#include "screens/team.hpp"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

void report_fill(benchmark::State& state, Harness& h) {
    const Canvas& cv = *h.canvas();
    state.counters["fill_screens"] = cv.fill_screens();
    state.counters["blended"] = cv.blended_screens();
    state.counters["opaque"] = cv.opaque_screens();
    state.counters["draw_calls"] = cv.draw_calls();
}

/// Opens a screen, lets its opening play out, then measures steady frames.
void screen_frames(benchmark::State& state, const std::function<void(Harness&, BenchGame&)>& open) {
    Harness h;
    BenchGame g;
    open(h, g);
    h.run_for(2.0);
    for (auto _ : state) {
        h.step();
        h.render();
    }
    report_fill(state, h);
}

// The floor: the same software renderer clearing and presenting the frame, drawing nothing.
void BM_ClearPresent(benchmark::State& state) {
    Harness h;
    BenchGame g;
    h.open(std::make_unique<Node>());
    for (auto _ : state) h.render();
    report_fill(state, h);
}
BENCHMARK(BM_ClearPresent)->Unit(benchmark::kMillisecond);

void BM_ScreenMenu(benchmark::State& state) {
    screen_frames(state, [](Harness& h, BenchGame& g) { h.open(std::make_unique<MainMenu>(g.app())); });
}
BENCHMARK(BM_ScreenMenu)->Unit(benchmark::kMillisecond);

void BM_ScreenTeam(benchmark::State& state) {
    screen_frames(state, [](Harness& h, BenchGame& g) { h.open(std::make_unique<TeamScreen>(g.app())); });
}
BENCHMARK(BM_ScreenTeam)->Unit(benchmark::kMillisecond);

void BM_ScreenMap(benchmark::State& state) {
    screen_frames(state, [](Harness& h, BenchGame& g) {
        g.game->new_tower_run();
        h.open(std::make_unique<MapScreen>(g.app()));
    });
}
BENCHMARK(BM_ScreenMap)->Unit(benchmark::kMillisecond);

void BM_ScreenBattlePlanning(benchmark::State& state) {
    screen_frames(state, [](Harness& h, BenchGame& g) {
        auto screen = std::make_unique<Battle>(g.app());
        Battle* b = screen.get();
        h.open(std::move(screen));
        for (int i = 0; i < 600 && b->busy; ++i) h.step();
        b->_on_auto();
    });
}
BENCHMARK(BM_ScreenBattlePlanning)->Unit(benchmark::kMillisecond);

void BM_ScreenBattlePlayback(benchmark::State& state) {
    Harness h;
    BenchGame g;
    auto screen = std::make_unique<Battle>(g.app());
    Battle* b = screen.get();
    h.open(std::move(screen));
    for (int i = 0; i < 600 && b->busy; ++i) h.step();
    b->_on_auto();
    b->_on_fight();
    h.step(10);
    // Frames while the turn plays back; a new turn starts whenever one ends.
    for (auto _ : state) {
        if (!b->busy && b->logic.result == Outcome::none) {
            b->_on_auto();
            b->_on_fight();
        }
        h.step();
        h.render();
    }
    report_fill(state, h);
}
BENCHMARK(BM_ScreenBattlePlayback)->Unit(benchmark::kMillisecond);

void BM_ScreenDrawTen(benchmark::State& state) {
    screen_frames(state, [](Harness& h, BenchGame& g) {
        g.game->tokens = 100000;
        h.open(std::make_unique<DrawScreen>(g.app()));
        h.run_for(1.0);
        h.press("DRAW \u00d710");
        h.run_for(6.0);  // the ten cards revealed
    });
}
BENCHMARK(BM_ScreenDrawTen)->Unit(benchmark::kMillisecond);

void BM_ScreenInterlude(benchmark::State& state) {
    screen_frames(state, [](Harness& h, BenchGame& g) {
        g.game->new_tower_run();
        h.open(std::make_unique<Interlude>(g.app()));
    });
}
BENCHMARK(BM_ScreenInterlude)->Unit(benchmark::kMillisecond);

}  // namespace
