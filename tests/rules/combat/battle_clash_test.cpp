/*
 * Plays single turns of small fights and reads the event list that resolve returns, to pin how
 * dice pair up, how clash rounds cost coins, and what a clash does to SP, statuses and sin
 * resources. A test fills the party of a Fight, starts it with enemies, calls begin_turn to get
 * the dice, sets skills and targets where the case needs them, and then calls resolve. Targets go
 * in between those last two calls, because they sit on the turn's slots. Many skills have flat
 * power, so the expected numbers do not hang on coin flips. Other tests cover odds, heads bonuses
 * and the JSON form of events.
 */
#include "combat/battle_logic.hpp"
#include "combat_fixture.hpp"

#include <gtest/gtest.h>

#include <map>

using namespace combat_fixture;

namespace {

// Units are held by unique_ptr, so they are moved in one by one; a braced list would have to copy
// them. A null second enemy is dropped, which leaves a fight against one.
std::vector<std::unique_ptr<Unit>> foes(std::unique_ptr<Unit> a, std::unique_ptr<Unit> b = nullptr) {
    std::vector<std::unique_ptr<Unit>> v;
    v.push_back(std::move(a));
    if (b) v.push_back(std::move(b));
    return v;
}

// Json::array is spelled out because a braced {{key, 1}} would be read as an object with one
// member, not as a list that holds one pair. With a single entry the enemy has only this skill in
// its deck.
Json deck_of(const char* key) { return Json::array({Json::array({key, 1})}); }

// Aims two dice at each other so that they pair whatever their speeds.
void face_off(BattleLogic& logic, Slot& ally_die, Slot& enemy_die) {
    logic.set_target(ally_die, &enemy_die);
    // The enemy die is written directly, and both fields have to agree: target names the die and
    // target_unit the unit that owns it.
    enemy_die.target = &ally_die;
    enemy_die.target_unit = ally_die.unit;
}

}  // namespace

// Both sides show a flat 5, so no round takes a coin and na stays 1 to the end. After 50 such ties
// a flip names the winner, and winner and loser must still be different units. Nothing is planned
// between begin_turn and resolve, yet one clash is expected.
TEST(CombatClash, EqualPowersGoFiftyRoundsThenOneFlip) {
    int a_wins = 0;
    // Each seed gives a repeatable fight. Were the flip fair, all twenty falling the same way
    // would have a chance of about 2 in a million, so a one-way result points to a flip that
    // ignores the generator.
    for (int64_t seed = 0; seed < 20; ++seed) {
        Fight f;
        f.party.push_back(ally_with(flat_skill(5)));
        f.start(foes(enemy()), Json::object(), seed);
        f.logic.begin_turn();
        const auto& ev = f.logic.resolve();
        auto clashes = of_type(ev, EventType::CLASH);
        ASSERT_EQ(clashes.size(), 1u);
        const BattleEvent& c = *clashes[0];
        ASSERT_EQ(c.rounds.size(), 50u);
        for (const ClashRound& r : c.rounds) {
            EXPECT_EQ(r.pa, 5);
            EXPECT_EQ(r.pb, 5);
            EXPECT_EQ(r.na, 1);
        }
        a_wins += c.winner == f.party[0].get() ? 1 : 0;
        EXPECT_NE(c.winner, c.loser);
    }
    EXPECT_GT(a_wins, 0);  // the flip goes both ways over seeds
    EXPECT_LT(a_wins, 20);
}

