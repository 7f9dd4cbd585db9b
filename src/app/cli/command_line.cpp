#include "cli/command_line.hpp"

#include "cli/art_sheet.hpp"
#include "assetgen/make_assets.hpp"
#include "start/run_game.hpp"
#include "cli/tools.hpp"
#include "content/roster.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace {

// One entry of the help: an option, or a command with its arguments, and what it does. The --help
// text and the manual page are both made from these tables, so the two never drift apart.
struct Subcommand {
    const char* name;
    const char* args;
    const char* summary;
    std::function<int(const std::vector<std::string>&)> run;
};

struct OptionHelp {
    const char* flag;
    const char* arg;
    const char* summary;
};

const std::vector<OptionHelp>& option_table() {
    static const std::vector<OptionHelp> table = {
        {"--help", "", "show this text and exit"},
        {"--version", "", "print the version and build number and exit"},
        {"--user-dir", "DIR", "keep the profile in DIR instead of the per-user folder"},
        {"--screen", "NAME", "open the screen NAME first"},
        {"--screenshot", "FILE", "run without a window and save the frame as a PNG file"},
        {"--after", "SECONDS", "with --screenshot: game seconds to run first (default 0)"},
        {"--check-updates", "", "check for a newer build even in a development build"},
        {"--fullscreen", "", "this run in borderless fullscreen (settings.json is not changed)"},
        {"--windowed", "", "this run in a window (settings.json is not changed)"},
        {"--mute", "", "this run without sound (settings.json is not changed)"},
        {"--battle", "[--floor N] [--room fight|elite|guardian|boss] [--builder SINNER]",
         "start a run and open a fight on the battle screen"},
        {"res://tests/...", "", "any argument starting so selects the test profile"},
    };
    return table;
}

int run_man_page(const std::vector<std::string>& args);

// Tools that print or write files and never open a window. Each takes the arguments after its name.
const std::vector<Subcommand>& subcommands() {
    static const std::vector<Subcommand> table = {
        {"simulate", "--runs N [--mode tower|builder] [--seed S] ...",
         "play whole runs with a scripted player and print a balance report", run_simulate},
        {"inspect", "ids|map|encounter|battle ...", "print what the rules produce as JSON", run_inspect},
        {"art-sheet", "--out DIR [--scale N]", "contact sheets of the drawn art", run_art_sheet},
        {"make-assets", "--out DIR [--only GROUP]",
         "write the game's own art and sound, or one GROUP: sounds, music, icons, backgrounds, app-icon", run_make_assets},
        {"man-page", "[--out FILE]", "write this manual page (troff) to FILE or standard output", run_man_page},
    };
    return table;
}

// "  left" padded to `column`, or on a line of its own when too long, then the summary.
std::string help_line(const std::string& left, const char* summary, size_t column) {
    std::string line = "  " + left;
    line += line.size() < column ? std::string(column - line.size(), ' ') : "\n" + std::string(column, ' ');
    return line + summary + "\n";
}

std::string joined(const char* a, const char* b) { return *b ? std::string(a) + " " + b : std::string(a); }

// Text in a manual page: backslashes and dashes escaped, so that "--user-dir" prints as typed.
std::string roff_escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    return out;
}

// A synopsis in a manual page: options in bold, upper-case placeholders in italics.
std::string roff_synopsis(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = i;
        auto word_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
        while (j < text.size() && word_char(text[j])) ++j;
        if (j == i) {
            out += roff_escape(text.substr(i, 1));
            ++i;
            continue;
        }
        const std::string_view word = text.substr(i, j - i);
        const bool placeholder =
            std::all_of(word.begin(), word.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; });
        if (word.rfind("--", 0) == 0) out += "\\fB" + roff_escape(word) + "\\fR";
        else if (placeholder) out += "\\fI" + roff_escape(word) + "\\fR";
        else out += roff_escape(word);
        i = j;
    }
    return out;
}

