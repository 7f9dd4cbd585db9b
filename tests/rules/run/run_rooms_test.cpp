// The room operations of a run: rests, events, the merchant, treasure, battles and their rewards,
// as the screens and the simulator both call them.

#include "state_fixture.hpp"

#include "combat/db.hpp"
#include "content/events.hpp"

#include <gtest/gtest.h>

namespace {

// g is declared last because make_game builds it from the folder, the files and the clock above
// it. It is also destroyed first, so those three outlive the game that was given them.
struct RoomTest : ::testing::Test {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    std::unique_ptr<Game> g = make_game(dir, files, clock);

    // Any mode but "builder" starts a tower run. The floor number is set after the run has begun,
    // so only the number moves and the map stays the one made at the run's start.
    void start(const std::string& mode, int floor) {
        if (mode == "builder")
            g->new_builder_run("koi");
        else
            g->new_tower_run();
        g->floor_num = floor;
    }
};

std::vector<std::string> all_gifts() {
    std::vector<std::string> keys;
    for (const auto& [k, v] : Db::GIFTS.items()) keys.push_back(k);
    return keys;
}

// The reference points into Events::LIST, so a choice taken from it stays valid after the call. An
// id that is not in the list gives the first event instead of an error.
const Json& event_named(const std::string& id) {
    for (const Json& e : Events::LIST)
        if (e["id"] == id) return e;
    return Events::LIST[0];
}

}  // namespace

TEST_F(RoomTest, RestHealsByTheRestFractionAndRaisesTheFallen) {
    for (const char* mode : {"tower", "builder"}) {
        SCOPED_TRACE(mode);
        start(mode, 3);
        Unit& a = *g->party.front();
        a.hp = 10;
        // The cast cuts towards zero, so 1e-9 lifts a product that lands just below a whole
        // number: 100 * 0.29 is 28.999999999999996 in a double and would heal 28 instead of 29.
        // The min keeps the result within max_hp.
        const int expect = std::min(a.max_hp, 10 + static_cast<int>(a.max_hp * g->rest_heal() + 1e-9));
        g->rest();
        EXPECT_EQ(a.hp, expect);
        // From 0 HP another rule applies: the unit comes back with REST_REVIVE of its maximum, and
        // with at least 1, instead of having the rest_heal() share added.
        a.hp = 0;
        g->rest();
        EXPECT_EQ(a.hp, std::max(1, static_cast<int>(a.max_hp * Game::REST_REVIVE)));
    }
    start("tower", 2);
    g->steel();
    EXPECT_EQ(g->level_bonus, 1);
}

TEST_F(RoomTest, TreasurePaysItsCindersAndAGiftOrAnUpgrade) {
    struct Case {
        const char* mode;
        int floor;
        bool every_gift_held;
        // find.cinders holds only the base pay, 20 + 2 * floor, while this is the full rise of the
        // purse. On tower floor 10 with the gifts all held, the base 40 is paid a second time in
        // place of a gift: 5 + 40 + 40 = 85.
        int64_t cinders;  // added in all
        bool gift, upgrade;
    };
    const Case cases[] = {
        {"tower", 1, false, 22, true, false},       {"tower", 6, false, 32, true, false},
        {"tower", 10, true, 40 + 40, false, false}, {"builder", 1, false, 22, false, true},
        {"builder", 9, false, 38, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " floor " + std::to_string(c.floor));
        start(c.mode, c.floor);
        if (c.every_gift_held) g->gifts = all_gifts();
        const size_t held = g->gifts.size();
        g->cinders = 5;
        const TreasureFind find = g->open_treasure();
        EXPECT_EQ(find.cinders, 20 + 2 * c.floor);
        EXPECT_EQ(g->cinders, 5 + c.cinders);
        EXPECT_EQ(!find.gift.empty(), c.gift);
        EXPECT_EQ(find.upgrade, c.upgrade);
        EXPECT_EQ(g->gifts.size(), held + (c.gift ? 1 : 0));
    }
}