TEST(CombatClash, LevelBonusOnlyInClashRounds) {
    struct Case {
        int ally_level, enemy_level;
        int pa, pb;
    };
    // The bonus is a third of the level gap, cut toward zero, added for the higher side and taken
    // from the lower. Levels 4 and 1 give 5 + 1 against 5 - 1, and 7 and 1 give 5 + 2 against 5 -
    // 2. A gap of 2 changes neither side; rounding down on the lower side would wrongly give it 4.
    const Case cases[] = {{4, 1, 6, 4}, {4, 2, 5, 5}, {1, 4, 4, 6}, {7, 1, 7, 3}};
    for (const Case& c : cases) {
        Fight f;
        f.party.push_back(ally_with(flat_skill(5), Json{{"level", c.ally_level}}));
        f.start(foes(enemy(Json{{"level", c.enemy_level}})));
        f.logic.begin_turn();
        const auto& ev = f.logic.resolve();
        auto clashes = of_type(ev, EventType::CLASH);
        ASSERT_EQ(clashes.size(), 1u);
        EXPECT_EQ(clashes[0]->rounds[0].pa, c.pa);
        EXPECT_EQ(clashes[0]->rounds[0].pb, c.pb);
        // The winner's strike starts again from base: no level bonus in the hit's power.
        for (auto* h : of_type(ev, EventType::HIT)) EXPECT_EQ(h->power, 5);
    }
}

// Replays the coin count of each clash from its recorded rounds, then compares it with the hits
// that follow. Power varies with the flips here, so the test follows whatever each seed produced
// and does not expect a set winner.
TEST(CombatClash, WinnerStrikesWithItsLastCoins) {
    Json skill = Json{{"base", 3}, {"coin", 4}, {"coins", 3}};
    int checked = 0;
    for (int64_t seed = 0; seed < 60; ++seed) {
        Fight f;
        // 500 HP on both sides keeps either unit from falling, so the number of hits depends on
        // the remaining coins alone.
        f.party.push_back(ally_with(skill, Json{{"hp", 500}}));
        f.start(foes(enemy(Json{{"hp", 500}, {"skills", deck_of("jab")}})), Json::object(), seed);
        f.logic.begin_turn();
        const auto& ev = f.logic.resolve();
        auto clashes = of_type(ev, EventType::CLASH);
        ASSERT_EQ(clashes.size(), 1u);
        const BattleEvent& c = *clashes[0];
        // The ally starts with the 3 coins of its skill and the enemy with the 2 of "jab".
        int coins_a = 3, coins_b = 2;
        // A round records the coins it was thrown with, so the counts are compared before the
        // loser's coin is taken off. A tie takes none from either side.
        for (const ClashRound& r : c.rounds) {
            EXPECT_EQ(r.na, coins_a);
            EXPECT_EQ(r.nb, coins_b);
            if (r.pa < r.pb) --coins_a;
            if (r.pb < r.pa) --coins_b;
        }
        bool ally_won = c.winner == f.party[0].get();
        int left = ally_won ? coins_a : coins_b;
        int total = ally_won ? 3 : 2;
        auto hits = of_type(ev, EventType::HIT);
        ASSERT_EQ(static_cast<int>(hits.size()), left);
        // Coins are lost from the front. A winner that had 3 coins and kept 2 strikes with coins 1
        // and 2, since total - left is 1.
        for (int i = 0; i < left; ++i) EXPECT_EQ(hits[static_cast<size_t>(i)]->coin, total - left + i);
        // Counts the seeds where the winner had lost a coin; without one of those, the index check
        // above would only have seen full sets that start at 0.
        checked += left < total ? 1 : 0;
    }
    EXPECT_GT(checked, 0);  // some seeds must have lost coins before winning
}

