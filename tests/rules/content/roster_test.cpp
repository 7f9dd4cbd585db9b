/*
 * Checks the roster tables and the functions that build, score and repair ID records. ids() gives
 * one shared table, score turns a record into points, and rarity turns it into a grade from 1 to
 * 3. Records are compared with written-out rows, or copied and changed in one place to show a
 * single scoring rule. The last tests turn whole reals back into integers and require the scores
 * to stay the same.
 */
#include "content/roster.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Score and rarity are worked out from the record rather than read from it, so changing a skill,
// passive or stat of an ID can move these two columns.
struct IdCase {
    const char* key;
    const char* sinner;
    const char* name;
    int hp;
    int speed_min, speed_max;
    int level;
    int score;
    int rarity;
};

// Rows must stand in the roster's own order, because the test pairs them with records by position.
// Each Sinner has three, of rarity 1, 2 and 3 in turn.
const IdCase ID_CASES[] = {
    {"melody_base", "melody", "Quiet Knife", 60, 4, 8, 3, 111, 1},
    {"melody_ghost", "melody", "Hallway Ghost", 64, 5, 9, 3, 135, 2},
    {"melody_butcher", "melody", "Blue Hour Butcher", 70, 4, 9, 4, 156, 3},
    {"yaksovic_base", "yaksovic", "Short Fuse", 88, 3, 6, 3, 130, 1},
    {"yaksovic_brawler", "yaksovic", "Bar Brawler", 92, 3, 7, 3, 153, 2},
    {"yaksovic_grudge", "yaksovic", "Iron Grudge", 105, 4, 7, 4, 175, 3},
    {"koi_base", "koi", "Still Water", 80, 3, 6, 3, 127, 1},
    {"koi_teacher", "koi", "Riverside Teacher", 85, 3, 6, 3, 151, 2},
    {"koi_ronin", "koi", "Moonlit Ronin", 88, 4, 7, 4, 165, 3},
    {"scarlet_base", "scarlet", "Two-Tone", 72, 4, 7, 3, 123, 1},
    {"scarlet_queen", "scarlet", "Schoolyard Queen", 76, 4, 7, 3, 141, 2},
    {"scarlet_outlaw", "scarlet", "Red & White Outlaw", 80, 5, 8, 4, 170, 3},
    {"nekomata_base", "nekomata", "Pup at Play", 66, 5, 8, 3, 115, 1},
    {"nekomata_squire", "nekomata", "Pup Squire", 72, 5, 8, 3, 136, 2},
    {"nekomata_lancer", "nekomata", "Moon-Howl Lancer", 76, 6, 9, 4, 165, 3},
    {"velvet_base", "velvet", "Steady Leash", 92, 2, 5, 3, 134, 1},
    {"velvet_warden", "velvet", "Night Warden", 100, 3, 5, 3, 150, 2},
    {"velvet_exec", "velvet", "Velvet Executioner", 108, 3, 6, 4, 184, 3},
};

}  // namespace

TEST(RosterIds, EveryBuiltInIdMatchesItsTableRow) {
    const Json& ids = Roster::ids();
    // Equal sizes keep ID_CASES[row++] inside the table, so a mismatch has to stop the test before
    // the loop.
    ASSERT_EQ(ids.size(), std::size(ID_CASES));
    size_t row = 0;
    for (const auto& [key, rec] : ids.items()) {
        const IdCase& c = ID_CASES[row++];
        SCOPED_TRACE(c.key);
        EXPECT_EQ(key, c.key) << "ids are kept in roster order";
        EXPECT_EQ(rec["sinner"], c.sinner);
        EXPECT_EQ(rec["name"], c.name);
        EXPECT_EQ(rec["hp"], c.hp);
        EXPECT_EQ(rec["speed"], Json::array({c.speed_min, c.speed_max}));
        EXPECT_EQ(rec["level"], c.level);
        EXPECT_EQ(Roster::score(rec), c.score);
        EXPECT_EQ(Roster::rarity(rec), c.rarity);
        EXPECT_EQ(rec["skills"].size(), 3u);
        EXPECT_FALSE(rec_str(rec, "flavor").empty());
        EXPECT_EQ(rec["ego"]["tier"], 4);
        EXPECT_FALSE(rec["ego"]["cost"].empty());
        EXPECT_TRUE(rec["look"].contains("idle"));
    }
}

