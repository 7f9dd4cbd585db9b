/*
 * Runs tweens on bare nodes by calling process_tree by hand with a game time step and a real time
 * step, then compares the node's position and alpha with values worked out from the elapsed time.
 * A node owns the tweens it creates and drops them when they are over, so a Tween reference must
 * not be used after that; tests that look later hold a weak TweenRef or ask the node for its tween
 * count. The easing curves are also checked directly, without a node.
 */
#include "tree/node.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Steps a tween at 60 frames a second, like the game does.
constexpr double FRAME = 1.0 / 60.0;

struct EaseCase {
    Trans trans;
    Ease ease;
};

// Runs the same check once for each pair of curve and ease listed in the suite below.
class TweenEasing : public testing::TestWithParam<EaseCase> {};

TEST_P(TweenEasing, ReachesItsEndValueExactlyAtItsEndTime) {
    auto [trans, ease] = GetParam();
    Node n;
    // Decimals such as 0.1 and 0.7 have no exact float form, so blending from start to end can
    // miss the target by a rounding step. The exact comparison at the end demands the given end
    // value itself.
    n.set_position({0.1f, 3.0f});
    Tween& t = n.create_tween();
    t.set_trans(trans).set_ease(ease);
    tw::position(t, &n, {0.7f, -123.456f}, 0.5);
    // 29 frames: not yet there.
    for (int i = 0; i < 29; ++i) n.process_tree(FRAME, FRAME);
    EXPECT_NE(n.position(), (Vec2{0.7f, -123.456f}));
    EXPECT_TRUE(t.is_running());
    // The 30th frame ends at 0.5 s (summed 1/60 steps fall a hair short of it).
    n.process_tree(FRAME, FRAME);
    EXPECT_EQ(n.position(), (Vec2{0.7f, -123.456f}));
    EXPECT_EQ(n.tween_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(AllEasings, TweenEasing,
                         testing::Values(EaseCase{Trans::LINEAR, Ease::IN}, EaseCase{Trans::SINE, Ease::IN},
                                         EaseCase{Trans::SINE, Ease::OUT}, EaseCase{Trans::SINE, Ease::IN_OUT},
                                         EaseCase{Trans::QUAD, Ease::IN}, EaseCase{Trans::QUAD, Ease::OUT},
                                         EaseCase{Trans::QUAD, Ease::IN_OUT}, EaseCase{Trans::CUBIC, Ease::IN},
                                         EaseCase{Trans::CUBIC, Ease::OUT}, EaseCase{Trans::CUBIC, Ease::IN_OUT},
                                         EaseCase{Trans::EXPO, Ease::IN}, EaseCase{Trans::EXPO, Ease::OUT},
                                         EaseCase{Trans::EXPO, Ease::IN_OUT}, EaseCase{Trans::BACK, Ease::IN},
                                         EaseCase{Trans::BACK, Ease::OUT}, EaseCase{Trans::BACK, Ease::IN_OUT}));

TEST(TweenEase, CurvesHaveTheirShapes) {
    // In starts slow, out starts fast, in-out is symmetric about the middle; back overshoots.
    for (Trans tr : {Trans::SINE, Trans::QUAD, Trans::CUBIC, Trans::EXPO, Trans::BACK}) {
        // Linear is left out of the loop because a straight line gives exactly 0.25 here and would
        // fail both strict comparisons.
        EXPECT_LT(ease_value(tr, Ease::IN, 0.25), 0.25) << static_cast<int>(tr);
        EXPECT_GT(ease_value(tr, Ease::OUT, 0.25), 0.25) << static_cast<int>(tr);
        EXPECT_NEAR(ease_value(tr, Ease::IN_OUT, 0.5), 0.5, 1e-9) << static_cast<int>(tr);
        // Symmetry about the middle means the values at 0.3 and 0.7 add up to 1.
        EXPECT_NEAR(ease_value(tr, Ease::IN_OUT, 0.3) + ease_value(tr, Ease::IN_OUT, 0.7), 1.0, 1e-9);
        // The ends are compared exactly because the usual exponential curve, 2^(10(t-1)), is about
        // 0.001 at 0 rather than 0, which would show as a small jump.
        EXPECT_EQ(ease_value(tr, Ease::IN, 0.0), 0.0);
        EXPECT_EQ(ease_value(tr, Ease::OUT, 1.0), 1.0);
    }
    // Cubic out is 1 - (1 - t)^3, so at 0.5 it gives 1 - 0.125 = 0.875.
    EXPECT_NEAR(ease_value(Trans::CUBIC, Ease::OUT, 0.5), 0.875, 1e-12);
    EXPECT_GT(ease_value(Trans::BACK, Ease::OUT, 0.7), 1.0);
    EXPECT_LT(ease_value(Trans::BACK, Ease::IN, 0.2), 0.0);
}

TEST(Tween, StepsRunInSequenceAndLeftoverTimeCarriesOver) {
    Node n;
    Tween& t = n.create_tween();
    tw::alpha(t, &n, 0.0f, 0.2);
    tw::position(t, &n, {100, 0}, 0.2);
    // One big step of 0.3 s: the first step ends and 0.1 s goes to the second.
    n.process_tree(0.3, 0.3);
    EXPECT_EQ(n.alpha(), 0.0f);
    // The 0.1 s left over is half of the second step's 0.2 s, hence half of 100.
    EXPECT_NEAR(n.position().x, 50.0f, 1e-3);
}

TEST(Tween, ParallelTweenersShareAStepAndDelaysHoldThemBack) {
    Node n;
    Tween& t = n.create_tween().set_parallel();
    // Taken as a weak reference because t itself dangles once the node drops the finished tween.
    TweenRef ref = t.weak_from_this();
    tw::alpha(t, &n, 0.0f, 1.0);
    // The delay of 0.5 s plus the 0.5 s of movement ends together with the alpha tweener at 1 s.
    // At 0.75 s the movement is half done, so x is 50.
    tw::position(t, &n, {100, 0}, 0.5).set_delay(0.5);
    n.process_tree(0.5, 0.5);
    EXPECT_NEAR(n.alpha(), 0.5f, 1e-5);
    EXPECT_EQ(n.position().x, 0.0f);
    n.process_tree(0.25, 0.25);
    EXPECT_NEAR(n.position().x, 50.0f, 1e-3);
    n.process_tree(0.25, 0.25);
    EXPECT_EQ(n.position().x, 100.0f);
    EXPECT_TRUE(ref.expired());  // over, and dropped by its node
}

TEST(Tween, StartValueIsReadWhenTheTweenerStarts) {
    Node n;
    Tween& t = n.create_tween();
    t.interval(0.5);
    tw::position(t, &n, {100, 0}, 0.5);
    n.process_tree(0.25, 0.25);
    n.set_position({60, 0});  // moved by someone else before the tweener began
    // The first 0.25 s ends the interval and the other 0.25 s is half of the movement from 60 to
    // 100, giving 80. A start value read at creation would give 50 instead.
    n.process_tree(0.5, 0.5);
    EXPECT_NEAR(n.position().x, 80.0f, 1e-3);
}

TEST(Tween, FiniteLoopsReplayAndThenFinishOnce) {
    Node n;
    int finished = 0;
    Tween& t = n.create_tween().set_loops(3);
    // The fixed start makes each replay move again; a start read from the node would be 10 after
    // the first pass, leaving nothing to animate.
    tw::position(t, &n, {10, 0}, 0.1).from({0, 0});
    t.finished.connect([&] { ++finished; });
    // 0.25 s covers two passes of 0.1 s and half of the third, so x is 5. The 20 frames after that
    // go well past the end at 0.3 s.
    for (int i = 0; i < 25; ++i) n.process_tree(0.01, 0.01);
    EXPECT_EQ(t.loops_done(), 2);
    EXPECT_NEAR(n.position().x, 5.0f, 1e-3);
    for (int i = 0; i < 20; ++i) n.process_tree(0.01, 0.01);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(n.position().x, 10.0f);
    EXPECT_EQ(n.tween_count(), 0u);
}

TEST(Tween, EndlessLoopOfZeroLengthIsRefusedInsteadOfHanging) {
    Node n;
    int calls = 0, finished = 0;
    bool refused = false;
    Tween& t = n.create_tween().set_loops(0);
    // Neither step takes any time, so a pass uses up none of the frame and an endless loop would
    // never get out of it. One pass still runs and the end is still notified.
    t.call([&] { ++calls; });
    tw::alpha(t, &n, 0.5f, 0.0);
    t.finished.connect([&] {
        ++finished;
        // Copied out now because the node drops the tween within this same frame, and t cannot be
        // read afterwards.
        refused = t.was_refused();  // still alive while it notifies
    });
    n.process_tree(FRAME, FRAME);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(refused);
    EXPECT_EQ(n.alpha(), 0.5f);
    EXPECT_EQ(n.tween_count(), 0u);
}

TEST(Tween, EndlessLoopWithLengthKeepsGoing) {
    Node n;
    Tween& t = n.create_tween().set_loops();
    tw::position(t, &n, {10, 0}, 0.1).from({0, 0});
    for (int i = 0; i < 1000; ++i) n.process_tree(FRAME, FRAME);
    EXPECT_TRUE(t.is_running());
    // 1000 frames last about 16.7 s, enough for some 166 passes of 0.1 s; the bound leaves room
    // for rounding.
    EXPECT_GE(t.loops_done(), 160);
}

TEST(Tween, PauseResumeAndKill) {
    Node n;
    int finished = 0, ended = 0;
    Tween& t = n.create_tween();
    tw::position(t, &n, {100, 0}, 1.0);
    t.finished.connect([&] { ++finished; });
    t.ended.connect([&] { ++ended; });
    n.process_tree(0.5, 0.5);
    t.pause();
    // Time that passes during the pause is lost, not caught up: x stays at 50 and the next 0.25 s
    // after resuming brings it to 75.
    n.process_tree(0.5, 0.5);
    EXPECT_NEAR(n.position().x, 50.0f, 1e-3);
    t.resume();
    n.process_tree(0.25, 0.25);
    EXPECT_NEAR(n.position().x, 75.0f, 1e-3);
    // Killing leaves the node where it is and fires ended but not finished, so finished stands for
    // a natural end only.
    t.kill();
    n.process_tree(0.5, 0.5);
    EXPECT_NEAR(n.position().x, 75.0f, 1e-3);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(ended, 1);
}

TEST(Tween, HelperTweenOfAnotherNodeStopsTouchingItOnceFreed) {
    Node owner;
    auto target = std::make_unique<Node>();
    Tween& t = owner.create_tween();
    TweenRef ref = t.weak_from_this();
    tw::position(t, target.get(), {100, 0}, 1.0);
    owner.process_tree(0.5, 0.5);
    EXPECT_NEAR(target->position().x, 50.0f, 1e-3);
    target.reset();
    owner.process_tree(0.6, 0.6);  // must not touch freed memory (checked under the sanitizer)
    EXPECT_TRUE(ref.expired());
}

TEST(Tween, RealTimeTweenIgnoresTheTimeScale) {
    Node n;
    Tween& game = n.create_tween();
    tw::position(game, &n, {100, 0}, 1.0);
    Tween& real = n.create_tween().set_real_time();
    tw::alpha(real, &n, 0.0f, 1.0);
    // A hit stop: game time at a twentieth.
    n.process_tree(0.5 * 0.05, 0.5);
    EXPECT_NEAR(n.position().x, 2.5f, 1e-3);
    EXPECT_NEAR(n.alpha(), 0.5f, 1e-5);
}

}  // namespace
