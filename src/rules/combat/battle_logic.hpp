#pragma once
// The battle core: one fight between the party and a group of enemies, carried out turn by turn
// without any knowledge of the screen. Each step leaves its battle event records in `events`.
//
// Use: setup, then repeat begin_turn, planning (choose_skill, set_target, auto_assign) and resolve
// until `result` is decided.

#include "combat/battle_event.hpp"
#include "combat/outcome.hpp"
#include "combat/record.hpp"
#include "combat/rng.hpp"
#include "combat/sin.hpp"
#include "combat/slot.hpp"
#include "combat/status.hpp"
#include "combat/unit.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// A resonance chain: consecutive choices of one sin.
struct ResonanceChain {
    std::string_view sin;
    int n = 0;
};

class BattleLogic {
public:
    std::vector<Unit*> allies;   ///< not owned (the run owns the party); fallen units stay listed
    std::vector<Unit*> enemies;  ///< owned by this fight (see owned_enemies)
    std::vector<Slot*> slots;    ///< this turn's dice in action order; valid until the next begin_turn
    int turn = 0;
    Rng rng;
    Json mods = Json::object();
    std::array<int, Sin::COUNT> res{};       ///< sin resources, indexed like Sin::ALL
    std::array<int, Sin::COUNT> reserved{};  ///< promised to E.G.O skills chosen this turn
    std::vector<BattleEvent> events;         ///< records of the current step; replaced by the next one
    Outcome result = Outcome::none;          ///< none until the fight is decided

    /// Listeners told once, with the victory flag, when the fight is decided.
    std::vector<std::function<void(bool)>> ended;

    static constexpr int RES_MAX = 20;
    static constexpr int CLASH_ROUND_LIMIT = 50;
    static constexpr int ODDS_ROUND_LIMIT = 40;
    static constexpr uint64_t ODDS_SEED = 12345;

    BattleLogic() = default;
    BattleLogic(const BattleLogic&) = delete;
    BattleLogic& operator=(const BattleLogic&) = delete;

    /// Prepares the fight. A seed of 0 or more makes it replayable; a negative seed is random.
    /// The enemies become this fight's; makes no records.
    void setup(std::vector<Unit*> ally_units, std::vector<std::unique_ptr<Unit>> enemy_units,
               const Json& run_mods = Json::object(), int64_t seed = -1);

    /// Starts the next turn: rolls speeds, draws skills, orders the dice, runs turn-start passives
    /// (their records are left in `events`) and aims the enemy dice. Returns `slots`.
    const std::vector<Slot*>& begin_turn();

    /// The living units of a list, in order.
    static std::vector<Unit*> living(const std::vector<Unit*>& units);
    /// `enemies` for an ally, `allies` for an enemy.
    const std::vector<Unit*>& foes_of(const Unit& unit) const;
    std::vector<Slot*> ally_slots() const;
    std::vector<Slot*> enemy_slots() const;
    std::vector<Slot*> slots_of(const Unit& unit) const;

    /// Whether the party's unreserved resources cover the skill's cost.
    bool can_afford(const Skill& skill) const;
    /// Gives a die a skill (reserving an E.G.O cost); false when an E.G.O skill is unaffordable.
    bool choose_skill(Slot& slot, Skill* skill);
    /// Aims an attacking die at an enemy die (or at nothing); ignored for guards and evades.
    void set_target(Slot& slot, Slot* target);
    /// Completes the plan: every ally die without a skill takes its better option, every attack
    /// without a live target takes the best one.
    void auto_assign();
    /// Takes back every allied die's skill and target and every E.G.O reservation, as before any choice.
    void clear_plan();
    /// The enemy die an ally die should aim at, or nullptr when no living enemy has a die.
    Slot* best_target_for(const Slot& slot);
    /// Whether an ally die will clash at resolution (for the planning display).
    bool will_clash(const Slot& slot) const;
    /// Recomputes every chosen ally die's res_bonus and returns the chains in order.
    std::vector<ResonanceChain> compute_resonance();

    /// Carries the planned turn out and returns its records (also left in `events`).
    const std::vector<BattleEvent>& resolve();

