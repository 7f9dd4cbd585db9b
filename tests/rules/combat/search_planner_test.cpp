// Forks of a fight and the search planner that plays candidate plans on them: a fork plays exactly
// like its origin and never reaches it, and planning leaves the fight and its replay untouched.
#include "combat/search_planner.hpp"
#include "combat/battle_logic.hpp"
#include "combat/db.hpp"
#include "combat_fixture.hpp"
#include "content/roster.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace combat_fixture;

namespace {

// Everything about a fight that its next draws and turns depend on, as one comparable value.
Json fight_state(const BattleLogic& b) {
    // Statuses are stored by position, without names, so a stack that moves to another index
    // counts as a change.
    auto unit_state = [](const Unit& u) {
        Json st = Json::array();
        for (const StatusStack& s : u.statuses) st.push_back(Json::array({s.pot, s.cnt}));
        Json bag = Json::array();
        // A null entry becomes "?" and keeps its place, since the order of the bag is part of the
        // state.
        for (const Skill* s : u.bag) bag.push_back(s ? s->id : "?");
        return Json{{"id", u.id},
                    {"hp", u.hp},
                    {"max_hp", u.max_hp},
                    {"sp", u.sp},
                    {"stagger", u.stagger_marks},
                    {"stagger_turns", u.stagger_turns},
                    {"panicked", u.panicked},
                    {"panic_turns", u.panic_turns},
                    {"statuses", st},
                    {"bag", bag},
                    {"shield", u.shield},
                    {"perm_power", u.perm_power}};
    };
    Json allies = Json::array(), enemies = Json::array(), slots = Json::array();
    for (const Unit* u : b.allies) allies.push_back(unit_state(*u));
    for (const Unit* u : b.enemies) enemies.push_back(unit_state(*u));
    // A fork has its own slots, so pointers can never match between two fights. Positions in the
    // slot list can, and -1 stands for no target.
    auto index_of = [&](const Slot* s) -> int {
        auto it = std::find(b.slots.begin(), b.slots.end(), s);
        return it == b.slots.end() ? -1 : static_cast<int>(it - b.slots.begin());
    };
    for (const Slot* s : b.slots) {
        slots.push_back(
            Json{{"unit", s->unit->id},
                 {"die", s->die},
                 {"speed", s->speed},
                 {"options", {s->options[0] ? s->options[0]->id : "", s->options[1] ? s->options[1]->id : ""}},
                 {"skill", s->skill ? s->skill->id : ""},
                 {"target", index_of(s->target)},
                 {"target_unit", s->target_unit ? s->target_unit->id : ""},
                 {"order", s->order},
                 {"done", s->done},
                 {"res_bonus", s->res_bonus}});
    }
    // Draws from a copy: calling next_u64 on the fight's own generator would advance it, and
    // taking the snapshot would change what it measures.
    Rng next = b.rng;
    return Json{{"allies", allies}, {"enemies", enemies},     {"slots", slots},     {"turn", b.turn},
                {"res", b.res},     {"reserved", b.reserved}, {"result", b.result}, {"next_draw", next.next_u64()}};
}

// Turns events into plain values, so that the logs of two separate fights can be compared in full
// and in order.
Json records(const std::vector<BattleEvent>& events) {
    Json out = Json::array();
    for (const BattleEvent& e : events) out.push_back(event_to_json(e));
    return out;
}

// The six base IDs against a room of the tower, seeded.
struct TowerFight {
    // Owns the allies, while the logic is handed bare pointers to them. It is declared before
    // logic and so destroyed after it, which keeps those pointers valid for as long as the logic
    // exists.
    std::vector<std::unique_ptr<Unit>> party;
    BattleLogic logic;

    TowerFight(int floor, RoomType room, int64_t seed) {
        std::vector<Unit*> allies;
        for (const std::string& sinner : Roster::ORDER) {
            const std::string key = Roster::base_id(sinner);
            party.push_back(Unit::from_id(key, Roster::ids()[key], Roster::sinner_name(sinner)));
            allies.push_back(party.back().get());
        }
        // Picks the enemies only. The fight gets the same seed separately in setup, so one seed
        // fixes both the line-up and the turns, and two TowerFights built with equal arguments are
        // twins.
        Rng rng(static_cast<uint64_t>(seed));
        logic.setup(allies, Db::encounter(Db::FLOORS, floor, room, false, rng), Db::merge_mods({}), seed);
    }
};

// Keeps the planning tests quick and their limits known. Options not set here stay at their
// defaults.
SearchOptions small_search(int budget = 240) {
    SearchOptions o;
    o.budget = budget;
    o.samples = 3;
    return o;
}

}  // namespace

