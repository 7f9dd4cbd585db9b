/*
 * Sorts a tool's argument words into flag values and switches, answers lookups on them, and makes
 * temporary folders. parse must run first, as has, get and get_int read only the two lists it
 * fills. A failed parse keeps what it had stored before the bad word.
 */
#include "cli/sim_args.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

bool ToolArgs::parse(const std::vector<std::string>& args, const std::vector<std::string>& flags,
                     const std::vector<std::string>& switch_words, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Stepping past the value means it is never tested as a flag: "--seed --json" stores
            // "--json" as the seed.
            values.emplace_back(a, args[++i]);
        } else if (std::find(switch_words.begin(), switch_words.end(), a) != switch_words.end()) {
            switches.push_back(a);
        } else {
            error = "unknown argument '" + a + "'";
            return false;
        }
    }
    return true;
}

bool ToolArgs::has(const std::string& word) const {
    return std::find(switches.begin(), switches.end(), word) != switches.end();
}

std::string ToolArgs::get(const std::string& flag, const std::string& def) const {
    // Searched from the back, so the last of a repeated flag wins.
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        if (it->first == flag) return it->second;
    }
    return def;
}

bool ToolArgs::get_int(const std::string& flag, int64_t def, int64_t lo, int64_t hi, int64_t& out,
                       std::string& error) const {
    const std::string text = get(flag);
    // A missing flag and an empty value both take `def`, which is not checked against lo and hi.
    if (text.empty()) {
        out = def;
        return true;
    }
    // strtoll reports overflow through errno, which it never clears itself. "12x" is refused
    // because `end` stops at the x.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || v < lo || v > hi) {
        error = flag + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                ", not '" + text + "'";
        return false;
    }
    out = v;
    return true;
}

std::string make_temp_dir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp writes the final name over the X's, so it needs a writable, terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return "";
    return std::string(buf.data());
}
