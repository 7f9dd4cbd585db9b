#pragma once
// Whole-file reads and writes that hostile surroundings cannot turn against the game: a read opens
// without blocking and takes only regular files (a FIFO or a device named like a data file never
// stalls start-up), never more than a cap; a write goes to a new temporary file made exclusively
// beside the target (a planted link at a temporary name is never followed) and replaces the target
// by rename only once every byte is on the disk.

#include <cstddef>
#include <string>
#include <string_view>

class SafeFile {
public:
    /// Outcome of reading a whole file.
    enum class Read { ok, missing, too_big, error };

    /// Reads the whole regular file `path` into `out`. `missing` when nothing is there, `too_big`
    /// when it holds more than `max_bytes`, `error` for anything that is not a regular file or
    /// cannot be read; `out` is then empty.
    static Read read(const std::string& path, size_t max_bytes, std::string& out);

    /// Creates a new, empty file beside `target` with a unique name (`target` + ".tmp-" and six
    /// characters), exclusively and without following links, readable as a normal file would be.
    /// Returns its descriptor and sets `tmp_path`, or returns -1 with errno set.
    static int create_temp(const std::string& target, std::string& tmp_path);

    /// Writes `bytes` as the whole content of `path`. A regular or missing target is replaced
    /// atomically through create_temp, flush and rename; an existing device or pipe (/dev/stdout)
    /// is written in place. Every write is checked to the end, and the close too. False on any
    /// failure, with `reason` (when given) saying which step failed and why; a replaced target then
    /// stays as it was.
    static bool write(const std::string& path, std::string_view bytes, std::string* reason = nullptr);

    /// The folder part of a path ("." when there is none).
    static std::string folder_of(const std::string& path);
};
