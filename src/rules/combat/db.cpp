/*
 * Builds the constant tables of skills, enemies, floors and gifts as JSON, and turns them into the
 * foes, payouts, healing and run modifiers of a run. Typed definitions pass through small
 * converters into the tables, so a misspelt field name stops the build rather than a fight. An
 * enemy's path runs from a floor record or a random pool through make_enemy, which looks up the
 * enemy record and then each skill of its deck by key. Floor, difficulty and elite adjustments are
 * gathered first and reach make_enemy as one HP multiplier, one dice change and one level change.
 * The tables are filled during static initialization, so code that runs in another source's static
 * initializers must not count on them.
 */
#include "combat/db.hpp"

#include "combat/exact.hpp"
#include "combat/rng.hpp"
#include "combat/skill.hpp"
#include "combat/unit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace {

// An on-hit or on-use status effect of an enemy skill; a count of none leaves "cnt" out, so that
// the reader's default applies.
struct EffectDef {
    // Copied as text into the record; the table below uses "hit" and "heads_hit".
    const char* when;
    const char* status;
    int pot;
    std::optional<int> cnt;
};

// One row of the skill table. The text pointers refer to string literals and the JSON takes its
// own copies, so the rows need to live only while the table is built.
struct SkillDef {
    const char* key;
    const char* name;
    const char* sin;
    const char* dtype;
    int base, coin, coins;
    // Rows may leave this out; the record then still gets an "effects" entry, an empty array.
    std::vector<EffectDef> effects = {};
};

// One row of the enemy table, holding base values: make_enemy scales HP and shifts level and dice
// according to floor and difficulty.
struct EnemyDef {
    const char* key;
    const char* name;
    int hp;
    std::array<int, 2> speed;  ///< inclusive range of each die's roll
    int level, dice;
    std::array<double, 3> res;  ///< slash, pierce, blunt
    std::vector<double> stagger;
    // Each key must name an entry of SKILLS, because make_enemy hands it to Db::skill, which
    // aborts on an unknown key in debug builds.
    std::vector<std::pair<const char*, int>> deck;  ///< skill key, copies
};

// One floor's fixed line-up. Its position in the table is its floor number less one, so inserting
// a row moves every later floor.
struct FloorDef {
    std::vector<const char*> foes;
    double hp;  ///< HP multiplier of every foe
    int dice;   ///< dice added to every foe
    // Level change for every foe, added to the one that make_enemy derives from the floor number;
    // may be negative.
    int level = 0;
};

// Writes a skill row as the record that Skill::from_dict reads, so the key names here must match
// what that reader looks up.
Json skill_json(const SkillDef& d) {
    Json effects = Json::array();
    for (const EffectDef& e : d.effects) {
        Json fx = {{"when", e.when}, {"status", e.status}, {"pot", e.pot}};
        if (e.cnt) fx["cnt"] = *e.cnt;
        effects.push_back(std::move(fx));
    }
    return {{"name", d.name},
            {"sin", d.sin},
            {"dtype", d.dtype},
            {"base", d.base},
            {"coin", d.coin},
            {"coins", d.coins},
            {"effects", std::move(effects)}};
}

// Writes an enemy row as the record that Unit::from_data reads. The deck goes under "skills", not
// under its field name.
Json enemy_json(const EnemyDef& d) {
    // Deck entries are [skill key, copies] pairs; built one by one so that a list of two pairs is
    // never mistaken for an object.
    Json deck = Json::array();
    for (const auto& [key, copies] : d.deck) deck.push_back(Json::array({key, copies}));
    Json stagger = Json::array();
    for (double mark : d.stagger) stagger.push_back(mark);
    return {{"name", d.name},
            {"hp", d.hp},
            {"speed", Json::array({d.speed[0], d.speed[1]})},
            {"level", d.level},
            {"dice", d.dice},
            {"res", Json::array({d.res[0], d.res[1], d.res[2]})},
            {"stagger", std::move(stagger)},
            {"skills", std::move(deck)}};
}

Json floor_json(const FloorDef& d) {
    Json foes = Json::array();
    for (const char* f : d.foes) foes.push_back(f);
    return {{"foes", std::move(foes)}, {"hp", d.hp}, {"dice", d.dice}, {"level", d.level}};
}

