#pragma once
// File operations on files that exist only in memory, for a profile nobody keeps: the tools' throwaway
// profile is saved after every battle of a simulated run, and the disk has no part in that.

#include "run/file_ops.hpp"

#include <map>
#include <string>

class MemoryFileOps : public FileOps {
public:
    bool exists(const std::string& path) override;
    Read read_all(const std::string& path, size_t max_bytes, std::string& out) override;
    int open_write(const std::string& path) override;
    long write(int fd, const char* data, size_t n) override;
    bool fsync(int fd) override;
    bool close(int fd) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool link(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;
    bool fsync_dir(const std::string& dir) override;

    /// The files as they stand: path -> contents.
    const std::map<std::string, std::string>& files() const { return files_; }

private:
    std::map<std::string, std::string> files_;
    std::map<int, std::string> open_;  // descriptor -> path
    int next_fd_ = 3;
};
