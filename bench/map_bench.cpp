// Cost of the run screens: building the map screen (rebuilt after every battle), one steady map
// frame with the path layer redrawn and the halos pulsing, and building the interlude screen.

#include "bench_game.hpp"
#include "loop/harness.hpp"
#include "platform/files.hpp"
#include "run/game.hpp"
#include "screens/interlude.hpp"
#include "screens/map/map.hpp"
#include "tree/theme.hpp"
#include "ui/app.hpp"
#include "ui/ui.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

void BM_MapBuild(benchmark::State& state) {
    Harness h;
    BenchGame g(11);
    g.game->new_tower_run();
    for (auto _ : state) {
        h.open(std::make_unique<MapScreen>(g.app()));  // builds, lays out and frees the previous one
        h.step();                                      // the rooms and the marker come a frame later
    }
}
BENCHMARK(BM_MapBuild)->Unit(benchmark::kMillisecond);

void BM_MapFrame(benchmark::State& state) {
    Harness h;
    BenchGame g(11);
    g.game->new_tower_run();
    h.open(std::make_unique<MapScreen>(g.app()));
    h.run_for(2.5);  // past the grow-in and the floor banner
    for (auto _ : state) {
        h.step();
        h.render();
    }
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond);

void BM_InterludeBuild(benchmark::State& state) {
    Harness h;
    BenchGame g(11);
    g.game->new_tower_run();
    g.game->room = RoomType::guardian;
    g.game->last_result = Outcome::win;
    for (auto _ : state) h.open(std::make_unique<Interlude>(g.app()));
}
BENCHMARK(BM_InterludeBuild)->Unit(benchmark::kMillisecond);

}  // namespace
