/*
 * Runs short fights and compares the recorded damage, shields, SP and status counts with numbers
 * worked out by hand. Many cases set an ally against an enemy without dice, so the strike is
 * one-sided and no clash can change its coins. A test builds the units, starts the fight, and
 * writes HP, shields or statuses straight onto them before resolve plays the turn. The checks then
 * read both the event list and the units themselves, which by then show the state after the turn
 * end, with shields cleared and counts lowered. Exact event orders are compared where the sequence
 * itself is the rule.
 */
#include "combat/battle_logic.hpp"
#include "combat_fixture.hpp"

#include <gtest/gtest.h>

using namespace combat_fixture;

namespace {

// The unnamed namespace keeps this helper local, so another test source can define a function of
// the same name without a clash at link time.
std::vector<std::unique_ptr<Unit>> foes(std::unique_ptr<Unit> a, std::unique_ptr<Unit> b = nullptr) {
    std::vector<std::unique_ptr<Unit>> v;
    v.push_back(std::move(a));
    if (b) v.push_back(std::move(b));
    return v;
}

// An enemy that never acts: no dice, so every ally attack on it is one-sided.
Json idle(const Json& patch = Json::object()) {
    Json p = Json{{"dice", 0}};
    // Merging lets a case override any default, dice included. Nested objects are merged, arrays
    // are replaced whole, and a null in the patch removes the key.
    p.merge_patch(patch);
    return p;
}

}  // namespace

TEST(CombatDamage, FormulaResistanceLevelBonusCritAndRounding) {
    struct Case {
        const char* name;
        int power, ally_level, enemy_level;
        double res;
        double dmg_bonus;
        bool crit, staggered;
        int dmg;
        double mult;
    };
    // Damage is power x resistance x level factor x (1 + bonus), with 1.2 more for a crit and 2
    // for a staggered target. The level factor is 1 + gap / (25 + size of gap). The first case
    // gives 10 x 1.5 x 27/26 x 1.2 = 18.7, so 19; the second 10 x 25/27 x 2 x 1.2 = 22.2, so 22. A
    // bonus of -2 makes the product negative, and the result stops at 0.
    const Case cases[] = {
        {"weak, one level lower, +20%", 10, 2, 1, 1.5, 0.2, false, false, 19, 1.5},
        {"crit on staggered, two levels higher", 10, 1, 3, 1.0, 0.0, true, true, 22, 2.0},
        {"plain", 10, 1, 1, 1.0, 0.0, false, false, 10, 1.0},
        {"resisted", 10, 1, 1, 0.5, 0.0, false, false, 5, 0.5},
        {"three levels lower attacker", 10, 1, 4, 1.0, 0.0, false, false, 9, 1.0},
        {"half rounds away from zero", 6, 1, 1, 1.25, 0.0, false, false, 8, 1.25},
        {"below half rounds down", 5, 1, 1, 1.25, 0.0, false, false, 6, 1.25},
        {"negative bonus floors at zero", 10, 1, 1, 1.0, -2.0, false, false, 0, 1.0},
    };
    for (const Case& c : cases) {
        Fight f;
        Json passives = Json::array();
        if (c.dmg_bonus != 0.0) passives.push_back(Json{{"fx", {Json{{"type", "dmg"}, {"value", c.dmg_bonus}}}}});
        f.party.push_back(ally_with(flat_skill(c.power), Json{{"level", c.ally_level}, {"passives", passives}}));
        f.start(foes(enemy(idle(Json{{"level", c.enemy_level}, {"res", {c.res, 1.0, 1.0}}}))));
        // Poise at 20 is expected to crit on the coin that spends it, so this case needs no lucky
        // seed.
        if (c.crit) f.party[0]->add_status(Status::POISE, 20, 1);
        f.logic.begin_turn();
        // Writing the counter by hand staggers the enemy without an earlier hit, so there is still
        // only one strike to measure.
        if (c.staggered) f.enemy_at(0)->stagger_turns = 2;
        auto hits = of_type(f.logic.resolve(), EventType::HIT);
        ASSERT_EQ(hits.size(), 1u) << c.name;
        EXPECT_EQ(hits[0]->power, c.power) << c.name;
        EXPECT_EQ(hits[0]->dmg, c.dmg) << c.name;
        // mult holds resistance and stagger only. The level factor, the bonus and the crit change
        // the damage but not this field, as the second case shows with 2.0.
        EXPECT_DOUBLE_EQ(hits[0]->mult, c.mult) << c.name;
        EXPECT_EQ(hits[0]->crit, c.crit) << c.name;
        EXPECT_EQ(hits[0]->hp, 100 - c.dmg) << c.name;
    }
}

