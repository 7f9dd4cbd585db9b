/*
 * Checks that a seed fixes the whole sequence of draws, that ranges include both ends, and that a
 * shuffle replays and loses nothing.
 */
#include "combat/rng.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

TEST(Rng, SameSeedSameSequence) {
    Rng a(42), b(42), c(43);
    // Collects over all 100 draws, since two seeds may agree on a single draw by chance.
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint64_t x = a.next_u64();
        EXPECT_EQ(x, b.next_u64());
        differs |= x != c.next_u64();
    }
    EXPECT_TRUE(differs);
}

TEST(Rng, RangesIncludeBothEnds) {
    struct Case {
        int64_t a, b;
    };
    for (Case c : {Case{0, 1}, Case{-3, 3}, Case{5, 5}, Case{1, 6}}) {
        Rng rng(7);
        bool seen_lo = false, seen_hi = false;
        for (int i = 0; i < 2000; ++i) {
            int64_t v = rng.randi_range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LE(v, c.b);
            seen_lo |= v == c.a;
            seen_hi |= v == c.b;
        }
        EXPECT_TRUE(seen_lo && seen_hi) << c.a << ".." << c.b;
    }
    Rng rng(1);
    // A reversed range gives its first argument back.
    EXPECT_EQ(rng.randi_range(4, 2), 4);
    // For an empty list the result is 0, which is no valid index there, so callers must check for
    // emptiness themselves.
    EXPECT_EQ(rng.pick_index(0), 0u);
    for (int i = 0; i < 1000; ++i) {
        double f = rng.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
    }
}

TEST(Rng, ShuffleIsAPermutationAndReplays) {
    std::vector<int> a(20), b(20);
    std::iota(a.begin(), a.end(), 0);
    b = a;
    Rng r1(99), r2(99);
    r1.shuffle(a);
    r2.shuffle(b);
    EXPECT_EQ(a, b);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    // Sorted, the values must be 0 to 19 again, so none was lost or doubled.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(sorted[i], i);
}