TEST(RosterIds, BuiltOnceAndKeyedByBaseId) {
    // The same address twice means that ids() hands out one object instead of building a new one
    // per call.
    EXPECT_EQ(&Roster::ids(), &Roster::ids());
    for (const std::string& s : Roster::ORDER) {
        const Json& base = Roster::ids()[Roster::base_id(s)];
        EXPECT_EQ(base["sinner"], s);
        EXPECT_EQ(Roster::rarity(base), 1);
    }
    EXPECT_EQ(Roster::base_id("koi"), "koi_base");
}

TEST(RosterIds, RecordsCarryTheirBuiltRulesExactly) {
    const Json& ids = Roster::ids();
    // A written-out effect keeps its own target; the builders give the documented counts.
    const Json& flowing = ids["koi_base"]["skills"][1]["effects"][0];
    // Whole records are compared, so a missing or extra key fails as well as a wrong value.
    EXPECT_EQ(flowing, Json({{"when", "heads_hit"}, {"target", "self"}, {"status", "poise"}, {"pot", 1}, {"cnt", 1}}));
    const Json& jab = ids["melody_base"]["skills"][0]["effects"][0];
    // This effect must have no target key at all, while those on the Sinner herself or on allies
    // name theirs.
    EXPECT_EQ(jab, Json({{"when", "heads_hit"}, {"status", "bleed"}, {"pot", 1}, {"cnt", 1}}));
    const Json& fringe = ids["melody_base"]["skills"][1]["effects"][0];
    EXPECT_EQ(fringe, Json({{"when", "use"}, {"target", "self"}, {"status", "haste"}, {"pot", 1}, {"cnt", 0}}));
    EXPECT_EQ(ids["melody_butcher"]["ego"]["effects"][0]["cnt"], 2);
    EXPECT_EQ(ids["koi_teacher"]["skills"][0]["effects"][0],
              Json({{"when", "use"}, {"target", "allies"}, {"do", "sp"}, {"amount", 3}}));
    // Costs list the main sin first, as shown.
    const Json& cost = ids["scarlet_queen"]["ego"]["cost"];
    // Sorted keys would put lust first, so finding pride at begin() shows that the order of
    // writing is kept.
    EXPECT_EQ(cost.begin().key(), "pride");
    EXPECT_EQ(cost["pride"], 4);
    EXPECT_EQ(cost["lust"], 2);
    // Defense kinds.
    EXPECT_EQ(ids["velvet_exec"]["defense"]["kind"], "guard");
    EXPECT_EQ(ids["velvet_exec"]["defense"]["dtype"], "blunt");
    EXPECT_EQ(ids["nekomata_base"]["defense"]["kind"], "evade");
    EXPECT_EQ(ids["nekomata_base"]["defense"]["dtype"], "slash");
    // Not the 0.55 and 0.25 that make_id fills in when no stagger is given, so the ID's own values
    // were kept.
    EXPECT_EQ(ids["melody_base"]["stagger"], Json::array({0.6, 0.3}));
    EXPECT_EQ(ids["yaksovic_grudge"]["res"], Json::array({1.0, 0.75, 0.75}));
}

TEST(RosterPassives, TextsShowTheirValueAsAPercent) {
    EXPECT_EQ(Roster::p_timid(0.25)["desc"], "One-sided attacks deal +25% damage. She strikes when no one's looking.");
    // The default value is 0.2, and the text takes its percentage from the value.
    EXPECT_EQ(Roster::p_weak()["desc"], "+20% damage to targets below 50% HP or staggered.");
    EXPECT_EQ(Roster::p_weak(0.25)["fx"][0]["value"], 0.25);
    // 0.29 x 100 is a hair below 29 in binary reals; the player must still read 29%.
    EXPECT_EQ(Roster::percent(0.29), 29);
    // Fractions of a percent are cut off, not rounded: 25.7 becomes 25. The correction that saves
    // 0.29 must stay too small to lift such a value.
    EXPECT_EQ(Roster::percent(0.257), 25);
    const Json& ghost = Roster::ids()["melody_ghost"]["passives"];
    ASSERT_EQ(ghost.size(), 2u);
    EXPECT_EQ(ghost[0]["fx"][0]["value"], 0.25);
    EXPECT_EQ(ghost[1]["name"], "Whisper");
    // The score test below relies on these two fx records for its 20 points.
    EXPECT_EQ(Roster::p_still()["fx"].size(), 2u);
}

