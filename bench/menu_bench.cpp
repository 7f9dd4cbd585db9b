// Cost of the main menu: building it from scratch (it is rebuilt on every return from another
// screen), and one steady frame once the intro is over (process, layout and drawing in the
// software renderer, with the zooming backdrop, the embers and the six breathing figures).

#include "bench_game.hpp"
#include "loop/harness.hpp"
#include "platform/files.hpp"
#include "run/game.hpp"
#include "screens/main_menu/main_menu.hpp"
#include "tree/theme.hpp"
#include "ui/app.hpp"
#include "ui/ui.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

void BM_MainMenuBuild(benchmark::State& state) {
    Harness h;
    BenchGame g;
    for (auto _ : state) {
        h.open(std::make_unique<MainMenu>(g.app()));  // builds, lays out and frees the previous one
    }
}
BENCHMARK(BM_MainMenuBuild)->Unit(benchmark::kMillisecond);

void BM_MainMenuFrame(benchmark::State& state) {
    Harness h;
    BenchGame g;
    h.open(std::make_unique<MainMenu>(g.app()));
    h.run_for(1.5);
    for (auto _ : state) {
        h.step();
        h.render();
    }
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond);

}  // namespace
