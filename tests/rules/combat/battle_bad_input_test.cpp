/*
 * Runs a whole fight from records whose fields have wrong types, signs and sizes, and checks that
 * each ally's HP stays between 0 and max_hp after each turn. The allies are parsed and built
 * first, then the enemies, and setup joins both with equally broken run modifiers. From there each
 * turn goes through begin_turn, choices for the ally dice, and resolve, until a side wins or the
 * turn limit is reached.
 */
#include "combat/battle_logic.hpp"
#include "combat_fixture.hpp"

#include <gtest/gtest.h>

using namespace combat_fixture;

// Records damaged or written by hand must give a fight that runs and ends, never a crash.
TEST(CombatBadInput, HostileRecordsStillGiveAFight) {
    const char* ally_texts[] = {
        R"({"sinner": 3, "hp": 1e12, "speed": [9, 1], "level": "x", "res": [-1, 1e300, "a"], "stagger": [2, "x", -1],
            "skills": [{"coins": 1000000, "coin": 2000000000, "base": -2000000000, "effects": [{"when": "hit",
            "status": "bleed", "pot": 1e15, "cnt": -5}, {"when": "use", "target": "allies", "do": "heal", "amount": 1e18}]},
            {"kind": 7}, "junk", {"cost": {"gloom": -3}}],
            "defense": {"kind": "evade", "coins": -4}, "ego": [],
            "passives": [{"fx": [{"type": "sp_loss_mult", "value": 1e9}, {"type": "speed", "value": 1e30},
                                 {"type": "power", "value": -1e9, "cond": {"sin": 5, "hp_below": "low"}},
                                 {"type": "partner_power", "with": 4, "value": 2}, {"type": "dmg", "value": -50}]}, 7]})",
        R"({"hp": 0, "speed": [], "skills": []})",
        R"([1, 2, 3])",
        R"({"hp": 50, "speed": [1e9, 1e9], "dice": 1000, "skills": [{"coins": 0}]})",
    };
    // party owns the allies while the fight gets plain pointers to them, so party is declared
    // before logic and outlives it.
    std::vector<std::unique_ptr<Unit>> party;
    for (const char* text : ally_texts) {
        // Parsing without exceptions marks bad text as discarded, so a typo in a test string stops
        // the test here and is not mistaken for a unit that failed to load.
        Json rec = Json::parse(text, nullptr, false);
        ASSERT_FALSE(rec.is_discarded());
        party.push_back(Unit::from_id("x", rec));
    }
    std::vector<std::unique_ptr<Unit>> foes;
    foes.push_back(Unit::from_data("e", Json::parse(R"({"hp": -5, "skills": [["poke", 1e20], ["zero"], [7, 1]],
        "res_sin": {"wrath": "x", "lust": 0.5}, "uses_sp": "yes", "ego": 4})"),
                                   false, skill_source()));
    foes.push_back(
        Unit::from_data("e2", Json::parse(R"({"hp": 500, "dice": 3, "skills": [["big", 2]]})"), false, skill_source()));
    foes.push_back(Unit::from_data("e3", Json("nonsense"), false, nullptr));

    BattleLogic logic;
    std::vector<Unit*> allies;
    for (auto& u : party) allies.push_back(u.get());
    logic.setup(allies, std::move(foes), Json::parse(R"({"heads": "lots", "speed": 1e40, "status_bonus": [1],
        "sin_power": {"wrath": 1e12}, "start_res": -7})"),
                3);
    // The limit of 100 turns keeps the test finite when neither side can finish the other.
    for (int t = 0; t < 100 && logic.result == Outcome::none; ++t) {
        logic.begin_turn();
        for (Slot* s : logic.ally_slots()) {
            // Each candidate is tried in turn, with null ones skipped and the answer of
            // choose_skill ignored, so a refused choice is fine too.
            for (Skill* o : {s->options[1], s->unit->defense(), s->unit->ego()})
                if (o) logic.choose_skill(*s, o);
        }
        logic.resolve();
        for (Unit* u : allies) {
            EXPECT_GE(u->hp, 0);
            EXPECT_LE(u->hp, u->max_hp);
        }
    }
    SUCCEED();
}
