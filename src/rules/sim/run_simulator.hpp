#pragma once
// Plays whole runs without a screen, with a scripted player, so that designers can measure how hard
// the tower is and tests can drive every run operation end to end. The player's choices follow a
// fixed, simple policy (see `SimPolicy`). The game's generator makes exactly the draws a player's run
// through the screens makes; the scripted player's own random choices come from a generator of its
// own, seeded from a copy of the game's at the start of each run. One seed always replays the same runs.
//
// The scripted player on the map: rest when the party's mean HP ratio is below 0.6 and a rest can be
// reached; else the merchant when the cinders cover its cheapest price; else a fight, then an event,
// then a treasure, then an elite, then anything reachable. At a rest it heals when hurt (mean HP ratio
// below 0.75) and otherwise levels (tower) or trains (builder). In an event it takes a uniformly chosen
// affordable choice. At a merchant it mends when hurt and then buys cards left to right while they are
// affordable. It always takes the first gift or upgrade offered, and in a builder run takes an exit
// door from floor 7 on.

#include "combat/battle_logic.hpp"
#include "combat/record.hpp"
#include "combat/search_planner.hpp"
#include "run/game.hpp"
#include "sim/run_values.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// How the scripted player plans each battle turn.
enum class SimPolicy {
    automatic,  ///< the battle core's own automatic plan
    greedy,     ///< per die, the option with the best clash odds; a guard when every option loses badly
    search,     ///< the search planner: whole plans tried on forks of the fight
};

/// The result of one simulated run.
struct RunOutcome {
    bool won = false;                      ///< tower cleared, or build forged
    std::string sinner;                    ///< builder runs: the Sinner who climbed; "" in the tower
    int floor_reached = 1;                 ///< the highest floor stood on
    int death_floor = 0;                   ///< 0 when the run was not lost
    RoomType death_room = RoomType::none;  ///< room type of the lost battle
    std::vector<int> battle_turns;
    int64_t cinders_earned = 0;
    int64_t tokens_earned = 0;
    double wall_ms = 0.0;
    /// Each boss room entered: its floor, the party's mean HP ratio on entering it and, when won, on
    /// leaving it (before the after-fight heal); -1 when lost.
    struct BossVisit {
        int floor = 0;
        double hp_in = 0.0;
        double hp_out = -1.0;
    };
    std::vector<BossVisit> boss_hp;
    std::vector<std::string> gifts;  ///< held at the end
    std::vector<std::string> ids;    ///< the party's IDs (builder: the Sinner's key)
};

/// Sums of many runs.
struct SimReport {
    Mode mode = Mode::tower;
    std::string policy;
    std::string difficulty = "standard";
    uint64_t seed = 0;
    int runs = 0;
    int wins = 0;
    std::vector<int> reached;  ///< index f-1: runs that stood on floor f
    std::vector<int> died;     ///< index f-1: runs lost on floor f
    int64_t battles = 0;
    int64_t turns = 0;
    int max_turns = 0;
    int64_t cinders = 0;
    int64_t tokens = 0;
    double wall_ms = 0.0;
    std::map<std::string, int> causes;                     ///< "floor F room" -> lost runs
    std::map<std::string, std::pair<int, int>> by_sinner;  ///< Sinner ("" for the tower) -> runs, wins
    /// Boss floor -> runs entering it, summed HP ratio on entering, runs winning it, summed HP ratio left.
    struct BossSums {
        int runs = 0;
        double hp_in = 0.0;
        int wins = 0;
        double hp_out = 0.0;
    };
    std::map<int, BossSums> boss_hp;
    std::map<std::string, int> winner_gifts;  ///< gift -> won runs that held it
    std::map<std::string, int> winner_ids;    ///< ID -> won runs that had it in the party

    void add(const RunOutcome& run);
    /// The same figures as one JSON object. Wall times are left out when `with_times` is false,
    /// so that two reports of one seed compare equal.
    Json to_json(bool with_times = true) const;
    /// A short readable report.
    std::string to_text() const;
};

