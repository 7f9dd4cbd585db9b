#pragma once
// A battle screen over a fresh tower run on floor 1, opened headless and run until the first turn
// can be planned.

#include "combat/battle_event.hpp"
#include "screen_fixture.hpp"
#include "screens/battle/actor.hpp"
#include "screens/battle/battle.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

class BattleTest : public ScreenTest {
protected:
    /// Starts a run (unless `prepare` made one), opens the screen and waits for planning.
    Battle* open_battle(RoomType room = RoomType::fight) {
        if (game().party.empty()) game().new_tower_run();
        game().room = room;
        EXPECT_TRUE(h().open(ScreenId::Battle));
        Battle* b = battle();
        if (!b) return nullptr;
        for (int i = 0; i < 600 && !b->planning_open(); ++i) h().step();
        return b;
    }

    Battle* battle() { return h().find_as<Battle>("Battle"); }

    /// Steps until the screen takes planning input again, it is gone, or `seconds` pass.
    void run_until_planning(double seconds = 30) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Battle* b = battle();
            if (!b || b->planning_open()) return;
            h().step();
        }
    }

    /// Presses the speed button until playback runs at 4x, as a player would.
    void full_speed(Battle* b) {
        for (int i = 0; i < 3 && b->playback_speed() < 4.0; ++i) h().press(b->speed_button);
        ASSERT_EQ(b->playback_speed(), 4.0);
    }

    /// The index of the first journal line equal to `line` at or after `from`, or -1.
    static int find_line(const std::vector<std::string>& j, const std::string& line, int from = 0) {
        for (int i = std::max(0, from); i < static_cast<int>(j.size()); ++i)
            if (j[static_cast<size_t>(i)] == line) return i;
        return -1;
    }
    static int count_lines(const std::vector<std::string>& j, const std::string& line) {
        return static_cast<int>(std::count(j.begin(), j.end(), line));
    }

    /// Plays crafted records to their end (without starting the next turn).
    void play(Battle* b, std::vector<BattleEvent> records, double seconds = 20) {
        TaskRef t = b->play_records(std::move(records), false);
        for (int i = 0; i < static_cast<int>(seconds * 60) && !t.done(); ++i) h().step();
        EXPECT_TRUE(t.done());
    }

    static BattleEvent rec(EventType t) {
        BattleEvent e;
        e.t = t;
        return e;
    }
    // Records of the kinds the playback tests stage by hand.
    static BattleEvent use(Unit* u, Unit* target, Skill* s) {
        BattleEvent e = rec(EventType::USE);
        e.unit = u;
        e.target = target;
        e.skill = s;
        return e;
    }
    static BattleEvent hit(Unit* src, Unit* dst, Skill* s, int coin, int dmg, double mult, bool crit = false) {
        BattleEvent e = rec(EventType::HIT);
        e.src = src;
        e.dst = dst;
        e.skill = s;
        e.coin = coin;
        e.dmg = dmg;
        e.mult = mult;
        e.crit = crit;
        e.hp = std::max(0, dst->hp - dmg);
        return e;
    }
    static BattleEvent status(Unit* u, Unit* src, std::string_view key, int pot) {
        BattleEvent e = rec(EventType::STATUS);
        e.unit = u;
        e.src = src;
        e.status = key;
        e.pot = pot;
        return e;
    }
};
