/*
 * Defines the Sinners, builds the JSON records for their skills, effects and passives, and rates
 * finished ID records. The builders nest: effects go into skills, and skills, defense, E.G.O and
 * passives go into make_id, whose field names the rating code later reads back. A rating runs from
 * the worth of each skill to a total score, then to a rarity by fixed thresholds. The score is
 * worked out in exact fractions first and in floating point only when that fails, so the two sets
 * of weights must stay equal.
 */
#include "content/roster.hpp"

#include "combat/exact.hpp"
#include "content/roster_records.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>

// These must be the same keys as in SINNERS, which holds the data behind each of them.
const std::vector<std::string> Roster::ORDER = {"melody", "yaksovic", "koi", "scarlet", "nekomata", "velvet"};

namespace {

using roster_records::fx_list;
using roster_records::passive;

// Exists so that the table below can name its fields. The views point at string literals, and
// sinner() turns each definition into JSON straight away.
struct SinnerDef {
    std::string_view name, about;
    int height;
    std::string_view skin, hair, eyes, hair_style;  ///< colours rrggbb, then a Doll::HAIR_STYLES word
    std::string_view dtype;                         ///< the damage type the forge favours
    Json sins, statuses, adj, noun;                 ///< lists the forge picks from
};

Json sinner(const SinnerDef& d) {
    // A braced list whose items are all pairs starting with a string becomes a JSON object, not an
    // array.
    Json body = {
        {"height", d.height}, {"skin", d.skin}, {"hair", d.hair}, {"eyes", d.eyes}, {"hair_style", d.hair_style}};
    Json kit = {{"dtype", d.dtype}, {"sins", d.sins}, {"statuses", d.statuses}, {"adj", d.adj}, {"noun", d.noun}};
    return {{"name", d.name}, {"about", d.about}, {"body", std::move(body)}, {"kit", std::move(kit)}};
}

// Fills the single "%d%%" of a passive text with a fraction shown as a percent.
std::string with_percent(const char* format, double fraction) {
    // The format must hold exactly one %d, and a literal percent sign has to be doubled. snprintf
    // cuts a longer text at 159 characters and still ends it with a null, so long descriptions
    // need a larger buffer.
    char buf[160];
    std::snprintf(buf, sizeof buf, format, Roster::percent(fraction));
    return buf;
}

}  // namespace