// Turns a list of rows into one object indexed by each row's key. Keys must be unique: a repeated
// key silently replaces the earlier row.
template <class Def, class Fn>
Json keyed(const std::vector<Def>& defs, Fn&& to_json) {
    Json out = Json::object();
    for (const Def& d : defs) out[d.key] = to_json(d);
    return out;
}

// Keeps the rows in order as an array, since floor_record finds a floor by its position.
Json floors_json(const std::vector<FloorDef>& defs) {
    Json out = Json::array();
    for (const FloorDef& d : defs) out.push_back(floor_json(d));
    return out;
}

// The description is plain text, not derived from the modifier, so a change of strength has to be
// made in both: "+5%" goes with 0.05.
Json gift(std::string_view name, std::string_view desc, Json mod) {
    return {{"name", name}, {"desc", desc}, {"mod", std::move(mod)}};
}

// An object with a single entry. Nesting two calls gives the modifiers kept per status or per sin:
// one("status_bonus", one("bleed", 1)) makes {"status_bonus": {"bleed": 1}}.
Json one(std::string_view key, Json value) {
    Json o = Json::object();
    o[std::string(key)] = std::move(value);
    return o;
}

// max HP x fraction, truncated as the rules say. As a fraction of whole numbers, 180 x 0.35 is 63;
// as a real it falls a hair short and would lose a whole point.
int fraction_of(int max_hp, double fraction) {
    const Exact exact = Exact(max_hp) * Exact::decimal(fraction);
    // Clamped while still 64 bits wide, so that the narrowing to int cannot change the value.
    if (exact.ok()) return static_cast<int>(std::clamp<int64_t>(exact.truncated(), -1000000000, 1000000000));
    // Fallback for when the exact product is not available. The small nudge before truncation
    // lifts a product that falls a hair short of a whole number, and the clamp keeps the cast
    // within int; a product that is not finite counts as 0.
    double v = static_cast<double>(max_hp) * fraction;
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v + 1e-9, -1e9, 1e9);
    return static_cast<int>(std::trunc(v));
}

// Adds two JSON numbers, keeping an integer when both are integers.
Json add_numbers(const Json& a, const Json& b) {
    // A value that is not a number counts as absent, and the other operand is returned unchanged.
    // With two numbers, 0 + 1 stays the integer 1, while 0.0 + 0.05 is a real.
    if (!b.is_number()) return a;
    if (!a.is_number()) return b;
    if (a.is_number_integer() && b.is_number_integer()) return a.get<int64_t>() + b.get<int64_t>();
    return a.get<double>() + b.get<double>();
}

// Works for lists of owning and of plain pointers alike, skipping null entries, so the healing
// rules are written once for both.
template <class Party, class Fn>
void each_unit(const Party& party, Fn&& fn) {
    for (const auto& u : party)
        if (u) fn(*u);
}

// Copies the base list, which stays intact for the next restoration.
void restore_marks(Unit& u) { u.stagger_marks = u.base_stagger; }

// Sets HP outright instead of adding to it, and never below 1, so a revived unit is really alive:
// 20% of 42 gives 8, while 20% of 3 truncates to 0 and is raised to 1. The inner max keeps the
// upper bound from dropping below the lower one, which std::clamp requires.
void revive(Unit& u, double fraction) { u.hp = std::clamp(fraction_of(u.max_hp, fraction), 1, std::max(1, u.max_hp)); }

template <class Party>
void after_fight_impl(const Party& party, double heal_fraction) {
    // A fallen unit comes back with a fifth of its max HP and gets no healing on top: at 100 max
    // HP and a heal fraction of 0.15 it has 20 HP, while a living unit is healed by 15. Stagger
    // marks are restored for both, even when the heal fraction is 0.
    each_unit(party, [&](Unit& u) {
        if (!u.alive()) {
            revive(u, 0.2);
        } else if (heal_fraction > 0.0) {
            u.heal(fraction_of(u.max_hp, heal_fraction));
        }
        restore_marks(u);
    });
}

template <class Party>
void heal_party_impl(const Party& party, double fraction, double revive_fraction) {
    each_unit(party, [&](Unit& u) {
        if (u.alive()) {
            // Small fractions can truncate to nothing, such as 1% of 42, and are then skipped.
            int amount = fraction_of(u.max_hp, fraction);
            if (amount > 0) u.heal(amount);
        } else {
            // Even a revive fraction of 0 brings the unit back, with 1 HP.
            revive(u, revive_fraction);
        }
        restore_marks(u);
    });
}

}  // namespace

// ---- tables -------------------------------------------------------------------------------------