    /// Estimated chance (0..1) that die a wins a clash against die b; uses a private generator so
    /// the same situation always gives the same estimate and the fight's draws are untouched.
    double clash_odds(const Slot& a, const Slot& b, int trials = 300) const;
    /// "Dominating", "Favored", "Even", "Struggling" or "Hopeless".
    static std::string odds_label(double chance);
    /// The heads-chance bonus of a unit (run modifier for allies plus its "heads" passives).
    double heads_bonus(const Unit& unit) const;

    /// A copy of this fight to look ahead with: it owns copies of every unit, allies included, and of
    /// this turn's dice and plan, with the same resources, modifiers and generator state. Records and
    /// listeners are not copied. Nothing done to the copy reaches this fight or its units.
    std::unique_ptr<BattleLogic> fork() const;
    /// Sets this fork back to the present state of `origin`. Cheap when `origin` is the fight it was
    /// forked from and still has the same units; otherwise the units are copied afresh.
    void restore(const BattleLogic& origin);

    /// The enemies this fight owns.
    const std::vector<std::unique_ptr<Unit>>& owned_enemies() const { return owned_enemies_; }

private:
    // Run modifiers, read once at set-up.
    struct Mods {
        double heads = 0.0;
        int speed = 0;
        int start_sp = 0;
        int start_poise = 0;
        int start_res = 0;
        std::array<int, Status::COUNT> status_bonus{};
        std::array<int, Sin::COUNT> sin_power{};
    };

    // What a fork copies: the origin's units (allies, then enemies) and, unit by unit, how their
    // skills pair with the fork's own.
    struct ForkOrigin {
        const BattleLogic* fight = nullptr;
        std::vector<const Unit*> units;
        std::vector<std::vector<std::pair<const Skill*, Skill*>>> skills;
    };

    std::vector<std::unique_ptr<Unit>> owned_enemies_;
    std::vector<std::unique_ptr<Unit>> owned_allies_;  // only forks own their allies
    ForkOrigin origin_;
    std::vector<std::unique_ptr<Slot>> slot_pool_;  // reused turn after turn so slots never reallocate
    std::vector<ResonanceChain> chains_;
    std::vector<Slot*> scratch_;
    std::vector<std::vector<ClashRound>> round_pool_;  // round lists of discarded records, kept for reuse
    Mods mods_;
    int choice_counter_ = 0;

    // forks
    void _adopt(const BattleLogic& origin);
    Skill* _same_skill(size_t unit_index, const Skill* skill) const;

    // planning
    Slot* _new_slot();
    void _sort_slots();
    static bool _acts_before(const Slot* x, const Slot* y);
    void _turn_start_passives();
    void _aim_enemy_dice();
    void _release(const Skill* skill);
    void _resonance();

    // resolution
    void _pair_clashes();
    void _guards();
    void _clash(Slot& a, Slot& b);
    void _one_sided(Slot& slot);
    void _attack(Slot& slot, Unit& target, int n, Slot* evader, bool one_sided);
    void _use_skill(Slot& slot, Unit& target);
    void _earn(const Slot& slot);
    uint64_t _flip(const Unit& unit, int n, Rng& rng) const;
    int _flat_bonus(const Slot& slot) const;
    int _partner_bonus(const Unit& unit) const;
    static int _level_bonus(const Unit& x, const Unit& y);
    int _roll(const Slot& slot, uint64_t flips, int n, int extra) const;
    static int _power(const Skill& skill, int flat, uint64_t flips, int n, int extra);
    bool _cond_holds(const PassiveFx& fx, const Unit& holder, const Skill* skill, const Unit* target,
                     bool one_sided) const;

    // damage, statuses, turn end
    void _status_damage(Unit& unit, int amount, int status_id);
    void _after_damage(Unit& unit, bool staggered_now, Unit* killer, Slot* killer_die);
    void _panic_check(Unit& unit);
    static int _scaled_loss(const Unit& unit, int loss);
    void _sp_rule(Unit& unit, int amount);
    void _apply_effect(const SkillEffect& effect, Slot& slot, Unit* target);
    void _apply_effects(EffectWhen when, Slot& slot, Unit* target, int coin = -1);
    void _mark_dice_done(const Unit& unit);
    void _end_turn();
    void _end_check();
    BattleEvent& _push(EventType t);
    void _clear_events();
};
