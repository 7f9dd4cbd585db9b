#pragma once
// The command line of the executable, in one place: the options of the game itself and the table of
// subcommands (tools that never open a window).

#include "cli/arg_parser.hpp"
#include "combat/room_type.hpp"
#include "ui/app.hpp"

#include <optional>
#include <string>
#include <vector>

/// Options of a normal start of the game.
struct Options {
    bool help = false;
    bool version = false;
    std::string user_dir;                    ///< user data folder; empty means the platform's per-user folder
    std::string screenshot;                  ///< when set, run headless and save the frame here
    double after = 0.0;                      ///< game seconds to run before the screenshot
    int shot_w = 1920;                       ///< with --screenshot: the frame's size in pixels, as a window of
    int shot_h = 1080;                       ///< that size would show it
    std::optional<ScreenId> screen;          ///< screen to open first (given by its name)
    bool check_updates = false;              ///< run the update check even in a development build
    bool battle = false;                     ///< start a run and open the battle screen directly
    int battle_floor = 1;                    ///< with --battle: the floor of the fight
    RoomType battle_room = RoomType::fight;  ///< with --battle: fight, elite, guardian or boss
    std::string battle_builder;              ///< with --battle: a Sinner key for a builder run instead of a tower run
    bool fullscreen = false;                 ///< this run only: borderless fullscreen whatever the settings say
    bool windowed = false;                   ///< this run only: a window whatever the settings say
    bool mute = false;                       ///< this run only: no sound whatever the settings say
    bool frame_report = false;               ///< print the frame counts on quitting (benchmarks)
    std::vector<std::string> args;           ///< every argument as given, for the profile choice
};

/// Parses the options of a normal start. On failure returns false and sets `error`.
bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error);

/// The usage text printed by --help and after a bad argument.
std::string usage_text();

/// The manual page (troff, section 6), made from the same tables as the usage text.
std::string manual_page();

/// Runs the whole program for these arguments (argv without the program name) and returns the exit
/// status.
int run_command_line(const std::vector<std::string>& args);