const Json Roster::SINNERS = {
    {"melody",
     sinner({.name = "Melody",
             .about = "A shy girl who hides behind a curtain of pale blue hair and apologises before every cut. "
                      "The knife up her sleeve is the only part of her that never shakes.",
             .height = 31,
             .skin = "f2d6c4",
             .hair = "a9d6f0",
             .eyes = "5a7ea8",
             .hair_style = "cover",
             .dtype = "slash",
             .sins = {"gloom", "sloth", "envy"},
             .statuses = {"bleed", "sinking", "haste"},
             .adj = {"Nervous", "Quiet", "Pale", "Trembling", "Hidden", "Shy"},
             .noun = {"Cut", "Jab", "Slice", "Flick", "Stab"}})},
    {"yaksovic",
     sinner({.name = "Yaksovic",
             .about = "A brown-haired brawler with a temper shorter than his patience, who settles every argument "
                      "with a pair of iron gauntlets. He keeps a grudge longer than he keeps a job.",
             .height = 37,
             .skin = "efd0b8",
             .hair = "6b4426",
             .eyes = "4a3a2a",
             .hair_style = "short",
             .dtype = "blunt",
             .sins = {"wrath", "gluttony", "pride"},
             .statuses = {"rupture", "power"},
             .adj = {"Angry", "Iron", "Mean", "Cheap", "Furious", "Dirty"},
             .noun = {"Jab", "Hook", "Haymaker", "Uppercut", "Knuckle"}})},
    {"koi", sinner({.name = "Koi",
                    .about = "A tall, unhurried swordswoman with a black ponytail and a katana she draws once per cut. "
                             "Nothing ruffles her, and that is the whole trick.",
                    .height = 40,
                    .skin = "f0d2b4",
                    .hair = "1c1c24",
                    .eyes = "3d8bff",
                    .hair_style = "ponytail",
                    .dtype = "slash",
                    .sins = {"sloth", "pride", "lust"},
                    .statuses = {"poise", "protection"},
                    .adj = {"Calm", "Still", "Flowing", "Gentle", "Clear", "Patient"},
                    .noun = {"Draw", "Cut", "Stroke", "Current", "Petal"}})},
    {"scarlet",
     sinner({.name = "Scarlet",
             .about = "A loud, rude sharpshooter in red and white who fires two pistols faster than she thinks. "
                      "She only picks fights she can win, and she picks a lot of them.",
             .height = 35,
             .skin = "c98d5e",
             .hair = "15131a",
             .eyes = "5a2a1a",
             .hair_style = "long",
             .dtype = "pierce",
             .sins = {"pride", "wrath", "lust"},
             .statuses = {"burn", "bind"},
             .adj = {"Red", "White", "Loud", "Rude", "Hot", "Two-Tone"},
             .noun = {"Shot", "Volley", "Pop", "Barrage", "Taunt"}})},
    {"nekomata",
     sinner({.name = "Nekomata",
             .about = "A small, restless pup of a girl with a wild violet mane and a polearm twice her height. "
                      "Everything is a game to her, the dangerous parts most of all.",
             .height = 29,
             .skin = "f4dcc8",
             .hair = "8a5ad0",
             .eyes = "ffb02e",
             .hair_style = "wolf",
             .dtype = "pierce",
             .sins = {"lust", "envy", "gluttony"},
             .statuses = {"bleed", "haste"},
             .adj = {"Happy", "Zoomy", "Fluffy", "Wild", "Silly", "Moonlit"},
             .noun = {"Poke", "Pounce", "Spin", "Lunge", "Chomp"}})},
    {"velvet",
     sinner({.name = "Velvet",
             .about = "A stern knight with straight white hair, a heavy broadsword and a firm hand on Nekomata's "
                      "collar. She says little, and every word lands like a verdict.",
             .height = 35,
             .skin = "f2dccc",
             .hair = "eeeef4",
             .eyes = "8a3a5a",
             .hair_style = "long_straight",
             .dtype = "slash",
             .sins = {"gloom", "pride", "sloth"},
             .statuses = {"sinking", "protection", "bind"},
             .adj = {"Measured", "Quiet", "Firm", "Pale", "Strict", "Heavy"},
             .noun = {"Arc", "Cleave", "Verdict", "Sweep", "Edge"}})},
};

// Progress::pool recognises base IDs by this same suffix to keep them out of the draw, so the two
// must change together.
std::string Roster::base_id(std::string_view sinner) { return std::string(sinner) + "_base"; }

std::string Roster::sinner_name(std::string_view key) {
    // The key itself is the fallback name, so a caller can show the result without checking the
    // key first.
    const Json& rec = rec_obj(SINNERS, key);
    return rec_str(rec, "name", key);
}

// ---- builders ---------------------------------------------------------------------------------

Json Roster::sk(std::string_view name, std::string_view sin, std::string_view dtype, int base, int coin, int coins,
                Json effects) {
    // Effects are stored as a list even when there are none, and the rating counts its entries.
    return {{"name", name},
            {"sin", sin},
            {"dtype", dtype},
            {"base", base},
            {"coin", coin},
            {"coins", coins},
            {"effects", std::move(effects)}};
}

// The damage type and the single coin are fixed here, so a guard is told from an attack by its
// "kind" field, which sk leaves out.
Json Roster::guard(std::string_view name, std::string_view sin, int base, int coin) {
    return {{"name", name},     {"sin", sin},
            {"dtype", "blunt"}, {"kind", "guard"},
            {"base", base},     {"coin", coin},
            {"coins", 1},       {"desc", "Guard: gain a shield equal to the rolled power this turn."}};
}

