/*
 * Builds units from records, copies them for forks of a fight, and applies the changes a fight
 * makes to them: draws, statuses, SP, damage and healing. A unit owns its skills through the
 * `skills` map, while `deck` lists their ids and `bag` holds raw pointers into that map. Skills
 * must therefore be in place before the bag is filled, and a copied unit needs its bag translated
 * to its own skills. The bag fills itself from the deck on the first draw. Most inputs are clamped
 * or defaulted rather than rejected.
 */
#include "combat/unit.hpp"

#include "combat/exact.hpp"
#include "combat/rng.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int64_t NUM_LIMIT = 1000000;
// Far above any real unit, low enough that a hostile record cannot make a turn allocate without end.
constexpr int64_t MAX_DICE = 16;
constexpr int64_t MAX_COPIES = 64;

// Callers with a tighter range pass their own bounds; dice, for instance, are held to 0..16.
int clamped_int(const Json& rec, std::string_view key, int def, int64_t lo = -NUM_LIMIT, int64_t hi = NUM_LIMIT) {
    return static_cast<int>(std::clamp<int64_t>(rec_int(rec, key, def), lo, hi));
}

// Lets the readers tell an absent field from one that is present with the value 0.
bool has_number(const Json& rec, const char* key) {
    return rec.is_object() && rec.contains(key) && rec[key].is_number();
}

// A short array, a wrong type or a non-finite number all give the default, so callers need no
// checks of their own.
double elem_num(const Json& arr, size_t i, double def) {
    if (!arr.is_array() || i >= arr.size() || !arr[i].is_number()) return def;
    double d = arr[i].get<double>();
    return std::isfinite(d) ? d : def;
}

// One row per kind of fx record, in the order of the enum.
struct KindRow {
    PassiveFx::Kind kind;
    const char* word;
};

constexpr KindRow KIND_ROWS[] = {
    {.kind = PassiveFx::Kind::SPEED, .word = "speed"},
    {.kind = PassiveFx::Kind::HEADS, .word = "heads"},
    {.kind = PassiveFx::Kind::POWER, .word = "power"},
    {.kind = PassiveFx::Kind::DMG, .word = "dmg"},
    {.kind = PassiveFx::Kind::TURN_STATUS, .word = "turn_status"},
    {.kind = PassiveFx::Kind::TURN_SP_LOWEST_ALLY, .word = "turn_sp_lowest_ally"},
    {.kind = PassiveFx::Kind::START_STATUS, .word = "start_status"},
    {.kind = PassiveFx::Kind::CLASH_WIN, .word = "clash_win"},
    {.kind = PassiveFx::Kind::KILL, .word = "kill"},
    {.kind = PassiveFx::Kind::ALLY_DOWN, .word = "ally_down"},
    {.kind = PassiveFx::Kind::PARTNER_POWER, .word = "partner_power"},
    {.kind = PassiveFx::Kind::SP_LOSS_MULT, .word = "sp_loss_mult"},
    {.kind = PassiveFx::Kind::STATUS_BONUS, .word = "status_bonus"},
};

// Together with the size check this proves that each kind before OTHER has exactly one row, so a
// new kind cannot be left without a word to parse.
constexpr bool kind_rows_follow_enum() {
    for (size_t i = 0; i < std::size(KIND_ROWS); ++i)
        if (static_cast<size_t>(KIND_ROWS[i].kind) != i) return false;
    return true;
}
static_assert(std::size(KIND_ROWS) == static_cast<size_t>(PassiveFx::Kind::OTHER), "every fx kind has its row");
static_assert(kind_rows_follow_enum(), "fx kind rows are in the order of the enum");

PassiveFx::Kind parse_kind(const std::string& t) {
    for (const KindRow& r : KIND_ROWS)
        if (t == r.word) return r.kind;
    return PassiveFx::Kind::OTHER;
}

void read_speed(Unit& u, const Json& rec) {
    const Json& sp = rec_arr(rec, "speed");
    u.speed_min = static_cast<int>(std::clamp(elem_num(sp, 0, 1.0), -1e6, 1e6));
    // A missing second number repeats the first, so "speed": [4] means a fixed speed of 4. The
    // clamp is done on the double because converting an out-of-range double to int is undefined.
    u.speed_max = static_cast<int>(std::clamp(elem_num(sp, 1, u.speed_min), -1e6, 1e6));
}

