/*
 * Plays seeded battles between the base party and a floor's enemies, once for each scripted
 * player, and tabulates wins, turns and remaining HP. A row of the table belongs to a case and a
 * column to a player, and cells hold sums that are divided by the number of fights when they are
 * read. Players in a row meet the same seeds, so their differences come from the planning.
 */
#include "sim/planner_duel.hpp"

#include "combat/db.hpp"
#include "content/roster.hpp"

#include <cmath>
#include <cstdio>

std::vector<DuelCase> PlannerDuel::standard_cases() {
    return {
        {2, RoomType::elite, 0.6},    {3, RoomType::guardian, 0.6}, {4, RoomType::elite, 0.6},
        {5, RoomType::boss, 1.0},     {6, RoomType::elite, 1.0},    {7, RoomType::fight, 1.0},
        {8, RoomType::guardian, 1.0}, {9, RoomType::fight, 1.0},    {10, RoomType::boss, 1.0},
    };
}

DuelScore PlannerDuel::fight(SimPolicy player, const DuelCase& c, uint64_t seed, const SearchOptions& search) {
    // One generator supplies the enemies, the battle seed and the planning seed, in that order.
    // Reordering these draws would change the battles a given seed stands for. The player is not
    // consulted before they are made.
    Rng setup(seed);
    std::vector<std::unique_ptr<Unit>> party;
    std::vector<Unit*> allies;
    for (const std::string& sinner : Roster::ORDER) {
        const std::string key = Roster::base_id(sinner);
        party.push_back(Unit::from_id(key, rec_obj(Roster::ids(), key), Roster::sinner_name(sinner)));
        Unit& u = *party.back();
        // The cast rounds down, so 72 max HP at 0.6 starts at 43; the floor of 1 keeps a small
        // unit from starting at zero.
        u.hp = std::max(1, static_cast<int>(u.max_hp * c.hp));
        allies.push_back(&u);
    }
    BattleLogic battle;
    auto enemies = Db::encounter(Db::FLOORS, c.floor, c.room, false, setup);
    // The shift drops one bit so that the 64-bit draw fits a signed integer without turning
    // negative.
    battle.setup(allies, std::move(enemies), Db::merge_mods({}), static_cast<int64_t>(setup.next_u64() >> 1));
    const uint64_t plan_seed = setup.next_u64();
    DuelScore out;
    out.fights = 1;
    while (battle.result == Outcome::none && out.turns < TURN_CAP) {
        battle.begin_turn();
        // Mixing in the turn number gives the search a different seed each turn while keeping the
        // fight repeatable.
        RunSimulator::plan_turn(player, battle, plan_seed ^ static_cast<uint64_t>(battle.turn), search);
        battle.resolve();
        ++out.turns;
    }
    // A battle stopped by the turn cap still has the result none and so adds no win, but its turns
    // and HP are counted.
    out.wins = battle.result == Outcome::win ? 1 : 0;
    double hp = 0.0;
    for (const Unit* u : allies) hp += u->hp_ratio();
    out.hp_left = hp / static_cast<double>(allies.size());
    return out;
}

DuelTable PlannerDuel::run(const std::vector<SimPolicy>& players, const std::vector<DuelCase>& cases, int fights,
                           uint64_t seed, const SearchOptions& search) {
    DuelTable table;
    table.players = players;
    table.cases = cases;
    Rng seeds(seed);
    for (const DuelCase& c : cases) {
        std::vector<DuelScore> row(players.size());
        for (int i = 0; i < fights; ++i) {
            // Drawn outside the player loop: all players of this round get the same seed, and
            // adding a player leaves the battles unchanged.
            const uint64_t fight_seed = seeds.next_u64();
            for (size_t p = 0; p < players.size(); ++p) {
                DuelScore s = fight(players[p], c, fight_seed, search);
                row[p].fights += s.fights;
                row[p].wins += s.wins;
                row[p].turns += s.turns;
                row[p].hp_left += s.hp_left;
            }
        }
        table.scores.push_back(row);
    }
    return table;
}

DuelScore DuelTable::total(size_t player) const {
    DuelScore t;
    for (const auto& row : scores) {
        if (player >= row.size()) continue;
        t.fights += row[player].fights;
        t.wins += row[player].wins;
        t.turns += row[player].turns;
        t.hp_left += row[player].hp_left;
    }
    return t;
}

Json DuelTable::to_json() const {
    auto cell = [](const DuelScore& s) {
        return Json{{"fights", s.fights},
                    {"win_rate", s.win_rate()},
                    {"turns_mean", s.mean_turns()},
                    {"hp_left_mean", s.mean_hp_left()}};
    };
    Json rows = Json::array();
    for (size_t i = 0; i < cases.size(); ++i) {
        Json r = {{"floor", cases[i].floor}, {"room", cases[i].room}, {"party_hp", cases[i].hp}};
        // Expects scores to be filled as run() does, one row per case and one cell per player.
        // Cells are keyed by policy name, so a policy listed twice ends up with one entry.
        for (size_t p = 0; p < players.size(); ++p) r[RunSimulator::policy_name(players[p])] = cell(scores[i][p]);
        rows.push_back(r);
    }
    Json totals = Json::object();
    for (size_t p = 0; p < players.size(); ++p) totals[RunSimulator::policy_name(players[p])] = cell(total(p));
    return Json{{"cases", rows}, {"total", totals}};
}

std::string DuelTable::to_text() const {
    std::string out = "floor  room      party HP";
    char buf[160];
    for (SimPolicy p : players) {
        std::snprintf(buf, sizeof buf, " | %-6s won  turns  HP left", RunSimulator::policy_name(p));
        out += buf;
    }
    out += "\n";
    auto cells = [&](const std::vector<DuelScore>& row) {
        std::string line;
        for (const DuelScore& s : row) {
            // The widths follow the header: "%9.1f%%" takes ten characters, as do a six-character
            // name and " won".
            std::snprintf(buf, sizeof buf, " | %9.1f%%  %5.2f  %6.1f%%", 100.0 * s.win_rate(), s.mean_turns(),
                          100.0 * s.mean_hp_left());
            line += buf;
        }
        return line;
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%5d  %-8s  %7.0f%%", cases[i].floor,
                      std::string(room_key(cases[i].room)).c_str(), 100.0 * cases[i].hp);
        // The text must be appended before cells() is called, because that lambda writes into the
        // same buffer.
        out += buf;
        out += cells(scores[i]) + "\n";
    }
    std::vector<DuelScore> totals;
    // Totals add up the raw sums, so the last line weighs every fight equally instead of averaging
    // the rows' rates.
    for (size_t p = 0; p < players.size(); ++p) totals.push_back(total(p));
    std::snprintf(buf, sizeof buf, "%-5s  %-8s  %8s", "all", "", "");
    out += buf;
    out += cells(totals) + "\n";
    return out;
}
