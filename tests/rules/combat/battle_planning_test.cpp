/*
 * Checks the planning half of a combat turn: what setup leaves behind, how dice are rolled and
 * ordered, and what a chosen skill or target does to resources, resonance and clashes. Each test
 * fills `party`, hands over the enemies through `start` and, except in the setup test, calls
 * `begin_turn` to create the dice that planning works on. Skills and targets are then set on those
 * dice, by the test or by `auto_assign`, and the state is read back. Two tests go on to `resolve`,
 * one for the ego payment and one to reach a second turn.
 */
#include "combat/battle_logic.hpp"
#include "combat_fixture.hpp"

#include <gtest/gtest.h>

using namespace combat_fixture;

namespace {

// Filled with push_back because a `unique_ptr` cannot be copied out of an initializer list.
std::vector<std::unique_ptr<Unit>> one_enemy(const Json& patch = Json::object()) {
    std::vector<std::unique_ptr<Unit>> v;
    v.push_back(enemy(patch));
    return v;
}

}  // namespace

TEST(CombatPlanning, SetupAppliesModsAndStartPassives) {
    Fight f;
    f.party.push_back(
        ally(Json{{"passives", {Json{{"fx", {Json{{"type", "start_status"}, {"status", "haste"}, {"pot", 3}}}}}}}}));
    f.party.push_back(ally());
    // Downed before `start`, so this ally must get none of the start mods; its poise stays 0
    // below.
    f.party[1]->hp = 0;
    // Left over from before the fight: setup has to wipe it, or a bleed of 4 would still be read
    // below.
    f.party[0]->add_status(Status::BLEED, 4, 4);
    Json mods = Json{{"start_sp", 15}, {"start_poise", 3}, {"start_res", 1}};
    f.start(one_enemy(), mods);
    Unit& a = *f.party[0];
    EXPECT_EQ(a.sp, 15);
    EXPECT_EQ(a.pot(Status::POISE), 3);
    // `start_poise` sets the potency of 3; the count of 2 comes from setup, not from the mods.
    EXPECT_EQ(a.cnt(Status::POISE), 2);
    EXPECT_EQ(a.pot(Status::HASTE), 3);
    EXPECT_EQ(a.pot(Status::BLEED), 0);
    EXPECT_EQ(f.party[1]->pot(Status::POISE), 0);
    // The start mods are for the party: `start_sp` gives the ally 15 and the enemy nothing.
    EXPECT_EQ(f.enemy_at(0)->sp, 0);
    for (int r : f.logic.res) EXPECT_EQ(r, 1);
    EXPECT_TRUE(f.logic.events.empty());
    EXPECT_EQ(f.logic.turn, 0);
}

TEST(CombatPlanning, SpeedRollsStatusesAndActionOrder) {
    Fight f;
    f.party.push_back(ally(Json{{"speed", {2, 6}}, {"dice", 3}}));
    f.party.push_back(ally(Json{{"speed", {3, 3}}}));
    f.party.push_back(ally(Json{{"speed", {3, 3}}}));
    f.start(one_enemy(Json{{"speed", {3, 3}}}));
    // Bind 10 outweighs any roll from 2 to 6, so speed stops at the floor of 1 on each of the
    // three dice.
    f.party[0]->add_status(Status::BIND, 10, 1);
    f.party[1]->stagger_turns = 1;
    // A staggered unit rolls no dice, yet its haste is still used up at the start of the turn
    // instead of being saved for later.
    f.party[1]->add_status(Status::HASTE, 2, 1);
    f.party[2]->add_status(Status::HASTE, 1, 1);
    f.logic.begin_turn();
    EXPECT_EQ(f.logic.turn, 1);
    auto a0 = f.logic.slots_of(*f.party[0]);
    ASSERT_EQ(a0.size(), 3u);
    for (Slot* s : a0) EXPECT_EQ(s->speed, 1);
    EXPECT_TRUE(f.logic.slots_of(*f.party[1]).empty());
    EXPECT_EQ(f.party[1]->pot(Status::HASTE), 0);
    EXPECT_EQ(f.party[0]->pot(Status::BIND), 0);
    auto a2 = f.logic.slots_of(*f.party[2]);
    ASSERT_EQ(a2.size(), 1u);
    EXPECT_EQ(a2[0]->speed, 4);
    // Three dice of the bound ally, one of the hasted ally and one of the enemy; the staggered
    // ally adds none. The speeds run 4, 3, 1, 1, 1.
    ASSERT_EQ(f.logic.slots.size(), 5u);
    EXPECT_EQ(f.logic.slots[0], a2[0]);
    EXPECT_FALSE(f.logic.slots[1]->unit->is_ally);  // speed 3 enemy before the bound ally dice
    for (size_t i = 0; i + 1 < f.logic.slots.size(); ++i)
        EXPECT_GE(f.logic.slots[i]->speed, f.logic.slots[i + 1]->speed);
    for (Slot* s : f.logic.ally_slots()) {
        EXPECT_NE(s->options[0], nullptr);
        EXPECT_NE(s->options[1], nullptr);
    }
}