TEST(CombatDamage, BleedBeforeEachCoinAndStopsAFallenAttacker) {
    struct Case {
        int hp, bleed_cnt;
        size_t bleed_records, hits;
    };
    // Each coin burns one count of Bleed before it strikes. With a count of 1 only the first coin
    // bleeds, and with 3 each of them does. At 3 HP the first bleed already kills, so the attack
    // ends with no hit at all.
    const Case cases[] = {{100, 1, 1, 3}, {100, 3, 3, 3}, {3, 3, 1, 0}};
    for (const Case& c : cases) {
        Fight f;
        f.party.push_back(ally_with(flat_skill(5, 3)));
        f.start(foes(enemy(idle())));
        f.party[0]->hp = c.hp;
        f.party[0]->add_status(Status::BLEED, 3, c.bleed_cnt);
        f.logic.begin_turn();
        const auto& ev = f.logic.resolve();
        auto bleeds = of_type(ev, EventType::STATUS_DMG);
        EXPECT_EQ(bleeds.size(), c.bleed_records);
        for (auto* b : bleeds) {
            EXPECT_EQ(b->status, "bleed");
            EXPECT_EQ(b->unit, f.party[0].get());
            EXPECT_EQ(b->dmg, std::min(3, c.hp));
        }
        EXPECT_EQ(of_type(ev, EventType::HIT).size(), c.hits);
        if (c.hp == 3) {
            // The fallen ally was the whole party, so the fight is lost on the spot and no
            // turn_end is recorded.
            EXPECT_EQ(types(ev), (std::vector<std::string>{"use", "status_dmg", "die", "lose"}));
        }
    }
}

TEST(CombatDamage, StaggeredByOwnBleedStopsTheAttack) {
    Fight f;
    f.party.push_back(ally_with(flat_skill(5, 3), Json{{"stagger", {0.5}}}));
    f.start(foes(enemy(idle())));
    // The threshold lies at 50 HP. One bleed of 3 takes 52 to 49, which staggers the attacker
    // before its first coin lands, so none of the three coins hits. The unit is alive and the turn
    // ends in the normal way.
    f.party[0]->hp = 52;
    f.party[0]->add_status(Status::BLEED, 3, 3);
    f.logic.begin_turn();
    auto t = types(f.logic.resolve());
    EXPECT_EQ(t, (std::vector<std::string>{"use", "status_dmg", "stagger", "turn_end"}));
}

TEST(CombatDamage, RuptureAddsToTheNextHitThenGoes) {
    Fight f;
    f.party.push_back(ally_with(flat_skill(5, 2)));
    f.start(foes(enemy(idle())));
    // With a count of 1 the first hit uses Rupture up, so the second coin shows plain damage again
    // with neither shield nor Rupture in it.
    f.enemy_at(0)->add_status(Status::RUPTURE, 2, 1);
    f.enemy_at(0)->shield = 3;
    f.logic.begin_turn();
    auto hits = of_type(f.logic.resolve(), EventType::HIT);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]->rupture, 2);
    EXPECT_EQ(hits[0]->absorbed, 3);
    EXPECT_EQ(hits[0]->dmg, 2 + 2);  // 5 - 3 shield, plus Rupture after the shield
    EXPECT_EQ(hits[1]->rupture, 0);
    EXPECT_EQ(hits[1]->dmg, 5);
    EXPECT_EQ(f.enemy_at(0)->pot(Status::RUPTURE), 0);
}

