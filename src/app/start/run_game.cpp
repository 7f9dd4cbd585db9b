#include "start/run_game.hpp"

#include "start/program.hpp"
#include "loop/harness.hpp"
#include "platform/http.hpp"
#include "loop/main_loop.hpp"
#include "platform/platform.hpp"
#include "tree/screen_registry.hpp"
#include "tree/screen_stage.hpp"
#include "ui/ui.hpp"
#include "platform/files.hpp"
#include "run/folder_lock.hpp"

#include <SDL.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr const char* WINDOW_TITLE = "Rudaz of the Gloamwright";
constexpr int WINDOW_W = 1600;
constexpr int WINDOW_H = 900;
constexpr const char* ALREADY_RUNNING = "Rudaz of the Gloamwright is already running.";

int no_screen(const std::string& name) {
    std::string names;
    for (const std::string& n : screen_names()) names += " " + n;
    std::fprintf(stderr, "gloamwright: no screen named '%s' (known:%s)\n", name.c_str(), names.c_str());
    return 2;
}

void tell_already_running(bool headless) {
    std::fprintf(stderr, "gloamwright: %s (user folder %s)\n", ALREADY_RUNNING, Files::user_dir().c_str());
    if (!headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, WINDOW_TITLE, ALREADY_RUNNING, nullptr);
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
        Program program(opts, true);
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
                std::fprintf(stderr, "gloamwright: screenshot not saved: %s\n", SDL_GetError());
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
    const bool headless = !opts.screenshot.empty();
    // Held until the program ends: a second game on the same folder would save over this one's
    // progress.
    FolderLock lock;
    std::string why;
    switch (lock.take(Files::user_dir(), &why)) {
    case FolderLock::Take::taken: break;
    case FolderLock::Take::busy: tell_already_running(headless); return 1;
    case FolderLock::Take::failed:
        // A folder that cannot even hold the lock cannot hold saves either; play on, as without a
        // profile.
        std::fprintf(stderr, "gloamwright: %s\n", why.c_str());
        break;
    }
    if (headless) return run_headless(opts);
    return run_windowed(opts);
}
