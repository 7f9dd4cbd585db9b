/*
 * Builds the running program and ties its parts together: game, updater, sound, music, effects,
 * settings and the app with its screens. The constructor makes them in order of need, because
 * later parts hold plain pointers to earlier ones. Once a stage exists, attach connects the parts
 * to it and applies the preferences, and first_screen says where to start. The destructor takes
 * the app and the preferences down first, while what they point at is still there.
 */
#include "start/program.hpp"

#include "combat/rng.hpp"
#include "fx/fx.hpp"
#include "fx/music_cues.hpp"
#include "fx/sfx.hpp"
#include "loop/music_player.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/http.hpp"
#include "platform/music_output.hpp"
#include "platform/url.hpp"
#include "run/file_ops.hpp"
#include "run/game.hpp"
#include "run/settings_store.hpp"
#include "run/updater.hpp"
#include "screens/screens.hpp"
#include "tree/screen_stage.hpp"
#include "tree/theme.hpp"
#include "ui/app.hpp"
#include "ui/prefs.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

Program::Program(const Options& opts, bool silent, std::optional<uint64_t> seed) {
    // Has to come first: the data and user folders are asked of Files all through the constructor.
    Files::init(opts.user_dir);
    _warn_without_data_folder();

    GameSetup setup;
    setup.user_dir = Files::user_dir();
    setup.args = opts.args;
    setup.seed = seed;
    setup.install_theme = [] { set_theme(UI::make_theme()); };
    game_ = std::make_unique<Game>(std::move(setup));
    // The interface draws from a generator of its own, so its draws take nothing from the game's.
    // A given seed makes both repeatable.
    ui_rng_ = std::make_unique<Rng>();
    if (seed)
        ui_rng_->seed_with(*seed);
    else
        ui_rng_->randomize();

    // The network, the browser and the clock go in as callbacks, so the updater is not tied to
    // Http or Url.
    updater_ = std::make_unique<Updater>(
        Updater::site_from_environment(),
        [](const std::string& url, double timeout, auto done) {
            Http::shared().get(url, timeout, [done](const HttpResult& r) { done(r.ok, r.status, r.body); });
        },
        [](const std::string& url) { return Url::open(url); }, [] { return static_cast<int64_t>(std::time(nullptr)); });
#ifdef NDEBUG
    const bool release = true;
#else
    const bool release = false;
#endif
    // Development builds stay quiet unless asked; headless runs (screenshots, tests) never ask.
    if ((release || opts.check_updates) && !silent) updater_->check();

    audio_ = silent ? std::make_unique<SilentAudio>() : AudioBackend::open();
    sfx_ = std::make_unique<Sfx>(audio_.get(), Files::data_dir());

    // Opening the music output dereferences audio_, so the sound backend must exist by now.
    music_out_ = silent ? std::make_unique<SilentMusic>() : MusicOutput::open(*audio_);
    music_ = std::make_unique<MusicPlayer>(music_out_.get(), Files::data_dir());
    cues_ = std::make_unique<MusicCues>(music_.get());

    fx_ = std::make_unique<Fx>(Files::data_dir());
    fx_->set_sfx(sfx_.get());

    settings_store_ =
        std::make_unique<SettingsStore>(Files::user_dir() + "/" + SettingsStore::FILE_NAME, FileOps::posix(),
                                        [] { return static_cast<int64_t>(std::time(nullptr)); });
    prefs_ = std::make_unique<Prefs>(settings_store_.get());
    prefs_->override_for_run([&opts](Settings& s) {
        // Tested in this order, so windowed wins when both options are given.
        if (opts.fullscreen) s.window_mode = WindowMode::FULLSCREEN;
        if (opts.windowed) s.window_mode = WindowMode::WINDOWED;
        if (opts.mute) s.muted = true;
    });

    app_ = std::make_unique<App>(
        App::Parts{game_.get(), fx_.get(), sfx_.get(), updater_.get(), prefs_.get(), cues_.get(), ui_rng_.get()});
    // Every screen change asks the cue table for its track; a screen it does not know keeps the
    // music as it is.
    MusicCues* cues = cues_.get();
    // The listener keeps plain pointers to the cues and the game; the destructor drops app_ before
    // either of them.
    Game* g = game_.get();
    app_->set_screen_listener([cues, g](ScreenId screen) { cues->follow(screen, g); });
    install_screens(*app_);
    if (opts.battle) _start_battle_run(opts);
}

void Program::_warn_without_data_folder() {
    // Static, so the warning appears once in a process even if several Programs are made. The
    // error code overload below makes a failed lookup count as no folder instead of throwing.
    static bool warned = false;
    std::error_code ec;
    if (warned || std::filesystem::is_directory(Files::data_dir(), ec)) return;
    warned = true;
    std::fprintf(stderr,
                 "gloamwright: no game data folder at %s; the game draws and plays its fallbacks. "
                 "Build the game with tools/run.sh (or the build's data_folder target), or point "
                 "GLOAMWRIGHT_DATA_DIR at a data folder.\n",
                 Files::data_dir().c_str());
}

void Program::_start_battle_run(const Options& opts) {
    // A run made up on the command line is not a climb: it never replaces the saved one.
    game_->run_saving = false;
    if (opts.battle_builder.empty())
        game_->new_tower_run();
    else
        game_->new_builder_run(opts.battle_builder);
    // std::clamp needs its upper bound to be no lower than its lower one, so a total of 0 is
    // raised to 1. With 10 floors, a request for 14 gives 10 and one for 0 gives 1.
    game_->floor_num = std::clamp(opts.battle_floor, 1, std::max(1, game_->floor_total()));
    game_->new_map();
    game_->room = opts.battle_room;
}

Program::~Program() {
    // The stage and its screens are gone by now; the context goes before what it points at.
    app_.reset();
    // After app_, which was given a pointer to it.
    prefs_.reset();
}

void Program::attach(Stage& stage) {
    app_->attach(&stage);
    fx_->attach(stage);
    music_->attach(stage);
    prefs_->attach(sfx_.get(), fx_.get(), game_.get(), &stage);
    MusicCues* cues = cues_.get();
    prefs_->on_music = [cues](int percent, bool muted) {
        // Turns percent into a fraction: 50 becomes 0.5.
        cues->set_volume(percent / 100.0);
        cues->set_muted(muted);
    };
    Prefs* prefs = prefs_.get();
    stage.key_filter = [prefs](const InputEvent& ev) { return prefs->global_key(ev); };
    // Comes last, once the targets and the on_music callback are in place for whatever it sets
    // off.
    prefs_->apply();
}

ScreenId Program::first_screen(const Options& opts) {
    // A screen named outright wins over the battle option, though the constructor has still
    // prepared the battle run.
    if (opts.screen) return *opts.screen;
    if (opts.battle) return ScreenId::Battle;
    return ScreenId::MainMenu;
}