TEST(CombatClash, PairingRedirectsAndClaims) {
    struct Case {
        const char* name;
        bool fast_targets, slow_targets, slow_first_claim;
        bool enemy_aims_slow;
        int clashes, redirects;
        bool paired_with_fast;
    };
    // The speeds are fast 9, enemy 5, bystander 4 and slow 1. In the first case 9 beats 5, so the
    // fast die takes an enemy die that was aimed at the slow one. In the second, 1 does not beat 5
    // and the enemy aims elsewhere, so nothing pairs. In the third the two aim at each other,
    // which needs no speed and no redirect. In the last both allies aim at the enemy die, and the
    // fast one claims it first although the slow one has mutual aim.
    const Case cases[] = {
        {"faster die pulls it in", true, false, false, true, 1, 1, true},
        {"slower die cannot", false, true, false, false, 0, 0, false},
        {"mutual aim pairs without redirect", false, true, false, true, 1, 0, false},
        {"first claim in action order wins", true, true, false, true, 1, 1, true},
    };
    for (const Case& c : cases) {
        Fight f;
        f.party.push_back(ally_with(flat_skill(5), Json{{"speed", {9, 9}}}, "fast"));
        f.party.push_back(ally_with(flat_skill(5), Json{{"speed", {1, 1}}}, "slow"));
        f.party.push_back(ally(Json{{"dice", 1}, {"speed", {4, 4}}}, "bystander"));
        f.start(foes(enemy(Json{{"speed", {5, 5}}, {"hp", 1000}}), enemy(Json{{"dice", 0}, {"hp", 1000}}, "idle")));
        f.logic.begin_turn();
        Slot* fast = f.logic.slots_of(*f.party[0])[0];
        Slot* slow = f.logic.slots_of(*f.party[1])[0];
        Slot* by = f.logic.slots_of(*f.party[2])[0];
        Slot* e = f.logic.enemy_slots()[0];
        for (Slot* s : {fast, slow, by}) f.logic.choose_skill(*s, s->options[0]);
        // Dice that are not part of the case aim at nothing and attack the idle enemy one-sidedly.
        Slot none;
        // The stand-alone slot belongs to the idle enemy but is not one of the fight's dice, so
        // there is nothing to clash with. The dice keep a plain pointer to it, so it has to stay
        // alive through resolve.
        none.unit = f.enemy_at(1);
        for (Slot* s : {fast, slow, by}) {
            s->target = &none;
            s->target_unit = f.enemy_at(1);
        }
        // These calls come after the loop, which would otherwise overwrite their targets with the
        // idle enemy.
        if (c.fast_targets) f.logic.set_target(*fast, e);
        if (c.slow_targets) f.logic.set_target(*slow, e);
        // When the enemy does not aim at the slow die it aims at the bystander, so a pairing in
        // those cases cannot come from mutual aim.
        e->target = c.enemy_aims_slow ? slow : by;
        e->target_unit = e->target->unit;
        const auto& ev = f.logic.resolve();
        EXPECT_EQ(of_type(ev, EventType::CLASH).size(), static_cast<size_t>(c.clashes)) << c.name;
        auto red = of_type(ev, EventType::REDIRECT);
        ASSERT_EQ(red.size(), static_cast<size_t>(c.redirects)) << c.name;
        if (c.redirects) {
            EXPECT_EQ(red[0]->unit, f.party[0].get()) << c.name;
            EXPECT_EQ(red[0]->foe, f.enemy_at(0)) << c.name;
            // A redirect does more than leave a record: it also rewrites the target of the enemy
            // die to the ally die that pulled it in.
            EXPECT_EQ(e->target, fast) << c.name;
        }
        if (c.clashes) {
            EXPECT_EQ(e->clash_with, c.paired_with_fast ? fast : slow) << c.name;
        }
    }
}

// Pairs made while planning are tested again when their turn comes. The fast ally wins its clash
// and deals 60 of the enemy's 100 HP; 40 is under the 0.5 threshold, so the enemy staggers. Its
// other die can no longer answer, and the slow ally strikes freely.
TEST(CombatClash, PartnerStaggeredEarlierMeansOneSided) {
    Fight f;
    f.party.push_back(ally_with(flat_skill(60), Json{{"speed", {9, 9}}}, "fast"));
    f.party.push_back(ally_with(flat_skill(5), Json{{"speed", {1, 1}}}, "slow"));
    f.start(foes(enemy(Json{{"dice", 2}, {"speed", {5, 5}}, {"stagger", {0.5}}})));
    f.logic.begin_turn();
    Slot* fast = f.logic.slots_of(*f.party[0])[0];
    Slot* slow = f.logic.slots_of(*f.party[1])[0];
    auto e = f.logic.enemy_slots();
    f.logic.choose_skill(*fast, fast->options[0]);
    f.logic.choose_skill(*slow, slow->options[0]);
    // The pairs are crossed on purpose: the fast ally faces the second enemy die, so the first one
    // is still waiting when the stagger comes.
    face_off(f.logic, *fast, *e[1]);
    face_off(f.logic, *slow, *e[0]);
    const auto& ev = f.logic.resolve();
    EXPECT_EQ(of_type(ev, EventType::CLASH).size(), 1u);
    EXPECT_EQ(of_type(ev, EventType::STAGGER).size(), 1u);
    auto hits = of_type(ev, EventType::HIT);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1]->src, f.party[1].get());
    // The resistance factor is 1 here, so the 2.0 is the stagger's own doubling.
    EXPECT_DOUBLE_EQ(hits[1]->mult, 2.0);
}