TEST(BattleFork, PlaysTheSameTurnsAsItsOrigin) {
    TowerFight a(5, RoomType::boss, 21);
    a.logic.begin_turn();
    // Changes one die by hand before forking, so that the fork has to carry over a turn in
    // progress with a choice already made, and not just a fresh turn.
    a.logic.choose_skill(*a.logic.ally_slots()[0], a.logic.ally_slots()[0]->options[1]);
    auto fork = a.logic.fork();
    EXPECT_EQ(fight_state(*fork), fight_state(a.logic));
    // Turn 0 was begun before the fork and must not be begun again. From turn 1 on, both fights
    // begin their own turns, which also compares what each of them draws.
    for (int turn = 0; turn < 6 && a.logic.result == Outcome::none; ++turn) {
        if (turn > 0) {
            a.logic.begin_turn();
            fork->begin_turn();
        }
        a.logic.auto_assign();
        fork->auto_assign();
        // Compares the events as well as the state after them, because two different courses of a
        // turn could still end in the same numbers.
        EXPECT_EQ(records(fork->resolve()), records(a.logic.resolve())) << "turn " << turn;
        EXPECT_EQ(fight_state(*fork), fight_state(a.logic)) << "turn " << turn;
    }
}

TEST(BattleFork, NeverReachesItsOriginAndRestoresToIt) {
    TowerFight a(9, RoomType::elite, 5);
    a.logic.begin_turn();
    // Taken once and used for all rounds, so slow drift in the origin would show as well as a
    // sudden change.
    const Json before = fight_state(a.logic);
    auto fork = a.logic.fork();
    // Uses one fork three times over, since something left behind by the first restore might only
    // show in a later round.
    for (int round = 0; round < 3; ++round) {
        for (int turn = 0; turn < 4 && fork->result == Outcome::none; ++turn) {
            if (turn > 0) fork->begin_turn();
            fork->auto_assign();
            fork->resolve();
        }
        // Makes sure the fork really moved on; without this, an origin that stayed the same would
        // prove nothing.
        EXPECT_NE(fight_state(*fork), before);
        EXPECT_EQ(fight_state(a.logic), before) << "round " << round;
        // The origin is still in its first turn, so the next round again starts by assigning dice
        // and skips begin_turn at turn 0.
        fork->restore(a.logic);
        EXPECT_EQ(fight_state(*fork), before) << "round " << round;
    }
    // Set back to another fight, it copies that fight's units afresh.
    TowerFight b(2, RoomType::fight, 8);
    b.logic.begin_turn();
    fork->restore(b.logic);
    EXPECT_EQ(fight_state(*fork), fight_state(b.logic));
    // The other fight has a line-up of its own, so the fork's unit lists have to be replaced and
    // not just updated in place.
    EXPECT_EQ(fork->allies.size(), b.logic.allies.size());
    EXPECT_EQ(fork->enemies.size(), b.logic.enemies.size());
}

// Plays two equal fights side by side and plans on only one of them. The plan is never applied,
// and both use auto_assign, so any difference between the event logs must come from planning
// itself.
TEST(SearchPlanner, PlanningLeavesTheFightAndItsReplayUnchanged) {
    TowerFight planned(4, RoomType::elite, 33);
    TowerFight twin(4, RoomType::elite, 33);
    for (int turn = 0; turn < 8 && twin.logic.result == Outcome::none; ++turn) {
        planned.logic.begin_turn();
        twin.logic.begin_turn();
        const Json before = fight_state(planned.logic);
        // A new planner seed each turn gives the search different draws, none of which may reach
        // the fight's own generator.
        SearchPlan plan = SearchPlanner::plan(planned.logic, 99 + static_cast<uint64_t>(turn), small_search());
        EXPECT_FALSE(plan.dice.empty());
        EXPECT_EQ(fight_state(planned.logic), before) << "turn " << turn;
        planned.logic.auto_assign();
        twin.logic.auto_assign();
        EXPECT_EQ(records(planned.logic.resolve()), records(twin.logic.resolve())) << "turn " << turn;
    }
    EXPECT_EQ(fight_state(planned.logic), fight_state(twin.logic));
}

