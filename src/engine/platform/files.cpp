/*
 * Turns relative names into full paths under two process-wide folders, and reads and writes whole
 * files there with POSIX calls. `init` stores both folders, and the getters fill in a default when
 * asked earlier. A refused name becomes an empty path, which the file helpers treat like a missing
 * file, so a caller may pass the result on without testing it. Failures come back as false, an
 * empty result or no value.
 */
#include "platform/files.hpp"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

#ifndef GW_INSTALL_DATA_DIR
#define GW_INSTALL_DATA_DIR "/usr/local/share/gloamwright"
#endif
#ifndef GW_DATA_FROM_BIN
#define GW_DATA_FROM_BIN "../share/gloamwright"
#endif

namespace {

// Built on first call, so it can be used even while other static objects are being constructed. An
// empty string means the folder is not set yet, as the setters store at least "./".
std::string& data_dir_ref() {
    static std::string d;
    return d;
}
std::string& user_dir_ref() {
    static std::string d;
    return d;
}

// Paths are made by plain concatenation, which relies on this final slash: "/data" becomes
// "/data/", and an empty folder becomes "./".
std::string with_slash(std::string d) {
    if (d.empty()) return "./";
    if (d.back() != '/') d += '/';
    return d;
}

bool dir_exists(const std::string& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

}  // namespace

// Only the folder beside the executable is tested for existence. A non-empty `env_dir` wins even
// when it does not exist, so a wrong setting shows up as missing data instead of being passed
// over.
std::string Files::choose_data_dir(const std::string& env_dir, const std::string& base_dir,
                                   const std::string& install_dir) {
    if (!env_dir.empty()) return with_slash(env_dir);
    if (!base_dir.empty()) {
        std::string beside = with_slash(base_dir) + "assets";
        if (dir_exists(beside)) return with_slash(beside);
    }
    return with_slash(install_dir);
}

std::string Files::installed_data_dir(const std::string& base_dir) {
    if (base_dir.empty()) return with_slash(GW_INSTALL_DATA_DIR);
    // With the default relative path, "/opt/gw/bin/" gives "/opt/gw/share/gloamwright/". The ".."
    // is resolved in the text alone, without looking at the disk or following links.
    return with_slash((fs::path(base_dir) / GW_DATA_FROM_BIN).lexically_normal().string());
}

void Files::init(const std::string& user_dir) {
    const char* env = std::getenv("GLOAMWRIGHT_DATA_DIR");
    std::string base;
    if (char* b = SDL_GetBasePath()) {
        base = b;
        SDL_free(b);
    }
    set_data_dir(choose_data_dir(env ? env : "", base, installed_data_dir(base)));
    std::string u = user_dir;
    if (u.empty()) {
        if (char* p = SDL_GetPrefPath("Gloamwright", "gloamwright")) {
            u = p;
            SDL_free(p);
        }
    }
    // An error here is dropped, so a folder that cannot be created shows up only when a later
    // write fails.
    if (!u.empty()) {
        std::error_code ec;
        fs::create_directories(u, ec);
    }
    set_user_dir(u.empty() ? "./" : u);
    SDL_ClearError();
}

void Files::set_data_dir(const std::string& dir) { data_dir_ref() = with_slash(dir); }
void Files::set_user_dir(const std::string& dir) { user_dir_ref() = with_slash(dir); }

const std::string& Files::data_dir() {
    if (data_dir_ref().empty()) data_dir_ref() = with_slash(GW_INSTALL_DATA_DIR);
    return data_dir_ref();
}

const std::string& Files::user_dir() {
    if (user_dir_ref().empty()) user_dir_ref() = "./";
    return user_dir_ref();
}

bool Files::safe_relative(std::string_view rel) {
    if (rel.substr(0, 6) == "res://") rel.remove_prefix(6);
    if (rel.empty() || rel.front() == '/' || rel.front() == '\\') return false;
    if (rel.find('\0') != std::string_view::npos || rel.find('\\') != std::string_view::npos) return false;
    size_t i = 0;
    while (i <= rel.size()) {
        size_t j = rel.find('/', i);
        if (j == std::string_view::npos) j = rel.size();
        // Compares whole components: "a/../b" is refused at its second part, while "a..b" passes.
        if (rel.substr(i, j - i) == "..") return false;
        i = j + 1;
    }
    return true;
}

std::string Files::data_path(std::string_view rel) {
    if (!safe_relative(rel)) return "";
    if (rel.substr(0, 6) == "res://") rel.remove_prefix(6);
    return data_dir() + std::string(rel);
}

std::string Files::user_path(std::string_view name) {
    if (!safe_relative(name)) return "";
    return user_dir() + std::string(name);
}

bool Files::is_file(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool Files::is_dir(const std::string& path) { return dir_exists(path); }

bool Files::data_exists(std::string_view rel) { return is_file(data_path(rel)); }

std::optional<std::string> Files::read_file(const std::string& path, size_t max_bytes) {
    if (path.empty()) return std::nullopt;
    // O_NONBLOCK: opening a FIFO named like a data file would otherwise wait for a writer forever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Checks the file that was opened, not its path, so swapping the path in between cannot change
    // the answer. A file of exactly `max_bytes` is accepted.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > max_bytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t got = ::read(fd, buf, sizeof buf);
        // A signal can interrupt the read before any data arrives; that is no failure, so it is
        // tried again.
        if (got < 0 && errno == EINTR) continue;
        // The file may grow while it is read: never hold more than the cap.
        if (got < 0 || out.size() + static_cast<size_t>(got) > max_bytes) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        out.append(buf, static_cast<size_t>(got));
    }
    ::close(fd);
    return out;
}

std::optional<std::string> Files::read_data(std::string_view rel, size_t max_bytes) {
    std::string p = data_path(rel);
    if (p.empty()) return std::nullopt;
    return read_file(p, max_bytes);
}

std::vector<std::string> Files::list_data_dirs(std::string_view rel) {
    std::vector<std::string> out;
    std::string p = data_path(rel);
    if (p.empty() || !dir_exists(p)) return out;
    std::error_code ec;
    for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code, so that one entry that cannot be examined is skipped without
        // ending the loop, which stops on `ec`.
        std::error_code ec2;
        if (it->is_directory(ec2)) out.push_back(it->path().filename().string());
    }
    // The file system returns entries in no fixed order.
    std::sort(out.begin(), out.end());
    return out;
}

bool Files::write_file(const std::string& path, std::string_view content) {
    if (path.empty()) return false;
    // A new name of its own beside the target, made exclusively: a link planted at a temporary
    // name is never followed, and two writers never share one.
    std::string pattern = path + ".tmp-XXXXXX";
    // Fills in the X's of `pattern`, which from here on holds the real temporary name. Being in
    // the target's folder keeps the rename within one file system.
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // mkostemp makes the file private to its owner, so the usual permissions are put back: a mask
    // of 022 gives 0644. The mask can only be read by setting it, hence the set and immediate
    // restore.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    const char* p = content.data();
    size_t left = content.size();
    bool ok = true;
    // A write may take only part of the data, so the loop goes on from where it stopped.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on disk before the rename; otherwise a crash could leave the final name on
    // an incomplete file.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(pattern.c_str(), path.c_str()) != 0) ok = false;
    // On failure only the temporary file is removed; the target has not been touched.
    if (!ok) ::unlink(pattern.c_str());
    return ok;
}