TEST(CombatClash, RecordOrderOfAClashWithEffectsAndPassives) {
    Fight f;
    Json skill = flat_skill(9);
    // The "use" effect names its target as self, while the "clash_win" effect names none and so
    // lands on the opponent.
    skill["effects"] = Json::array({Json{{"when", "use"}, {"target", "self"}, {"status", "power"}, {"pot", 1}},
                                    Json{{"when", "clash_win"}, {"status", "rupture"}, {"pot", 2}, {"cnt", 1}}});
    Json play = Json{{"type", "clash_win"}, {"sp", 5}, {"status", "haste"}, {"pot", 1}};
    // The braces matter: a braced list around one object becomes an array, so passives is an array
    // of one object whose fx is an array of one entry.
    f.party.push_back(ally_with(skill, Json{{"passives", {Json{{"fx", {play}}}}}}));
    f.start(foes(enemy(Json{{"hp", 1000}})));
    f.logic.begin_turn();
    const auto& ev = f.logic.resolve();
    // After both uses and the clash come the winner's 10 SP, then the skill's own clash-win
    // effect, then the passive's SP and its Haste. All of this happens before the strike, which is
    // why Rupture already counts in the hit. The enemy has no SP, so its loss leaves no record.
    std::vector<std::string> expect = {"use",    "status", "use",    "clash", "sp",
                                       "status", "sp",     "status", "hit",   "turn_end"};
    // An exact match is asserted first, because the checks below read events by position.
    ASSERT_EQ(types(ev), expect);
    EXPECT_EQ(ev[3].rounds[0].pa, 10);  // Power from the on-use effect counts in the clash
    EXPECT_EQ(ev[4].amount, 10);
    EXPECT_EQ(ev[5].unit, f.enemy_at(0));  // the clash-win effect lands on the loser
    EXPECT_EQ(ev[5].status, "rupture");
    EXPECT_EQ(ev[6].amount, 5);
    EXPECT_EQ(ev[7].status, "haste");
    EXPECT_EQ(ev[7].src, f.party[0].get());
    EXPECT_EQ(ev[8].dmg, 10 + 2);  // Rupture from the clash-win effect adds to the strike
}

TEST(CombatClash, LoserLosesScaledSp) {
    Fight f;
    Json reserved = Json{{"type", "sp_loss_mult"}, {"value", 0.5}};
    f.party.push_back(ally_with(flat_skill(1), Json{{"passives", {Json{{"fx", {reserved}}}}}}));
    f.start(foes(enemy(Json{{"skills", deck_of("big")}})));
    f.logic.begin_turn();
    const auto& ev = f.logic.resolve();
    auto sp = of_type(ev, EventType::SP);
    // The enemy keeps no SP, so the first SP record is the ally's loss, with the passive's factor
    // already applied to the amount.
    ASSERT_FALSE(sp.empty());
    EXPECT_EQ(sp[0]->amount, -2);  // 3 x 0.5 = 1.5, rounded away from zero
}

TEST(CombatClash, ResourcesFromAChainOfThreeStopAtTwenty) {
    Fight f;
    f.party.push_back(ally_with(flat_skill(5, 1, "wrath"), Json{{"dice", 3}}));
    f.start(foes(enemy(Json{{"dice", 0}, {"hp", 1000}})));
    f.logic.begin_turn();
    // Starting at 15 makes the cap show: three uses at 2 each would reach 21, so one point must be
    // dropped.
    f.logic.res[0] = 15;
    f.logic.resolve();
    EXPECT_EQ(f.logic.res[0], 20);  // 15 + 2 + 2 + 2, capped

    Fight g;
    g.party.push_back(ally_with(flat_skill(5, 1, "wrath"), Json{{"dice", 2}}));
    g.start(foes(enemy(Json{{"dice", 0}, {"hp", 1000}})));
    g.logic.begin_turn();
    g.logic.resolve();
    EXPECT_EQ(g.logic.res[0], 2);  // a chain of two earns 1 per use
}

