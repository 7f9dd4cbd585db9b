#pragma once
// The game state the screen benchmarks stand on: a fixed seed, a throwaway profile folder, the
// kit's theme, and the data folder beside the executable, in a context of its own that the
// benchmarks build their screens with (no effects, sound, music or update check: they measure the
// screens alone).

#include "combat/rng.hpp"
#include "platform/files.hpp"
#include "run/game.hpp"
#include "tree/theme.hpp"
#include "ui/app.hpp"
#include "ui/ui.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

struct BenchGame {
    std::string dir;
    std::unique_ptr<Game> game;
    Rng rng;
    std::unique_ptr<App> context;

    explicit BenchGame(uint64_t seed = 7) {
        char tmpl[] = "/tmp/gw_bench_XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        dir = made ? made : "/tmp";
        Files::init(dir);
        GameSetup s;
        s.user_dir = dir;
        s.seed = seed;
        s.install_theme = [] { set_theme(UI::make_theme()); };
        game = std::make_unique<Game>(s);
        rng.seed_with(seed);
        App::Parts parts;
        parts.game = game.get();
        parts.rng = &rng;
        context = std::make_unique<App>(parts);
    }
    ~BenchGame() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    App& app() { return *context; }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;
};
