/*
 * Drives a Unit through damage, statuses, SP, deck draws and the reset between fights, then checks
 * how one is built from a record. Small units come from the fixture's ally and enemy helpers, and
 * the tests set their public fields directly before calling a method. Because hp, shield, marks,
 * statuses and bag all live on the unit, the order of calls inside a test matters. Rounding gets
 * cases of its own in both damage and scaled HP, since halves must go up even where floating point
 * lands just below them.
 */
#include "combat/unit.hpp"
#include "combat/rng.hpp"
#include "combat_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace combat_fixture;

TEST(CombatUnit, TakeDamageShieldProtectionAndStagger) {
    struct Case {
        const char* name;
        int shield, protection;
        std::vector<double> marks;
        int hp_before, amount;
        int dealt, absorbed;
        bool stagger;
        size_t marks_left;
    };
    // Shield is spent first, then each point of protection takes a tenth off what is left: 10
    // against shield 4 and protection 5 is 6, then 3. With 80 max HP the marks lie at 40 and 20,
    // so 64 damage passes both yet staggers once, and a blow that kills uses up neither.
    const Case cases[] = {
        {"shield absorbs first", 5, 0, {}, 80, 8, 3, 5, false, 0},
        {"protection 3", 0, 3, {}, 80, 10, 7, 0, false, 0},
        {"protection 5 rounds half up", 0, 5, {}, 80, 7, 4, 0, false, 0},
        // Halves a real product puts just under .5: 45 x 0.7, 5 x 0.3, 45 x 0.3, 5 x 0.1.
        {"protection 3 on 45 is 31.5", 0, 3, {}, 80, 45, 32, 0, false, 0},
        {"protection 7 on 5 is 1.5", 0, 7, {}, 80, 5, 2, 0, false, 0},
        {"protection 7 on 45 is 13.5", 0, 7, {}, 80, 45, 14, 0, false, 0},
        {"protection 9 on 5 is 0.5", 0, 9, {}, 80, 5, 1, 0, false, 0},
        {"protection 10 stops all", 0, 10, {}, 80, 50, 0, 0, false, 0},
        {"protection 12 stops all", 0, 12, {}, 80, 50, 0, 0, false, 0},
        {"two marks crossed stagger once", 0, 0, {0.5, 0.25}, 80, 64, 64, 0, true, 0},
        {"exactly at the mark staggers", 0, 0, {0.5, 0.25}, 80, 40, 40, 0, true, 1},
        {"above the mark", 0, 0, {0.5}, 80, 39, 39, 0, false, 1},
        {"a killing blow never staggers", 0, 0, {0.5, 0.25}, 80, 200, 80, 0, false, 2},
        {"shield then protection", 4, 5, {}, 80, 10, 3, 4, false, 0},
    };
    for (const Case& c : cases) {
        auto u = enemy(Json{{"hp", 80}});
        u->hp = c.hp_before;
        u->shield = c.shield;
        u->stagger_marks = c.marks;
        if (c.protection) u->add_status(Status::PROTECTION, c.protection, 1);
        DamageResult r = u->take_damage(c.amount);
        // dealt is the HP really lost, so 200 damage against 80 HP reports 80.
        EXPECT_EQ(r.dealt, c.dealt) << c.name;
        EXPECT_EQ(r.absorbed, c.absorbed) << c.name;
        EXPECT_EQ(r.stagger, c.stagger) << c.name;
        EXPECT_EQ(u->stagger_marks.size(), c.marks_left) << c.name;
        EXPECT_EQ(u->stagger_turns, c.stagger ? 2 : 0) << c.name;
        EXPECT_EQ(u->shield, c.shield - c.absorbed) << c.name;
    }
}

