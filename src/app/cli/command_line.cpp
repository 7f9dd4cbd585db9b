/*
 * Turns the program's arguments into one action: running a tool, printing help or the version, or
 * starting the game. The first argument is looked up in the subcommand table, and a match hands
 * the remaining arguments to that tool, whose return value becomes the exit status. Otherwise the
 * arguments are parsed as game options, checked against each other and passed on in an Options
 * value. The usage text and the manual page are built from the same option and subcommand tables,
 * so an entry added there shows up in both.
 */
#include "cli/command_line.hpp"

#include "assetgen/make_assets.hpp"
#include "cli/arg_parser.hpp"
#include "cli/art_sheet.hpp"
#include "cli/tools.hpp"
#include "content/roster.hpp"
#include "start/run_game.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace {

// One row of the tool table. `args` is only shown in the usage and the manual, since each tool
// parses its own arguments in `run`. It may be empty but not null, because its first character is
// read to see whether there is anything to show.
struct Subcommand {
    const char* name;
    const char* args;
    const char* summary;
    std::function<int(const std::vector<std::string>&)> run;
};

// These two serve the help texts only. Which bare words are accepted is decided by the test given
// to allow_words in game_parser.
constexpr const char* PROFILE_WORD = "res://tests/...";
constexpr const char* PROFILE_HELP = "any argument starting so selects the test profile";

// Declared early because the table below refers to it, while its body needs manual_page, which
// reads that table.
int run_man_page(const std::vector<std::string>& args);

// Tools that print or write files and never open a window. Each takes the arguments after its name.
const std::vector<Subcommand>& subcommands() {
    // Built on the first call and shared afterwards. The order here is the order in the usage and
    // the manual.
    static const std::vector<Subcommand> table = {
        {"simulate", "--runs N [--mode tower|builder] [--seed S] ...",
         "play whole runs with a scripted player and print a balance report", run_simulate},
        {"inspect", "ids|map|encounter|battle ...", "print what the rules produce as JSON", run_inspect},
        {"art-sheet", "--out DIR [--scale N]", "contact sheets of the drawn art", run_art_sheet},
        {"make-assets", "--out DIR [--only GROUP]",
         "write the game's own art and sound, or one GROUP: sounds, music, icons, backgrounds, puppets, app-icon",
         run_make_assets},
        {"man-page", "[--out FILE]", "write this manual page (troff) to FILE or standard output", run_man_page},
    };
    return table;
}

// Taken from the roster so that the choices for --builder follow it without a second list to
// maintain.
std::vector<std::string> sinner_keys() { return {Roster::ORDER.begin(), Roster::ORDER.end()}; }

// The options of a normal start of the game.
ArgParser game_parser() {
    // Each call builds a new parser, so parsing one command line leaves nothing behind for the
    // usage or the manual. The table describes options one at a time; rules between them, such as
    // --floor needing --battle, are checked in parse_options.
    ArgParser p(
        "gloamwright",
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
            ArgSpec::number("--after", "SECONDS", "with --screenshot: game seconds to run first (default 0)", 0.0,
                            86400.0),
            ArgSpec::value("--size", ArgKind::text, "WxH",
                           "with --screenshot: the frame's size, as a window of that size shows it "
                           "(default 1920x1080)"),
            ArgSpec::flag("--check-updates", "check for a newer build even in a development build"),
            ArgSpec::flag("--fullscreen", "this run in borderless fullscreen (settings.json is not changed)"),
            ArgSpec::flag("--windowed", "this run in a window (settings.json is not changed)"),
            ArgSpec::flag("--mute", "this run without sound (settings.json is not changed)"),
            ArgSpec::flag("--frame-report", "on quitting, print how many frames were drawn and how many came late"),
            ArgSpec::flag("--battle", "start a run and open a fight on the battle screen"),
            ArgSpec::whole("--floor", "N", "with --battle: the floor of the fight", 1, 10),
            ArgSpec::one_of("--room", "ROOM", "with --battle: fight, elite, guardian or boss",
                            {"fight", "elite", "guardian", "boss"}),
            ArgSpec::one_of("--builder", "SINNER", "with --battle: a builder run of this Sinner", sinner_keys()),
        });
    // Profile selection; read later from the whole argument list.
    p.allow_words([](const std::string& a) { return a.rfind("res://", 0) == 0; });
    return p;
}

