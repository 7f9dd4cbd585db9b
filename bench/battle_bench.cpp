// Cost of the battle screen: one steady planning frame with six allies, four enemies and every
// arrow drawn (process, layout and drawing in the software renderer), and refreshing everything
// after a die press (HUD texts, dice styles, resource row, cards, info panel with the clash odds,
// arrows).

#include "bench_game.hpp"
#include "loop/harness.hpp"
#include "run/game.hpp"
#include "screens/battle/battle.hpp"
#include "tree/theme.hpp"
#include "ui/app.hpp"
#include "ui/ui.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

Battle* open_planning(Harness& h, App& app) {
    auto screen = std::make_unique<Battle>(app);
    Battle* b = screen.get();
    h.open(std::move(screen));
    for (int i = 0; i < 600 && !b->planning_open(); ++i) h.step();
    b->press_auto();
    b->press_die(b->battle().ally_slots().front());
    h.step();
    return b;
}

void BM_BattlePlanningFrame(benchmark::State& state) {
    Harness h;
    BenchGame g;
    open_planning(h, g.app());
    for (auto _ : state) {
        h.step();
        h.render();
    }
}
BENCHMARK(BM_BattlePlanningFrame)->Unit(benchmark::kMillisecond);

void BM_BattleRefreshAll(benchmark::State& state) {
    Harness h;
    BenchGame g;
    Battle* b = open_planning(h, g.app());
    auto dice = b->battle().ally_slots();
    size_t i = 0;
    for (auto _ : state) {
        b->press_die(dice[i++ % dice.size()]);
        h.step();  // frees the old cards and resource items, lays out the new ones
    }
}
BENCHMARK(BM_BattleRefreshAll)->Unit(benchmark::kMicrosecond);

}  // namespace