Json Roster::evade(std::string_view name, std::string_view sin, int base, int coin) {
    return {
        {"name", name}, {"sin", sin},   {"dtype", "slash"}, {"kind", "evade"},
        {"base", base}, {"coin", coin}, {"coins", 1},       {"desc", "Evade: dodges each incoming coin it out-rolls."}};
}

Json Roster::ego(std::string_view name, std::string_view sin, std::string_view dtype, int base, int coin, int coins,
                 Json cost, Json effects) {
    // Starts from a plain attack record, so any field added to sk also appears in E.G.O skills.
    Json rec = sk(name, sin, dtype, base, coin, coins, std::move(effects));
    rec["cost"] = std::move(cost);
    rec["tier"] = 4;
    return rec;
}

// No "target" field is written here or in heads; the use_ builders name theirs, "self" or
// "allies".
Json Roster::hit(std::string_view status, int pot, int cnt) {
    return {{"when", "hit"}, {"status", status}, {"pot", pot}, {"cnt", cnt}};
}

Json Roster::heads(std::string_view status, int pot, int cnt) {
    return {{"when", "heads_hit"}, {"status", status}, {"pot", pot}, {"cnt", cnt}};
}

Json Roster::use_self(std::string_view status, int pot, int cnt) {
    return {{"when", "use"}, {"target", "self"}, {"status", status}, {"pot", pot}, {"cnt", cnt}};
}

Json Roster::use_allies(std::string_view status, int pot, int cnt) {
    return {{"when", "use"}, {"target", "allies"}, {"status", status}, {"pot", pot}, {"cnt", cnt}};
}

// Copies the stats one by one and fills the gaps, so a record has every field the rating reads
// even when `stats` is an empty object. Keys in `stats` other than the six looked up here are
// dropped.
Json Roster::make_id(std::string_view sinner, std::string_view name, const Json& stats, Json skills, Json defense,
                     Json ego_skill, Json passives, Json look, std::string_view flavor) {
    Json rec = Json::object();
    rec["sinner"] = sinner;
    rec["name"] = name;
    rec["hp"] = stats.contains("hp") ? stats["hp"] : Json(0);
    // Speed is a pair of numbers, and without one the ID gets 1 and 1.
    rec["speed"] = stats.contains("speed") ? stats["speed"] : Json::array({1, 1});
    rec["level"] = stats.contains("level") ? stats["level"] : Json(3);
    // Has no default: the field is absent from the record unless the stats give it, so readers
    // must cope without it.
    if (stats.contains("dice")) rec["dice"] = stats["dice"];
    rec["res"] = stats.contains("res") ? stats["res"] : Json::array({1.0, 1.0, 1.0});
    rec["stagger"] = stats.contains("stagger") ? stats["stagger"] : Json::array({0.55, 0.25});
    rec["skills"] = std::move(skills);
    rec["defense"] = std::move(defense);
    // A null E.G.O is stored as an empty object, which the rating counts as 0.
    rec["ego"] = ego_skill.is_null() ? Json::object() : std::move(ego_skill);
    rec["passives"] = std::move(passives);
    rec["look"] = std::move(look);
    rec["flavor"] = flavor;
    return rec;
}

Json Roster::p_timid(double value) {
    return passive("Timid Edge",
                   with_percent("One-sided attacks deal +%d%% damage. She strikes when no one's looking.", value),
                   fx_list({{{"type", "dmg"}, {"value", value}, {"cond", {{"one_sided", true}}}}}));
}

// Here the text is fixed, so its 60% and 2 Power repeat the 0.6 and 2 of the effect and must be
// edited along with them. It does not pass through snprintf, hence the single percent sign.
Json Roster::p_fuse() {
    return passive(
        "Short Fuse", "At turn start, if HP is below 60%, gain 2 Power.",
        fx_list({{{"type", "turn_status"}, {"status", "power"}, {"pot", 2}, {"cond", {{"hp_below", 0.6}}}}}));
}