void read_res(Unit& u, const Json& rec) {
    const Json& res = rec_arr(rec, "res");
    // The order is that of Sin::DAMAGE_TYPES, and a missing entry is neutral at 1.0.
    for (size_t i = 0; i < 3; ++i) u.res_dmg[i] = elem_num(res, i, 1.0);
}

// The default applies only when the list is absent or not an array. An empty list is respected and
// gives a unit that damage cannot stagger.
std::vector<double> read_marks(const Json& rec, std::vector<double> def) {
    if (!rec.is_object() || !rec.contains("stagger") || !rec["stagger"].is_array()) return def;
    std::vector<double> marks;
    for (const Json& m : rec["stagger"])
        if (m.is_number() && std::isfinite(m.get<double>())) marks.push_back(m.get<double>());
    return marks;
}

int scaled_hp(const Json& rec, double scale) {
    const double hp_rec = rec_num(rec, "hp", 80.0);
    // A non-finite scale counts as 1, so the record's HP is used unscaled.
    if (!std::isfinite(scale)) scale = 1.0;
    // HP and scales are short decimals (42 x 1.06 x 1.25): as a fraction the product lands on a
    // half exactly when it should. Numbers too large for that are far outside the clamp anyway.
    const Exact exact = Exact::decimal(hp_rec) * Exact::decimal(scale);
    // Normally the exact product is rounded; the floating-point line below covers products the
    // fraction cannot hold. Both paths end in 0..10000000.
    if (exact.ok()) return static_cast<int>(std::clamp<int64_t>(exact.rounded(), 0, 10000000));
    return static_cast<int>(std::clamp(std::round(hp_rec * scale), 0.0, 1e7));
}

}  // namespace

// The has_ flags carry meaning: "sp_below": 0 is a real bound, while a missing key sets none.
FxCond FxCond::from_dict(const Json& rec) {
    FxCond c;
    if (has_number(rec, "hp_below")) {
        c.has_hp_below = true;
        c.hp_below = rec_num(rec, "hp_below");
    }
    if (has_number(rec, "sp_above")) {
        c.has_sp_above = true;
        c.sp_above = clamped_int(rec, "sp_above", 0);
    }
    if (has_number(rec, "sp_below")) {
        c.has_sp_below = true;
        c.sp_below = clamped_int(rec, "sp_below", 0);
    }
    c.one_sided = rec_bool(rec, "one_sided");
    c.sin = rec_str(rec, "sin");
    c.target_weak = rec_bool(rec, "target_weak");
    c.target_staggered = rec_bool(rec, "target_staggered");
    c.target_status = rec_str(rec, "target_status");
    c.target_status_id = Status::index(c.target_status);
    return c;
}

PassiveFx PassiveFx::from_dict(const Json& rec) {
    PassiveFx f;
    f.type = rec_str(rec, "type");
    f.kind = parse_kind(f.type);
    f.value = std::clamp(rec_num(rec, "value", 0.0), -1e6, 1e6);
    // An absent or ill-typed condition leaves has_cond false; an empty object sets it, with no
    // bound inside.
    if (rec.is_object() && rec.contains("cond") && rec["cond"].is_object()) {
        f.has_cond = true;
        f.cond = FxCond::from_dict(rec["cond"]);
    }
    f.status = rec_str(rec, "status");
    f.status_id = Status::index(f.status);
    f.pot = clamped_int(rec, "pot", 1);
    f.cnt = clamped_int(rec, "cnt", 0);
    if (has_number(rec, "sp")) {
        f.has_sp = true;
        f.sp = clamped_int(rec, "sp", 0);
    }
    if (has_number(rec, "heal")) {
        f.has_heal = true;
        f.heal = clamped_int(rec, "heal", 0);
    }
    f.perm_power = clamped_int(rec, "perm_power", 0);
    f.with = rec_str(rec, "with");
    return f;
}