TEST_F(RoomTest, RoomUpgradesAreMadeForTheRoomsFloorValue) {
    // From a floor value of 4 a kit without E.G.O is always offered one: a rest on floor 3 trains at
    // 3, a treasure or an event on floor 3 picks at 4.
    struct Case {
        RoomType room;
        bool sure_ego;
    };
    for (const Case& c : {Case{RoomType::treasure, true}, Case{RoomType::event, true}, Case{RoomType::rest, false}}) {
        // Stays true only if each of the 30 seeds offers an E.G.O. For the rest, one seed without
        // an offer is enough, so the test shows that the offer is not certain there, not that it
        // cannot come.
        bool always = true;
        for (uint64_t seed = 1; seed <= 30; ++seed) {
            g->rng.seed_with(seed);
            start("builder", 3);
            g->room = c.room;
            bool ego = false;
            for (const Json& o : g->room_upgrades()) ego |= o["kind"] == "ego";
            always &= ego;
        }
        EXPECT_EQ(always, c.sure_ego) << room_key(c.room);
    }
}

TEST_F(RoomTest, EventChoicesArePaidOnlyWhenAffordable) {
    start("tower", 2);
    const Json& choir = event_named("choir");
    const Json& sing = choir["choices"][0];
    const Json& cut = choir["choices"][1];
    // One cinder short of the price of 30. A refused choose() gives back an empty record and
    // leaves the purse alone; with exactly 30 it goes through and ends at 0.
    g->cinders = 29;
    EXPECT_FALSE(g->can_choose(sing));
    EXPECT_TRUE(g->choose(sing).empty());
    EXPECT_EQ(g->cinders, 29);
    g->cinders = 30;
    EXPECT_TRUE(g->can_choose(sing));
    EXPECT_EQ(g->choose(sing)["text"], "-30 cinders. Everyone heals 35% HP.");
    EXPECT_EQ(g->cinders, 0);
    // A choice that starts a fight makes it the room being played.
    g->room = RoomType::event;
    EXPECT_EQ(g->choose(cut)["fight"], "elite");
    EXPECT_EQ(g->room, RoomType::elite);
    // The event is seen as soon as it is met.
    const Json& met = g->start_event();
    ASSERT_FALSE(g->events_seen.empty());
    EXPECT_EQ(g->events_seen.back(), met["id"]);
}

TEST_F(RoomTest, MerchantSellsEachItemOnceAndMendsOnce) {
    for (const char* mode : {"tower", "builder"}) {
        SCOPED_TRACE(mode);
        start(mode, 4);
        g->open_shop();
        // A JSON copy of the stock, so the comparison after the second open_shop() is with the old
        // contents and not with the shop itself.
        const Json stock = g->shop;
        g->open_shop();  // a stocked merchant keeps its stock
        EXPECT_EQ(Json(g->shop), stock);
        ASSERT_EQ(g->shop.items.size(), 3u);
        EXPECT_GE(g->shop.items[0].price, g->cheapest_price());
        const int64_t price = g->shop.items[0].price;
        // Exactly the price of the first item: the sale must go through and leave 0, and the empty
        // purse is then what makes can_buy(1) and can_mend() say no below.
        g->cinders = price;
        const Build build = g->build;
        ASSERT_TRUE(g->buy(0));
        EXPECT_EQ(g->cinders, 0);
        EXPECT_TRUE(g->shop.items[0].sold);
        if (std::string(mode) == "tower")
            EXPECT_EQ(g->gifts, std::vector<std::string>{g->shop.items[0].gift});
        else
            EXPECT_NE(g->build, build);
        EXPECT_FALSE(g->can_buy(1));
        EXPECT_FALSE(g->can_mend());
        // With cinders to spare, the two refusals that follow can only come from the sold flag and
        // from the index being past the three items.
        g->cinders = 1000;
        EXPECT_FALSE(g->buy(0));  // sold
        EXPECT_FALSE(g->buy(7));  // no such item
        EXPECT_EQ(g->cinders, 1000);

        Unit& a = *g->party.front();
        // At 0 HP the healing is the whole of the result: MEND_HEAL of the maximum, and at least
        // 1.
        a.hp = 0;
        ASSERT_TRUE(g->mend());
        // On floor 4 mending costs 40 + 2 * 4 = 48, which leaves 952. The second mend() is refused
        // with that sum still in the purse, so it is the visit's one mending that is used up, not
        // the money.
        EXPECT_EQ(g->cinders, 1000 - (40 + 2 * 4));
        EXPECT_EQ(a.hp, std::max(1, static_cast<int>(a.max_hp * Game::MEND_HEAL)));
        EXPECT_FALSE(g->mend());
        EXPECT_EQ(g->cinders, 1000 - (40 + 2 * 4));
        g->leave_shop();
        EXPECT_TRUE(g->shop.empty());
        EXPECT_FALSE(g->can_mend());
    }
}

