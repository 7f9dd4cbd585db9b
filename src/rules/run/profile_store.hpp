#pragma once
// Reads and writes the profile file so that no crash, full disk or damaged file ever costs the player
// a good profile: a save goes to a temporary file that is flushed before it replaces the profile, the
// replaced profile is kept as a backup, and a file that cannot be read is moved aside, never
// overwritten.

#include "combat/record.hpp"
#include "run/file_ops.hpp"
#include "run/json_reader.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class ProfileStore {
public:
    /// Largest profile accepted; a bigger file is damaged or hostile.
    static constexpr size_t MAX_BYTES = 8u << 20;
    /// Deepest nesting of lists and dictionaries kept; deeper values are dropped while parsing.
    static constexpr int MAX_DEPTH = JsonReader::MAX_DEPTH;

    /// Says whether a parsed object is one the caller can use; an object it refuses counts as damaged.
    using Accept = std::function<bool(const Json&)>;

    /// `path` is the profile file; the backup sits beside it with ".bak" appended. `clock` gives the
    /// Unix seconds that name a file moved aside. `files` must outlive the store. `label` opens the
    /// lines written to standard error. The same store keeps the saved run.
    ProfileStore(std::string path, FileOps& files, std::function<int64_t()> clock, std::string label = "profile");

    /// The profile object: from the file, else from the backup, else null (start a new profile).
    /// A file that exists but cannot be read as an object (or that `accept` refuses) is moved aside
    /// first, and so is a damaged backup beside a good profile. Never throws.
    Json load(const Accept& accept = {});

    /// Removes the file and its backup, the backup first, so that no crash leaves an old backup to
    /// be loaded in place of a file already removed.
    void remove();

    /// Writes `profile` compactly and safely. On failure both files stay as they were, one line goes
    /// to standard error and false is returned; the next save tries again.
    bool save(const Json& profile);

    /// Text made parseable where it safely can be: invalid UTF-8 and raw control bytes inside strings
    /// become U+FFFD, and numbers too large for a real become null.
    static std::string repair_text(std::string_view raw);
    /// Parses repaired text with the depth cap; discarded (is_discarded) when it is not JSON.
    static Json parse(std::string_view text);

    const std::string& path() const { return path_; }
    std::string backup_path() const { return path_ + ".bak"; }
    /// Which file the last load read ("" when neither could be used).
    const std::string& loaded_from() const { return loaded_from_; }

private:
    bool _move_aside(const std::string& file);
    /// True when `file` is missing or holds a profile object.
    bool _readable(const std::string& file, const Accept& accept);
    bool _fail(const char* step);

    std::string path_;
    FileOps& files_;
    std::function<int64_t()> clock_;
    std::string label_;
    std::string loaded_from_;
    // Set when a damaged profile could not be moved aside: a save must not rotate it into the backup.
    bool primary_damaged_ = false;
};
