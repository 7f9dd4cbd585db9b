#pragma once
// The two folders the game reads and writes: the data folder (art, sound and rig files that ship
// with the game) and the user data folder (the profile). Names inside the data folder are
// relative ("art/bg/title.png", or with the "res://" prefix); names that climb out of the folder
// ("..", absolute paths) are refused, so a hostile data record cannot reach other files.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Files {
public:
    /// Chooses the folders once at start-up. The data folder is the environment's
    /// GLOAMWRIGHT_DATA_DIR when set, else "assets" beside the executable when it exists, else the
    /// installed share folder found from the executable (`installed_data_dir`). The user folder is
    /// `user_dir` when not empty, else SDL's per-user folder (created when missing), else the
    /// current folder.
    static void init(const std::string& user_dir = "");

    /// The installed share folder of an executable in the folder `base_dir`: the same relative way
    /// from the installed bin folder to the installed data folder ("../share/gloamwright"), so an
    /// install tree that is moved or copied whole still finds its data. The configured absolute
    /// folder when `base_dir` is empty (the executable's folder is unknown).
    static std::string installed_data_dir(const std::string& base_dir);

    /// The data folder rule itself, for tests: the first of `env_dir` (when not empty), then
    /// `base_dir` + "assets" and `install_dir` that is an existing folder; `install_dir` when none is.
    static std::string choose_data_dir(const std::string& env_dir, const std::string& base_dir,
                                       const std::string& install_dir);
    /// Sets the data folder directly (tests, tools).
    static void set_data_dir(const std::string& dir);
    static void set_user_dir(const std::string& dir);

    /// The folders, each ending in "/".
    static const std::string& data_dir();
    static const std::string& user_dir();

    /// True when `rel` is a safe relative name: not empty, not absolute, no ".." component, no NUL.
    static bool safe_relative(std::string_view rel);
    /// Full path of a data-folder name ("res://" prefix allowed); "" when the name is unsafe.
    static std::string data_path(std::string_view rel);
    static std::string user_path(std::string_view name);

    /// True when the data-folder name is an existing regular file.
    static bool data_exists(std::string_view rel);
    /// The whole file, or nothing when it is missing, unreadable, unsafe or larger than `max_bytes`.
    static std::optional<std::string> read_data(std::string_view rel, size_t max_bytes = 64u << 20);
    /// Names of the sub-folders of a data folder, sorted by character codes; empty when none.
    static std::vector<std::string> list_data_dirs(std::string_view rel);

    /// Plain file helpers on full paths.
    static bool is_file(const std::string& path);
    static bool is_dir(const std::string& path);
    /// The whole regular file, or nothing when it is missing, not a regular file (a FIFO is never
    /// waited on), unreadable or larger than `max_bytes`.
    static std::optional<std::string> read_file(const std::string& path, size_t max_bytes = 64u << 20);
    /// Writes the whole file through a new temporary file beside it (made exclusively, never through
    /// a planted link) and a rename, so that a crash never leaves it half written; false on any
    /// failure (the old file then stays as it was).
    static bool write_file(const std::string& path, std::string_view content);
};