// Two separate effects make up this passive, and the rating counts effects rather than passives,
// so it adds 20 to a score where a passive with one effect adds 10.
Json Roster::p_still() {
    return passive("Still Water", "Loses half as much SP. Gains 1 Poise at turn start.",
                   fx_list({{{"type", "sp_loss_mult"}, {"value", 0.5}},
                            {{"type", "turn_status"}, {"status", "poise"}, {"pot", 1}, {"cnt", 1}}}));
}

// Only the bonus is filled in from the value. The 50%% is literal text, doubled because the string
// is used as a format.
Json Roster::p_weak(double value) {
    return passive("Pick on the Weak", with_percent("+%d%% damage to targets below 50%% HP or staggered.", value),
                   fx_list({{{"type", "dmg"}, {"value", value}, {"cond", {{"target_weak", true}}}}}));
}

Json Roster::p_play() {
    return passive("Playtime!", "On clash win, gain +5 SP and 1 Haste.",
                   fx_list({{{"type", "clash_win"}, {"sp", 5}, {"status", "haste"}, {"pot", 1}}}));
}

Json Roster::p_leash() {
    return passive("Keeps Her in Check", "If Nekomata is fighting, Velvet and Nekomata both get +1 clash power.",
                   fx_list({{{"type", "partner_power"}, {"with", "nekomata"}, {"value", 1}}}));
}

const Json& Roster::ids() {
    // A function-local static is built once, on first use, and safely even if first use happens
    // during another file's static initialisation.
    static const Json table = _built_in_ids();
    return table;
}

// ---- rating -------------------------------------------------------------------------------------

double Roster::skill_value(const Json& skill) {
    if (!skill.is_object() || skill.empty()) return 0.0;
    double coins = rec_num(skill, "coins", 1.0);
    double base = rec_num(skill, "base", 0.0);
    double coin = rec_num(skill, "coin", 0.0);
    double expected = base + coin * coins * 0.5;
    return expected * (1.0 + 0.3 * (coins - 1.0)) + 2.5 * static_cast<double>(rec_arr(skill, "effects").size());
}

namespace {

Exact exact_num(const Json& rec, std::string_view key, double def) { return Exact::decimal(rec_num(rec, key, def)); }

// skill_value as a fraction of the record's decimals.
Exact exact_skill_value(const Json& skill) {
    if (!skill.is_object() || skill.empty()) return Exact(0);
    const Exact coins = exact_num(skill, "coins", 1.0);
    const Exact expected = exact_num(skill, "base", 0.0) + exact_num(skill, "coin", 0.0) * coins * Exact(1, 2);
    const auto effects = static_cast<int64_t>(rec_arr(skill, "effects").size());
    return expected * (Exact(1) + Exact(3, 10) * (coins - Exact(1))) + Exact(5, 2) * Exact(effects);
}

// The score as a fraction, so that a total landing on a half rounds away from zero as it should;
// not ok() for records whose numbers are no short decimals or too large.
Exact exact_score(const Json& id_record) {
    Exact total(0);
    for (const Json& s : rec_arr(id_record, "skills")) total = total + exact_skill_value(s);
    total = total + Exact(2, 5) * exact_skill_value(rec_obj(id_record, "defense"));
    total = total + Exact(1, 2) * exact_skill_value(rec_obj(id_record, "ego"));
    total = total + exact_num(id_record, "hp", 0.0) * Exact(1, 4);
    // Every number in the list counts, so both ends of the speed range add 1.5 per point; entries
    // that are not numbers are skipped.
    for (const Json& s : rec_arr(id_record, "speed"))
        if (s.is_number()) total = total + Exact::decimal(s.get<double>()) * Exact(3, 2);
    // The default level of 3 matches the one make_id writes, so a record without a level rates
    // like one built without it.
    total = total + Exact(rec_int(id_record, "level", 3)) * Exact(4);
    // A resistance is a damage factor with 1.0 as neutral: 0.5 adds 6 points, while 2.0 takes 12
    // away. Resistances can therefore lower a score.
    for (const Json& r : rec_arr(id_record, "res"))
        if (r.is_number()) total = total + (Exact(1) - Exact::decimal(r.get<double>())) * Exact(12);
    for (const Json& p : rec_arr(id_record, "passives"))
        total = total + Exact(10) * Exact(static_cast<int64_t>(rec_arr(p, "fx").size()));
    return total;
}

}  // namespace

