#pragma once
// The headless tools of the executable: each takes the arguments after its name and returns the
// exit status (2 for arguments it cannot understand).

#include "run/file_ops.hpp"
#include "run/game.hpp"

#include <memory>
#include <string>
#include <vector>

int run_simulate(const std::vector<std::string>& args);
int run_inspect(const std::vector<std::string>& args);

/// A `Game` for a tool: in `user_dir` when given, else in a temporary folder removed afterwards, so a
/// tool never touches the player's profile. Saves skip the disk flush, which a throwaway profile does
/// not need and which would dominate the time of a simulation.
class ToolSession {
public:
    ToolSession() = default;
    ~ToolSession();
    ToolSession(const ToolSession&) = delete;
    ToolSession& operator=(const ToolSession&) = delete;

    /// Creates the game with a fixed seed; false (with a message on stderr) when no folder could be made.
    bool open(const std::string& user_dir, uint64_t seed);
    Game& game() { return *game_; }

private:
    class NoFlushFiles : public FileOps {
    public:
        bool fsync(int) override { return true; }
        bool fsync_dir(const std::string&) override { return true; }
    };

    NoFlushFiles files_;
    std::string temp_dir_;
    std::unique_ptr<Game> game_;
};