TEST(CombatDamage, SinkingTakesSpOrDealsDamage) {
    struct Case {
        const char* name;
        bool target_is_ally;
        int sp;
        int dmg, sinking;
        bool panic;
    };
    // The hit itself deals 5 and Sinking has potency 3. At -44 SP there is room for a loss of 1,
    // and the other 2 are not turned into damage. Only a unit already at the floor, or one without
    // SP, takes the 3 as damage, which makes 8.
    const Case cases[] = {
        {"ally at -44 drops to the floor and panics", true, -44, 5, 1, true},
        {"ally at the floor takes damage (and the hit's panic check catches it)", true, -45, 8, 0, true},
        {"ally with room loses SP", true, 0, 5, 3, false},
        {"enemy without SP takes damage", false, 0, 8, 0, false},
    };
    for (const Case& c : cases) {
        Fight f;
        if (c.target_is_ally) {
            // The enemy's "poke" (5) hits an ally that has no dice to answer with.
            f.party.push_back(ally(Json{{"dice", 0}}));
            f.start(foes(enemy()));
        } else {
            f.party.push_back(ally_with(flat_skill(5)));
            f.start(foes(enemy(idle())));
        }
        // The target is looked up after start, because the enemies are moved into the fight there
        // and have to be reached through it.
        Unit& target = c.target_is_ally ? *f.party[0] : *f.enemy_at(0);
        target.sp = c.sp;
        target.add_status(Status::SINKING, 3, 1);
        f.logic.begin_turn();
        const auto& ev = f.logic.resolve();
        auto hits = of_type(ev, EventType::HIT);
        ASSERT_EQ(hits.size(), 1u) << c.name;
        EXPECT_EQ(hits[0]->dmg, c.dmg) << c.name;
        EXPECT_EQ(hits[0]->sinking, c.sinking) << c.name;
        EXPECT_EQ(of_type(ev, EventType::PANIC).size(), c.panic ? 1u : 0u) << c.name;
        EXPECT_EQ(target.panicked, c.panic) << c.name;
        // Sinking's SP loss is only in the hit record.
        for (auto* sp : of_type(ev, EventType::SP)) EXPECT_NE(sp->unit, &target) << c.name;
    }
}

TEST(CombatDamage, PoiseCritsUntilSpent) {
    Fight f;
    f.party.push_back(ally_with(flat_skill(10, 3)));
    f.start(foes(enemy(idle())));
    // A count of 2 covers the first two of three coins. Those deal 10 x 1.2 = 12 and the last
    // deals 10, after which the status is gone with its potency.
    f.party[0]->add_status(Status::POISE, 20, 2);
    f.logic.begin_turn();
    auto hits = of_type(f.logic.resolve(), EventType::HIT);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_TRUE(hits[0]->crit);
    EXPECT_TRUE(hits[1]->crit);
    EXPECT_FALSE(hits[2]->crit);
    EXPECT_EQ(hits[0]->dmg, 12);
    EXPECT_EQ(hits[2]->dmg, 10);
    EXPECT_EQ(f.party[0]->pot(Status::POISE), 0);
}

TEST(CombatDamage, EvasionSpendsCoinsAndEndsOnFailure) {
    struct Case {
        const char* name;
        int evade_base;
        const char* enemy_skill;
        std::vector<std::string> order;
        int sp_after;
        int bleed_after;
    };
    // The enemy's coins beat or tie a fixed evade roll of 4 but not one of 5. A successful evade
    // gives 5 SP and keeps the evade coin, so a single coin can dodge both attacks for 10 SP. A
    // tie counts as a failure: evasion ends, and both coins hit and leave 1 Bleed each.
    const Case cases[] = {
        {"both coins evaded", 5, "cut", {"use", "evade_ready", "evade", "sp", "evade", "sp", "turn_end"}, 10, 0},
        {"tie fails, then every coin hits",
         4,
         "cut",
         {"use", "evade_ready", "evade_fail", "hit", "status", "hit", "status", "turn_end"},
         0,
         2},
    };
    for (const Case& c : cases) {
        Fight f;
        // Coin power 0 fixes the evade roll at its base, so the tie at 4 happens on any flip.
        Json evade = Json{{"kind", "evade"}, {"base", c.evade_base}, {"coin", 0}, {"coins", 1}, {"sin", "sloth"}};
        f.party.push_back(ally(Json{{"defense", evade}, {"speed", {1, 1}}}));
        f.start(foes(enemy(Json{{"skills", Json::array({Json::array({c.enemy_skill, 1})})}})));
        f.logic.begin_turn();
        Slot* d = f.logic.ally_slots()[0];
        ASSERT_TRUE(f.logic.choose_skill(*d, f.party[0]->defense()));
        const auto& ev = f.logic.resolve();
        EXPECT_EQ(types(ev), c.order) << c.name;
        EXPECT_EQ(f.party[0]->sp, c.sp_after) << c.name;
        EXPECT_EQ(f.party[0]->pot(Status::BLEED), c.bleed_after) << c.name;
        EXPECT_EQ(f.logic.res[Sin::index("sloth")], 1) << c.name;  // readied evade earns its sin
    }
}

