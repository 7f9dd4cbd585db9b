#pragma once
// The one argument parser of the executable and every subcommand. Each command describes its
// options in a small table (name, kind of value, range or choices, help), and the parser refuses
// anything the table does not allow: unknown options, missing or empty values, numbers that are not
// whole or out of range, words outside the choices. Every command knows --help.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Exit status for a command line that cannot be understood.
inline constexpr int EXIT_USAGE = 2;

/// What follows an option on the command line.
enum class ArgKind {
    none,     ///< a switch: nothing follows
    text,     ///< any text but the empty one
    path,     ///< a file or folder name; not empty
    integer,  ///< a whole number from `min` to `max`
    real,     ///< a number from `min_real` to `max_real`
    choice,   ///< one of `choices`
};

/// One option of a command.
struct ArgSpec {
    std::string name;  ///< "--runs"
    ArgKind kind = ArgKind::none;
    std::string value_name;  ///< shown in the usage ("N", "DIR"); empty for a switch
    std::string help;        ///< one line
    int64_t min = 0, max = 0;
    double min_real = 0, max_real = 0;
    std::vector<std::string> choices;

    /// A switch.
    static ArgSpec flag(std::string name, std::string help);
    /// An option taking any non-empty text (`kind` text or path).
    static ArgSpec value(std::string name, ArgKind kind, std::string value_name, std::string help);
    /// An option taking a whole number from `min` to `max`.
    static ArgSpec whole(std::string name, std::string value_name, std::string help, int64_t min, int64_t max);
    /// An option taking a number from `min` to `max`.
    static ArgSpec number(std::string name, std::string value_name, std::string help, double min, double max);
    /// An option taking one of `choices`.
    static ArgSpec one_of(std::string name, std::string value_name, std::string help, std::vector<std::string> choices);
};

class ArgParser {
public:
    /// `command` names the command in messages ("gloamwright simulate"); `synopsis` opens the usage.
    ArgParser(std::string command, std::string synopsis, std::vector<ArgSpec> specs);

    /// Also accepts bare words for which `accept` is true; they are kept, in order, in words().
    void allow_words(std::function<bool(const std::string&)> accept);

    /// Reads `args`. False, with error() saying what is wrong, on anything the table does not
    /// allow. A repeated option keeps its last value.
    bool parse(const std::vector<std::string>& args);

    bool help() const { return has("--help"); }
    /// Whether the table has an option of that name.
    bool knows(std::string_view name) const { return spec_of(name) != nullptr; }
    /// Whether the option was given.
    bool has(std::string_view name) const;
    /// The option's value as given, or `def`.
    std::string text(std::string_view name, std::string def = "") const;
    /// The value of an integer option (already checked against its range), or `def`.
    int64_t integer(std::string_view name, int64_t def) const;
    /// The value of a real option (already checked against its range), or `def`.
    double real(std::string_view name, double def) const;
    const std::vector<std::string>& words() const { return words_; }
    const std::string& error() const { return error_; }

    /// The synopsis and a line for each option.
    std::string usage() const;
    /// The options it takes, in the order the usage lists them.
    const std::vector<ArgSpec>& specs() const { return specs_; }
    /// Prints "`command`: `error`" and the usage on standard error; returns EXIT_USAGE.
    int usage_error(const std::string& error) const;
    /// Prints the usage on standard output; returns 0, or 1 when it could not be written.
    int print_help() const;

private:
    const ArgSpec* spec_of(std::string_view name) const;
    bool _check(const ArgSpec& spec, const std::string& value);

    std::string command_, synopsis_;
    std::vector<ArgSpec> specs_;
    std::function<bool(const std::string&)> accept_word_;
    std::vector<std::pair<std::string, std::string>> given_;
    std::vector<std::string> words_;
    std::string error_;
};

/// Flushes standard output and checks that everything written to it arrived (a full disk or a
/// closed pipe is an error). On failure prints why on standard error, naming `command`, and returns
/// false; the command then exits with status 1.
bool finish_output(const std::string& command);
