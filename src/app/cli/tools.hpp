#pragma once
// The headless tools of the executable: each takes the arguments after its name and returns the
// exit status (2 for arguments it cannot understand).

#include "run/file_ops.hpp"
#include "run/game.hpp"
#include "run/memory_file_ops.hpp"

#include <memory>
#include <string>
#include <vector>

int run_simulate(const std::vector<std::string>& args);
int run_inspect(const std::vector<std::string>& args);

/// A `Game` for a tool: in `user_dir` when given, else with its profile in memory only, so a tool never
/// touches the player's profile and a throwaway profile costs no disk work. Saves skip the disk flush,
/// which a tool's profile does not need and which would dominate the time of a simulation.
class ToolSession {
public:
    ToolSession() = default;
    ToolSession(const ToolSession&) = delete;
    ToolSession& operator=(const ToolSession&) = delete;

    /// Creates the game with a fixed seed; false (with a message on stderr) when it cannot be made.
    bool open(const std::string& user_dir, uint64_t seed);
    Game& game() { return *game_; }
    /// Whether the profile lives only in memory (no --user-dir).
    bool in_memory() const { return in_memory_; }

private:
    class NoFlushFiles : public FileOps {
    public:
        bool fsync(int) override { return true; }
        bool fsync_dir(const std::string&) override { return true; }
    };

    NoFlushFiles disk_;
    MemoryFileOps memory_;
    bool in_memory_ = true;
    std::unique_ptr<Game> game_;
};
