#pragma once
// A throwaway user folder, a clock the test sets, and file operations that fail on demand, for the
// tests of the game state and its profile file.

#include "run/file_ops.hpp"
#include "run/game.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/gw_state_XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        path = made ? made : "/tmp";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }
    /// Names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string path;
};

inline bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

/// Whether a path is one of the temporary files a save writes first.
inline bool is_temp_name(const std::string& path) { return path.find(".tmp-") != std::string::npos; }

/// Whether a path is the saved run (or its backup), which the profile's save counts leave out.
inline bool is_run_name(const std::string& path) { return path.find("run.json") != std::string::npos; }

/// Whether any temporary file of a save is left in the folder.
inline bool temp_files_left(const std::string& dir) {
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (is_temp_name(e.path().filename().string())) return true;
    return false;
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void spit(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// POSIX file operations with one chosen fault, counting the saves that reach the disk.
class FaultyFiles : public FileOps {
public:
    enum class Fault {
        none,
        open,          ///< the temporary file cannot be created
        write_at,      ///< the disk fills after `byte_k` bytes: a short write, then ENOSPC
        write_zero,    ///< write reports 0 bytes written
        short_writes,  ///< every write takes at most 7 bytes (legal, must still succeed)
        fsync,
        close,
        link,  ///< no hard links on this file system
        rename_into_place,
        rename_backup,  ///< moving anything onto the backup name fails
        fsync_dir,
    };

    Fault fault = Fault::none;
    size_t byte_k = 0;
    int opens = 0;   ///< temporary files opened, i.e. saves attempted
    int placed = 0;  ///< temporary files renamed into place, i.e. saves completed

    int open_temp(const std::string& target, std::string& tmp_path) override {
        ++opens;
        written_ = 0;
        if (fault == Fault::open) return -1;
        return FileOps::open_temp(target, tmp_path);
    }
    long write(int fd, const char* data, size_t n) override {
        switch (fault) {
            case Fault::write_at: {
                if (written_ >= byte_k) {
                    errno = ENOSPC;
                    return -1;
                }
                size_t take = std::min(n, byte_k - written_);
                long put = FileOps::write(fd, data, take);
                if (put > 0) written_ += static_cast<size_t>(put);
                return put;
            }
            case Fault::write_zero: return 0;
            case Fault::short_writes: return FileOps::write(fd, data, std::min<size_t>(n, 7));
            default: return FileOps::write(fd, data, n);
        }
    }
    bool fsync(int fd) override { return fault != Fault::fsync && FileOps::fsync(fd); }
    bool close(int fd) override {
        bool ok = FileOps::close(fd);
        return fault != Fault::close && ok;
    }
    bool link(const std::string& from, const std::string& to) override {
        return fault != Fault::link && FileOps::link(from, to);
    }
    bool rename(const std::string& from, const std::string& to) override {
        bool into_place = is_temp_name(from);
        bool onto_backup = to.size() > 4 && to.compare(to.size() - 4, 4, ".bak") == 0;
        if (into_place && fault == Fault::rename_into_place) return false;
        if (onto_backup && fault == Fault::rename_backup) return false;
        bool ok = FileOps::rename(from, to);
        if (ok && into_place && !is_run_name(to)) ++placed;
        return ok;
    }
    bool fsync_dir(const std::string& dir) override { return fault != Fault::fsync_dir && FileOps::fsync_dir(dir); }

private:
    size_t written_ = 0;
};

/// Files in memory, for tests that save thousands of times and care only about the count.
class MemoryFiles : public FileOps {
public:
    std::map<std::string, std::string> files;
    int placed = 0;

    bool exists(const std::string& path) override { return files.count(path) > 0; }
    Read read_all(const std::string& path, size_t max_bytes, std::string& out) override {
        auto it = files.find(path);
        if (it == files.end()) return Read::missing;
        if (it->second.size() > max_bytes) return Read::too_big;
        out = it->second;
        return Read::ok;
    }
    int open_temp(const std::string& target, std::string& tmp_path) override {
        tmp_path = target + ".tmp-" + std::to_string(next_fd_);
        files[tmp_path].clear();
        open_[next_fd_] = tmp_path;
        return next_fd_++;
    }
    long write(int fd, const char* data, size_t n) override {
        auto it = open_.find(fd);
        if (it == open_.end()) return -1;
        files[it->second].append(data, n);
        return static_cast<long>(n);
    }
    bool fsync(int) override { return true; }
    bool close(int fd) override { return open_.erase(fd) > 0; }
    bool link(const std::string&, const std::string&) override { return false; }
    bool rename(const std::string& from, const std::string& to) override {
        auto it = files.find(from);
        if (it == files.end()) return false;
        files[to] = it->second;
        files.erase(from);
        if (is_temp_name(from) && !is_run_name(to)) ++placed;
        return true;
    }
    bool remove(const std::string& path) override { return files.erase(path) > 0; }
    bool fsync_dir(const std::string&) override { return true; }

private:
    std::map<int, std::string> open_;
    int next_fd_ = 3;
};

/// A clock the test moves by hand.
struct FakeClock {
    int64_t now = 1767000000;
    std::function<int64_t()> fn() {
        return [this] { return now; };
    }
};

/// A game over a temporary folder with a fixed seed and the test's clock and files.
inline std::unique_ptr<Game> make_game(const TempDir& dir, FaultyFiles& files, FakeClock& clock, uint64_t seed = 1,
                                       std::vector<std::string> args = {}) {
    GameSetup setup;
    setup.user_dir = dir.path;
    setup.args = std::move(args);
    setup.clock = clock.fn();
    setup.files = &files;
    setup.seed = seed;
    return std::make_unique<Game>(std::move(setup));
}
