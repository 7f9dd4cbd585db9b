/*
 * Plays seeded runs on games built in a temporary directory with a fake clock, and checks what
 * comes out of them. One path goes through simulate(), which lets the simulator play complete runs
 * and gathers their outcomes into a report that must repeat for the same seed. Another walks the
 * map by hand and hands just the battles to the simulator, so that a callback can inspect each
 * resolved turn. The remaining tests look at one greedy plan and at the mission counters that
 * simulated runs leave in the game.
 */
#include "sim/run_simulator.hpp"

#include "combat/db.hpp"
#include "content/floor_map.hpp"
#include "content/progress.hpp"
#include "state_fixture.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

// Whole runs save the profile after every won battle; flushing each save to the disk would only
// slow the test down.
class QuickFiles : public FaultyFiles {
public:
    bool fsync(int) override { return true; }
    bool fsync_dir(const std::string&) override { return true; }
};

// The mode is compared with "builder" wherever it is used; any other text means a tower run.
struct SimCase {
    const char* mode;
    SimPolicy policy;
};

const SimCase CASES[] = {{"tower", SimPolicy::automatic},
                         {"tower", SimPolicy::greedy},
                         {"builder", SimPolicy::automatic},
                         {"builder", SimPolicy::greedy}};

// Each call builds its own game, so two calls with equal arguments start alike, while the runs
// inside one call share a game and follow on from each other. The game is declared last and so is
// destroyed before the directory, files and clock it was made with. The checks are EXPECT_ because
// ASSERT_ cannot be used in a function that returns a value.
SimReport simulate(const SimCase& c, uint64_t seed, int runs) {
    TempDir dir;
    QuickFiles files;
    FakeClock clock;
    auto game = make_game(dir, files, clock, seed);
    RunSimulator sim(*game, c.policy);
    SimReport report;
    for (int i = 0; i < runs; ++i) {
        // Every run ends by itself; a tripped cap throws and fails the test.
        RunOutcome run =
            sim.play_run(std::string(c.mode) == "builder" ? Mode::builder : Mode::tower, i % 2 ? "koi" : "velvet");
        EXPECT_TRUE(run.won || run.death_floor > 0) << c.mode << " run " << i << " ended undecided";
        EXPECT_TRUE(game->map.empty());
        report.add(run);
    }
    return report;
}

}  // namespace

TEST(RunSimulator, SameSeedSameReport) {
    for (const SimCase& c : CASES) {
        const Json a = simulate(c, 77, 3).to_json(false);
        const Json b = simulate(c, 77, 3).to_json(false);
        EXPECT_EQ(a, b) << c.mode << " " << RunSimulator::policy_name(c.policy);
        EXPECT_EQ(a["runs"], 3);
        // More than three battles over three runs means that at least one run got past a single
        // battle.
        EXPECT_GT(a["battles"].get<int>(), 3);
        // The first floor is always reached; the share reaching a floor never grows with height.
        const Json& floors = a["floors"];
        EXPECT_DOUBLE_EQ(floors[0]["reached"].get<double>(), 1.0);
        for (size_t f = 1; f < floors.size(); ++f) {
            EXPECT_LE(floors[f]["reached"].get<double>(), floors[f - 1]["reached"].get<double>());
        }
    }
}

