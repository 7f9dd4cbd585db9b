// The builder's kit in its record form: every kit the forge makes writes the record the run file and
// the forged ID have always held, key for key, and reads back as the same kit; a damaged record
// reads without throwing.

#include "content/build.hpp"

#include "content/forge.hpp"
#include "content/roster.hpp"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> keys_of(const Json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

const std::vector<std::string> KIT_KEYS = {"sinner", "name",    "hp",  "speed",    "level", "res",    "stagger",
                                           "skills", "defense", "ego", "passives", "look",  "flavor", "custom"};

}  // namespace

TEST(Build, AGrownKitWritesTheKitRecordAndReadsBack) {
    for (const std::string& sinner : Roster::ORDER)
        for (uint64_t seed : {1u, 8u}) {
            SCOPED_TRACE(sinner + " " + std::to_string(seed));
            Rng rng(seed);
            Build kit = Forge::starting_kit(sinner, rng);
            // Every offer of a climb taken, and each kind of training once more: E.G.O, passives,
            // new and sharpened skills, added effects and every stat.
            for (int floor = 0; floor <= 12; ++floor)
                for (const Json& o : Forge::offers(kit, floor, rng)) Forge::apply(kit, o);
            for (const char* field : {"hp", "speed", "level", "res"})
                Forge::apply(kit, {{"kind", "stat"}, {"field", field}});
            ASSERT_TRUE(kit.has_ego());
            ASSERT_FALSE(kit.passives.empty());

            const Json j = kit;
            EXPECT_EQ(keys_of(j), KIT_KEYS);
            EXPECT_EQ(j["sinner"], sinner);
            EXPECT_EQ(j["hp"], kit.hp);
            EXPECT_EQ(j["speed"], Json::array({kit.speed[0], kit.speed[1]}));
            EXPECT_EQ(j["res"], Json::array({kit.res[0], kit.res[1], kit.res[2]}));
            EXPECT_EQ(j["skills"].size(), 3u);
            EXPECT_EQ(j["ego"], kit.ego);
            EXPECT_EQ(j["custom"], true);
            EXPECT_TRUE(j["hp"].is_number_integer());
            EXPECT_TRUE(j["res"][0].is_number_float());  // "1.0", as the base IDs write it

            const Build back = j.get<Build>();
            EXPECT_EQ(back, kit);
            EXPECT_EQ(Json(back).dump(), j.dump());
            // The forged ID rates as the kit did on the map.
            EXPECT_EQ(Roster::score(back), Roster::score(j));
        }
}

TEST(Build, TheStartingKitIsTheBaseIdsRecordWithRoughSkills) {
    Rng rng(11);
    const Json kit = Forge::starting_kit("scarlet", rng);
    const Json& base = Forge::base_kit("scarlet");
    EXPECT_EQ(keys_of(kit), KIT_KEYS);
    for (const char* key : {"hp", "speed", "res", "stagger", "defense", "look"}) {
        EXPECT_EQ(kit[key].dump(), base[key].dump()) << key;
    }
    EXPECT_EQ(kit["name"], "Unnamed");
    EXPECT_EQ(kit["level"], 3);
    EXPECT_EQ(kit["ego"], Json::object());
    EXPECT_EQ(kit["passives"], Json::array());
    EXPECT_EQ(kit["flavor"], "Forged in the tower.");
}

TEST(Build, NoBuildIsTheEmptyRecord) {
    EXPECT_EQ(Json(Build{}), Json::object());
    EXPECT_TRUE(Json::object().get<Build>().empty());
    // A record without a Sinner is no build, whatever else it holds.
    EXPECT_TRUE(Json::parse(R"({"name": "Left", "hp": 90})").get<Build>().empty());
    EXPECT_TRUE(Json::parse(R"({"sinner": 7, "hp": 90})").get<Build>().empty());
}

TEST(Build, DamagedKitRecordsReadWithoutThrowing) {
    const Json cases[] = {
        Json::parse(R"({"sinner": "koi", "hp": "lots", "speed": ["x", 2.7], "level": null, "res": [1, null],
                        "stagger": [0.5, "a", 2], "skills": 4, "defense": [], "ego": [], "passives": {},
                        "look": "red", "flavor": 3, "custom": "yes"})"),
        Json::parse(R"({"sinner": "koi", "hp": 1e300, "speed": [-2], "stagger": 5, "skills": [3, {}]})"),
        Json::array({1, 2}),
        Json(),
        Json("koi"),
    };
    for (const Json& j : cases) {
        Build b;
        EXPECT_NO_THROW(b = j.get<Build>()) << j.dump();
        // What was read writes a record that reads back as itself.
        EXPECT_EQ(Json(b).get<Build>(), b) << j.dump();
    }
    const Build odd = cases[0].get<Build>();
    EXPECT_EQ(odd.sinner, "koi");
    EXPECT_EQ(odd.hp, 80);
    EXPECT_EQ(odd.speed, (std::array<int64_t, 2>{3, 2}));
    EXPECT_EQ(odd.level, 3);
    EXPECT_EQ(odd.res, (std::array<double, 3>{1.0, 1.0, 1.0}));
    EXPECT_EQ(odd.stagger, (std::vector<double>{0.5, 2.0}));
    EXPECT_TRUE(odd.skills.empty());
    EXPECT_EQ(odd.defense, Json::object());
    EXPECT_FALSE(odd.has_ego());
    EXPECT_TRUE(odd.passives.empty());
    EXPECT_EQ(odd.look, Json::object());
    EXPECT_EQ(odd.flavor, "Forged in the tower.");
    EXPECT_TRUE(odd.custom);
    const Build other = cases[1].get<Build>();
    EXPECT_EQ(other.hp, 80);
    EXPECT_EQ(other.speed, (std::array<int64_t, 2>{-2, 6}));
    EXPECT_EQ(other.stagger, (std::vector<double>{0.55, 0.25}));
    EXPECT_EQ(other.skills, (std::vector<Json>{3, Json::object()}));  // kept in place: S1 stays S1
}