// Text in a manual page: backslashes and dashes escaped, so that "--user-dir" prints as typed.
std::string roff_escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        // A bare backslash would start a troff escape, so it is written as \e, which prints one. A
        // bare dash may be set as a hyphen, which would not work when copied into a shell.
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

// A synopsis in a manual page: options in bold, upper-case placeholders in italics.
std::string roff_synopsis(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = i;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        auto word_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
        while (j < text.size() && word_char(text[j])) ++j;
        // Brackets, bars, spaces and dots go out one at a time. Stepping over the character here
        // is what keeps the loop moving, as `j` has not advanced.
        if (j == i) {
            out += roff_escape(text.substr(i, 1));
            ++i;
            continue;
        }
        const std::string_view word = text.substr(i, j - i);
        // The word has at least one character here, so all_of cannot be true for want of letters.
        // One lower-case letter, digit or dash is enough to make it ordinary text, as with
        // "tower".
        const bool placeholder =
            std::all_of(word.begin(), word.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; });
        // Only the word itself is escaped; the font changes around it must stay live markup. For
        // "--out DIR" this gives a bold --out, a space and an italic DIR.
        if (word.rfind("--", 0) == 0)
            out += "\\fB" + roff_escape(word) + "\\fR";
        else if (placeholder)
            out += "\\fI" + roff_escape(word) + "\\fR";
        else
            out += roff_escape(word);
        i = j;
    }
    return out;
}

// A paragraph of the manual: the first letter raised and a full stop added to a help summary.
std::string roff_sentence(std::string_view summary) {
    // Help texts in the tables are therefore written with a small first letter and no full stop.
    // The letter is raised before escaping, while it is still the first character.
    std::string s(summary);
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return roff_escape(s) + ".";
}

}  // namespace

