/*
 * Exercises the lasting part of the game state: tokens, owned and equipped identities, draws,
 * missions and forged custom identities. Most tests change a `Game` through its methods, then
 * compare tokens, records and the number of saves before and after. Several build a second `Game`
 * on the same folder to prove that the change reached the profile and loads back. Damaged input,
 * such as broken records or invalid UTF-8, has to leave the profile loadable and the base
 * identities wearable.
 */
#include "state_fixture.hpp"

#include "content/forge.hpp"
#include "content/roster.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

// Gives each test its own folder and game. `g` comes last because its initializer uses the three
// members above it, and members are initialized in the order they are declared. It is also
// destroyed first, before the files and clock it was given.
struct GameTest : ::testing::Test {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    std::unique_ptr<Game> g = make_game(dir, files, clock);

    // Counts the files put in place so far. Comparing it before and after a call shows whether
    // that call saved, and how often.
    int saves() const { return files.placed; }
    // Dereferences the lookup without a check, so the ID must be that of a real mission.
    const Mission& mission(const char* id) { return *Progress::mission(id); }
};

}  // namespace

TEST_F(GameTest, NewProfileDefaults) {
    EXPECT_EQ(g->tokens, 300);
    EXPECT_TRUE(g->owned.empty());
    for (const std::string& s : Roster::ORDER) {
        EXPECT_EQ(g->equipped_id(s), s + "_base");
        EXPECT_EQ(g->ids_for(s), std::vector<std::string>{s + "_base"});
    }
    // Looking up equipped and available identities must not write a profile; the first real change
    // does that.
    EXPECT_EQ(saves(), 0);
    EXPECT_FALSE(file_exists(dir.file("profile.json")));
}

TEST_F(GameTest, DrawCostsAndRefusals) {
    struct Case {
        int64_t tokens;
        int n;
        bool allowed;
    };
    // A draw costs 100 tokens, and a batch is paid in full or refused. With 300 tokens a batch of
    // 10 is refused whole, not cut down to 3. Counts of zero and below are refused as well.
    for (Case c : {Case{300, 10, false}, Case{300, 1, true}, Case{100, 1, true}, Case{99, 1, false},
                   Case{1000, 10, true}, Case{999, 10, false}, Case{300, 0, false}, Case{300, -2, false}}) {
        SCOPED_TRACE(std::to_string(c.tokens) + " tokens, " + std::to_string(c.n) + " draws");
        g->tokens = c.tokens;
        // Keeps the draws of earlier cases from turning up here as duplicates.
        g->owned.clear();
        int before = saves();
        auto results = g->draw(c.n);
        if (!c.allowed) {
            EXPECT_TRUE(results.empty());
            EXPECT_EQ(g->tokens, c.tokens);
            EXPECT_EQ(saves(), before);
            continue;
        }
        ASSERT_EQ(results.size(), static_cast<size_t>(c.n));
        int64_t refunds = 0;
        // A batch can repeat a key even when nothing was owned before it, so refunds have to be
        // part of the expected balance.
        for (const Json& r : results) refunds += r["refund"].get<int64_t>();
        EXPECT_EQ(g->tokens, c.tokens - 100 * c.n + refunds);
        EXPECT_EQ(saves(), before + 1);  // one save per batch
    }
}

