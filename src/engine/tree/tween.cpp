/*
 * Turns elapsed time into eased values and runs tweeners in steps: those within a step run
 * together, and the steps follow one another. _append places each new tweener, and advance()
 * spends the frame's time across steps and loops, passing each tweener the time since its step
 * began. Callbacks and signal handlers may kill the tween in the middle of advance(), so done_ is
 * checked again after they run.
 */
#include "tree/tween.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr double EPS = 1e-9;
constexpr double PI = 3.14159265358979323846;

double ease_in(Trans trans, double t) {
    switch (trans) {
        case Trans::LINEAR: return t;
        case Trans::SINE: return 1.0 - std::cos(t * PI / 2.0);
        case Trans::QUAD: return t * t;
        case Trans::CUBIC: return t * t * t;
        case Trans::EXPO: return std::pow(2.0, 10.0 * (t - 1.0));
        case Trans::BACK: {
            constexpr double s = 1.70158;
            // Dips below zero before rising: t = 0.5 gives about -0.088, so eased values can leave
            // the range 0 to 1.
            return t * t * ((s + 1.0) * t - s);
        }
    }
    return t;
}

}  // namespace

double ease_value(Trans trans, Ease ease, double t) {
    // The ends are exact whatever the curve; EXPO alone would give about 0.001 at t = 0.
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    switch (ease) {
        case Ease::IN: return ease_in(trans, t);
        // OUT is the IN curve turned around, and IN_OUT joins two half-size copies: QUAD gives
        // 0.125 at t = 0.25 and 0.875 at t = 0.75.
        case Ease::OUT: return 1.0 - ease_in(trans, 1.0 - t);
        case Ease::IN_OUT:
            if (t < 0.5) return 0.5 * ease_in(trans, 2.0 * t);
            return 1.0 - 0.5 * ease_in(trans, 2.0 - 2.0 * t);
    }
    return t;
}

void Tweener::update(double elapsed) {
    if (elapsed + EPS < delay_) return;
    if (!started_) {
        started_ = true;
        on_start();
    }
    double local = elapsed - delay_;
    // A zero duration ends here, before the division below.
    if (local + EPS >= duration_) {
        apply_end();
        return;
    }
    apply_eased(ease_value(trans_, ease_, local / duration_));
}

Tweener& Tween::_append(std::unique_ptr<Tweener> t) {
    t->set_trans(trans_).set_ease(ease_);
    // The first tweener opens a step, and a requested new step wins over both ways of joining. The
    // one-shot flags are cleared below, while all_parallel_ persists.
    bool join = !steps_.empty() && !new_step_next_ && (join_next_ || all_parallel_);
    if (!join) steps_.emplace_back();
    join_next_ = false;
    new_step_next_ = false;
    steps_.back().push_back(std::move(t));
    return *steps_.back().back();
}

MethodTweener& Tween::method(std::function<void(double)> fn, double from, double to, double duration) {
    return static_cast<MethodTweener&>(_append(std::make_unique<MethodTweener>(std::move(fn), from, to, duration)));
}

CallbackTweener& Tween::call(std::function<void()> fn) {
    return static_cast<CallbackTweener&>(_append(std::make_unique<CallbackTweener>(std::move(fn))));
}

IntervalTweener& Tween::interval(double seconds) {
    return static_cast<IntervalTweener&>(_append(std::make_unique<IntervalTweener>(seconds)));
}

double Tween::pass_duration() const {
    double total = 0;
    for (auto& step : steps_) {
        double len = 0;
        // Parallel tweeners count by the longest: steps of {0.2, 0.5} and {0.3} last 0.8 in all.
        for (auto& t : step) len = std::max(len, t->total());
        total += len;
    }
    return total;
}

void Tween::kill() {
    if (done_) return;
    // Set before emitting, so a handler that calls kill() again returns at once and `ended` fires
    // only once.
    done_ = true;
    ended.emit();
}

void Tween::_finish() {
    done_ = true;
    finished.emit();
    ended.emit();
}

bool Tween::advance(double dt) {
    if (done_) return false;
    if (paused_) return true;
    if (steps_.empty()) {
        _finish();
        return false;
    }
    if (!started_) {
        started_ = true;
        // A loop that takes no time would spin for ever inside one frame.
        if (loops_ == 0 && pass_duration() < 1e-6) {
            refused_ = true;
            loops_ = 1;
        }
    }
    double remaining = std::max(0.0, dt);
    int passes_this_call = 0;
    for (;;) {
        auto& step = steps_[step_];
        double len = 0;
        for (auto& t : step) len = std::max(len, t->total());
        // Time left over moves on to the next step: with 0.05 needed and 0.1 available, the next
        // one starts with 0.05.
        double need = len - step_elapsed_;
        if (remaining + EPS < need) {
            step_elapsed_ += remaining;
            for (auto& t : step) t->update(step_elapsed_);
            return true;
        }
        // Passes the full length, not the overshoot, so every tweener in the step reaches its end
        // before the next step starts.
        for (auto& t : step) t->update(len);
        if (done_) return false;  // a callback killed it
        remaining = std::max(0.0, remaining - std::max(0.0, need));
        step_elapsed_ = 0;
        if (++step_ < steps_.size()) continue;
        step_ = 0;
        ++loops_done_;
        loop_done.emit(loops_done_);
        // A loop_done handler may have killed the tween, in which case `ended` has already been
        // emitted and _finish() must not run.
        if (done_) return false;
        if (loops_ > 0 && loops_done_ >= loops_) {
            _finish();
            return false;
        }
        for (auto& s : steps_)
            for (auto& t : s) t->reset();
        // Very short loops against a long frame: drop the rest of the frame rather than stall.
        if (++passes_this_call >= 1000) return true;
    }
}
