#pragma once
// The program's start-up, in its fixed order, and the objects that live until it ends: the game
// state (profile path, seed, theme, profile), the sound player and its voices, the effects object
// and its layer, and the registered screens. The windowed game, --screenshot and the screen tests
// all start through here, so they run the same program.

#include "cli/command_line.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class AudioBackend;
class Fx;
class Game;
class MusicOutput;
class MusicPlayer;
class Prefs;
class SettingsStore;
class Sfx;
class Stage;
class Updater;

class Program {
public:
    /// Runs the start-up steps that need no stage. `opts.user_dir` (or the platform's per-user
    /// folder) holds the profile; `silent` forces the silent sound backend (headless runs, tests);
    /// `seed` fixes the game's generator (tests), else it is seeded unpredictably.
    Program(const Options& opts, bool silent, std::optional<uint64_t> seed = std::nullopt);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    /// Gives the effects their layer on `stage`'s overlay and the stage's time scale.
    void attach(Stage& stage);

    /// The first screen: the one asked for on the command line, else the main menu when it exists,
    /// else the interface kit's gallery.
    static std::string first_screen(const Options& opts);

    Game& game() { return *game_; }
    Fx& fx() { return *fx_; }
    Sfx& sfx() { return *sfx_; }
    /// The player's settings (settings.json beside the profile), the command line's overrides applied.
    Prefs& prefs() { return *prefs_; }
    /// The music player; screens reach it through MusicCues (stinger, duck, set_volume,
    /// set_muted).
    MusicPlayer& music() { return *music_; }

private:
    /// --battle: a fresh run on the asked floor, standing in the asked room.
    void _start_battle_run(const Options& opts);
    /// Says once on standard error when the data folder is missing, naming where it was looked for.
    void _warn_without_data_folder();

    std::unique_ptr<Game> game_;
    std::unique_ptr<Updater> updater_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<MusicOutput> music_out_;  ///< goes before audio_, which closes the device
    std::unique_ptr<MusicPlayer> music_;
    std::unique_ptr<Sfx> sfx_;
    std::unique_ptr<Fx> fx_;
    std::unique_ptr<SettingsStore> settings_store_;
    std::unique_ptr<Prefs> prefs_;
};