TEST(CombatPlanning, EqualSpeedAllyActsFirst) {
    Fight f;
    f.party.push_back(ally(Json{{"speed", {3, 3}}}));
    f.start(one_enemy(Json{{"speed", {3, 3}}}));
    f.logic.begin_turn();
    ASSERT_EQ(f.logic.slots.size(), 2u);
    // Both roll exactly 3, so speed cannot separate them and the tie rule alone decides.
    EXPECT_TRUE(f.logic.slots[0]->unit->is_ally);
}

TEST(CombatPlanning, EgoReservationAndRelease) {
    Fight f;
    Json ego = Json{{"base", 12}, {"coin", 0}, {"coins", 1}, {"sin", "gloom"}, {"cost", {{"gloom", 4}, {"sloth", 2}}}};
    f.party.push_back(ally(Json{{"ego", ego}, {"dice", 2}}));
    f.start(one_enemy());
    f.logic.begin_turn();
    f.logic.res[Sin::index("gloom")] = 5;
    f.logic.res[Sin::index("sloth")] = 2;
    auto dice = f.logic.ally_slots();
    Skill* e = f.party[0]->ego();
    EXPECT_TRUE(f.logic.choose_skill(*dice[0], e));
    EXPECT_EQ(f.logic.reserved[Sin::index("gloom")], 4);
    // 5 held less 4 reserved leaves 1, short of another 4. The refusal returns false and leaves
    // the die without a skill.
    EXPECT_FALSE(f.logic.choose_skill(*dice[1], e));
    EXPECT_EQ(dice[1]->skill, nullptr);
    EXPECT_TRUE(f.logic.choose_skill(*dice[0], e));  // already held: still fine, nothing reserved twice
    EXPECT_EQ(f.logic.reserved[Sin::index("gloom")], 4);
    // Switching to an ordinary skill gives the reservation back, which is what lets the other die
    // take the ego afterwards.
    EXPECT_TRUE(f.logic.choose_skill(*dice[0], dice[0]->options[0]));
    EXPECT_EQ(f.logic.reserved[Sin::index("gloom")], 0);
    EXPECT_TRUE(f.logic.choose_skill(*dice[1], e));

    // Paying: the cost leaves `res` at resolution and an "ego" record follows the resonance records.
    const auto& ev = f.logic.resolve();
    EXPECT_EQ(f.logic.res[Sin::index("gloom")], 2);  // 5 - 4 paid + 1 earned by using it
    EXPECT_EQ(f.logic.res[Sin::index("sloth")], 0);
    for (int r : f.logic.reserved) EXPECT_EQ(r, 0);
    ASSERT_EQ(of_type(ev, EventType::EGO).size(), 1u);
    EXPECT_EQ(of_type(ev, EventType::EGO)[0]->skill, e);
}

TEST(CombatPlanning, ChoiceOrderAndResonanceChains) {
    // A run of n equal sins in choice order gives each of its dice n - 1, capped at 3: five gloom
    // give 3 rather than 4. A lone die earns 0 and yields no chain, so wrath, lust, wrath lists
    // none.
    struct Case {
        std::vector<std::string> sins;  // in choice order
        std::vector<int> bonus;         // per choice
        std::vector<std::pair<std::string, int>> chains;
    };
    const Case cases[] = {
        {{"wrath", "wrath", "lust"}, {1, 1, 0}, {{"wrath", 2}}},
        {{"lust", "wrath", "wrath"}, {0, 1, 1}, {{"wrath", 2}}},
        {{"wrath", "lust", "wrath"}, {0, 0, 0}, {}},
        {{"gloom", "gloom", "gloom", "gloom", "gloom"}, {3, 3, 3, 3, 3}, {{"gloom", 5}}},
        {{"pride", "pride", "pride", "envy", "envy"}, {2, 2, 2, 1, 1}, {{"pride", 3}, {"envy", 2}}},
    };
    for (const Case& c : cases) {
        Fight f;
        Json skills = Json::array();
        // One skill per sin in the order of `Sin::ALL`, so the sin with index k is found as
        // `ally_s` followed by k + 1.
        for (const std::string& s : Sin::ALL) skills.push_back(flat_skill(3, 1, s));
        f.party.push_back(ally(Json{{"skills", skills}, {"dice", static_cast<int>(c.sins.size())}}));
        f.start(one_enemy());
        f.logic.begin_turn();
        auto dice = f.logic.ally_slots();
        // Choose in reverse die order so choice order differs from action order.
        for (size_t i = 0; i < c.sins.size(); ++i) {
            Slot* d = dice[dice.size() - 1 - i];
            int k = Sin::index(c.sins[i]);
            ASSERT_TRUE(f.logic.choose_skill(*d, f.party[0]->skill("ally_s" + std::to_string(k + 1))));
        }
        auto chains = f.logic.compute_resonance();
        // Has to stop the test on a mismatch, as the loop below indexes the expected chains by the
        // actual size.
        ASSERT_EQ(chains.size(), c.chains.size());
        for (size_t i = 0; i < chains.size(); ++i) {
            EXPECT_EQ(chains[i].sin, c.chains[i].first);
            EXPECT_EQ(chains[i].n, c.chains[i].second);
        }
        for (size_t i = 0; i < c.sins.size(); ++i) EXPECT_EQ(dice[dice.size() - 1 - i]->res_bonus, c.bonus[i]) << i;
    }
}

