#pragma once
// The screens the frame-cost benchmarks and tools look at, each opened into the state a player
// sees at rest: the menu, the team, a fresh tower's map, a battle in planning and playing back,
// the draw with ten cards revealed and the interlude.

#include "bench_game.hpp"
#include "loop/harness.hpp"
#include "run/game.hpp"
#include "screens/battle/battle.hpp"
#include "screens/draw.hpp"
#include "screens/interlude.hpp"
#include "screens/main_menu/main_menu.hpp"
#include "screens/map/map.hpp"
#include "screens/team.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bench_screens {

struct Opener {
    std::string name;
    std::function<void(Harness&, BenchGame&)> open;
};

/// A battle opened and its intro played out, with the dice placed for a turn.
inline Battle* open_planning(Harness& h, BenchGame& g) {
    auto screen = std::make_unique<Battle>(g.app());
    Battle* b = screen.get();
    h.open(std::move(screen));
    for (int i = 0; i < 600 && !b->planning_open(); ++i) h.step();
    b->press_auto();
    return b;
}

/// Keeps a battle playing back: a new turn starts whenever one ends.
inline void keep_fighting(Battle* b) {
    if (b->planning_open() && b->battle().result == Outcome::none) {
        b->press_auto();
        b->press_fight();
    }
}

/// Every screen, opened and settled (two seconds of its opening played out, the menu's sixteen).
inline const std::vector<Opener>& all() {
    static const std::vector<Opener> list = {
        {"menu",
         [](Harness& h, BenchGame& g) {
             h.open(std::make_unique<MainMenu>(g.app()));
             h.run_for(16.0);  // past the title picture's settle: the menu left alone
         }},
        {"team",
         [](Harness& h, BenchGame& g) {
             h.open(std::make_unique<TeamScreen>(g.app()));
             h.run_for(2.0);
         }},
        {"map",
         [](Harness& h, BenchGame& g) {
             g.game->new_tower_run();
             h.open(std::make_unique<MapScreen>(g.app()));
             h.run_for(2.0);
         }},
        {"planning",
         [](Harness& h, BenchGame& g) {
             open_planning(h, g);
             h.run_for(2.0);
         }},
        {"playback",
         [](Harness& h, BenchGame& g) {
             Battle* b = open_planning(h, g);
             b->press_fight();
             h.step(40);
         }},
        {"draw",
         [](Harness& h, BenchGame& g) {
             g.game->tokens = 100000;
             h.open(std::make_unique<DrawScreen>(g.app()));
             h.run_for(1.0);
             h.press("DRAW \u00d710");
             h.run_for(8.0);  // the ten cards revealed
         }},
        {"interlude",
         [](Harness& h, BenchGame& g) {
             g.game->new_tower_run();
             h.open(std::make_unique<Interlude>(g.app()));
             h.run_for(2.0);
         }},
    };
    return list;
}

}  // namespace bench_screens
