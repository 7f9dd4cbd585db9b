#pragma once
// A strong automatic player for one turn of a fight. At the start of planning it tries whole plans
// (a skill and a target for every allied die) on forks of the fight: each candidate turn is played
// out, with the next turns on automatic plans, under several seeds of its own, and scored by the
// damage dealt and taken, kills, stagger, sanity, sin resources and the fight's end. A plan is
// improved one die at a time until nothing better is found or the budget of simulated turns is
// spent. The fight given is only read: its units, dice and generator are never touched, so
// planning never changes how a seeded fight replays.

#include "combat/battle_logic.hpp"

#include <cstdint>
#include <vector>

/// How a die's skill is picked, in the numbering of the planning cards.
enum class PlanCard {
    option_1,  ///< the first drawn option
    option_2,  ///< the second drawn option
    defense,   ///< the unit's defense skill (a guard or an evade)
    ego,       ///< the unit's E.G.O skill
};

/// One die's part of a plan.
struct PlannedDie {
    size_t slot = 0;  ///< index of the die in the fight's `slots`
    PlanCard card = PlanCard::option_1;
    Skill* skill = nullptr;  ///< that card's skill, a skill of the die's unit in the fight planned for
    int target = -1;         ///< index in `slots` of the enemy die aimed at; -1 for none
};

/// What the planner chose and what it cost.
struct SearchPlan {
    std::vector<PlannedDie> dice;  ///< every allied die, in the order the skills are to be chosen
    double score = 0.0;            ///< the mean score of the plan over the samples
    int simulated_turns = 0;       ///< turns played on forks to find it
    int candidates = 0;            ///< plans scored
};

/// What each outcome is worth, in HP of damage dealt to the enemies.
struct SearchWeights {
    double dealt = 1.0;  ///< per HP taken from an enemy
    double taken = 1.3;  ///< per HP an ally loses (HP carries from fight to fight)
    double kill = 25.0;  ///< per enemy felled, plus kill_hp of its max HP
    double kill_hp = 0.2;
    double ally_down = 60.0;  ///< per ally felled, plus ally_down_hp of its max HP
    double ally_down_hp = 0.5;
    double stagger = 12.0;  ///< per enemy left staggered, plus stagger_hp of its max HP
    double stagger_hp = 0.08;
    double ally_stagger = 15.0;  ///< per ally left staggered
    double sp = 0.35;            ///< per SP an ally gains
    double panic = 25.0;         ///< per ally left panicking
    double resource = 1.5;       ///< per sin resource gained
    double win = 600.0;          ///< the fight won
    double lose = 2000.0;        ///< the fight lost
};

/// How hard the planner looks.
struct SearchOptions {
    /// Turns it may simulate for one plan; about 50 ms of one core in an optimised build.
    static constexpr int DEFAULT_BUDGET = 4000;
    int budget = DEFAULT_BUDGET;
    int samples = 6;  ///< seeds each candidate is played with (the same seeds for every candidate)
    int depth = 2;    ///< turns played per sample: the planned one, then automatic plans
    SearchWeights weights;
};

class SearchPlanner {
public:
    /// The plan for the allied dice of the fight's current turn, found on forks only; the same
    /// fight state, seed and options always give the same plan. Empty when the fight is decided or
    /// has no allied dice.
    static SearchPlan plan(const BattleLogic& battle, uint64_t seed, const SearchOptions& options = {});

    /// Replaces the fight's plan with `plan` through the ordinary planning calls (choose_skill,
    /// set_target), in the plan's order so that its resonance chains form. A die whose E.G.O can no
    /// longer be paid for takes its first option instead. Draws nothing from the fight's generator.
    static void apply(BattleLogic& battle, const SearchPlan& plan);

    /// The skill a card stands for on a die, or nullptr when the die has none there.
    static Skill* card_skill(const Slot& slot, PlanCard card);

    /// The score of a fork's state against the state it started from (its origin), higher is better.
    static double score(const BattleLogic& origin, const BattleLogic& after, const SearchWeights& w);
};
