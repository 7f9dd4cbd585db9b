// Whole runs driven the way the screens drive them: the map screen picks rooms and plays their panels,
// battles are fought by BattleLogic with automatic plans, the interlude takes the first reward and
// climbs. Checks the run's state machine and that the profile is saved at exactly the listed moments.

#include "state_fixture.hpp"

#include "combat/battle_logic.hpp"
#include "combat/db.hpp"
#include "content/events.hpp"
#include "content/floor_map.hpp"
#include "content/forge.hpp"
#include "content/roster.hpp"

#include <gtest/gtest.h>

namespace {

// Plays one run by calling Game in the order the screens would. expected_saves is raised by hand
// wherever a profile save is due and compared with files.placed, so a missing save and an extra
// one both fail. Both references are borrowed, and files must be the object the game was made
// with, or the count would never move.
struct Driver {
    Game& g;
    FaultyFiles& files;
    int expected_saves = 0;
    int battles = 0;
    int floors_climbed = 0;
    std::string ending = "";  // "lost", "won", "forged"
    // Set by battle() and cleared by run() before each room. The room type is not enough to tell,
    // because an event can also end in a fight.
    bool fought = false;

    // A failed ASSERT leaves only the function it stands in, so callers carry on until run() looks
    // at HasFatalFailure().
    void check_saves(const char* when) { ASSERT_EQ(files.placed, expected_saves) << when; }
    static bool HasFatalFailure() { return ::testing::Test::HasFatalFailure(); }

    // The battle screen: set up, plan automatically, resolve until decided; then settle.
    void battle() {
        ++battles;
        fought = true;
        BattleLogic b;
        std::vector<Unit*> allies;
        // The battle works on the party's own units through raw pointers; the party keeps
        // ownership.
        for (auto& u : g.party) allies.push_back(u.get());
        auto enemies = g.current_enemies();
        ASSERT_FALSE(enemies.empty());
        b.setup(allies, std::move(enemies), g.mods(), static_cast<int64_t>(battles));
        // A battle starts with the larger of what setup() gave and what the run carries: with 2
        // from setup and 5 carried it starts with 5.
        for (size_t i = 0; i < Sin::ALL.size(); ++i) b.res[i] = std::max(b.res[i], g.resources[Sin::ALL[i]]);
        int turns = 0;
        while (b.result == Outcome::none) {
            ASSERT_LT(++turns, 400) << "a battle that never ends";
            b.begin_turn();
            // begin_turn() can decide the battle by itself, and then there is nothing left to plan
            // or resolve.
            if (b.result != Outcome::none) break;
            b.auto_assign();
            for (const BattleEvent& e : b.resolve())
                if (e.t == EventType::DIE && e.unit && !e.unit->is_ally) g.add_stat("kills");
            // Copied back after every resolved turn, so the run holds the current amounts when the
            // battle ends and the next one can start from them.
            for (size_t i = 0; i < Sin::ALL.size(); ++i) g.resources[Sin::ALL[i]] = b.res[i];
        }
        // Kills were counted in memory only; a save for each of them would show up here.
        check_saves("counting during a battle");
        int64_t tokens = g.tokens;
        g.on_battle_end(b.result);
        if (b.result == Outcome::win) {
            // A win pays out and saves exactly once, while any other result pays nothing and saves
            // nothing.
            ++expected_saves;
            EXPECT_GT(g.tokens, tokens);
            EXPECT_GT(g.last_cinders, 0);
        } else {
            EXPECT_EQ(g.tokens, tokens);
            EXPECT_EQ(g.last_cinders, 0);
        }
        EXPECT_EQ(g.last_result, b.result);
        check_saves("after a battle");
    }

    // The bonus asks for offers as if from a higher floor: on floor 3 with bonus 2 they are those
    // of floor 5. Applying one does not save the profile.
    void upgrade(int bonus) {
        auto offers = Forge::offers(g.build, g.floor_num + bonus, g.rng);
        ASSERT_FALSE(offers.empty());
        g.apply_offer(offers[0]);
    }

