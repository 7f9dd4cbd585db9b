#pragma once
// The few file operations a profile save needs, behind one interface, so that tests can make any one
// of them fail and check that no good profile is ever lost. The defaults call POSIX directly.

#include <cstddef>
#include <cstdint>
#include <string>

class FileOps {
public:
    /// Outcome of reading a whole file.
    enum class Read { ok, missing, too_big, error };

    virtual ~FileOps() = default;

    /// Whether anything exists at `path`.
    virtual bool exists(const std::string& path);
    /// Reads the whole file into `out`; a file longer than `max_bytes` gives `too_big` and no text.
    virtual Read read_all(const std::string& path, size_t max_bytes, std::string& out);
    /// Creates or truncates `path` for writing; returns a descriptor, or -1.
    virtual int open_write(const std::string& path);
    /// Writes up to `n` bytes; returns how many were written (possibly fewer), or -1.
    virtual long write(int fd, const char* data, size_t n);
    /// Flushes the file's data to the disk.
    virtual bool fsync(int fd);
    /// Closes the descriptor; false when the close reports an error (deferred write failures).
    virtual bool close(int fd);
    /// Atomically replaces `to` by `from`.
    virtual bool rename(const std::string& from, const std::string& to);
    /// Gives the file `from` a second name `to` (which must not exist); false where the file system
    /// has no hard links.
    virtual bool link(const std::string& from, const std::string& to);
    /// Deletes a file; false when it could not.
    virtual bool remove(const std::string& path);
    /// Makes the folder's entries (renames) durable.
    virtual bool fsync_dir(const std::string& dir);

    /// The shared POSIX implementation.
    static FileOps& posix();
};
