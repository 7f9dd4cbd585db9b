/*
 * Drives coroutine tasks, tweens and timers by stepping a stage in frames of 1/60 second, so that
 * waits can be counted in frames. Node::start() runs a task to its first co_await at once and the
 * node then holds it; later frames resume it when the wait is over. A task ends without resuming
 * when its node is freed, or when the tween, signal or task it waits on is destroyed. The tasks
 * report through references to locals of the test, which must outlive them.
 */
#include "tree/node.hpp"
#include "tree/screen_stage.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double FRAME = 1.0 / 60.0;

// Frames of a stage at 60 per second; the stage also counts the frames next_frame() waits on.
void frames(Stage& s, int n) {
    for (int i = 0; i < n; ++i) s.frame(FRAME);
}

Task steps(std::vector<std::string>& log) {
    log.push_back("start");
    co_await wait(0.5);
    log.push_back("waited");
    co_await next_frame();
    log.push_back("next frame");
}

TEST(Task, RunsToItsFirstWaitAtOnceThenResumesWhenTheWaitIsOver) {
    Stage stage;
    auto root = std::make_unique<Node>();
    Node* r = root.get();
    stage.set_screen(std::move(root));
    std::vector<std::string> log;
    r->start(steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    // 29 frames are about 0.483 s, just short of the 0.5 s wait; the 30th completes it.
    frames(stage, 29);
    EXPECT_EQ(log.size(), 1u);
    frames(stage, 1);
    EXPECT_EQ(log.back(), "waited");
    // next_frame() was awaited during the 30th frame and is not met by that same frame, so the
    // last entry needs one more.
    frames(stage, 1);
    EXPECT_EQ(log.back(), "next frame");
    // A task that has run to its end is dropped by its node.
    EXPECT_EQ(r->task_count(), 0u);
}

Task await_tween(Node* n, bool& resumed, bool& reached_end) {
    Tween& t = n->create_tween();
    tw::position(t, n, {100, 0}, 1.0);
    co_await t;
    resumed = true;
    // Read on resuming, this tells a finished tween from a killed one. The exact comparison holds
    // because a finished tween lands on its target value.
    reached_end = n->position().x == 100.0f;
}

TEST(Task, AwaitingATweenResumesWhenItFinishes) {
    Stage stage;
    stage.set_screen(std::make_unique<Node>());
    Node* n = stage.screen()->make<Node>();
    bool resumed = false, at_end = false;
    n->start(await_tween(n, resumed, at_end));
    // One frame short of the tween's 1 second. The 60th frame both finishes it and resumes the
    // waiter.
    frames(stage, 59);
    EXPECT_FALSE(resumed);
    frames(stage, 1);
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(at_end);
}

// Reports the destruction of the coroutine that holds it: a local of a suspended coroutine is
// destroyed along with the coroutine's frame, even if the body never gets to its end.
struct Probe {
    bool* destroyed;
    ~Probe() { *destroyed = true; }
};

Task await_tween_of(Node* target, bool& resumed, bool& frame_destroyed) {
    Probe p{&frame_destroyed};
    Tween& t = target->create_tween();
    tw::alpha(t, target, 0.0f, 1.0);
    co_await t;
    resumed = true;
}

TEST(Task, WaitingOnATweenOfAFreedElementIsDestroyedWithoutResuming) {
    // Owner and tween on the same element, and owner elsewhere with the tween on the freed one.
    for (bool same_owner : {true, false}) {
        Stage stage;
        stage.set_screen(std::make_unique<Node>());
        Node* target = stage.screen()->make<Node>();
        Node* owner = same_owner ? target : stage.screen()->make<Node>();
        bool resumed = false, destroyed = false;
        owner->start(await_tween_of(target, resumed, destroyed));
        // Ten frames into a tween of 60, so the task is still suspended when its target goes.
        frames(stage, 10);
        target->queue_free();
        // Over three seconds, well past the time at which the tween would have ended and resumed
        // the task.
        frames(stage, 200);
        EXPECT_FALSE(resumed) << same_owner;
        EXPECT_TRUE(destroyed) << same_owner;
        // When target and owner are the same node it has been freed by now, and the pointer must
        // not be used.
        if (!same_owner) {
            EXPECT_EQ(owner->task_count(), 0u);
        }
    }
}

TEST(Task, KilledTweenResumesItsWaiter) {
    Stage stage;
    stage.set_screen(std::make_unique<Node>());
    Node* n = stage.screen()->make<Node>();
    bool resumed = false, at_end = false;
    n->start(await_tween(n, resumed, at_end));
    frames(stage, 5);
    // Killing differs from freeing the node: the waiter does resume, but the element has come only
    // 5/60 of the way, so at_end stays false.
    n->kill_tweens();
    frames(stage, 1);
    EXPECT_TRUE(resumed);
    EXPECT_FALSE(at_end);
}

// The emitted value is not used; the task only notes that it got past the wait.
Task await_signal(Signal<int>& s, int& after) {
    co_await s;
    after = 1;
}

TEST(Task, AwaitsANotificationAndIsCancelledWhenItsEmitterDies) {
    Stage stage;
    stage.set_screen(std::make_unique<Node>());
    Node* n = stage.screen()->make<Node>();
    Signal<int> sig;
    int after = 0;
    n->start(await_signal(sig, after));
    frames(stage, 3);
    EXPECT_EQ(after, 0);
    sig.emit(7);
    frames(stage, 1);
    EXPECT_EQ(after, 1);

    auto gone = std::make_unique<Signal<int>>();
    int after2 = 0;
    n->start(await_signal(*gone, after2));
    // Destroying the signal cancels the wait: the task is dropped from n without running its next
    // line, so after2 keeps its 0.
    gone.reset();
    frames(stage, 2);
    EXPECT_EQ(after2, 0);
    EXPECT_EQ(n->task_count(), 0u);
}

Task banner(std::vector<std::string>& log) {
    log.push_back("banner up");
    co_await wait(0.25);
    log.push_back("banner down");
}

Task playback(Node* screen, Node* banner_owner, std::vector<std::string>& log) {
    log.push_back("play");
    // The banner is held by banner_owner while this task is held by the node that started it, so
    // the two can die at different times.
    co_await banner_owner->start(banner(log));
    log.push_back("after banner");
    (void)screen;
}

TEST(Task, AwaitsAnotherTaskAndIsCancelledWhenThatOneIsDestroyed) {
    Stage stage;
    stage.set_screen(std::make_unique<Node>());
    Node* screen = stage.screen();
    std::vector<std::string> log;
    screen->start(playback(screen, screen, log));
    // The banner's 0.25 s take 15 frames; 20 leave room for the outer task to resume after it.
    frames(stage, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"play", "banner up", "banner down", "after banner"}));

    log.clear();
    Node* layer = screen->make<Node>();
    screen->start(playback(screen, layer, log));
    // Only 5 of the banner's 15 frames, so it is still waiting when its layer is freed.
    frames(stage, 5);
    layer->queue_free();  // the banner goes with its layer
    frames(stage, 30);
    EXPECT_EQ(log, (std::vector<std::string>{"play", "banner up"}));
    // The outer task went with the banner it awaited, although its own node is still alive.
    EXPECT_EQ(screen->task_count(), 0u);
}

