#pragma once
// The interactive main loop: SDL events to the stage, frames paced by what moves (see FramePacer:
// 60 a second while something animates, 30 with only ambient motion, none at rest until something
// changes), and no spinning while the window is minimised or hidden. F3 shows the frame's cost.

#include "draw/canvas.hpp"
#include "draw/text.hpp"
#include "loop/frame_pacer.hpp"
#include "platform/partial_present.hpp"
#include "tree/screen_stage.hpp"

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MainLoop {
public:
    /// Runs `stage` in the window of `renderer`; both must outlive the loop.
    MainLoop(SDL_Window* window, SDL_Renderer* renderer, Stage& stage);
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    /// Called once per frame before the stage advances (HTTP results, audio upkeep).
    void set_before_frame(std::function<void()> fn) { before_ = std::move(fn); }
    /// Vsync as the renderer was made, and the frame cap (frames a second; 0 = none) kept by
    /// sleeping when vsync is off or does not hold the rate.
    void set_frame_cap(int fps) { pacer_.set_full_fps(fps < 0 ? 0 : fps); }
    void set_vsync(bool on);
    bool vsync() const { return vsync_; }
    /// Called when the window was moved or resized by the player.
    void set_window_changed(std::function<void()> fn) { window_changed_ = std::move(fn); }
    /// Opens every game controller already plugged in (later ones open as they are plugged in);
    /// `mappings` is an optional file of extra controller mappings.
    void open_controllers(const std::string& mappings = "");
    /// Controllers open now.
    int controller_count() const { return static_cast<int>(pads_.size()); }
    /// Background colour behind the letterboxed design space.
    void set_clear_color(Rgba c) { clear_ = c; }

    /// Runs until the window is closed or the stage asks to quit; returns the exit status.
    int run();

    /// How evenly frames were drawn while the loop ran at full rate: a frame is late when it came
    /// more than half an interval after it was due (benchmarks read it at the end of a run).
    struct FrameReport {
        long frames = 0;          // drawn
        long full = 0;            // drawn at full rate, after one drawn at full rate
        long late = 0;            // of those
        double seconds = 0;       // from the first frame drawn to the last
        double worst_ms = 0;      // longest gap between two frames at full rate
        long in_part = 0;         // shown in pieces, only what changed
        double part_screens = 0;  // of those, what was shown, in screens

        /// A frame drawn at `at` (seconds) with the pacer at `interval` (0: at rest) and its full
        /// rate's interval `full_interval` (0: uncapped).
        void add(double at, double interval, double full_interval);

    private:
        double first_ = -1, last_ = -1;
        bool last_full_ = false;
    };
    const FrameReport& frame_report() const { return report_; }

    /// Handles one SDL event (public for tests); false when it asks to quit.
    bool handle_event(const SDL_Event& e);

private:
    void _apply_cursor();
    void _redraw_all();
    void _draw_stats();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    Stage& stage_;
    Canvas canvas_;
    std::unique_ptr<PartialPresent> partial_;  // frames shown in pieces (software OpenGL)
    std::function<void()> before_;
    std::function<void()> window_changed_;
    PadInput pad_input_;
    std::vector<SDL_GameController*> pads_;
    Rgba clear_ = Rgba::black();
    bool vsync_ = false;
    FramePacer pacer_;
    bool stats_ = false;             // the F3 overlay
    double frame_ms_ = 0, fps_ = 0;  // smoothed
    struct Shown {
        double fill = 0, opaque = 0, kept = 0;
        int calls = 0, vertices = 0;
    } shown_;  // the counters of the last frame drawn
    TextLayout stats_text_;
    FrameReport report_;
    bool minimized_ = false;
    bool resized_ = false;  // since the last frame
    Cursor shown_cursor_ = Cursor::ARROW;
    SDL_Cursor* cursors_[3] = {nullptr, nullptr, nullptr};
};
