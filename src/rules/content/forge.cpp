/*
 * Creates the skills, effects, E.G.O and upgrade offers of a kit, and writes a chosen offer into
 * it. Control runs from offers, which draws a kind, through _offer, which calls the gen_ functions
 * and returns a record with title, text and payload, to apply, which reads that record back.
 * Making offers leaves the kit unchanged; apply is the step that alters it. The kind and field
 * strings are the contract between _offer and apply, so they must change together. Randomness
 * comes from the caller's Rng, and the order of draws decides what a seed produces.
 */
#include "content/forge.hpp"

#include "combat/exact.hpp"
#include "combat/status.hpp"
#include "content/roster.hpp"

#include <algorithm>
#include <cmath>

namespace {

Json fx_passive(const char* name, const char* desc, Json fx) {
    return Json{{"name", name}, {"desc", desc}, {"fx", Json::array({std::move(fx)})}};
}

const Json& kit_of(std::string_view sinner) {
    // Static, so that the reference returned for a Sinner without a kit stays valid after the
    // call.
    static const Json empty = Json::object();
    const Json& s = rec_obj(Roster::SINNERS, sinner);
    return s.contains("kit") && s["kit"].is_object() ? s["kit"] : empty;
}

// A uniform pick from a list of strings in a record; "" when the list is empty.
std::string pick_str(const Json& list, Rng& rng) {
    // An empty list returns before the draw, so it does not move the Rng on.
    if (!list.is_array() || list.empty()) return "";
    const Json& v = list[rng.pick_index(list.size())];
    return v.is_string() ? v.get<std::string>() : "";
}

std::string str_at(const Json& list, size_t i) {
    return list.is_array() && i < list.size() && list[i].is_string() ? list[i].get<std::string>() : "";
}

std::string title_word(const std::string& s) {
    std::string t = s;
    if (!t.empty() && t[0] >= 'a' && t[0] <= 'z') t[0] = static_cast<char>(t[0] - 'a' + 'A');
    return t;
}

// Which damage types a skill noun suits; a noun missing here suits them all ("Taunt", "Verdict").
bool noun_fits(const std::string& noun, const std::string& dtype) {
    // The second string may hold several types, matched by substring: "pierce blunt" lets "Jab"
    // suit both of those but not slash.
    static const std::vector<std::pair<std::string, std::string>> FITS = {
        {"Cut", "slash"},        {"Slice", "slash"},  {"Draw", "slash"},     {"Stroke", "slash"},
        {"Arc", "slash"},        {"Cleave", "slash"}, {"Sweep", "slash"},    {"Edge", "slash"},
        {"Stab", "pierce"},      {"Shot", "pierce"},  {"Volley", "pierce"},  {"Barrage", "pierce"},
        {"Poke", "pierce"},      {"Lunge", "pierce"}, {"Chomp", "pierce"},   {"Jab", "pierce blunt"},
        {"Pop", "pierce blunt"}, {"Hook", "blunt"},   {"Haymaker", "blunt"}, {"Uppercut", "blunt"},
        {"Knuckle", "blunt"},    {"Pounce", "blunt"},
    };
    for (const auto& [n, types] : FITS)
        if (n == noun) return types.find(dtype) != std::string::npos;
    return true;
}

// Nouns a kit can fall back on when none of its own suits the damage type.
const std::vector<std::string>& spare_nouns(const std::string& dtype) {
    static const std::vector<std::string> SLASH = {"Slash", "Rend", "Cut"};
    static const std::vector<std::string> PIERCE = {"Thrust", "Needle", "Stab"};
    static const std::vector<std::string> BLUNT = {"Smash", "Crush", "Bash"};
    // A damage type other than pierce or blunt gets the slash nouns.
    return dtype == "pierce" ? PIERCE : dtype == "blunt" ? BLUNT : SLASH;
}

std::vector<std::string> strings_of(const Json& list) {
    std::vector<std::string> out;
    if (list.is_array())
        for (const Json& v : list)
            if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// A skill name from the drawn adjective and noun: the noun swapped for one that suits the damage
// type, and the pair moved on (adjective first, then noun) past every name in `taken`. No draws,
// so the seeds replay the same skills.
std::string skill_name(const std::vector<std::string>& adjs, size_t ai, const std::vector<std::string>& nouns,
                       size_t ni, const std::string& dtype, const std::vector<std::string>& taken) {
    std::vector<std::string> fit;
    for (const std::string& n : nouns)
        if (noun_fits(n, dtype)) fit.push_back(n);
    const std::string drawn = ni < nouns.size() ? nouns[ni] : "";
    // The spare nouns go in after the kit's own, so fit is never empty and the modulo by its size
    // below is valid.
    for (const std::string& n : spare_nouns(dtype))
        if (std::find(fit.begin(), fit.end(), n) == fit.end()) fit.push_back(n);
    size_t start = 0;
    if (auto at = std::find(fit.begin(), fit.end(), drawn); at != fit.end())
        start = static_cast<size_t>(at - fit.begin());
    else
        start = ni % fit.size();
    const std::vector<std::string> no_adj = {""};
    const std::vector<std::string>& a = adjs.empty() ? no_adj : adjs;
    // Step k moves the adjective on each time and the noun once per full round of adjectives. With
    // two adjectives, k = 0 and 1 share the starting noun and k = 2 moves to the next one.
    auto name_at = [&](size_t k) {
        const std::string& adj = a[(ai + k) % a.size()];
        const std::string& noun = fit[(start + k / a.size()) % fit.size()];
        return adj.empty() ? noun : adj + " " + noun;
    };
    // The bound covers each pairing of adjective and noun once. When they are all taken, the first
    // pair is used even though it repeats a name.
    for (size_t k = 0; k < a.size() * fit.size(); ++k) {
        std::string name = name_at(k);
        if (std::find(taken.begin(), taken.end(), name) == taken.end()) return name;
    }
    return name_at(0);
}

// "On hit: inflict 2 Bleed", "On use: gain 3 Poise": an effect record in words.
std::string effect_words(const Json& fx) {
    const std::string when = rec_str(fx, "when");
    std::string out = when == "use"         ? "On use"
                      : when == "hit"       ? "On hit"
                      : when == "heads_hit" ? "On heads hit"
                      : when == "clash_win" ? "On clash win"
                      : when == "kill"      ? "On kill"
                                            : "Effect";
    const std::string status = rec_str(fx, "status");
    // An effect without a status is described by its trigger alone.
    if (status.empty()) return out;
    const bool self = rec_str(fx, "target", "target") == "self";
    return out + ": " + (self ? "gain " : "inflict ") + std::to_string(rec_int(fx, "pot", 1)) + " " +
           Status::title(status);
}

// One line per effect of a skill record, each after a line break.
std::string effect_lines(const Json& skill) {
    std::string out;
    for (const Json& fx : rec_arr(skill, "effects")) out += "\n" + effect_words(fx);
    return out;
}

// Names of the kit's skills and E.G.O, which a new skill must not repeat.
std::vector<std::string> kit_names(const Build& kit) {
    std::vector<std::string> out;
    for (const Json& s : kit.skills) out.push_back(rec_str(s, "name"));
    if (const std::string ego = rec_str(kit.ego, "name"); !ego.empty()) out.push_back(ego);
    return out;
}

// A slot outside the kit yields an empty record, so offer texts can be built for a kit with fewer
// skills.
const Json& skill_in(const Build& kit, int64_t slot) {
    static const Json empty = Json::object();
    if (slot < 0 || static_cast<size_t>(slot) >= kit.skills.size()) return empty;
    return kit.skills[static_cast<size_t>(slot)];
}

}  // namespace

// Passives are recognised by name when offers are made, so names must stay unique. The description
// is plain text that nothing derives from the numbers in fx; change the two together. Reordering
// entries changes what a seed offers.
const Json Forge::PASSIVES = Json::array({
    fx_passive("Sharp Focus", "+5% Heads chance.", {{"type", "heads"}, {"value", 0.05}}),
    fx_passive("Quick Feet", "+1 Speed.", {{"type", "speed"}, {"value", 1}}),
    fx_passive("Thick Skin", "Gain 1 Protection at turn start.",
               {{"type", "turn_status"}, {"status", "protection"}, {"pot", 1}}),
    fx_passive("Bloodthirsty", "On kill, gain 15 SP.", {{"type", "kill"}, {"sp", 15}}),
    fx_passive("Momentum", "On clash win, gain 2 Poise.",
               {{"type", "clash_win"}, {"status", "poise"}, {"pot", 2}, {"cnt", 1}}),
    fx_passive("Composure", "Loses half as much SP.", {{"type", "sp_loss_mult"}, {"value", 0.5}}),
    fx_passive("Bully", "+20% damage to targets below 50% HP or staggered.",
               {{"type", "dmg"}, {"value", 0.2}, {"cond", {{"target_weak", true}}}}),
    fx_passive("Ambush", "One-sided attacks deal +20% damage.",
               {{"type", "dmg"}, {"value", 0.2}, {"cond", {{"one_sided", true}}}}),
    fx_passive("Last Stand", "+2 clash power while HP is below 40%.",
               {{"type", "power"}, {"value", 2}, {"cond", {{"hp_below", 0.4}}}}),
    fx_passive("Steady Nerves", "+1 clash power while SP is 20 or higher.",
               {{"type", "power"}, {"value", 1}, {"cond", {{"sp_above", 19}}}}),
    fx_passive("Second Breath", "On kill, heal 10 HP.", {{"type", "kill"}, {"heal", 10}}),
});

Json Forge::base_kit(std::string_view sinner) {
    const Json& ids = Roster::ids();
    std::string key = Roster::base_id(sinner);
    // The key is checked first because indexing a const Json with a missing key is undefined.
    return ids.contains(key) ? ids[key] : Json::object();
}

Build Forge::starting_kit(std::string_view sinner, Rng& rng) {
    // The base ID's stats, defense and look; a Sinner without one keeps the kit's defaults.
    Build kit = base_kit(sinner).get<Build>();
    kit.sinner = std::string(sinner);
    kit.name = Build{}.name;
    kit.level = Build{}.level;
    kit.skills.clear();
    std::vector<std::string> names;
    // Tier t lands in slot t - 1, the pairing _offer uses when it replaces a skill. Passing the
    // names made so far keeps the three skills from sharing one.
    for (int tier = 1; tier <= 3; ++tier) {
        kit.skills.push_back(gen_skill(sinner, tier, 0, rng, false, names));
        names.push_back(rec_str(kit.skills.back(), "name"));
    }
    kit.ego = Json::object();
    kit.passives.clear();
    kit.flavor = Build{}.flavor;
    kit.custom = true;
    return kit;
}

Json Forge::gen_skill(std::string_view sinner, int tier, int floor, Rng& rng, bool with_fx,
                      const std::vector<std::string>& taken) {
    const Json& kit = kit_of(sinner);
    // Tiers 1 and 2 get two or three coins, higher tiers three or four.
    int coins = static_cast<int>(tier <= 2 ? rng.randi_range(2, 3) : rng.randi_range(3, 4));
    // Budget 4 + 2.5 x tier + floor, in halves, so that 0.45 and 0.8 of it round as fractions.
    const Exact budget(int64_t{8} + 5 * int64_t{tier} + 2 * int64_t{floor}, 2);
    // Base power takes 0.45 of the budget. At tier 2 and floor 3 the budget is 24 / 2 = 12, so the
    // base is 5.4, rounded to 5. The clamp keeps the value within int before the cast.
    int base = static_cast<int>(std::clamp<int64_t>((Exact(45, 100) * budget).rounded(), -1000000, 1000000));
    // The coins share 0.8 of the budget, so more coins mean less power per coin: with a budget of
    // 12, two coins get 4.8, rounded to 5, and three get 3.2, rounded to 3. The minimum of 2
    // matters only below tier 1 or floor 0, since tier 1 at floor 0 with three coins already
    // rounds 1.73 up to 2.
    int coin = std::max(
        2, static_cast<int>(std::clamp<int64_t>((Exact(8, 10) * budget / Exact(coins)).rounded(), -1000000, 1000000)));
    const Json& sins = rec_arr(kit, "sins");
    // The first sin is favoured twice: taken outright 45% of the time, and still a candidate in
    // the uniform pick. With two sins it comes up 0.45 + 0.55 / 2 = 72.5% of the time.
    std::string sin = rng.randf() < 0.45 ? str_at(sins, 0) : pick_str(sins, rng);
    static const Json DTYPES = Json::array({"slash", "pierce", "blunt"});
    // The random pick can land on the kit's own type again, so a kit of one of these three types
    // keeps it about 87% of the time, not 80%.
    std::string dtype = rng.randf() < 0.8 ? rec_str(kit, "dtype", "slash") : pick_str(DTYPES, rng);
    Json effects = Json::array();
    if (with_fx) {
        effects.push_back(gen_effect(sinner, floor, rng));
        // From floor 6 on, half of the skills with effects carry a second one. It is drawn
        // independently and may repeat the first status.
        if (floor >= 6 && rng.randf() < 0.5) effects.push_back(gen_effect(sinner, floor, rng));
    }
    const std::vector<std::string> adjs = strings_of(rec_arr(kit, "adj"));
    const std::vector<std::string> nouns = strings_of(rec_arr(kit, "noun"));
    // Both indexes are drawn whatever names are taken; skill_name settles clashes without the Rng,
    // so the taken list cannot shift later draws.
    size_t ai = adjs.empty() ? 0 : rng.pick_index(adjs.size());
    size_t ni = nouns.empty() ? 0 : rng.pick_index(nouns.size());
    return Roster::sk(skill_name(adjs, ai, nouns, ni, dtype, taken), sin, dtype, base, coin, coins, std::move(effects));
}

Json Forge::gen_effect(std::string_view sinner, int floor, Rng& rng) {
    std::string status = pick_str(rec_arr(kit_of(sinner), "statuses"), rng);
    // Integer division raises p in steps of three floors: floors 0 to 2 give 1, 3 to 5 give 2, 6
    // to 8 give 3.
    int p = 1 + floor / 3;
    if (status == "poise") return Roster::use_self(status, p + 1, 1);
    // Capped at 3, so these three statuses stop growing at floor 6, unlike poise and the statuses
    // handled below.
    if (status == "power" || status == "haste" || status == "protection")
        return Roster::use_self(status, std::min(p, 3), 0);
    // Reached only by statuses not returned above, so the number of draws depends on the status.
    // The heads variant gets p + 1 where the plain hit gets p.
    if (rng.randf() < 0.5) return Roster::heads(status, p + 1, 1);
    return Roster::hit(status, p, 1);
}

Json Forge::gen_ego(std::string_view sinner, int floor, Rng& rng) {
    static const Json FIRST = Json::array({"Final", "Hidden", "True", "Bright", "Broken", "Endless"});
    static const Json SECOND = Json::array({"Heart", "Hour", "Light", "Song", "Wound", "Oath"});
    const Json& kit = kit_of(sinner);
    // Drawn in a statement of its own: the operands of + have no fixed evaluation order, so two
    // draws in one expression could swap and give a different name for the same seed.
    std::string first = pick_str(FIRST, rng);
    std::string name = first + " " + pick_str(SECOND, rng);
    // Three floors more is exactly one step of p in gen_effect: at floor 4 the effect is made with
    // p = 1 + 7 / 3 = 3 instead of 2.
    Json effect = gen_effect(sinner, floor + 3, rng);
    const Json& sins = rec_arr(kit, "sins");
    auto sin_at = [&](size_t i) {
        // A missing or non-string sin is replaced by wrath, so a kit listing only envy pays 4 envy
        // and 2 wrath.
        return i < sins.size() && sins[i].is_string() ? sins[i].get<std::string>() : "wrath";
    };
    Json cost = Json::object();
    cost[sin_at(0)] = 4;
    cost[sin_at(1)] = 2;
    // Strength grows directly with the floor here, without the budget of gen_skill: floor 6 passes
    // 17, 7 and 3.
    return Roster::ego(name, sin_at(0), rec_str(kit, "dtype", "slash"), 11 + floor, 5 + floor / 3, 3, std::move(cost),
                       Json::array({std::move(effect)}));
}

std::string Forge::_sum(const Json& skill) {
    return std::to_string(rec_int(skill, "base")) + " +" + std::to_string(rec_int(skill, "coin")) + " x" +
           std::to_string(rec_int(skill, "coins", 1));
}

Json Forge::_offer(const std::string& kind, const Build& kit, int floor, Rng& rng,
                   const std::vector<std::string>& taken) {
    const std::string& sinner = kit.sinner;
    if (kind == "skill") {
        // The slot is zero-based in the record, and slot + 1 serves both as the tier to generate
        // and as the number shown, so slot 2 reads "New S3" and gets a tier 3 skill.
        int slot = static_cast<int>(rng.randi_range(0, 2));
        Json skill = gen_skill(sinner, slot + 1, floor, rng, true, taken);
        // The old skill is read for the text only; the replacement waits for apply.
        const Json& old = skill_in(kit, slot);
        std::string title = "New S" + std::to_string(slot + 1) + ": " + rec_str(skill, "name");
        std::string text = title_word(rec_str(skill, "sin")) + " " + rec_str(skill, "dtype") + ", " + _sum(skill) +
                           effect_lines(skill) + "\nReplaces " + rec_str(old, "name") + " (" + _sum(old) + ")";
        return Json{{"kind", kind}, {"title", title}, {"text", text}, {"slot", slot}, {"skill", std::move(skill)}};
    }
    if (kind == "upgrade") {
        int slot = static_cast<int>(rng.randi_range(0, 2));
        static const char* FIELDS[3] = {"base", "coin", "fx"};
        std::string field = FIELDS[rng.pick_index(3)];
        const Json& current = skill_in(kit, slot);
        // A skill that already has two effects gets coin power instead, with no second draw of the
        // field, so such skills see coin upgrades twice as often as base ones.
        if (field == "fx" && rec_arr(current, "effects").size() >= 2) field = "coin";
        Json fx = field == "fx" ? gen_effect(sinner, floor, rng) : Json::object();
        // A scratch copy for the "now" figures in the text. The +2 and +1 here must match the
        // amounts in apply, or the text promises something else.
        Json after = current;
        if (field == "base") after["base"] = rec_int(current, "base") + 2;
        if (field == "coin") after["coin"] = rec_int(current, "coin") + 1;
        std::string change = field == "base"   ? "+2 base power, now " + _sum(after)
                             : field == "coin" ? "+1 coin power, now " + _sum(after)
                                               : "adds an effect\n" + effect_words(fx);
        // For base and coin the record carries the field but no resulting number. The increase is
        // worked out in apply from what the slot holds then, so two base offers add up: 5 becomes
        // 7, then 9.
        return Json{{"kind", kind},
                    {"title", "Sharpen " + rec_str(current, "name")},
                    {"text", "S" + std::to_string(slot + 1) + " " + _sum(current) + ": " + change},
                    {"slot", slot},
                    {"field", field},
                    {"fx", std::move(fx)}};
    }
    if (kind == "passive") {
        // Pointers into the static PASSIVES, which outlives the call, spare copies of the records.
        std::vector<const Json*> free;
        for (const Json& p : PASSIVES) {
            bool held = false;
            for (const Json& q : kit.passives)
                if (rec_str(q, "name") == p["name"].get<std::string>()) held = true;
            if (!held) free.push_back(&p);
        }
        // With nothing left to learn, an empty record tells offers to try again.
        if (free.empty()) return Json::object();
        const Json& p = *free[rng.pick_index(free.size())];
        return Json{
            {"kind", kind}, {"title", "Passive: " + p["name"].get<std::string>()}, {"text", p["desc"]}, {"passive", p}};
    }
    if (kind == "stat") {
        // FIELDS and TEXTS are parallel, read with the same index. The field names must match the
        // branches of the stat case in apply.
        static const char* FIELDS[4] = {"hp", "speed", "level", "res"};
        static const char* TEXTS[4] = {"+15 max HP", "+1 max Speed", "+1 Offense/Defense level",
                                       "Lower your worst resistance"};
        size_t k = rng.pick_index(4);
        return Json{{"kind", kind}, {"title", "Train"}, {"text", TEXTS[k]}, {"field", FIELDS[k]}};
    }
    if (kind == "ego") {
        Json skill = gen_ego(sinner, floor, rng);
        std::string text = _sum(skill) + ", cost";
        // The flag puts a space before the first cost and a plus between the rest, as in "cost 4
        // Envy + 2 Wrath".
        bool first = true;
        for (const auto& [sin, n] : rec_obj(skill, "cost").items()) {
            text += (first ? " " : " + ") + std::to_string(n.get<int>()) + " " + title_word(sin);
            first = false;
        }
        text += effect_lines(skill);
        // Entries of a braced list are evaluated left to right, so the title reads the name before
        // the last entry moves the skill away. Keep the skill entry last.
        return Json{
            {"kind", kind}, {"title", "E.G.O: " + rec_str(skill, "name")}, {"text", text}, {"skill", std::move(skill)}};
    }
    return Json::object();
}

std::vector<Json> Forge::offers(const Build& kit, int floor, Rng& rng) {
    // Repeated entries are weights. With passives and E.G.O both added the list has nine entries:
    // a skill comes up 2 times in 9, a stat 1 in 9.
    std::vector<std::string> kinds = {"skill", "skill", "upgrade", "upgrade", "stat"};
    // The passive limit is applied here, when the kinds are gathered; apply appends without
    // counting.
    if (kit.passives.size() < static_cast<size_t>(MAX_PASSIVES)) {
        kinds.push_back("passive");
        kinds.push_back("passive");
    }
    const bool has_ego = kit.has_ego();
    if (!has_ego && floor >= 2) {
        kinds.push_back("ego");
        kinds.push_back("ego");
    }
    std::vector<Json> out;
    std::vector<std::string> taken = kit_names(kit);
    // Empty and repeated offers use up an attempt, so the cap of 50 guarantees an end, and the
    // list can come out shorter than three.
    for (int attempt = 0; attempt < 50 && out.size() < 3; ++attempt) {
        Json offer = _offer(kinds[rng.pick_index(kinds.size())], kit, floor, rng, taken);
        if (offer.empty()) continue;
        // Texts are compared rather than kinds or titles, so two skill offers may stand side by
        // side, as may two "Train" offers for different stats.
        bool repeat = std::any_of(out.begin(), out.end(), [&](const Json& o) { return o["text"] == offer["text"]; });
        if (repeat) continue;
        // Two skill offers bought together at a merchant must not give the kit one name twice.
        if (offer["kind"] == "skill") taken.push_back(rec_str(offer["skill"], "name"));
        out.push_back(std::move(offer));
    }
    if (!has_ego && floor >= 4 &&
        std::none_of(out.begin(), out.end(), [](const Json& o) { return o["kind"] == "ego"; })) {
        // A kit this far up is always offered an E.G.O; with fewer than three offers it is added.
        Json ego = _offer("ego", kit, floor, rng, taken);
        // The third offer gives way so that the list stays at three.
        if (out.size() >= 3)
            out[2] = std::move(ego);
        else
            out.push_back(std::move(ego));
    }
    return out;
}

void Forge::apply(Build& kit, const Json& offer) {
    std::string kind = rec_str(offer, "kind");
    // The default of -1 makes an offer without a slot fail slot_ok.
    int64_t slot = rec_int(offer, "slot", -1);
    // Checks the kit as it is now, not as it was when the offer was made. Entries that are not
    // objects are refused as well, because the upgrades below write by key.
    auto slot_ok = [&] {
        return slot >= 0 && static_cast<size_t>(slot) < kit.skills.size() &&
               kit.skills[static_cast<size_t>(slot)].is_object();
    };
    if (kind == "skill") {
        if (slot_ok()) kit.skills[static_cast<size_t>(slot)] = rec_obj(offer, "skill");
    } else if (kind == "upgrade") {
        if (!slot_ok()) return;
        Json& skill = kit.skills[static_cast<size_t>(slot)];
        std::string field = rec_str(offer, "field");
        if (field == "base")
            skill["base"] = rec_int(skill, "base") + 2;
        else if (field == "coin")
            skill["coin"] = rec_int(skill, "coin") + 1;
        else if (field == "fx") {
            // A missing or malformed list is replaced by an empty one, so that push_back has an
            // array to append to.
            if (!skill.contains("effects") || !skill["effects"].is_array()) skill["effects"] = Json::array();
            skill["effects"].push_back(rec_obj(offer, "fx"));
        }
    } else if (kind == "passive") {
        kit.passives.push_back(rec_obj(offer, "passive"));
    } else if (kind == "stat") {
        std::string field = rec_str(offer, "field");
        if (field == "hp")
            kit.hp += 15;
        else if (field == "level")
            kit.level += 1;
        else if (field == "speed")
            kit.speed[1] += 1;
        else if (field == "res") {
            // The worst resistance is the highest value; on a tie the strict comparison keeps the
            // earliest.
            size_t worst = 0;
            for (size_t i = 1; i < kit.res.size(); ++i)
                if (kit.res[i] > kit.res[worst]) worst = i;
            const double r = kit.res[worst];
            // Lowers the value by 0.25 but not past 0.5: 2.0 becomes 1.75 and 0.6 becomes 0.5.
            // Without the check, a value already under 0.5 would be raised to it. When the highest
            // is 0.5 or less, the offer changes nothing.
            if (r > 0.5) kit.res[worst] = std::max(0.5, r - 0.25);
        }
    } else if (kind == "ego") {
        // Overwrites an E.G.O the kit may have gained since the offer was made.
        kit.ego = rec_obj(offer, "skill");
    }
}
