/*
 * Exercises a single run from start to finish: building the party, moving along the map, event
 * outcomes, battle rewards, healing, shops and the climb to the next floor. The tests usually
 * start a tower or builder run, overwrite public fields such as `floor_num`, `room` or a unit's HP
 * to reach the wanted situation, and then call one rule. The two modes share these rules but
 * differ in party, healing and rewards. Run state stays in memory; a save is expected when a
 * lasting value such as tokens changes.
 */
#include "state_fixture.hpp"

#include "combat/db.hpp"
#include "content/floor_map.hpp"
#include "content/forge.hpp"
#include "content/roster.hpp"

#include <gtest/gtest.h>

namespace {

struct RunTest : ::testing::Test {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    std::unique_ptr<Game> g = make_game(dir, files, clock);
    int saves() const { return files.placed; }
};

// Collects the key of every gift in the table. Assigning the list to `g->gifts` gives a player
// with nothing left to gain.
std::vector<std::string> all_gifts() {
    std::vector<std::string> keys;
    for (const auto& [k, v] : Db::GIFTS.items()) keys.push_back(k);
    return keys;
}

}  // namespace

TEST_F(RunTest, StartingRunsResetTheRunAndBuildTheParty) {
    // An identity has to be owned as well as equipped to be used, so both are set for the party
    // check below.
    g->owned = {"koi_ronin"};
    g->equipped["koi"] = "koi_ronin";
    g->build.sinner = "velvet";
    g->build.name = "Marker";
    g->new_tower_run();
    EXPECT_EQ(g->mode, Mode::tower);
    ASSERT_EQ(g->party.size(), 6u);
    // The party stands in roster order, which is why koi is found at index 2 and melody at 0 in
    // the next checks.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(g->party[i]->sinner, Roster::ORDER[i]);
    EXPECT_EQ(g->party[2]->id, "koi_ronin");
    EXPECT_EQ(g->party[0]->id, "melody_base");
    EXPECT_EQ(g->build.name, "Marker");  // a tower run leaves the build alone
    EXPECT_EQ(g->map.floor, 1);
    EXPECT_EQ(g->map.nodes.back().type, RoomType::guardian);
    EXPECT_EQ(g->floor_total(), 10);
    EXPECT_EQ(g->floor_name(), "The Gutter Vault");

    // Dirty every run field, then start a builder run.
    g->floor_num = 7;
    // Values that differ from the defaults, so that a field left out of the reset would show up.
    g->gifts = {"lucky_penny"};
    g->last_result = Outcome::win;
    g->resources["wrath"] = 3;
    g->exit_door = true;
    g->cinders = 99;
    g->level_bonus = 2;
    g->events_seen = {"bell"};
    g->shop.open = true;
    g->room = RoomType::boss;
    g->last_cinders = 12;
    g->new_builder_run("melody");
    EXPECT_EQ(g->mode, Mode::builder);
    EXPECT_EQ(g->floor_num, 1);
    EXPECT_TRUE(g->gifts.empty());
    EXPECT_EQ(g->last_result, Outcome::none);
    EXPECT_TRUE(g->resources.empty());
    EXPECT_FALSE(g->exit_door);
    EXPECT_EQ(g->cinders, 0);
    EXPECT_EQ(g->level_bonus, 0);
    EXPECT_TRUE(g->events_seen.empty());
    EXPECT_TRUE(g->shop.empty());
    EXPECT_EQ(g->room, RoomType::fight);
    EXPECT_EQ(g->last_cinders, 12);  // not part of the reset
    EXPECT_EQ(g->build.sinner, "melody");
    // A builder run fields only the unit made from the build, unlike the tower's party of six.
    ASSERT_EQ(g->party.size(), 1u);
    const Unit& u = *g->party[0];
    EXPECT_EQ(u.id, "build");
    EXPECT_EQ(u.dice, 2);
    EXPECT_EQ(u.max_hp, 75);  // 60 x 1.25
    EXPECT_EQ(u.hp, 75);
    EXPECT_EQ(u.level, 3);
    EXPECT_EQ(saves(), 0);  // runs are never saved
}

