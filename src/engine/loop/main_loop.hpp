#pragma once
// The interactive main loop: SDL events to the stage, one frame per display refresh (vsync when
// the renderer has it, otherwise sleeping to about 60 frames a second), and no spinning while
// the window is minimised or hidden.

#include "draw/canvas.hpp"
#include "tree/screen_stage.hpp"

#include <SDL.h>

#include <functional>

class MainLoop {
public:
    /// Runs `stage` in the window of `renderer`; both must outlive the loop.
    MainLoop(SDL_Window* window, SDL_Renderer* renderer, Stage& stage);
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    /// Called once per frame before the stage advances (HTTP results, audio upkeep).
    void set_before_frame(std::function<void()> fn) { before_ = std::move(fn); }
    /// Background colour behind the letterboxed design space.
    void set_clear_color(Rgba c) { clear_ = c; }

    /// Runs until the window is closed or the stage asks to quit; returns the exit status.
    int run();

    /// Handles one SDL event (public for tests); false when it asks to quit.
    bool handle_event(const SDL_Event& e);

private:
    void _apply_cursor();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    Stage& stage_;
    Canvas canvas_;
    std::function<void()> before_;
    Rgba clear_ = Rgba::black();
    bool vsync_ = false;
    bool minimized_ = false;
    Cursor shown_cursor_ = Cursor::ARROW;
    SDL_Cursor* cursors_[3] = {nullptr, nullptr, nullptr};
};
