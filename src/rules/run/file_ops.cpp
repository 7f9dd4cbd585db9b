#include "run/file_ops.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileOps::exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

FileOps::Read FileOps::read_all(const std::string& path, size_t max_bytes, std::string& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Read::missing : Read::error;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Read::error;
    }
    if (static_cast<uint64_t>(st.st_size) > max_bytes) {
        ::close(fd);
        return Read::too_big;
    }
    // The size can change while we read; never hold more than the cap.
    char buf[65536];
    for (;;) {
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            out.clear();
            return Read::error;
        }
        if (got == 0) break;
        if (out.size() + static_cast<size_t>(got) > max_bytes) {
            ::close(fd);
            out.clear();
            return Read::too_big;
        }
        out.append(buf, static_cast<size_t>(got));
    }
    ::close(fd);
    return Read::ok;
}

int FileOps::open_write(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

long FileOps::write(int fd, const char* data, size_t n) {
    for (;;) {
        ssize_t put = ::write(fd, data, n);
        if (put < 0 && errno == EINTR) continue;
        return static_cast<long>(put);
    }
}

bool FileOps::fsync(int fd) { return ::fsync(fd) == 0; }

bool FileOps::close(int fd) { return ::close(fd) == 0; }

bool FileOps::rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool FileOps::link(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) == 0;
}

bool FileOps::remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool FileOps::fsync_dir(const std::string& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

FileOps& FileOps::posix() {
    static FileOps ops;
    return ops;
}