// Builds a unit whose skills come from `source` by key. A key that the source cannot supply is
// skipped and never reaches the deck, so a bad reference costs one entry, not the unit.
std::unique_ptr<Unit> Unit::from_data(const std::string& id, const Json& rec, bool is_ally, const SkillSource& source,
                                      double scale, int level_bonus) {
    auto u = std::make_unique<Unit>();
    u->id = id;
    u->name = rec_str(rec, "name", id);
    u->sprite = rec_str(rec, "sprite", id);
    u->is_ally = is_ally;
    u->max_hp = scaled_hp(rec, scale);
    u->hp = u->max_hp;
    u->level = clamped_int(rec, "level", 1) + level_bonus;
    read_speed(*u, rec);
    u->dice = clamped_int(rec, "dice", 1, 0, MAX_DICE);
    read_res(*u, rec);
    for (const auto& [key, value] : rec_obj(rec, "res_sin").items())
        if (value.is_number() && std::isfinite(value.get<double>())) u->res_sin[key] = value.get<double>();
    u->stagger_marks = read_marks(rec, {0.5});
    u->base_stagger = u->stagger_marks;
    // Without a setting in the record, allies use SP and enemies do not.
    u->uses_sp = rec_bool(rec, "uses_sp", is_ally);
    for (const Json& entry : rec_arr(rec, "skills")) {
        if (!entry.is_array() || entry.empty() || !entry[0].is_string()) continue;
        std::string key = entry[0].get<std::string>();
        // An entry is [key, copies]. ["a"] gives one copy, ["a", 3] three, and ["a", 0] loads the
        // skill without putting it in the deck.
        int64_t copies = 1;
        if (entry.size() > 1 && entry[1].is_number())
            copies = std::clamp<int64_t>(entry[1].get<int64_t>(), 0, MAX_COPIES);
        // Repeated keys share one Skill object; asking the source again would replace it for
        // nothing.
        if (!u->skills.count(key)) {
            std::unique_ptr<Skill> s = source ? source(key) : nullptr;
            if (!s) continue;
            // The id has to equal the map key, since skills are looked up again by id.
            s->id = key;
            u->skills[key] = std::move(s);
        }
        for (int64_t i = 0; i < copies; ++i) u->deck.push_back(key);
    }
    // These two are loaded but not added to the deck, so they are not drawn unless the skills list
    // names them too. When loading fails the id stays empty and defense() or ego() returns
    // nullptr.
    for (const char* slot : {"defense", "ego"}) {
        std::string key = rec_str(rec, slot);
        if (key.empty()) continue;
        if (!u->skills.count(key)) {
            std::unique_ptr<Skill> s = source ? source(key) : nullptr;
            if (!s) continue;
            s->id = key;
            u->skills[key] = std::move(s);
        }
        (std::string(slot) == "defense" ? u->defense_id : u->ego_id) = key;
    }
    u->bag.reserve(u->deck.size());  // so that drawing never allocates during a fight
    return u;
}