TEST(CombatDamage, GuardRaisesShieldForTheTurn) {
    Fight f;
    Json guard = Json{{"kind", "guard"}, {"base", 7}, {"coin", 0}, {"coins", 1}, {"sin", "pride"}};
    f.party.push_back(ally(Json{{"defense", guard}, {"speed", {1, 1}}}));
    f.start(foes(enemy(Json{{"skills", Json::array({Json::array({"big", 1})})}})));
    // Power must already be there when the guard is rolled. Its count of 1 lasts for this turn
    // only, which is why its potency reads 0 after resolve.
    f.party[0]->add_status(Status::POWER, 2, 1);
    f.logic.begin_turn();
    ASSERT_TRUE(f.logic.choose_skill(*f.logic.ally_slots()[0], f.party[0]->defense()));
    const auto& ev = f.logic.resolve();
    auto guards = of_type(ev, EventType::GUARD);
    ASSERT_EQ(guards.size(), 1u);
    EXPECT_EQ(guards[0]->amount, 9);  // base 7 + Power 2
    auto hits = of_type(ev, EventType::HIT);
    ASSERT_EQ(hits.size(), 3u);
    // The first coin brings 30: the shield takes 9 and the remaining 21 reach HP.
    EXPECT_EQ(hits[0]->absorbed, 9);
    EXPECT_EQ(hits[0]->dmg, 21);
    EXPECT_EQ(f.party[0]->shield, 0);
    EXPECT_EQ(f.party[0]->pot(Status::POWER), 0);
    EXPECT_EQ(f.logic.res[Sin::index("pride")], 1);
}

TEST(CombatDamage, WholeCoinAbsorbedByShield) {
    Fight f;
    f.party.push_back(ally_with(flat_skill(5)));
    f.start(foes(enemy(idle())));
    // The shield is larger than the hit, so 5 of its 10 points are left after the coin. The hit is
    // still recorded, with 0 damage.
    f.enemy_at(0)->shield = 10;
    f.logic.begin_turn();
    auto hits = of_type(f.logic.resolve(), EventType::HIT);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->dmg, 0);
    EXPECT_EQ(hits[0]->absorbed, 5);
    EXPECT_EQ(f.enemy_at(0)->shield, 0);  // turn end clears the rest
}

TEST(CombatDamage, KillPassivesAndEffectsAfterTheDeath) {
    Fight f;
    Json skill = flat_skill(50);
    skill["effects"] = Json::array({Json{{"when", "kill"}, {"target", "self"}, {"status", "power"}, {"pot", 2}}});
    Json kill = Json{{"type", "kill"}, {"sp", 15}, {"heal", 10}};
    f.party.push_back(ally_with(skill, Json{{"passives", {Json{{"fx", {kill}}}}}}));
    // The second enemy keeps the fight going after the kill; without it the list would end in a
    // win and not in turn_end.
    f.start(foes(enemy(idle(Json{{"hp", 40}})), enemy(idle(), "other")));
    f.party[0]->hp = 50;
    f.logic.begin_turn();
    const auto& ev = f.logic.resolve();
    // After the death come the 10 SP any kill gives here, then the passive's 15 SP and 10 HP, and
    // last the skill's own kill effect. This is the reverse of a won clash, where the skill's
    // effect comes before the passives.
    std::vector<std::string> expect = {"use", "hit", "die", "sp", "sp", "heal", "status", "turn_end"};
    ASSERT_EQ(types(ev), expect);
    EXPECT_EQ(ev[1].hp, 0);
    EXPECT_EQ(ev[3].amount, 10);
    EXPECT_EQ(ev[4].amount, 15);
    EXPECT_EQ(ev[5].amount, 10);
    EXPECT_EQ(ev[5].hp, 60);
    EXPECT_EQ(ev[6].unit, f.party[0].get());
    // Both gains add up from 0: 10 for the kill and 15 from the passive.
    EXPECT_EQ(f.party[0]->sp, 25);
}

