#include "content/roster.hpp"

#include "combat/exact.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

const std::vector<std::string> Roster::ORDER = {"melody", "yaksovic", "koi", "scarlet", "nekomata", "velvet"};

namespace {

Json sinner(std::string_view name, std::string_view about, int height, std::string_view skin,
            std::string_view hair, std::string_view eyes, std::string_view hair_style, std::string_view dtype,
            Json sins, Json statuses, Json adj, Json noun) {
    Json body = {{"height", height}, {"skin", skin}, {"hair", hair}, {"eyes", eyes}, {"hair_style", hair_style}};
    Json kit = {{"dtype", dtype}, {"sins", std::move(sins)}, {"statuses", std::move(statuses)},
                {"adj", std::move(adj)}, {"noun", std::move(noun)}};
    return {{"name", name}, {"about", about}, {"body", std::move(body)}, {"kit", std::move(kit)}};
}

Json look(std::string_view top, std::string_view bottom, std::string_view hat, std::string_view acc,
          std::string_view prop, std::string_view c1, std::string_view c2, std::string_view c3,
          std::string_view idle) {
    return {{"top", top}, {"bottom", bottom}, {"hat", hat}, {"acc", acc}, {"prop", prop},
            {"c1", c1}, {"c2", c2}, {"c3", c3}, {"idle", idle}};
}

Json stats(int hp, int speed_min, int speed_max, int level, double r_slash, double r_pierce, double r_blunt,
           double mark1, double mark2) {
    return {{"hp", hp},
            {"speed", Json::array({speed_min, speed_max})},
            {"level", level},
            {"res", Json::array({r_slash, r_pierce, r_blunt})},
            {"stagger", Json::array({mark1, mark2})}};
}

Json passive(std::string_view name, std::string_view desc, Json fx) {
    return {{"name", name}, {"desc", desc}, {"fx", std::move(fx)}};
}

// Fills the single "%d%%" of a passive text with a fraction shown as a percent.
std::string with_percent(const char* format, double fraction) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, Roster::percent(fraction));
    return buf;
}

Json cost(std::string_view main_sin, int main_amount, std::string_view second_sin, int second_amount) {
    return {{main_sin, main_amount}, {second_sin, second_amount}};
}

Json fx_list(std::initializer_list<Json> items) {
    Json out = Json::array();
    for (const Json& j : items) out.push_back(j);
    return out;
}

Json effects(std::initializer_list<Json> items) { return fx_list(items); }

}  // namespace

const Json Roster::SINNERS = {
    {"melody",
     sinner("Melody",
            "A shy girl who hides behind a curtain of pale blue hair and apologises before every cut. "
            "The knife up her sleeve is the only part of her that never shakes.",
            31, "f2d6c4", "a9d6f0", "5a7ea8", "cover", "slash", {"gloom", "sloth", "envy"},
            {"bleed", "sinking", "haste"}, {"Nervous", "Quiet", "Pale", "Trembling", "Hidden", "Shy"},
            {"Cut", "Jab", "Slice", "Flick", "Stab"})},
    {"yaksovic",
     sinner("Yaksovic",
            "A brown-haired brawler with a temper shorter than his patience, who settles every argument "
            "with a pair of iron gauntlets. He keeps a grudge longer than he keeps a job.",
            37, "efd0b8", "6b4426", "4a3a2a", "short", "blunt", {"wrath", "gluttony", "pride"},
            {"rupture", "power"}, {"Angry", "Iron", "Mean", "Cheap", "Furious", "Dirty"},
            {"Jab", "Hook", "Haymaker", "Uppercut", "Knuckle"})},
    {"koi",
     sinner("Koi",
            "A tall, unhurried swordswoman with a black ponytail and a katana she draws once per cut. "
            "Nothing ruffles her, and that is the whole trick.",
            40, "f0d2b4", "1c1c24", "3d8bff", "ponytail", "slash", {"sloth", "pride", "lust"},
            {"poise", "protection"}, {"Calm", "Still", "Flowing", "Gentle", "Clear", "Patient"},
            {"Draw", "Cut", "Stroke", "Current", "Petal"})},
    {"scarlet",
     sinner("Scarlet",
            "A loud, rude sharpshooter in red and white who fires two pistols faster than she thinks. "
            "She only picks fights she can win, and she picks a lot of them.",
            35, "c98d5e", "15131a", "5a2a1a", "long", "pierce", {"pride", "wrath", "lust"}, {"burn", "bind"},
            {"Red", "White", "Loud", "Rude", "Hot", "Two-Tone"}, {"Shot", "Volley", "Pop", "Barrage", "Taunt"})},
    {"nekomata",
     sinner("Nekomata",
            "A small, restless pup of a girl with a wild violet mane and a polearm twice her height. "
            "Everything is a game to her, the dangerous parts most of all.",
            29, "f4dcc8", "8a5ad0", "ffb02e", "wolf", "pierce", {"lust", "envy", "gluttony"}, {"bleed", "haste"},
            {"Happy", "Zoomy", "Fluffy", "Wild", "Silly", "Moonlit"}, {"Poke", "Pounce", "Spin", "Lunge", "Chomp"})},
    {"velvet",
     sinner("Velvet",
            "A stern knight with straight white hair, a heavy broadsword and a firm hand on Nekomata's "
            "collar. She says little, and every word lands like a verdict.",
            35, "f2dccc", "eeeef4", "8a3a5a", "long_straight", "slash", {"gloom", "pride", "sloth"},
            {"sinking", "protection", "bind"}, {"Measured", "Quiet", "Firm", "Pale", "Strict", "Heavy"},
            {"Arc", "Cleave", "Verdict", "Sweep", "Edge"})},
};