// Choosing the defense leaves both offered skills unused. They go back in order, first and then
// second, so the second lies on top and is drawn first. A wrong order here would change which
// skills the player sees next turn.
TEST(CombatClash, UnchosenOptionsGoBackOnTopOfTheBag) {
    Fight f;
    f.party.push_back(ally(Json{{"defense", Json{{"kind", "guard"}}}, {"dice", 1}}));
    f.start(foes(enemy(Json{{"dice", 0}})));
    f.logic.begin_turn();
    Slot* d = f.logic.ally_slots()[0];
    Skill* first = d->options[0];
    Skill* second = d->options[1];
    f.logic.choose_skill(*d, f.party[0]->defense());
    f.logic.resolve();
    // A separate generator is used for the draws, so the expected order cannot depend on the state
    // of the fight's own one.
    Rng probe(1);
    EXPECT_EQ(f.party[0]->draw_skill(probe), second);
    EXPECT_EQ(f.party[0]->draw_skill(probe), first);
}

TEST(CombatClash, OddsAreStableAndLeaveTheFightGeneratorAlone) {
    Fight f;
    f.party.push_back(ally_with(Json{{"base", 8}, {"coin", 3}, {"coins", 2}}, Json{{"level", 4}}));
    f.start(foes(enemy(Json{{"skills", deck_of("jab")}})));
    f.logic.begin_turn();
    Slot* a = f.logic.ally_slots()[0];
    Slot* e = f.logic.enemy_slots()[0];
    f.logic.choose_skill(*a, a->options[0]);
    // This is a copy of the generator, taken before the odds are asked for. If clash_odds drew
    // even one number from the fight's generator, the two next values would differ, and merely
    // showing the odds to the player would change the fight.
    Rng before = f.logic.rng;
    double p1 = f.logic.clash_odds(*a, *e);
    double p2 = f.logic.clash_odds(*a, *e);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(before.next_u64(), f.logic.rng.next_u64());
    EXPECT_GE(p1, 0.8);
    EXPECT_LE(p1, 1.0);
    // Asked from the other side, the same pair must give a low chance; a result that ignored the
    // argument order would fail here.
    EXPECT_LT(f.logic.clash_odds(*e, *a), 0.2);

    struct Case {
        double chance;
        const char* label;
    };
    // Each lower bound belongs to the better label: 0.8 is still "Dominating" and 0.79 is
    // "Favored", 0.2 is "Struggling" and 0.19 "Hopeless".
    const Case cases[] = {{1.0, "Dominating"}, {0.8, "Dominating"}, {0.79, "Favored"}, {0.6, "Favored"},
                          {0.4, "Even"},       {0.2, "Struggling"}, {0.19, "Hopeless"}};
    for (const Case& c : cases) EXPECT_EQ(BattleLogic::odds_label(c.chance), c.label);
}

TEST(CombatClash, HeadsBonusFromModsAndPassives) {
    Fight f;
    Json lucky = Json{{"type", "heads"}, {"value", 0.1}};
    f.party.push_back(ally(Json{{"passives", {Json{{"fx", {lucky}}}}}}));
    f.start(foes(enemy(Json{{"passives", {Json{{"fx", {lucky}}}}}})), Json{{"heads", 0.05}});
    // The ally adds the run's 0.05 to its passive's 0.1. The sum of those two doubles is not
    // exactly 0.15, hence the tolerance. The run modifier does not help the enemy, whose bonus
    // stays 0.
    EXPECT_NEAR(f.logic.heads_bonus(*f.party[0]), 0.15, 1e-12);
    EXPECT_NEAR(f.logic.heads_bonus(*f.enemy_at(0)), 0.0, 1e-12);  // enemy records carry no passives
    f.party[0]->sp = 45;
    // At 45 SP with the 0.15 bonus the chance must stay at 0.95, so tails remains possible.
    EXPECT_DOUBLE_EQ(f.party[0]->heads_chance(f.logic.heads_bonus(*f.party[0])), 0.95);
}

