/*
 * Turns a BattleEvent into JSON. Both public overloads go through event_json, which writes the
 * type word under "t" and then switches on the type to copy the fields that type uses, with units
 * and skills cut down to short references by the helpers above it. The overloads differ only in
 * the fight pointer they hand down: with one, unit references gain a position in their side's
 * list. Nothing here changes the event or the fight, but unit and skill pointers are followed, so
 * the objects behind them must still exist.
 */
#include "combat/battle_event.hpp"

#include "combat/battle_logic.hpp"
#include "combat/skill.hpp"
#include "combat/unit.hpp"

namespace {

// Position of a unit in its side's list of the fight, or -1 when it is not there.
int64_t index_in(const std::vector<Unit*>& side, const Unit* u) {
    // Compares addresses rather than names, so two units that share a name still get different
    // positions.
    for (size_t i = 0; i < side.size(); ++i)
        if (side[i] == u) return static_cast<int64_t>(i);
    return -1;
}

// A missing unit becomes JSON null instead of being left out, so the key that holds it is still
// written.
Json unit_json(const BattleLogic* fight, const Unit* u) {
    if (!u) return nullptr;
    Json j{{"name", u->name}, {"side", u->is_ally ? "ally" : "enemy"}};
    // The unit's own side picks the list to search. The second enemy gets index 1, even if an ally
    // also has index 1, so a reader needs "side" and "index" together.
    if (fight) j["index"] = index_in(u->is_ally ? fight->allies : fight->enemies, u);
    return j;
}

Json skill_json(const Skill* s) {
    if (!s) return nullptr;
    return s->id;
}

// Unpacks the lowest n bits into booleans, coin 0 first: bits 5 (binary 101) with n = 3 gives
// [true, false, true]. A count of zero gives an empty array; n must stay within 64, because
// shifting a 64-bit value further is undefined.
Json flips_json(uint64_t bits, int n) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i) out.push_back(((bits >> i) & 1u) != 0);
    return out;
}

}  // namespace

// The views returned point at string literals, so they stay valid for the whole run. Each word
// ends up as the "t" value in the JSON, so changing one changes the output.
std::string_view event_type_name(EventType t) {
    switch (t) {
        case EventType::RESONANCE: return "resonance";
        case EventType::EGO: return "ego";
        case EventType::REDIRECT: return "redirect";
        case EventType::GUARD: return "guard";
        case EventType::USE: return "use";
        case EventType::CLASH: return "clash";
        case EventType::EVADE_READY: return "evade_ready";
        case EventType::EVADE: return "evade";
        case EventType::EVADE_FAIL: return "evade_fail";
        case EventType::HIT: return "hit";
        case EventType::STATUS_DMG: return "status_dmg";
        case EventType::STATUS: return "status";
        case EventType::SP: return "sp";
        case EventType::HEAL: return "heal";
        case EventType::DIE: return "die";
        case EventType::STAGGER: return "stagger";
        case EventType::PANIC: return "panic";
        case EventType::PASSIVE: return "passive";
        case EventType::RECOVER: return "recover";
        case EventType::CALM: return "calm";
        case EventType::TURN_END: return "turn_end";
        case EventType::WIN: return "win";
        case EventType::LOSE: return "lose";
    }
    // Reached only by a value that is none of the enumerators. With no default label in the
    // switch, compilers can warn when a new type is added without a word.
    return "";
}