const Json Db::SKILLS = keyed(
    std::vector<SkillDef>{
        {.key = "rat_gnaw",
         .name = "Gnaw",
         .sin = "gluttony",
         .dtype = "slash",
         .base = 3,
         .coin = 3,
         .coins = 2,
         .effects = {{.when = "heads_hit", .status = "bleed", .pot = 1, .cnt = 1}}},
        {.key = "rat_lunge", .name = "Lunge", .sin = "wrath", .dtype = "pierce", .base = 5, .coin = 5, .coins = 1},
        {.key = "hound_rend",
         .name = "Rend",
         .sin = "wrath",
         .dtype = "slash",
         .base = 4,
         .coin = 3,
         .coins = 2,
         .effects = {{.when = "hit", .status = "bleed", .pot = 2, .cnt = 1}}},
        {.key = "hound_maul", .name = "Maul", .sin = "gluttony", .dtype = "blunt", .base = 6, .coin = 4, .coins = 2},
        {.key = "moth_dust",
         .name = "Cinder Dust",
         .sin = "lust",
         .dtype = "pierce",
         .base = 3,
         .coin = 2,
         .coins = 3,
         .effects = {{.when = "hit", .status = "burn", .pot = 1, .cnt = 1}}},
        {.key = "moth_flare",
         .name = "Flare",
         .sin = "lust",
         .dtype = "blunt",
         .base = 6,
         .coin = 4,
         .coins = 1,
         .effects = {{.when = "hit", .status = "burn", .pot = 3, .cnt = 2}}},
        {.key = "wraith_drown",
         .name = "Drown",
         .sin = "gloom",
         .dtype = "blunt",
         .base = 4,
         .coin = 3,
         .coins = 2,
         .effects = {{.when = "hit", .status = "sinking", .pot = 2, .cnt = 1}}},
        {.key = "wraith_reach",
         .name = "Cold Reach",
         .sin = "envy",
         .dtype = "pierce",
         .base = 5,
         .coin = 4,
         .coins = 2},
        {.key = "bell_toll",
         .name = "Toll",
         .sin = "pride",
         .dtype = "blunt",
         .base = 6,
         .coin = 4,
         .coins = 3,
         .effects = {{.when = "heads_hit", .status = "rupture", .pot = 2, .cnt = 1}}},
        {.key = "bell_sweep", .name = "Sweep", .sin = "sloth", .dtype = "slash", .base = 5, .coin = 3, .coins = 3},
        {.key = "bell_dirge",
         .name = "Dirge",
         .sin = "gloom",
         .dtype = "blunt",
         .base = 8,
         .coin = 5,
         .coins = 2,
         .effects = {{.when = "hit", .status = "sinking", .pot = 3, .cnt = 1}}},
        {.key = "clock_grind",
         .name = "Gear Grind",
         .sin = "envy",
         .dtype = "slash",
         .base = 5,
         .coin = 3,
         .coins = 4,
         .effects = {{.when = "heads_hit", .status = "bleed", .pot = 2, .cnt = 1}}},
        {.key = "clock_hand",
         .name = "Hour Hand",
         .sin = "pride",
         .dtype = "pierce",
         .base = 10,
         .coin = 6,
         .coins = 2},
        {.key = "clock_overwind",
         .name = "Overwind",
         .sin = "wrath",
         .dtype = "blunt",
         .base = 7,
         .coin = 4,
         .coins = 3,
         .effects = {{.when = "hit", .status = "rupture", .pot = 2, .cnt = 1}}},
        // The one enemy effect written without a count: the reader's default applies.
        {.key = "clock_second",
         .name = "Second Hand",
         .sin = "sloth",
         .dtype = "pierce",
         .base = 4,
         .coin = 3,
         .coins = 2,
         .effects = {{.when = "hit", .status = "bind", .pot = 2, .cnt = std::nullopt}}},
    },
    skill_json);