int Roster::score(const Json& id_record) {
    // One check on the finished total is enough to choose between the exact result and the
    // floating-point path below.
    const Exact exact = exact_score(id_record);
    // The clamp comes before the cast so that a huge total ends at the limits of int and does not
    // change its value in the narrowing.
    if (exact.ok()) return static_cast<int>(std::clamp<int64_t>(exact.rounded(), INT32_MIN, INT32_MAX));
    // The fallback repeats the sum of exact_score with the same weights and the same skipping of
    // entries that are not numbers. Any new term must go into both, or a record's score would
    // depend on which path it took.
    double total = 0.0;
    for (const Json& s : rec_arr(id_record, "skills")) total += skill_value(s);
    total += 0.4 * skill_value(rec_obj(id_record, "defense"));
    total += 0.5 * skill_value(rec_obj(id_record, "ego"));
    total += rec_num(id_record, "hp", 0.0) / 4.0;
    const Json& speed = rec_arr(id_record, "speed");
    for (const Json& s : speed)
        if (s.is_number()) total += s.get<double>() * 1.5;
    total += static_cast<double>(rec_int(id_record, "level", 3)) * 4.0;
    for (const Json& r : rec_arr(id_record, "res"))
        if (r.is_number()) total += (1.0 - r.get<double>()) * 12.0;
    for (const Json& p : rec_arr(id_record, "passives")) total += 10.0 * static_cast<double>(rec_arr(p, "fx").size());
    // Converting an infinity or NaN to int is undefined behaviour, so such a total rates as 0.
    if (!std::isfinite(total)) return 0;
    return static_cast<int>(std::round(total));
}

// Through the record form, so that a build rates exactly as the custom ID it is forged into.
int Roster::score(const Build& build) { return score(Json(build)); }

// Tests the higher threshold first, and both are inclusive: 134 gives 1, 135 gives 2, 154 still
// gives 2 and 155 gives 3.
int Roster::rarity_of_score(int score) {
    if (score >= RARITY_3) return 3;
    if (score >= RARITY_2) return 2;
    return 1;
}

int Roster::rarity(const Json& id_record) { return rarity_of_score(score(id_record)); }

int Roster::rarity(const Build& build) { return rarity_of_score(score(build)); }

// The count is not capped, so the caller decides the length of the string.
std::string Roster::stars(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "\u2605";
    return out;
}

// Walks arrays and objects depth first and changes values only, never object keys. The reference
// returned is the argument itself, so the call can be used inside a larger expression.
Json& Roster::normalize(Json& value) {
    if (value.is_object() || value.is_array()) {
        for (Json& child : value) normalize(child);
    } else if (value.is_number_float()) {
        double d = value.get<double>();
        // The assignment changes the type as well as the value: 3.0 becomes the integer 3, while
        // 0.55 stays real. The magnitude limit keeps the cast well inside int64_t, and it also
        // rejects NaN, for which every such comparison is false.
        if (std::isfinite(d) && std::fabs(d) < 1e9 && d == std::trunc(d)) value = static_cast<int64_t>(d);
    }
    return value;
}

int Roster::percent(double fraction) {
    // As a fraction 0.29 x 100 is 29; as a real it is 28.999... and would show as 28.
    const Exact exact = Exact::decimal(fraction) * Exact(100);
    // Truncation, not rounding, makes 0.299 show as 29. The clamp keeps the cast to int in range.
    if (exact.ok()) return static_cast<int>(std::clamp<int64_t>(exact.truncated(), -1000000000, 1000000000));
    // Without the exact form, the small addition lifts a product such as 28.999999999999996 back
    // over 29 before it is truncated.
    return static_cast<int>(std::trunc(fraction * 100.0 + 1e-9));
}
