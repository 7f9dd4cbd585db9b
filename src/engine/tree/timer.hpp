#pragma once
// Timers that call back after a while, in game time (slowed by the global time scale) or in real
// time. A timer belongs to a node (Node::after) and is dropped with it.

#include "tree/signal.hpp"

#include <functional>
#include <memory>

enum class Clock { GAME, REAL };

class Timer {
public:
    Timer(double seconds, Clock clock, std::function<void()> fn, bool repeat = false)
        : wait_(seconds), left_(seconds), clock_(clock), repeat_(repeat), fn_(std::move(fn)) {}

    /// Counts down by the time of its clock; calls back (and emits `timeout`) when it reaches
    /// zero. Returns false once it will not fire again.
    bool advance(double game_dt, double real_dt);

    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }
    double time_left() const { return left_; }
    Clock clock() const { return clock_; }

    Signal<> timeout;

private:
    double wait_, left_;
    Clock clock_;
    bool repeat_;
    bool stopped_ = false;
    std::function<void()> fn_;
};

using TimerRef = std::weak_ptr<Timer>;