TEST(RunSimulator, BattleInvariantsHoldAcrossWholeRuns) {
    for (const SimCase& c : CASES) {
        TempDir dir;
        QuickFiles files;
        FakeClock clock;
        auto game = make_game(dir, files, clock, 5);
        RunSimulator sim(*game, c.policy);
        int turns_checked = 0;
        // Drive the runs room by room through the simulator, checking every resolved turn.
        for (int run = 0; run < 3; ++run) {
            if (std::string(c.mode) == "builder") {
                game->new_builder_run("scarlet");
            } else {
                game->new_tower_run();
            }
            // The map going empty ends a run; the cap of 60 rooms bounds the loop if that never
            // happens.
            for (int rooms = 0; rooms < 60 && !game->map.empty(); ++rooms) {
                std::vector<int> choices = game->map.choices();
                ASSERT_FALSE(choices.empty());
                game->enter_room(choices.front());
                if (!is_battle_room(game->room)) continue;
                // An ASSERT_ in this callback returns from the callback alone: the failure is
                // recorded, but the fight goes on and that turn is not counted.
                sim.fight([&](const BattleLogic& b, bool resolved) {
                    if (!resolved) return;
                    // Both sides go into one set, which serves the range checks and then the test
                    // that events name no other unit. Events without a unit are allowed.
                    std::set<const Unit*> live(b.allies.begin(), b.allies.end());
                    live.insert(b.enemies.begin(), b.enemies.end());
                    for (const Unit* u : live) {
                        ASSERT_GE(u->hp, 0);
                        ASSERT_LE(u->hp, u->max_hp);
                        if (u->uses_sp) {
                            ASSERT_GE(u->sp, Unit::SP_MIN);
                            ASSERT_LE(u->sp, Unit::SP_MAX);
                        } else {
                            ASSERT_EQ(u->sp, 0);
                        }
                        // A fight decided mid-turn never reaches its turn end.
                        if (b.result == Outcome::none) {
                            ASSERT_EQ(u->shield, 0);
                        }
                    }
                    for (const BattleEvent& e : b.events) {
                        if (e.unit) {
                            ASSERT_TRUE(live.count(e.unit)) << "a record names a unit outside the fight";
                        }
                    }
                    ++turns_checked;
                });
                if (game->last_result != Outcome::win) break;
                if (game->room_cleared_is_guardian()) {
                    // The final floor is tested before advancing, so a win there ends the run.
                    if (game->is_final_floor()) break;
                    game->advance_floor();
                }
            }
        }
        // The count is summed over the three runs of a case, so a callback that is hardly ever
        // reached fails here instead of passing unnoticed.
        EXPECT_GT(turns_checked, 10) << c.mode;
    }
}

TEST(RunSimulator, GreedyPlansEveryDieItCan) {
    TempDir dir;
    QuickFiles files;
    FakeClock clock;
    auto game = make_game(dir, files, clock, 9);
    game->new_tower_run();
    game->room = RoomType::fight;
    BattleLogic battle;
    std::vector<Unit*> allies;
    // The party keeps ownership; the battle gets plain pointers, so the game must outlive it.
    for (const auto& u : game->party) allies.push_back(u.get());
    battle.setup(allies, game->current_enemies(), game->mods(), 3);
    battle.begin_turn();
    RunSimulator::plan_greedy(battle);
    for (Slot* s : battle.ally_slots()) {
        if (!s->unit->can_act()) continue;
        // Checked first, since a null skill would otherwise match an option that is null too.
        ASSERT_NE(s->skill, nullptr);
        const bool option = s->skill == s->options[0] || s->skill == s->options[1];
        EXPECT_TRUE(option || s->skill == s->unit->defense());
    }
}

TEST(RunSimulator, SimulatedRunsAdvanceMissions) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    auto g = make_game(dir, files, clock, 5);
    RunSimulator sim(*g, SimPolicy::automatic);
    for (int i = 0; i < 2; ++i) sim.play_run(Mode::tower, "");
    sim.play_run(Mode::builder, "scarlet");
    const Mission* clash = Progress::mission("clash");
    const Mission* kills = Progress::mission("kills");
    // Both missions must exist before they are dereferenced below.
    ASSERT_TRUE(clash && kills);
    EXPECT_GT(g->stat("clash_wins"), 0);
    EXPECT_GT(g->stat("kills"), 0);
    EXPECT_GT(g->mission_progress(*clash), 0);
    EXPECT_GT(g->mission_progress(*kills), 0);
    EXPECT_GT(g->claimable_count(), 0);
}