TEST(SearchPlanner, SameSeedSamePlanAndEveryDieGetsOneOfItsCards) {
    TowerFight f(6, RoomType::elite, 3);
    f.logic.begin_turn();
    // Both plans start from the same fight with the same seed. This relies on planning leaving the
    // fight as it was, or the second call would see another state.
    const SearchPlan a = SearchPlanner::plan(f.logic, 5, small_search());
    const SearchPlan b = SearchPlanner::plan(f.logic, 5, small_search());
    ASSERT_EQ(a.dice.size(), f.logic.ally_slots().size());
    ASSERT_EQ(a.dice.size(), b.dice.size());
    std::vector<size_t> seen;
    for (size_t i = 0; i < a.dice.size(); ++i) {
        EXPECT_EQ(a.dice[i].slot, b.dice[i].slot);
        EXPECT_EQ(a.dice[i].card, b.dice[i].card);
        EXPECT_EQ(a.dice[i].target, b.dice[i].target);
        const PlannedDie& d = a.dice[i];
        // A planned die names its slot by index into the fight's slots, so the bound has to hold
        // before the lookup below.
        ASSERT_LT(d.slot, f.logic.slots.size());
        const Slot& s = *f.logic.slots[d.slot];
        EXPECT_TRUE(s.unit->is_ally);
        // The skill stored in the plan must be the one its card stands for on that slot, as the
        // two are separate fields that could disagree.
        EXPECT_EQ(d.skill, SearchPlanner::card_skill(s, d.card));
        ASSERT_NE(d.skill, nullptr);
        // Attacks need the index of a living enemy's slot. Other skills carry -1, which must not
        // be used as an index.
        if (d.skill->is_attack()) {
            ASSERT_GE(d.target, 0);
            const Slot& t = *f.logic.slots[static_cast<size_t>(d.target)];
            EXPECT_FALSE(t.unit->is_ally);
            EXPECT_TRUE(t.unit->alive());
        } else {
            EXPECT_EQ(d.target, -1);
        }
        seen.push_back(d.slot);
    }
    // std::unique only finds neighbours that are equal, so the slots have to be sorted before it
    // can show a die planned twice.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "a die planned twice";
    EXPECT_DOUBLE_EQ(a.score, b.score);
}

TEST(SearchPlanner, StaysWithinItsBudget) {
    TowerFight f(9, RoomType::elite, 12);
    f.logic.begin_turn();
    // All budgets run on the same fight, which planning does not alter. A budget of 1 is smaller
    // than the three samples that small_search asks for, so the limit is also tested where it
    // cannot cover them.
    for (int budget : {1, 6, 60, 600}) {
        const SearchPlan p = SearchPlanner::plan(f.logic, 1, small_search(budget));
        EXPECT_LE(p.simulated_turns, budget) << budget;
        // Even without a turn to spend it still plans every die (its opening plan).
        EXPECT_EQ(p.dice.size(), f.logic.ally_slots().size()) << budget;
    }
}

// Follows a plan from the search through apply into the slots, then checks the resonance that the
// fight works out from it.
TEST(SearchPlanner, AppliedPlanIsTheFightsPlanAndFormsItsChains) {
    // Speeds put the lust die between the two wrath dice; choosing by the plan's order still chains.
    Fight f;
    f.party.push_back(ally_with(flat_skill(6, 1, "wrath"), Json{{"speed", {9, 9}}}, "w1"));
    f.party.push_back(ally_with(flat_skill(6, 1, "lust"), Json{{"speed", {7, 7}}}, "l1"));
    f.party.push_back(ally_with(flat_skill(6, 1, "wrath"), Json{{"speed", {5, 5}}}, "w2"));
    std::vector<std::unique_ptr<Unit>> foes;
    // With 500 HP against three dice of flat power 6, the enemy is far from falling, so a quick
    // win does not steer the plan away from the chain.
    foes.push_back(enemy(Json{{"hp", 500}, {"skills", Json::array({Json::array({"zero", 1})})}}));
    f.start(std::move(foes));
    f.logic.begin_turn();
    const SearchPlan plan = SearchPlanner::plan(f.logic, 1, small_search());
    SearchPlanner::apply(f.logic, plan);
    for (const PlannedDie& d : plan.dice) {
        const Slot& s = *f.logic.slots[d.slot];
        EXPECT_EQ(s.skill, d.skill);
        // Turns the plan's index into the slot pointer the fight uses; -1 has to become a null
        // target.
        EXPECT_EQ(s.target, d.target >= 0 ? f.logic.slots[static_cast<size_t>(d.target)] : nullptr);
    }
    const std::vector<ResonanceChain> chains = f.logic.compute_resonance();
    // Taken by speed the dice run wrath, lust, wrath, with no two alike next to each other. One
    // wrath chain of length 2 therefore shows that the order of choosing counted; the single lust
    // die forms no chain.
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].sin, "wrath");
    EXPECT_EQ(chains[0].n, 2);
}

// Situations where one choice plainly pays: the planner must find it.
struct PaysCase {
    const char* name;
    Json ally_patch;
    std::vector<Json> foes;
    int start_wrath;
    PlanCard want;
};

