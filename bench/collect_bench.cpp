// Cost of the collection screens: the missions list rebuilt after a claim (ten rows of labels,
// bars and buttons, laid out on the next frame), and one steady frame of the draw screen showing
// ten cards (process, layout and drawing in the software renderer).

#include "engine/harness.hpp"
#include "engine/theme.hpp"
#include "scenes/app.hpp"
#include "scenes/draw.hpp"
#include "scenes/missions.hpp"
#include "scenes/ui.hpp"
#include "state/game.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

/// A game over a throwaway profile folder, set as the screens' game state while it lives.
struct BenchGame {
    std::string dir;
    std::unique_ptr<Game> game;
    BenchGame() {
        char tmpl[] = "/tmp/gw_collect_bench_XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        dir = made ? made : "/tmp";
        GameSetup s;
        s.user_dir = dir;
        s.seed = 7;
        s.install_theme = [] { set_theme(UI::make_theme()); };
        game = std::make_unique<Game>(s);
        set_game(game.get());
    }
    ~BenchGame() {
        set_game(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_MissionsRefill(benchmark::State& state) {
    Harness h;
    BenchGame g;
    g.game->add_stat("kills", 20);
    auto screen = std::make_unique<MissionsScreen>();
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
    auto screen = std::make_unique<DrawScreen>();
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
    h.open(std::make_unique<DrawScreen>());
    h.run_for(1.0);
    for (auto _ : state) {
        h.step();
        h.render();
    }
}
BENCHMARK(BM_DrawAltarFrame)->Unit(benchmark::kMillisecond);

}  // namespace