// A paragraph of the manual: the first letter raised and a full stop added to a help summary.
std::string roff_sentence(std::string_view summary) {
    std::string s(summary);
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return roff_escape(s) + ".";
}

int run_man_page(const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size()) {
            out = args[++i];
        } else {
            std::fprintf(stderr, "usage: man-page [--out FILE]\n");
            return EXIT_USAGE;
        }
    }
    const std::string page = manual_page();
    if (out.empty()) {
        std::fputs(page.c_str(), stdout);
        return 0;
    }
    std::FILE* f = std::fopen(out.c_str(), "wb");
    bool ok = f && std::fwrite(page.data(), 1, page.size(), f) == page.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "man-page: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

bool parse_seconds(const std::string& text, double& out) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !(v >= 0.0) || v > 86400.0) return false;
    out = v;
    return true;
}

}  // namespace

std::string usage_text() {
    std::string text =
        "Usage: gloamwright [options]\n"
        "       gloamwright <command> [arguments]\n"
        "\n"
        "Options:\n";
    for (const OptionHelp& o : option_table()) text += help_line(joined(o.flag, o.arg), o.summary, 30);
    text += "\nCommands:\n";
    for (const Subcommand& c : subcommands()) text += help_line(joined(c.name, c.args), c.summary, 40);
    return text;
}

std::string manual_page() {
    std::string page;
    page += ".TH GLOAMWRIGHT 6 \"\" \"gloamwright " GW_VERSION "\" \"Games\"\n";
    page += ".SH NAME\n";
    page += "gloamwright \\- Rudaz of the Gloamwright, turn\\-based battles in a roguelike tower\n";
    page += ".SH SYNOPSIS\n";
    page += ".B gloamwright\n[\\fIoptions\\fR]\n.br\n";
    page += ".B gloamwright\n\\fIcommand\\fR [\\fIarguments\\fR]\n";
    page += ".SH DESCRIPTION\n";
    page += "A single\\-player, turn\\-based battle game with roguelike runs: six Sinners, each wearing one of "
            "several identities, climb a ten\\-floor tower of generated room maps and fight coin\\-flip clashes "
            "shaped by sanity, stagger, statuses, resonance and sin resources. Between runs you draw new "
            "identities with tokens, claim missions, and forge custom identities of your own in builder runs.\n";
    page += ".PP\nWithout a command the game opens its window. A command runs one of the tools below, which "
            "never open a window or a sound device.\n";
    page += ".SH OPTIONS\n";
    for (const OptionHelp& o : option_table()) {
        page += ".TP\n\\fB" + roff_escape(o.flag) + "\\fR";
        if (*o.arg) page += " " + roff_synopsis(o.arg);
        page += "\n" + roff_sentence(o.summary) + "\n";
    }
    page += ".PP\nAn unknown option prints the usage and exits with status 2.\n";
    page += ".SH COMMANDS\n";
    for (const Subcommand& c : subcommands()) {
        page += ".TP\n\\fB" + roff_escape(c.name) + "\\fR";
        if (*c.args) page += " " + roff_synopsis(c.args);
        page += "\n" + roff_sentence(c.summary) + "\n";
    }
    page += ".PP\nEach command prints its own usage when given \\fB\\-\\-help\\fR or arguments it cannot understand. Tools use a temporary profile "
            "unless \\fB\\-\\-user\\-dir\\fR is given, so they never touch the player's.\n";
    page += ".SH FILES\n";
    page += ".TP\n\\fI~/.local/share/Gloamwright/gloamwright/profile.json\\fR\n"
            "The profile, or in the folder given by \\fB\\-\\-user\\-dir\\fR. Every save keeps the previous "
            "profile as \\fIprofile.json.bak\\fR; a file that cannot be read is moved aside as "
            "\\fIprofile.corrupt\\-\\fRseconds\\fI.json\\fR, never overwritten.\n";
    page += ".TP\n\\fI../share/gloamwright/\\fR beside the executable's folder (\\fI/usr/share/gloamwright/\\fR)\n"
            "The game's data folder: art and sound. An \\fIassets\\fR folder beside the executable is used "
            "instead when it exists. Every file is optional: the game draws and plays its own fallbacks.\n";
    page += ".SH ENVIRONMENT\n";
    page += ".TP\n.B GLOAMWRIGHT_DATA_DIR\nUse this folder as the data folder.\n";
    page += ".TP\n.B GLOAMWRIGHT_SITE\nBase URL of the project's site for the update check (the game asks for "
            "\\fIsite\\fR/version.json).\n";
    page += ".SH EXIT STATUS\n0 on success, 1 when a tool fails, 2 for arguments that cannot be understood.\n";
    return page;
}

bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error) {
    out = Options{};
    out.args = args;
    bool have_after = false;
    bool have_battle_arg = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& dest) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            dest = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--user-dir") {
            if (!value(out.user_dir)) return false;
        } else if (a == "--screen") {
            if (!value(out.screen)) return false;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (a == "--after") {
            std::string v;
            if (!value(v)) return false;
            if (!parse_seconds(v, out.after)) {
                error = "--after needs a number of seconds, not '" + v + "'";
                return false;
            }
            have_after = true;
        } else if (a == "--check-updates") {
            out.check_updates = true;
        } else if (a == "--fullscreen") {
            out.fullscreen = true;
        } else if (a == "--windowed") {
            out.windowed = true;
        } else if (a == "--mute") {
            out.mute = true;
        } else if (a == "--battle") {
            out.battle = true;
        } else if (a == "--floor") {
            std::string v;
            if (!value(v)) return false;
            char* end = nullptr;
            const long f = std::strtol(v.c_str(), &end, 10);
            if (end == v.c_str() || *end != '\0' || f < 1 || f > 10) {
                error = "--floor needs a floor number from 1 to 10, not '" + v + "'";
                return false;
            }
            out.battle_floor = static_cast<int>(f);
            have_battle_arg = true;
        } else if (a == "--room") {
            if (!value(out.battle_room)) return false;
            if (out.battle_room != "fight" && out.battle_room != "elite" && out.battle_room != "guardian" &&
                out.battle_room != "boss") {
                error = "--room needs fight, elite, guardian or boss, not '" + out.battle_room + "'";
                return false;
            }
            have_battle_arg = true;
        } else if (a == "--builder") {
            if (!value(out.battle_builder)) return false;
            if (std::find(Roster::ORDER.begin(), Roster::ORDER.end(), out.battle_builder) == Roster::ORDER.end()) {
                error = "--builder needs a Sinner key, not '" + out.battle_builder + "'";
                return false;
            }
            have_battle_arg = true;
        } else if (a.rfind("res://", 0) == 0) {
            // Profile selection; read later from `args`.
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    if (out.fullscreen && out.windowed) {
        error = "--fullscreen and --windowed cannot go together";
        return false;
    }
    if (have_battle_arg && !out.battle) {
        error = "--floor, --room and --builder only go with --battle";
        return false;
    }
    if (have_after && out.screenshot.empty()) {
        error = "--after only goes with --screenshot";
        return false;
    }
    return true;
}

int run_command_line(const std::vector<std::string>& args) {
    if (!args.empty()) {
        for (const Subcommand& c : subcommands()) {
            if (args[0] == c.name) return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
        }
    }
    Options opts;
    std::string error;
    if (!parse_options(args, opts, error)) {
        std::fprintf(stderr, "gloamwright: %s\n\n%s", error.c_str(), usage_text().c_str());
        return EXIT_USAGE;
    }
    if (opts.help) {
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    }
    if (opts.version) {
        std::printf("Rudaz of the Gloamwright %s (build %d)\n", GW_VERSION, GW_BUILD_NUMBER);
        return 0;
    }
    return run_game(opts);
}