// Builds an ally whose skills are written inside its own record, so ids are made from the key: "x"
// gets "x_s1", "x_s2", "x_def" and "x_ego". No scale is applied to its HP.
std::unique_ptr<Unit> Unit::from_id(const std::string& key, const Json& rec, const std::string& sinner_name) {
    auto u = std::make_unique<Unit>();
    u->id = key;
    u->sprite = key;
    u->sinner = rec_str(rec, "sinner");
    u->name = sinner_name.empty() ? Sin::title(u->sinner) : sinner_name;
    u->id_name = rec_str(rec, "name");
    u->look = rec_obj(rec, "look");
    u->is_ally = true;
    u->uses_sp = true;
    u->max_hp = scaled_hp(rec, 1.0);
    u->hp = u->max_hp;
    u->level = clamped_int(rec, "level", 3);
    read_speed(*u, rec);
    u->dice = clamped_int(rec, "dice", 1, 0, MAX_DICE);
    read_res(*u, rec);
    u->stagger_marks = read_marks(rec, {0.55, 0.25});
    u->base_stagger = u->stagger_marks;

    const Json& skills = rec_arr(rec, "skills");
    for (size_t i = 0; i < skills.size(); ++i) {
        std::string sid = key + "_s" + std::to_string(i + 1);
        Skill s = Skill::from_dict(sid, skills[i]);
        s.tier = static_cast<int>(i + 1);
        u->add_skill(std::move(s));
        // Copies depend on position: the first skill gets 3, the second 2 and later ones 1, so
        // three skills make a deck of 6.
        int copies = i == 0 ? 3 : i == 1 ? 2 : 1;
        for (int c = 0; c < copies; ++c) u->deck.push_back(sid);
    }
    const Json& def = rec_obj(rec, "defense");
    if (!def.empty()) {
        u->defense_id = key + "_def";
        u->add_skill(Skill::from_dict(u->defense_id, def));
    }
    const Json& ego = rec_obj(rec, "ego");
    if (!ego.empty()) {
        u->ego_id = key + "_ego";
        Skill s = Skill::from_dict(u->ego_id, ego);
        // Replaces whatever tier the record gave, as the position does for the skills above.
        s.tier = 4;
        u->add_skill(std::move(s));
    }
    u->passives = rec_arr(rec, "passives");
    // Effects of all passives are flattened into one parsed list, so that later scans need neither
    // the records nor their nesting.
    for (const Json& p : u->passives)
        for (const Json& f : rec_arr(p, "fx"))
            if (f.is_object()) u->fx.push_back(PassiveFx::from_dict(f));
    u->bag.reserve(u->deck.size());
    return u;
}

// Makes an independent copy with its own Skill objects. The skills are copied first because the
// pairs that translate the bag are found by looking up the same ids in the new unit.
std::unique_ptr<Unit> Unit::clone() const {
    auto u = std::make_unique<Unit>();
    u->id = id;
    u->name = name;
    u->sprite = sprite;
    u->is_ally = is_ally;
    u->res_sin = res_sin;
    for (const auto& [sid, s] : skills)
        if (s) u->skills[sid] = std::make_unique<Skill>(*s);
    u->deck = deck;
    u->defense_id = defense_id;
    u->ego_id = ego_id;
    u->sinner = sinner;
    u->id_name = id_name;
    u->look = look;
    u->passives = passives;
    u->fx = fx;
    u->copy_fight_state(*this, u->skill_pairs_with(*this));
    return u;
}

// Pairs each skill of `from` with this unit's skill of the same id, or with nullptr when this unit
// has none.
std::vector<std::pair<const Skill*, Skill*>> Unit::skill_pairs_with(const Unit& from) const {
    std::vector<std::pair<const Skill*, Skill*>> pairs;
    for (const auto& [sid, s] : from.skills)
        if (s) pairs.emplace_back(s.get(), skill(sid));
    return pairs;
}

// Overwrites what a fight can change and leaves skills, deck, passives and sin resistances alone,
// so both units should come from the same data. A new field that changes during a fight must be
// added here, or forks will start from a stale value.
void Unit::copy_fight_state(const Unit& from, const std::vector<std::pair<const Skill*, Skill*>>& skill_pairs) {
    max_hp = from.max_hp;
    hp = from.hp;
    level = from.level;
    speed_min = from.speed_min;
    speed_max = from.speed_max;
    dice = from.dice;
    res_dmg = from.res_dmg;
    stagger_marks = from.stagger_marks;
    base_stagger = from.base_stagger;
    stagger_turns = from.stagger_turns;
    sp = from.sp;
    uses_sp = from.uses_sp;
    panicked = from.panicked;
    panic_turns = from.panic_turns;
    statuses = from.statuses;
    shield = from.shield;
    perm_power = from.perm_power;
    bag.clear();
    // The bag's order is kept because draw_skill takes from the back; another order would make the
    // copy draw differently. Pointers are swapped for this unit's own, and those without a
    // counterpart are dropped.
    for (const Skill* s : from.bag) {
        for (const auto& [theirs, mine] : skill_pairs)
            if (theirs == s) {
                if (mine) bag.push_back(mine);
                break;
            }
    }
}

// A skill with the same id is replaced and the old object destroyed, so pointers to it, such as
// those in the bag, would dangle. Add skills before the first draw.
Skill* Unit::add_skill(Skill skill) {
    // Copied out first, because the skill is moved from below.
    std::string sid = skill.id;
    auto& slot = skills[sid];
    slot = std::make_unique<Skill>(std::move(skill));
    return slot.get();
}

