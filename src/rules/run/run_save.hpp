#pragma once
// The run kept on disk, so that closing the window, a crash or a power cut never costs a climb. The
// run is written whole at its stable points (see RunAt) through the profile's safe store (temporary
// file, flush, rename, kept backup) and read back all or nothing: a file that is damaged, hostile,
// from a newer build or naming an ID the profile no longer has never changes the game at all.
//
// A battle is never saved half-way: the run is written before the battle's seed is drawn, so a
// battle left by quitting starts again from its beginning with the party as it entered and the same
// enemies, dice and coins. Quitting never changes what the same plans would win.

#include "combat/record.hpp"

#include <string>

class Game;

/// Where a saved run picks up.
enum class RunAt {
    map,      ///< on the map, no room open
    room,     ///< in a rest, event, merchant or treasure room whose choice is not made yet
    upgrade,  ///< a builder's upgrade pick of the room being played waits (not drawn yet)
    battle,   ///< the room's battle, from its beginning
    reward,   ///< a won battle's reward waits (not drawn yet)
    door,     ///< after a guardian's reward, the exit door waits for an answer
};

class RunSave {
public:
    /// The file format; a file of a higher version is refused whole.
    static constexpr int VERSION = 1;
    static constexpr const char* RUN_FILE = "run.json";
    static constexpr const char* TEST_RUN_FILE = "test_run.json";

    /// The run file beside the profile file `profile_path` (the tests' profile has its own).
    static std::string path_beside(const std::string& profile_path);

    /// The run of `g` as the run file holds it.
    static Json encode(const Game& g);
    /// Whether `file` is a whole run `g` can play on: every field present and in range, every key
    /// known, every ID owned. When `commit` is true and it is, the run replaces `g`'s; otherwise `g`
    /// is untouched. `why` (when given) names the first fault. Never throws.
    static bool decode(const Json& file, Game& g, bool commit, std::string* why = nullptr);

    /// The word of a stop in the file, and back (nullopt-like `false` for an unknown word).
    static const char* at_key(RunAt at);
    static bool at_from_key(const std::string& key, RunAt& at);
};
