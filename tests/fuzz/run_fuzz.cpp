// Feeds arbitrary bytes to the saved-run loader as the run file. Nothing may crash or throw; a run
// that loads must save and load again unchanged, and must be playable on from its stop for a room.
// The files live in memory, so no fuzz input ever reaches the disk.

#include "combat/battle_logic.hpp"
#include "content/floor_map.hpp"
#include "rules/run/state_fixture.hpp"
#include "run/game.hpp"
#include "run/run_save.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

GameSetup setup_for(MemoryFiles& files) {
    GameSetup s;
    s.user_dir = "/fuzz";
    s.files = &files;
    s.clock = [] { return int64_t{1700000000}; };
    s.seed = 1;
    return s;
}

// One step on from the stop, the way the screens would take it.
void play_on(Game& g) {
    switch (g.run_at) {
        case RunAt::battle: {
            BattleLogic b;
            g.start_battle(b);
            for (int t = 0; t < 3 && b.result == Outcome::none; ++t) {
                b.begin_turn();
                b.auto_assign();
                b.resolve();
                g.after_turn(b);
            }
            break;
        }
        case RunAt::reward: g.roll_reward(); break;
        case RunAt::upgrade: g.room_upgrades(); break;
        case RunAt::room:
            if (g.room == RoomType::shop)
                g.open_shop();
            else if (g.room == RoomType::event)
                g.start_event();
            else if (g.room == RoomType::treasure)
                g.open_treasure();
            else
                g.rest();
            break;
        default: {
            const std::vector<int> next = g.map.choices();
            if (!next.empty()) g.enter_room(next.front());
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryFiles files;
    files.files["/fuzz/run.json"] = std::string(reinterpret_cast<const char*>(data), size);

    Game first(setup_for(files));
    if (!first.has_run()) return 0;
    const std::string loaded = RunSave::encode(first).dump();
    if (!first.save_run()) std::abort();
    {
        Game second(setup_for(files));
        if (!second.has_run() || RunSave::encode(second).dump() != loaded) std::abort();
    }
    play_on(first);
    return 0;
}