// Base records of the enemies. The two with more than one die, the warden and the clockmaker, are
// the ones is_boss recognizes when they stand alone on a floor.
const Json Db::ENEMIES = keyed(
    std::vector<EnemyDef>{
        {.key = "rat",
         .name = "Gutter Rat",
         .hp = 42,
         .speed = {2, 5},
         .level = 2,
         .dice = 1,
         .res = {1.0, 1.5, 1.0},
         .stagger = {0.4},
         .deck = {{"rat_gnaw", 2}, {"rat_lunge", 1}}},
        {.key = "hound",
         .name = "Rust Hound",
         .hp = 68,
         .speed = {3, 6},
         .level = 3,
         .dice = 1,
         .res = {0.75, 1.0, 1.5},
         .stagger = {0.5},
         .deck = {{"hound_rend", 2}, {"hound_maul", 1}}},
        {.key = "moth",
         .name = "Lantern Moth",
         .hp = 50,
         .speed = {4, 7},
         .level = 3,
         .dice = 1,
         .res = {1.0, 0.5, 1.5},
         .stagger = {0.5},
         .deck = {{"moth_dust", 2}, {"moth_flare", 1}}},
        {.key = "wraith",
         .name = "Ink Wraith",
         .hp = 58,
         .speed = {3, 6},
         .level = 4,
         .dice = 1,
         .res = {1.5, 0.75, 1.0},
         .stagger = {0.5},
         .deck = {{"wraith_drown", 2}, {"wraith_reach", 1}}},
        {.key = "bell_warden",
         .name = "Bell Warden",
         .hp = 190,
         .speed = {3, 6},
         .level = 4,
         .dice = 2,
         .res = {1.0, 1.25, 0.5},
         .stagger = {0.7, 0.4, 0.15},
         .deck = {{"bell_toll", 2}, {"bell_sweep", 2}, {"bell_dirge", 1}}},
        {.key = "clockmaker",
         .name = "The Clockmaker",
         .hp = 300,
         .speed = {3, 7},
         .level = 5,
         .dice = 3,
         .res = {1.0, 0.75, 1.25},
         .stagger = {0.75, 0.5, 0.25},
         .deck = {{"clock_grind", 2}, {"clock_hand", 1}, {"clock_overwind", 2}, {"clock_second", 1}}},
    },
    enemy_json);

// Fixed line-ups for floors 1 to 10. The HP multiplier is applied on top of make_enemy's growth by
// floor: the warden on floor 5 is scaled by 3.0 x 1.24 = 3.72 before difficulty.
const Json Db::FLOORS = floors_json({
    {.foes = {"rat", "rat", "rat"}, .hp = 1.6, .dice = 0},
    {.foes = {"rat", "rat", "hound"}, .hp = 1.7, .dice = 0},
    {.foes = {"hound", "rat", "rat", "moth"}, .hp = 1.7, .dice = 0},
    {.foes = {"moth", "moth", "hound"}, .hp = 1.8, .dice = 1},
    {.foes = {"bell_warden"}, .hp = 3.0, .dice = 1},
    {.foes = {"hound", "wraith", "moth"}, .hp = 1.8, .dice = 1},
    {.foes = {"moth", "wraith", "rat", "hound"}, .hp = 1.8, .dice = 1},
    {.foes = {"hound", "hound", "wraith"}, .hp = 2.0, .dice = 1},
    {.foes = {"wraith", "wraith", "moth", "hound"}, .hp = 2.0, .dice = 1},
    {.foes = {"clockmaker"}, .hp = 3.0, .dice = 1},
});

// A second set of ten floors in the same layout, with fewer foes and lower multipliers. The
// negative dice bring both bosses down to one die before difficulty. Their level change of -2
// combines with the floor's own: -1 in all for the warden on floor 5, and 0 for the clockmaker on
// floor 10.
const Json Db::BUILDER_FLOORS = floors_json({
    {.foes = {"rat"}, .hp = 0.9, .dice = 0},
    {.foes = {"rat", "rat"}, .hp = 0.55, .dice = 0},
    {.foes = {"hound"}, .hp = 0.75, .dice = 0},
    {.foes = {"moth", "rat"}, .hp = 0.6, .dice = 0},
    {.foes = {"bell_warden"}, .hp = 0.4, .dice = -1, .level = -2},
    {.foes = {"wraith", "rat"}, .hp = 0.7, .dice = 0},
    {.foes = {"hound", "moth"}, .hp = 0.7, .dice = 0},
    {.foes = {"wraith", "moth"}, .hp = 0.75, .dice = 0},
    {.foes = {"hound", "wraith"}, .hp = 0.8, .dice = 0},
    {.foes = {"clockmaker"}, .hp = 0.5, .dice = -2, .level = -2},
});

