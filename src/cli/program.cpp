/*
 * Builds the long-lived objects of the game in dependency order and publishes the game and the
 * sound player through global setters. Files::init comes first because later steps ask Files for
 * its folders; Sfx is handed a raw pointer to the audio backend, and Fx one to Sfx. The destructor
 * withdraws both published pointers before the members are destroyed.
 */
#include "cli/program.hpp"

#include "engine/audio.hpp"
#include "engine/files.hpp"
#include "engine/screen_registry.hpp"
#include "engine/screen_stage.hpp"
#include "engine/theme.hpp"
#include "fx/fx.hpp"
#include "fx/sfx.hpp"
#include "scenes/app.hpp"
#include "scenes/screens.hpp"
#include "scenes/ui.hpp"
#include "state/game.hpp"

Program::Program(const Options& opts, bool silent, std::optional<uint64_t> seed) {
    Files::init(opts.user_dir);

    GameSetup setup;
    setup.user_dir = Files::user_dir();
    setup.args = opts.args;
    setup.seed = seed;
    setup.install_theme = [] { set_theme(UI::make_theme()); };
    game_ = std::make_unique<Game>(std::move(setup));
    set_game(game_.get());

    audio_ = silent ? std::make_unique<SilentAudio>() : AudioBackend::open();
    sfx_ = std::make_unique<Sfx>(audio_.get(), Files::data_dir());
    UI::install(sfx_.get());

    fx_ = std::make_unique<Fx>(Files::data_dir());
    fx_->set_sfx(sfx_.get());

    install_screens();
}

Program::~Program() {
    // Screens may still point at the state while the stage tears down; the stage is gone by now.
    UI::install(nullptr);
    set_game(nullptr);
}

void Program::attach(Stage& stage) { fx_->attach(stage); }

std::string Program::first_screen(const Options& opts) {
    // A requested name is returned without asking has_screen whether it exists.
    if (!opts.screen.empty()) return opts.screen;
    if (has_screen(std::string(UI::MAIN_MENU))) return std::string(UI::MAIN_MENU);
    return "kit";
}
