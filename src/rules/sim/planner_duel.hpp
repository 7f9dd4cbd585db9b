#pragma once
// Head-to-head fights between the scripted players: every player fights the very same seeded
// battles (the same party, enemies and battle seed), so a table of win rates and turns tells which
// one plans better, floor by floor.

#include "combat/record.hpp"
#include "combat/room_type.hpp"
#include "combat/search_planner.hpp"
#include "sim/run_simulator.hpp"

#include <cstdint>
#include <string>
#include <vector>

/// One kind of fight of the table: a room of a floor of the tower, fought by the six base IDs.
struct DuelCase {
    int floor = 1;
    RoomType room = RoomType::fight;  ///< a battle room
    double hp = 1.0;                  ///< the party's HP ratio at the start
};

/// How one player did in one kind of fight.
struct DuelScore {
    int fights = 0;
    int wins = 0;
    int64_t turns = 0;     ///< summed over the fights
    double hp_left = 0.0;  ///< the party's HP ratio at the end, summed over the fights

    double win_rate() const { return fights ? static_cast<double>(wins) / fights : 0.0; }
    double mean_turns() const { return fights ? static_cast<double>(turns) / fights : 0.0; }
    double mean_hp_left() const { return fights ? hp_left / fights : 0.0; }
};

/// The table: one row per case, one column per player.
struct DuelTable {
    std::vector<SimPolicy> players;
    std::vector<DuelCase> cases;
    std::vector<std::vector<DuelScore>> scores;  ///< [case][player]

    /// A player's scores over every case.
    DuelScore total(size_t player) const;
    Json to_json() const;
    std::string to_text() const;
};

class PlannerDuel {
public:
    /// A battle undecided after this many turns counts as lost.
    static constexpr int TURN_CAP = 300;

    /// The cases of the standard table: the hard rooms of several floors, the party somewhat hurt.
    static std::vector<DuelCase> standard_cases();

    /// Fights `fights` seeded battles of every case with every player; the same seed gives the same
    /// table.
    static DuelTable run(const std::vector<SimPolicy>& players, const std::vector<DuelCase>& cases, int fights,
                         uint64_t seed, const SearchOptions& search = {});

    /// One battle of a case with one player; `seed` decides the enemies and the battle's draws.
    static DuelScore fight(SimPolicy player, const DuelCase& c, uint64_t seed, const SearchOptions& search = {});
};