namespace {

Json event_json(const BattleEvent& e, const BattleLogic* fight) {
    Json j = Json::object();
    j["t"] = std::string(event_type_name(e.t));
    switch (e.t) {
        case EventType::RESONANCE:
            j["sin"] = std::string(e.sin);
            j["n"] = e.n;
            break;
        case EventType::EGO:
            j["unit"] = unit_json(fight, e.unit);
            j["skill"] = skill_json(e.skill);
            break;
        case EventType::REDIRECT:
            j["unit"] = unit_json(fight, e.unit);
            j["foe"] = unit_json(fight, e.foe);
            break;
        case EventType::GUARD:
            j["unit"] = unit_json(fight, e.unit);
            j["skill"] = skill_json(e.skill);
            j["amount"] = e.amount;
            break;
        case EventType::USE:
            j["unit"] = unit_json(fight, e.unit);
            j["skill"] = skill_json(e.skill);
            j["target"] = unit_json(fight, e.target);
            break;
        case EventType::CLASH: {
            j["a"] = unit_json(fight, e.a);
            j["b"] = unit_json(fight, e.b);
            j["sa"] = skill_json(e.sa);
            j["sb"] = skill_json(e.sb);
            // One object per round, in the order stored. A round with fa = 1 and na = 2 is written
            // as "fa": [true, false], so the number of coins can be read from the array's length.
            Json rounds = Json::array();
            for (const ClashRound& r : e.rounds)
                rounds.push_back(
                    Json{{"fa", flips_json(r.fa, r.na)}, {"fb", flips_json(r.fb, r.nb)}, {"pa", r.pa}, {"pb", r.pb}});
            j["rounds"] = std::move(rounds);
            j["winner"] = unit_json(fight, e.winner);
            j["loser"] = unit_json(fight, e.loser);
            break;
        }
        case EventType::EVADE_READY:
            j["unit"] = unit_json(fight, e.unit);
            j["skill"] = skill_json(e.skill);
            break;
        case EventType::EVADE:
        case EventType::EVADE_FAIL:
            j["unit"] = unit_json(fight, e.unit);
            j["foe"] = unit_json(fight, e.foe);
            j["ep"] = e.ep;
            j["ap"] = e.ap;
            break;
        case EventType::HIT:
            j["src"] = unit_json(fight, e.src);
            j["dst"] = unit_json(fight, e.dst);
            j["skill"] = skill_json(e.skill);
            j["coin"] = e.coin;
            j["heads"] = e.heads;
            j["power"] = e.power;
            j["dmg"] = e.dmg;
            j["absorbed"] = e.absorbed;
            j["mult"] = e.mult;
            j["crit"] = e.crit;
            j["rupture"] = e.rupture;
            j["sinking"] = e.sinking;
            j["hp"] = e.hp;
            break;
        case EventType::STATUS_DMG:
            j["unit"] = unit_json(fight, e.unit);
            // The view is copied into a string so that the JSON owns its text.
            j["status"] = std::string(e.status);
            j["dmg"] = e.dmg;
            j["hp"] = e.hp;
            break;
        case EventType::STATUS:
            j["unit"] = unit_json(fight, e.unit);
            j["status"] = std::string(e.status);
            j["pot"] = e.pot;
            j["cnt"] = e.cnt;
            // Here the key is left out when there is no giver, unlike the other unit fields, which
            // are written as null. Statuses from _turn_start_passives have no src and take this
            // path.
            if (e.src) j["src"] = unit_json(fight, e.src);
            break;
        case EventType::SP:
            j["unit"] = unit_json(fight, e.unit);
            j["amount"] = e.amount;
            j["sp"] = e.sp;
            break;
        case EventType::HEAL:
            j["unit"] = unit_json(fight, e.unit);
            j["amount"] = e.amount;
            j["hp"] = e.hp;
            break;
        case EventType::PASSIVE:
            j["unit"] = unit_json(fight, e.unit);
            j["text"] = std::string(e.text);
            break;
        case EventType::DIE:
        case EventType::STAGGER:
        case EventType::PANIC:
        case EventType::RECOVER:
        case EventType::CALM: j["unit"] = unit_json(fight, e.unit); break;
        case EventType::TURN_END: j["turn"] = e.turn; break;
        // The outcome is fully told by "t", so no other key is added.
        case EventType::WIN:
        case EventType::LOSE: break;
    }
    return j;
}

}  // namespace

// The null fight makes unit_json skip the index.
Json event_to_json(const BattleEvent& e) { return event_json(e, nullptr); }

Json event_to_json(const BattleEvent& e, const BattleLogic& fight) { return event_json(e, &fight); }