std::string Roster::base_id(std::string_view sinner) { return std::string(sinner) + "_base"; }

std::string Roster::sinner_name(std::string_view key) {
    const Json& rec = rec_obj(SINNERS, key);
    return rec_str(rec, "name", key);
}

// ---- builders ---------------------------------------------------------------------------------

Json Roster::sk(std::string_view name, std::string_view sin, std::string_view dtype, int base, int coin, int coins,
                Json effects) {
    return {{"name", name}, {"sin", sin}, {"dtype", dtype}, {"base", base},
            {"coin", coin}, {"coins", coins}, {"effects", std::move(effects)}};
}

Json Roster::guard(std::string_view name, std::string_view sin, int base, int coin) {
    return {{"name", name}, {"sin", sin}, {"dtype", "blunt"}, {"kind", "guard"}, {"base", base},
            {"coin", coin}, {"coins", 1}, {"desc", "Guard: gain a shield equal to the rolled power this turn."}};
}

Json Roster::evade(std::string_view name, std::string_view sin, int base, int coin) {
    return {{"name", name}, {"sin", sin}, {"dtype", "slash"}, {"kind", "evade"}, {"base", base},
            {"coin", coin}, {"coins", 1}, {"desc", "Evade: dodges each incoming coin it out-rolls."}};
}

Json Roster::ego(std::string_view name, std::string_view sin, std::string_view dtype, int base, int coin, int coins,
                 Json cost, Json effects) {
    Json rec = sk(name, sin, dtype, base, coin, coins, std::move(effects));
    rec["cost"] = std::move(cost);
    rec["tier"] = 4;
    return rec;
}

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

