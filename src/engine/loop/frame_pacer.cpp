#include "loop/frame_pacer.hpp"

void FramePacer::wake(double now) {
    awake_until_ = now + INPUT_GRACE;
    next_ = now;
}

bool FramePacer::should_draw(Motion motion, bool changed, double now) {
    if (now < awake_until_) motion = Motion::ACTIVE;
    const double want = motion == Motion::ACTIVE    ? 1.0 / FULL_FPS
                        : motion == Motion::AMBIENT ? 1.0 / AMBIENT_FPS
                                                    : 0.0;
    const double step = want > 0 ? want : REST_TICK;
    // Whole intervals from the previous deadline keep the spacing even; a frame that fell far
    // behind (a stall, or waking from rest) starts a new rhythm from now.
    next_ = now - next_ > step ? now + step : next_ + step;
    if (next_ <= now) next_ = now + step;
    interval_ = want;
    return want > 0 || changed;
}