// Each "mod" holds either a number or an object of numbers, the two shapes that merge_mods can add
// up. Its entry names must match those merge_mods starts from; all but "heal_after" have a
// counterpart among the battle's own run modifiers.
const Json Db::GIFTS = {
    {"lucky_penny", gift("Lucky Penny", "+5% Heads chance for all allies.", one("heads", 0.05))},
    {"spare_gears", gift("Spare Gears", "Allies get +1 Speed.", one("speed", 1))},
    {"field_rations", gift("Field Rations", "After each floor, allies heal 15% more HP.", one("heal_after", 0.15))},
    {"iron_will", gift("Iron Will", "Allies start each fight with +15 SP.", one("start_sp", 15))},
    {"steady_breath", gift("Steady Breath", "Allies start each fight with 3 Poise x2.", one("start_poise", 3))},
    {"rusty_nail", gift("Rusty Nail", "Bleed you apply has +1 Potency.", one("status_bonus", one("bleed", 1)))},
    {"matchbook", gift("Matchbook", "Burn you apply has +1 Potency.", one("status_bonus", one("burn", 1)))},
    {"cracked_bell", gift("Cracked Bell", "Rupture you apply has +1 Potency.", one("status_bonus", one("rupture", 1)))},
    {"wet_locket", gift("Wet Locket", "Sinking you apply has +1 Potency.", one("status_bonus", one("sinking", 1)))},
    {"ember_heart", gift("Ember Heart", "Wrath skills get +1 clash power.", one("sin_power", one("wrath", 1)))},
    {"velvet_glove", gift("Velvet Glove", "Lust skills get +1 clash power.", one("sin_power", one("lust", 1)))},
    {"old_pillow", gift("Old Pillow", "Sloth skills get +1 clash power.", one("sin_power", one("sloth", 1)))},
    {"silver_spoon", gift("Silver Spoon", "Gluttony skills get +1 clash power.", one("sin_power", one("gluttony", 1)))},
    {"rain_jar", gift("Rain Jar", "Gloom skills get +1 clash power.", one("sin_power", one("gloom", 1)))},
    {"gilt_crown", gift("Gilt Crown", "Pride skills get +1 clash power.", one("sin_power", one("pride", 1)))},
    {"green_ribbon", gift("Green Ribbon", "Envy skills get +1 clash power.", one("sin_power", one("envy", 1)))},
    {"bottled_sin", gift("Bottled Sin", "Start each fight with 1 of every sin resource.", one("start_res", 1))},
};

// ---- skills and enemies ---------------------------------------------------------------------------

Skill Db::skill(const std::string& key) {
    // Returns a fresh Skill on each call, so a caller may change its copy without touching the
    // table.
    auto it = SKILLS.find(key);
    if (it == SKILLS.end()) {
#ifndef NDEBUG
        std::fprintf(stderr, "Unknown skill: %s\n", key.c_str());
        std::abort();
#else
        // Release builds carry on with a skill read from an empty record, which leaves its values
        // to the reader's defaults.
        return Skill::from_dict(key, Json::object());
#endif
    }
    return Skill::from_dict(key, *it);
}

// Builds one enemy from its table record, adjusted for the floor. HP grows by 6% of the base per
// floor after the first, times the caller's multiplier: floor 6 with 1.8 gives 1.3 x 1.8 = 2.34.
std::unique_ptr<Unit> Db::make_enemy(const std::string& key, int floor, double hp_mult, int extra_dice,
                                     int level_change) {
    const Json& rec = rec_obj(ENEMIES, key);
    double scale = (1.0 + 0.06 * static_cast<double>(floor - 1)) * hp_mult;
    // The enemy table names only known skills, so every key reaching here is one of SKILLS.
    SkillSource source = [](const std::string& skill_key) { return std::make_unique<Skill>(Db::skill(skill_key)); };
    // The whole-number division adds no level on floors 1 to 4, one on floors 5 to 9 and two on
    // floors 10 to 14.
    auto unit = Unit::from_data(key, rec, false, source, scale, floor / 5 + level_change);
    // Dice changes may be negative, but an enemy keeps at least one die.
    unit->dice = std::max(1, unit->dice + extra_dice);
    return unit;
}

// Finds a floor's record, counting floors from 1. Numbers outside the table take the nearest end,
// so floor 12 of ten uses the tenth. The result usually refers into `floors`, which must therefore
// outlive it.
const Json& Db::floor_record(const Json& floors, int floor) {
    // Static so that the reference returned for a missing or malformed record stays valid after
    // the call.
    static const Json empty = Json::object();
    if (!floors.is_array() || floors.empty()) return empty;
    int n = static_cast<int>(floors.size());
    int i = std::clamp(floor, 1, n) - 1;
    const Json& rec = floors[static_cast<size_t>(i)];
    return rec.is_object() ? rec : empty;
}