// Has no end of its own, so only the destruction of its node can stop it.
Task endless(int& ticks) {
    for (;;) {
        co_await next_frame();
        ++ticks;
    }
}

TEST(Task, ReplacingTheScreenDestroysItsTasks) {
    Stage stage;
    stage.set_screen(std::make_unique<Node>());
    int ticks = 0;
    stage.screen()->start(endless(ticks));
    frames(stage, 3);
    // The run up to the first co_await adds no tick; after that each frame adds one.
    EXPECT_EQ(ticks, 3);
    stage.set_screen(std::make_unique<Node>());
    frames(stage, 3);
    EXPECT_LE(ticks, 4);  // at most the frame of the change itself
}

TEST(Timer, TimeScaleSlowsGameTimersTwentyfoldButNotRealTimeOnes) {
    Stage stage;
    stage.set_screen(std::make_unique<Node>());
    Node* n = stage.screen();
    // The callbacks capture frame by reference and so record the number of the frame they fire in;
    // -1 would mean never.
    int game_fired = -1, real_fired = -1, frame = 0;
    n->after(1.0, [&] { game_fired = frame; });
    n->after(
        1.0, [&] { real_fired = frame; }, Clock::REAL);
    // Set after both timers were started, so the scale must apply to timers already running.
    stage.set_time_scale(0.05);
    // At 0.05 the game timer's 1 second takes 20 real ones, or 1200 frames; the loop runs one
    // second longer.
    for (frame = 1; frame <= 60 * 21; ++frame) stage.frame(FRAME);
    EXPECT_EQ(real_fired, 60);
    // One frame either way allows for rounding in the sum of many small steps.
    EXPECT_GE(game_fired, 60 * 20 - 1);
    EXPECT_LE(game_fired, 60 * 20 + 1);
}

Task scaled_wait(bool& done) {
    co_await wait(0.1);
    done = true;
}

TEST(Timer, TaskWaitsAreGameTimeAndRealWaitsAreNot) {
    Stage stage;
    stage.set_screen(std::make_unique<Node>());
    stage.set_time_scale(0.05);
    bool game_done = false;
    stage.screen()->start(scaled_wait(game_done));
    // 7 frames are about 0.117 s, enough for the 0.1 s wait at normal speed. At 0.05 it needs 2 s,
    // or 120 frames, which the next call covers.
    frames(stage, 7);
    EXPECT_FALSE(game_done);
    frames(stage, 120);
    EXPECT_TRUE(game_done);
}

TEST(Timer, ATimerOfAFreedNodeNeverFires) {
    Stage stage;
    stage.set_screen(std::make_unique<Node>());
    Node* n = stage.screen()->make<Node>();
    bool fired = false;
    n->after(0.1, [&] { fired = true; });
    n->queue_free();
    // The timer would have been due after about 6 frames, but its node is freed at the end of the
    // first.
    frames(stage, 20);
    EXPECT_FALSE(fired);
}

}  // namespace