/// Raised when a run or a battle trips its safety cap: a bug, never a result.
struct SimCapExceeded {
    std::string what;
};

class RunSimulator {
public:
    /// A battle undecided after this many turns is an error.
    static constexpr int TURN_CAP = 300;
    /// A run that enters more rooms than this is an error.
    static constexpr int ROOM_CAP = 400;

    RunSimulator(Game& game, SimPolicy policy, const SearchOptions& search = {})
        : game_(&game), policy_(policy), search_(search) {}

    /// Plays one run of `mode` (a builder run for `sinner`) to its end.
    /// Throws SimCapExceeded when a cap trips.
    RunOutcome play_run(Mode mode, const std::string& sinner);

    /// Starts a run of `mode` (a builder run for `sinner`) to be played room by room.
    void start_run(Mode mode, const std::string& sinner);
    /// Chooses a room, enters it and plays it out, the battle and its reward included; false once
    /// the run is over (then nothing more is played). Throws SimCapExceeded when a battle's cap trips.
    bool play_room(RunOutcome& out);

    /// Goes on playing in `game`, which holds the run where this player left it (a saved run loaded
    /// into a fresh game): from its stop (`Game::run_at`) to the end of the run, as `play_run` would
    /// have. Returns the finished outcome, `out` being what was counted before the stop.
    RunOutcome resume(Game& game, RunOutcome out);

    /// Called at the end of every run, before the run is ended, with its outcome.
    std::function<void(const RunOutcome&)> at_end;

    /// What the scripted player chose in this run, in order: "room ID", "rest", "steel", "train",
    /// "choice I" (an event's choice), "mend", "buy I", "pick 0" (the first gift or upgrade offered;
    /// nothing when it skipped) and "exit door".
    std::vector<std::string> moves;

    /// Sees the fight after each turn has begun (resolved false) and after it was resolved (true).
    using TurnWatcher = std::function<void(const BattleLogic&, bool resolved)>;

    /// Fights the battle of the current room to its end with the policy's plans and settles it with
    /// `on_battle_end`. Returns the number of turns.
    int fight(const TurnWatcher& watch = {});

    /// Plans every ally die of the current turn by the greedy rule.
    static void plan_greedy(BattleLogic& battle);
    /// Plans the current turn by `policy` (nothing for automatic plans); `seed` feeds the search only.
    static void plan_turn(SimPolicy policy, BattleLogic& battle, uint64_t seed, const SearchOptions& search = {});

    static const char* policy_name(SimPolicy p) {
        return p == SimPolicy::greedy ? "greedy" : p == SimPolicy::search ? "search" : "auto";
    }

private:
    int _choose_room(const std::vector<int>& choices);
    void _play_room(RoomType type, RunOutcome& out);
    void _battle(RunOutcome& out);
    bool _after_battle(RunOutcome& out);  // false when the run is over
    bool _at_door();                      // false when the player takes the exit door
    RunOutcome _finish(RunOutcome out, Mode mode, const std::string& sinner);
    void _rest();
    void _event(RunOutcome& out);
    void _shop();
    void _treasure(RunOutcome& out);
    void _upgrade();
    void _seed_choices();
    double _party_health() const;
    // The search player's value estimates away from battle (the other players keep their rules).
    RunSituation _situation() const;
    size_t _best_gift(const std::vector<std::string>& gifts) const;
    size_t _best_offer(const std::vector<Json>& offers) const;
    void _gain_cinders(int64_t before, RunOutcome& out) const;

    Game* game_;
    std::vector<RunOutcome::BossVisit> boss_hp_;  // of the run being played
    SimPolicy policy_;
    SearchOptions search_;
    Rng choice_rng_;  // the scripted player's own choices, never the game's draws
    bool choices_seeded_ = true;
    int64_t tokens_before_ = 0;
    std::chrono::steady_clock::time_point started_{};
    bool run_over_ = false;
    bool run_won_ = false;
};
