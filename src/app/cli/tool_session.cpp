#include "cli/tools.hpp"

bool ToolSession::open(const std::string& user_dir, uint64_t seed) {
    GameSetup setup;
    setup.seed = seed;
    in_memory_ = user_dir.empty();
    // The memory files need a folder name only to form paths; nothing is created there.
    setup.user_dir = in_memory_ ? std::string("gloamwright-tool") : user_dir;
    setup.files = in_memory_ ? static_cast<FileOps*>(&memory_) : &disk_;
    game_ = std::make_unique<Game>(setup);
    return true;
}
