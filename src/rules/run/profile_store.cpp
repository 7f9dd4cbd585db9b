#include "run/profile_store.hpp"

#include "run/json_reader.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

constexpr const char* REPLACEMENT = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
size_t utf8_len(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    size_t need;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        need = 1;
    else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else
        return 0;
    if (i + need >= s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (size_t k = 2; k <= need; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return need + 1;
}

bool is_number_char(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

}  // namespace

ProfileStore::ProfileStore(std::string path, FileOps& files, std::function<int64_t()> clock, std::string label)
    : path_(std::move(path)), files_(files), clock_(std::move(clock)), label_(std::move(label)) {}

std::string ProfileStore::repair_text(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    bool in_string = false;
    size_t i = 0;
    while (i < raw.size()) {
        char c = raw[i];
        auto uc = static_cast<unsigned char>(c);
        if (in_string) {
            if (c == '\\' && i + 1 < raw.size()) {
                out += c;
                out += raw[i + 1];
                i += 2;
                continue;
            }
            if (c == '"') in_string = false;
            if (uc < 0x20) {
                out += REPLACEMENT;
                ++i;
                continue;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t j = i;
            while (j < raw.size() && is_number_char(raw[j])) ++j;
            std::string token(raw.substr(i, j - i));
            char* end = nullptr;
            double d = std::strtod(token.c_str(), &end);
            out += std::isfinite(d) ? token : std::string("null");
            i = j;
            continue;
        }
        if (uc < 0x80) {
            out += c;
            ++i;
            continue;
        }
        size_t n = utf8_len(raw, i);
        if (n == 0) {
            out += REPLACEMENT;
            ++i;
        } else {
            out.append(raw.substr(i, n));
            i += n;
        }
    }
    return out;
}

Json ProfileStore::parse(std::string_view text) {
    // Repair turns each bad byte into three, so repaired text may be up to three times the file.
    return JsonReader::parse(text, JsonReader::Limits{MAX_BYTES * 3, MAX_DEPTH});
}

Json ProfileStore::load(const Accept& accept) {
    loaded_from_.clear();
    primary_damaged_ = false;
    for (const std::string& file : {path_, backup_path()}) {
        std::string raw;
        FileOps::Read r = files_.read_all(file, MAX_BYTES, raw);
        if (r == FileOps::Read::missing) continue;
        if (r == FileOps::Read::ok) {
            Json parsed = parse(repair_text(raw));
            if (!parsed.is_discarded() && parsed.is_object() && (!accept || accept(parsed))) {
                loaded_from_ = file;
                // The next save turns the profile into the backup: a damaged backup is kept aside
                // first, since no damaged file is ever overwritten.
                if (file == path_ && !_readable(backup_path(), accept)) _move_aside(backup_path());
                return parsed;
            }
        }
        if (!_move_aside(file) && file == path_) primary_damaged_ = true;
    }
    return Json();
}

bool ProfileStore::_readable(const std::string& file, const Accept& accept) {
    std::string raw;
    FileOps::Read r = files_.read_all(file, MAX_BYTES, raw);
    if (r == FileOps::Read::missing) return true;
    if (r != FileOps::Read::ok) return false;
    Json parsed = parse(repair_text(raw));
    return !parsed.is_discarded() && parsed.is_object() && (!accept || accept(parsed));
}

void ProfileStore::remove() {
    files_.remove(backup_path() + ".new");
    files_.remove(backup_path());
    files_.remove(path_);
    if (!files_.fsync_dir(SafeFile::folder_of(path_)))
        std::cerr << label_ << ": folder sync failed after removing " << path_ << "\n";
}

bool ProfileStore::_move_aside(const std::string& file) {
    // "dir/profile.json" -> "dir/profile.corrupt-<seconds>.json", the backup likewise; "x" is appended
    // until the name is free, so an earlier damaged file is never replaced.
    std::string stem = path_;
    if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, ".json") == 0) stem.resize(stem.size() - 5);
    std::string name = stem + ".corrupt-" + std::to_string(clock_ ? clock_() : 0);
    while (files_.exists(name + ".json")) name += "x";
    bool ok = files_.rename(file, name + ".json");
    if (!ok) std::cerr << label_ << ": could not move damaged file aside: " << file << "\n";
    return ok;
}

bool ProfileStore::_fail(const char* step) {
    std::cerr << label_ << ": save failed (" << step << "): " << path_ << "\n";
    return false;
}

bool ProfileStore::save(const Json& profile) {
    std::string text;
    try {
        text = profile.dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (...) {
        return _fail("serialize");
    }
    // A name of its own: another writer in the folder never shares, and so never clobbers, it.
    std::string tmp;
    int fd = files_.open_temp(path_, tmp);
    if (fd < 0) return _fail("open");
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        long put = files_.write(fd, p, left);
        if (put <= 0 || static_cast<size_t>(put) > left) {
            files_.close(fd);
            files_.remove(tmp);
            return _fail("write");
        }
        p += put;
        left -= static_cast<size_t>(put);
    }
    if (!files_.fsync(fd)) {
        files_.close(fd);
        files_.remove(tmp);
        return _fail("fsync");
    }
    if (!files_.close(fd)) {
        files_.remove(tmp);
        return _fail("close");
    }
    if (primary_damaged_) {
        if (!_move_aside(path_)) {
            files_.remove(tmp);
            return _fail("move aside");
        }
        primary_damaged_ = false;
    }
    if (files_.exists(path_)) {
        // Preferred: give the current profile a second name first, so that replacing it is one
        // atomic rename and a failure at any step leaves both files exactly as they were.
        const std::string pending = backup_path() + ".new";
        files_.remove(pending);
        if (files_.link(path_, pending)) {
            if (!files_.rename(tmp, path_)) {
                files_.remove(pending);
                files_.remove(tmp);
                return _fail("rename");
            }
            if (!files_.rename(pending, backup_path())) {
                files_.remove(pending);
                std::cerr << label_ << ": saved, but the backup could not be updated: " << path_ << "\n";
            }
        } else {
            // No hard links here (some removable media): move the profile to the backup, then the
            // new file into place, putting the profile back if that fails.
            if (!files_.rename(path_, backup_path())) {
                files_.remove(tmp);
                return _fail("backup");
            }
            if (!files_.rename(tmp, path_)) {
                files_.rename(backup_path(), path_);
                files_.remove(tmp);
                return _fail("rename");
            }
        }
    } else if (!files_.rename(tmp, path_)) {
        files_.remove(tmp);
        return _fail("rename");
    }
    if (!files_.fsync_dir(SafeFile::folder_of(path_)))
        std::cerr << label_ << ": folder sync failed after save: " << path_ << "\n";
    return true;
}
