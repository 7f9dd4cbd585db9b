#pragma once
// The program's start-up, in its fixed order, and the objects that live until it ends: the game
// state (profile path, seed, theme, profile), the sound player and its voices, the effects object
// and its layer, and the registered screens. The windowed game, --screenshot and the screen tests
// all start through here, so they run the same program.

#include "cli/command_line.hpp"
#include "ui/app.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class AudioBackend;
class Fx;
class Game;
class MusicCues;
class MusicOutput;
class MusicPlayer;
class Prefs;
class Rng;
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

    /// The first screen: the one asked for on the command line, else the battle of --battle, else
    /// the main menu.
    static ScreenId first_screen(const Options& opts);

    /// The context the screens are built with; it points at the objects below.
    App& app() { return *app_; }

    Game& game() { return *game_; }
    Fx& fx() { return *fx_; }
    Sfx& sfx() { return *sfx_; }
    /// The player's settings (settings.json beside the profile), the command line's overrides applied.
    Prefs& prefs() { return *prefs_; }
    /// The music player; screens reach it through the context's cues (stinger, duck, volume, mute).
    MusicPlayer& music() { return *music_; }
    MusicCues& cues() { return *cues_; }
    Updater& updater() { return *updater_; }
    /// The generator of visual randomness (seeded like the game's when a seed is given).
    Rng& ui_rng() { return *ui_rng_; }

private:
    /// --battle: a fresh run on the asked floor, standing in the asked room.
    void _start_battle_run(const Options& opts);
    /// Says once on standard error when the data folder is missing, naming where it was looked for.
    void _warn_without_data_folder();

    std::unique_ptr<Game> game_;
    std::unique_ptr<Rng> ui_rng_;
    std::unique_ptr<Updater> updater_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<MusicOutput> music_out_;  ///< goes before audio_, which closes the device
    std::unique_ptr<MusicPlayer> music_;
    std::unique_ptr<MusicCues> cues_;
    std::unique_ptr<Sfx> sfx_;
    std::unique_ptr<Fx> fx_;
    std::unique_ptr<SettingsStore> settings_store_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<App> app_;  ///< last: it points at everything above
};