Json Roster::make_id(std::string_view sinner, std::string_view name, const Json& stats, Json skills, Json defense,
                     Json ego_skill, Json passives, Json look, std::string_view flavor) {
    Json rec = Json::object();
    rec["sinner"] = sinner;
    rec["name"] = name;
    rec["hp"] = stats.contains("hp") ? stats["hp"] : Json(0);
    rec["speed"] = stats.contains("speed") ? stats["speed"] : Json::array({1, 1});
    rec["level"] = stats.contains("level") ? stats["level"] : Json(3);
    if (stats.contains("dice")) rec["dice"] = stats["dice"];
    rec["res"] = stats.contains("res") ? stats["res"] : Json::array({1.0, 1.0, 1.0});
    rec["stagger"] = stats.contains("stagger") ? stats["stagger"] : Json::array({0.55, 0.25});
    rec["skills"] = std::move(skills);
    rec["defense"] = std::move(defense);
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

Json Roster::p_fuse() {
    return passive("Short Fuse", "At turn start, if HP is below 60%, gain 2 Power.",
                   fx_list({{{"type", "turn_status"}, {"status", "power"}, {"pot", 2}, {"cond", {{"hp_below", 0.6}}}}}));
}

Json Roster::p_still() {
    return passive("Still Water", "Loses half as much SP. Gains 1 Poise at turn start.",
                   fx_list({{{"type", "sp_loss_mult"}, {"value", 0.5}},
                            {{"type", "turn_status"}, {"status", "poise"}, {"pot", 1}, {"cnt", 1}}}));
}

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

// ---- the built-in IDs ---------------------------------------------------------------------------

namespace {

Json melody_ids() {
    using R = Roster;
    Json out = Json::object();
    out["melody_base"] = R::make_id(
        "melody", "Quiet Knife", stats(60, 4, 8, 3, 1.0, 1.25, 1.5, 0.6, 0.3),
        {R::sk("Nervous Jab", "gloom", "pierce", 3, 3, 2, effects({R::heads("bleed", 1)})),
         R::sk("Under the Fringe", "sloth", "slash", 4, 4, 2,
               effects({R::use_self("haste", 1), R::hit("sinking", 1)})),
         R::sk("Please Go Away", "gloom", "slash", 5, 3, 3, effects({R::hit("bleed", 2)}))},
        R::evade("Shrink Back", "sloth", 5, 6),
        R::ego("Hush", "gloom", "slash", 12, 5, 3, cost("gloom", 4, "sloth", 2),
               effects({R::hit("bleed", 3), R::hit("sinking", 2)})),
        {R::p_timid(0.2)}, look("hoodie", "skirt", "none", "none", "knife", "8fa3b8", "2e3a5c", "e8f0f8", "breathe"),
        "S-sorry... I'll make it quick. I promise.");
    out["melody_ghost"] = R::make_id(
        "melody", "Hallway Ghost", stats(64, 5, 9, 3, 1.0, 1.0, 1.5, 0.6, 0.3),
        {R::sk("Cold Hand", "gloom", "pierce", 4, 3, 2, effects({R::hit("sinking", 1)})),
         R::sk("Behind You", "envy", "slash", 5, 4, 2, effects({R::use_self("haste", 1), R::heads("sinking", 2)})),
         R::sk("Lights Out", "gloom", "slash", 6, 4, 3, effects({R::hit("sinking", 3)}))},
        R::evade("Fade", "sloth", 6, 6),
        R::ego("Empty Classroom", "gloom", "slash", 14, 5, 3, cost("gloom", 4, "envy", 2),
               effects({R::hit("sinking", 4)})),
        {R::p_timid(0.25),
         passive("Whisper", "At turn start, if SP is 0 or less, gain 2 Haste.",
                 fx_list({{{"type", "turn_status"}, {"status", "haste"}, {"pot", 2}, {"cond", {{"sp_below", 1}}}}}))},
        look("dress", "long_skirt", "none", "none", "knife", "d8dce8", "a8b0c8", "5a6a8a", "float"),
        "Nobody ever notices me. That's fine. That's the point.");
    out["melody_butcher"] = R::make_id(
        "melody", "Blue Hour Butcher", stats(70, 4, 9, 4, 1.0, 1.0, 1.25, 0.55, 0.25),
        {R::sk("Little Cuts", "gloom", "slash", 4, 4, 2, effects({R::heads("bleed", 2)})),
         R::sk("Trembling Hands", "envy", "slash", 5, 3, 3, effects({R::hit("bleed", 1), R::heads("bleed", 1)})),
         R::sk("Don't Look at Me", "gloom", "slash", 7, 5, 3, effects({R::use_self("power", 1), R::hit("bleed", 3)}))},
        R::evade("Flinch", "sloth", 6, 7),
        R::ego("Pale Blue Hour", "gloom", "slash", 16, 6, 3, cost("gloom", 4, "envy", 2),
               effects({R::hit("bleed", 4, 2)})),
        {R::p_timid(0.2),
         passive("Can't Stop Now", "+15% damage to Bleeding targets.",
                 fx_list({{{"type", "dmg"}, {"value", 0.15}, {"cond", {{"target_status", "bleed"}}}}}))},
        look("apron", "skirt", "none", "mask", "knife", "e8e8ec", "3a3a4a", "b02a3a", "breathe"),
        "Please don't look at me. It's worse when you look.");
    return out;
}

Json yaksovic_ids() {
    using R = Roster;
    Json out = Json::object();
    out["yaksovic_base"] = R::make_id(
        "yaksovic", "Short Fuse", stats(88, 3, 6, 3, 1.25, 1.0, 0.75, 0.5, 0.25),
        {R::sk("Jab", "wrath", "blunt", 4, 3, 2, effects({R::heads("rupture", 1)})),
         R::sk("What Did You Say", "wrath", "blunt", 5, 4, 2,
               effects({R::use_self("power", 1), R::hit("rupture", 1)})),
         R::sk("Knuckle Rain", "gluttony", "blunt", 4, 3, 4, effects({R::hit("rupture", 1)}))},
        R::guard("Bring It", "pride", 7, 5),
        R::ego("Seeing Red", "wrath", "blunt", 13, 6, 3, cost("wrath", 4, "gluttony", 2),
               effects({R::hit("rupture", 3)})),
        {R::p_fuse()}, look("jacket", "pants", "none", "bandage", "gauntlets", "5a6a3a", "2a2a30", "d8d0c0", "jitter"),
        "Say that again. Go on. Say it again.");
    out["yaksovic_brawler"] = R::make_id(
        "yaksovic", "Bar Brawler", stats(92, 3, 7, 3, 1.0, 1.0, 0.75, 0.5, 0.25),
        {R::sk("Bottle Swing", "gluttony", "blunt", 5, 3, 2, effects({R::heads("rupture", 2)})),
         R::sk("Headbutt", "wrath", "blunt", 6, 5, 2,
               effects({R::hit("rupture", 1),
                        {{"when", "clash_win"}, {"status", "rupture"}, {"pot", 2}, {"cnt", 1}}})),
         R::sk("Last Call", "wrath", "blunt", 5, 3, 4, effects({R::hit("rupture", 2)}))},
        R::guard("Take a Swing", "pride", 8, 6),
        R::ego("Closing Time", "wrath", "blunt", 15, 6, 3, cost("wrath", 4, "gluttony", 2),
               effects({R::hit("rupture", 4)})),
        {R::p_fuse(), passive("Sore Winner", "On clash win, gain 3 Poise.",
                              fx_list({{{"type", "clash_win"}, {"status", "poise"}, {"pot", 3}, {"cnt", 1}}}))},
        look("vest", "pants", "cap", "none", "gauntlets", "7a3a2a", "3a3a48", "e0b050", "jitter"),
        "Last call was an hour ago. You're still here, so you're next.");
    out["yaksovic_grudge"] = R::make_id(
        "yaksovic", "Iron Grudge", stats(105, 4, 7, 4, 1.0, 0.75, 0.75, 0.45, 0.2),
        {R::sk("Iron Jab", "wrath", "blunt", 5, 4, 2, effects({R::hit("rupture", 1)})),
         R::sk("Grudge Hook", "pride", "blunt", 7, 4, 2, effects({R::heads("rupture", 3)})),
         R::sk("Never Forgive", "wrath", "blunt", 8, 5, 3, effects({R::use_self("power", 2), R::hit("rupture", 2)}))},
        R::guard("Iron Wall", "pride", 10, 6),
        R::ego("Grudge Engine", "wrath", "blunt", 18, 7, 3, cost("wrath", 4, "pride", 2),
               effects({R::hit("rupture", 5)})),
        {passive("Seething", "Wrath skills get +1 clash power.",
                 fx_list({{{"type", "power"}, {"value", 1}, {"cond", {{"sin", "wrath"}}}}})),
         passive("Vengeance", "When an ally falls, gain +1 clash power for the rest of the fight and +15 SP.",
                 fx_list({{{"type", "ally_down"}, {"perm_power", 1}, {"sp", 15}}}))},
        look("armor", "pants", "none", "scarf", "gauntlets", "6b6f78", "2a2a30", "a02a2a", "jitter"),
        "I don't forget. I don't forgive. I just keep swinging.");
    return out;
}

Json koi_ids() {
    using R = Roster;
    Json out = Json::object();
    out["koi_base"] = R::make_id(
        "koi", "Still Water", stats(80, 3, 6, 3, 1.0, 1.5, 1.0, 0.5, 0.25),
        {R::sk("Draw", "sloth", "slash", 4, 3, 2, effects({R::use_self("poise", 2, 1)})),
         R::sk("Flowing Cut", "pride", "slash", 5, 4, 2,
               effects({{{"when", "heads_hit"}, {"target", "self"}, {"status", "poise"}, {"pot", 1}, {"cnt", 1}}})),
         R::sk("Single Petal", "sloth", "slash", 10, 8, 1, effects({R::use_self("poise", 3, 1)}))},
        R::guard("Parry", "pride", 7, 5),
        R::ego("Koi Ascending", "sloth", "slash", 15, 7, 3, cost("sloth", 4, "pride", 2),
               effects({R::use_self("poise", 5, 2)})),
        {R::p_still()}, look("kimono", "hakama", "none", "none", "katana", "2a3a6a", "4a4a58", "e8e0d0", "breathe"),
        "Breathe in. Draw. Breathe out. It is already over.");
    out["koi_teacher"] = R::make_id(
        "koi", "Riverside Teacher", stats(85, 3, 6, 3, 1.0, 1.25, 1.0, 0.5, 0.25),
        {R::sk("Gentle Correction", "sloth", "slash", 4, 4, 2,
               effects({{{"when", "use"}, {"target", "allies"}, {"do", "sp"}, {"amount", 3}}})),
         R::sk("Lesson One", "pride", "slash", 5, 4, 2, effects({R::use_self("poise", 2, 1)})),
         R::sk("Moonlight Lesson", "sloth", "slash", 7, 5, 3, effects({R::use_allies("protection", 1)}))},
        R::guard("Shelter", "pride", 9, 5),
        R::ego("Lantern Festival", "lust", "slash", 14, 6, 3, cost("lust", 4, "sloth", 2),
               effects({R::use_allies("protection", 2)})),
        {R::p_still(), passive("Kind Words", "At turn start, the ally with the lowest SP gains 5 SP.",
                               fx_list({{{"type", "turn_sp_lowest_ally"}, {"value", 5}}}))},
        look("coat", "pants", "none", "glasses", "katana", "6a7a5a", "3a3a48", "e8e0d0", "breathe"),
        "Lesson one: the river never hurries, and it always arrives.");
    out["koi_ronin"] = R::make_id(
        "koi", "Moonlit Ronin", stats(88, 4, 7, 4, 1.0, 1.25, 0.75, 0.5, 0.2),
        {R::sk("Quick Draw", "sloth", "slash", 5, 3, 2, effects({R::use_self("poise", 2, 1)})),
         R::sk("Crescent", "pride", "slash", 6, 5, 2,
               effects({{{"when", "heads_hit"}, {"target", "self"}, {"status", "poise"}, {"pot", 2}, {"cnt", 1}}})),
         R::sk("Falling Petal", "sloth", "slash", 14, 10, 1, effects({R::use_self("poise", 4, 1)}))},
        R::guard("Moon Parry", "pride", 8, 6),
        R::ego("Moonfall", "sloth", "slash", 18, 8, 3, cost("sloth", 4, "pride", 2),
               effects({R::use_self("poise", 6, 2)})),
        {R::p_still(), passive("Patience", "+1 clash power while SP is 20 or higher.",
                               fx_list({{{"type", "power"}, {"value", 1}, {"cond", {{"sp_above", 19}}}}}))},
        look("kimono", "hakama", "none", "scarf", "katana", "1a1a2a", "2a2a3a", "9ab8e8", "sway"),
        "One moon, one blade, one cut. I never needed a second.");
    return out;
}

Json scarlet_ids() {
    using R = Roster;
    Json out = Json::object();
    out["scarlet_base"] = R::make_id(
        "scarlet", "Two-Tone", stats(72, 4, 7, 3, 1.5, 1.0, 1.0, 0.55, 0.25),
        {R::sk("Pop Pop", "pride", "pierce", 3, 3, 3, effects({R::heads("burn", 1)})),
         R::sk("Hey, Loser", "wrath", "pierce", 5, 4, 2, effects({R::hit("bind", 1)})),
         R::sk("Lunch Money", "pride", "pierce", 4, 3, 4, effects({R::hit("burn", 2)}))},
        R::evade("Hit the Deck", "lust", 5, 6),
        R::ego("Red Light, White Light", "pride", "pierce", 6, 4, 5, cost("pride", 4, "wrath", 2),
               effects({R::hit("burn", 2)})),
        {R::p_weak(0.2)}, look("jacket", "pants", "none", "none", "pistols", "d02a3a", "f0f0f0", "f0f0f0", "sway"),
        "Hey, loser! Yeah, you. Dance.");
    out["scarlet_queen"] = R::make_id(
        "scarlet", "Schoolyard Queen", stats(76, 4, 7, 3, 1.25, 1.0, 1.0, 0.55, 0.25),
        {R::sk("Trip", "wrath", "pierce", 4, 3, 2, effects({R::hit("bind", 1)})),
         R::sk("Whose Turf?", "pride", "pierce", 6, 4, 2, effects({R::use_self("power", 1), R::heads("bind", 2)})),
         R::sk("Swirly", "lust", "blunt", 6, 4, 3, effects({R::hit("burn", 2)}))},
        R::evade("Hair Flip", "lust", 6, 6),
        R::ego("Detention", "pride", "pierce", 15, 6, 3, cost("pride", 4, "lust", 2),
               effects({R::hit("bind", 3), R::hit("burn", 3)})),
        {R::p_weak(0.2), passive("Queen Bee", "On kill, gain 15 SP.", fx_list({{{"type", "kill"}, {"sp", 15}}}))},
        look("uniform", "skirt", "none", "none", "pistols", "f0f0f0", "c0283a", "c0283a", "sway"),
        "This is my hallway. Pay the toll or lie down in it.");
    out["scarlet_outlaw"] = R::make_id(
        "scarlet", "Red & White Outlaw", stats(80, 5, 8, 4, 1.25, 1.0, 0.75, 0.5, 0.25),
        {R::sk("Fan the Hammer", "pride", "pierce", 3, 2, 4, effects({R::heads("burn", 1)})),
         R::sk("Crossfire", "wrath", "pierce", 6, 4, 3, effects({R::hit("burn", 2)})),
         R::sk("High Noon", "pride", "pierce", 8, 5, 3, effects({R::use_self("poise", 3, 1), R::hit("burn", 3)}))},
        R::evade("Duck and Roll", "lust", 6, 7),
        R::ego("Bloodred Sunset", "pride", "pierce", 8, 5, 5, cost("pride", 4, "wrath", 2),
               effects({R::hit("burn", 3, 2)})),
        {R::p_weak(0.25), passive("Hot Barrels", "Burn she applies has +1 Potency.",
                                  fx_list({{{"type", "status_bonus"}, {"status", "burn"}, {"value", 1}}}))},
        look("coat", "pants", "cowboy", "scarf", "pistols", "a01e2e", "e8e0d8", "f0f0f0", "sway"),
        "Two guns, one sunset. Count the shots if you're still standing.");
    return out;
}

Json nekomata_ids() {
    using R = Roster;
    Json out = Json::object();
    out["nekomata_base"] = R::make_id(
        "nekomata", "Pup at Play", stats(66, 5, 8, 3, 1.0, 1.0, 1.5, 0.6, 0.3),
        {R::sk("Poke!", "lust", "pierce", 3, 3, 2, effects({R::heads("bleed", 1)})),
         R::sk("Fetch!", "gluttony", "pierce", 4, 4, 2, effects({R::use_self("haste", 1)})),
         R::sk("Zoomies", "lust", "pierce", 3, 3, 4, effects({R::hit("bleed", 1)}))},
        R::evade("Dodge Roll", "envy", 5, 6),
        R::ego("Moon Chase", "lust", "pierce", 12, 5, 3, cost("lust", 4, "gluttony", 2),
               effects({R::hit("bleed", 3)})),
        {R::p_play()}, look("shirt", "shorts", "none", "none", "polearm", "f0c040", "4a3a6a", "e8e0f8", "bounce"),
        "Again! Again! Throw it again!");
    out["nekomata_squire"] = R::make_id(
        "nekomata", "Pup Squire", stats(72, 5, 8, 3, 1.0, 1.0, 1.25, 0.6, 0.3),
        {R::sk("Spear Practice", "lust", "pierce", 4, 3, 2, effects({R::heads("bleed", 1)})),
         R::sk("Look What I Found", "envy", "pierce", 5, 4, 2, effects({R::use_self("haste", 2)})),
         R::sk("Big Sister Said No", "gluttony", "pierce", 5, 4, 3, effects({R::hit("bleed", 2)}))},
        R::evade("Tumble", "envy", 6, 6),
        R::ego("Pack Charge", "lust", "pierce", 14, 5, 3, cost("lust", 4, "envy", 2),
               effects({R::use_allies("haste", 1), R::hit("bleed", 3)})),
        {R::p_play(), passive("Wag", "Starts each fight with 3 Haste.",
                              fx_list({{{"type", "start_status"}, {"status", "haste"}, {"pot", 3}}}))},
        look("armor", "shorts", "none", "scarf", "polearm", "9aa0b0", "4a3a6a", "e04040", "bounce"),
        "I'm a real knight now! Velvet said so. Mostly.");
    out["nekomata_lancer"] = R::make_id(
        "nekomata", "Moon-Howl Lancer", stats(76, 6, 9, 4, 1.0, 0.75, 1.25, 0.55, 0.25),
        {R::sk("Nip", "lust", "pierce", 4, 4, 2, effects({R::heads("bleed", 2)})),
         R::sk("Pounce", "envy", "pierce", 6, 5, 2, effects({R::use_self("haste", 2), R::hit("bleed", 1)})),
         R::sk("Howl at the Moon", "lust", "pierce", 5, 4, 4, effects({R::hit("bleed", 2)}))},
        R::evade("Moon Hop", "envy", 7, 6),
        R::ego("Full Moon Frenzy", "lust", "pierce", 8, 5, 5, cost("lust", 4, "envy", 2),
               effects({R::hit("bleed", 3)})),
        {R::p_play(),
         passive("Hunting Instinct", "+15% damage to Bleeding targets.",
                 fx_list({{{"type", "dmg"}, {"value", 0.15}, {"cond", {{"target_status", "bleed"}}}}}))},
        look("coat", "shorts", "none", "cape", "polearm", "2a2a4a", "1a1a2a", "d8d8f0", "bounce"),
        "The moon's up! Everybody run! ...Not you. You're it.");
    return out;
}

Json velvet_ids() {
    using R = Roster;
    Json out = Json::object();
    out["velvet_base"] = R::make_id(
        "velvet", "Steady Leash", stats(92, 2, 5, 3, 0.75, 1.25, 1.0, 0.5, 0.25),
        {R::sk("Measured Cut", "pride", "slash", 5, 3, 2, effects({R::heads("sinking", 1)})),
         R::sk("Heel.", "gloom", "slash", 6, 4, 2, effects({R::hit("bind", 1)})),
         R::sk("Broad Arc", "pride", "slash", 6, 4, 3, effects({R::use_self("protection", 1), R::hit("sinking", 2)}))},
        R::guard("Stand Firm", "sloth", 9, 5),
        R::ego("White Velvet", "pride", "slash", 14, 6, 3, cost("pride", 4, "gloom", 2),
               effects({R::use_allies("protection", 1), R::hit("sinking", 3)})),
        {R::p_leash()}, look("coat", "long_skirt", "none", "none", "broadsword", "2a2a34", "3a3a48", "c8a860", "still"),
        "Nekomata. Heel. ...Good. Now, as for you.");
    out["velvet_warden"] = R::make_id(
        "velvet", "Night Warden", stats(100, 3, 5, 3, 0.75, 1.0, 1.0, 0.5, 0.25),
        {R::sk("Patrol Strike", "gloom", "slash", 5, 3, 2, effects({R::heads("sinking", 1)})),
         R::sk("Lights Out, Now", "pride", "blunt", 7, 4, 2, effects({R::hit("bind", 1)})),
         R::sk("Curfew", "gloom", "slash", 7, 4, 3, effects({R::hit("sinking", 2)}))},
        R::guard("Bulwark", "sloth", 10, 5),
        R::ego("Silent Ward", "gloom", "slash", 15, 6, 3, cost("gloom", 4, "pride", 2),
               effects({R::use_allies("protection", 2)})),
        {R::p_leash(), passive("Reserved", "Loses half as much SP.", fx_list({{{"type", "sp_loss_mult"}, {"value", 0.5}}}))},
        look("armor", "long_skirt", "none", "cape", "broadsword", "4a5068", "2a2a3a", "e8e8f0", "still"),
        "Curfew was at dusk. You are out of bounds.");
    out["velvet_exec"] = R::make_id(
        "velvet", "Velvet Executioner", stats(108, 3, 6, 4, 0.75, 1.0, 0.75, 0.45, 0.2),
        {R::sk("Verdict", "pride", "slash", 6, 4, 2, effects({R::heads("sinking", 2)})),
         R::sk("Sentence", "gloom", "slash", 8, 5, 2, effects({R::hit("sinking", 2)})),
         R::sk("Final Word", "pride", "slash", 10, 6, 3, effects({R::use_self("power", 1), R::hit("sinking", 3)}))},
        R::guard("Unmoved", "sloth", 11, 6),
        R::ego("Pale Verdict", "pride", "slash", 20, 7, 3, cost("pride", 4, "gloom", 2),
               effects({R::hit("sinking", 5)})),
        {R::p_leash(), passive("Executioner", "+25% damage to staggered targets.",
                               fx_list({{{"type", "dmg"}, {"value", 0.25}, {"cond", {{"target_staggered", true}}}}}))},
        look("dress", "long_skirt", "none", "mask", "broadsword", "6a1a2a", "2a1a20", "f0f0f0", "still"),
        "The verdict has been read. I only carry it out.");
    return out;
}

Json build_ids() {
    Json all = Json::object();
    for (Json part : {melody_ids(), yaksovic_ids(), koi_ids(), scarlet_ids(), nekomata_ids(), velvet_ids()})
        for (auto& [key, rec] : part.items()) all[key] = std::move(rec);
    return all;
}

}  // namespace

const Json& Roster::ids() {
    // A function-local static is built once, on first use, and safely even if first use happens
    // during another file's static initialisation.
    static const Json table = build_ids();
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
    for (const Json& s : rec_arr(id_record, "speed"))
        if (s.is_number()) total = total + Exact::decimal(s.get<double>()) * Exact(3, 2);
    total = total + Exact(rec_int(id_record, "level", 3)) * Exact(4);
    for (const Json& r : rec_arr(id_record, "res"))
        if (r.is_number()) total = total + (Exact(1) - Exact::decimal(r.get<double>())) * Exact(12);
    for (const Json& p : rec_arr(id_record, "passives"))
        total = total + Exact(10) * Exact(static_cast<int64_t>(rec_arr(p, "fx").size()));
    return total;
}

}  // namespace

