// Feeds arbitrary bytes to the profile loader as the profile file. Nothing may crash or throw, and a
// loaded profile must survive a save and a second load unchanged. The files live in memory, so no
// fuzz input ever reaches the disk.

#include "rules/run/state_fixture.hpp"
#include "run/game.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

GameSetup setup_for(MemoryFiles& files) {
    GameSetup s;
    s.user_dir = "/fuzz";
    s.files = &files;
    s.clock = [] { return int64_t{1700000000}; };
    s.seed = 1;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryFiles files;
    files.files["/fuzz/profile.json"] = std::string(reinterpret_cast<const char*>(data), size);

    Game first(setup_for(files));
    const Json loaded = first.profile_json();
    if (!first.save_profile()) std::abort();

    Game second(setup_for(files));
    if (second.profile_json() != loaded) std::abort();
    return 0;
}