TEST(CombatPlanning, RechoosingMovesADieToTheEndUnlessUnchanged) {
    Fight f;
    Json skills = Json::array({flat_skill(3, 1, "wrath"), flat_skill(3, 1, "lust")});
    f.party.push_back(ally(Json{{"skills", skills}, {"dice", 3}}));
    f.start(one_enemy());
    f.logic.begin_turn();
    auto d = f.logic.ally_slots();
    Skill* w = f.party[0]->skill("ally_s1");
    Skill* l = f.party[0]->skill("ally_s2");
    f.logic.choose_skill(*d[0], w);
    f.logic.choose_skill(*d[1], w);
    f.logic.choose_skill(*d[2], l);
    EXPECT_EQ(d[0]->res_bonus, 1);
    f.logic.choose_skill(*d[0], w);  // same skill: keeps its place
    EXPECT_EQ(d[0]->order, 1);
    EXPECT_EQ(d[0]->res_bonus, 1);
    f.logic.choose_skill(*d[1], l);  // order now: d0 wrath, d2 lust, d1 lust
    // Orders start at 1, so the next number is 4 and the freed 2 is not reused. The wrath pair is
    // broken, which drops d[0] from 1 to 0, while the lust dice at 3 and 4 now form a pair worth 1
    // each.
    EXPECT_EQ(d[1]->order, 4);
    EXPECT_EQ(d[0]->res_bonus, 0);
    EXPECT_EQ(d[2]->res_bonus, 1);
    EXPECT_EQ(d[1]->res_bonus, 1);
}

TEST(CombatPlanning, AutoAssignPicksHigherTierAndBestTarget) {
    struct Case {
        int tier0, tier1;
        int picked;
    };
    // The 2, 2 case fixes the tie: option 0 is taken.
    const Case cases[] = {{2, 2, 0}, {1, 3, 1}, {3, 1, 0}};
    for (const Case& c : cases) {
        Fight f;
        f.party.push_back(ally());
        f.start(one_enemy());
        f.logic.begin_turn();
        Slot* d = f.logic.ally_slots()[0];
        // Two distinct skills are placed by hand because `tier` is written on the skill itself: if
        // both options pointed at one skill, the second write would replace the first.
        d->options[0] = f.party[0]->skill("ally_s1");
        d->options[1] = f.party[0]->skill("ally_s2");
        d->options[0]->tier = c.tier0;
        d->options[1]->tier = c.tier1;
        f.logic.auto_assign();
        EXPECT_EQ(d->skill, d->options[static_cast<size_t>(c.picked)]);
        EXPECT_EQ(d->target, f.logic.enemy_slots()[0]);
        EXPECT_EQ(d->target_unit, f.enemy_at(0));
    }
}

TEST(CombatPlanning, AutoAssignKeepsPlayerChoicesAndNeverPicksDefenseOrEgo) {
    Fight f;
    f.party.push_back(ally(Json{{"defense", Json{{"kind", "guard"}}}, {"dice", 2}}));
    f.start(one_enemy());
    f.logic.begin_turn();
    auto d = f.logic.ally_slots();
    f.logic.choose_skill(*d[0], f.party[0]->defense());
    f.logic.set_target(*d[0], f.logic.enemy_slots()[0]);  // ignored for a guard
    EXPECT_EQ(d[0]->target, nullptr);
    // Just the second die is still open; a guard counts as a made choice even though it has no
    // target.
    f.logic.auto_assign();
    EXPECT_EQ(d[0]->skill, f.party[0]->defense());
    EXPECT_EQ(d[0]->target, nullptr);
    EXPECT_TRUE(d[1]->skill == d[1]->options[0] || d[1]->skill == d[1]->options[1]);
    EXPECT_NE(d[1]->skill, f.party[0]->defense());
}

