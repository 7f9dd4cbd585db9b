#pragma once
// Small helpers shared by the headless tools' argument parsers.

#include <cstdint>
#include <string>
#include <vector>

/// Reads the arguments as "--flag value" pairs and bare "--switch" words. `flags` lists the words that
/// take a value, `switches` those that do not. False (with `error` set) on anything else.
struct ToolArgs {
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> switches;

    bool parse(const std::vector<std::string>& args, const std::vector<std::string>& flags,
               const std::vector<std::string>& switch_words, std::string& error);
    bool has(const std::string& word) const;
    /// The value of a flag, or `def`.
    std::string get(const std::string& flag, const std::string& def = "") const;
    /// The value of a flag as a whole number in lo..hi; false (with `error`) when it is not one.
    bool get_int(const std::string& flag, int64_t def, int64_t lo, int64_t hi, int64_t& out, std::string& error) const;
};

/// A new empty folder under the system's temporary folder; "" when none could be made.
std::string make_temp_dir(const std::string& prefix);
