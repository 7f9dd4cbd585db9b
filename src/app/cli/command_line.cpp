#include "cli/command_line.hpp"

#include "cli/arg_parser.hpp"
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

std::vector<std::string> sinner_keys() {
    return {Roster::ORDER.begin(), Roster::ORDER.end()};
}

// The options of a normal start of the game.
ArgParser game_parser() {
    ArgParser p("gloamwright",
                "Usage: gloamwright [options]\n"
                "       gloamwright <command> [arguments]   (each command also takes --help)\n",
                {
                    ArgSpec::flag("--help", "show this text and exit"),
                    ArgSpec::flag("-h", "the same as --help"),
                    ArgSpec::flag("--version", "print the version and build number and exit"),
                    ArgSpec::value("--user-dir", ArgKind::path, "DIR",
                                   "keep the profile in DIR instead of the per-user folder"),
                    ArgSpec::value("--screen", ArgKind::text, "NAME", "open the screen NAME first"),
                    ArgSpec::value("--screenshot", ArgKind::path, "FILE",
                                   "run without a window and save the frame as a PNG file"),
                    ArgSpec::number("--after", "SECONDS",
                                    "with --screenshot: game seconds to run first (default 0)", 0.0, 86400.0),
                    ArgSpec::flag("--check-updates", "check for a newer build even in a development build"),
                    ArgSpec::flag("--fullscreen", "this run in borderless fullscreen (settings.json is not changed)"),
                    ArgSpec::flag("--windowed", "this run in a window (settings.json is not changed)"),
                    ArgSpec::flag("--mute", "this run without sound (settings.json is not changed)"),
                    ArgSpec::flag("--battle", "start a run and open a fight on the battle screen"),
                    ArgSpec::whole("--floor", "N", "with --battle: the floor of the fight", 1, 10),
                    ArgSpec::one_of("--room", "ROOM", "with --battle: fight, elite, guardian or boss",
                                    {"fight", "elite", "guardian", "boss"}),
                    ArgSpec::one_of("--builder", "SINNER", "with --battle: a builder run of this Sinner",
                                    sinner_keys()),
                });
    // Profile selection; read later from the whole argument list.
    p.allow_words([](const std::string& a) { return a.rfind("res://", 0) == 0; });
    return p;
}

}  // namespace

std::string usage_text() {
    std::string text = game_parser().usage();
    text += "  res://tests/...           any argument starting so selects the test profile\n";
    if (!subcommands().empty()) {
        text += "\nCommands:\n";
        for (const Subcommand& c : subcommands()) text += std::string("  ") + c.synopsis + "\n";
    }
    return text;
}

bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error) {
    out = Options{};
    out.args = args;
    ArgParser p = game_parser();
    if (!p.parse(args)) {
        error = p.error();
        return false;
    }
    out.help = p.has("--help") || p.has("-h");
    out.version = p.has("--version");
    out.user_dir = p.text("--user-dir");
    out.screen = p.text("--screen");
    out.screenshot = p.text("--screenshot");
    out.after = p.real("--after", 0.0);
    out.check_updates = p.has("--check-updates");
    out.fullscreen = p.has("--fullscreen");
    out.windowed = p.has("--windowed");
    out.mute = p.has("--mute");
    out.battle = p.has("--battle");
    out.battle_floor = static_cast<int>(p.integer("--floor", 1));
    out.battle_room = p.text("--room", "fight");
    out.battle_builder = p.text("--builder");
    if (out.fullscreen && out.windowed) {
        error = "--fullscreen and --windowed cannot go together";
        return false;
    }
    if ((p.has("--floor") || p.has("--room") || p.has("--builder")) && !out.battle) {
        error = "--floor, --room and --builder only go with --battle";
        return false;
    }
    if (p.has("--after") && out.screenshot.empty()) {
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
        return finish_output("gloamwright") ? 0 : 1;
    }
    if (opts.version) {
        std::printf("Rudaz of the Gloamwright %s (build %d)\n", GW_VERSION, GW_BUILD_NUMBER);
        return finish_output("gloamwright") ? 0 : 1;
    }
    return run_game(opts);
}
