#include "cli/tools.hpp"

#include "cli/arg_parser.hpp"

#include <cstdio>
#include <filesystem>

int ToolSession::claim_user_dir(const std::string& tool, const std::string& user_dir, FolderLock& lock) {
    // Saves into a folder that is not there, or not writable, would all fail one by one.
    std::error_code ec;
    if (!std::filesystem::exists(user_dir, ec)) {
        std::fprintf(stderr, "%s: --user-dir %s does not exist\n", tool.c_str(), user_dir.c_str());
        return EXIT_USAGE;
    }
    if (!std::filesystem::is_directory(user_dir, ec)) {
        std::fprintf(stderr, "%s: --user-dir %s is not a folder\n", tool.c_str(), user_dir.c_str());
        return EXIT_USAGE;
    }
    std::string why;
    switch (lock.take(user_dir, &why)) {
        case FolderLock::Take::taken: return 0;
        case FolderLock::Take::busy:
            std::fprintf(stderr, "%s: --user-dir %s is in use by a running game\n", tool.c_str(), user_dir.c_str());
            return EXIT_USAGE;
        case FolderLock::Take::failed: break;
    }
    std::fprintf(stderr, "%s: cannot use --user-dir %s: %s\n", tool.c_str(), user_dir.c_str(), why.c_str());
    return 1;
}

bool ToolSession::open(const std::string& user_dir, uint64_t seed) {
    GameSetup setup;
    setup.seed = seed;
    in_memory_ = user_dir.empty();
    // The memory files need a folder name only to form paths; nothing is created there.
    setup.user_dir = in_memory_ ? std::string("gloamwright-tool") : user_dir;
    setup.files = in_memory_ ? static_cast<FileOps*>(&memory_) : &disk_;
    game_ = std::make_unique<Game>(setup);
    // A tool's runs are never a climb to continue, and must not replace the player's saved one.
    game_->run_saving = false;
    return true;
}
