/*
 * Opens or creates the lock file in a folder, makes sure it is a regular file and asks the system
 * for an exclusive lock without waiting. The open descriptor is the lock: it is stored only on
 * success and closed by the destructor. The file itself stays behind, so its presence does not
 * mean that the folder is in use.
 */
#include "run/folder_lock.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

FolderLock::Take FolderLock::take(const std::string& folder, std::string* reason) {
    // An object holds at most one lock, so a repeated call succeeds without looking at the folder
    // named.
    if (fd_ >= 0) return Take::taken;
    std::string path = folder.empty() ? std::string(".") : folder;
    if (path.back() != '/') path += '/';
    path += FILE_NAME;
    // Never through a planted link, never waiting on a FIFO put in its place.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    struct stat st {};
    // Checks the opened descriptor and not the path, so the file examined is the very one that
    // gets locked.
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
        // Set after the close, which may change errno itself; the message below reads it.
        errno = EINVAL;
    }
    if (fd < 0) {
        if (reason) *reason = std::string("cannot make ") + path + ": " + std::strerror(errno);
        return Take::failed;
    }
    // flock belongs to the open file, not the process, so a second FolderLock in the same program
    // is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        // Busy is an expected answer, so `reason` is left untouched.
        if (e == EWOULDBLOCK) return Take::busy;
        if (reason) *reason = std::string("cannot lock ") + path + ": " + std::strerror(e);
        return Take::failed;
    }
    fd_ = fd;
    return Take::taken;
}
