// Cost of the collection screens: the missions list rebuilt after a claim (ten rows of labels,
// bars and buttons, laid out on the next frame), and one steady frame of the draw screen showing
// ten cards (process, layout and drawing in the software renderer).

#include "bench_game.hpp"
#include "loop/harness.hpp"
#include "run/game.hpp"
#include "screens/draw.hpp"
#include "screens/missions.hpp"
#include "tree/theme.hpp"
#include "ui/app.hpp"
#include "ui/ui.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

void BM_MissionsRefill(benchmark::State& state) {
    Harness h;
    BenchGame g;
    g.game->add_stat("kills", 20);
    auto screen = std::make_unique<MissionsScreen>(g.app());
    MissionsScreen* s = screen.get();
    h.open(std::move(screen));
    for (auto _ : state) {
        s->fill();
        h.step();  // frees the old rows and lays the new ones out
    }
}
BENCHMARK(BM_MissionsRefill)->Unit(benchmark::kMicrosecond);

void BM_DrawTenCardsFrame(benchmark::State& state) {
    Harness h;
    BenchGame g;
    g.game->tokens = 1000;
    auto screen = std::make_unique<DrawScreen>(g.app());
    DrawScreen* s = screen.get();
    h.open(std::move(screen));
    s->draw(10);
    for (int i = 0; i < 600 && s->revealing(); ++i) h.step();
    h.run_for(1.0);
    for (auto _ : state) {
        h.step();
        h.render();
    }
}
BENCHMARK(BM_DrawTenCardsFrame)->Unit(benchmark::kMillisecond);

/// The same screen before any draw: backdrop, embers, altar and buttons; the cards' own share of
/// the frame above is the difference.
void BM_DrawAltarFrame(benchmark::State& state) {
    Harness h;
    BenchGame g;
    h.open(std::make_unique<DrawScreen>(g.app()));
    h.run_for(1.0);
    for (auto _ : state) {
        h.step();
        h.render();
    }
}
BENCHMARK(BM_DrawAltarFrame)->Unit(benchmark::kMillisecond);

}  // namespace