TEST(CombatUnit, StaggeredUnitLosesNoMoreMarksAndTakesDouble) {
    // Max HP is 80, so the 40 damage below lands exactly on the first mark.
    auto u = enemy(Json{{"hp", 80}, {"stagger", {0.5, 0.25}}, {"res", {0.5, 1.0, 1.5}}});
    EXPECT_DOUBLE_EQ(u->damage_mult(0, "wrath"), 0.5);
    EXPECT_TRUE(u->take_damage(40).stagger);
    // Stagger replaces the slash resistance of 0.5 with a flat 2.0 instead of multiplying it.
    EXPECT_DOUBLE_EQ(u->damage_mult(0, "wrath"), 2.0);
    // This takes HP from 40 to 10, past the mark at 20, but a unit already staggered keeps that
    // mark for later.
    EXPECT_FALSE(u->take_damage(30).stagger);
    EXPECT_EQ(u->stagger_marks.size(), 1u);
    // Healing stops at max HP and returns what was gained: 10 to 80 is 70. That also shows
    // take_damage removed the plain 30, so the doubling has to come from damage_mult.
    EXPECT_EQ(u->heal(100), 70);
    EXPECT_EQ(u->stagger_marks.size(), 1u);
}

TEST(CombatUnit, StatusStackingAndTicking) {
    auto u = enemy();
    u->add_status(Status::BLEED, 1, 1);
    u->add_status(Status::BLEED, 2, 1);
    // Potency and count both add up across calls: 1 + 2 and 1 + 1.
    EXPECT_EQ(u->pot(Status::BLEED), 3);
    EXPECT_EQ(u->cnt(Status::BLEED), 2);

    // One-turn statuses hold their count at 1 whatever is asked for, while their potency still
    // stacks.
    u->add_status(Status::HASTE, 2, 3);
    EXPECT_EQ(u->cnt(Status::HASTE), 1);
    u->add_status(Status::HASTE, 1, 5);
    EXPECT_EQ(u->pot(Status::HASTE), 3);
    EXPECT_EQ(u->cnt(Status::HASTE), 1);

    // Potency with no count would have nothing to tick, so the count is raised to 1.
    u->add_status(Status::RUPTURE, 2, 0);
    EXPECT_EQ(u->cnt(Status::RUPTURE), 1);
    u->add_status(Status::SINKING, 0, 0);
    EXPECT_EQ(u->pot(Status::SINKING), 0);

    u->add_status(Status::BURN, 3, 1);
    // A tick returns the potency and uses up one count. When the last count goes the potency is
    // cleared too, so a second tick yields 0.
    EXPECT_EQ(u->tick(Status::BURN), 3);
    EXPECT_EQ(u->pot(Status::BURN), 0);
    EXPECT_EQ(u->tick(Status::BURN), 0);

    EXPECT_EQ(u->tick(Status::BLEED), 3);
    EXPECT_EQ(u->pot(Status::BLEED), 3);  // potency never decays by ticking
    EXPECT_EQ(u->cnt(Status::BLEED), 1);
    u->add_status("nope", 3, 3);  // unknown keys are ignored
    EXPECT_EQ(u->tick("nope"), 0);
}

TEST(CombatUnit, SpAndHeadsChance) {
    auto a = ally();
    auto e = enemy();
    // Enemies here don't use SP, so a change does nothing and reports 0.
    EXPECT_EQ(e->change_sp(10), 0);
    EXPECT_EQ(e->sp, 0);
    a->sp = 40;
    // change_sp returns the change that took effect after clamping: 40 + 20 stops at 45, which is
    // 5, and 45 - 100 stops at -45, which is -90.
    EXPECT_EQ(a->change_sp(20), 5);
    EXPECT_EQ(a->change_sp(-100), -90);
    EXPECT_EQ(a->sp, Unit::SP_MIN);

    struct Case {
        int sp;
        double bonus;
        double chance;
    };
    // The chance is 0.5 plus one hundredth per SP plus the bonus, held between 0.05 and 0.95: 10
    // SP with 0.05 gives 0.65, while 45 SP with 0.05 would reach 1.0 and is cut.
    const Case cases[] = {{0, 0.0, 0.5},    {45, 0.0, 0.95},  {-45, 0.0, 0.05},
                          {45, 0.05, 0.95}, {10, 0.05, 0.65}, {-45, -0.2, 0.05}};
    for (const Case& c : cases) {
        a->sp = c.sp;
        EXPECT_NEAR(a->heads_chance(c.bonus), c.chance, 1e-12) << c.sp << " " << c.bonus;
    }
    e->sp = 30;  // ignored for units without SP
    EXPECT_DOUBLE_EQ(e->heads_chance(), 0.5);
}

