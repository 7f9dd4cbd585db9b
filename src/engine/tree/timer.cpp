/*
 * Counts down on the chosen clock, then calls back and emits `timeout`, either stopping first or
 * re-arming for another round.
 */
#include "tree/timer.hpp"

bool Timer::advance(double game_dt, double real_dt) {
    if (stopped_) return false;
    left_ -= clock_ == Clock::GAME ? game_dt : real_dt;
    if (left_ > 1e-9) return true;
    if (repeat_ && wait_ > 0) {
        // Overshoot carries over: 0.2 late on a wait of 1.0 leaves 0.8.
        left_ += wait_;
        if (left_ <= 1e-9) left_ = wait_;  // never fire twice in one frame
    } else {
        stopped_ = true;
    }
    if (fn_) fn_();
    timeout.emit();
    return !stopped_;
}