TEST(CombatDamage, AllyDownCostsSpAndWakesVengeance) {
    Fight f;
    Json vengeance = Json{{"type", "ally_down"}, {"perm_power", 1}, {"sp", 15}};
    Json reserved = Json{{"type", "sp_loss_mult"}, {"value", 0.5}};
    f.party.push_back(ally(Json{{"dice", 0}, {"hp", 5}}, "victim"));
    f.party.push_back(ally(Json{{"dice", 0}, {"passives", {Json{{"fx", {vengeance}}}}}}, "grudge"));
    f.party.push_back(ally(Json{{"dice", 0}, {"passives", {Json{{"fx", {reserved}}}}}}, "calm"));
    // The enemy aims at the lowest HP ally when its 30% draw says so; try seeds until it hits the victim.
    for (int64_t seed = 0; seed < 50; ++seed) {
        // The same party goes through each attempt, so HP is restored before the fight starts
        // again. Enemies are built anew, since start takes them over. Resolve is not called in the
        // loop, so a rejected seed has cost nobody any HP.
        for (auto& u : f.party) u->hp = u->max_hp;
        f.party[0]->hp = 5;
        f.start(foes(enemy()), Json::object(), seed);
        f.logic.begin_turn();
        if (f.logic.enemy_slots()[0]->target_unit == f.party[0].get()) break;
    }
    // Tells a seed that was found from a loop that simply ran out; without the right target the
    // records below would mean nothing.
    ASSERT_EQ(f.logic.enemy_slots()[0]->target_unit, f.party[0].get());
    const auto& ev = f.logic.resolve();
    // The survivors are handled one after the other. The second unit first loses 10 SP, then its
    // passive gives 15 and a permanent point of power. The third loses only 5, because its passive
    // halves the 10.
    std::vector<std::string> expect = {"use", "hit", "die", "sp", "sp", "passive", "sp", "turn_end"};
    ASSERT_EQ(types(ev), expect);
    EXPECT_EQ(ev[3].unit, f.party[1].get());
    EXPECT_EQ(ev[3].amount, -10);
    EXPECT_EQ(ev[4].amount, 15);
    EXPECT_EQ(ev[5].text, "Vengeance");
    EXPECT_EQ(ev[6].unit, f.party[2].get());
    EXPECT_EQ(ev[6].amount, -5);
    EXPECT_EQ(f.party[1]->perm_power, 1);
}

TEST(CombatDamage, StaggerAndPanicCountDownAcrossTurns) {
    Fight f;
    f.party.push_back(ally(Json{{"dice", 0}}));
    f.party.push_back(ally(Json{{"dice", 0}}, "other"));
    f.start(foes(enemy(idle())));
    f.party[0]->stagger_turns = 2;  // as if staggered during this turn
    f.party[1]->panicked = true;
    // A counter of 2 lasts through this turn's end and the next one. The first turn end lowers it
    // without a record, and the second brings it to 0 and reports the recovery.
    f.party[1]->panic_turns = 2;
    f.party[1]->sp = -45;
    f.logic.begin_turn();
    auto t1 = types(f.logic.resolve());
    EXPECT_EQ(t1, std::vector<std::string>{"turn_end"});
    EXPECT_EQ(f.party[0]->stagger_turns, 1);
    f.logic.begin_turn();
    EXPECT_TRUE(f.logic.slots.empty());
    const auto& ev = f.logic.resolve();
    EXPECT_EQ(types(ev), (std::vector<std::string>{"recover", "calm", "turn_end"}));
    EXPECT_EQ(ev[2].turn, 2);
    EXPECT_FALSE(f.party[1]->panicked);
    // Calming down puts SP back to 0 and not merely off the floor; left at -45, the unit could
    // panic again at the next hit.
    EXPECT_EQ(f.party[1]->sp, 0);
}

