#include "cli/command_line.hpp"

#include "cli/art_sheet.hpp"
#include "assetgen/make_assets.hpp"
#include "start/run_game.hpp"
#include "cli/tools.hpp"
#include "content/roster.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace {

struct Subcommand {
    const char* name;
    const char* synopsis;
    std::function<int(const std::vector<std::string>&)> run;
};

// Tools that print or write files and never open a window. Each takes the arguments after its name.
const std::vector<Subcommand>& subcommands() {
    static const std::vector<Subcommand> table = {
        {"simulate", "simulate --runs N [--mode tower|builder] ...   play whole runs, print a balance report",
         run_simulate},
        {"inspect", "inspect ids|map|encounter|battle ...             print what the rules produce",
         run_inspect},
        {"art-sheet", "art-sheet --out DIR [--scale N]                   contact sheets of the drawn art",
         run_art_sheet},
        {"make-assets", "make-assets --out DIR [--only sounds|music|icons|backgrounds|puppets]   write the game's own art and sound",
         run_make_assets},
    };
    return table;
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
        "Options:\n"
        "  --help                      show this text and exit\n"
        "  --version                   print the version and build number and exit\n"
        "  --user-dir DIR              keep the profile in DIR instead of the per-user folder\n"
        "  --screen NAME               open the screen NAME first\n"
        "  --screenshot FILE           run without a window and save the frame as a PNG file\n"
        "  --after SECONDS             with --screenshot: game seconds to run first (default 0)\n"
        "  --check-updates             check for a newer build even in a development build\n"
        "  --fullscreen                this run in borderless fullscreen (settings.json is not changed)\n"
        "  --windowed                  this run in a window (settings.json is not changed)\n"
        "  --mute                      this run without sound (settings.json is not changed)\n"
        "  --battle [--floor N] [--room fight|elite|guardian|boss] [--builder SINNER]\n"
        "                              start a run and open a fight on the battle screen\n"
        "  res://tests/...             any argument starting so selects the test profile\n";
    if (!subcommands().empty()) {
        text += "\nCommands:\n";
        for (const Subcommand& c : subcommands()) text += std::string("  ") + c.synopsis + "\n";
    }
    return text;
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