std::string manual_page() {
    std::string page;
    // GW_VERSION is joined to the text around it by the compiler, so it has to be a string
    // literal. Fixed text in this function carries its escapes already, while text from the tables
    // goes through the roff helpers.
    page += ".TH GLOAMWRIGHT 6 \"\" \"gloamwright " GW_VERSION "\" \"Games\"\n";
    page += ".SH NAME\n";
    page += "gloamwright \\- Rudaz of the Gloamwright, turn\\-based battles in a roguelike tower\n";
    page += ".SH SYNOPSIS\n";
    page += ".B gloamwright\n[\\fIoptions\\fR]\n.br\n";
    page += ".B gloamwright\n\\fIcommand\\fR [\\fIarguments\\fR]\n";
    page += ".SH DESCRIPTION\n";
    page +=
        "A single\\-player, turn\\-based battle game with roguelike runs: six Sinners, each wearing one of "
        "several identities, climb a ten\\-floor tower of generated room maps and fight coin\\-flip clashes "
        "shaped by sanity, stagger, statuses, resonance and sin resources. Between runs you draw new "
        "identities with tokens, claim missions, and forge custom identities of your own in builder runs.\n";
    page +=
        ".PP\nWithout a command the game opens its window. A command runs one of the tools below, which "
        "never open a window or a sound device.\n";
    page += ".SH OPTIONS\n";
    // Kept in a named variable because specs() returns a reference into the parser, which has to
    // outlive the loop.
    const ArgParser options = game_parser();
    for (const ArgSpec& o : options.specs()) {
        // After .TP, the next line is the tag and the one after it the indented text, so the line
        // break between name and help must stay.
        page += ".TP\n\\fB" + roff_escape(o.name) + "\\fR";
        if (!o.value_name.empty()) page += " " + roff_synopsis(o.value_name);
        page += "\n" + roff_sentence(o.help) + "\n";
    }
    // The profile word is not an option in the table, so the loop above does not list it.
    page += ".TP\n\\fB" + roff_escape(PROFILE_WORD) + "\\fR\n" + roff_sentence(PROFILE_HELP) + "\n";
    page += ".PP\nAn unknown option prints the usage and exits with status 2.\n";
    page += ".SH COMMANDS\n";
    for (const Subcommand& c : subcommands()) {
        page += ".TP\n\\fB" + roff_escape(c.name) + "\\fR";
        if (*c.args) page += " " + roff_synopsis(c.args);
        page += "\n" + roff_sentence(c.summary) + "\n";
    }
    page +=
        ".PP\nEach command prints its own usage when given \\fB\\-\\-help\\fR or arguments it cannot understand. Tools "
        "use a temporary profile "
        "unless \\fB\\-\\-user\\-dir\\fR is given, so they never touch the player's.\n";
    page += ".SH FILES\n";
    page +=
        ".TP\n\\fI~/.local/share/Gloamwright/gloamwright/profile.json\\fR\n"
        "The profile, or in the folder given by \\fB\\-\\-user\\-dir\\fR. Every save keeps the previous "
        "profile as \\fIprofile.json.bak\\fR; a file that cannot be read is moved aside as "
        "\\fIprofile.corrupt\\-\\fRseconds\\fI.json\\fR, never overwritten.\n";
    page +=
        ".TP\n\\fI../share/gloamwright/\\fR beside the executable's folder (\\fI/usr/share/gloamwright/\\fR)\n"
        "The game's data folder: art and sound. An \\fIassets\\fR folder beside the executable is used "
        "instead when it exists. Every file is optional: the game draws and plays its own fallbacks.\n";
    page += ".SH ENVIRONMENT\n";
    page += ".TP\n.B GLOAMWRIGHT_DATA_DIR\nUse this folder as the data folder.\n";
    page +=
        ".TP\n.B GLOAMWRIGHT_SITE\nBase URL of the project's site for the update check (the game asks for "
        "\\fIsite\\fR/version.json).\n";
    page +=
        ".TP\n.B LP_NUM_THREADS\nThreads of Mesa's software rasteriser, on machines without a graphics card. "
        "Unset, the game asks for four per 1920x1080 of its largest display (never more than the machine "
        "has), which holds 60 frames a second at a fraction of the CPU of one per processor. Without a graphics "
        "card the game also copies only what changed into the window, and in battle the room holds still "
        "under the camera and a hit shakes only the figures.\n";
    page += ".SH EXIT STATUS\n0 on success, 1 when a tool fails, 2 for arguments that cannot be understood.\n";
    return page;
}

