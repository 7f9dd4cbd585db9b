// Cost of the main menu: building it from scratch (it is rebuilt on every return from another
// screen), and one steady frame once the intro is over (process, layout and drawing in the
// software renderer, with the zooming backdrop, the embers and the six breathing figures).

#include "engine/files.hpp"
#include "engine/harness.hpp"
#include "engine/theme.hpp"
#include "scenes/app.hpp"
#include "scenes/main_menu.hpp"
#include "scenes/ui.hpp"
#include "state/game.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

/// A game over a throwaway profile folder, reading the data folder beside the executable.
struct MenuBenchGame {
    std::string dir;
    std::unique_ptr<Game> game;
    MenuBenchGame() {
        char tmpl[] = "/tmp/gw_menu_bench_XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        dir = made ? made : "/tmp";
        Files::init(dir);
        GameSetup s;
        s.user_dir = dir;
        s.seed = 7;
        s.install_theme = [] { set_theme(UI::make_theme()); };
        game = std::make_unique<Game>(s);
        set_game(game.get());
    }
    ~MenuBenchGame() {
        set_game(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_MainMenuBuild(benchmark::State& state) {
    Harness h;
    MenuBenchGame g;
    for (auto _ : state) {
        h.open(std::make_unique<MainMenu>());  // builds, lays out and frees the previous one
    }
}
BENCHMARK(BM_MainMenuBuild)->Unit(benchmark::kMillisecond);

void BM_MainMenuFrame(benchmark::State& state) {
    Harness h;
    MenuBenchGame g;
    h.open(std::make_unique<MainMenu>());
    h.run_for(1.5);
    for (auto _ : state) {
        h.step();
        h.render();
    }
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond);

}  // namespace
