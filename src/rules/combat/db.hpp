#pragma once
// The enemy side of the content and the run's small economy: enemy skills and kinds, the fixed floor
// line-ups of both modes, how ordinary and elite groups are composed and scaled, the cinders a won
// room pays, healing between fights, and the gifts with their merged run modifiers. Static only.

#include "combat/difficulty.hpp"
#include "combat/record.hpp"
#include "combat/room_type.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Rng;
class Skill;
class Unit;

class Db {
public:
    /// Enemy skill key -> skill record (attacks of tier 1, no cost).
    static const Json SKILLS;
    /// Enemy key -> enemy record ("name", "hp", "speed", "level", "dice", "res", "stagger",
    /// "skills" as [key, copies] pairs).
    static const Json ENEMIES;
    /// Tower floors 1..10: {"foes", "hp", "dice", "level"} each; index 0 is floor 1.
    static const Json FLOORS;
    /// The builder mode's floors, same form, tuned for one Sinner.
    static const Json BUILDER_FLOORS;
    /// Gift key -> {"name", "desc", "mod"}, in the order the choice pool is built.
    static const Json GIFTS;

    /// A new skill built from SKILLS with the key as its id. An unknown key is an internal error:
    /// debug builds print "Unknown skill: <key>" and abort; release builds return a default skill.
    static Skill skill(const std::string& key);

    /// An enemy of `key` scaled to `floor`: HP x (1 + 0.06 (floor - 1)) x hp_mult, level +floor/5
    /// + level_change, dice max(1, dice + extra_dice). An unknown key gives a default 80-HP enemy.
    static std::unique_ptr<Unit> make_enemy(const std::string& key, int floor, double hp_mult = 1.0, int extra_dice = 0,
                                            int level_change = 0);

    /// The fixed guardian or boss line-up of `floor` (1-based; clamped into the list), in order, with
    /// the difficulty's enemy modifiers on top of the floor's own.
    static std::vector<std::unique_ptr<Unit>> floor_enemies(const Json& floors, int floor,
                                                            Difficulty difficulty = Difficulty::standard);

    /// Enemy keys ordinary and elite rooms draw from; repetitions are weights.
    static std::vector<std::string> pool_for(int floor);

    /// The enemies of one fight in a room of `room_type` (a guardian or boss room: the floor's own).
    /// `solo` is the builder mode. Draws from `rng`: the group size first (where it is a chance),
    /// then one draw per enemy. The difficulty's enemy modifiers change no draw.
    static std::vector<std::unique_ptr<Unit>> encounter(const Json& floors, int floor, RoomType room_type, bool solo,
                                                        Rng& rng, Difficulty difficulty = Difficulty::standard);

    /// Cinders a won fight in that room pays (may draw from `rng`), times the difficulty's reward
    /// multiplier, rounded.
    static int cinders_for(RoomType room_type, int floor, Rng& rng, Difficulty difficulty = Difficulty::standard);

    /// After a won fight: the fallen stand up at 20% max HP (at least 1), the living heal
    /// `heal_fraction` of max HP, and every unit's stagger marks are restored.
    static void after_fight(const std::vector<std::unique_ptr<Unit>>& party, double heal_fraction = 0.0);
    static void after_fight(const std::vector<Unit*>& party, double heal_fraction = 0.0);

    /// The living heal `fraction` of max HP, the fallen stand up at `revive_fraction` (at least 1),
    /// and every unit's stagger marks are restored.
    static void heal_party(const std::vector<std::unique_ptr<Unit>>& party, double fraction,
                           double revive_fraction = 0.3);
    static void heal_party(const std::vector<Unit*>& party, double fraction, double revive_fraction = 0.3);

    /// True when the floor's line-up is a single enemy with more than one die.
    static bool is_boss(const Json& floors, int floor);

    /// The run modifiers: neutral values, plus every gift's "mod" in order (maps merge key by key).
    /// Unknown gift keys are ignored.
    static Json merge_mods(const std::vector<std::string>& gift_keys);

    /// The floor record of `floor` (1-based, clamped into the list); an empty object for an empty list.
    static const Json& floor_record(const Json& floors, int floor);
};