TEST_F(RunTest, EnterRoomMovesAlongTheMap) {
    g->new_tower_run();
    // Only the rooms that the map offers from the current node can be entered.
    std::vector<int> next = g->map.choices();
    ASSERT_FALSE(next.empty());
    const RoomType type = g->map.nodes[static_cast<size_t>(next[0])].type;
    EXPECT_EQ(g->enter_room(next[0]), type);
    EXPECT_EQ(g->map.cur, next[0]);
    // Node 0 is the start and counts as visited from the beginning.
    EXPECT_EQ(g->map.visited, (std::vector<int>{0, next[0]}));
    EXPECT_EQ(g->room, type);
    // Taken as JSON so that one comparison covers the whole map. A refused move must change
    // neither the map nor the current room.
    const Json before = g->map;
    EXPECT_EQ(g->enter_room(99), RoomType::none);
    EXPECT_EQ(g->enter_room(-1), RoomType::none);
    EXPECT_EQ(Json(g->map), before);
    EXPECT_EQ(g->room, type);
    g->room = RoomType::guardian;
    EXPECT_TRUE(g->room_cleared_is_guardian());
    g->room = RoomType::elite;
    EXPECT_FALSE(g->room_cleared_is_guardian());
}

TEST_F(RunTest, ApplyFxMessagesInFixedKeyOrder) {
    struct Case {
        const char* name;
        const char* mode;
        Json outcome;
        int64_t cinders_before;
        std::string text;
        int64_t cinders_after;
    };
    // A "chance" holds the odds, the lucky branch and the unlucky branch; odds of 1.0 and 0.0 make
    // the result certain. "cost" alone takes nothing, as the payment is the negative "cinders": a
    // won gamble goes 30 - 20 + 80 = 90. A payment larger than the purse stops at 0, though the
    // text still names the full amount. For 0.29, the product with 100 falls just below 29 in
    // binary, so the percentage has to be rounded, not truncated.
    const Case cases[] = {
        {"empty", "tower", Json::object(), 10, "Nothing happens.", 10},
        {"payment below zero", "tower", {{"cinders", -45}}, 30, "-45 cinders.", 0},
        {"gain", "tower", {{"cinders", 15}}, 0, "+15 cinders.", 15},
        {"zero", "tower", {{"cinders", 0}}, 4, "0 cinders.", 4},
        {"cost alone", "tower", {{"cost", 30}}, 40, "Nothing happens.", 40},
        {"fight", "tower", {{"fight", "elite"}}, 0, "Steel yourselves!", 0},
        {"lucky, empty branch",
         "tower",
         {{"chance", Json::array({1.0, Json::object(), {{"cinders", 5}}})}},
         0,
         "Lucky!",
         0},
        {"unlucky, empty branch",
         "tower",
         {{"chance", Json::array({0.0, {{"cinders", 5}}, Json::object()})}},
         0,
         "Unlucky.",
         0},
        {"paid gamble won",
         "tower",
         {{"cost", 20}, {"cinders", -20}, {"chance", Json::array({1.0, {{"cinders", 80}}, Json::object()})}},
         30,
         "-20 cinders. Lucky! +80 cinders.",
         90},
        {"paid gamble lost",
         "tower",
         {{"cost", 20}, {"cinders", -20}, {"chance", Json::array({0.0, {{"cinders", 80}}, Json::object()})}},
         30,
         "-20 cinders. Unlucky.",
         10},
        {"order is fixed",
         "tower",
         {{"fight", "elite"}, {"level", 2}, {"cinders", 5}},
         0,
         "+5 cinders. Party level +2. Steel yourselves!",
         5},
        {"builder gift", "builder", {{"gift", 1}}, 0, "An upgrade awaits.", 0},
        {"hurt", "tower", {{"hp", -0.12}}, 0, "Everyone loses 12% HP.", 0},
        {"heal", "tower", {{"hp", 0.35}}, 0, "Everyone heals 35% HP.", 0},
        {"odd percent", "tower", {{"hp", 0.29}}, 0, "Everyone heals 29% HP.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting a new run for each case clears the gifts, levels and cinders left by the one
        // before.
        if (std::string(c.mode) == "builder")
            g->new_builder_run("koi");
        else
            g->new_tower_run();
        g->cinders = c.cinders_before;
        Json report = g->apply_fx(c.outcome);
        EXPECT_EQ(report["text"], c.text);
        EXPECT_EQ(g->cinders, c.cinders_after);
        EXPECT_EQ(report["fight"], c.outcome.contains("fight") ? "elite" : "");
        // A gift becomes a pending upgrade in a builder run, whereas a tower run receives the gift
        // itself.
        EXPECT_EQ(report["upgrade"], std::string(c.mode) == "builder" && c.outcome.contains("gift"));
        // The report has the same four keys whatever the outcome, in an order that is not
        // alphabetical, so the order has to be kept as written.
        ASSERT_EQ(report.size(), 4u);
        auto it = report.begin();
        for (const char* k : {"text", "gift", "upgrade", "fight"}) EXPECT_EQ((it++).key(), k);
    }
    EXPECT_EQ(saves(), 0);
}

TEST_F(RunTest, ApplyFxHpSparesTheFallenAndStopsAtOne) {
    g->new_tower_run();
    Unit& low = *g->party[0];
    Unit& dead = *g->party[1];
    Unit& full = *g->party[2];
    // The change is 12% of 80, or 9.6, cut to 9. From 5 HP that would give -4, which is held at 1,
    // because an event cannot kill. The heal afterwards adds the same 9, giving 10.
    low.max_hp = 80;
    low.hp = 5;
    // A fallen unit must stay at 0 through both the loss and the heal, as events do not revive.
    dead.hp = 0;
    full.max_hp = 80;
    full.hp = 80;
    g->apply_fx({{"hp", -0.12}});
    EXPECT_EQ(low.hp, 1);
    EXPECT_EQ(dead.hp, 0);
    EXPECT_EQ(full.hp, 71);  // 9.6 truncated
    g->apply_fx({{"hp", 0.12}});
    EXPECT_EQ(low.hp, 10);
    EXPECT_EQ(dead.hp, 0);
    EXPECT_EQ(full.hp, 80);

    int levels = dead.level;
    g->apply_fx({{"level", 1}});
    EXPECT_EQ(dead.level, levels + 1);  // fallen units level too
    EXPECT_EQ(g->level_bonus, 1);
}

TEST_F(RunTest, ApplyFxGiftsTokensAndSaving) {
    g->new_tower_run();
    Json r = g->apply_fx({{"gift", 1}});
    ASSERT_EQ(g->gifts.size(), 1u);
    EXPECT_EQ(r["gift"], g->gifts[0]);
    EXPECT_EQ(r["text"], "Gained " + Db::GIFTS[g->gifts[0]]["name"].get<std::string>() + ".");
    // With every gift owned, a further one is replaced by 40 cinders.
    g->gifts = all_gifts();
    g->cinders = 5;
    // The payment comes first and stops at 0, and the 40 are added after that. Summing everything
    // at once would give 5 - 45 + 40 = 0 instead of 40.
    r = g->apply_fx({{"cost", 45}, {"cinders", -45}, {"gift", 1}});
    EXPECT_EQ(r["text"], "-45 cinders. No gifts left: +40 cinders.");
    EXPECT_EQ(r["gift"], "");
    EXPECT_EQ(g->cinders, 40);

    EXPECT_EQ(saves(), 0);
    // The text names tokens before HP although the outcome lists HP first.
    r = g->apply_fx({{"hp", 0.1}, {"tokens", 35}});
    EXPECT_EQ(r["text"], "+35 tokens. Everyone heals 10% HP.");
    EXPECT_EQ(g->tokens, 335);
    // Tokens belong to the profile, so this outcome saves at once, while the earlier ones changed
    // only the run.
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(make_game(dir, files, clock)->tokens, 335);
}

TEST_F(RunTest, HealFractionsByModeFloorAndGifts) {
    struct Case {
        const char* mode;
        int floor;
        std::vector<std::string> gifts;
        double floor_heal, rest_heal;
    };
    // A floor heals 20% and a rest 35%. Builder mode and "field_rations" each add 15 points to
    // both. Leaving boss floors 5 and 10 heals fully, but a rest there gets no such boost.
    const Case cases[] = {
        {"tower", 1, {}, 0.2, 0.35},   {"tower", 3, {"field_rations"}, 0.35, 0.5},
        {"tower", 5, {}, 1.0, 0.35},   {"tower", 10, {"field_rations"}, 1.0, 0.5},
        {"builder", 1, {}, 0.35, 0.5}, {"builder", 5, {}, 1.0, 0.5},
    };
    for (const Case& c : cases) {
        if (std::string(c.mode) == "builder")
            g->new_builder_run("scarlet");
        else
            g->new_tower_run();
        g->floor_num = c.floor;
        g->gifts = c.gifts;
        EXPECT_NEAR(g->floor_heal(), c.floor_heal, 1e-9) << c.mode << " " << c.floor;
        EXPECT_NEAR(g->rest_heal(), c.rest_heal, 1e-9) << c.mode << " " << c.floor;
    }
}

TEST_F(RunTest, BattleEndPaysTokensAndCountsStatistics) {
    struct Case {
        Mode mode;
        int floor;
        RoomType room;
        Outcome result;
        int64_t tokens;
        int64_t cinders_lo, cinders_hi;
        int floors, bosses, clears;
    };
    // Tokens depend on the room: 3, 6, 10 or 50 for a win, nothing for a loss. Fights and elites
    // pay cinders within a range, guardians and bosses a fixed sum. A floor counts as done with
    // its guardian or boss, and a tower clear needs the boss of floor 10 in tower mode.
    const Case cases[] = {
        {Mode::tower, 1, RoomType::fight, Outcome::win, 3, 18, 26, 0, 0, 0},
        {Mode::tower, 1, RoomType::elite, Outcome::win, 6, 43, 53, 0, 0, 0},
        {Mode::tower, 3, RoomType::guardian, Outcome::win, 10, 54, 54, 1, 0, 0},
        {Mode::tower, 5, RoomType::boss, Outcome::win, 50, 90, 90, 1, 1, 0},
        {Mode::tower, 10, RoomType::boss, Outcome::win, 50, 90, 90, 1, 1, 1},
        {Mode::builder, 10, RoomType::boss, Outcome::win, 50, 90, 90, 1, 1, 0},
        {Mode::builder, 4, RoomType::elite, Outcome::win, 6, 52, 62, 0, 0, 0},
        {Mode::tower, 5, RoomType::boss, Outcome::lose, 0, 0, 0, 0, 0, 0},
        {Mode::builder, 2, RoomType::fight, Outcome::lose, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(mode_key(c.mode)) + " " + std::to_string(c.floor) + " " +
                     std::string(room_key(c.room)) + " " + std::string(outcome_key(c.result)));
        // Each case loads the profile that earlier wins saved in the same folder, so tokens and
        // statistics do not start at zero. They are therefore compared as differences.
        auto game = make_game(dir, files, clock, 9);
        if (c.mode == Mode::builder)
            game->new_builder_run("koi");
        else
            game->new_tower_run();
        game->floor_num = c.floor;
        game->room = c.room;
        game->cinders = 7;
        // A stale value, to show that a loss sets the last reward back to 0 instead of leaving the
        // old one.
        game->last_cinders = 99;
        int before = saves();
        int64_t tokens = game->tokens;
        int64_t floors = game->stat("floors"), bosses = game->stat("bosses"), clears = game->stat("tower_clears");
        game->on_battle_end(c.result);
        bool won = c.result == Outcome::win;
        EXPECT_EQ(game->last_result, c.result);
        EXPECT_EQ(game->tokens - tokens, c.tokens);
        EXPECT_GE(game->last_cinders, c.cinders_lo);
        EXPECT_LE(game->last_cinders, c.cinders_hi);
        EXPECT_EQ(game->cinders, 7 + game->last_cinders);
        EXPECT_EQ(game->stat("floors") - floors, c.floors);
        EXPECT_EQ(game->stat("bosses") - bosses, c.bosses);
        EXPECT_EQ(game->stat("tower_clears") - clears, c.clears);
        // A win saves once for all its rewards; a loss does not save.
        EXPECT_EQ(saves(), before + (won ? 1 : 0));
        EXPECT_FALSE(game->exit_door);  // never in a tower run, nor on builder floors 4 and 10
    }
}

TEST_F(RunTest, BattleEndRecoversTheParty) {
    struct Case {
        const char* mode;
        double heal;
    };
    // The builder's rate is the tower's 5% plus 10 points.
    for (Case c : {Case{"tower", 0.05}, Case{"builder", 0.15}}) {
        if (std::string(c.mode) == "builder")
            g->new_builder_run("yaksovic");
        else
            g->new_tower_run();
        Unit& a = *g->party[0];
        a.hp = 10;
        a.stagger_marks.clear();
        // The heal is cut to whole HP before it is added, and the sum stops at the maximum.
        int expect = std::min(a.max_hp, 10 + static_cast<int>(a.max_hp * c.heal));
        g->on_battle_end(Outcome::win);
        EXPECT_EQ(a.hp, expect) << c.mode;
        EXPECT_EQ(a.stagger_marks, a.base_stagger);
        a.hp = 0;
        g->on_battle_end(Outcome::lose);
        EXPECT_EQ(a.hp, 0);  // no recovery after a loss
        g->on_battle_end(Outcome::win);
        // After a win a fallen unit returns with 20% of its maximum, at least 1 HP, and gets no
        // normal heal on top. The share is the same in both modes.
        EXPECT_EQ(a.hp, std::max(1, static_cast<int>(a.max_hp * 0.2))) << c.mode;
    }
}

TEST(RunExitDoor, OpensOnlyOnBuilderFloorsFiveToNine) {
    // Files are kept in memory because the 400 runs of ten wins below would otherwise save to disk
    // thousands of times.
    MemoryFiles files;
    GameSetup setup;
    setup.user_dir = "/mem";
    setup.files = &files;
    setup.seed = 21;
    auto g = std::make_unique<Game>(std::move(setup));
    std::map<int, int> opened;
    const int tries = 400;
    for (int t = 0; t < tries; ++t) {
        g->new_builder_run("nekomata");
        for (int f = 1; f <= 10; ++f) {
            g->floor_num = f;
            // Matches the room to the floor, since the door is decided by the win that finishes a
            // floor.
            g->room = g->is_boss_floor() ? RoomType::boss : RoomType::guardian;
            // Cleared before each battle so that a door opened on one floor is not counted again
            // on the next.
            g->exit_door = false;
            g->on_battle_end(Outcome::win);
            opened[f] += g->exit_door;
        }
    }
    for (int f = 1; f <= 10; ++f) {
        if (f < 5 || f == 10) {
            EXPECT_EQ(opened[f], 0) << f;
        } else {
            // With 400 tries the share has a standard deviation of about 0.025, so a margin of
            // 0.08 is a little over three of them.
            EXPECT_NEAR(opened[f] / double(tries), 0.45, 0.08) << f;
        }
    }
    g->advance_floor();
    EXPECT_FALSE(g->exit_door);
}

TEST_F(RunTest, BuilderUnitKeepsItsHpRatioOnRebuild) {
    g->new_builder_run("melody");
    ASSERT_EQ(g->build.hp, 60);
    // Good only until the next offer is applied, as that rebuilds the unit. Later lines go through
    // `g->party` again.
    Unit* u = g->party[0].get();
    EXPECT_EQ(u->max_hp, 75);
    u->hp = 40;
    // The offer raises the build's HP from 60 to 75, and the unit's maximum is worked out again
    // from that.
    g->apply_offer({{"kind", "stat"}, {"field", "hp"}, {"title", "Train"}, {"text", "+15 max HP"}});
    ASSERT_EQ(g->party.size(), 1u);
    EXPECT_NE(g->party[0].get(), nullptr);
    EXPECT_EQ(g->party[0]->max_hp, 94);  // 75 x 1.25 = 93.75
    EXPECT_EQ(g->party[0]->hp, 50);      // 94 x 40 / 75 = 50.13
    EXPECT_EQ(g->party[0]->dice, 2);

    // Levels gained in the run are added to the kit's own level: 3 + 2 = 5.
    g->add_levels(2);
    EXPECT_EQ(g->party[0]->level, 5);
    g->party[0]->hp = 0;
    g->apply_offer({{"kind", "stat"}, {"field", "level"}});
    EXPECT_EQ(g->party[0]->hp, 24);    // a fallen unit comes back at a quarter: 23.5 rounded
    EXPECT_EQ(g->party[0]->level, 6);  // kit level 4 plus the run's 2

    // 6 HP of 44 kept on a rebuild to 55 max is exactly 7.5, which binary reals put a hair below.
    g->build.hp = 29;
    // Sets up the exact half: the build goes from 29 to 44 HP, the new maximum is 55, and 55 x 6 /
    // 44 = 7.5 must round up to 8.
    g->party[0]->max_hp = 44;
    g->party[0]->hp = 6;
    g->apply_offer({{"kind", "stat"}, {"field", "hp"}, {"title", "Train"}, {"text", "+15 max HP"}});
    EXPECT_EQ(g->party[0]->max_hp, 55);  // 44 x 1.25
    EXPECT_EQ(g->party[0]->hp, 8);
}

TEST_F(RunTest, AdvanceFloorHealsClimbsAndMakesTheNextMap) {
    g->new_tower_run();
    // Half health leaves room for the heal to show without reaching the maximum.
    for (auto& u : g->party) u->hp = u->max_hp / 2;
    g->party[1]->hp = 0;
    g->party[2]->stagger_marks.clear();
    int half = g->party[0]->hp;
    g->advance_floor();  // floor 1: 20% heal, the fallen at 30%
    EXPECT_EQ(g->floor_num, 2);
    EXPECT_EQ(g->map.floor, 2);
    EXPECT_EQ(g->party[0]->hp, std::min(g->party[0]->max_hp, half + static_cast<int>(g->party[0]->max_hp * 0.2)));
    // The fallen get 30% instead of the 20% heal, not both.
    EXPECT_EQ(g->party[1]->hp, static_cast<int>(g->party[1]->max_hp * 0.3));
    EXPECT_EQ(g->party[2]->stagger_marks, g->party[2]->base_stagger);

    // Set directly to skip the climb. The healing and the next map both follow from this number.
    g->floor_num = 5;
    for (auto& u : g->party) u->hp = 1;
    g->party[3]->hp = 0;
    g->advance_floor();  // leaving a boss floor restores everyone
    EXPECT_EQ(g->floor_num, 6);
    for (auto& u : g->party) EXPECT_EQ(u->hp, u->max_hp) << u->id;
    EXPECT_EQ(g->map.nodes.back().type, RoomType::guardian);
    // The climb from 9 leads to the last floor, whose map must end in a boss and not a guardian.
    g->floor_num = 9;
    g->advance_floor();
    EXPECT_EQ(g->map.nodes.back().type, RoomType::boss);
    EXPECT_TRUE(g->is_final_floor());
}

TEST_F(RunTest, ShopsAndGiftChoices) {
    for (int floor : {1, 4, 9}) {
        g->new_tower_run();
        g->floor_num = floor;
        // Owned beforehand, so that the shop has something it must leave out.
        g->gifts = {"lucky_penny"};
        g->make_shop();
        // Mending grows by 2 cinders a floor: 42 on floor 1, 58 on floor 9.
        EXPECT_EQ(g->shop.mend, 40 + 2 * floor);
        EXPECT_FALSE(g->shop.mended);
        ASSERT_EQ(g->shop.items.size(), 3u);
        for (const ShopItem& item : g->shop.items) {
            EXPECT_NE(item.gift, "lucky_penny");
            EXPECT_TRUE(Db::GIFTS.contains(item.gift));
            // A gift's price has a spread of 20 on a base that rises by 3 a floor, so on floor 4
            // it lies between 72 and 92.
            EXPECT_GE(item.price, 60 + 3 * floor);
            EXPECT_LE(item.price, 80 + 3 * floor);
            EXPECT_FALSE(item.sold);
        }
        g->new_builder_run("koi");
        g->floor_num = floor;
        g->make_shop();
        ASSERT_EQ(g->shop.items.size(), 3u);
        for (const ShopItem& item : g->shop.items) {
            // A builder shop sells build offers in place of gifts, with a base price that climbs
            // faster, by 4 a floor.
            EXPECT_FALSE(item.is_gift());
            EXPECT_TRUE(item.offer.contains("kind"));
            EXPECT_GE(item.price, 55 + 4 * floor);
            EXPECT_LE(item.price, 70 + 4 * floor);
        }
        // A floor value of floor + 1 from 4 on always stocks an E.G.O.
        if (floor + 1 >= 4) {
            bool ego = false;
            for (const ShopItem& item : g->shop.items) ego |= item.offer["kind"] == "ego";
            EXPECT_TRUE(ego);
        }
    }
    g->new_tower_run();
    std::vector<std::string> all = all_gifts();
    // Leaves just two gifts unowned. Asking for three must return those two, without repeating one
    // or offering an owned gift.
    g->gifts.assign(all.begin(), all.end() - 2);
    auto two = g->gift_choices(3);
    EXPECT_EQ(two.size(), 2u);
    for (const std::string& k : two) EXPECT_EQ(std::count(g->gifts.begin(), g->gifts.end(), k), 0);
    g->gifts = all;
    EXPECT_TRUE(g->gift_choices(3).empty());
    // With no gifts left the tower shop opens with no goods instead of failing.
    g->make_shop();
    EXPECT_TRUE(g->shop.items.empty());
    g->gifts.clear();
    // Asking for more than the table holds returns each gift once. Comparing both the size and the
    // set rules out repeats as well as gaps.
    auto every = g->gift_choices(100);
    EXPECT_EQ(every.size(), all.size());
    EXPECT_EQ(std::set<std::string>(every.begin(), every.end()), std::set<std::string>(all.begin(), all.end()));
}
