#include "loop/frame_pacer.hpp"

#include <algorithm>

void FramePacer::wake(double now) {
    awake_until_ = now + INPUT_GRACE;
    next_ = now;
}

bool FramePacer::should_draw(Motion motion, bool changed, double now) {
    if (now < awake_until_) motion = Motion::ACTIVE;
    // Uncapped, a moving screen asks for the next frame at once (a tiny step keeps the arithmetic).
    const double full = full_fps_ > 0 ? 1.0 / full_fps_ : 1e-6;
    const double ambient = std::max(full, 1.0 / AMBIENT_FPS);
    const double want = motion == Motion::ACTIVE ? full : motion == Motion::AMBIENT ? ambient : 0.0;
    const double step = want > 0 ? want : REST_TICK;
    // Whole intervals from the previous deadline keep the spacing even; a frame that fell far
    // behind (a stall, or waking from rest) starts a new rhythm from now.
    next_ = now - next_ > step ? now + step : next_ + step;
    if (next_ <= now) next_ = now + step;
    interval_ = want;
    return want > 0 || changed;
}