TEST(RosterSinners, TableHoldsEverySinnerInOrder) {
    // Other tests loop over ORDER, so a Sinner missing from it would go unchecked there without a
    // failure.
    ASSERT_EQ(Roster::ORDER, (std::vector<std::string>{"melody", "yaksovic", "koi", "scarlet", "nekomata", "velvet"}));
    ASSERT_EQ(Roster::SINNERS.size(), 6u);
    for (const std::string& s : Roster::ORDER) {
        SCOPED_TRACE(s);
        const Json& rec = Roster::SINNERS[s];
        EXPECT_FALSE(rec_str(rec, "about").empty());
        EXPECT_EQ(rec["kit"]["sins"].size(), 3u);
        EXPECT_GT(rec["body"]["height"].get<int>(), 28);
        EXPECT_EQ(rec_str(rec["body"], "skin").size(), 6u);
    }
    EXPECT_EQ(Roster::sinner_name("nekomata"), "Nekomata");
    EXPECT_EQ(Roster::SINNERS["velvet"]["body"]["hair_style"], "long_straight");
    EXPECT_EQ(Roster::SINNERS["scarlet"]["kit"]["adj"].back(), "Two-Tone");
    // A name without a record comes back as it was given.
    EXPECT_EQ(Roster::sinner_name("nobody"), "nobody");
}

TEST(RosterScore, RulesForMissingAndEmptyParts) {
    // This must be a copy: the edits below would otherwise reach the table that ids() shares with
    // the other tests.
    Json rec = Roster::ids()["velvet_base"];
    int full = Roster::score(rec);
    // Without "level" an ID scores as level 3 (velvet_base is level 3 already).
    rec.erase("level");
    EXPECT_EQ(Roster::score(rec), full);
    rec["level"] = 4;
    EXPECT_EQ(Roster::score(rec), full + 4);
    // An empty E.G.O record adds nothing: White Velvet is (14 + 9) x 1.6 + 5 = 41.8, half of it 20.9.
    rec["level"] = 3;
    rec["ego"] = Json::object();
    EXPECT_EQ(Roster::score(rec), 113);  // 133.6 - 20.9 = 112.7
    // A passive with two fx records adds 20.
    Json two = Roster::ids()["velvet_base"];
    two["passives"].push_back(Roster::p_still());
    EXPECT_EQ(Roster::score(two), full + 20);
    EXPECT_EQ(Roster::skill_value(Json::object()), 0.0);
    // A skill record defaults to one coin for its value, not the two a fight would give it.
    EXPECT_DOUBLE_EQ(Roster::skill_value(Json({{"base", 5}, {"coin", 4}})), 7.0);
    EXPECT_EQ(Roster::score(Json::object()), 12);  // level 3 x 4 and nothing else
}

TEST(RosterScore, TotalsOnAHalfRoundAwayFromZero) {
    // Summed as reals each of these falls a hair under its half and lost a point.
    struct Case {
        const char* name;
        int base, coin, coins;
        double res;
        int score;
    };
    const Case cases[] = {
        {"(1 + 8) x 1.9 + 12 + 0.2 x 12 = 31.5", 1, 4, 4, 0.8, 32},
        {"(1 + 6) x 1.9 + 12 + 0.1 x 12 = 26.5", 1, 3, 4, 0.9, 27},
        {"(3 + 6) x 1.9 + 12 - 0.3 x 12 = 25.5", 3, 3, 4, 1.3, 26},
        {"below the half", 1, 4, 4, 1.0, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only skills and res are given; the parts left out add nothing beyond the level's 12
        // points.
        Json rec = Json{{"skills", {Json{{"base", c.base}, {"coin", c.coin}, {"coins", c.coins}}}}, {"res", {c.res}}};
        EXPECT_EQ(Roster::score(rec), c.score);
    }
    // Numbers that are no short decimals still score, as reals.
    EXPECT_EQ(Roster::score(Json{{"hp", 1.0 / 3.0}}), 12);
}

// Each threshold belongs to the higher rarity, and one point less gives the lower one. In the ID
// table 134 points rate 1 and 135 rate 2.
TEST(RosterScore, RarityThresholds) {
    EXPECT_EQ(Roster::rarity_of_score(Roster::RARITY_2 - 1), 1);
    EXPECT_EQ(Roster::rarity_of_score(Roster::RARITY_2), 2);
    EXPECT_EQ(Roster::rarity_of_score(Roster::RARITY_3 - 1), 2);
    EXPECT_EQ(Roster::rarity_of_score(Roster::RARITY_3), 3);
    EXPECT_EQ(Roster::stars(3), "\u2605\u2605\u2605");
    // Zero and negative counts both give an empty string.
    EXPECT_EQ(Roster::stars(0), "");
    EXPECT_EQ(Roster::stars(-2), "");
}

TEST(RosterBuilders, MakeIdFillsDefaultsAndKeepsKeyOrder) {
    // Level and stagger are left out here so that make_id has to supply them.
    Json stats = {{"hp", 50}, {"speed", {2, 4}}, {"res", {1.0, 1.0, 1.0}}};
    Json id = Roster::make_id("koi", "Test Cut", stats, Json::array({Roster::sk("A", "sloth", "slash", 1, 1, 1)}),
                              Roster::guard("G", "pride", 3, 2), Json::object(), Json::array(), Json::object(), "hm");
    EXPECT_EQ(id["level"], 3);
    EXPECT_EQ(id["stagger"], Json::array({0.55, 0.25}));
    std::vector<std::string> keys;
    // Level comes between speed and res although stats does not have it, so the order is make_id's
    // own and not that of its input.
    for (const auto& [k, v] : id.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"sinner", "name", "hp", "speed", "level", "res", "stagger", "skills",
                                              "defense", "ego", "passives", "look", "flavor"}));
    Json e = Roster::ego("E", "wrath", "blunt", 10, 5, 3, {{"wrath", 4}});
    // The call names no tier, so 4 is the default.
    EXPECT_EQ(e["tier"], 4);
    EXPECT_FALSE(e.contains("kind"));
    EXPECT_EQ(Roster::guard("G", "pride", 3, 2)["desc"], "Guard: gain a shield equal to the rolled power this turn.");
    EXPECT_EQ(Roster::evade("E", "lust", 3, 2)["desc"], "Evade: dodges each incoming coin it out-rolls.");
    EXPECT_EQ(Roster::use_allies("haste", 1)["target"], "allies");
}

