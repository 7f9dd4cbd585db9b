#pragma once
// The proof that a saved run holds everything that decides what comes next: one seeded run played
// twice by the same scripted player, straight through, and once more stopped at a stable point, its
// run file written, read into a fresh game (seeded differently) and played to the end. Both plays
// must finish in the same state: the same party, map, gifts, build, cinders, generator and profile.

#include "combat/difficulty.hpp"
#include "combat/record.hpp"
#include "sim/run_simulator.hpp"

#include <cstdint>
#include <string>

/// What one double play found.
struct ResumeCheck {
    bool same = false;   ///< both plays ended alike
    int stops = 0;       ///< stable points of the straight play
    int stopped_at = 0;  ///< the stable point the second play was stopped at, 1-based
    std::string at;      ///< where that stop picks up, as the run file names it
    std::string why;     ///< what differed, or why the saved run could not be read
};

class ResumeChecker {
public:
    /// Plays the run of `mode` (a builder run for `sinner`) of `seed` both ways; the stable
    /// point to stop at is drawn from `stop_seed`. Throws SimCapExceeded when a cap trips.
    static ResumeCheck check(Mode mode, const std::string& sinner, uint64_t seed, uint64_t stop_seed,
                             Difficulty difficulty = Difficulty::standard, SimPolicy policy = SimPolicy::automatic);

    /// The state a finished run is compared by: the run as its file would hold it, the profile and
    /// how the run ended.
    static Json final_state(const Game& g, const RunOutcome& out);
};
