/*
 * Checks the looping idle animations by stepping a bare node through simulated time and reading
 * its transform. Anim::idle returns a weak tween handle, so each use locks it first, and the
 * motion advances only when process_tree is called on the node. One test compares every moving
 * preset with a table of timed values, one proves that unknown or still styles leave the node
 * alone, and the last drives pause, resume and kill through the handle.
 */
#include "art/anim.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Node rotations are in radians, so the degree values in the table are multiplied by this.
constexpr float DEG = 3.14159265358979323846f / 180.0f;

enum class Prop { X, Y, SX, SY, ROT };

struct Probe {
    double t;  ///< seconds since the start
    Prop prop;
    float value;
};

// Probes must be in ascending time order, because the node is only ever stepped forward.
struct Case {
    const char* preset;
    std::vector<Probe> probes;
};

float read(const Node& n, Prop p) {
    switch (p) {
        case Prop::X: return n.position().x;
        case Prop::Y: return n.position().y;
        case Prop::SX: return n.scale().x;
        case Prop::SY: return n.scale().y;
        case Prop::ROT: return n.rotation();
    }
    // Reached only by a value outside the enum, since the switch has no default.
    return 0;
}

}  // namespace

TEST(AnimIdle, EveryPresetFollowsItsSequenceAndLoops) {
    const float X = 100, Y = 50;  // the base position
    // Later probes reach into the second cycle: bob is back at Y - 3 at 1.8 s, one 1.2 s period
    // after 0.6 s.
    const std::vector<Case> cases = {
        {"bob", {{0.3, Prop::Y, Y - 1.5f}, {0.6, Prop::Y, Y - 3}, {1.2, Prop::Y, Y}, {1.8, Prop::Y, Y - 3}}},
        {"breathe", {{1.1, Prop::SY, 1.03f}, {1.1, Prop::SX, 1.0f}, {2.2, Prop::SY, 1.0f}, {3.3, Prop::SY, 1.03f}}},
        // From rotation 0 the first swing is 2.5 degrees, every later one 5.
        {"sway",
         {{0.5, Prop::ROT, 1.25f * DEG},
          {1.0, Prop::ROT, 2.5f * DEG},
          {1.5, Prop::ROT, 0.0f},
          {2.0, Prop::ROT, -2.5f * DEG},
          {3.0, Prop::ROT, 2.5f * DEG}}},
        {"float", {{1.2, Prop::Y, Y - 8}, {2.4, Prop::Y, Y}, {3.6, Prop::Y, Y - 8}}},
        {"jitter",
         {{0.05, Prop::X, X + 2},
          {0.10, Prop::X, X - 2},
          {0.15, Prop::X, X + 2},
          {0.20, Prop::X, X - 2},
          {0.225, Prop::X, X - 1},
          {0.25, Prop::X, X},
          {0.9, Prop::X, X},
          {1.0, Prop::X, X + 2},
          {1.0, Prop::Y, Y}}},
        // Quadratic ease-out up (3/4 of the rise at half time), ease-in down (1/4 of the fall).
        {"bounce",
         {{0.09, Prop::Y, Y - 7.5f},
          {0.18, Prop::Y, Y - 10},
          {0.27, Prop::Y, Y - 7.5f},
          {0.36, Prop::Y, Y},
          {0.42, Prop::SX, 1.08f},
          {0.42, Prop::SY, 0.92f},
          {0.50, Prop::SX, 1.0f},
          {0.9, Prop::SY, 1.0f},
          {1.18, Prop::Y, Y - 10}}},
    };
    for (const Case& c : cases) {
        Node n;
        n.set_position({X, Y});
        TweenRef t = Anim::idle(&n, c.preset);
        ASSERT_TRUE(t.lock()) << c.preset;
        int tick = 0;  // whole 5 ms ticks, so probe times land exactly
        for (const Probe& pr : c.probes) {
            // Rounding keeps a product just under a whole number from losing a tick; 0.225 s gives
            // tick 45. Two probes at the same time add no ticks and read the same moment.
            const int until = static_cast<int>(std::lround(pr.t * 200));
            for (; tick < until; ++tick) n.process_tree(0.005, 0.005);
            EXPECT_NEAR(read(n, pr.prop), pr.value, 1e-3) << c.preset << " at " << pr.t;
        }
        // Still running after the last probe, so the sequence has not ended after one pass.
        EXPECT_TRUE(t.lock() && t.lock()->is_running()) << c.preset;
    }
}

TEST(AnimIdle, StillAndUnknownStylesNeverMove) {
    // "BOB" counts as unknown because preset names are case-sensitive.
    for (const char* preset : {"still", "", "wobble", "BOB"}) {
        Node n;
        // Values away from the defaults, so a reset to zero or to unit scale would show as well.
        n.set_position({12, 34});
        n.set_rotation(0.1f);
        n.set_scale({2, 3});
        TweenRef t = Anim::idle(&n, preset);
        for (int i = 0; i < 500; ++i) {
            n.process_tree(0.01, 0.01);
            ASSERT_EQ(n.position(), Vec2(12, 34)) << preset;
            ASSERT_EQ(n.scale(), Vec2(2, 3)) << preset;
            ASSERT_FLOAT_EQ(n.rotation(), 0.1f) << preset;
        }
        // Even a style without motion hands back a live, running tween.
        auto live = t.lock();
        ASSERT_TRUE(live) << preset;
        EXPECT_TRUE(live->is_running()) << preset;
        EXPECT_FALSE(live->was_refused()) << preset;
    }
}

TEST(AnimIdle, TheCallerCanPauseAndStopIt) {
    Node n;
    n.set_position({0, 0});
    TweenRef t = Anim::idle(&n, "float");
    for (int i = 0; i < 30; ++i) n.process_tree(0.01, 0.01);
    const float y = n.position().y;
    // Up is negative y; at 0.3 s the float is still on its 1.2 s rise, so one step after resuming
    // must go higher still.
    EXPECT_LT(y, 0.0f);
    t.lock()->pause();
    for (int i = 0; i < 30; ++i) n.process_tree(0.01, 0.01);
    EXPECT_EQ(n.position().y, y);
    t.lock()->resume();
    n.process_tree(0.01, 0.01);
    EXPECT_LT(n.position().y, y);
    t.lock()->kill();
    n.process_tree(0.01, 0.01);
    // Passes whether the killed tween has been released or merely stopped.
    EXPECT_FALSE(t.lock() && t.lock()->is_running());
    EXPECT_TRUE(Anim::idle(nullptr, "bob").expired());
}