// Whole reals below 1000000000 become integers in place; that limit itself stays a real, while
// 999999999 still converts. Fractions, strings and booleans are left as they are.
TEST(RosterNormalize, WholeRealsBecomeIntegersAtAnyDepth) {
    Json v = Json::parse(R"({"hp": 80.0, "neg": -3.0, "mark": 0.55, "big": 1000000000.0,
        "deep": [{"x": [[2.0, 0.5]], "y": {"z": 1.0}}], "s": "7.0", "i": 4, "b": true})");
    // Makes sure the parser read 80.0 as a real, since otherwise the integer check below would
    // pass with nothing converted.
    ASSERT_TRUE(v["hp"].is_number_float());
    Json& out = Roster::normalize(v);
    // The argument itself is returned, which lets the calls further down be used inside an
    // expression.
    EXPECT_EQ(&out, &v);
    EXPECT_TRUE(v["hp"].is_number_integer());
    EXPECT_EQ(v["hp"].get<int>(), 80);
    EXPECT_TRUE(v["neg"].is_number_integer());
    EXPECT_EQ(v["neg"].get<int>(), -3);
    EXPECT_TRUE(v["mark"].is_number_float());
    EXPECT_TRUE(v["big"].is_number_float());
    EXPECT_TRUE(v["deep"][0]["x"][0][0].is_number_integer());
    EXPECT_TRUE(v["deep"][0]["x"][0][1].is_number_float());
    EXPECT_TRUE(v["deep"][0]["y"]["z"].is_number_integer());
    EXPECT_EQ(v["s"], "7.0");
    EXPECT_EQ(v["b"], true);
    // A bare number must be converted too, not only values inside an object or array.
    Json scalar = 12.0;
    EXPECT_TRUE(Roster::normalize(scalar).is_number_integer());
    Json nine = 999999999.0;
    EXPECT_TRUE(Roster::normalize(nine).is_number_integer());
}

TEST(RosterNormalize, ARoundTripThroughTextKeepsScores) {
    for (const auto& [key, rec] : Roster::ids().items()) {
        // Write every number as a real, as a foreign writer might, then repair.
        std::string text = rec.dump();
        Json back = Json::parse(text);
        // The function calls itself, which needs a named type such as std::function; a lambda
        // declared with auto cannot refer to its own name while it is being defined.
        std::function<void(Json&)> realify = [&](Json& j) {
            if (j.is_structured()) {
                for (Json& c : j) realify(c);
            } else if (j.is_number_integer()) {
                // Numbers of this size fit a double exactly, so an hp of 60 becomes 60.0 and turns
                // back into 60 without loss. Values that are already fractions are left alone.
                j = j.get<double>();
            }
        };
        realify(back);
        Roster::normalize(back);
        EXPECT_EQ(Roster::score(back), Roster::score(rec)) << key;
        EXPECT_TRUE(back["hp"].is_number_integer()) << key;
    }
}