TEST(CombatClash, EventJsonCarriesExactlyItsKeys) {
    Fight f;
    f.party.push_back(ally_with(flat_skill(9)));
    f.start(foes(enemy(Json{{"hp", 1000}})));
    f.logic.begin_turn();
    const auto& ev = f.logic.resolve();
    auto clashes = of_type(ev, EventType::CLASH);
    ASSERT_EQ(clashes.size(), 1u);
    Json c = event_to_json(*clashes[0]);
    std::vector<std::string> keys;
    for (const auto& [k, v] : c.items()) keys.push_back(k);
    // The vector comparison covers the order of the keys as well as their names, so moving or
    // adding a field in event_to_json fails here even when the values are right.
    EXPECT_EQ(keys, (std::vector<std::string>{"t", "a", "b", "sa", "sb", "rounds", "winner", "loser"}));
    EXPECT_EQ(c["a"]["side"], "ally");
    EXPECT_EQ(c["sb"], "poke");
    // The ally's skill has a single coin, so the round holds one entry in fa.
    EXPECT_EQ(c["rounds"][0]["fa"].size(), 1u);
    Json h = event_to_json(*of_type(ev, EventType::HIT)[0]);
    keys.clear();
    for (const auto& [k, v] : h.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"t", "src", "dst", "skill", "coin", "heads", "power", "dmg", "absorbed",
                                              "mult", "crit", "rupture", "sinking", "hp"}));
    EXPECT_EQ(h["skill"], "ally_s1");
    EXPECT_EQ(event_to_json(ev.back()), (Json{{"t", "turn_end"}, {"turn", 1}}));
}

TEST(CombatClash, EventJsonOfAFightNamesUnitsByIndexToo) {
    // Two allies attack the second of two enemies that share one name (the first has fallen, and
    // fallen units keep their place); the enemies have no dice.
    Fight f;
    f.party.push_back(ally_with(flat_skill(5), Json::object(), "first"));
    f.party.push_back(ally_with(flat_skill(5), Json::object(), "second"));
    std::vector<std::unique_ptr<Unit>> rats;
    rats.push_back(enemy(Json{{"dice", 0}, {"name", "Gutter Rat"}}));
    rats.push_back(enemy(Json{{"dice", 0}, {"name", "Gutter Rat"}}));
    f.start(std::move(rats));
    // The first rat is felled before planning, so both allies have to aim at the second. Their
    // shared name cannot tell the two apart; only the index 1 does.
    f.enemy_at(0)->hp = 0;
    f.plan_first_options();
    const auto& ev = f.logic.resolve();
    auto hits = of_type(ev, EventType::HIT);
    ASSERT_EQ(hits.size(), 2u);
    for (size_t i = 0; i < hits.size(); ++i) {
        Json h = event_to_json(*hits[i], f.logic);
        EXPECT_EQ(h["dst"], (Json{{"name", "Gutter Rat"}, {"side", "enemy"}, {"index", 1}}));
        // The expected index comes from the unit that struck, so the check holds whichever ally
        // acts first.
        EXPECT_EQ(h["src"]["index"], hits[i]->src == f.party[0].get() ? 0 : 1);
        EXPECT_EQ(h["src"]["side"], "ally");
        // Without the fight, the record is as it always was.
        EXPECT_EQ(event_to_json(*hits[i])["dst"], (Json{{"name", "Gutter Rat"}, {"side", "enemy"}}));
    }
    // A unit that is not in the fight has no place in it.
    BattleEvent stray;
    stray.t = EventType::DIE;
    auto outsider = enemy();
    stray.unit = outsider.get();
    EXPECT_EQ(event_to_json(stray, f.logic)["unit"]["index"], -1);
}

