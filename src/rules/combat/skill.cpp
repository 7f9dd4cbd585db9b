/*
 * Parses skill records into Skill and SkillEffect values and words them for display.
 * Skill::from_dict reads the scalar fields, then hands each effect object to
 * SkillEffect::from_dict, which turns words into enum values through the trigger table. Bad input
 * does not fail: unknown words fall back to a default, numbers are clamped, and unusable effect or
 * cost entries are dropped. Text fields and their cached ids are set together here, so code that
 * changes one later must change the other.
 */
#include "combat/skill.hpp"

#include "combat/sin.hpp"
#include "combat/status.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// Numbers in records are clamped so that sums and products in a fight cannot overflow.
constexpr int64_t NUM_LIMIT = 1000000;

// Clamps in 64 bits before narrowing, so a huge number saturates at the limit instead of wrapping.
int clamped_int(const Json& rec, std::string_view key, int def) {
    return static_cast<int>(std::clamp<int64_t>(rec_int(rec, key, def), -NUM_LIMIT, NUM_LIMIT));
}

// One row per trigger that fires, in the order of the enum: the record's word and the label shown.
struct WhenRow {
    EffectWhen trigger;
    const char* word;
    const char* label;
};

constexpr WhenRow WHEN_ROWS[] = {
    {.trigger = EffectWhen::USE, .word = "use", .label = "On use"},
    {.trigger = EffectWhen::HIT, .word = "hit", .label = "On hit"},
    {.trigger = EffectWhen::HEADS_HIT, .word = "heads_hit", .label = "Heads hit"},
    {.trigger = EffectWhen::CLASH_WIN, .word = "clash_win", .label = "Clash win"},
    {.trigger = EffectWhen::KILL, .word = "kill", .label = "On kill"},
};

// when_label indexes the table by trigger value, so a row out of place would show the wrong label;
// this turns that into a compile error.
constexpr bool when_rows_follow_enum() {
    for (size_t i = 0; i < std::size(WHEN_ROWS); ++i)
        if (static_cast<size_t>(WHEN_ROWS[i].trigger) != i) return false;
    return true;
}
static_assert(std::size(WHEN_ROWS) == static_cast<size_t>(EffectWhen::OTHER), "every trigger has its row");
static_assert(when_rows_follow_enum(), "trigger rows are in the order of the enum");

EffectWhen parse_when(const std::string& w) {
    for (const WhenRow& r : WHEN_ROWS)
        if (w == r.word) return r.trigger;
    return EffectWhen::OTHER;
}

// OTHER equals the number of rows and so falls outside the table; such an effect shows the
// record's own word.
std::string when_label(const SkillEffect& e) {
    const auto i = static_cast<size_t>(e.trigger);
    return i < std::size(WHEN_ROWS) ? WHEN_ROWS[i].label : e.when;
}

}  // namespace

SkillEffect SkillEffect::from_dict(const Json& rec) {
    SkillEffect e;
    e.when = rec_str(rec, "when");
    e.trigger = parse_when(e.when);
    // A missing or non-numeric coin keeps -1, the value for no restriction, so coin 0 can mean the
    // first coin.
    if (rec.is_object() && rec.contains("coin") && rec["coin"].is_number()) e.coin = clamped_int(rec, "coin", -1);
    e.target = rec_str(rec, "target", "target");
    e.status = rec_str(rec, "status");
    e.status_id = Status::index(e.status);
    e.pot = clamped_int(rec, "pot", 1);
    e.cnt = clamped_int(rec, "cnt", 0);
    e.action = rec_str(rec, "do");
    e.amount = clamped_int(rec, "amount", 0);
    e.to = e.target == "self" ? To::SELF : e.target == "allies" ? To::ALLIES : To::TARGET;
    // A status wins over "do" when a record has both; effect_text tests in the same order. An
    // unknown status key still reads as STATUS, with status_id -1, which Unit::add_status ignores.
    if (!e.status.empty())
        e.does = Does::STATUS;
    else if (e.action == "sp")
        e.does = Does::SP;
    else if (e.action == "heal")
        e.does = Does::HEAL;
    return e;
}

