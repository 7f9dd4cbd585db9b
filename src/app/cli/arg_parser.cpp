/*
 * Checks a command line against a table of option specs and answers queries about what was given.
 * parse must succeed before the typed getters are used, because it validates each value through
 * _check and stores it as text, which the getters convert again without checking. The same table
 * produces the help text. On failure parse stops at the first bad argument and leaves the message
 * in error_.
 */
#include "cli/arg_parser.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Gives "a", "a or b" or "a, b or c", for the message about a wrong choice.
std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) out += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

ArgSpec ArgSpec::flag(std::string name, std::string help) {
    ArgSpec s;
    s.name = std::move(name);
    s.help = std::move(help);
    return s;
}

// The base for whole, number and one_of, which add only their limits or choices; both limits are
// inclusive.
ArgSpec ArgSpec::value(std::string name, ArgKind kind, std::string value_name, std::string help) {
    ArgSpec s = flag(std::move(name), std::move(help));
    s.kind = kind;
    s.value_name = std::move(value_name);
    return s;
}

ArgSpec ArgSpec::whole(std::string name, std::string value_name, std::string help, int64_t min, int64_t max) {
    ArgSpec s = value(std::move(name), ArgKind::integer, std::move(value_name), std::move(help));
    s.min = min;
    s.max = max;
    return s;
}

ArgSpec ArgSpec::number(std::string name, std::string value_name, std::string help, double min, double max) {
    ArgSpec s = value(std::move(name), ArgKind::real, std::move(value_name), std::move(help));
    s.min_real = min;
    s.max_real = max;
    return s;
}

ArgSpec ArgSpec::one_of(std::string name, std::string value_name, std::string help, std::vector<std::string> choices) {
    ArgSpec s = value(std::move(name), ArgKind::choice, std::move(value_name), std::move(help));
    s.choices = std::move(choices);
    return s;
}

ArgParser::ArgParser(std::string command, std::string synopsis, std::vector<ArgSpec> specs)
    : command_(std::move(command)), synopsis_(std::move(synopsis)), specs_(std::move(specs)) {
    // A caller's own --help entry is kept; otherwise this one comes last in the option list.
    if (!spec_of("--help")) specs_.push_back(ArgSpec::flag("--help", "show this text and exit"));
}

void ArgParser::allow_words(std::function<bool(const std::string&)> accept) { accept_word_ = std::move(accept); }

const ArgSpec* ArgParser::spec_of(std::string_view name) const {
    for (const ArgSpec& s : specs_)
        if (s.name == name) return &s;
    return nullptr;
}

bool ArgParser::_check(const ArgSpec& spec, const std::string& value) {
    auto bad = [&](const std::string& wants) {
        error_ = spec.name + " needs " + wants + ", not '" + value + "'";
        return false;
    };
    // Must come before the switch, whose number cases read value[0].
    if (value.empty()) {
        error_ = spec.name + " needs " + (spec.value_name.empty() ? std::string("a value") : spec.value_name) +
                 ", not an empty text";
        return false;
    }
    switch (spec.kind) {
        case ArgKind::integer: {
            // strtoll reports overflow through errno but never clears it, so an old error would
            // reject a good number. Checking errno matters when the limit is the largest int64,
            // because an overflowing value is clamped to just that.
            errno = 0;
            char* end = nullptr;
            long long v = std::strtoll(value.c_str(), &end, 10);
            // strtoll skips leading spaces, so " 5" is refused by hand; the test on end refuses
            // "5x".
            if (is_space(value[0]) || errno != 0 || end == value.c_str() || *end != '\0' || v < spec.min ||
                v > spec.max)
                return bad("a whole number from " + std::to_string(spec.min) + " to " + std::to_string(spec.max));
            return true;
        }
        case ArgKind::real: {
            char* end = nullptr;
            double v = std::strtod(value.c_str(), &end);
            // Written as negated comparisons so that NaN, which fails every comparison, is refused
            // too.
            if (is_space(value[0]) || end == value.c_str() || *end != '\0' || !(v >= spec.min_real) ||
                !(v <= spec.max_real)) {
                std::ostringstream range;
                range << "a number from " << spec.min_real << " to " << spec.max_real;
                return bad(range.str());
            }
            return true;
        }
        case ArgKind::choice:
            if (std::find(spec.choices.begin(), spec.choices.end(), value) == spec.choices.end())
                return bad(joined(spec.choices));
            return true;
        default: return true;
    }
}

bool ArgParser::parse(const std::vector<std::string>& args) {
    given_.clear();
    words_.clear();
    error_.clear();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const ArgSpec* spec = spec_of(a);
        if (!spec) {
            // Option names are looked up first, so a word equal to one never gets here. Without an
            // accept function every other word is an error.
            if (accept_word_ && accept_word_(a)) {
                words_.push_back(a);
                continue;
            }
            error_ = "unknown argument '" + a + "'";
            return false;
        }
        if (spec->kind == ArgKind::none) {
            given_.emplace_back(a, "");
            continue;
        }
        if (i + 1 >= args.size()) {
            error_ = a + " needs " + (spec->value_name.empty() ? std::string("a value") : spec->value_name);
            return false;
        }
        // The next argument is taken as the value whatever it looks like, so "-5" works as a
        // number and an option name is consumed too.
        const std::string& value = args[++i];
        if (!_check(*spec, value)) return false;
        given_.emplace_back(a, value);
    }
    return true;
}

bool ArgParser::has(std::string_view name) const {
    return std::any_of(given_.begin(), given_.end(), [&](const auto& g) { return g.first == name; });
}

// Searches backwards so the last use wins: "--n 1 --n 2" gives 2. A flag that was given yields an
// empty text, not def.
std::string ArgParser::text(std::string_view name, std::string def) const {
    for (auto it = given_.rbegin(); it != given_.rend(); ++it)
        if (it->first == name) return it->second;
    return def;
}

// def is returned as it is, without a range check. Meant for options of the integer kind, whose
// text parse has already checked.
int64_t ArgParser::integer(std::string_view name, int64_t def) const {
    if (!has(name)) return def;
    return std::strtoll(text(name).c_str(), nullptr, 10);
}

double ArgParser::real(std::string_view name, double def) const {
    if (!has(name)) return def;
    return std::strtod(text(name).c_str(), nullptr);
}

std::string ArgParser::usage() const {
    std::string out = synopsis_;
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += "\nOptions:\n";
    for (const ArgSpec& s : specs_) {
        std::string left = "  " + s.name + (s.value_name.empty() ? "" : " " + s.value_name);
        // Help starts at column 26; a left part that already fills it gets two spaces instead, so
        // the texts never touch.
        if (left.size() < 26)
            left.resize(26, ' ');
        else
            left += "  ";
        out += left + s.help + "\n";
    }
    return out;
}

int ArgParser::usage_error(const std::string& error) const {
    std::fprintf(stderr, "%s: %s\n\n%s", command_.c_str(), error.c_str(), usage().c_str());
    return EXIT_USAGE;
}

// Returns 1 if the text could not be written, so a failed write is not reported as success.
int ArgParser::print_help() const {
    std::fputs(usage().c_str(), stdout);
    return finish_output(command_) ? 0 : 1;
}

bool finish_output(const std::string& command) {
    errno = 0;
    // stdout is buffered, so a full disk may show up only at the flush. ferror also catches an
    // earlier failed write when the flush itself succeeds; errno may then be 0, hence the plain
    // "write error" text.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    // Saved at once, because later library calls may change errno.
    const int e = errno;
    std::fprintf(stderr, "%s: cannot write the output: %s\n", command.c_str(), e ? std::strerror(e) : "write error");
    return false;
}