Skill* Unit::skill(const std::string& skill_id) const {
    auto it = skills.find(skill_id);
    return it == skills.end() ? nullptr : it->second.get();
}

// Matches the written type rather than the parsed kind. The pointers lead into `fx` and stay valid
// only while that vector is unchanged.
std::vector<const PassiveFx*> Unit::fx_of(const std::string& type) const {
    std::vector<const PassiveFx*> out;
    for (const PassiveFx& f : fx)
        if (f.type == type) out.push_back(&f);
    return out;
}

int Unit::passive_speed() const {
    // Summed in 64 bits, so that many large values cannot overflow before the clamp.
    int64_t sum = 0;
    for (const PassiveFx& f : fx)
        if (f.kind == PassiveFx::Kind::SPEED) sum += f.ivalue();
    return static_cast<int>(std::clamp<int64_t>(sum, -1000000, 1000000));
}

Skill* Unit::defense() const { return defense_id.empty() ? nullptr : skill(defense_id); }

Skill* Unit::ego() const { return ego_id.empty() ? nullptr : skill(ego_id); }

// Potency counts only while the stack has count left. An id of -1, as for an unknown key, reads as
// 0.
int Unit::pot(int status_id) const {
    if (status_id < 0 || status_id >= Status::COUNT) return 0;
    const StatusStack& s = statuses[static_cast<size_t>(status_id)];
    return s.cnt > 0 ? s.pot : 0;
}

int Unit::cnt(int status_id) const {
    if (status_id < 0 || status_id >= Status::COUNT) return 0;
    return statuses[static_cast<size_t>(status_id)].cnt;
}

// Draws without replacement: the bag is refilled and shuffled only once it is empty, so a deck of
// 6 gives all six entries before a new round. The shuffle uses the passed generator, so an extra
// draw shifts later random results. Returns nullptr when no deck id has a skill.
Skill* Unit::draw_skill(Rng& rng) {
    if (bag.empty()) {
        for (const std::string& sid : deck)
            if (Skill* s = skill(sid)) bag.push_back(s);
        rng.shuffle(bag);
    }
    if (bag.empty()) return nullptr;
    Skill* top = bag.back();
    bag.pop_back();
    return top;
}

// Goes on the back, where draw_skill takes from, so a returned skill is the next one drawn.
void Unit::return_skill(Skill* s) {
    if (s) bag.push_back(s);
}

void Unit::add_status(int status_id, int p, int c) {
    if (status_id < 0 || status_id >= Status::COUNT) return;
    // Ignored only when both are non-positive, so a negative potency with a positive count still
    // weakens a stack.
    if (p <= 0 && c <= 0) return;
    StatusStack& s = statuses[static_cast<size_t>(status_id)];
    s.pot = static_cast<int>(std::clamp<int64_t>(int64_t{s.pot} + p, -NUM_LIMIT, NUM_LIMIT));
    if (Status::is_one_turn(status_id)) {
        s.cnt = 1;
    } else {
        // Adding 2 potency and 1 count to a stack of 3 and 2 gives 5 and 3. Potency given with no
        // count on an empty stack gets count 1; with count 0 it would read as absent.
        s.cnt = static_cast<int>(std::min<int64_t>(int64_t{s.cnt} + std::max(c, 0), NUM_LIMIT));
        if (s.cnt <= 0) s.cnt = 1;
    }
    // A stack without potency does nothing and would only linger until its first tick.
    if (s.pot <= 0) s = StatusStack{};
}

// Uses up one count and returns the potency that applied. A stack of 4 with count 1 returns 4 and
// is cleared, so the value must be saved before the reset.
int Unit::tick(int status_id) {
    if (status_id < 0 || status_id >= Status::COUNT) return 0;
    StatusStack& s = statuses[static_cast<size_t>(status_id)];
    if (s.cnt <= 0) return 0;
    int noted = s.pot;
    s.cnt -= 1;
    if (s.cnt <= 0 || s.pot <= 0) s = StatusStack{};
    return noted;
}

