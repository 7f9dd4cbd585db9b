// Cost of the run screens: building the map screen (rebuilt after every battle), one steady map
// frame with the path layer redrawn and the halos pulsing, and building the interlude screen.

#include "engine/files.hpp"
#include "engine/harness.hpp"
#include "engine/theme.hpp"
#include "scenes/app.hpp"
#include "scenes/interlude.hpp"
#include "scenes/map.hpp"
#include "scenes/ui.hpp"
#include "state/game.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

/// A game with a tower run over a throwaway profile folder.
struct MapBenchGame {
    std::string dir;
    std::unique_ptr<Game> game;
    MapBenchGame() {
        char tmpl[] = "/tmp/gw_map_bench_XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        dir = made ? made : "/tmp";
        Files::init(dir);
        GameSetup s;
        s.user_dir = dir;
        s.seed = 11;
        s.install_theme = [] { set_theme(UI::make_theme()); };
        game = std::make_unique<Game>(s);
        set_game(game.get());
        game->new_tower_run();
    }
    ~MapBenchGame() {
        set_game(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_MapBuild(benchmark::State& state) {
    Harness h;
    MapBenchGame g;
    for (auto _ : state) {
        h.open(std::make_unique<MapScreen>());  // builds, lays out and frees the previous one
        h.step();                                // the rooms and the marker come a frame later
    }
}
BENCHMARK(BM_MapBuild)->Unit(benchmark::kMillisecond);

void BM_MapFrame(benchmark::State& state) {
    Harness h;
    MapBenchGame g;
    h.open(std::make_unique<MapScreen>());
    h.run_for(2.5);  // past the grow-in and the floor banner
    for (auto _ : state) {
        h.step();
        h.render();
    }
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond);

void BM_InterludeBuild(benchmark::State& state) {
    Harness h;
    MapBenchGame g;
    g.game->room = "guardian";
    g.game->last_result = "win";
    for (auto _ : state) h.open(std::make_unique<Interlude>());
}
BENCHMARK(BM_InterludeBuild)->Unit(benchmark::kMillisecond);

}  // namespace