TEST_F(RoomTest, RewardsAfterABattle) {
    struct Case {
        const char* mode;
        RoomType room;
        bool sure;  // offered whatever the draw
    };
    const Case cases[] = {{"tower", RoomType::guardian, true}, {"tower", RoomType::elite, true},
                          {"tower", RoomType::fight, false},   {"builder", RoomType::boss, true},
                          {"builder", RoomType::elite, true},  {"builder", RoomType::fight, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::string(room_key(c.room)));
        int offered = 0;
        const int tries = 200;
        for (int i = 0; i < tries; ++i) {
            start(c.mode, 2);
            g->room = c.room;
            // No battle is fought here; the room and the result are set by hand as the state
            // roll_reward() finds after a win.
            g->last_result = Outcome::win;
            const BattleReward r = g->roll_reward();
            const size_t n = std::string(c.mode) == "tower" ? r.gifts.size() : r.offers.size();
            EXPECT_TRUE(n == 0 || n == 3);
            offered += n > 0 ? 1 : 0;
        }
        if (c.sure) {
            EXPECT_EQ(offered, tries);
        } else {
            const double chance = std::string(c.mode) == "tower" ? Game::GIFT_CHANCE : Game::UPGRADE_CHANCE;
            // Over 200 tries the standard deviation of a share is at most sqrt(0.25 / 200), about
            // 0.035, so 0.12 allows more than three of them either way.
            EXPECT_NEAR(static_cast<double>(offered) / tries, chance, 0.12);
        }
    }
    // An elite's upgrades are made two floors higher: floor 2 + 2 always brings an E.G.O.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        g->rng.seed_with(seed);
        start("builder", 2);
        g->room = RoomType::elite;
        bool ego = false;
        for (const Json& o : g->roll_reward().offers) ego |= o["kind"] == "ego";
        EXPECT_TRUE(ego) << seed;
    }
    // Every gift held: nothing to offer, even after a guardian.
    start("tower", 3);
    g->gifts = all_gifts();
    g->room = RoomType::guardian;
    EXPECT_TRUE(g->roll_reward().gifts.empty());
    // Taking a gift with the full set held must not add a second copy, so the length stays the
    // same.
    g->take_gift("lucky_penny");
    EXPECT_EQ(g->gifts.size(), all_gifts().size());
}

TEST_F(RoomTest, RunOverAfterALossOrTheLastGuardian) {
    struct Case {
        Outcome result;
        RoomType room;
        int floor;
        bool over;
    };
    // A loss ends the run on floor 1 as on floor 10. A win ends it in the boss room of floor 10,
    // while a win in a plain fight or an elite room of that floor, or over the guardian of floor
    // 9, lets it go on.
    const Case cases[] = {{Outcome::lose, RoomType::fight, 1, true},    {Outcome::win, RoomType::fight, 10, false},
                          {Outcome::win, RoomType::guardian, 9, false}, {Outcome::win, RoomType::boss, 10, true},
                          {Outcome::lose, RoomType::boss, 10, true},    {Outcome::win, RoomType::elite, 10, false}};
    for (const Case& c : cases) {
        start("tower", c.floor);
        g->last_result = c.result;
        g->room = c.room;
        EXPECT_EQ(g->run_over(), c.over) << outcome_key(c.result) << " " << room_key(c.room) << " " << c.floor;
    }
    start("tower", 4);
    // move_on() raises the floor from the guardian's room, 4 to 5; called again from a fight it
    // leaves 5 as it is.
    g->room = RoomType::guardian;
    g->move_on();
    EXPECT_EQ(g->floor_num, 5);
    g->room = RoomType::fight;
    g->move_on();
    EXPECT_EQ(g->floor_num, 5);
    g->end_run();
    EXPECT_TRUE(g->map.empty());
}

