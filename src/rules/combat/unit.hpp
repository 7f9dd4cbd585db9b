#pragma once
// One combatant: an ally built from an ID record or an enemy built from an enemy record. It keeps
// everything that lasts between turns (and, for allies, between the fights of a run).

#include "combat/record.hpp"
#include "combat/sin.hpp"
#include "combat/skill.hpp"
#include "combat/status.hpp"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Rng;

/// Potency and count of one held status; a status is held while pot > 0 and cnt > 0.
struct StatusStack {
    int pot = 0;
    int cnt = 0;
};

/// What one `take_damage` did.
struct DamageResult {
    int dealt = 0;     ///< HP actually lost
    int absorbed = 0;  ///< shield used up
    bool stagger = false;
};

/// The condition of a passive fx record; every part that is present must hold.
struct FxCond {
    bool has_hp_below = false;
    double hp_below = 0.0;
    bool has_sp_above = false;
    int sp_above = 0;
    bool has_sp_below = false;
    int sp_below = 0;
    bool one_sided = false;
    std::string sin;  ///< "" when absent
    bool target_weak = false;
    bool target_staggered = false;
    std::string target_status;  ///< "" when absent
    int target_status_id = -1;

    static FxCond from_dict(const Json& rec);
};

class Unit;
class Skill;

/// One passive effect record, parsed. `type` keeps the record's word; `kind` is its parsed form.
struct PassiveFx {
    enum class Kind {
        SPEED,
        HEADS,
        POWER,
        DMG,
        TURN_STATUS,
        TURN_SP_LOWEST_ALLY,
        START_STATUS,
        CLASH_WIN,
        KILL,
        ALLY_DOWN,
        PARTNER_POWER,
        SP_LOSS_MULT,
        STATUS_BONUS,
        OTHER
    };
    std::string type;
    Kind kind = Kind::OTHER;
    double value = 0.0;  ///< "value" (integer for most types, real for heads, dmg, sp_loss_mult)
    FxCond cond;
    bool has_cond = false;
    std::string status;  ///< "status" ("" when absent)
    int status_id = -1;
    int pot = 1;
    int cnt = 0;
    bool has_sp = false;
    int sp = 0;
    bool has_heal = false;
    int heal = 0;
    int perm_power = 0;
    std::string with;  ///< partner_power: the Sinner key

    int ivalue() const { return static_cast<int>(value); }

    static PassiveFx from_dict(const Json& rec);
};

/// Builds a skill for an enemy record's skill key; nullptr when the key is unknown (it is skipped).
using SkillSource = std::function<std::unique_ptr<Skill>(const std::string& key)>;

class Unit {
public:
    static constexpr int SP_MIN = -45;
    static constexpr int SP_MAX = 45;

    std::string id;
    std::string name;
    std::string sprite;
    bool is_ally = false;
    int max_hp = 80;
    int hp = 80;
    int level = 1;
    int speed_min = 1;
    int speed_max = 1;
    int dice = 1;
    std::array<double, 3> res_dmg{1.0, 1.0, 1.0};  ///< slash, pierce, blunt
    std::map<std::string, double> res_sin;         ///< extra multiplier by attacking sin; empty for allies
    std::vector<double> stagger_marks;
    std::vector<double> base_stagger;
    int stagger_turns = 0;
    int sp = 0;
    bool uses_sp = false;
    bool panicked = false;
    int panic_turns = 0;
    std::array<StatusStack, Status::COUNT> statuses{};     ///< indexed by Status::Id
    std::map<std::string, std::unique_ptr<Skill>> skills;  ///< owned; pointers stay valid for the unit's life
    std::vector<std::string> deck;                         ///< skill ids, one per copy
    std::vector<Skill*> bag;                               ///< draw pile of deck skills; the back is the top
    std::string defense_id;
    std::string ego_id;
    int shield = 0;
    std::string sinner;
    std::string id_name;
    Json look = Json::object();
    Json passives = Json::array();
    std::vector<PassiveFx> fx;
    int perm_power = 0;

