#pragma once
// Small records and helpers shared by the combat tests: units are built from tiny records so each
// test states only the numbers it is about.

#include "combat/battle_logic.hpp"
#include "combat/unit.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace combat_fixture {

/// An attack record whose coins add nothing, so its power is exactly `base` whatever the flips.
inline Json flat_skill(int base, int coins = 1, const std::string& sin = "wrath", const std::string& dtype = "slash") {
    return Json{{"sin", sin}, {"dtype", dtype}, {"base", base}, {"coin", 0}, {"coins", coins}};
}

/// Enemy skill table used by `enemy`.
inline const Json& skill_table() {
    static const Json table = Json{
        {"poke", flat_skill(5, 1)},
        {"jab", flat_skill(4, 2)},
        {"big", flat_skill(30, 3)},
        {"zero", flat_skill(0, 1)},
        {"cut", Json{{"base", 4},
                     {"coin", 0},
                     {"coins", 2},
                     {"effects", Json::array({Json{{"when", "hit"}, {"status", "bleed"}, {"pot", 1}, {"cnt", 1}}})}}},
        {"evade", Json{{"kind", "evade"}, {"base", 50}, {"coin", 0}, {"coins", 1}}},
        {"guard", Json{{"kind", "guard"}, {"base", 7}, {"coin", 0}, {"coins", 1}}},
    };
    return table;
}

inline SkillSource skill_source() {
    return [](const std::string& key) -> std::unique_ptr<Skill> {
        const Json& table = skill_table();
        if (!table.contains(key)) return nullptr;
        return std::make_unique<Skill>(Skill::from_dict(key, table[key]));
    };
}

/// An enemy: 100 HP, speed 3, level 1, no stagger marks, one die of "poke"; `patch` overrides.
inline std::unique_ptr<Unit> enemy(const Json& patch = Json::object(), const std::string& id = "foe") {
    Json rec = Json{{"name", id},
                    {"hp", 100},
                    {"speed", {3, 3}},
                    {"level", 1},
                    {"dice", 1},
                    {"res", {1.0, 1.0, 1.0}},
                    {"stagger", Json::array()},
                    {"skills", Json::array({Json::array({"poke", 1})})}};
    rec.merge_patch(patch);
    return Unit::from_data(id, rec, false, skill_source());
}

/// An ally ID record: 100 HP, speed 5, level 1, no stagger marks, three flat skills.
inline Json ally_record(const Json& patch = Json::object()) {
    Json rec = Json{{"sinner", "melody"},
                    {"name", "Test"},
                    {"hp", 100},
                    {"speed", {5, 5}},
                    {"level", 1},
                    {"res", {1.0, 1.0, 1.0}},
                    {"stagger", Json::array()},
                    {"skills", {flat_skill(5, 1), flat_skill(6, 1), flat_skill(7, 1)}}};
    rec.merge_patch(patch);
    return rec;
}

inline std::unique_ptr<Unit> ally(const Json& patch = Json::object(), const std::string& key = "ally") {
    return Unit::from_id(key, ally_record(patch));
}

/// An ally whose deck holds only one skill record (three copies).
inline std::unique_ptr<Unit> ally_with(const Json& skill, const Json& patch = Json::object(),
                                       const std::string& key = "ally") {
    Json p = patch;
    p["skills"] = Json::array({skill});
    return ally(p, key);
}

/// Records of one type, in order.
inline std::vector<const BattleEvent*> of_type(const std::vector<BattleEvent>& events, EventType t) {
    std::vector<const BattleEvent*> out;
    for (const BattleEvent& e : events)
        if (e.t == t) out.push_back(&e);
    return out;
}

/// The type names of the records, for order checks.
inline std::vector<std::string> types(const std::vector<BattleEvent>& events) {
    std::vector<std::string> out;
    for (const BattleEvent& e : events) out.emplace_back(event_type_name(e.t));
    return out;
}

/// A fight of the given allies (owned by the test) against the given enemies.
struct Fight {
    std::vector<std::unique_ptr<Unit>> party;
    BattleLogic logic;

    Unit* enemy_at(size_t i) { return logic.enemies.at(i); }

    void start(std::vector<std::unique_ptr<Unit>> foes, const Json& mods = Json::object(), int64_t seed = 7) {
        std::vector<Unit*> allies;
        for (auto& u : party) allies.push_back(u.get());
        logic.setup(allies, std::move(foes), mods, seed);
    }
    /// Begins a turn and gives every ally die its first option.
    void plan_first_options() {
        logic.begin_turn();
        for (Slot* s : logic.ally_slots()) logic.choose_skill(*s, s->options[0]);
    }
};

}  // namespace combat_fixture
