// Feeds arbitrary bytes to the profile loader as the profile file. Nothing may crash or throw, and a
// loaded profile must survive a save and a second load unchanged.

#include "state/file_ops.hpp"
#include "state/game.hpp"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// A whole file system in memory: fast, and no fuzz input ever reaches the disk.
class MemoryFiles : public FileOps {
public:
    std::map<std::string, std::string> files;
    std::map<int, std::string> open_files;
    int next_fd = 3;

    bool exists(const std::string& path) override { return files.count(path) > 0; }
    Read read_all(const std::string& path, size_t max_bytes, std::string& out) override {
        auto it = files.find(path);
        if (it == files.end()) return Read::missing;
        if (it->second.size() > max_bytes) return Read::too_big;
        out = it->second;
        return Read::ok;
    }
    int open_write(const std::string& path) override {
        files[path].clear();
        open_files[next_fd] = path;
        return next_fd++;
    }
    long write(int fd, const char* data, size_t n) override {
        auto it = open_files.find(fd);
        if (it == open_files.end()) return -1;
        files[it->second].append(data, n);
        return static_cast<long>(n);
    }
    bool fsync(int) override { return true; }
    bool close(int fd) override { return open_files.erase(fd) > 0; }
    bool rename(const std::string& from, const std::string& to) override {
        auto it = files.find(from);
        if (it == files.end()) return false;
        files[to] = it->second;
        files.erase(from);
        return true;
    }
    // Saves replace files whole and never write into one in place, so a copy behaves as a link.
    bool link(const std::string& from, const std::string& to) override {
        auto it = files.find(from);
        if (it == files.end() || files.count(to)) return false;
        files[to] = it->second;
        return true;
    }
    bool remove(const std::string& path) override { return files.erase(path) > 0; }
    bool fsync_dir(const std::string&) override { return true; }
};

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
