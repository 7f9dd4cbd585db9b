/*
 * Builds and tears down the game a headless tool plays in. open chooses between a new temporary
 * folder and a locked user folder and creates the game last, so its error returns leave none
 * behind; a non-empty temp_dir_ later tells the destructor that the folder is the session's own to
 * delete.
 */
#include "cli/tools.hpp"

#include "cli/arg_parser.hpp"
#include "cli/sim_args.hpp"

#include <cstdio>
#include <filesystem>

ToolSession::~ToolSession() {
    // The game goes before its folder is deleted; left to member destruction it would outlive the
    // folder, since members die after this body.
    game_.reset();
    if (!temp_dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(temp_dir_, ec);
    }
}

int ToolSession::open(const std::string& tool, const std::string& user_dir, uint64_t seed) {
    GameSetup setup;
    setup.seed = seed;
    if (user_dir.empty()) {
        temp_dir_ = make_temp_dir("gloamwright-tool-");
        if (temp_dir_.empty()) {
            std::fprintf(stderr, "%s: cannot make a temporary folder\n", tool.c_str());
            return 1;
        }
        setup.user_dir = temp_dir_;
        // The setup points into this session; files_ is declared before game_, so it is destroyed
        // after the game.
        setup.files = &files_;
    } else {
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
        switch (lock_.take(user_dir, &why)) {
        case FolderLock::Take::taken: break;
        case FolderLock::Take::busy:
            std::fprintf(stderr, "%s: --user-dir %s is in use by a running game\n", tool.c_str(), user_dir.c_str());
            return EXIT_USAGE;
        case FolderLock::Take::failed:
            std::fprintf(stderr, "%s: cannot use --user-dir %s: %s\n", tool.c_str(), user_dir.c_str(), why.c_str());
            return 1;
        }
        setup.user_dir = user_dir;
    }
    game_ = std::make_unique<Game>(setup);
    return 0;
}