TEST(SearchPlanner, TakesTheCardThatPays) {
    const Json huge_hit = Json{{"skills", Json::array({Json::array({"big", 1})})}, {"speed", {1, 1}}};
    const std::vector<PaysCase> cases = {
        // A 30-power, three-coin hit it cannot out-clash: the evade (50 power) spends every coin.
        {"evades what it cannot win",
         Json{{"defense", {{"kind", "evade"}, {"base", 50}, {"coin", 0}, {"coins", 1}}}},
         {huge_hit},
         0,
         PlanCard::defense},
        // The same hit against a big guard: the shield soaks it.
        {"guards what it cannot win",
         Json{{"defense", {{"kind", "guard"}, {"base", 80}, {"coin", 0}, {"coins", 1}}}},
         {huge_hit},
         0,
         PlanCard::defense},
        // The E.G.O fells the last enemy now; the deck's skills would take many turns.
        {"spends E.G.O to win",
         Json{{"ego", {{"base", 90}, {"coin", 0}, {"coins", 1}, {"cost", {{"wrath", 3}}}}}},
         {Json{{"hp", 60}}},
         5,
         PlanCard::ego},
    };
    // Builds a new fight per case, so that neither resources nor damage carry over from the one
    // before.
    for (const PaysCase& c : cases) {
        Fight f;
        Json patch = c.ally_patch;
        // The deck holds a single weak skill of flat power 2, so that attacking is plainly the
        // poorer choice in each case.
        patch["skills"] = Json::array({flat_skill(2, 1)});
        patch["hp"] = 150;  // lives through two of the big hits, not three
        f.party.push_back(ally(patch));
        std::vector<std::unique_ptr<Unit>> foes;
        for (const Json& p : c.foes) foes.push_back(enemy(p));
        f.start(std::move(foes), Json{{"start_res", 0}});
        // Index 0 holds wrath. It is set after the start, which gives out no resources here, and
        // before planning, which has to see it: 5 wrath covers the E.G.O cost of 3, and the other
        // cases have none to spend.
        f.logic.res[0] = c.start_wrath;
        f.logic.begin_turn();
        const SearchPlan plan = SearchPlanner::plan(f.logic, 3, small_search(600));
        // One ally with one die gives a plan of one entry, and the check below reads that entry.
        ASSERT_EQ(plan.dice.size(), 1u) << c.name;
        EXPECT_EQ(plan.dice[0].card, c.want) << c.name;
    }
}

TEST(SearchPlanner, FocusesFireToFellAnEnemy) {
    // Two dice of 12 each: split, they fell nobody; together they fell the 20-HP enemy.
    Fight f;
    f.party.push_back(ally_with(flat_skill(12, 1), Json{}, "a"));
    f.party.push_back(ally_with(flat_skill(12, 1), Json{}, "b"));
    std::vector<std::unique_ptr<Unit>> foes;
    const Json harmless = Json{{"speed", {1, 1}}, {"skills", Json::array({Json::array({"zero", 1})})}};
    Json big = harmless, small = harmless;
    // Each enemy has more HP than one die deals (12), and both have less than two dice deal (24).
    // Either could be felled by focused fire, so the plan has to choose which.
    big["hp"] = 20;
    small["hp"] = 15;
    foes.push_back(enemy(big, "big"));
    foes.push_back(enemy(small, "small"));
    f.start(std::move(foes));
    f.logic.begin_turn();
    SearchOptions o = small_search(600);
    o.depth = 1;
    const SearchPlan plan = SearchPlanner::plan(f.logic, 2, o);
    ASSERT_EQ(plan.dice.size(), 2u);
    ASSERT_GE(plan.dice[0].target, 0);
    ASSERT_GE(plan.dice[1].target, 0);
    const Unit* t0 = f.logic.slots[static_cast<size_t>(plan.dice[0].target)]->unit;
    const Unit* t1 = f.logic.slots[static_cast<size_t>(plan.dice[1].target)]->unit;
    // Compares units and not slot indexes, because the rule is about hitting the same enemy,
    // whichever slot each die aims at.
    EXPECT_EQ(t0, t1);
    EXPECT_EQ(t0->id, "big") << "felling the bigger of two fellable enemies takes more HP off the field";
}

// Covers both ends of a fight: before any dice exist and after the result is decided. In both
// cases the planner returns an empty plan instead of failing.
TEST(SearchPlanner, NothingToPlanGivesAnEmptyPlan) {
    TowerFight f(1, RoomType::fight, 2);
    EXPECT_TRUE(SearchPlanner::plan(f.logic, 1).dice.empty()) << "before the first turn there are no dice";
    f.logic.begin_turn();
    // Brings the fight to its end directly. The win is only recorded when the turn is resolved, so
    // the assignment and resolve below are still needed.
    for (Unit* u : f.logic.enemies) u->hp = 0;
    f.logic.auto_assign();
    f.logic.resolve();
    // Has to hold before the last check, which would otherwise test planning in a fight still
    // going on.
    ASSERT_EQ(f.logic.result, Outcome::win);
    EXPECT_TRUE(SearchPlanner::plan(f.logic, 1).dice.empty());
}
