/*
 * Creates a new, uniquely named folder in the system's temporary directory and returns its path,
 * or "" when mkdtemp fails.
 */
#include "cli/sim_args.hpp"

#include <cstdlib>
#include <vector>
#include <filesystem>

std::string make_temp_dir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return "";
    return std::string(buf.data());
}
