/*
 * Carries out the file steps of a save on POSIX and turns their results into plain return values.
 * Calls that work on an open file take a raw descriptor, which the caller owns and must close. The
 * object holds no data, so one shared instance serves every user.
 */
#include "run/file_ops.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

bool FileOps::exists(const std::string& path) {
    // lstat does not follow a symbolic link, so a link whose target is gone still counts as
    // existing.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

FileOps::Read FileOps::read_all(const std::string& path, size_t max_bytes, std::string& out) {
    return SafeFile::read(path, max_bytes, out);
}

int FileOps::open_temp(const std::string& target, std::string& tmp_path) {
    return SafeFile::create_temp(target, tmp_path);
}

long FileOps::write(int fd, const char* data, size_t n) {
    for (;;) {
        ssize_t put = ::write(fd, data, n);
        // A signal arrived before any byte was written, so the same call can be repeated in full.
        // A short count is returned as it is, and the caller has to write the rest.
        if (put < 0 && errno == EINTR) continue;
        return static_cast<long>(put);
    }
}

// The leading :: reaches the system call; without it the method would call itself. The same holds
// for close and link.
bool FileOps::fsync(int fd) { return ::fsync(fd) == 0; }

bool FileOps::close(int fd) { return ::close(fd) == 0; }

bool FileOps::rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool FileOps::link(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()) == 0; }

bool FileOps::remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool FileOps::fsync_dir(const std::string& dir) {
    // An empty folder name stands for the current folder, since open fails on an empty path.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // The result is kept before the descriptor is closed, so it reflects the flush alone.
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

FileOps& FileOps::posix() {
    static FileOps ops;
    return ops;
}
