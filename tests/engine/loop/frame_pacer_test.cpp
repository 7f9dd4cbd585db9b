#include "loop/frame_pacer.hpp"
#include "loop/harness.hpp"
#include "loop/main_loop.hpp"
#include "tree/particles.hpp"
#include "tree/tween.hpp"
#include "tree/widgets.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

/// Runs the pacer as the main loop does, from `from` for `seconds`, jumping to each deadline; returns
/// the times at which frames were drawn.
std::vector<double> run(FramePacer& p, Motion m, double from, double seconds, bool changed = false) {
    std::vector<double> drawn;
    double now = from;
    while (now < from + seconds) {
        if (p.should_draw(m, changed, now)) drawn.push_back(now);
        now = p.next_frame_at();
    }
    return drawn;
}

}  // namespace

TEST(FramePacer, RateFollowsWhatMovesAndStaysEven) {
    struct Case {
        Motion motion;
        double fps;
    };
    for (const Case& c : {Case{Motion::ACTIVE, 60}, Case{Motion::AMBIENT, 30}, Case{Motion::NONE, 0}}) {
        FramePacer p;
        std::vector<double> drawn = run(p, c.motion, 10.0, 2.0);
        EXPECT_NEAR(static_cast<double>(drawn.size()) / 2.0, c.fps, 1.0) << static_cast<int>(c.motion);
        for (size_t i = 1; i < drawn.size(); ++i) EXPECT_NEAR(drawn[i] - drawn[i - 1], 1.0 / c.fps, 1e-9);
    }
}

TEST(FramePacer, AtRestDrawsOnlyOnChangeAndInputWakesItAtOnce) {
    FramePacer p;
    run(p, Motion::NONE, 0.0, 1.0);
    // At rest it still ticks (timers, network results) but draws only when the picture changed.
    EXPECT_NEAR(p.next_frame_at() - 1.0, FramePacer::REST_TICK, FramePacer::REST_TICK);
    EXPECT_FALSE(p.should_draw(Motion::NONE, false, p.next_frame_at()));
    EXPECT_TRUE(p.should_draw(Motion::NONE, true, p.next_frame_at()));

    // A key press at t: the next frame is due at t itself, then full rate for a while even though
    // nothing moves yet.
    const double t = p.next_frame_at() - 0.05;
    p.wake(t);
    EXPECT_DOUBLE_EQ(p.next_frame_at(), t);
    std::vector<double> drawn = run(p, Motion::NONE, t, FramePacer::INPUT_GRACE * 0.9);
    ASSERT_FALSE(drawn.empty());
    EXPECT_DOUBLE_EQ(drawn.front(), t);
    EXPECT_NEAR(drawn[1] - drawn[0], 1.0 / FramePacer::FULL_FPS, 1e-9);

    // From ambient rate, a tween that starts brings full rate on the very next frame.
    FramePacer q;
    run(q, Motion::AMBIENT, 0.0, 1.0);
    EXPECT_NEAR(q.interval(), 1.0 / FramePacer::AMBIENT_FPS, 1e-12);
    const double next = q.next_frame_at();
    EXPECT_TRUE(q.should_draw(Motion::ACTIVE, false, next));
    EXPECT_NEAR(q.next_frame_at() - next, 1.0 / FramePacer::FULL_FPS, 1e-9);
}

TEST(StageMotion, TweensTasksAndEmbersSetTheRateAndChangesAreNoticed) {
    Harness h;
    auto screen = std::make_unique<Node>();
    ColorRect* box = screen->make<ColorRect>(Rgba::white());
    box->set_rect({10, 10, 50, 50});
    Particles* embers = screen->make<Particles>(10);
    embers->set_ambient(true);
    embers->set_emitting(false);
    h.open(std::move(screen));
    h.step();
    h.render();
    h.step();
    EXPECT_EQ(h.stage().motion(), Motion::NONE);
    EXPECT_FALSE(h.stage().needs_draw());

    // Moving an element by hand is a change to draw, but no motion.
    box->set_position({20, 10});
    h.step();
    EXPECT_TRUE(h.stage().needs_draw());
    EXPECT_EQ(h.stage().motion(), Motion::NONE);
    h.render();

    // Live ambient particles: the lower rate.
    embers->set_emitting(true);
    embers->preprocess(2.0);
    h.step();
    EXPECT_EQ(h.stage().motion(), Motion::AMBIENT);

    // An endless tween is ambient too; a finite one is full rate until it ends.
    Tween& breathe = box->create_tween();
    breathe.set_loops(0);
    tw::scale(breathe, box, Vec2(1.02f, 1.02f), 1.5);
    h.step();
    EXPECT_EQ(h.stage().motion(), Motion::AMBIENT);
    Tween& slide = box->create_tween();
    tw::position(slide, box, Vec2(200, 10), 0.2);
    h.step();
    EXPECT_EQ(h.stage().motion(), Motion::ACTIVE);
    h.run_for(0.3);
    EXPECT_EQ(h.stage().motion(), Motion::AMBIENT);
    // A slow settle marked ambient keeps the lower rate while it runs, though it ends.
    breathe.kill();
    embers->set_emitting(false);
    Tween& settle = box->create_tween();
    settle.set_ambient();
    tw::scale(settle, box, Vec2(1, 1), 0.5);
    h.step();
    EXPECT_EQ(h.stage().motion(), Motion::AMBIENT);

    // Input is always a change.
    h.render();
    h.press_key(SDLK_a);
    EXPECT_TRUE(h.stage().needs_draw());
}

TEST(FrameReport, CountsLateFramesAtFullRateOnly) {
    const double full = 1.0 / 60.0;
    MainLoop::FrameReport r;
    double t = 10.0;
    for (int i = 0; i < 30; ++i, t += full) r.add(t, full, full);
    t += full;  // one frame missed
    r.add(t, full, full);
    // Ambient frames a rate apart are on time, and the first full-rate frame after them has no
    // full-rate frame before it to be late against.
    for (int i = 0; i < 5; ++i) r.add(t += 1.0 / 30.0, 1.0 / 30.0, full);
    r.add(t += 0.1, full, full);
    r.add(t += full, full, full);
    EXPECT_EQ(r.frames, 38);
    EXPECT_EQ(r.full, 31);
    EXPECT_EQ(r.late, 1);
    EXPECT_NEAR(r.worst_ms, 2000.0 * full, 1e-6);
    EXPECT_NEAR(r.seconds, t - 10.0, 1e-9);
}
