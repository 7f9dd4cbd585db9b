#pragma once
// The records a fight writes, in the order things happen, for the battle screen to play back.
// Unit and skill fields point at the live objects of the fight; numbers are those of the moment.

#include "combat/record.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

class BattleLogic;
class Unit;
class Skill;

enum class EventType {
    RESONANCE,
    EGO,
    REDIRECT,
    GUARD,
    USE,
    CLASH,
    EVADE_READY,
    EVADE,
    EVADE_FAIL,
    HIT,
    STATUS_DMG,
    STATUS,
    SP,
    HEAL,
    DIE,
    STAGGER,
    PANIC,
    PASSIVE,
    RECOVER,
    CALM,
    TURN_END,
    WIN,
    LOSE
};

/// One round of a clash: each side's flips (bit i = coin i was heads) and powers.
struct ClashRound {
    uint64_t fa = 0;
    uint64_t fb = 0;
    int na = 0;  ///< coins the first side flipped
    int nb = 0;  ///< coins the second side flipped
    int pa = 0;
    int pb = 0;

    bool heads_a(int i) const { return (fa >> i) & 1u; }
    bool heads_b(int i) const { return (fb >> i) & 1u; }
};

/// One battle event. Only the fields its type names carry meaning; the rest keep their defaults.
struct BattleEvent {
    EventType t = EventType::TURN_END;

    Unit* unit = nullptr;    ///< most types: the unit concerned (the ally of a redirect, the evader)
    Unit* foe = nullptr;     ///< redirect (the enemy), evade, evade_fail (the attacker)
    Unit* target = nullptr;  ///< use
    Unit* a = nullptr;       ///< clash: the side earlier in action order
    Unit* b = nullptr;
    Unit* winner = nullptr;
    Unit* loser = nullptr;
    Unit* src = nullptr;           ///< hit (attacker); status (giver, nullptr for turn-start passives)
    Unit* dst = nullptr;           ///< hit (target)
    const Skill* skill = nullptr;  ///< ego, guard, use, evade_ready, hit
    const Skill* sa = nullptr;     ///< clash
    const Skill* sb = nullptr;
    std::vector<ClashRound> rounds;  ///< clash

    std::string_view sin;     ///< resonance (points at a constant sin key)
    std::string_view status;  ///< status_dmg, status (points at a constant status key)
    std::string_view text;    ///< passive

    int n = 0;       ///< resonance chain length
    int amount = 0;  ///< guard (shield), sp (change), heal (HP gained)
    int ep = 0;      ///< evade, evade_fail
    int ap = 0;
    int coin = 0;  ///< hit
    bool heads = false;
    int power = 0;
    int dmg = 0;  ///< hit, status_dmg
    int absorbed = 0;
    double mult = 1.0;
    bool crit = false;
    int rupture = 0;
    int sinking = 0;
    int hp = 0;   ///< hit, status_dmg, heal: HP after
    int pot = 0;  ///< status
    int cnt = 0;
    int sp = 0;    ///< sp: SP after
    int turn = 0;  ///< turn_end
};

/// The record's type word ("hit", "status_dmg" ...).
std::string_view event_type_name(EventType t);

/// The record as JSON for inspection tools: "t" plus exactly its type's keys; units are written as
/// {"name", "side"} and skills by id.
Json event_to_json(const BattleEvent& e);
/// The same, with every unit also given its "index" in the fight's list of its side (from 0, -1 for
/// a unit that is not in the fight), so that two units of one name can be told apart.
Json event_to_json(const BattleEvent& e, const BattleLogic& fight);
