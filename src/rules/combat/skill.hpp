#pragma once
// What a unit does with one die: an attack with coins, a guard or an evade. Skills are read from
// plain records; the parsed form keeps the record's field names plus small cached indices so that
// a fight never compares strings in its inner loops.

#include "combat/record.hpp"

#include <string>
#include <utility>
#include <vector>

/// When a skill effect fires.
enum class EffectWhen { USE, HIT, HEADS_HIT, CLASH_WIN, KILL, OTHER };

/// One effect record of a skill: when it fires, on whom, and what it gives.
struct SkillEffect {
    enum class To { TARGET, SELF, ALLIES };
    enum class Does { STATUS, SP, HEAL, NOTHING };

    std::string when;                        ///< "use", "hit", "heads_hit", "clash_win", "kill" (kept as written)
    EffectWhen trigger = EffectWhen::OTHER;  ///< parsed `when`; OTHER never fires
    int coin = -1;                  ///< coin index a "hit"/"heads_hit" effect is restricted to; -1 = every coin
    std::string target = "target";  ///< "target", "self" or "allies"
    std::string status;             ///< status key given, "" when the effect does something else
    int status_id = -1;             ///< Status::Id of `status`, -1 when none or unknown
    int pot = 1;                    ///< potency given with `status`
    int cnt = 0;                    ///< count given with `status`
    std::string action;             ///< the record's "do": "sp", "heal" or ""
    int amount = 0;                 ///< value for `action`
    To to = To::TARGET;             ///< parsed `target`
    Does does = Does::NOTHING;      ///< parsed `status` / `action`

    bool on_self() const { return to == To::SELF; }
    bool on_allies() const { return to == To::ALLIES; }

    /// Reads an effect record; missing keys and wrong types take the defaults above.
    static SkillEffect from_dict(const Json& rec);
};

class Skill {
public:
    enum class Kind { ATTACK, GUARD, EVADE };

    std::string id;
    std::string name;
    std::string sin = "wrath";    ///< always one of Sin::ALL (an unknown sin reads as "wrath")
    std::string dtype = "slash";  ///< always one of Sin::DAMAGE_TYPES
    int base = 4;
    int coin = 3;
    int coins = 2;                ///< 0..MAX_COINS
    std::string kind = "attack";  ///< "attack", "guard" or "evade"
    std::vector<SkillEffect> effects;
    std::vector<std::pair<std::string, int>> cost;  ///< sin key to amount, in record order
    int tier = 1;
    std::string desc;

    int sin_id = 0;    ///< index of `sin` in Sin::ALL
    int dtype_id = 0;  ///< index of `dtype` in Sin::DAMAGE_TYPES
    Kind kind_id = Kind::ATTACK;

    /// A record cannot ask for more coins than this: clash rounds keep each side's flips in 64 bits.
    static constexpr int MAX_COINS = 64;

    /// A skill with the given id, the other fields read from `rec` (missing or ill-typed keys take the
    /// defaults; the name defaults to the id).
    static Skill from_dict(const std::string& id, const Json& rec);

    bool is_attack() const { return kind_id == Kind::ATTACK; }
    bool is_guard() const { return kind_id == Kind::GUARD; }
    bool is_evade() const { return kind_id == Kind::EVADE; }
    /// True when the cost map is not empty.
    bool is_ego() const { return !cost.empty(); }
    /// Cost in one sin (0 when the skill costs none of it).
    int cost_of(int sin_index) const;
    /// base + max(coin, 0) x coins.
    int max_power() const;
    /// base + min(coin, 0) x coins.
    int min_power() const;
    /// "4 +3 x2": base, signed coin power, coins.
    std::string summary() const;
    /// One line per effect ("On hit: give target 2 Bleed x1"), then `desc`; "" when there is neither.
    std::string effect_text() const;
};