int Roster::score(const Json& id_record) {
    const Exact exact = exact_score(id_record);
    if (exact.ok()) return static_cast<int>(std::clamp<int64_t>(exact.rounded(), INT32_MIN, INT32_MAX));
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
    for (const Json& p : rec_arr(id_record, "passives"))
        total += 10.0 * static_cast<double>(rec_arr(p, "fx").size());
    if (!std::isfinite(total)) return 0;
    return static_cast<int>(std::round(total));
}

int Roster::rarity_of_score(int score) {
    if (score >= RARITY_3) return 3;
    if (score >= RARITY_2) return 2;
    return 1;
}

int Roster::rarity(const Json& id_record) { return rarity_of_score(score(id_record)); }

std::string Roster::stars(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "\u2605";
    return out;
}

Json& Roster::normalize(Json& value) {
    if (value.is_object() || value.is_array()) {
        for (Json& child : value) normalize(child);
    } else if (value.is_number_float()) {
        double d = value.get<double>();
        if (std::isfinite(d) && std::fabs(d) < 1e9 && d == std::trunc(d)) value = static_cast<int64_t>(d);
    }
    return value;
}

int Roster::percent(double fraction) {
    // As a fraction 0.29 x 100 is 29; as a real it is 28.999... and would show as 28.
    const Exact exact = Exact::decimal(fraction) * Exact(100);
    if (exact.ok()) return static_cast<int>(std::clamp<int64_t>(exact.truncated(), -1000000000, 1000000000));
    return static_cast<int>(std::trunc(fraction * 100.0 + 1e-9));
}
