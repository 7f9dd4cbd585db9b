#include "run/safe_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fail(std::string* reason, const std::string& what) {
    if (reason) *reason = what + ": " + std::strerror(errno);
    return false;
}

// Writes all of `bytes`, retrying short writes; false (errno set) on a failure or a write of 0.
bool write_all(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t put = ::write(fd, p, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        p += put;
        left -= static_cast<size_t>(put);
    }
    return true;
}

}  // namespace

std::string SafeFile::folder_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

SafeFile::Read SafeFile::read(const std::string& path, size_t max_bytes, std::string& out) {
    out.clear();
    if (path.empty()) return Read::missing;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? Read::missing : Read::error;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Read::error;
    }
    if (static_cast<uint64_t>(st.st_size) > max_bytes) {
        ::close(fd);
        return Read::too_big;
    }
    out.reserve(static_cast<size_t>(st.st_size));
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

int SafeFile::create_temp(const std::string& target, std::string& tmp_path) {
    std::string pattern = target + ".tmp-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // mkostemp opens with O_CREAT | O_EXCL: an existing name, a planted link included, is never used.
    int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // mkostemp makes the file private (0600); the files the game writes are ordinary ones.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    tmp_path.assign(buf.data());
    return fd;
}

bool SafeFile::write(const std::string& path, std::string_view bytes, std::string* reason) {
    if (path.empty()) {
        errno = ENOENT;
        return fail(reason, "no file name");
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return fail(reason, "cannot write " + path);
        }
        // A device or a pipe the caller named: there is nothing to replace, so write it in place.
        int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return fail(reason, "cannot open " + path);
        if (!write_all(fd, bytes)) {
            int e = errno;
            ::close(fd);
            errno = e;
            return fail(reason, "cannot write " + path);
        }
        if (::close(fd) != 0) return fail(reason, "cannot finish " + path);
        return true;
    }
    std::string tmp;
    int fd = create_temp(path, tmp);
    if (fd < 0) return fail(reason, "cannot create a file in " + folder_of(path));
    auto undo = [&](const std::string& what) {
        int e = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        errno = e;
        return fail(reason, what);
    };
    if (!write_all(fd, bytes)) return undo("cannot write " + path);
    if (::fsync(fd) != 0) return undo("cannot flush " + path);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return undo("cannot finish " + path);
    if (std::rename(tmp.c_str(), path.c_str()) != 0) return undo("cannot replace " + path);
    return true;
}