TEST(CombatUnit, DeckDrawsEachCopyOnceBeforeRefilling) {
    auto u = ally();
    // The three skills go in as 3, 2 and 1 copies, so six draws empty the bag exactly and the next
    // draw refills it.
    ASSERT_EQ(u->deck.size(), 6u);
    Rng rng(3);
    for (int round = 0; round < 3; ++round) {
        std::map<std::string, int> seen;
        for (int i = 0; i < 6; ++i) seen[u->draw_skill(rng)->id]++;
        EXPECT_EQ(seen["ally_s1"], 3);
        EXPECT_EQ(seen["ally_s2"], 2);
        EXPECT_EQ(seen["ally_s3"], 1);
        EXPECT_TRUE(u->bag.empty());
    }
    // This draw refills the bag, so other cards are waiting when s3 is handed back; a returned
    // skill must still come out next.
    Skill* first = u->draw_skill(rng);
    Skill* s3 = u->skill("ally_s3");
    u->return_skill(s3);
    EXPECT_EQ(u->draw_skill(rng), s3);
    EXPECT_NE(first, nullptr);

    auto none = ally(Json{{"skills", Json::array()}});
    EXPECT_EQ(none->draw_skill(rng), nullptr);
}

TEST(CombatUnit, FromIdBuildsDeckTiersAndSpecialSkills) {
    // Tiers follow a skill's position in the list, and the copies are 3, 2, 1 and 1, which makes a
    // deck of 7.
    Json rec = ally_record(
        Json{{"skills", {flat_skill(1), flat_skill(2), flat_skill(3), flat_skill(4)}},
             {"defense", Json{{"kind", "guard"}, {"tier", 9}}},
             {"ego", Json{{"cost", {{"gloom", 4}}}, {"tier", 1}}},
             {"passives",
              {Json{{"name", "P"}, {"fx", {Json{{"type", "speed"}, {"value", 2}}}}},
               Json{{"name", "Q"}, {"fx", {Json{{"type", "heads"}, {"value", 0.1}}, Json{{"type", "bogus"}}}}}}}});
    auto u = Unit::from_id("melody_x", rec);
    EXPECT_EQ(u->name, "Melody");
    EXPECT_EQ(u->id_name, "Test");
    EXPECT_TRUE(u->uses_sp);
    EXPECT_EQ(u->deck.size(), 7u);
    EXPECT_EQ(std::count(u->deck.begin(), u->deck.end(), "melody_x_s4"), 1);
    EXPECT_EQ(u->skill("melody_x_s4")->tier, 4);
    EXPECT_EQ(u->skill("melody_x_s2")->tier, 2);
    ASSERT_NE(u->defense(), nullptr);
    EXPECT_EQ(u->defense()->id, "melody_x_def");
    ASSERT_NE(u->ego(), nullptr);
    // The record asks for tier 1, but an E.G.O skill is put at 4, and it stays out of the deck.
    EXPECT_EQ(u->ego()->tier, 4);
    EXPECT_EQ(std::count(u->deck.begin(), u->deck.end(), "melody_x_ego"), 0);
    // The effects of all passives end up in one flat list, 1 from P and 2 from Q. The unknown type
    // is kept as OTHER, not dropped.
    ASSERT_EQ(u->fx.size(), 3u);
    EXPECT_EQ(u->fx_of("heads").size(), 1u);
    EXPECT_EQ(u->fx[2].kind, PassiveFx::Kind::OTHER);
}