TEST_F(GameTest, DuplicatesInOneBatchAreNewFirstThenRefunded) {
    bool saw_dupe_in_batch = false;
    std::map<int, int> rarity_count;
    // Forty fixed seeds with ten draws each give 400 draws, enough to meet duplicates inside a
    // batch and to check the odds roughly.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        g->rng.seed_with(seed);
        g->owned = {"melody_ghost"};
        g->tokens = 1000;
        auto results = g->draw(10);
        ASSERT_EQ(results.size(), 10u);
        // Mirrors what the player should own, updated in draw order. The first copy of a key
        // therefore counts as new and the next one in the same batch as a duplicate.
        std::set<std::string> have{"melody_ghost"};
        int64_t refunds = 0;
        for (const Json& r : results) {
            std::string key = r["key"];
            int rarity = r["rarity"];
            rarity_count[rarity]++;
            EXPECT_EQ(rarity, Roster::rarity(Roster::ids()[key]));
            bool fresh = !have.count(key);
            EXPECT_EQ(r["new"], fresh) << key;
            // A duplicate of rarity 3 pays back the full price of 100, a lower one 30.
            EXPECT_EQ(r["refund"], fresh ? 0 : (rarity == 3 ? 100 : 30));
            // Leaves out the identity owned beforehand, so the flag proves that a key was both
            // gained and repeated within one batch. Without such a case the loop would not have
            // tested that rule.
            if (!fresh && key != "melody_ghost") saw_dupe_in_batch = true;
            have.insert(key);
            refunds += r["refund"].get<int64_t>();
        }
        // The 1000 tokens pay for exactly ten draws, so what remains is the refunds.
        EXPECT_EQ(g->tokens, refunds);
        EXPECT_EQ(std::set<std::string>(g->owned.begin(), g->owned.end()), have);
        EXPECT_EQ(g->owned.size(), have.size());  // never twice
        EXPECT_EQ(g->owned.front(), "melody_ghost");
    }
    EXPECT_TRUE(saw_dupe_in_batch);
    EXPECT_EQ(rarity_count.count(1), 0u);
    EXPECT_GT(rarity_count[3], 20);  // about 60 of 400
    EXPECT_LT(rarity_count[3], 110);
}