Skill Skill::from_dict(const std::string& id, const Json& rec) {
    Skill s;
    s.id = id;
    s.name = rec_str(rec, "name", id);
    s.sin_id = Sin::index(rec_str(rec, "sin", "wrath"));
    // The fallback must come before the lookup: -1 cast to size_t would index far outside ALL.
    // Taking the name from the corrected id keeps the two in step.
    if (s.sin_id < 0) s.sin_id = 0;
    s.sin = Sin::ALL[static_cast<size_t>(s.sin_id)];
    s.dtype_id = Sin::dtype_index(rec_str(rec, "dtype", "slash"));
    if (s.dtype_id < 0) s.dtype_id = 0;
    s.dtype = Sin::DAMAGE_TYPES[static_cast<size_t>(s.dtype_id)];
    s.base = clamped_int(rec, "base", 4);
    s.coin = clamped_int(rec, "coin", 3);
    s.coins = std::clamp(clamped_int(rec, "coins", 2), 0, MAX_COINS);
    std::string kind = rec_str(rec, "kind", "attack");
    if (kind == "guard") {
        s.kind_id = Kind::GUARD;
    } else if (kind == "evade") {
        s.kind_id = Kind::EVADE;
    } else {
        s.kind_id = Kind::ATTACK;
        // An unknown kind is rewritten as well, so that the text agrees with kind_id.
        kind = "attack";
    }
    s.kind = kind;
    for (const Json& e : rec_arr(rec, "effects"))
        if (e.is_object()) s.effects.push_back(SkillEffect::from_dict(e));
    // Keys that are not sins are skipped. Amounts lose their fraction and negatives become 0, so
    // 2.7 costs 2; an entry of 0 is still stored and makes is_ego() true.
    for (const auto& [key, value] : rec_obj(rec, "cost").items()) {
        if (Sin::index(key) < 0 || !value.is_number()) continue;
        double v = value.get<double>();
        // std::clamp passes NaN through, and converting NaN to int is undefined.
        if (!std::isfinite(v)) continue;
        s.cost.emplace_back(key, static_cast<int>(std::clamp(v, 0.0, static_cast<double>(NUM_LIMIT))));
    }
    s.tier = clamped_int(rec, "tier", 1);
    s.desc = rec_str(rec, "desc");
    return s;
}

int Skill::cost_of(int sin_index) const {
    int total = 0;
    for (const auto& [key, amount] : cost)
        if (Sin::index(key) == sin_index) total += amount;
    return total;
}

// With base 10, coin -2 and 3 coins the maximum is 10, as coins can only lower it, and the minimum
// is 4. The record limits keep the product well inside an int.
int Skill::max_power() const { return base + std::max(coin, 0) * coins; }

int Skill::min_power() const { return base + std::min(coin, 0) * coins; }

// A negative coin power brings its own minus sign, giving "10 -2 x3".
std::string Skill::summary() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %s%d x%d", base, coin >= 0 ? "+" : "", coin, coins);
    return buf;
}

std::string Skill::effect_text() const {
    std::string out;
    char buf[64];
    for (const SkillEffect& e : effects) {
        std::string label = when_label(e);
        // Coins are stored from 0 but shown from 1: coin 1 of a heads_hit effect reads "Heads hit
        // (coin 2)".
        if (e.coin >= 0) {
            std::snprintf(buf, sizeof buf, " (coin %d)", e.coin + 1);
            label += buf;
        }
        std::string action;
        if (!e.status.empty()) {
            std::snprintf(buf, sizeof buf, "%d ", e.pot);
            action = std::string("give ") + (e.on_self() ? "self" : "target") + " " + buf + Status::title(e.status);
            if (e.cnt > 0) {
                std::snprintf(buf, sizeof buf, " x%d", e.cnt);
                action += buf;
            }
        } else if (e.action == "sp") {
            std::snprintf(buf, sizeof buf, "+%d SP", e.amount);
            action = buf;
        } else if (e.action == "heal") {
            std::snprintf(buf, sizeof buf, "heal %d HP", e.amount);
            action = buf;
        }
        // The break goes before each later line, so the text never ends in an empty one.
        if (!out.empty()) out += '\n';
        out += label + ": " + action;
    }
    if (!desc.empty()) {
        if (!out.empty()) out += '\n';
        out += desc;
    }
    return out;
}
