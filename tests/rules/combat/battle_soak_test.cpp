// Thousands of seeded fights with random legal plans: the invariants that must hold after every
// turn, whatever the dice do, and exact replays by seed.
#include "combat/battle_logic.hpp"
#include "combat/rng.hpp"
#include "combat_fixture.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace combat_fixture;

namespace {

Json fx(const char* type, Json extra = Json::object()) {
    // `extra` is the function's own copy, so adding the type leaves the caller's object as it was.
    extra["type"] = type;
    return extra;
}

Json eff(const char* when, const char* status, int pot, int cnt, const char* target = "target") {
    return Json{{"when", when}, {"status", status}, {"pot", pot}, {"cnt", cnt}, {"target", target}};
}

Json sk(const char* sin, const char* dtype, int base, int coin, int coins, Json effects = Json::array()) {
    return Json{{"sin", sin}, {"dtype", dtype}, {"base", base}, {"coin", coin}, {"coins", coins}, {"effects", effects}};
}

// Six allies whose skills and passives between them use every status, trigger and fx type.
const std::vector<Json>& ally_pool() {
    // Built once on first use and handed out by reference. The order of the six records matters,
    // because `play_run` picks them by position.
    static const std::vector<Json> pool = [] {
        std::vector<Json> pool;
        // The ego costs gloom and sloth, the same sins its three skills carry, so using those
        // skills can earn what the ego needs.
        pool.push_back(ally_record(
            Json{{"sinner", "melody"},
                 {"hp", 60},
                 {"speed", {4, 8}},
                 {"level", 3},
                 {"stagger", {0.6, 0.3}},
                 {"skills",
                  {sk("gloom", "pierce", 3, 3, 2, {eff("heads_hit", "bleed", 1, 1)}),
                   sk("sloth", "slash", 4, 4, 2, {eff("use", "haste", 1, 0, "self"), eff("hit", "sinking", 1, 1)}),
                   sk("gloom", "slash", 5, 3, 3, {eff("hit", "bleed", 2, 1)})}},
                 {"defense", Json{{"kind", "evade"}, {"sin", "sloth"}, {"base", 5}, {"coin", 6}, {"coins", 1}}},
                 {"ego", Json{{"sin", "gloom"},
                              {"base", 12},
                              {"coin", 5},
                              {"coins", 3},
                              {"cost", {{"gloom", 4}, {"sloth", 2}}},
                              {"effects", {eff("hit", "bleed", 3, 1)}}}},
                 {"passives",
                  {Json{{"fx",
                         {fx("dmg", {{"value", 0.2}, {"cond", {{"one_sided", true}}}}),
                          fx("turn_status", {{"status", "haste"}, {"pot", 2}, {"cond", {{"sp_below", 1}}}})}}}}}}));
        // `ally_down` needs a teammate to fall, so it has no part in a party of one.
        pool.push_back(ally_record(
            Json{{"sinner", "yaksovic"},
                 {"hp", 88},
                 {"speed", {3, 6}},
                 {"level", 3},
                 {"stagger", {0.5, 0.25}},
                 {"skills",
                  {sk("wrath", "blunt", 4, 3, 2, {eff("heads_hit", "rupture", 1, 1)}),
                   sk("wrath", "blunt", 5, 4, 2, {eff("use", "power", 1, 0, "self"), eff("hit", "rupture", 1, 1)}),
                   sk("gluttony", "blunt", 4, 3, 4, {eff("clash_win", "rupture", 2, 1)})}},
                 {"defense", Json{{"kind", "guard"}, {"sin", "pride"}, {"base", 7}, {"coin", 5}, {"coins", 1}}},
                 {"passives",
                  {Json{{"fx",
                         {fx("turn_status", {{"status", "power"}, {"pot", 2}, {"cond", {{"hp_below", 0.6}}}}),
                          fx("ally_down", {{"perm_power", 1}, {"sp", 15}}),
                          fx("power", {{"value", 1}, {"cond", {{"sin", "wrath"}}}})}}}}}}));
        // The `do` effect on the lust skill is written out as raw Json because `eff` always puts
        // in a status, a pot and a cnt, none of which an SP gift has.
        pool.push_back(ally_record(
            Json{{"sinner", "koi"},
                 {"hp", 80},
                 {"speed", {3, 6}},
                 {"level", 4},
                 {"stagger", {0.5, 0.25}},
                 {"skills",
                  {sk("sloth", "slash", 4, 4, 2,
                      {Json{{"when", "heads_hit"}, {"target", "self"}, {"status", "poise"}, {"pot", 2}, {"cnt", 1}}}),
                   sk("pride", "slash", 5, 3, 3, {eff("use", "protection", 2, 0, "allies")}),
                   sk("lust", "slash", 6, 5, 2,
                      {Json{{"when", "use"}, {"target", "allies"}, {"do", "sp"}, {"amount", 3}}})}},
                 {"defense", Json{{"kind", "guard"}, {"sin", "sloth"}, {"base", 6}, {"coin", 4}, {"coins", 1}}},
                 {"passives",
                  {Json{{"fx",
                         {fx("sp_loss_mult", {{"value", 0.5}}),
                          fx("turn_status", {{"status", "poise"}, {"pot", 1}, {"cnt", 1}}),
                          fx("turn_sp_lowest_ally", {{"value", 5}}),
                          fx("power", {{"value", 1}, {"cond", {{"sp_above", 19}}}})}}}}}}));
        // Covers the kill trigger twice, as a skill effect that heals 6 and as a passive that
        // gives 15 SP and heals 5.
        pool.push_back(ally_record(Json{
            {"sinner", "scarlet"},
            {"hp", 72},
            {"speed", {4, 7}},
            {"level", 3},
            {"stagger", {0.55, 0.25}},
            {"skills",
             {sk("pride", "pierce", 3, 4, 2, {eff("hit", "burn", 1, 1)}),
              sk("wrath", "pierce", 4, 3, 3, {eff("hit", "bind", 1, 0)}),
              sk("lust", "pierce", 5, 5, 2,
                 {eff("hit", "burn", 2, 2),
                  Json{{"when", "kill"}, {"target", "self"}, {"do", "heal"}, {"amount", 6}}})}},
            {"defense", Json{{"kind", "evade"}, {"sin", "pride"}, {"base", 4}, {"coin", 6}, {"coins", 1}}},
            {"ego",
             Json{{"sin", "pride"}, {"base", 13}, {"coin", 6}, {"coins", 3}, {"cost", {{"pride", 4}, {"wrath", 2}}}}},
            {"passives",
             {Json{{"fx",
                    {fx("dmg", {{"value", 0.25}, {"cond", {{"target_weak", true}}}}),
                     fx("kill", {{"sp", 15}, {"heal", 5}}),
                     fx("status_bonus", {{"status", "burn"}, {"value", 1}})}}}}}}));
        // The gluttony effect names coin 0, a key that `eff` does not write, hence the raw Json.
        // `start_status` takes effect during setup, before the first turn.
        pool.push_back(ally_record(
            Json{{"sinner", "nekomata"},
                 {"hp", 66},
                 {"speed", {5, 8}},
                 {"level", 3},
                 {"stagger", {0.6, 0.3}},
                 {"skills",
                  {sk("lust", "pierce", 3, 3, 2, {eff("hit", "bleed", 1, 1)}),
                   sk("envy", "pierce", 4, 4, 2, {eff("use", "haste", 2, 0, "self")}),
                   sk("gluttony", "pierce", 5, 4, 3,
                      {Json{{"when", "hit"}, {"coin", 0}, {"status", "bleed"}, {"pot", 3}, {"cnt", 1}}})}},
                 {"defense", Json{{"kind", "evade"}, {"sin", "lust"}, {"base", 5}, {"coin", 5}, {"coins", 1}}},
                 {"passives",
                  {Json{{"fx",
                         {fx("clash_win", {{"sp", 5}, {"status", "haste"}, {"pot", 1}}),
                          fx("start_status", {{"status", "haste"}, {"pot", 3}}),
                          fx("dmg", {{"value", 0.15}, {"cond", {{"target_status", "bleed"}}}}),
                          fx("speed", {{"value", 1}}), fx("heads", {{"value", 0.05}})}}}}}}));
        // Sits right after nekomata so that `partner_power` comes into play: parties are
        // consecutive records, and any party that reaches velvet from an earlier start contains
        // both. The pride skill has a negative coin: three times -2 against a base of 5 comes to
        // -1, which gives the power check in `play_fight` a low case to work on.
        pool.push_back(ally_record(
            Json{{"sinner", "velvet"},
                 {"hp", 92},
                 {"speed", {2, 5}},
                 {"level", 3},
                 {"stagger", {0.5, 0.25}},
                 {"skills",
                  {sk("gloom", "slash", 4, 3, 2, {eff("hit", "sinking", 2, 1)}),
                   sk("pride", "slash", 5, -2, 3, {eff("use", "protection", 1, 0, "self")}),
                   sk("sloth", "slash", 6, 4, 2, {eff("hit", "bind", 2, 0)})}},
                 {"defense", Json{{"kind", "guard"}, {"sin", "gloom"}, {"base", 8}, {"coin", 4}, {"coins", 1}}},
                 {"ego", Json{{"sin", "gloom"}, {"base", 14}, {"coin", 5}, {"coins", 2}, {"cost", {{"gloom", 3}}}}},
                 {"passives",
                  {Json{{"fx",
                         {fx("partner_power", {{"with", "nekomata"}, {"value", 1}}),
                          fx("dmg", {{"value", 0.25}, {"cond", {{"target_staggered", true}}}})}}}}}}));
        return pool;
    }();
    return pool;
}

// The enemy skills by key. `soak_enemy` draws from the first six by name and sets `dodge` as a
// defense, so a key renamed here must be renamed there too; the skill source returns null for a
// key it cannot find.
const Json& soak_skills() {
    static const Json table = Json{
        {"gnaw", sk("gluttony", "slash", 3, 3, 2, {eff("heads_hit", "bleed", 1, 1)})},
        {"lunge", sk("wrath", "pierce", 5, 5, 1)},
        {"dust", sk("lust", "pierce", 3, 2, 3, {eff("hit", "burn", 1, 1)})},
        {"drown", sk("gloom", "blunt", 4, 3, 2, {eff("hit", "sinking", 2, 1)})},
        {"toll", sk("pride", "blunt", 6, 4, 3, {eff("heads_hit", "rupture", 2, 1)})},
        {"second", sk("sloth", "pierce", 4, 3, 2, {eff("hit", "bind", 2, 0)})},
        {"dodge", Json{{"kind", "evade"}, {"base", 3}, {"coin", 3}, {"coins", 1}}},
    };
    return table;
}

std::unique_ptr<Unit> soak_enemy(Rng& pick, int i) {
    // A fixed set of enemy records, drawn from by each fight.
    static const std::vector<Json> records = [] {
        static const char* keys[] = {"gnaw", "lunge", "dust", "drown", "toll", "second"};
        // A generator of its own with a fixed seed. Drawing from `pick` here would use up numbers
        // on the first call alone, since the table is static, and a replay in the same process
        // would then see a different sequence.
        Rng r(99);
        std::vector<Json> out;
        for (int n = 0; n < 32; ++n) {
            Json skills = Json::array();
            // The same key may be drawn more than once. The second number of the pairs runs 1, 2,
            // 1.
            for (int k = 0; k < 3; ++k) skills.push_back(Json::array({keys[r.pick_index(6)], 1 + k % 2}));
            // Values in a braced list are evaluated from left to right, so the draws happen in the
            // order written. Reordering fields changes the whole table and with it every fight.
            Json rec = Json{{"hp", r.randi_range(60, 320)},
                            {"speed", {r.randi_range(2, 4), r.randi_range(5, 7)}},
                            {"level", r.randi_range(2, 5)},
                            {"dice", r.randi_range(1, 3)},
                            {"res", {1.0, 1.25, 0.75}},
                            {"stagger", {0.6, 0.3}},
                            {"skills", skills},
                            {"uses_sp", r.randf() < 0.2}};
            if (r.randf() < 0.2) rec["defense"] = "dodge";
            out.push_back(rec);
        }
        return out;
    }();
    // Parsed once: building thousands of enemies should not dominate the soak.
    static const std::map<std::string, Skill> parsed = [] {
        std::map<std::string, Skill> m;
        for (const auto& [key, rec] : soak_skills().items()) m.emplace(key, Skill::from_dict(key, rec));
        return m;
    }();
    // Hands out a fresh copy on each request, because the caller takes ownership through the
    // `unique_ptr` while the parsed originals stay for the next enemy.
    static const SkillSource source = [](const std::string& key) -> std::unique_ptr<Skill> {
        auto it = parsed.find(key);
        return it == parsed.end() ? nullptr : std::make_unique<Skill>(it->second);
    };
    return Unit::from_data("foe" + std::to_string(i), records[pick.pick_index(records.size())], false, source);
}

// A cheap fingerprint of one record: its type, the places of its units, its skills' ids and its numbers.
uint64_t digest(const BattleEvent& e, const std::map<const Unit*, int>& place) {
    uint64_t h = 1469598103934665603ull;
    // Each step multiplies the running value, so the order of the mixed fields counts as well as
    // their contents. The arithmetic is unsigned, where wrapping round is well defined.
    auto mix = [&h](int64_t v) { h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull; };
    mix(static_cast<int>(e.t));
    // Places stand in for pointers because a replay allocates its units at other addresses. Null
    // becomes -1, and `at` throws for a unit that is not in the map.
    for (const Unit* u : {e.unit, e.foe, e.target, e.a, e.b, e.winner, e.loser, e.src, e.dst})
        mix(u ? place.at(u) : -1);
    for (const Skill* s : {e.skill, e.sa, e.sb})
        for (char c : s ? s->id : std::string("-")) mix(c);
    for (const ClashRound& r : e.rounds)
        for (int64_t v : {static_cast<int64_t>(r.fa), static_cast<int64_t>(r.fb), int64_t{r.pa}, int64_t{r.pb}}) mix(v);
    for (int v : {e.n, e.amount, e.ep, e.ap, e.coin, e.power, e.dmg, e.absorbed, e.rupture, e.sinking, e.hp, e.pot,
                  e.cnt, e.sp, e.turn, int{e.heads}, int{e.crit}})
        mix(v);
    // Keeps six decimals of the multiplier: 1.25 is mixed in as 1250000.
    mix(static_cast<int64_t>(e.mult * 1e6));
    for (char c : e.status) mix(c);
    for (char c : e.sin) mix(c);
    return h;
}

// `results` gets one entry per fight and `turns` adds up over all of them. `records` stays empty
// unless the run was asked to keep them.
struct SoakRun {
    std::vector<uint64_t> records;  // a fingerprint of every record, turn by turn
    std::vector<Outcome> results;
    int turns = 0;
};

constexpr int TURN_CAP = 300;
// Also the stride between battle seeds: run 3 uses 30 to 39, so no two runs share a seed.
constexpr int FIGHTS_PER_RUN = 10;

// Plays one fight with a random legal plan each turn and checks the invariants after every turn.
void play_fight(std::vector<std::unique_ptr<Unit>>& party, Rng& pick, int64_t seed, bool keep_records, SoakRun& out) {
    // Every choice in this function comes from `pick`, while `seed` goes to the battle itself. A
    // replay depends on both, so adding, dropping or moving a draw shifts all later choices of the
    // run.
    std::vector<std::unique_ptr<Unit>> foes;
    size_t n_foes = 1 + pick.pick_index(4);
    for (size_t i = 0; i < n_foes; ++i) foes.push_back(soak_enemy(pick, static_cast<int>(i)));
    Json mods = Json::object();
    if (pick.randf() < 0.3)
        mods = Json{{"heads", 0.05},
                    {"speed", 1},
                    {"start_sp", 15},
                    {"start_poise", 3},
                    {"start_res", 3},
                    {"status_bonus", {{"bleed", 1}}},
                    {"sin_power", {{"wrath", 1}}}};

    BattleLogic logic;
    std::vector<Unit*> allies;
    for (auto& u : party) allies.push_back(u.get());
    // The party keeps ownership of the allies and lends raw pointers; the foes are moved into
    // `logic` and die with it. From here on they are reached through `logic.enemies`, as `foes` no
    // longer holds them.
    logic.setup(allies, std::move(foes), mods, seed);
    int ended_calls = 0;
    logic.ended.push_back([&](bool) { ++ended_calls; });

    // These sets hold every address a record may point to. The two checks below compare addresses
    // without following them, so even a dangling pointer can be reported instead of being read.
    std::set<const Unit*> units(allies.begin(), allies.end());
    std::set<const Skill*> skills;
    for (Unit* u : logic.enemies) units.insert(u);
    for (const Unit* u : units)
        for (const auto& [id, s] : u->skills) skills.insert(s.get());

    std::map<const Unit*, int> place;
    for (size_t i = 0; i < logic.allies.size(); ++i) place[logic.allies[i]] = static_cast<int>(i);
    // Enemies start at 100, well clear of the at most six allies, so no two units share a number.
    for (size_t i = 0; i < logic.enemies.size(); ++i) place[logic.enemies[i]] = 100 + static_cast<int>(i);
    auto live_unit = [&](const Unit* u) { return u == nullptr || units.count(u) > 0; };
    auto live_skill = [&](const Skill* s) { return s == nullptr || skills.count(s) > 0; };

    while (logic.result == Outcome::none && logic.turn < TURN_CAP) {
        logic.begin_turn();
        // Fetched after `begin_turn`, which rolls the dice. The list is empty when no enemy has a
        // die this turn, hence the checks before each index into it.
        std::vector<Slot*> foe_dice = logic.enemy_slots();
        for (Slot* d : logic.ally_slots()) {
            double r = pick.randf();
            // Splits one draw into 60% first option, 20% second option, 10% defense and 10% ego. A
            // draw of 0.85, for instance, picks the defense.
            Skill* choice = r < 0.6   ? d->options[0]
                            : r < 0.8 ? d->options[1]
                            : r < 0.9 ? d->unit->defense()
                                      : d->unit->ego();
            // Null when the unit has no ego, as with koi. The result of `choose_skill` is ignored
            // on purpose: an ego that cannot be paid is refused, and the die simply goes into the
            // turn as it was.
            if (choice) logic.choose_skill(*d, choice);
            if (!foe_dice.empty() && pick.randf() < 0.7)
                logic.set_target(*d, foe_dice[pick.pick_index(foe_dice.size())]);
            // The odds are thrown away; the call just has to cope with any plan, including a die
            // that has no skill yet.
            if (!foe_dice.empty() && pick.randf() < 0.05) logic.clash_odds(*d, *foe_dice[0], 50);
        }
        const auto& events = logic.resolve();
        ++out.turns;

        // A fight can be decided before the turn reaches its end record, so this flag tells the
        // checks below which rules apply.
        bool turn_ended = false;
        for (const BattleEvent& e : events) {
            for (const Unit* u : {e.unit, e.foe, e.target, e.a, e.b, e.winner, e.loser, e.src, e.dst})
                EXPECT_TRUE(live_unit(u)) << "seed " << seed;
            for (const Skill* s : {e.skill, e.sa, e.sb}) EXPECT_TRUE(live_skill(s)) << "seed " << seed;
            if (e.t == EventType::TURN_END) turn_ended = true;
            if (e.t == EventType::HIT) {
                EXPECT_GE(e.power, 0);
            }
            // A change of zero, such as a gain when SP is already at its limit, must not produce a
            // record.
            if (e.t == EventType::SP) {
                EXPECT_NE(e.amount, 0);
            }
            if (keep_records) out.records.push_back(digest(e, place));
        }
        // An undecided turn must close with its end record somewhere in the list; a decided one
        // must have the win or loss as its very last record.
        if (logic.result == Outcome::none) {
            EXPECT_TRUE(turn_ended) << "seed " << seed;
        } else {
            EXPECT_TRUE(events.back().t == EventType::WIN || events.back().t == EventType::LOSE) << "seed " << seed;
        }
        for (const Unit* u : units) {
            EXPECT_GE(u->hp, 0);
            EXPECT_LE(u->hp, u->max_hp);
            // Units without SP must stay at exactly 0, whatever effects hit them. Among the
            // enemies about one record in five uses it.
            if (u->uses_sp) {
                EXPECT_GE(u->sp, Unit::SP_MIN);
                EXPECT_LE(u->sp, Unit::SP_MAX);
            } else {
                EXPECT_EQ(u->sp, 0);
            }
            // Shields last for one turn, so they are checked when the end of the turn was reached;
            // a fight cut off by its last blow may leave some standing.
            if (turn_ended) {
                EXPECT_EQ(u->shield, 0) << "seed " << seed;
            }
        }
        for (int r : logic.res) {
            EXPECT_GE(r, 0);
            EXPECT_LE(r, BattleLogic::RES_MAX);
        }
        // Stops at the first broken turn to keep the output short. The fight may then be
        // undecided, so the two checks after the loop can fail as well; the earlier message is the
        // one to follow.
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_NE(logic.result, Outcome::none) << "seed " << seed << " undecided after " << TURN_CAP << " turns";
    // The callback must fire once per fight: not again on a later turn, and not zero times.
    EXPECT_EQ(ended_calls, 1) << "seed " << seed;
    out.results.push_back(logic.result);
}

// A run: one party fights FIGHTS_PER_RUN fights in a row, keeping HP and marks between them the
// way the tower does, and is patched up to full HP after each.
SoakRun play_run(int64_t run, bool keep_records) {
    // The whole run follows from `run`, which is what makes it repeatable. Run 0 seeds with 1, run
    // 2 with 15839.
    Rng pick(static_cast<uint64_t>(run) * 7919 + 1);
    const std::vector<Json>& pool = ally_pool();
    std::vector<std::unique_ptr<Unit>> party;
    size_t n_allies = 1 + pick.pick_index(6);
    for (size_t i = 0; i < n_allies; ++i)
        party.push_back(Unit::from_id("ally" + std::to_string(i), pool[(i + static_cast<size_t>(run)) % pool.size()]));
    SoakRun out;
    for (int f = 0; f < FIGHTS_PER_RUN && !::testing::Test::HasFailure(); ++f) {
        play_fight(party, pick, run * FIGHTS_PER_RUN + f, keep_records, out);
        // Raises fallen allies as well, since setup passes over a unit at 0 HP. Nothing but HP is
        // reset here.
        for (auto& u : party) u->hp = u->max_hp;
    }
    return out;
}

}  // namespace

TEST(CombatSoak, SeededFightsKeepInvariantsAndReplayExactly) {
    int wins = 0, losses = 0;
    for (int64_t run = 0; run < 200 && !HasFailure(); ++run) {
        // Every tenth run is played twice, 20 of the 200. Fingerprints are kept for those alone,
        // which spares the memory for the rest.
        bool replay = run % 10 == 0;
        SoakRun first = play_run(run, replay);
        // Counts first plays, not replays, and files anything other than a win under losses.
        for (const Outcome r : first.results) (r == Outcome::win ? wins : losses)++;
        if (replay) {
            // Builds a new party and a new generator from the run number, so nothing carries over
            // from the first play except the static tables, which do not change.
            SoakRun again = play_run(run, true);
            EXPECT_EQ(first.turns, again.turns) << "run " << run;
            EXPECT_EQ(first.results, again.results) << "run " << run;
            EXPECT_EQ(first.records, again.records) << "run " << run;
        }
    }
    // Both outcomes occur, so the fights are real contests rather than a rigged rule.
    EXPECT_GT(wins, 0);
    EXPECT_GT(losses, 0);
}
