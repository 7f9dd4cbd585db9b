#include "platform/files.hpp"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

#ifndef GW_INSTALL_DATA_DIR
#define GW_INSTALL_DATA_DIR "/usr/local/share/gloamwright"
#endif
#ifndef GW_DATA_FROM_BIN
#define GW_DATA_FROM_BIN "../share/gloamwright"
#endif

namespace {

std::string& data_dir_ref() {
    static std::string d;
    return d;
}
std::string& user_dir_ref() {
    static std::string d;
    return d;
}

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
    if (!is_file(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string out;
    char buf[16384];
    while (in) {
        in.read(buf, sizeof buf);
        out.append(buf, static_cast<size_t>(in.gcount()));
        if (out.size() > max_bytes) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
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
        std::error_code ec2;
        if (it->is_directory(ec2)) out.push_back(it->path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool Files::write_file(const std::string& path, std::string_view content) {
    if (path.empty()) return false;
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = content.data();
    size_t left = content.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}
