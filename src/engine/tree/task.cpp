#include "tree/task.hpp"

namespace {
uint64_t g_frame = 0;
}

uint64_t engine_frame() { return g_frame; }
void advance_engine_frame() { ++g_frame; }

void Task::begin() {
    if (!h_ || h_.done()) return;
    h_.promise().wait = Wait::NONE;
    h_.resume();
    if (h_.done()) _mark_done();
}

Task::Poll Task::poll(double game_dt, double real_dt) {
    if (!h_) return Poll::CANCELLED;
    if (h_.done()) {
        _mark_done();
        return Poll::DONE;
    }
    auto& p = h_.promise();
    bool go = false;
    switch (p.wait) {
        case Wait::NONE: go = true; break;
        case Wait::FRAME: go = engine_frame() > p.since_frame; break;
        case Wait::GAME_TIME:
        case Wait::REAL_TIME:
            // Time spent in the frame that started the wait does not count.
            if (engine_frame() > p.since_frame) {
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
    h_.resume();
    if (h_.done()) {
        _mark_done();
        return Poll::DONE;
    }
    return Poll::WAITING;
}
