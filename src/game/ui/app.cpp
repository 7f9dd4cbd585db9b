#include "ui/app.hpp"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace {
Game* g_game = nullptr;
}

Game& game() {
    if (!g_game) {
        // A screen built before start-up made the state is a programming error, never a player's.
        std::fputs("gloamwright: a screen asked for the game state before start-up made it\n", stderr);
        std::abort();
    }
    return *g_game;
}

bool has_game() { return g_game != nullptr; }

void set_game(Game* g) { g_game = g; }
