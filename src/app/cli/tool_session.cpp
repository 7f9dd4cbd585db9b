#include "cli/tools.hpp"

#include "cli/sim_args.hpp"

#include <cstdio>
#include <filesystem>

ToolSession::~ToolSession() {
    game_.reset();
    if (!temp_dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(temp_dir_, ec);
    }
}

bool ToolSession::open(const std::string& user_dir, uint64_t seed) {
    GameSetup setup;
    setup.seed = seed;
    if (user_dir.empty()) {
        temp_dir_ = make_temp_dir("gloamwright-tool-");
        if (temp_dir_.empty()) {
            std::fprintf(stderr, "gloamwright: cannot make a temporary folder\n");
            return false;
        }
        setup.user_dir = temp_dir_;
        setup.files = &files_;
    } else {
        setup.user_dir = user_dir;
    }
    game_ = std::make_unique<Game>(setup);
    return true;
}