TEST(CombatUnit, FromDataScalesAndSurvivesBadRecords) {
    // Deck entries are pairs of skill id and copies. The id the source lacks and the bare 7 are
    // skipped, which leaves two pokes. The last argument of from_data is added to the level: 2 +
    // 1.
    Json rec = Json{{"name", "Rat"},
                    {"hp", 42},
                    {"speed", {2, 5}},
                    {"level", 2},
                    {"skills", Json::array({Json::array({"poke", 2}), Json::array({"missing", 3}), 7})},
                    {"defense", "guard"}};
    auto u = Unit::from_data("rat", rec, false, skill_source(), 1.25, 1);
    EXPECT_EQ(u->max_hp, 53);  // 52.5 rounds away from zero
    EXPECT_EQ(u->level, 3);
    EXPECT_EQ(u->deck, (std::vector<std::string>{"poke", "poke"}));
    EXPECT_EQ(u->stagger_marks, std::vector<double>{0.5});
    EXPECT_FALSE(u->uses_sp);
    EXPECT_EQ(u->defense_id, "guard");
    EXPECT_EQ(u->sprite, "rat");

    // Each bad field falls back alone: the null resistance becomes 1.0 while the 2 beside it is
    // kept, and negative dice become 0.
    auto junk = Unit::from_data("j", Json::parse(R"({"hp": "many", "speed": "fast", "res": [null, 2], "stagger": 3,
        "dice": -4, "skills": {"a": 1}, "uses_sp": true})"),
                                false, skill_source());
    EXPECT_EQ(junk->max_hp, 80);
    EXPECT_EQ(junk->speed_min, 1);
    EXPECT_EQ(junk->dice, 0);
    EXPECT_DOUBLE_EQ(junk->res_dmg[0], 1.0);
    EXPECT_DOUBLE_EQ(junk->res_dmg[1], 2.0);
    EXPECT_TRUE(junk->uses_sp);
    EXPECT_TRUE(junk->deck.empty());
}

TEST(CombatUnit, ScaledHpLandsOnItsHalves) {
    struct Case {
        const char* name;
        double hp, scale;
        int max_hp;
    };
    // In doubles 45 x 0.7 comes out just under 31.5, so plain rounding would give 31 where 32 is
    // wanted.
    const Case cases[] = {
        {"45 x 0.7 is 31.5", 45, 0.7, 32},
        {"85 x 0.7 is 59.5", 85, 0.7, 60},
        {"a scale made of several decimals: 42 x 1.06 x 1.25 = 55.65", 42, 1.06 * 1.25, 56},
        {"a real record: 42.5 x 1 is 42.5", 42.5, 1.0, 43},
        {"below the half", 41, 0.5, 21},
        {"not a short decimal keeps the real product", 30, 1.0 / 3.0, 10},
        {"huge records stop at the cap", 1e12, 1.5, 10000000},
        {"negative HP counts as none", -20, 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json rec = Json{{"hp", c.hp}, {"speed", {1, 1}}};
        EXPECT_EQ(Unit::from_data("x", rec, false, skill_source(), c.scale)->max_hp, c.max_hp);
    }
}

TEST(CombatUnit, ResetForFightKeepsHpAndRestoresMarks) {
    auto u = ally(Json{{"stagger", {0.5, 0.25}}});
    u->hp = 30;
    u->take_damage(1);
    u->add_status(Status::BLEED, 2, 2);
    u->shield = 4;
    u->perm_power = 2;
    u->panicked = true;
    u->panic_turns = 1;
    Rng rng(1);
    // One draw leaves cards in the bag, so the check for an empty bag below means something.
    u->draw_skill(rng);
    // The SP passed in is clamped as well, so 60 becomes 45. HP alone carries over: 30 less the 1
    // damage.
    u->reset_for_fight(60);
    EXPECT_EQ(u->hp, 29);
    EXPECT_EQ(u->stagger_marks.size(), 2u);
    EXPECT_EQ(u->stagger_turns, 0);
    EXPECT_EQ(u->pot(Status::BLEED), 0);
    EXPECT_EQ(u->shield, 0);
    EXPECT_EQ(u->perm_power, 0);
    EXPECT_FALSE(u->panicked);
    EXPECT_TRUE(u->bag.empty());
    EXPECT_EQ(u->sp, 45);
}
