#pragma once
// When the main loop steps and draws a frame. Something moving (a finite tween, a task, input, live
// effects) runs at the full rate; slow endless motion alone (embers, breathing) at a lower rate; a
// screen at rest is drawn only when something changes and otherwise just kept ticking slowly for its
// timers. Input wakes it to the full rate at once. Deadlines advance by whole frame intervals, so
// frames stay evenly spaced when the rate changes.

#include "tree/node.hpp"

class FramePacer {
public:
    /// Frames a second at full rate and with ambient motion only; how often a screen at rest is
    /// still stepped (timers, network results) without drawing.
    static constexpr double FULL_FPS = 60.0;
    static constexpr double AMBIENT_FPS = 30.0;
    static constexpr double REST_TICK = 0.1;
    /// How long full rate lasts after the last input (hover and press feedback settle meanwhile).
    static constexpr double INPUT_GRACE = 0.5;

    /// The full rate, the player's frame cap (0: as fast as the display takes them). Ambient motion
    /// never runs faster than the full rate.
    void set_full_fps(double fps) { full_fps_ = fps > 0 ? fps : 0; }
    double full_fps() const { return full_fps_; }

    /// Input arrived at `now` (seconds): the next frame is due at once and full rate holds for a while.
    void wake(double now);

    /// Called after each stepped frame with the stage's motion and whether its picture changed;
    /// true when this frame should be drawn and presented.
    bool should_draw(Motion motion, bool changed, double now);

    /// When the next frame is due (seconds on the same clock); the loop waits for input until then.
    double next_frame_at() const { return next_; }
    /// The interval the loop runs at after the last `should_draw` (0 when at rest).
    double interval() const { return interval_; }

private:
    double next_ = 0;
    double interval_ = 1.0 / FULL_FPS;
    double awake_until_ = 0;
    double full_fps_ = FULL_FPS;
};