TEST(CombatClash, FlatBonusSourcesShowInGuardPower) {
    // A guard's power is base + flat bonus with coin power 0, so each source can be read off it.
    Json guard = Json{{"kind", "guard"}, {"base", 5}, {"coin", 0}, {"coins", 1}, {"sin", "wrath"}};
    Json leash = Json{{"type", "partner_power"}, {"with", "nekomata"}, {"value", 1}};
    Json seething = Json{{"type", "power"}, {"value", 2}, {"cond", {{"sin", "wrath"}}}};
    Json patience = Json{{"type", "power"}, {"value", 1}, {"cond", {{"sp_above", 19}}}};
    // The value 9 would lift the guard from 8 to 17 if this condition were wrongly met, since a
    // guard is not a one-sided attack.
    Json one_sided_only = Json{{"type", "power"}, {"value", 9}, {"cond", {{"one_sided", true}}}};
    struct Case {
        const char* name;
        bool nekomata_alive;
        int velvet, nekomata, koi;
    };
    // The run's wrath bonus gives each guard 1, and its lust 5 must not show. Velvet's passive
    // names nekomata and adds 1 to both of them, although nekomata has no passive. Koi adds 2 from
    // the wrath condition alone. Once nekomata has fallen, velvet drops back to 6.
    const Case cases[] = {
        {"partners both gain", true, 5 + 1 + 1, 5 + 1 + 1, 5 + 1 + 2},
        {"a fallen partner gives nothing", false, 5 + 1, 0, 5 + 1 + 2},
    };
    for (const Case& c : cases) {
        Fight f;
        f.party.push_back(
            ally(Json{{"sinner", "velvet"}, {"defense", guard}, {"passives", {Json{{"fx", {leash}}}}}}, "velvet"));
        f.party.push_back(ally(Json{{"sinner", "nekomata"}, {"defense", guard}}, "nekomata"));
        f.party.push_back(ally(Json{{"sinner", "koi"},
                                    {"defense", guard},
                                    {"passives", {Json{{"fx", {seething, patience, one_sided_only}}}}}},
                               "koi"));
        f.start(foes(enemy(Json{{"dice", 0}})), Json{{"sin_power", {{"wrath", 1}, {"lust", 5}}}});
        if (!c.nekomata_alive) f.party[1]->hp = 0;
        f.party[2]->sp = 19;  // "sp_above" 19 does not hold at 19
        f.logic.begin_turn();
        for (Slot* s : f.logic.ally_slots()) ASSERT_TRUE(f.logic.choose_skill(*s, s->unit->defense()));
        // Three guards of one sin chain; the chain bonus is the same for each, so take it out.
        int chain = f.logic.ally_slots()[0]->res_bonus;
        const auto& ev = f.logic.resolve();
        std::map<const Unit*, int> power;
        // A unit without a guard record is missing from the map, and the lookups below then give
        // 0, which is the value expected for the fallen partner.
        for (auto* g : of_type(ev, EventType::GUARD)) power[g->unit] = g->amount - chain;
        EXPECT_EQ(power[f.party[0].get()], c.velvet) << c.name;
        EXPECT_EQ(power[f.party[1].get()], c.nekomata) << c.name;
        EXPECT_EQ(power[f.party[2].get()], c.koi) << c.name;
    }
}

TEST(CombatClash, LosingAtTheSpFloorPanicsAndEndsTheUnitsTurn) {
    Fight f;
    f.party.push_back(ally_with(flat_skill(1), Json{{"dice", 2}, {"speed", {9, 9}}}));
    f.start(foes(enemy(Json{{"skills", deck_of("big")}, {"hp", 1000}, {"speed", {1, 1}}})));
    // The clash would cost 3 SP, but the floor is -45, so only 2 can be lost and the record shows
    // that real change. Reaching the floor this way sets off the panic.
    f.party[0]->sp = -43;
    f.logic.begin_turn();
    auto dice = f.logic.ally_slots();
    Slot* e = f.logic.enemy_slots()[0];
    for (Slot* d : dice) f.logic.choose_skill(*d, d->options[0]);
    face_off(f.logic, *dice[0], *e);
    const auto& ev = f.logic.resolve();
    auto t = types(ev);
    ASSERT_GE(t.size(), 6u);
    // Only the first six records are compared, since the enemy's strike follows and its records
    // are not the point here. The size check before it keeps begin() + 6 inside the vector.
    EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 6),
              (std::vector<std::string>{"resonance", "use", "use", "clash", "sp", "panic"}));
    EXPECT_EQ(ev[4].amount, -2);
    EXPECT_EQ(ev[4].sp, -45);
    EXPECT_TRUE(f.party[0]->panicked);
    // Panic marks the unit's remaining dice as done. The two uses are therefore the first ally die
    // and the enemy die.
    EXPECT_TRUE(dice[1]->done);
    EXPECT_EQ(of_type(ev, EventType::USE).size(), 2u);  // the second die never acts
}