TEST(Draws, RarityOddsAndFallbacks) {
    struct Case {
        double roll;
        bool have_2, have_3;
        int rarity;
    };
    // Rarity 3 needs a roll strictly below 0.15: 0.1499 gives 3 and 0.15 gives 2. If the rolled
    // rarity has nothing to offer, the other one is used, and 0 means that neither has.
    const Case cases[] = {
        {0.0, true, true, 3},   {0.1499, true, true, 3}, {0.15, true, true, 2},  {0.99, true, true, 2},
        {0.05, true, false, 2}, {0.5, true, false, 2},   {0.05, false, true, 3}, {0.5, false, true, 3},
        {0.5, false, false, 0}, {0.05, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Progress::draw_rarity(c.roll, c.have_2, c.have_3), c.rarity) << c.roll << c.have_2 << c.have_3;
}

TEST_F(GameTest, MissionsClaimPayAndRestart) {
    const Mission& clash = mission("clash");
    EXPECT_FALSE(g->can_claim(clash));
    EXPECT_EQ(g->claim(clash), 0);
    EXPECT_EQ(saves(), 0);
    EXPECT_EQ(g->tokens, 300);

    // More than the first goal asks for, to show below that the surplus is lost when the reward is
    // claimed.
    g->add_stat("clash_wins", 37);
    EXPECT_EQ(saves(), 0);  // counting never saves
    EXPECT_EQ(g->mission_progress(clash), 37);
    EXPECT_EQ(g->claimable_count(), 1);
    EXPECT_EQ(g->missions.size(), 10u);  // every state now exists
    EXPECT_EQ(g->claim(clash), 60);
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(g->tokens, 360);
    EXPECT_EQ(g->mission_progress(clash), 0);  // not 12
    // A claim moves `start` to the current total of 37, and progress is the total minus `start`.
    // The statistic itself is never reset.
    EXPECT_EQ(g->mission_state(clash), Json::parse(R"({"tier":1,"start":37})"));
    EXPECT_EQ(Progress::goal(clash, 1), 50);
    // The total becomes 86, and 86 - 37 = 49 is one short of the goal of 50. The single win added
    // next completes it.
    g->add_stat("clash_wins", 49);
    EXPECT_FALSE(g->can_claim(clash));
    g->add_stat("clash_wins");
    EXPECT_EQ(g->claim(clash), 90);
    EXPECT_EQ(g->claimable_count(), 0);

    // Reloading shows that both claims were saved along with the statistic: 300 + 60 + 90 = 450
    // tokens.
    auto again = make_game(dir, files, clock);
    EXPECT_EQ(again->mission_state(clash)["tier"], 2);
    EXPECT_EQ(again->stat("clash_wins"), 87);
    EXPECT_EQ(again->tokens, 450);
}

TEST_F(GameTest, CustomKeysWithinOneSecondAndNames) {
    struct Case {
        const char* sinner;
        int64_t second;
        const char* name;
        const char* key;
        const char* stored_name;
    };
    // A key is built from the Sinner and the second, with an "x" added until it is free, so three
    // koi builds at second 100 end in "100", "100x" and "100xx". A name of nothing but white space
    // becomes "Unnamed"; other names keep their outer spaces.
    const Case cases[] = {
        {"koi", 100, "", "custom_koi_100", "Unnamed"},
        {"koi", 100, "   ", "custom_koi_100x", "Unnamed"},
        {"koi", 100, " Still  ", "custom_koi_100xx", " Still  "},
        {"velvet", 100, "Vel", "custom_velvet_100", "Vel"},
        {"koi", 101, "\t\n", "custom_koi_101", "Unnamed"},
    };
    int forged = 0;
    for (const Case& c : cases) {
        clock.now = c.second;
        Rng rng(3);
        // Needed in each round, because forging empties the build.
        g->build = Forge::starting_kit(c.sinner, rng);
        Json look{{"items", Json::array({"hat_1"})}};
        int before = saves();
        std::string key = g->forge_build(c.name, look);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(saves(), before + 1);
        EXPECT_TRUE(g->build.empty());
        EXPECT_EQ(g->custom[key]["name"], c.stored_name);
        EXPECT_EQ(g->custom[key]["look"], look);
        EXPECT_EQ(g->custom[key]["custom"], true);
        EXPECT_EQ(g->stat("forged"), ++forged);
    }
    // No build, no forging.
    EXPECT_EQ(g->forge_build("x", Json::object()), "");
    EXPECT_EQ(g->stat("forged"), forged);

    EXPECT_EQ(g->ids_for("koi"), (std::vector<std::string>{"koi_base", "custom_koi_100", "custom_koi_100x",
                                                           "custom_koi_100xx", "custom_koi_101"}));
    int before = saves();
    // Editing follows the same naming rule as forging: a blank name becomes "Unnamed".
    g->update_custom("custom_koi_100", "  ", Json{{"items", Json::array()}});
    EXPECT_EQ(g->custom["custom_koi_100"]["name"], "Unnamed");
    EXPECT_EQ(g->custom["custom_koi_100"]["look"]["items"], Json::array());
    g->update_custom("custom_koi_100", "Koi Two", Json::object());
    EXPECT_EQ(g->custom["custom_koi_100"]["name"], "Koi Two");
    EXPECT_EQ(saves(), before + 2);
    // An unknown key must neither create a record nor cause a save, so the whole table is compared
    // and the save count stays at the two real edits.
    Json snapshot = g->custom;
    g->update_custom("custom_koi_999", "Nope", Json::object());
    EXPECT_EQ(g->custom, snapshot);
    EXPECT_EQ(saves(), before + 2);
}

TEST_F(GameTest, EquippedIdFallsBackToTheBase) {
    // Listed in another order than the roster's, and with one ID that has no data, so that the
    // listing below has something to sort and to drop.
    g->owned = {"koi_ronin", "melody_zzz", "koi_teacher"};
    Rng rng(3);
    g->build = Forge::starting_kit("koi", rng);
    clock.now = 5;
    std::string custom_key = g->forge_build("Mine", Json::object());
    // Written directly into the table, past the forge, as a damaged profile would hold it: HP is
    // text and there are no skills.
    g->custom["custom_koi_broken"] = Json{{"sinner", "koi"}, {"hp", "lots"}, {"skills", Json::array()}};
    struct Case {
        const char* sinner;
        const char* key;
        const char* worn;
    };
    const Case cases[] = {
        {"koi", "koi_teacher", "koi_teacher"},
        {"koi", "koi_ronin", "koi_ronin"},
        {"koi", "koi_base", "koi_base"},
        {"melody", "melody_ghost", "melody_base"},  // not owned
        {"melody", "melody_zzz", "melody_base"},    // owned but no data
        {"melody", "koi_base", "melody_base"},      // another Sinner's ID
        {"koi", "custom_koi_5", "custom_koi_5"},
        {"koi", "custom_koi_broken", "koi_base"},
        {"koi", "", "koi_base"},
    };
    for (const Case& c : cases) {
        int before = saves();
        g->equip(c.sinner, c.key);
        // Equipping saves even when the key cannot be worn. `equipped_id` is what falls back to
        // the base.
        EXPECT_EQ(saves(), before + 1);
        EXPECT_EQ(g->equipped_id(c.sinner), c.worn) << c.sinner << " " << c.key;
    }
    // Roster order, then custom IDs; the broken one is kept but never offered.
    EXPECT_EQ(g->ids_for("koi"), (std::vector<std::string>{"koi_base", "koi_teacher", "koi_ronin", custom_key}));
    // Owning and being usable are separate questions: the broken record counts as owned, yet
    // yields no data to build from.
    EXPECT_TRUE(g->owns("custom_koi_broken"));
    EXPECT_TRUE(g->id_data("custom_koi_broken").empty());
    // A base identity counts as owned without being in the `owned` list.
    EXPECT_TRUE(g->owns("velvet_base"));
    EXPECT_FALSE(g->owns("velvet_exec"));
    EXPECT_EQ(g->id_data(custom_key)["name"], "Mine");
    EXPECT_EQ(g->id_data("koi_ronin")["name"], "Moonlit Ronin");
    EXPECT_TRUE(g->id_data("nothing").empty());

    g->equip("koi", custom_key);
    // Deleting has to clear every slot that names the key, not just that of the Sinner it was
    // forged for.
    g->equipped["velvet"] = custom_key;  // stale entry of a damaged file
    g->delete_custom(custom_key);
    EXPECT_FALSE(g->custom.contains(custom_key));
    EXPECT_FALSE(g->equipped.contains("koi"));
    EXPECT_FALSE(g->equipped.contains("velvet"));
    EXPECT_EQ(g->equipped_id("koi"), "koi_base");
    // The broken record survives a save and a load exactly as it was.
    auto again = make_game(dir, files, clock);
    EXPECT_EQ(again->custom["custom_koi_broken"], g->custom["custom_koi_broken"]);
}

TEST(GameBuildable, RejectsRecordsThatCannotBuildAUnit) {
    // Starts from a record known to be good, so each case below has just one fault and a rejection
    // can be put down to it.
    Json good = Roster::ids()["koi_base"];
    ASSERT_TRUE(Game::buildable(good));
    struct Case {
        const char* key;
        Json value;
    };
    // Covers wrong types, wrong lengths, a reversed speed range and HP outside its limits. Each
    // key is then also removed, which proves that all of them are required.
    const Case cases[] = {
        {"sinner", "nobody"},
        {"sinner", 3},
        {"hp", "80"},
        {"hp", 0},
        {"hp", -5},
        {"hp", 1e12},
        {"speed", Json::array({3})},
        {"speed", Json::array({6, 3})},
        {"speed", "3-6"},
        {"res", Json::array({1, 1})},
        {"res", Json::array({1, "x", 1})},
        {"stagger", 0.5},
        {"stagger", Json::array({"a"})},
        {"skills", Json::array()},
        {"skills", Json::array({1, 2, 3})},
        {"skills", Json::object()},
    };
    for (const Case& c : cases) {
        Json bad = good;
        bad[c.key] = c.value;
        EXPECT_FALSE(Game::buildable(bad)) << c.key << " = " << c.value;
        bad.erase(c.key);
        EXPECT_FALSE(Game::buildable(bad)) << "missing " << c.key;
    }
    EXPECT_FALSE(Game::buildable(Json::array()));
    EXPECT_FALSE(Game::buildable(Json("koi")));
}

TEST_F(GameTest, InvalidUtf8TypedAtRunTimeStillSaves) {
    Rng rng(2);
    g->build = Forge::starting_kit("scarlet", rng);
    // The bytes FF and FE never occur in UTF-8, and C3 needs a following byte that is missing
    // here. One fault sits in the name and one in the look, since both end up in the saved text.
    std::string key = g->forge_build("Red\xff\xfe", Json{{"note", "a\xc3"}});
    ASSERT_EQ(saves(), 1);
    g->update_custom(key, "Again\x80", Json::object());
    EXPECT_EQ(saves(), 2);
    auto again = make_game(dir, files, clock);
    // The stray byte 80 comes back as U+FFFD, the replacement character, while the valid text
    // around it is kept.
    EXPECT_EQ(again->custom[key]["name"], "Again\xEF\xBF\xBD");
    g->equip("scarlet", key);
    EXPECT_EQ(saves(), 3);  // and every later save still works
}
