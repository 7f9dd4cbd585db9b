#include "content/roster.hpp"

#include "combat/exact.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>

const std::vector<std::string> Roster::ORDER = {"melody", "yaksovic", "koi", "scarlet", "nekomata", "velvet"};

namespace {

struct SinnerDef {
    std::string_view name, about;
    int height;
    std::string_view skin, hair, eyes, hair_style;  ///< colours rrggbb, then a Doll::HAIR_STYLES word
    std::string_view dtype;                         ///< the damage type the forge favours
    Json sins, statuses, adj, noun;                 ///< lists the forge picks from
};

Json sinner(const SinnerDef& d) {
    Json body = {{"height", d.height}, {"skin", d.skin}, {"hair", d.hair}, {"eyes", d.eyes}, {"hair_style", d.hair_style}};
    Json kit = {{"dtype", d.dtype}, {"sins", d.sins}, {"statuses", d.statuses}, {"adj", d.adj}, {"noun", d.noun}};
    return {{"name", d.name}, {"about", d.about}, {"body", std::move(body)}, {"kit", std::move(kit)}};
}

struct LookDef {
    std::string_view top, bottom, hat, acc, prop;  ///< words of the Doll lists
    std::string_view c1, c2, c3;                   ///< colours rrggbb
    std::string_view idle;
};

Json look(const LookDef& d) {
    return {{"top", d.top}, {"bottom", d.bottom}, {"hat", d.hat}, {"acc", d.acc}, {"prop", d.prop},
            {"c1", d.c1},   {"c2", d.c2},         {"c3", d.c3},   {"idle", d.idle}};
}

struct StatsDef {
    int hp;
    std::array<int, 2> speed;  ///< inclusive range of each die's roll
    int level;
    std::array<double, 3> res;      ///< slash, pierce, blunt
    std::array<double, 2> stagger;  ///< HP fractions of the two stagger marks
};

Json stats(const StatsDef& d) {
    return {{"hp", d.hp},
            {"speed", Json::array({d.speed[0], d.speed[1]})},
            {"level", d.level},
            {"res", Json::array({d.res[0], d.res[1], d.res[2]})},
            {"stagger", Json::array({d.stagger[0], d.stagger[1]})}};
}

/// One ID of the roster, as Roster::make_id takes it.
struct IdDef {
    const char* key;
    std::string_view sinner, name;
    StatsDef stats;
    Json skills, defense, ego, passives;
    LookDef look;
    std::string_view flavor;
};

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
     sinner({.name = "Melody",
             .about =
                 "A shy girl who hides behind a curtain of pale blue hair and apologises before every cut. "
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
             .about =
                 "A brown-haired brawler with a temper shorter than his patience, who settles every argument "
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
    {"koi",
     sinner({.name = "Koi",
             .about =
                 "A tall, unhurried swordswoman with a black ponytail and a katana she draws once per cut. "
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
             .about =
                 "A loud, rude sharpshooter in red and white who fires two pistols faster than she thinks. "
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
             .about =
                 "A small, restless pup of a girl with a wild violet mane and a polearm twice her height. "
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
             .about =
                 "A stern knight with straight white hair, a heavy broadsword and a firm hand on Nekomata's "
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

std::vector<IdDef> melody_ids() {
    using R = Roster;
    return {
        {.key = "melody_base",
         .sinner = "melody",
         .name = "Quiet Knife",
         .stats = {.hp = 60, .speed = {4, 8}, .level = 3, .res = {1.0, 1.25, 1.5}, .stagger = {0.6, 0.3}},
         .skills = {R::sk("Nervous Jab", "gloom", "pierce", 3, 3, 2, effects({R::heads("bleed", 1)})),
                    R::sk("Under the Fringe", "sloth", "slash", 4, 4, 2,
                          effects({R::use_self("haste", 1), R::hit("sinking", 1)})),
                    R::sk("Please Go Away", "gloom", "slash", 5, 3, 3, effects({R::hit("bleed", 2)}))},
         .defense = R::evade("Shrink Back", "sloth", 5, 6),
         .ego = R::ego("Hush", "gloom", "slash", 12, 5, 3, cost("gloom", 4, "sloth", 2),
                       effects({R::hit("bleed", 3), R::hit("sinking", 2)})),
         .passives = {R::p_timid(0.2)},
         .look = {.top = "hoodie",
                  .bottom = "skirt",
                  .hat = "none",
                  .acc = "none",
                  .prop = "knife",
                  .c1 = "8fa3b8",
                  .c2 = "2e3a5c",
                  .c3 = "e8f0f8",
                  .idle = "breathe"},
         .flavor = "S-sorry... I'll make it quick. I promise."},
        {.key = "melody_ghost",
         .sinner = "melody",
         .name = "Hallway Ghost",
         .stats = {.hp = 64, .speed = {5, 9}, .level = 3, .res = {1.0, 1.0, 1.5}, .stagger = {0.6, 0.3}},
         .skills = {R::sk("Cold Hand", "gloom", "pierce", 4, 3, 2, effects({R::hit("sinking", 1)})),
                    R::sk("Behind You", "envy", "slash", 5, 4, 2,
                          effects({R::use_self("haste", 1), R::heads("sinking", 2)})),
                    R::sk("Lights Out", "gloom", "slash", 6, 4, 3, effects({R::hit("sinking", 3)}))},
         .defense = R::evade("Fade", "sloth", 6, 6),
         .ego = R::ego("Empty Classroom", "gloom", "slash", 14, 5, 3, cost("gloom", 4, "envy", 2),
                       effects({R::hit("sinking", 4)})),
         .passives = {R::p_timid(0.25), passive("Whisper", "At turn start, if SP is 0 or less, gain 2 Haste.",
                                                fx_list({{{"type", "turn_status"},
                                                          {"status", "haste"},
                                                          {"pot", 2},
                                                          {"cond", {{"sp_below", 1}}}}}))},
         .look = {.top = "dress",
                  .bottom = "long_skirt",
                  .hat = "none",
                  .acc = "none",
                  .prop = "knife",
                  .c1 = "d8dce8",
                  .c2 = "a8b0c8",
                  .c3 = "5a6a8a",
                  .idle = "float"},
         .flavor = "Nobody ever notices me. That's fine. That's the point."},
        {.key = "melody_butcher",
         .sinner = "melody",
         .name = "Blue Hour Butcher",
         .stats = {.hp = 70, .speed = {4, 9}, .level = 4, .res = {1.0, 1.0, 1.25}, .stagger = {0.55, 0.25}},
         .skills = {R::sk("Little Cuts", "gloom", "slash", 4, 4, 2, effects({R::heads("bleed", 2)})),
                    R::sk("Trembling Hands", "envy", "slash", 5, 3, 3,
                          effects({R::hit("bleed", 1), R::heads("bleed", 1)})),
                    R::sk("Don't Look at Me", "gloom", "slash", 7, 5, 3,
                          effects({R::use_self("power", 1), R::hit("bleed", 3)}))},
         .defense = R::evade("Flinch", "sloth", 6, 7),
         .ego = R::ego("Pale Blue Hour", "gloom", "slash", 16, 6, 3, cost("gloom", 4, "envy", 2),
                       effects({R::hit("bleed", 4, 2)})),
         .passives =
             {R::p_timid(0.2),
              passive("Can't Stop Now", "+15% damage to Bleeding targets.",
                      fx_list({{{"type", "dmg"}, {"value", 0.15}, {"cond", {{"target_status", "bleed"}}}}}))},
         .look = {.top = "apron",
                  .bottom = "skirt",
                  .hat = "none",
                  .acc = "mask",
                  .prop = "knife",
                  .c1 = "e8e8ec",
                  .c2 = "3a3a4a",
                  .c3 = "b02a3a",
                  .idle = "breathe"},
         .flavor = "Please don't look at me. It's worse when you look."},
    };
}

std::vector<IdDef> yaksovic_ids() {
    using R = Roster;
    return {
        {.key = "yaksovic_base",
         .sinner = "yaksovic",
         .name = "Short Fuse",
         .stats = {.hp = 88, .speed = {3, 6}, .level = 3, .res = {1.25, 1.0, 0.75}, .stagger = {0.5, 0.25}},
         .skills = {R::sk("Jab", "wrath", "blunt", 4, 3, 2, effects({R::heads("rupture", 1)})),
                    R::sk("What Did You Say", "wrath", "blunt", 5, 4, 2,
                          effects({R::use_self("power", 1), R::hit("rupture", 1)})),
                    R::sk("Knuckle Rain", "gluttony", "blunt", 4, 3, 4, effects({R::hit("rupture", 1)}))},
         .defense = R::guard("Bring It", "pride", 7, 5),
         .ego = R::ego("Seeing Red", "wrath", "blunt", 13, 6, 3, cost("wrath", 4, "gluttony", 2),
                       effects({R::hit("rupture", 3)})),
         .passives = {R::p_fuse()},
         .look = {.top = "jacket",
                  .bottom = "pants",
                  .hat = "none",
                  .acc = "bandage",
                  .prop = "gauntlets",
                  .c1 = "5a6a3a",
                  .c2 = "2a2a30",
                  .c3 = "d8d0c0",
                  .idle = "jitter"},
         .flavor = "Say that again. Go on. Say it again."},
        {.key = "yaksovic_brawler",
         .sinner = "yaksovic",
         .name = "Bar Brawler",
         .stats = {.hp = 92, .speed = {3, 7}, .level = 3, .res = {1.0, 1.0, 0.75}, .stagger = {0.5, 0.25}},
         .skills = {R::sk("Bottle Swing", "gluttony", "blunt", 5, 3, 2, effects({R::heads("rupture", 2)})),
                    R::sk("Headbutt", "wrath", "blunt", 6, 5, 2,
                          effects({R::hit("rupture", 1),
                                   {{"when", "clash_win"}, {"status", "rupture"}, {"pot", 2}, {"cnt", 1}}})),
                    R::sk("Last Call", "wrath", "blunt", 5, 3, 4, effects({R::hit("rupture", 2)}))},
         .defense = R::guard("Take a Swing", "pride", 8, 6),
         .ego = R::ego("Closing Time", "wrath", "blunt", 15, 6, 3, cost("wrath", 4, "gluttony", 2),
                       effects({R::hit("rupture", 4)})),
         .passives = {R::p_fuse(),
                      passive(
                          "Sore Winner", "On clash win, gain 3 Poise.",
                          fx_list({{{"type", "clash_win"}, {"status", "poise"}, {"pot", 3}, {"cnt", 1}}}))},
         .look = {.top = "vest",
                  .bottom = "pants",
                  .hat = "cap",
                  .acc = "none",
                  .prop = "gauntlets",
                  .c1 = "7a3a2a",
                  .c2 = "3a3a48",
                  .c3 = "e0b050",
                  .idle = "jitter"},
         .flavor = "Last call was an hour ago. You're still here, so you're next."},
        {.key = "yaksovic_grudge",
         .sinner = "yaksovic",
         .name = "Iron Grudge",
         .stats = {.hp = 105, .speed = {4, 7}, .level = 4, .res = {1.0, 0.75, 0.75}, .stagger = {0.45, 0.2}},
         .skills = {R::sk("Iron Jab", "wrath", "blunt", 5, 4, 2, effects({R::hit("rupture", 1)})),
                    R::sk("Grudge Hook", "pride", "blunt", 7, 4, 2, effects({R::heads("rupture", 3)})),
                    R::sk("Never Forgive", "wrath", "blunt", 8, 5, 3,
                          effects({R::use_self("power", 2), R::hit("rupture", 2)}))},
         .defense = R::guard("Iron Wall", "pride", 10, 6),
         .ego = R::ego("Grudge Engine", "wrath", "blunt", 18, 7, 3, cost("wrath", 4, "pride", 2),
                       effects({R::hit("rupture", 5)})),
         .passives = {passive("Seething", "Wrath skills get +1 clash power.",
                              fx_list({{{"type", "power"}, {"value", 1}, {"cond", {{"sin", "wrath"}}}}})),
                      passive("Vengeance",
                              "When an ally falls, gain +1 clash power for the rest of the fight and +15 SP.",
                              fx_list({{{"type", "ally_down"}, {"perm_power", 1}, {"sp", 15}}}))},
         .look = {.top = "armor",
                  .bottom = "pants",
                  .hat = "none",
                  .acc = "scarf",
                  .prop = "gauntlets",
                  .c1 = "6b6f78",
                  .c2 = "2a2a30",
                  .c3 = "a02a2a",
                  .idle = "jitter"},
         .flavor = "I don't forget. I don't forgive. I just keep swinging."},
    };
}

std::vector<IdDef> koi_ids() {
    using R = Roster;
    return {
        {.key = "koi_base",
         .sinner = "koi",
         .name = "Still Water",
         .stats = {.hp = 80, .speed = {3, 6}, .level = 3, .res = {1.0, 1.5, 1.0}, .stagger = {0.5, 0.25}},
         .skills = {R::sk("Draw", "sloth", "slash", 4, 3, 2, effects({R::use_self("poise", 2, 1)})),
                    R::sk("Flowing Cut", "pride", "slash", 5, 4, 2,
                          effects({{{"when", "heads_hit"},
                                    {"target", "self"},
                                    {"status", "poise"},
                                    {"pot", 1},
                                    {"cnt", 1}}})),
                    R::sk("Single Petal", "sloth", "slash", 10, 8, 1, effects({R::use_self("poise", 3, 1)}))},
         .defense = R::guard("Parry", "pride", 7, 5),
         .ego = R::ego("Koi Ascending", "sloth", "slash", 15, 7, 3, cost("sloth", 4, "pride", 2),
                       effects({R::use_self("poise", 5, 2)})),
         .passives = {R::p_still()},
         .look = {.top = "kimono",
                  .bottom = "hakama",
                  .hat = "none",
                  .acc = "none",
                  .prop = "katana",
                  .c1 = "2a3a6a",
                  .c2 = "4a4a58",
                  .c3 = "e8e0d0",
                  .idle = "breathe"},
         .flavor = "Breathe in. Draw. Breathe out. It is already over."},
        {.key = "koi_teacher",
         .sinner = "koi",
         .name = "Riverside Teacher",
         .stats = {.hp = 85, .speed = {3, 6}, .level = 3, .res = {1.0, 1.25, 1.0}, .stagger = {0.5, 0.25}},
         .skills = {R::sk("Gentle Correction", "sloth", "slash", 4, 4, 2,
                          effects({{{"when", "use"}, {"target", "allies"}, {"do", "sp"}, {"amount", 3}}})),
                    R::sk("Lesson One", "pride", "slash", 5, 4, 2, effects({R::use_self("poise", 2, 1)})),
                    R::sk("Moonlight Lesson", "sloth", "slash", 7, 5, 3,
                          effects({R::use_allies("protection", 1)}))},
         .defense = R::guard("Shelter", "pride", 9, 5),
         .ego = R::ego("Lantern Festival", "lust", "slash", 14, 6, 3, cost("lust", 4, "sloth", 2),
                       effects({R::use_allies("protection", 2)})),
         .passives = {R::p_still(),
                      passive("Kind Words", "At turn start, the ally with the lowest SP gains 5 SP.",
                              fx_list({{{"type", "turn_sp_lowest_ally"}, {"value", 5}}}))},
         .look = {.top = "coat",
                  .bottom = "pants",
                  .hat = "none",
                  .acc = "glasses",
                  .prop = "katana",
                  .c1 = "6a7a5a",
                  .c2 = "3a3a48",
                  .c3 = "e8e0d0",
                  .idle = "breathe"},
         .flavor = "Lesson one: the river never hurries, and it always arrives."},
        {.key = "koi_ronin",
         .sinner = "koi",
         .name = "Moonlit Ronin",
         .stats = {.hp = 88, .speed = {4, 7}, .level = 4, .res = {1.0, 1.25, 0.75}, .stagger = {0.5, 0.2}},
         .skills = {R::sk("Quick Draw", "sloth", "slash", 5, 3, 2, effects({R::use_self("poise", 2, 1)})),
                    R::sk("Crescent", "pride", "slash", 6, 5, 2,
                          effects({{{"when", "heads_hit"},
                                    {"target", "self"},
                                    {"status", "poise"},
                                    {"pot", 2},
                                    {"cnt", 1}}})),
                    R::sk("Falling Petal", "sloth", "slash", 14, 10, 1,
                          effects({R::use_self("poise", 4, 1)}))},
         .defense = R::guard("Moon Parry", "pride", 8, 6),
         .ego = R::ego("Moonfall", "sloth", "slash", 18, 8, 3, cost("sloth", 4, "pride", 2),
                       effects({R::use_self("poise", 6, 2)})),
         .passives = {R::p_still(),
                      passive("Patience", "+1 clash power while SP is 20 or higher.",
                              fx_list({{{"type", "power"}, {"value", 1}, {"cond", {{"sp_above", 19}}}}}))},
         .look = {.top = "kimono",
                  .bottom = "hakama",
                  .hat = "none",
                  .acc = "scarf",
                  .prop = "katana",
                  .c1 = "1a1a2a",
                  .c2 = "2a2a3a",
                  .c3 = "9ab8e8",
                  .idle = "sway"},
         .flavor = "One moon, one blade, one cut. I never needed a second."},
    };
}

std::vector<IdDef> scarlet_ids() {
    using R = Roster;
    return {
        {.key = "scarlet_base",
         .sinner = "scarlet",
         .name = "Two-Tone",
         .stats = {.hp = 72, .speed = {4, 7}, .level = 3, .res = {1.5, 1.0, 1.0}, .stagger = {0.55, 0.25}},
         .skills = {R::sk("Pop Pop", "pride", "pierce", 3, 3, 3, effects({R::heads("burn", 1)})),
                    R::sk("Hey, Loser", "wrath", "pierce", 5, 4, 2, effects({R::hit("bind", 1)})),
                    R::sk("Lunch Money", "pride", "pierce", 4, 3, 4, effects({R::hit("burn", 2)}))},
         .defense = R::evade("Hit the Deck", "lust", 5, 6),
         .ego = R::ego("Red Light, White Light", "pride", "pierce", 6, 4, 5, cost("pride", 4, "wrath", 2),
                       effects({R::hit("burn", 2)})),
         .passives = {R::p_weak(0.2)},
         .look = {.top = "jacket",
                  .bottom = "pants",
                  .hat = "none",
                  .acc = "none",
                  .prop = "pistols",
                  .c1 = "d02a3a",
                  .c2 = "f0f0f0",
                  .c3 = "f0f0f0",
                  .idle = "sway"},
         .flavor = "Hey, loser! Yeah, you. Dance."},
        {.key = "scarlet_queen",
         .sinner = "scarlet",
         .name = "Schoolyard Queen",
         .stats = {.hp = 76, .speed = {4, 7}, .level = 3, .res = {1.25, 1.0, 1.0}, .stagger = {0.55, 0.25}},
         .skills = {R::sk("Trip", "wrath", "pierce", 4, 3, 2, effects({R::hit("bind", 1)})),
                    R::sk("Whose Turf?", "pride", "pierce", 6, 4, 2,
                          effects({R::use_self("power", 1), R::heads("bind", 2)})),
                    R::sk("Swirly", "lust", "blunt", 6, 4, 3, effects({R::hit("burn", 2)}))},
         .defense = R::evade("Hair Flip", "lust", 6, 6),
         .ego = R::ego("Detention", "pride", "pierce", 15, 6, 3, cost("pride", 4, "lust", 2),
                       effects({R::hit("bind", 3), R::hit("burn", 3)})),
         .passives = {R::p_weak(0.2), passive("Queen Bee", "On kill, gain 15 SP.",
                                              fx_list({{{"type", "kill"}, {"sp", 15}}}))},
         .look = {.top = "uniform",
                  .bottom = "skirt",
                  .hat = "none",
                  .acc = "none",
                  .prop = "pistols",
                  .c1 = "f0f0f0",
                  .c2 = "c0283a",
                  .c3 = "c0283a",
                  .idle = "sway"},
         .flavor = "This is my hallway. Pay the toll or lie down in it."},
        {.key = "scarlet_outlaw",
         .sinner = "scarlet",
         .name = "Red & White Outlaw",
         .stats = {.hp = 80, .speed = {5, 8}, .level = 4, .res = {1.25, 1.0, 0.75}, .stagger = {0.5, 0.25}},
         .skills = {R::sk("Fan the Hammer", "pride", "pierce", 3, 2, 4, effects({R::heads("burn", 1)})),
                    R::sk("Crossfire", "wrath", "pierce", 6, 4, 3, effects({R::hit("burn", 2)})),
                    R::sk("High Noon", "pride", "pierce", 8, 5, 3,
                          effects({R::use_self("poise", 3, 1), R::hit("burn", 3)}))},
         .defense = R::evade("Duck and Roll", "lust", 6, 7),
         .ego = R::ego("Bloodred Sunset", "pride", "pierce", 8, 5, 5, cost("pride", 4, "wrath", 2),
                       effects({R::hit("burn", 3, 2)})),
         .passives = {R::p_weak(0.25),
                      passive("Hot Barrels", "Burn she applies has +1 Potency.",
                              fx_list({{{"type", "status_bonus"}, {"status", "burn"}, {"value", 1}}}))},
         .look = {.top = "coat",
                  .bottom = "pants",
                  .hat = "cowboy",
                  .acc = "scarf",
                  .prop = "pistols",
                  .c1 = "a01e2e",
                  .c2 = "e8e0d8",
                  .c3 = "f0f0f0",
                  .idle = "sway"},
         .flavor = "Two guns, one sunset. Count the shots if you're still standing."},
    };
}

std::vector<IdDef> nekomata_ids() {
    using R = Roster;
    return {
        {.key = "nekomata_base",
         .sinner = "nekomata",
         .name = "Pup at Play",
         .stats = {.hp = 66, .speed = {5, 8}, .level = 3, .res = {1.0, 1.0, 1.5}, .stagger = {0.6, 0.3}},
         .skills = {R::sk("Poke!", "lust", "pierce", 3, 3, 2, effects({R::heads("bleed", 1)})),
                    R::sk("Fetch!", "gluttony", "pierce", 4, 4, 2, effects({R::use_self("haste", 1)})),
                    R::sk("Zoomies", "lust", "pierce", 3, 3, 4, effects({R::hit("bleed", 1)}))},
         .defense = R::evade("Dodge Roll", "envy", 5, 6),
         .ego = R::ego("Moon Chase", "lust", "pierce", 12, 5, 3, cost("lust", 4, "gluttony", 2),
                       effects({R::hit("bleed", 3)})),
         .passives = {R::p_play()},
         .look = {.top = "shirt",
                  .bottom = "shorts",
                  .hat = "none",
                  .acc = "none",
                  .prop = "polearm",
                  .c1 = "f0c040",
                  .c2 = "4a3a6a",
                  .c3 = "e8e0f8",
                  .idle = "bounce"},
         .flavor = "Again! Again! Throw it again!"},
        {.key = "nekomata_squire",
         .sinner = "nekomata",
         .name = "Pup Squire",
         .stats = {.hp = 72, .speed = {5, 8}, .level = 3, .res = {1.0, 1.0, 1.25}, .stagger = {0.6, 0.3}},
         .skills = {R::sk("Spear Practice", "lust", "pierce", 4, 3, 2, effects({R::heads("bleed", 1)})),
                    R::sk("Look What I Found", "envy", "pierce", 5, 4, 2, effects({R::use_self("haste", 2)})),
                    R::sk("Big Sister Said No", "gluttony", "pierce", 5, 4, 3,
                          effects({R::hit("bleed", 2)}))},
         .defense = R::evade("Tumble", "envy", 6, 6),
         .ego = R::ego("Pack Charge", "lust", "pierce", 14, 5, 3, cost("lust", 4, "envy", 2),
                       effects({R::use_allies("haste", 1), R::hit("bleed", 3)})),
         .passives = {R::p_play(),
                      passive("Wag", "Starts each fight with 3 Haste.",
                              fx_list({{{"type", "start_status"}, {"status", "haste"}, {"pot", 3}}}))},
         .look = {.top = "armor",
                  .bottom = "shorts",
                  .hat = "none",
                  .acc = "scarf",
                  .prop = "polearm",
                  .c1 = "9aa0b0",
                  .c2 = "4a3a6a",
                  .c3 = "e04040",
                  .idle = "bounce"},
         .flavor = "I'm a real knight now! Velvet said so. Mostly."},
        {.key = "nekomata_lancer",
         .sinner = "nekomata",
         .name = "Moon-Howl Lancer",
         .stats = {.hp = 76, .speed = {6, 9}, .level = 4, .res = {1.0, 0.75, 1.25}, .stagger = {0.55, 0.25}},
         .skills = {R::sk("Nip", "lust", "pierce", 4, 4, 2, effects({R::heads("bleed", 2)})),
                    R::sk("Pounce", "envy", "pierce", 6, 5, 2,
                          effects({R::use_self("haste", 2), R::hit("bleed", 1)})),
                    R::sk("Howl at the Moon", "lust", "pierce", 5, 4, 4, effects({R::hit("bleed", 2)}))},
         .defense = R::evade("Moon Hop", "envy", 7, 6),
         .ego = R::ego("Full Moon Frenzy", "lust", "pierce", 8, 5, 5, cost("lust", 4, "envy", 2),
                       effects({R::hit("bleed", 3)})),
         .passives =
             {R::p_play(),
              passive("Hunting Instinct", "+15% damage to Bleeding targets.",
                      fx_list({{{"type", "dmg"}, {"value", 0.15}, {"cond", {{"target_status", "bleed"}}}}}))},
         .look = {.top = "coat",
                  .bottom = "shorts",
                  .hat = "none",
                  .acc = "cape",
                  .prop = "polearm",
                  .c1 = "2a2a4a",
                  .c2 = "1a1a2a",
                  .c3 = "d8d8f0",
                  .idle = "bounce"},
         .flavor = "The moon's up! Everybody run! ...Not you. You're it."},
    };
}

std::vector<IdDef> velvet_ids() {
    using R = Roster;
    return {
        {.key = "velvet_base",
         .sinner = "velvet",
         .name = "Steady Leash",
         .stats = {.hp = 92, .speed = {2, 5}, .level = 3, .res = {0.75, 1.25, 1.0}, .stagger = {0.5, 0.25}},
         .skills = {R::sk("Measured Cut", "pride", "slash", 5, 3, 2, effects({R::heads("sinking", 1)})),
                    R::sk("Heel.", "gloom", "slash", 6, 4, 2, effects({R::hit("bind", 1)})),
                    R::sk("Broad Arc", "pride", "slash", 6, 4, 3,
                          effects({R::use_self("protection", 1), R::hit("sinking", 2)}))},
         .defense = R::guard("Stand Firm", "sloth", 9, 5),
         .ego = R::ego("White Velvet", "pride", "slash", 14, 6, 3, cost("pride", 4, "gloom", 2),
                       effects({R::use_allies("protection", 1), R::hit("sinking", 3)})),
         .passives = {R::p_leash()},
         .look = {.top = "coat",
                  .bottom = "long_skirt",
                  .hat = "none",
                  .acc = "none",
                  .prop = "broadsword",
                  .c1 = "2a2a34",
                  .c2 = "3a3a48",
                  .c3 = "c8a860",
                  .idle = "still"},
         .flavor = "Nekomata. Heel. ...Good. Now, as for you."},
        {.key = "velvet_warden",
         .sinner = "velvet",
         .name = "Night Warden",
         .stats = {.hp = 100, .speed = {3, 5}, .level = 3, .res = {0.75, 1.0, 1.0}, .stagger = {0.5, 0.25}},
         .skills = {R::sk("Patrol Strike", "gloom", "slash", 5, 3, 2, effects({R::heads("sinking", 1)})),
                    R::sk("Lights Out, Now", "pride", "blunt", 7, 4, 2, effects({R::hit("bind", 1)})),
                    R::sk("Curfew", "gloom", "slash", 7, 4, 3, effects({R::hit("sinking", 2)}))},
         .defense = R::guard("Bulwark", "sloth", 10, 5),
         .ego = R::ego("Silent Ward", "gloom", "slash", 15, 6, 3, cost("gloom", 4, "pride", 2),
                       effects({R::use_allies("protection", 2)})),
         .passives = {R::p_leash(), passive("Reserved", "Loses half as much SP.",
                                            fx_list({{{"type", "sp_loss_mult"}, {"value", 0.5}}}))},
         .look = {.top = "armor",
                  .bottom = "long_skirt",
                  .hat = "none",
                  .acc = "cape",
                  .prop = "broadsword",
                  .c1 = "4a5068",
                  .c2 = "2a2a3a",
                  .c3 = "e8e8f0",
                  .idle = "still"},
         .flavor = "Curfew was at dusk. You are out of bounds."},
        {.key = "velvet_exec",
         .sinner = "velvet",
         .name = "Velvet Executioner",
         .stats = {.hp = 108, .speed = {3, 6}, .level = 4, .res = {0.75, 1.0, 0.75}, .stagger = {0.45, 0.2}},
         .skills = {R::sk("Verdict", "pride", "slash", 6, 4, 2, effects({R::heads("sinking", 2)})),
                    R::sk("Sentence", "gloom", "slash", 8, 5, 2, effects({R::hit("sinking", 2)})),
                    R::sk("Final Word", "pride", "slash", 10, 6, 3,
                          effects({R::use_self("power", 1), R::hit("sinking", 3)}))},
         .defense = R::guard("Unmoved", "sloth", 11, 6),
         .ego = R::ego("Pale Verdict", "pride", "slash", 20, 7, 3, cost("pride", 4, "gloom", 2),
                       effects({R::hit("sinking", 5)})),
         .passives =
             {R::p_leash(),
              passive("Executioner", "+25% damage to staggered targets.",
                      fx_list({{{"type", "dmg"}, {"value", 0.25}, {"cond", {{"target_staggered", true}}}}}))},
         .look = {.top = "dress",
                  .bottom = "long_skirt",
                  .hat = "none",
                  .acc = "mask",
                  .prop = "broadsword",
                  .c1 = "6a1a2a",
                  .c2 = "2a1a20",
                  .c3 = "f0f0f0",
                  .idle = "still"},
         .flavor = "The verdict has been read. I only carry it out."},
    };
}

Json build_ids() {
    Json all = Json::object();
    for (const auto& part : {melody_ids(), yaksovic_ids(), koi_ids(), scarlet_ids(), nekomata_ids(), velvet_ids()})
        for (const IdDef& d : part)
            all[d.key] = Roster::make_id(d.sinner, d.name, stats(d.stats), d.skills, d.defense, d.ego, d.passives,
                                         look(d.look), d.flavor);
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
