#include "tree/task.hpp"

void Task::begin(uint64_t frame) {
    if (!h_ || h_.done()) return;
    h_.promise().wait = Wait::NONE;
    h_.promise().now = frame;
    h_.resume();
    if (h_.done()) _mark_done();
}

Task::Poll Task::poll(uint64_t frame, double game_dt, double real_dt) {
    if (!h_) return Poll::CANCELLED;
    if (h_.done()) {
        _mark_done();
        return Poll::DONE;
    }
    auto& p = h_.promise();
    // Time spent in the frame that started a wait does not count. A wait begun off any stage
    // (a screen still being built) counts from its first poll.
    const bool later_frame = frame == OFF_STAGE || p.since_frame == OFF_STAGE || frame > p.since_frame;
    bool go = false;
    switch (p.wait) {
        case Wait::NONE: go = true; break;
        case Wait::FRAME: go = later_frame; break;
        case Wait::GAME_TIME:
        case Wait::REAL_TIME:
            if (later_frame) {
                p.remaining -= p.wait == Wait::GAME_TIME ? game_dt : real_dt;
                go = p.remaining <= 1e-9;
            }
            break;
        case Wait::SIGNAL:
            if (p.signal && p.signal->fired)
                go = true;
            else if (!p.signal || p.signal->lost)
                return Poll::CANCELLED;
            break;
    }
    if (!go) return Poll::WAITING;
    p.wait = Wait::NONE;
    p.signal.reset();
    p.now = frame;
    h_.resume();
    if (h_.done()) {
        _mark_done();
        return Poll::DONE;
    }
    return Poll::WAITING;
}
