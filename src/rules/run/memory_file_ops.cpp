/*
 * Keeps file contents in one map by path, and open descriptors in a second map that stores only
 * the path. Each write therefore finds its file again by name, and fails once that path has been
 * removed or renamed away.
 */
#include "run/memory_file_ops.hpp"

bool MemoryFileOps::exists(const std::string& path) { return files_.count(path) > 0; }

FileOps::Read MemoryFileOps::read_all(const std::string& path, size_t max_bytes, std::string& out) {
    out.clear();
    auto it = files_.find(path);
    if (it == files_.end()) return Read::missing;
    // A file of exactly `max_bytes` still passes; on refusal `out` stays empty.
    if (it->second.size() > max_bytes) return Read::too_big;
    out = it->second;
    return Read::ok;
}

int MemoryFileOps::open_write(const std::string& path) {
    // Creates the entry or empties an existing one, so old contents are gone at open, before any
    // write.
    files_[path].clear();
    open_[next_fd_] = path;
    return next_fd_++;
}

long MemoryFileOps::write(int fd, const char* data, size_t n) {
    auto it = open_.find(fd);
    if (it == open_.end()) return -1;
    auto f = files_.find(it->second);
    if (f == files_.end()) return -1;  // removed while open
    f->second.append(data, n);
    return static_cast<long>(n);
}

bool MemoryFileOps::fsync(int fd) { return open_.count(fd) > 0; }

bool MemoryFileOps::close(int fd) { return open_.erase(fd) > 0; }

bool MemoryFileOps::rename(const std::string& from, const std::string& to) {
    auto it = files_.find(from);
    if (it == files_.end()) return false;
    if (from == to) return true;
    // The body is moved out before erase invalidates `it`. A file already at `to` is replaced,
    // whereas link refuses.
    std::string body = std::move(it->second);
    files_.erase(it);
    files_[to] = std::move(body);
    return true;
}

bool MemoryFileOps::link(const std::string& from, const std::string& to) {
    auto it = files_.find(from);
    if (it == files_.end() || files_.count(to)) return false;
    // A copy stands in for the second name: nothing here writes through a link.
    files_[to] = it->second;
    return true;
}

bool MemoryFileOps::remove(const std::string& path) { return files_.erase(path) > 0; }

bool MemoryFileOps::fsync_dir(const std::string&) { return true; }