    void outcome(const Json& fx) {
        // Tokens can come directly or from either branch of a chance, which are its elements 1 and
        // 2.
        bool tokens =
            fx.contains("tokens") ||
            (fx.contains("chance") && (fx["chance"][1].contains("tokens") || fx["chance"][2].contains("tokens")));
        int64_t before = g.tokens;
        Json report = g.apply_fx(fx);
        // The branch taken may be the one without tokens, so the balance has to have changed
        // before a save is expected.
        if (tokens && g.tokens != before) ++expected_saves;
        check_saves("after an outcome");
        if (!report["fight"].get<std::string>().empty()) {
            // The room takes the type of the fight before it starts, because interlude() later
            // chooses the reward by it.
            g.room = report["fight"].get<RoomType>();
            battle();
        } else if (report["upgrade"] == true) {
            upgrade(1);
        }
    }

    void room_panel(RoomType type) {
        if (type == RoomType::rest) {
            if (g.mode == Mode::tower)
                Db::heal_party(g.party, g.rest_heal(), 0.35);
            else
                upgrade(0);
        } else if (type == RoomType::event) {
            const Json& e = Events::pick(g.rng, g.events_seen);
            g.events_seen.push_back(e["id"]);
            // The last choice that can be paid, so that fights and gambles come up.
            const Json* pick = nullptr;
            // Each affordable choice overwrites the one before: with 10 cinders and costs 0, 5 and
            // 20, the second is taken.
            for (const Json& c : e["choices"])
                if (rec_int(c["fx"], "cost") <= g.cinders) pick = &c;
            ASSERT_NE(pick, nullptr);
            outcome((*pick)["fx"]);
        } else if (type == RoomType::shop) {
            if (g.shop.empty()) g.make_shop();
            for (ShopItem& item : g.shop.items) {
                // The price is checked against what is left after earlier purchases: with 50
                // cinders and prices 30, 25 and 15, the first and third are bought.
                if (item.price > g.cinders) continue;
                g.cinders -= item.price;
                item.sold = true;
                if (item.is_gift())
                    g.gifts.push_back(item.gift);
                else
                    g.apply_offer(item.offer);
            }
            // Emptied so that the next shop room makes new stock instead of offering this one
            // again.
            g.shop = Shop{};
        } else if (type == RoomType::treasure) {
            g.cinders += 20 + 2 * g.floor_num;
            if (g.mode == Mode::builder)
                upgrade(1);
            else
                outcome(Json{{"gift", 1}});
        }
        check_saves("after a room panel");
    }

    // The interlude after a won battle; returns false when the run is over.
    bool interlude() {
        if (g.last_result != Outcome::win) {
            g.map = FloorPlan{};
            ending = "lost";
            return false;
        }
        // Read before advance_floor(), which moves the run on to another map.
        bool guardian = g.room_cleared_is_guardian();
        if (guardian || g.room == RoomType::elite) {
            if (g.mode == Mode::tower) {
                auto gifts = g.gift_choices(3);
                if (!gifts.empty()) g.gifts.push_back(gifts[0]);
            } else {
                upgrade(g.room == RoomType::elite ? 2 : 0);
            }
        }
        // After a win over anything but a guardian, the run goes on among the rooms of the same
        // floor.
        if (!guardian) return true;
        if (g.is_final_floor()) {
            g.map = FloorPlan{};
            ending = g.mode == Mode::tower ? "won" : "forged";
            return false;
        }
        if (g.mode == Mode::builder && g.floor_num < Forge::EXIT_FROM_FLOOR) {
            EXPECT_FALSE(g.exit_door);
        }
        int floor = g.floor_num;
        g.advance_floor();
        EXPECT_EQ(g.floor_num, floor + 1);
        EXPECT_EQ(g.map.floor, g.floor_num);
        EXPECT_FALSE(g.exit_door);
        // The final floor returns earlier and is not counted here, which the floors check in the
        // test makes up for.
        ++floors_climbed;
        return true;
    }