TEST_F(RoomTest, TurnsCountStatisticsAndCarryResources) {
    start("tower", 1);
    BattleLogic battle;
    // In battle the resources are a list by position: "wrath" is slot 0 here and "sloth" is slot 2
    // below.
    g->resources["wrath"] = 4;
    g->start_battle(battle);
    EXPECT_GE(battle.res[0], 4);
    Unit* ally = battle.allies[0];
    Unit* foe = battle.enemies[0];
    auto ev = [](EventType t) {
        BattleEvent e;
        e.t = t;
        return e;
    };
    // Drops what the start of the battle may have logged, so the counts come from the events
    // pushed below and nothing else.
    battle.events.clear();
    BattleEvent e = ev(EventType::CLASH);
    e.winner = ally;
    battle.events.push_back(e);
    e.winner = foe;  // an enemy's win counts for nothing
    battle.events.push_back(e);
    e = ev(EventType::STAGGER);
    e.unit = foe;
    battle.events.push_back(e);
    e.unit = ally;
    battle.events.push_back(e);
    e = ev(EventType::DIE);
    e.unit = foe;
    battle.events.push_back(e);
    e = ev(EventType::STATUS);
    e.src = ally;
    e.unit = foe;
    battle.events.push_back(e);
    e.src = nullptr;  // a turn-start passive's status
    battle.events.push_back(e);
    battle.events.push_back(ev(EventType::EGO));
    battle.events.push_back(ev(EventType::RESONANCE));
    // A HIT has no statistic of its own: ten events go in and six names come out, each raised by
    // 1.
    battle.events.push_back(ev(EventType::HIT));
    battle.res[2] = 9;
    const std::vector<std::string> counted = g->after_turn(battle);
    const std::vector<std::string> expect = {"clash_wins", "staggers", "kills", "statuses", "ego", "resonance"};
    EXPECT_EQ(counted, expect);
    for (const std::string& s : expect) EXPECT_EQ(g->stat(s), 1) << s;
    EXPECT_EQ(g->resources["sloth"], 9);

    // Ending on 3 after 9 shows that the battle's amount replaces the run's and is not added to
    // it.
    battle.res[2] = 3;
    battle.result = Outcome::lose;
    g->finish_battle(battle);
    EXPECT_EQ(g->resources["sloth"], 3);
    EXPECT_EQ(g->last_result, Outcome::lose);
}

// What an event says after a choice follows the mode: one Sinner hears "you", a party "everyone".
TEST_F(RoomTest, EventOutcomeWordsFollowTheMode) {
    struct Case {
        const char* mode;
        const char* fx;
        const char* text;
    };
    const Case cases[] = {
        {"tower", R"({"hp":-0.1,"level":1})", "Everyone loses 10% HP. Party level +1."},
        {"builder", R"({"hp":-0.1,"level":1})", "You lose 10% HP. Level +1."},
        {"tower", R"({"hp":0.2})", "Everyone heals 20% HP."},
        {"builder", R"({"hp":0.2})", "You heal 20% HP."},
        {"tower", R"({"fight":"elite"})", "Steel yourselves!"},
        {"builder", R"({"fight":"elite"})", "Steel yourself!"},
    };
    for (const Case& c : cases) {
        start(c.mode, 2);
        EXPECT_EQ(g->apply_fx(Json::parse(c.fx))["text"], c.text) << c.mode;
    }
    // The event met in a builder run is worded for one Sinner.
    start("builder", 2);
    g->events_seen.clear();
    const Json& met = g->start_event();
    bool solo = false;
    // Addresses are compared, so the event must be the very entry of SOLO_LIST and not one with
    // equal contents.
    for (const Json& e : Events::SOLO_LIST) solo |= &e == &met;
    EXPECT_TRUE(solo);
    // Without its first letter the search finds both "Everyone" and "everyone".
    EXPECT_EQ(met.dump().find("veryone"), std::string::npos) << met.dump();
}