TEST(CombatDamage, EndCheckWinsMidTurnOrAfterBurn) {
    {
        Fight f;
        f.party.push_back(ally_with(flat_skill(200), Json{{"dice", 2}}));
        f.start(foes(enemy(idle())));
        f.logic.begin_turn();
        bool told = false, victory = false;
        // The callback is added before resolve, which is where the fight ends. It writes to local
        // variables by reference, so it may only run while this block is active.
        f.logic.ended.push_back([&](bool v) {
            told = true;
            victory = v;
        });
        auto t = types(f.logic.resolve());
        // Two dice of one skill resonate; the second die never acts once the fight is won.
        EXPECT_EQ(t, (std::vector<std::string>{"resonance", "use", "hit", "die", "sp", "win"}));
        EXPECT_EQ(f.logic.result, Outcome::win);
        EXPECT_TRUE(told);
        EXPECT_TRUE(victory);
    }
    {
        // Burn fells the last unit of both sides at turn end: victory is tested first.
        Fight f;
        f.party.push_back(ally(Json{{"dice", 0}}));
        f.start(foes(enemy(idle())));
        f.party[0]->hp = 2;
        f.enemy_at(0)->hp = 2;
        // Burn 5 is more than the 2 HP either side has, so both fall in the same turn end. The
        // ally dies first, yet the fight is not lost at that moment: the outcome is decided only
        // after both burns and the turn_end record.
        f.party[0]->add_status(Status::BURN, 5, 1);
        f.enemy_at(0)->add_status(Status::BURN, 5, 1);
        f.logic.begin_turn();
        auto t = types(f.logic.resolve());
        EXPECT_EQ(t, (std::vector<std::string>{"status_dmg", "die", "status_dmg", "die", "turn_end", "win"}));
    }
}

TEST(CombatDamage, EffectsReachAlliesAndSkipTheFallen) {
    Fight f;
    Json skill = flat_skill(1);
    // The target "allies" includes the user, so the first status record belongs to the unit that
    // used the skill. The fallen unit is passed over.
    skill["effects"] =
        Json::array({Json{{"when", "use"}, {"target", "allies"}, {"status", "bleed"}, {"pot", 1}, {"cnt", 1}},
                     Json{{"when", "use"}, {"target", "self"}, {"do", "heal"}, {"amount", 7}},
                     Json{{"when", "hit"}, {"do", "sp"}, {"amount", 4}}});
    Json bonus = Json{{"type", "status_bonus"}, {"status", "bleed"}, {"value", 1}};
    f.party.push_back(ally_with(skill, Json{{"passives", {Json{{"fx", {bonus}}}}}}));
    f.party.push_back(ally(Json{{"dice", 0}}, "friend"));
    f.party.push_back(ally(Json{{"dice", 0}}, "fallen"));
    f.party[2]->hp = 0;
    f.party[0]->hp = 90;
    f.start(foes(enemy(idle())), Json{{"status_bonus", {{"bleed", 2}}}});
    f.logic.begin_turn();
    const auto& ev = f.logic.resolve();
    auto st = of_type(ev, EventType::STATUS);
    ASSERT_EQ(st.size(), 2u);
    EXPECT_EQ(st[0]->unit, f.party[0].get());
    EXPECT_EQ(st[1]->unit, f.party[1].get());
    EXPECT_EQ(st[1]->pot, 4);  // 1 + run bonus 2 + passive 1
    EXPECT_EQ(st[1]->src, f.party[0].get());
    auto heals = of_type(ev, EventType::HEAL);
    ASSERT_EQ(heals.size(), 1u);
    EXPECT_EQ(heals[0]->amount, 7);
    // The user has just put Bleed on itself, yet the heal shows 90 + 7 = 97: on-use effects all
    // run before the first coin, and Bleed waits for that coin.
    EXPECT_EQ(heals[0]->hp, 97);
    // The SP effect goes to an enemy without SP: no record.
    EXPECT_TRUE(of_type(ev, EventType::SP).empty());
}