TEST(CombatPlanning, BestTargetPrefersDiceThatThreatenThisUnit) {
    Fight f;
    f.party.push_back(ally(Json{{"speed", {5, 5}}, {"dice", 2}}));
    std::vector<std::unique_ptr<Unit>> foes;
    foes.push_back(enemy(Json{{"speed", {9, 9}}}, "fast"));
    foes.push_back(enemy(Json{{"speed", {4, 4}}}, "slow"));
    f.start(std::move(foes));
    f.logic.begin_turn();
    auto d = f.logic.ally_slots();
    auto e = f.logic.enemy_slots();  // e[0] fast (9), e[1] slow (4)
    // Both aim at this ally's second die: the slow one is not faster than d[0], so it comes first.
    for (Slot* s : e) {
        // Overrides the aims from `begin_turn`. Die and unit are set together, since an aim is
        // held in both fields.
        s->target = d[1];
        s->target_unit = d[1]->unit;
    }
    EXPECT_EQ(f.logic.best_target_for(*d[0]), e[1]);
    // With only the fast die aiming at d[1]: no "not faster" threat, so the die aimed at d[1] wins.
    e[1]->target_unit = nullptr;
    e[1]->target = nullptr;
    EXPECT_EQ(f.logic.best_target_for(*d[1]), e[0]);
}

TEST(CombatPlanning, WillClashNeedsMutualAimOrMoreSpeed) {
    Fight f;
    f.party.push_back(ally(Json{{"speed", {5, 5}}, {"dice", 2}}));
    f.start(one_enemy(Json{{"speed", {5, 5}}}));
    f.logic.begin_turn();
    auto d = f.logic.ally_slots();
    Slot* e = f.logic.enemy_slots()[0];
    for (Slot* s : d) f.logic.choose_skill(*s, s->options[0]);
    f.logic.set_target(*d[0], e);
    e->target = d[1];
    EXPECT_FALSE(f.logic.will_clash(*d[0]));  // equal speed, aimed elsewhere
    d[0]->speed = 6;
    // 6 beats 5, so d[0] draws the enemy die into a clash although that die aims at d[1]. At equal
    // speed the two must aim at each other.
    EXPECT_TRUE(f.logic.will_clash(*d[0]));
    d[0]->speed = 5;
    e->target = d[0];
    EXPECT_TRUE(f.logic.will_clash(*d[0]));
    EXPECT_FALSE(f.logic.will_clash(*d[1]));  // no target
}

TEST(CombatPlanning, EnemyAimingAtAnAllyWithoutDice) {
    Fight f;
    f.party.push_back(ally());
    f.start(one_enemy());
    f.party[0]->stagger_turns = 1;
    f.logic.begin_turn();
    ASSERT_TRUE(f.logic.ally_slots().empty());
    Slot* e = f.logic.enemy_slots()[0];
    EXPECT_EQ(e->target_unit, f.party[0].get());
    // A unit without dice can still be aimed at, so code that reads `target` must allow null while
    // `target_unit` is set.
    EXPECT_EQ(e->target, nullptr);
}

TEST(CombatPlanning, TurnStartPassivesMakeStatusAndSpRecords) {
    Fight f;
    Json fuse = Json{{"type", "turn_status"}, {"status", "power"}, {"pot", 2}, {"cond", {{"hp_below", 0.6}}}};
    Json kind = Json{{"type", "turn_sp_lowest_ally"}, {"value", 5}};
    f.party.push_back(ally(Json{{"passives", {Json{{"fx", {fuse, kind}}}}}}));
    f.party.push_back(ally());
    f.start(one_enemy());
    f.party[1]->sp = -10;
    f.logic.begin_turn();
    // On the first turn the power fx fails its HP condition, so just the SP gift is recorded. It
    // goes to the second ally, the lowest at -10, and lifts it to -5.
    EXPECT_EQ(types(f.logic.events), std::vector<std::string>{"sp"});
    EXPECT_EQ(f.party[1]->sp, -5);

    f.party[0]->hp = 59;
    f.logic.resolve();
    f.logic.begin_turn();
    auto ev = f.logic.events;
    // The list holds this turn's start records alone: those of `resolve` are gone once
    // `begin_turn` has run.
    ASSERT_EQ(types(ev), (std::vector<std::string>{"status", "sp"}));
    EXPECT_EQ(ev[0].unit, f.party[0].get());
    EXPECT_EQ(ev[0].src, nullptr);
    EXPECT_FALSE(event_to_json(ev[0]).contains("src"));
    EXPECT_EQ(f.party[0]->pot(Status::POWER), 2);
}