namespace {

int run_man_page(const std::vector<std::string>& args) {
    ArgParser a("man-page",
                "Usage: man-page [--out FILE]\n  Writes the manual page (troff) to FILE or standard output.\n",
                {ArgSpec::value("--out", ArgKind::path, "FILE", "the file to write (default: standard output)")});
    if (!a.parse(args)) return a.usage_error(a.error());
    if (a.help()) return a.print_help();
    const std::string page = manual_page();
    const std::string out = a.text("--out");
    // The parser refuses an empty value, so an empty text here can only mean that --out was not
    // given.
    if (out.empty()) {
        std::fputs(page.c_str(), stdout);
        return finish_output("man-page") ? 0 : 1;
    }
    std::FILE* f = std::fopen(out.c_str(), "wb");
    // A failed open skips the write, and a short count from fwrite marks the file as failed.
    bool ok = f && std::fwrite(page.data(), 1, page.size(), f) == page.size();
    // Closing writes out what is still buffered, so a full disk may show only here. The file is
    // closed even when the write has already failed.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "man-page: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

std::string usage_text() {
    std::string text = game_parser().usage();
    std::string profile = std::string("  ") + PROFILE_WORD;
    // Pads the word to a column of 26 characters: the 17 used here get 9 spaces. A longer word
    // would be cut, so the width must grow with it.
    profile.resize(26, ' ');
    text += profile + PROFILE_HELP + "\n";
    text += "\nCommands:\n";
    for (const Subcommand& c : subcommands()) {
        std::string left = std::string("  ") + c.name + (*c.args ? std::string(" ") + c.args : std::string());
        // Summaries start at column 40. The art-sheet entry takes 33 characters and gets 7 spaces;
        // one of 40 or more, such as simulate, puts its summary on the next line.
        left += left.size() < 40 ? std::string(40 - left.size(), ' ') : "\n" + std::string(40, ' ');
        text += left + c.summary + "\n";
    }
    return text;
}

bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error) {
    // Clears whatever the caller's value held before. On failure it may be left partly filled, so
    // it is to be used only when the result is true.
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
    if (p.has("--screen")) {
        const std::string name = p.text("--screen");
        out.screen = screen_named(name);
        if (!out.screen) {
            std::string known;
            // Each name brings its own leading space, which also separates the first one from
            // "known:".
            for (ScreenId id : all_screens()) known += " " + std::string(screen_name(id));
            error = "no screen named '" + name + "' (known:" + known + ")";
            return false;
        }
    }
    out.screenshot = p.text("--screenshot");
    out.after = p.real("--after", 0.0);
    out.check_updates = p.has("--check-updates");
    out.fullscreen = p.has("--fullscreen");
    out.windowed = p.has("--windowed");
    out.mute = p.has("--mute");
    out.frame_report = p.has("--frame-report");
    out.battle = p.has("--battle");
    out.battle_floor = static_cast<int>(p.integer("--floor", 1));
    // The parser admits only battle rooms.
    out.battle_room = room_from_key(p.text("--room", "fight")).value_or(RoomType::fight);
    out.battle_builder = p.text("--builder");
    // The checks between options run even when --help was given, so a contradictory command line
    // is reported as an error instead of showing help.
    if (out.fullscreen && out.windowed) {
        error = "--fullscreen and --windowed cannot go together";
        return false;
    }
    // Asks whether the options were given instead of looking at their values, because --floor 1
    // gives the same value as leaving it out.
    if ((p.has("--floor") || p.has("--room") || p.has("--builder")) && !out.battle) {
        error = "--floor, --room and --builder only go with --battle";
        return false;
    }
    if (p.has("--size")) {
        int w = 0, h = 0;
        char tail = 0;
        const std::string size = p.text("--size");
        // The extra %c catches anything after the height. "1280x720" fills two fields and passes,
        // "1280x720p" fills three and "1280" only one, so both of those are refused. Negative
        // sizes fail the lower bounds.
        if (std::sscanf(size.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 320 || h < 180 || w > 7680 || h > 4320) {
            error = "--size wants WIDTHxHEIGHT between 320x180 and 7680x4320, not '" + size + "'";
            return false;
        }
        out.shot_w = w;
        out.shot_h = h;
    }
    if ((p.has("--after") || p.has("--size")) && out.screenshot.empty()) {
        error = "--after and --size only go with --screenshot";
        return false;
    }
    return true;
}

int run_command_line(const std::vector<std::string>& args) {
    if (!args.empty()) {
        for (const Subcommand& c : subcommands()) {
            // Only the first argument can name a tool. In "--mute simulate" the second word
            // reaches the option parser, which refuses it as an unknown bare word.
            if (args[0] == c.name) return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
        }
    }
    Options opts;
    std::string error;
    // The message and the usage go to standard error, so standard output stays empty when the
    // arguments are wrong.
    if (!parse_options(args, opts, error)) {
        std::fprintf(stderr, "gloamwright: %s\n\n%s", error.c_str(), usage_text().c_str());
        return EXIT_USAGE;
    }
    // Help comes before the version, so giving both prints only the help.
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
