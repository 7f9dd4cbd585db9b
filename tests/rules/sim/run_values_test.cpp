// The search player's choices away from battle, and its runs: value estimates rank what a moment
// offers, and a seeded run of the search player replays exactly with the extended report.
#include "sim/run_values.hpp"

#include "combat/db.hpp"
#include "content/roster.hpp"
#include "sim/run_simulator.hpp"
#include "state_fixture.hpp"

#include <gtest/gtest.h>

namespace {

RunSituation at(double health, int64_t cinders = 0, bool fallen = false) {
    RunSituation s;
    s.health = health;
    s.cinders = cinders;
    s.cheapest_card = 63;
    s.any_fallen = fallen;
    return s;
}

std::vector<std::unique_ptr<Unit>> base_party() {
    std::vector<std::unique_ptr<Unit>> party;
    for (const std::string& sinner : Roster::ORDER) {
        const std::string key = Roster::base_id(sinner);
        party.push_back(Unit::from_id(key, Roster::ids()[key], Roster::sinner_name(sinner)));
    }
    return party;
}

class QuickFiles : public FaultyFiles {
public:
    bool fsync(int) override { return true; }
    bool fsync_dir(const std::string&) override { return true; }
};

}  // namespace

TEST(RunValues, RoomsByTheSituation) {
    struct Case {
        const char* name;
        RunSituation s;
        RoomType better;
        RoomType worse;
    };
    const Case cases[] = {
        {"healthy: an elite's gift beats a plain fight", at(0.95), RoomType::elite, RoomType::fight},
        {"hurt: a plain fight beats an elite", at(0.5), RoomType::fight, RoomType::elite},
        {"someone fallen: no elite", at(0.9, 0, true), RoomType::fight, RoomType::elite},
        {"hurt: a rest beats an event", at(0.4), RoomType::rest, RoomType::event},
        {"rich: the merchant beats a fight", at(0.9, 200), RoomType::shop, RoomType::fight},
        {"poor: a fight beats the merchant", at(0.9, 10), RoomType::fight, RoomType::shop},
        {"treasure beats an event", at(0.9), RoomType::treasure, RoomType::event},
    };
    for (const Case& c : cases) EXPECT_GT(RunValues::room(c.better, c.s), RunValues::room(c.worse, c.s)) << c.name;
    EXPECT_TRUE(RunValues::rest_heals(at(0.5)));
    EXPECT_TRUE(RunValues::rest_heals(at(0.95, 0, true)));
    EXPECT_FALSE(RunValues::rest_heals(at(0.95)));
}

TEST(RunValues, OutcomesWeighChancesAndCosts) {
    const RunSituation s = at(0.9, 100);
    EXPECT_DOUBLE_EQ(RunValues::outcome(Json::object(), s), 0.0);
    EXPECT_DOUBLE_EQ(RunValues::outcome(Json{{"cinders", 30}}, s), 30.0);
    // A fair coin between +70 cinders and nothing is worth 35.
    const Json coin = {{"chance", Json::array({0.5, Json{{"cinders", 70}}, Json::object()})}};
    EXPECT_DOUBLE_EQ(RunValues::outcome(coin, s), 35.0);
    // Paying 45 for a gift beats keeping the cinders; losing HP when already hurt costs more.
    EXPECT_GT(RunValues::outcome(Json{{"cost", 45}, {"cinders", -45}, {"gift", 1}}, s), 0.0);
    EXPECT_LT(RunValues::outcome(Json{{"hp", -0.1}}, at(0.3)), RunValues::outcome(Json{{"hp", -0.1}}, at(0.9)));
    // Healing is worth only what is missing.
    EXPECT_DOUBLE_EQ(RunValues::outcome(Json{{"hp", 0.2}}, at(1.0)), 0.0);
    EXPECT_GT(RunValues::outcome(Json{{"hp", 0.2}}, at(0.5)), 0.0);
    // An elite fight is welcome only when healthy.
    EXPECT_GT(RunValues::outcome(Json{{"fight", "elite"}}, at(0.95)), 0.0);
    EXPECT_LT(RunValues::outcome(Json{{"fight", "elite"}}, at(0.5)), 0.0);
}

TEST(RunValues, GiftsByWhatTheyTouch) {
    const auto party = base_party();
    // Every gift has a worth above nothing for a party that uses every sin somewhere...
    for (const auto& [key, gift] : Db::GIFTS.items()) EXPECT_GE(RunValues::gift(key, party), 0.0) << key;
    // ...and a sin's gift is worth more the more of the party's deck is of that sin.
    int wrath = 0, pride = 0;
    for (const auto& u : party)
        for (const std::string& id : u->deck) {
            const Skill* s = u->skill(id);
            wrath += s && s->sin == "wrath";
            pride += s && s->sin == "pride";
        }
    EXPECT_EQ(RunValues::gift("ember_heart", party) > RunValues::gift("gilt_crown", party), wrath > pride);
    EXPECT_DOUBLE_EQ(RunValues::gift("no_such_gift", party), 0.0);
    EXPECT_GT(RunValues::offer(Json{{"kind", "ego"}}), RunValues::offer(Json{{"kind", "skill"}}));
    EXPECT_DOUBLE_EQ(RunValues::offer(Json::object()), 0.0);
}

TEST(RunValues, SearchPlayerRunsReplayBySeedWithTheExtendedReport) {
    auto play = [](uint64_t seed) {
        TempDir dir;
        QuickFiles files;
        FakeClock clock;
        auto game = make_game(dir, files, clock, seed);
        SearchOptions quick;
        quick.budget = 120;
        RunSimulator sim(*game, SimPolicy::search, quick);
        SimReport report;
        report.mode = Mode::builder;
        for (const char* who : {"koi", "velvet"}) report.add(sim.play_run(Mode::builder, who));
        return report.to_json(false);
    };
    const Json a = play(3);
    EXPECT_EQ(a, play(3));
    EXPECT_EQ(a["runs"], 2);
    EXPECT_EQ(a["win_rate_by_sinner"]["koi"]["runs"], 1);
    EXPECT_EQ(a["win_rate_by_sinner"]["velvet"]["runs"], 1);
    int died = 0;
    for (const Json& n : a["death_floor_runs"]) died += n.get<int>();
    EXPECT_EQ(died, 2 - static_cast<int>(std::lround(2 * a["win_rate"].get<double>())));
    for (const Json& b : a["boss_hp"]) {
        EXPECT_TRUE(b["floor"] == 5 || b["floor"] == 10);
        EXPECT_GE(b["hp_in_mean"].get<double>(), 0.0);
        EXPECT_LE(b["hp_in_mean"].get<double>(), 1.0);
        EXPECT_LE(b["wins"].get<int>(), b["runs"].get<int>());
    }
}