TEST(CombatClash, EqualSpeedNeverPullsInADieAimedElsewhere) {
    // The planning display and the resolution must agree: only a strictly faster die, or one the
    // enemy die already aims at, clashes with it.
    struct Case {
        const char* name;
        int ally_speed;
        bool enemy_aims_ally;
        bool clashes, redirected;
    };
    // The enemy die has speed 5. An ally die at 6 pulls it in, at 5 or 4 it does not, and at 5 it
    // clashes only because the enemy die aims back, which leaves no redirect.
    const Case cases[] = {
        {"faster pulls it in", 6, false, true, true},
        {"equal speed cannot", 5, false, false, false},
        {"slower cannot", 4, false, false, false},
        {"equal speed with mutual aim clashes", 5, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fight f;
        f.party.push_back(ally_with(flat_skill(5), Json{{"speed", {c.ally_speed, c.ally_speed}}}, "striker"));
        f.party.push_back(ally_with(flat_skill(5), Json{{"speed", {1, 1}}}, "bystander"));
        f.start(foes(enemy(Json{{"speed", {5, 5}}, {"hp", 1000}}), enemy(Json{{"dice", 0}, {"hp", 1000}}, "idle")));
        f.logic.begin_turn();
        Slot* a = f.logic.slots_of(*f.party[0])[0];
        Slot* by = f.logic.slots_of(*f.party[1])[0];
        Slot* e = f.logic.enemy_slots()[0];
        for (Slot* s : {a, by}) f.logic.choose_skill(*s, s->options[0]);
        // The bystander strikes the idle enemy, so it never claims the enemy die itself.
        Slot none;
        none.unit = f.enemy_at(1);
        by->target = &none;
        by->target_unit = f.enemy_at(1);
        f.logic.set_target(*a, e);
        e->target = c.enemy_aims_ally ? a : by;
        e->target_unit = e->target->unit;

        // The forecast is asked for before resolve, because resolve rewrites targets and pairings
        // and would give the answer away.
        EXPECT_EQ(f.logic.will_clash(*a), c.clashes);
        const auto& ev = f.logic.resolve();
        auto clashes = of_type(ev, EventType::CLASH);
        ASSERT_EQ(clashes.size(), c.clashes ? 1u : 0u);
        EXPECT_EQ(of_type(ev, EventType::REDIRECT).size(), c.redirected ? 1u : 0u);
        EXPECT_EQ(a->clash_with, c.clashes ? e : nullptr);
        // Without a pairing the enemy die must keep its aim at the bystander; only a clash may
        // leave it aimed at the striker.
        EXPECT_EQ(e->target, c.clashes ? a : by);
        if (c.clashes) {
            EXPECT_EQ(clashes[0]->a, f.party[0].get());
            EXPECT_EQ(clashes[0]->b, f.enemy_at(0));
        } else {
            // Unpaired, the striker hits the enemy one-sidedly and the enemy die hits the bystander.
            bool striker_hit = false, bystander_hit = false;
            // The bystander's own strike on the idle enemy is among these hits too, so the loop
            // looks for the two wanted pairs and does not count on their position.
            for (auto* h : of_type(ev, EventType::HIT)) {
                striker_hit |= h->src == f.party[0].get() && h->dst == f.enemy_at(0);
                bystander_hit |= h->src == f.enemy_at(0) && h->dst == f.party[1].get();
            }
            EXPECT_TRUE(striker_hit);
            EXPECT_TRUE(bystander_hit);
        }
    }
}
