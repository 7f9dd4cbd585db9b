/*
 * Checks how Skill::from_dict turns a JSON record into a skill and how that skill describes
 * itself. Bad or absent fields are replaced one by one by defaults, so a single wrong value
 * doesn't cost the rest of the record. The parsed numbers then feed the power range, the cost
 * lookup and the effect text that the later tests compare word for word.
 */
#include "combat/skill.hpp"

#include <gtest/gtest.h>

TEST(CombatSkill, EmptyRecordTakesDefaults) {
    Skill s = Skill::from_dict("s1", Json::object());
    EXPECT_EQ(s.id, "s1");
    EXPECT_EQ(s.name, "s1");
    EXPECT_EQ(s.sin, "wrath");
    EXPECT_EQ(s.dtype, "slash");
    EXPECT_EQ(s.base, 4);
    EXPECT_EQ(s.coin, 3);
    EXPECT_EQ(s.coins, 2);
    EXPECT_EQ(s.kind, "attack");
    EXPECT_TRUE(s.effects.empty());
    EXPECT_FALSE(s.is_ego());
    EXPECT_EQ(s.tier, 1);
    EXPECT_EQ(s.effect_text(), "");
}

TEST(CombatSkill, WrongTypesTakeDefaultsAndNeverThrow) {
    // Two of the three effects survive, because the bare 3 is no object. Of the costs only sloth
    // is kept: "4" is text, and rage is not a sin.
    Json rec = Json::parse(R"({"name": 5, "sin": "rage", "dtype": [], "base": "x", "coin": null, "coins": 1e9,
        "kind": "dance", "effects": [3, {"when": 7, "pot": "a"}, {"when": "hit", "coin": "first", "status": "bleed"}],
        "cost": {"gloom": "4", "rage": 2, "sloth": 2}, "tier": {}, "desc": false})");
    Skill s = Skill::from_dict("x", rec);
    EXPECT_EQ(s.name, "x");
    EXPECT_EQ(s.sin, "wrath");
    EXPECT_EQ(s.dtype, "slash");
    EXPECT_EQ(s.base, 4);
    EXPECT_EQ(s.coin, 3);
    // A number of the right type but out of range is clamped, not replaced by the default of 2.
    EXPECT_EQ(s.coins, Skill::MAX_COINS);
    EXPECT_TRUE(s.is_attack());
    ASSERT_EQ(s.effects.size(), 2u);
    EXPECT_EQ(s.effects[0].trigger, EffectWhen::OTHER);
    EXPECT_EQ(s.effects[0].pot, 1);
    EXPECT_EQ(s.effects[1].coin, -1);
    ASSERT_EQ(s.cost.size(), 1u);
    EXPECT_EQ(s.cost[0].first, "sloth");
    EXPECT_EQ(s.tier, 1);
    EXPECT_EQ(s.desc, "");
    EXPECT_FALSE(Skill::from_dict("y", Json("not an object")).is_ego());
}

TEST(CombatSkill, PowerRangeAndSummary) {
    struct Case {
        int base, coin, coins;
        const char* summary;
        int max, min;
    };
    // The range runs from no coin counted to all of them: 4 + 3 x 2 gives 10 against 4. A negative
    // coin swaps the ends, so 4 - 2 x 2 = 0 is the minimum and the base the maximum.
    const Case cases[] = {
        {4, 3, 2, "4 +3 x2", 10, 4},
        {4, -2, 2, "4 -2 x2", 4, 0},
        {7, 0, 1, "7 +0 x1", 7, 7},
    };
    for (const Case& c : cases) {
        Skill s = Skill::from_dict("s", Json{{"base", c.base}, {"coin", c.coin}, {"coins", c.coins}});
        EXPECT_EQ(s.summary(), c.summary);
        EXPECT_EQ(s.max_power(), c.max);
        EXPECT_EQ(s.min_power(), c.min);
    }
}

TEST(CombatSkill, EgoIsDecidedByCost) {
    EXPECT_FALSE(Skill::from_dict("a", Json{{"cost", Json::object()}}).is_ego());
    Skill ego = Skill::from_dict("b", Json{{"cost", {{"gloom", 4}, {"sloth", 2}}}});
    EXPECT_TRUE(ego.is_ego());
    // cost_of takes an index into Sin::ALL, where gloom is 4 and sloth 2; wrath, index 0, has no
    // entry and costs 0.
    EXPECT_EQ(ego.cost_of(4), 4);
    EXPECT_EQ(ego.cost_of(2), 2);
    EXPECT_EQ(ego.cost_of(0), 0);
}

TEST(CombatSkill, EffectLines) {
    struct Case {
        Json effect;
        const char* line;
    };
    // Coins count from 0 in the record but from 1 in the text. A count of 0 or none drops the "x"
    // part, an absent potency reads as 1, and an unknown trigger is printed as written.
    const Case cases[] = {
        {Json{{"when", "hit"}, {"status", "bleed"}, {"pot", 2}, {"cnt", 1}}, "On hit: give target 2 Bleed x1"},
        {Json{{"when", "use"}, {"target", "self"}, {"status", "haste"}, {"pot", 1}, {"cnt", 0}},
         "On use: give self 1 Haste"},
        {Json{{"when", "use"}, {"target", "allies"}, {"do", "sp"}, {"amount", 3}}, "On use: +3 SP"},
        {Json{{"when", "use"}, {"target", "allies"}, {"status", "power"}, {"pot", 1}}, "On use: give target 1 Power"},
        {Json{{"when", "heads_hit"}, {"coin", 0}, {"status", "poise"}, {"pot", 3}, {"cnt", 2}},
         "Heads hit (coin 1): give target 3 Poise x2"},
        {Json{{"when", "clash_win"}, {"status", "rupture"}, {"pot", 2}, {"cnt", 1}},
         "Clash win: give target 2 Rupture x1"},
        {Json{{"when", "kill"}, {"target", "self"}, {"do", "heal"}, {"amount", 5}}, "On kill: heal 5 HP"},
        {Json{{"when", "later"}, {"status", "burn"}}, "later: give target 1 Burn"},
    };
    for (const Case& c : cases) {
        Skill s = Skill::from_dict("s", Json{{"effects", Json::array({c.effect})}});
        EXPECT_EQ(s.effect_text(), c.line);
    }
    Skill two = Skill::from_dict(
        "s", Json{{"effects", Json::array({cases[0].effect, cases[2].effect})}, {"desc", "Extra rule."}});
    EXPECT_EQ(two.effect_text(), "On hit: give target 2 Bleed x1\nOn use: +3 SP\nExtra rule.");
    EXPECT_EQ(Skill::from_dict("s", Json{{"desc", "Only desc."}}).effect_text(), "Only desc.");
}
