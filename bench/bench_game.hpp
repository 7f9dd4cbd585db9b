#pragma once
// The game state the screen benchmarks stand on: a fixed seed, a throwaway profile folder, the
// kit's theme, and the data folder beside the executable. It is the screens' game state while it
// lives.

#include "platform/files.hpp"
#include "tree/theme.hpp"
#include "ui/app.hpp"
#include "ui/ui.hpp"
#include "run/game.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

struct BenchGame {
    std::string dir;
    std::unique_ptr<Game> game;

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
        set_game(game.get());
    }
    ~BenchGame() {
        set_game(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;
};
