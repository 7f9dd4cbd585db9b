#include "start/run_game.hpp"

#include "loop/harness.hpp"
#include "loop/main_loop.hpp"
#include "platform/files.hpp"
#include "platform/http.hpp"
#include "platform/platform.hpp"
#include "platform/raster_threads.hpp"
#include "platform/window_fit.hpp"
#include "run/folder_lock.hpp"
#include "start/program.hpp"
#include "tree/screen_stage.hpp"
#include "ui/prefs.hpp"
#include "ui/ui.hpp"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* WINDOW_TITLE = "Rudaz of the Gloamwright";
constexpr const char* ALREADY_RUNNING = "Rudaz of the Gloamwright is already running.";
// Headless runs seed the game's and the screens' random numbers with this, so that the same options
// always give the same picture and a build's look can be compared byte for byte.
constexpr uint64_t HEADLESS_SEED = 20261230;

// The window's place: the remembered one clamped onto a display, else the largest 16:9 that fits.
SDL_Rect window_place(const Settings& s) {
    const std::vector<SDL_Rect> displays = WindowFit::displays();
    if (s.window) return WindowFit::restore({s.window->x, s.window->y, s.window->w, s.window->h}, displays);
    if (displays.empty())
        return {static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), 1600, 900};
    return WindowFit::first(displays.front());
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
        Program program(opts, true, HEADLESS_SEED);
        // After the program, so its screens close while the context they were built with still lives.
        Harness h(1.0 / 60.0, opts.shot_w, opts.shot_h);
        program.attach(h.stage());
        if (!h.can_draw()) {
            std::fprintf(stderr, "gloamwright: no off-screen renderer: %s\n", SDL_GetError());
        } else {
            h.open(program.app().make_screen(Program::first_screen(opts)));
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
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0 &&
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "gloamwright: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ClearError();
    RasterThreads::choose();
    int status = 1;
    // The settings are read before the window opens, so it opens where and how they say.
    Program program(opts, false);
    Prefs& prefs = program.prefs();
    if (auto platform = Platform::open_window(WINDOW_TITLE, window_place(prefs.get()), prefs.get().vsync)) {
        Stage stage;
        SDL_Window* win = platform->window();
        stage.set_screen(program.app().make_screen(Program::first_screen(opts)));
        MainLoop loop(win, platform->renderer(), stage);
        loop.set_clear_color(UI::BG);
        loop.set_before_frame([] { Http::shared().poll(); });
        loop.open_controllers(Files::data_dir() + "/gamecontrollerdb.txt");
        prefs.on_display = [win, &loop](const Settings& s) {
            SDL_SetWindowFullscreen(win, s.window_mode == WindowMode::FULLSCREEN ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            loop.set_vsync(s.vsync);
            loop.set_frame_cap(s.frame_cap);
            SDL_ClearError();
        };
        loop.set_window_changed([win, &prefs] {
            // Only a plain window's place is worth remembering.
            const Uint32 f = SDL_GetWindowFlags(win);
            if (f &
                (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
                return;
            WindowRect r;
            SDL_GetWindowPosition(win, &r.x, &r.y);
            SDL_GetWindowSize(win, &r.w, &r.h);
            if (r.w >= Settings::MIN_SIDE && r.h >= Settings::MIN_SIDE) prefs.remember_window(r);
        });
        program.attach(stage);
        status = loop.run();
        if (opts.frame_report) {
            const MainLoop::FrameReport& r = loop.frame_report();
            std::printf(
                "frames: %ld drawn in %.1f s (%.1f a second); at full rate %ld, %ld of them late, "
                "longest gap %.1f ms\n",
                r.frames, r.seconds, r.seconds > 0 ? r.frames / r.seconds : 0.0, r.full, r.late, r.worst_ms);
            if (r.in_part > 0)
                std::printf("shown in pieces: %ld frames, on average %.2f of the screen each\n", r.in_part,
                            r.part_screens / static_cast<double>(r.in_part));
        }
        prefs.on_display = nullptr;
        prefs.save();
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
