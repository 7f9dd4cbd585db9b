#pragma once
// The headless tools of the executable: each takes the arguments after its name and returns the
// exit status (2 for arguments it cannot understand).

#include "state/file_ops.hpp"
#include "state/folder_lock.hpp"
#include "state/game.hpp"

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

    /// Creates the game with a fixed seed and returns 0. A `user_dir` must be an existing folder that
    /// no running game holds: it is locked while the session lives. Otherwise a message naming
    /// `tool` goes to stderr and the exit status is returned: 2 when the folder is missing, not a
    /// folder or in use, 1 when it cannot be written or no temporary folder could be made.
    int open(const std::string& tool, const std::string& user_dir, uint64_t seed);
    Game& game() { return *game_; }

private:
    class NoFlushFiles : public FileOps {
    public:
        bool fsync(int) override { return true; }
        bool fsync_dir(const std::string&) override { return true; }
    };

    NoFlushFiles files_;
    FolderLock lock_;
    std::string temp_dir_;
    std::unique_ptr<Game> game_;
};
