#pragma once
// The interactive main loop: SDL events to the stage, frames paced by what moves (see FramePacer:
// 60 a second while something animates, 30 with only ambient motion, none at rest until something
// changes), and no spinning while the window is minimised or hidden. F3 shows the frame's cost.

#include "draw/canvas.hpp"
#include "draw/text.hpp"
#include "loop/frame_pacer.hpp"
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
    void _draw_stats();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    Stage& stage_;
    Canvas canvas_;
    std::function<void()> before_;
    Rgba clear_ = Rgba::black();
    bool vsync_ = false;
    FramePacer pacer_;
    bool stats_ = false;           // the F3 overlay
    double frame_ms_ = 0, fps_ = 0;  // smoothed
    TextLayout stats_text_;
    bool minimized_ = false;
    Cursor shown_cursor_ = Cursor::ARROW;
    SDL_Cursor* cursors_[3] = {nullptr, nullptr, nullptr};
};
