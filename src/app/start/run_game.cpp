#include "start/run_game.hpp"

#include "start/program.hpp"
#include "combat/rng.hpp"
#include "loop/harness.hpp"
#include "platform/http.hpp"
#include "loop/main_loop.hpp"
#include "platform/platform.hpp"
#include "tree/screen_registry.hpp"
#include "tree/screen_stage.hpp"
#include "ui/ui.hpp"
#include "ui/ui_views.hpp"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* WINDOW_TITLE = "Rudaz of the Gloamwright";
// Headless runs seed the game's and the screens' random numbers with this, so that the same options
// always give the same picture and a build's look can be compared byte for byte.
constexpr uint64_t HEADLESS_SEED = 20261230;
constexpr int WINDOW_W = 1600;
constexpr int WINDOW_H = 900;

int no_screen(const std::string& name) {
    std::string names;
    for (const std::string& n : screen_names()) names += " " + n;
    std::fprintf(stderr, "gloamwright: no screen named '%s' (known:%s)\n", name.c_str(), names.c_str());
    return 2;
}

int run_headless(const Options& opts) {
    // Headless runs never touch a display or a sound device.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "gloamwright: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    int status = 1;
    {
        Harness h;
        UIViews::rng().seed_with(HEADLESS_SEED);
        Program program(opts, true, HEADLESS_SEED);
        program.attach(h.stage());
        const std::string first = Program::first_screen(opts);
        if (!h.can_draw()) {
            std::fprintf(stderr, "gloamwright: no off-screen renderer: %s\n", SDL_GetError());
        } else if (!h.open(first)) {
            status = no_screen(first);
        } else {
            // Whole frames, so that the same number of seconds always gives the same picture; open()
            // already ran the first of them.
            const long frames = std::lround(std::ceil(opts.after / h.step_seconds() - 1e-9));
            if (frames > 1) h.step(static_cast<int>(frames - 1));
            if (h.save_png(opts.screenshot)) {
                status = 0;
            } else {
                std::fprintf(stderr, "gloamwright: cannot write %s: %s\n", opts.screenshot.c_str(), SDL_GetError());
            }
        }
    }
    SDL_Quit();
    return status;
}

int run_windowed(const Options& opts) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "gloamwright: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ClearError();
    int status = 1;
    if (auto platform = Platform::open_window(WINDOW_TITLE, WINDOW_W, WINDOW_H)) {
        Stage stage;
        Program program(opts, false);
        program.attach(stage);
        const std::string first = Program::first_screen(opts);
        if (auto screen = make_screen(first)) {
            stage.set_screen(std::move(screen));
            MainLoop loop(platform->window(), platform->renderer(), stage);
            loop.set_clear_color(UI::BG);
            loop.set_before_frame([] { Http::shared().poll(); });
            status = loop.run();
        } else {
            status = no_screen(first);
        }
    }
    SDL_Quit();
    return status;
}

}  // namespace

int run_game(const Options& opts) {
    std::string message;
    if (!Platform::prepare(opts.user_dir, message)) {
        std::fprintf(stderr, "gloamwright: %s\n", message.c_str());
        return 1;
    }
    if (!opts.screenshot.empty()) return run_headless(opts);
    return run_windowed(opts);
}