    Unit() = default;
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    /// Builds a unit from an enemy record; skills come from `source` by key (unknown keys are
    /// skipped). HP is scaled by `scale` and rounded; `level_bonus` is added to the level.
    static std::unique_ptr<Unit> from_data(const std::string& id, const Json& rec, bool is_ally,
                                           const SkillSource& source, double scale = 1.0, int level_bonus = 0);
    /// Builds an ally from an ID record. `sinner_name` is the Sinner's display name; when empty the
    /// Sinner key is shown as a title.
    static std::unique_ptr<Unit> from_id(const std::string& key, const Json& rec, const std::string& sinner_name = "");

    /// A deep copy with its own skills (the bag points at them); nothing done to it reaches this unit.
    std::unique_ptr<Unit> clone() const;
    /// Takes over everything a fight changes (HP, SP, statuses, stagger, panic, shield, bag, ...) from
    /// a unit this one was cloned from; `skill_pairs` pairs each of that unit's skills with this one's.
    void copy_fight_state(const Unit& from, const std::vector<std::pair<const Skill*, Skill*>>& skill_pairs);
    /// Pairs each skill of `from` with this unit's skill of the same id (for copy_fight_state).
    std::vector<std::pair<const Skill*, Skill*>> skill_pairs_with(const Unit& from) const;

    /// Stores a skill under its id (replacing any of the same id) and returns it.
    Skill* add_skill(Skill skill);
    /// The skill with this id, or nullptr.
    Skill* skill(const std::string& skill_id) const;

    /// The unit's fx records of one type, in order.
    std::vector<const PassiveFx*> fx_of(const std::string& type) const;
    /// What the unit's speed passives add to every die it rolls (before statuses and gifts).
    int passive_speed() const;
    bool alive() const { return hp > 0; }
    bool staggered() const { return stagger_turns > 0; }
    bool can_act() const { return alive() && !staggered() && !panicked; }
    double hp_ratio() const { return max_hp > 0 ? static_cast<double>(hp) / max_hp : 0.0; }
    /// The defense skill, or nullptr.
    Skill* defense() const;
    /// The E.G.O skill, or nullptr.
    Skill* ego() const;

    /// Potency of a held status, 0 when not held.
    int pot(int status_id) const;
    int pot(std::string_view status) const { return pot(Status::index(status)); }
    /// Count of a held status, 0 when not held.
    int cnt(int status_id) const;
    bool has_status(int status_id) const { return pot(status_id) > 0; }

    /// Draws the top of the bag, refilling and shuffling it from the deck first when empty.
    /// Returns nullptr only when the deck holds no known skill.
    Skill* draw_skill(Rng& rng);
    /// Puts a skill on top of the bag, so it is the next drawn.
    void return_skill(Skill* skill);

    /// Adds potency and count (see the stacking rule); nothing when both are 0 or less.
    void add_status(int status_id, int p, int c);
    void add_status(std::string_view status, int p, int c) { add_status(Status::index(status), p, c); }
    /// Counts a status down once; returns the potency it had (0 when not held).
    int tick(int status_id);
    int tick(std::string_view status) { return tick(Status::index(status)); }
    void remove_status(int status_id);

    /// Changes SP within SP_MIN..SP_MAX and returns the actual change; 0 for units without SP.
    int change_sp(int amount);
    /// 0.5 + SP/100 (when SP applies) + bonus, clamped to 0.05..0.95.
    double heads_chance(double bonus = 0.0) const;

    /// 2.0 while staggered, else the damage type's resistance times the sin's.
    double damage_mult(int dtype_id, const std::string& sin) const;
    double damage_mult(const std::string& dtype, const std::string& sin) const {
        return damage_mult(Sin::dtype_index(dtype), sin);
    }
    /// Applies one amount of damage: shield, then Protection, then HP and stagger marks.
    DamageResult take_damage(int amount);
    /// Heals up to max HP; returns the HP gained.
    int heal(int amount);

    /// Clears what does not outlast a fight (statuses, stagger, panic, shield, bag, SP).
    void reset_for_fight(int start_sp = 0);
};