// Builds a floor's fixed line-up without any random draw. HP factors multiply, while dice and
// level changes add. The unclamped floor number goes on to make_enemy, so past the end of the
// table the line-up repeats but still grows: floor 12 of FLOORS has the clockmaker at 1.66 x 3.0 =
// 4.98 before difficulty.
std::vector<std::unique_ptr<Unit>> Db::floor_enemies(const Json& floors, int floor, Difficulty difficulty) {
    const Json& rec = floor_record(floors, floor);
    const DifficultyMods& m = Difficulties::mods(difficulty);
    double hp = rec_num(rec, "hp", 1.0) * m.enemy_hp;
    int dice = static_cast<int>(rec_int(rec, "dice", 0)) + m.enemy_dice;
    int level = static_cast<int>(rec_int(rec, "level", 0)) + m.enemy_level;
    std::vector<std::unique_ptr<Unit>> out;
    for (const Json& foe : rec_arr(rec, "foes"))
        if (foe.is_string()) out.push_back(make_enemy(foe.get<std::string>(), floor, hp, dice, level));
    return out;
}

// The enemies random rooms draw from. A repeated key raises its share: on floor 1 two of the three
// entries are rats. Floor 2 offers rats and hounds, floors 3 to 5 add moths, and from floor 6
// wraiths replace the rats.
std::vector<std::string> Db::pool_for(int floor) {
    if (floor <= 1) return {"rat", "rat", "hound"};
    if (floor >= 6) return {"hound", "moth", "wraith"};
    std::vector<std::string> pool = {"rat", "hound"};
    if (floor >= 3) pool.push_back("moth");
    return pool;
}

std::vector<std::unique_ptr<Unit>> Db::encounter(const Json& floors, int floor, RoomType room_type, bool solo, Rng& rng,
                                                 Difficulty difficulty) {
    // These rooms leave the generator untouched and ignore `solo`.
    if (is_guardian_room(room_type)) return floor_enemies(floors, floor, difficulty);

    const int f = floor;
    const bool elite = room_type == RoomType::elite;
    // A lone ally meets only rats on the first floor, in elite rooms too.
    std::vector<std::string> pool = (solo && f <= 1) ? std::vector<std::string>{"rat"} : pool_for(f);
    int n = 1;
    double h = 1.0;
    int extra_dice = 0;
    int level_change = 0;

    if (solo) {
        if (f <= 2) {
            n = 1;
        } else if (!elite) {
            // Draws from the generator only in this case, so the branch taken also shifts every
            // later draw of a seeded run.
            n = rng.randf() < 0.5 ? 1 : 2;
        } else {
            n = f <= 3 ? 1 : 2;
        }
        if (elite) level_change = 1;
        // HP per foe depends on how many there are, so a pair is not twice the fight: on floor 5 a
        // single foe gets 0.9, two get 0.615 each, 1.23 together. The elite bonus is likewise
        // smaller for a pair.
        h = n == 1 ? 0.7 + 0.04 * f : 0.44 + 0.035 * f;
        if (elite) h += n == 1 ? 0.3 : 0.12;
    } else {
        if (f <= 2) {
            n = 2;
        } else if (f <= 6) {
            n = 3;
        } else {
            n = rng.randf() < 0.5 ? 3 : 4;
        }
        // On floor 5 a normal room has three foes at 1.4 with one extra die; an elite room has
        // four at 1.65 with two extra dice and one more level.
        h = 1.15 + 0.05 * f;
        if (f >= 5) extra_dice = 1;
        if (elite) {
            // From floor 7 the count may already be 4, and an elite room then adds no further foe.
            n = std::min(4, n + 1);
            h += 0.25;
            extra_dice += 1;
            level_change = 1;
        }
    }

    const DifficultyMods& m = Difficulties::mods(difficulty);
    // Applied after the elite bonus, so difficulty scales that bonus too. make_enemy multiplies
    // the result by its own growth per floor.
    h *= m.enemy_hp;
    extra_dice += m.enemy_dice;
    level_change += m.enemy_level;

    std::vector<std::unique_ptr<Unit>> out;
    for (int i = 0; i < n; ++i) {
        // Each foe is drawn independently, after any draw for the count, so the same enemy can
        // appear several times.
        const std::string& key = pool[rng.pick_index(pool.size())];
        auto unit = make_enemy(key, f, h, extra_dice, level_change);
        if (elite) unit->name = "Elite " + unit->name;
        out.push_back(std::move(unit));
    }
    return out;
}