TEST(CombatDamage, BurnBurnsAtEachTurnEndUntilItsCountRunsOut) {
    // Ally Burn 4 x2 and enemy Burn 3 x3: each turn end burns every holder once and takes one count.
    struct Turn {
        std::vector<std::string> order;
        int ally_hp, enemy_hp;
        int ally_cnt, enemy_cnt;
    };
    // The ally goes 100, 96, 92 and then stays there once its count is spent; the enemy goes 97,
    // 94, 91. In the third turn only the enemy burns, and the fourth has nothing left but the turn
    // end.
    const Turn turns[] = {
        {{"status_dmg", "status_dmg", "turn_end"}, 96, 97, 1, 2},
        {{"status_dmg", "status_dmg", "turn_end"}, 92, 94, 0, 1},
        {{"status_dmg", "turn_end"}, 92, 91, 0, 0},
        {{"turn_end"}, 92, 91, 0, 0},
    };
    Fight f;
    f.party.push_back(ally(Json{{"dice", 0}}));
    f.start(foes(enemy(idle())));
    f.party[0]->add_status(Status::BURN, 4, 2);
    f.enemy_at(0)->add_status(Status::BURN, 3, 3);
    int n = 0;
    // One fight carries on through all rows, so each row builds on the HP and counts left by the
    // one before and their order must be kept.
    for (const Turn& t : turns) {
        SCOPED_TRACE("turn " + std::to_string(++n));
        f.logic.begin_turn();
        const auto& ev = f.logic.resolve();
        EXPECT_EQ(types(ev), t.order);
        for (auto* b : of_type(ev, EventType::STATUS_DMG)) {
            EXPECT_EQ(b->status, "burn");
            EXPECT_EQ(b->dmg, b->unit == f.party[0].get() ? 4 : 3);
        }
        EXPECT_EQ(f.party[0]->hp, t.ally_hp);
        EXPECT_EQ(f.enemy_at(0)->hp, t.enemy_hp);
        EXPECT_EQ(f.party[0]->cnt(Status::BURN), t.ally_cnt);
        EXPECT_EQ(f.enemy_at(0)->cnt(Status::BURN), t.enemy_cnt);
        // A status whose count reaches 0 must be gone altogether, not kept with a potency and no
        // count.
        EXPECT_EQ(f.party[0]->has_status(Status::BURN), t.ally_cnt > 0);
        EXPECT_EQ(f.enemy_at(0)->has_status(Status::BURN), t.enemy_cnt > 0);
    }
}

TEST(CombatDamage, DamageIsRoundedOnceAfterEveryFactor) {
    // Each product has a part after the resistance that rounding there would push across a half;
    // the names give the exact product and, after "not", what rounding twice would deal.
    struct Case {
        const char* name;
        int power, ally_level, enemy_level;
        double res, dmg_bonus;
        int dmg;
    };
    // In the first case rounding after the resistance would turn 4.5 into 5, and 5 x 1.1 = 5.5
    // into 6, while the true 4.95 gives 5. The error can go the other way too: 2 x 1.2 = 2.4 would
    // become 2, and 2 x 1.2 would end at 2 where 2.88 gives 3.
    const Case cases[] = {
        {"3 x 1.5 x 1.1 = 4.95, not 6", 3, 1, 1, 1.5, 0.1, 5},
        {"3 x 0.5 x 0.8 = 1.2, not 2", 3, 1, 1, 0.5, -0.2, 1},
        {"1 x 0.5 x 0.8 = 0.4, not 1", 1, 1, 1, 0.5, -0.2, 0},
        {"2 x 1.2 x 1.2 = 2.88, not 2", 2, 1, 1, 1.2, 0.2, 3},
        {"7 x 1.5 x 1.05 = 11.03, not 12", 7, 1, 1, 1.5, 0.05, 11},
        {"3 x 1.5 x level 0.962 = 4.33, not 5", 3, 1, 2, 1.5, 0.0, 4},
        {"7 x 0.5 x 1.2 = 4.2, not 5", 7, 1, 1, 0.5, 0.2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fight f;
        Json passives = Json::array();
        if (c.dmg_bonus != 0.0) passives.push_back(Json{{"fx", {Json{{"type", "dmg"}, {"value", c.dmg_bonus}}}}});
        f.party.push_back(ally_with(flat_skill(c.power), Json{{"level", c.ally_level}, {"passives", passives}}));
        f.start(foes(enemy(idle(Json{{"level", c.enemy_level}, {"res", {c.res, 1.0, 1.0}}}))));
        f.logic.begin_turn();
        auto hits = of_type(f.logic.resolve(), EventType::HIT);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0]->power, c.power);
        EXPECT_DOUBLE_EQ(hits[0]->mult, c.res);
        EXPECT_EQ(hits[0]->dmg, c.dmg);
    }
}

