/*
 * Runs the program headless when a screenshot path was given, otherwise in a window. The headless
 * run draws a computed number of frames and saves a PNG; the windowed one draws until a quit
 * event. Both keep the platform object inside the if statement, so it is destroyed before
 * SDL_Quit, and return 0 on success or 1 on failure.
 */
#include "cli/run_game.hpp"

#include "engine/platform.hpp"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* WINDOW_TITLE = "Rudaz of the Gloamwright";
constexpr int WINDOW_W = 1600;
constexpr int WINDOW_H = 900;
constexpr double FIXED_STEP = 1.0 / 60.0;

void draw_frame(SDL_Renderer* r) {
    SDL_SetRenderDrawColor(r, 0x0b, 0x08, 0x10, 0xff);
    SDL_RenderClear(r);
}

int run_headless(const Options& opts) {
    // Headless runs never touch a display or a sound device.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "gloamwright: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    int status = 1;
    if (auto platform = Platform::open_headless()) {
        // Whole ticks, so that 0.1 s is always the same number of frames.
        const long ticks = std::lround(std::ceil(opts.after / FIXED_STEP - 1e-9));
        // Subtracting 1e-9 above stops rounding error from adding a tick, so 0.1 s gives 6, not 7.
        // The bound is inclusive: those 6 ticks draw 7 frames, and a time of 0 still draws one.
        for (long t = 0; t <= ticks; ++t) draw_frame(platform->renderer());
        if (platform->save_png(opts.screenshot)) {
            status = 0;
        } else {
            std::fprintf(stderr, "gloamwright: cannot write %s: %s\n", opts.screenshot.c_str(), SDL_GetError());
        }
    }
    SDL_Quit();
    return status;
}

int run_windowed(const Options&) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "gloamwright: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ClearError();
    int status = 1;
    if (auto platform = Platform::open_window(WINDOW_TITLE, WINDOW_W, WINDOW_H)) {
        bool running = true;
        while (running) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) running = false;
            }
            draw_frame(platform->renderer());
            SDL_RenderPresent(platform->renderer());
            SDL_Delay(16);
        }
        status = 0;
    }
    SDL_Quit();
    return status;
}

}  // namespace

int run_game(const Options& opts) {
    if (!opts.screenshot.empty()) return run_headless(opts);
    return run_windowed(opts);
}