void Unit::remove_status(int status_id) {
    if (status_id < 0 || status_id >= Status::COUNT) return;
    statuses[static_cast<size_t>(status_id)] = StatusStack{};
}

// Returns the change that really happened, which is smaller than asked near a bound and 0 for a
// unit without SP.
int Unit::change_sp(int amount) {
    if (!uses_sp) return 0;
    int64_t next = std::clamp<int64_t>(int64_t{sp} + amount, SP_MIN, SP_MAX);
    int change = static_cast<int>(next - sp);
    sp = static_cast<int>(next);
    return change;
}

double Unit::heads_chance(double bonus) const {
    // One SP is worth one percentage point: 20 SP gives 0.7. With 30 SP and a bonus of 0.2 the sum
    // is 1.0, cut to 0.95, so neither side of a coin is ever certain.
    double p = 0.5 + (uses_sp ? sp / 100.0 : 0.0) + bonus;
    return std::clamp(p, 0.05, 0.95);
}

double Unit::damage_mult(int dtype_id, const std::string& sin) const {
    // Stagger replaces the resistances instead of multiplying them, so even a resistant unit takes
    // double.
    if (staggered()) return 2.0;
    double m = (dtype_id >= 0 && dtype_id < 3) ? res_dmg[static_cast<size_t>(dtype_id)] : 1.0;
    if (!res_sin.empty()) {
        auto it = res_sin.find(sin);
        // The factors multiply: 1.5 for the damage type and 0.5 for the sin give 0.75. A sin
        // without an entry changes nothing.
        if (it != res_sin.end()) m *= it->second;
    }
    return m;
}

// The shield absorbs first, protection cuts what is left, and the rest comes off HP. With shield 5
// and protection 3, a hit of 50 leaves 45, then (45 x 7 + 5) / 10 = 32. Swapping the first two
// steps would change the result.
DamageResult Unit::take_damage(int amount) {
    DamageResult r;
    amount = std::max(amount, 0);
    if (shield > 0) {
        r.absorbed = std::min(shield, amount);
        shield -= r.absorbed;
        amount -= r.absorbed;
    }
    int prot = pot(Status::PROTECTION);
    // In whole tenths, halves up: as a real, 45 x 0.7 falls a hair short of 31.5.
    if (prot > 0) amount = static_cast<int>((int64_t{amount} * std::max(0, 10 - prot) + 5) / 10);
    int before = hp;
    hp = std::max(0, hp - amount);
    // Counts HP really lost, so a hit of 32 on a unit with 10 HP reports 10.
    r.dealt = before - hp;
    // Marks are shares of max HP. All marks reached by one hit go together for a single stagger:
    // with 0.55 and 0.25, falling to 0.2 uses up both. While the unit is staggered none are
    // removed, so a mark passed then can still trigger on a later hit.
    if (alive() && !staggered()) {
        double ratio = hp_ratio();
        auto crossed = [ratio](double mark) { return ratio <= mark; };
        auto it = std::remove_if(stagger_marks.begin(), stagger_marks.end(), crossed);
        if (it != stagger_marks.end()) {
            stagger_marks.erase(it, stagger_marks.end());
            stagger_turns = 2;
            r.stagger = true;
        }
    }
    return r;
}

int Unit::heal(int amount) {
    if (amount <= 0) return 0;
    int before = hp;
    hp = static_cast<int>(std::min<int64_t>(int64_t{hp} + amount, max_hp));
    // HP already above max_hp is kept rather than cut down by a heal. At 95 of 100, healing 10
    // returns 5.
    hp = std::max(hp, before);
    return hp - before;
}

// Clears what the last fight left behind but does not touch HP, so damage carries over. Emptying
// the bag makes the next draw start from a full, newly shuffled deck.
void Unit::reset_for_fight(int start_sp) {
    statuses = {};
    // Marks used up earlier come back from the saved list; a unit with no saved marks keeps its
    // current ones.
    if (!base_stagger.empty()) stagger_marks = base_stagger;
    stagger_turns = 0;
    panic_turns = 0;
    shield = 0;
    perm_power = 0;
    panicked = false;
    bag.clear();
    sp = uses_sp ? std::clamp(start_sp, SP_MIN, SP_MAX) : 0;
}
