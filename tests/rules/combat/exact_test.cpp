/*
 * Checks fractions of 64-bit integers that replace reals where rounding has to be exact. A value
 * is built from a whole number, a numerator and denominator, or a decimal, passes through
 * arithmetic, and is read back rounded or truncated. A result that cannot be represented turns not
 * ok, and that state carries through all later steps shown here.
 */
#include "combat/exact.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

TEST(CombatExact, DecimalsReadBackAsTheirShortestFraction) {
    struct Case {
        const char* name;
        double v;
        bool ok;
        // Lowest terms are expected, so 1.06 * 1.25 = 1.325 reads as 53/40 and not 1325/1000. Rows
        // that are not ok leave both at 0, and these are not compared.
        int64_t num, den;
    };
    const Case cases[] = {
        {"whole", 42.0, true, 42, 1},
        {"tenths", 0.7, true, 7, 10},
        {"sum with a stray last digit", 0.1 + 0.2, true, 3, 10},
        {"product of decimals", 1.06 * 1.25, true, 53, 40},
        {"negative", -0.25, true, -1, 4},
        {"nine places", 0.123456789, true, 123456789, 1000000000},
        {"a third has no short decimal", 1.0 / 3.0, false, 0, 0},
        {"too large", 1e20, false, 0, 0},
        {"infinite", std::numeric_limits<double>::infinity(), false, 0, 0},
        {"not a number", std::nan(""), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Exact e = Exact::decimal(c.v);
        ASSERT_EQ(e.ok(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(e.num(), c.num);
        EXPECT_EQ(e.den(), c.den);
    }
}

TEST(CombatExact, HalvesRoundAwayFromZeroAndTruncationGoesTowardIt) {
    struct Case {
        int64_t num, den;
        // The two differ only when a fraction is left: -5/3 rounds to -2 and truncates to -1,
        // while 12/4 gives 3 both ways.
        int64_t rounded, truncated;
    };
    const Case cases[] = {
        {63, 2, 32, 31},
        {-63, 2, -32, -31},
        {5, 2, 3, 2},
        {1, 2, 1, 0},
        {-1, 2, -1, 0},
        {4, 3, 1, 1},
        {5, 3, 2, 1},
        {-5, 3, -2, -1},
        {12, 4, 3, 3},
        {0, 7, 0, 0},
        {INT64_MAX, 2, INT64_MAX / 2 + 1, INT64_MAX / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.num) + "/" + std::to_string(c.den));
        // The INT64_MAX / 2 row has a remainder of one half and must round up without overflowing
        // on the way, which adding half the denominator to the numerator first would do.
        EXPECT_EQ(Exact(c.num, c.den).rounded(), c.rounded);
        EXPECT_EQ(Exact(c.num, c.den).truncated(), c.truncated);
    }
}

TEST(CombatExact, ArithmeticIsExactWhereRealsAreNot) {
    // As reals, 45 x 0.7 is 31.499999999999996 and 9 x 1.5 x 29/27 is 14.499999999999998.
    EXPECT_EQ((Exact(45) * Exact::decimal(0.7)).rounded(), 32);
    // Exactly, 9 * 3/2 * 29/27 is 29/2, so the half is kept and rounds up to 15.
    EXPECT_EQ((Exact(9) * Exact::decimal(1.5) * Exact(29, 27)).rounded(), 15);
    EXPECT_EQ((Exact(1, 3) + Exact(1, 6)).num(), 1);
    EXPECT_EQ((Exact(1, 3) + Exact(1, 6)).den(), 2);
    EXPECT_EQ((Exact(1) - Exact(3, 4)).num(), 1);
    EXPECT_EQ((Exact(3, 4) / Exact(3, 2)).den(), 2);
    // A sign on both parts cancels, and the common factor 2 goes: -6/-4 becomes 3/2.
    EXPECT_EQ(Exact(-6, -4).num(), 3);
    EXPECT_EQ(Exact(-6, -4).den(), 2);
}

TEST(CombatExact, OverflowAndDivisionByZeroStayNotOk) {
    const Exact big(INT64_MAX);
    EXPECT_FALSE((big * Exact(2)).ok());
    EXPECT_FALSE((big + Exact(1)).ok());
    // INT64_MIN + 1 - 2 is one below the smallest 64-bit value.
    EXPECT_FALSE((Exact(INT64_MIN + 1) - Exact(2)).ok());
    EXPECT_FALSE((Exact(1) / Exact(0)).ok());
    EXPECT_FALSE(Exact(1, 0).ok());
    // Once not ok, every later step is not ok and reads as 0.
    const Exact bad = (big * Exact(2)) * Exact(0) + Exact(5);
    // Multiplying by 0 does not bring an overflowed value back, even though the product would be
    // 0.
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.rounded(), 0);
    EXPECT_EQ(bad.truncated(), 0);
    // Cross-reducing keeps products of large fractions exact when the result fits.
    EXPECT_TRUE((Exact(INT64_MAX, 3) * Exact(3, INT64_MAX)).ok());
    // Multiplying the numerators first would overflow at INT64_MAX * 3; cancelling across the
    // fractions leaves 1/1.
    EXPECT_EQ((Exact(INT64_MAX, 3) * Exact(3, INT64_MAX)).num(), 1);
}