    void run() {
        for (int steps = 0; steps < 200; ++steps) {
            std::vector<int> next = g.map.choices();
            ASSERT_FALSE(next.empty()) << "stuck on node " << g.map.cur;
            // The route is drawn from the game's own seeded generator, so a seed that fails can be
            // played again.
            int id = next[g.rng.pick_index(next.size())];
            size_t visited = g.map.visited.size();
            RoomType type = g.enter_room(id);
            EXPECT_EQ(g.map.cur, id);
            EXPECT_EQ(g.map.visited.size(), visited + 1);
            fought = false;
            if (is_battle_room(type))
                battle();
            else
                room_panel(type);
            // An ASSERT in a nested call has only left that call; without this the run would go on
            // from a broken state.
            if (HasFatalFailure()) return;
            if (fought && !interlude()) return;
        }
        FAIL() << "the run never ended";
    }
};

}  // namespace

TEST(WholeRun, TowerAndBuilderRunsReachTheirEnds) {
    std::map<std::string, int> endings;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        for (const char* mode : {"tower", "builder"}) {
            SCOPED_TRACE(std::string(mode) + " seed " + std::to_string(seed));
            TempDir dir;
            FaultyFiles files;
            FakeClock clock;
            auto g = make_game(dir, files, clock, seed);
            Driver d{*g, files};
            int64_t start_tokens = g->tokens;
            if (std::string(mode) == "tower") {
                g->new_tower_run();
                ASSERT_EQ(g->party.size(), 6u);
            } else {
                g->new_builder_run(Roster::ORDER[seed % Roster::ORDER.size()]);
                ASSERT_EQ(g->party.size(), 1u);
            }
            // Only the addresses are kept, to show later that no unit was replaced by a copy
            // during the run.
            std::vector<const Unit*> first;
            for (auto& u : g->party) first.push_back(u.get());
            // Starting a run must not save the profile, so the count is still 0. Writes of the
            // run's own file are left out of it by is_run_name().
            d.check_saves("start of the run");
            d.run();
            if (HasFatalFailure()) return;
            endings[std::string(mode) + " " + d.ending]++;

            EXPECT_TRUE(g->map.empty());
            EXPECT_GE(g->tokens, start_tokens);
            // The last floor is cleared but not climbed from: three climbs and a win give 4, three
            // climbs and a loss give 3.
            EXPECT_EQ(g->stat("floors"), d.floors_climbed + (d.ending == "lost" ? 0 : 1));
            if (std::string(mode) == "tower") {
                // The very same unit objects fought every battle.
                for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(g->party[i].get(), first[i]);
                EXPECT_EQ(g->stat("tower_clears"), d.ending == "won" ? 1 : 0);
            }
            if (d.ending == "forged") {
                std::string key = g->forge_build("", Json{{"items", Json::array()}});
                // Forging and equipping each save once, so the two together add 2.
                ++d.expected_saves;
                ASSERT_FALSE(key.empty());
                g->equip(rec_str(g->custom[key], "sinner"), key);
                ++d.expected_saves;
                d.check_saves("after forging");
                EXPECT_EQ(g->equipped_id(rec_str(g->custom[key], "sinner")), key);
                EXPECT_EQ(g->stat("forged"), 1);
            }
            // Everything counted in memory reaches the disk with the last save; a lost battle's
            // counters wait for the next save.
            auto loaded = make_game(dir, files, clock);
            // This holds after a loss too, since a lost battle changes no tokens and earlier
            // changes were saved as they happened.
            EXPECT_EQ(loaded->tokens, g->tokens);
            if (d.ending != "lost") {
                EXPECT_EQ(loaded->stats, g->stats);
            }
        }
    }
    // The seeds above were chosen to show more than one ending; say which if that changes.
    std::string seen;
    for (const auto& [k, n] : endings) seen += k + ": " + std::to_string(n) + "; ";
    RecordProperty("endings", seen);
    // The possible keys are tower won, tower lost, builder forged and builder lost; if all twelve
    // runs gave the same one, much of the driver would go unused.
    EXPECT_GE(endings.size(), 2u) << seen;
}
