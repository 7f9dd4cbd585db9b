// The difficulty of a climb in the game state: remembered in the profile (old profiles climb on
// "Standard"), used by the room's enemies and pay, and counted with each run's result.
#include "state_fixture.hpp"

#include "combat/db.hpp"

#include <gtest/gtest.h>

namespace {

// Has no "difficulty" key, which is what makes it an old profile for the tests below.
const char* OLD =
    R"({"version":1,"tokens":420,"owned":[],"custom":{},"equipped":{},"stats":{"kills":7},"missions":{}})";

}  // namespace

TEST(GameDifficulty, OldProfilesClimbOnStandardAndSaveAsBefore) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    spit(dir.file("profile.json"), OLD);
    auto g = make_game(dir, files, clock);
    EXPECT_EQ(g->difficulty, Difficulty::standard);
    EXPECT_EQ(g->tokens, 420);
    // Standard is left out of the saved form, so loading an old profile and writing it again gives
    // the same JSON.
    EXPECT_FALSE(g->profile_json().contains("difficulty"));
    EXPECT_EQ(g->profile_json(), Json::parse(OLD));
}

TEST(GameDifficulty, TheChoiceIsRememberedByTheProfile) {
    struct Case {
        const char* file_word;  // what the profile holds
        Difficulty loaded;
    };
    // "nightmare" is no known word. It loads as standard instead of making the profile fail.
    for (const Case& c : {Case{"gentle", Difficulty::gentle}, Case{"cruel", Difficulty::cruel},
                          Case{"standard", Difficulty::standard}, Case{"nightmare", Difficulty::standard}}) {
        TempDir dir;
        FaultyFiles files;
        FakeClock clock;
        Json file = Json::parse(OLD);
        file["difficulty"] = c.file_word;
        spit(dir.file("profile.json"), file.dump());
        auto g = make_game(dir, files, clock);
        EXPECT_EQ(g->difficulty, c.loaded) << c.file_word;
    }
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    {
        // The inner scope ends this game before the next one loads, so the choice can only reach
        // `again` through the saved file.
        auto g = make_game(dir, files, clock);
        g->difficulty = Difficulty::cruel;
        ASSERT_TRUE(g->save_profile());
        EXPECT_EQ(g->profile_json()["difficulty"], "cruel");
    }
    auto again = make_game(dir, files, clock);
    EXPECT_EQ(again->difficulty, Difficulty::cruel);
}

TEST(GameDifficulty, RoomsUseItAndRunResultsAreCountedByIt) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    auto g = make_game(dir, files, clock);
    g->difficulty = Difficulty::gentle;
    g->new_tower_run();
    EXPECT_EQ(g->difficulty, Difficulty::gentle) << "a new run keeps the chosen difficulty";
    g->room = RoomType::guardian;
    const auto foes = g->current_enemies();
    // The expected foes are built straight from the floor 1 table at gentle, then compared by HP
    // and level, the numbers checked here.
    const auto want = Db::floor_enemies(Db::FLOORS, 1, Difficulty::gentle);
    ASSERT_EQ(foes.size(), want.size());
    for (size_t i = 0; i < foes.size(); ++i) {
        EXPECT_EQ(foes[i]->max_hp, want[i]->max_hp);
        EXPECT_EQ(foes[i]->level, want[i]->level);
    }
    // A guardian pays its cinders at the difficulty's rate.
    g->on_battle_end(Outcome::win);
    // The seed is arbitrary: a guardian's pay has no random spread, so this generator need not
    // match the game's own.
    Rng any(1);
    EXPECT_EQ(g->last_cinders, Db::cinders_for(RoomType::guardian, 1, any, Difficulty::gentle));

    g->on_battle_end(Outcome::lose);
    EXPECT_EQ(g->stat("tower_losses_gentle"), 1);
    // The guardian win above did not end the climb, so it must not count as a run won.
    EXPECT_EQ(g->stat("tower_wins_gentle"), 0);

    g->difficulty = Difficulty::cruel;
    g->new_builder_run("koi");
    // A run is counted as won at the boss of the last floor, so the test jumps there instead of
    // playing ten floors.
    g->floor_num = g->floor_total();
    g->room = RoomType::boss;
    g->on_battle_end(Outcome::win);
    EXPECT_EQ(g->stat("builder_wins_cruel"), 1);
    // Counters are kept apart by mode and difficulty, so the cruel builder win leaves the earlier
    // gentle tower loss as it was.
    EXPECT_EQ(g->stat("tower_losses_gentle"), 1);
}