// The payout for a cleared room. Elite and ordinary rooms add a random part; guardian and boss
// rooms draw nothing from the generator, and the boss's pay does not depend on the floor. Room
// types not named here are paid as ordinary ones.
int Db::cinders_for(RoomType room_type, int floor, Rng& rng, Difficulty difficulty) {
    int pay = 0;
    if (room_type == RoomType::elite)
        pay = 40 + 3 * floor + static_cast<int>(rng.randi_range(0, 10));
    else if (room_type == RoomType::guardian)
        pay = 45 + 3 * floor;
    else if (room_type == RoomType::boss)
        pay = 90;
    else
        pay = 16 + 2 * floor + static_cast<int>(rng.randi_range(0, 8));
    // In whole numbers, so that a pay landing on a half rounds up as it should.
    const int64_t pct = Difficulties::mods(difficulty).cinders_percent;
    // Adding 50 before the division rounds to the nearest whole: a pay of 18 at 75 percent is
    // 1350, and 1400 / 100 gives 14 for 13.5. The product is taken in 64 bits so that it cannot
    // overflow an int.
    return static_cast<int>((int64_t{pay} * pct + 50) / 100);
}

// ---- healing ------------------------------------------------------------------------------------

void Db::after_fight(const std::vector<std::unique_ptr<Unit>>& party, double heal_fraction) {
    after_fight_impl(party, heal_fraction);
}

// The same rules for a party held by plain pointers, the form of BattleLogic::allies.
void Db::after_fight(const std::vector<Unit*>& party, double heal_fraction) { after_fight_impl(party, heal_fraction); }

// Unlike after_fight, the caller chooses the share at which the fallen return; living units are
// healed by `fraction`.
void Db::heal_party(const std::vector<std::unique_ptr<Unit>>& party, double fraction, double revive_fraction) {
    heal_party_impl(party, fraction, revive_fraction);
}

void Db::heal_party(const std::vector<Unit*>& party, double fraction, double revive_fraction) {
    heal_party_impl(party, fraction, revive_fraction);
}

// A boss floor has exactly one foe, whose table record has more than one die. The floor's own dice
// change is ignored, so the warden of BUILDER_FLOORS still counts although it fights with one die.
// Floors past the end are judged by the last record, as in floor_record.
bool Db::is_boss(const Json& floors, int floor) {
    const Json& foes = rec_arr(floor_record(floors, floor), "foes");
    if (foes.size() != 1 || !foes[0].is_string()) return false;
    return rec_int(rec_obj(ENEMIES, foes[0].get<std::string>()), "dice", 1) > 1;
}

// ---- gifts --------------------------------------------------------------------------------------

Json Db::merge_mods(const std::vector<std::string>& gift_keys) {
    // Starts with every entry at its neutral value, so that the result has them all even without
    // gifts. The kind of zero matters: "heads" starts as a real, while "speed" starts as an
    // integer and stays one as whole numbers are added.
    Json mods = {{"heads", 0.0},
                 {"speed", 0},
                 {"heal_after", 0.0},
                 {"start_sp", 0},
                 {"start_poise", 0},
                 {"start_res", 0},
                 {"status_bonus", Json::object()},
                 {"sin_power", Json::object()}};
    // Repeated keys stack: lucky_penny listed twice gives "heads" 0.1.
    for (const std::string& key : gift_keys) {
        const Json& mod = rec_obj(rec_obj(GIFTS, key), "mod");
        for (const auto& [entry, value] : mod.items()) {
            if (value.is_object()) {
                // Grouped modifiers are added entry by entry rather than replaced, so rusty_nail
                // and matchbook together give "status_bonus" both bleed 1 and burn 1.
                Json& target = mods[entry];
                // Makes room for a group that is not among the starting entries.
                if (!target.is_object()) target = Json::object();
                for (const auto& [k, v] : value.items())
                    target[k] = add_numbers(target.contains(k) ? target[k] : Json(0), v);
            } else {
                mods[entry] = add_numbers(mods.contains(entry) ? mods[entry] : Json(0), value);
            }
        }
    }
    return mods;
}