TEST(CombatDamage, ExactHalvesRoundAwayFromZero) {
    // Each product is a half as a fraction, and a hair under it as a real (which dealt one less).
    struct Case {
        const char* name;
        int power, ally_level, enemy_level;
        double res, dmg_bonus;
        bool crit;
        int dmg;
    };
    // A gap of two levels gives 1 + 2/27 = 29/27, so the first case is 13.5 x 29/27 = 14.5, which
    // must become 15. Factors such as 0.7 and 1.2 have no exact binary form, so the product has to
    // be held as a fraction until it is rounded. The third and fourth cases reach the same 12.5 by
    // a damage bonus and by a crit.
    const Case cases[] = {
        {"9 x 1.5 x 29/27 = 14.5", 9, 3, 1, 1.5, 0.0, false, 15},
        {"15 x 0.75 x 29/27 x 1.2 = 14.5", 15, 3, 1, 0.75, 0.2, false, 15},
        {"9 x 1.25 x 25/27 x 1.2 = 12.5", 9, 1, 3, 1.25, 0.2, false, 13},
        {"9 x 1.25 x 25/27 x crit 1.2 = 12.5", 9, 1, 3, 1.25, 0.0, true, 13},
        {"12 x 0.7 x 1.25 = 10.5", 12, 1, 1, 0.7, 0.25, false, 11},
        {"6 x 0.7 x 25/28 x 1.2 = 4.5", 6, 1, 4, 0.7, 0.2, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fight f;
        Json passives = Json::array();
        if (c.dmg_bonus != 0.0) passives.push_back(Json{{"fx", {Json{{"type", "dmg"}, {"value", c.dmg_bonus}}}}});
        f.party.push_back(ally_with(flat_skill(c.power), Json{{"level", c.ally_level}, {"passives", passives}}));
        f.start(foes(enemy(idle(Json{{"level", c.enemy_level}, {"res", {c.res, 1.0, 1.0}}}))));
        if (c.crit) f.party[0]->add_status(Status::POISE, 20, 1);
        f.logic.begin_turn();
        auto hits = of_type(f.logic.resolve(), EventType::HIT);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0]->crit, c.crit);
        EXPECT_EQ(hits[0]->dmg, c.dmg);
    }
}

TEST(CombatDamage, ScaledSpLossLandsOnItsHalf) {
    // Sinking 45 on an ally that loses 0.7 of its SP: 31.5 rounds to 32 (a real product gives 31).
    Fight f;
    f.party.push_back(
        ally(Json{{"dice", 0}, {"passives", {Json{{"fx", {Json{{"type", "sp_loss_mult"}, {"value", 0.7}}}}}}}}));
    f.start(foes(enemy()));
    // From 45 SP down to the floor at -45 there is room for 90, so the floor cannot cut the loss
    // and only the rounding decides it.
    f.party[0]->sp = 45;
    f.party[0]->add_status(Status::SINKING, 45, 1);
    f.logic.begin_turn();
    auto hits = of_type(f.logic.resolve(), EventType::HIT);
    ASSERT_EQ(hits.size(), 1u);
    // The hit record carries the loss after the passive's factor, and the same amount leaves the
    // unit: 45 - 32 = 13.
    EXPECT_EQ(hits[0]->sinking, 32);
    EXPECT_EQ(f.party[0]->sp, 13);
}
