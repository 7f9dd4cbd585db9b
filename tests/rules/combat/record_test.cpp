/*
 * Reads fields from a JSON record through typed helpers that return a fallback, and do not fail,
 * when a field is missing, has the wrong type or does not fit.
 */
#include "combat/record.hpp"

#include <gtest/gtest.h>

TEST(Record, ReadersFallBackOnMissingOrWrongTypes) {
    Json rec = Json::parse(R"({"n": 3, "f": 2.9, "neg": -2.5, "s": "x", "b": true, "a": [1], "o": {},
        "big": 18446744073709551616, "huge": 1e300, "null": null, "str_num": "5"})");
    EXPECT_EQ(rec_int(rec, "n"), 3);
    EXPECT_EQ(rec_int(rec, "f"), 2);
    // Reals are cut toward zero, so -2.5 gives -2 and not -3.
    EXPECT_EQ(rec_int(rec, "neg"), -2);
    EXPECT_EQ(rec_int(rec, "missing", 7), 7);
    // 2 to the power 64 fits no 64-bit integer, so the fallback comes back.
    EXPECT_EQ(rec_int(rec, "big", 7), 7);
    EXPECT_EQ(rec_int(rec, "huge", 7), 7);
    EXPECT_EQ(rec_int(rec, "null", 7), 7);
    EXPECT_EQ(rec_int(rec, "str_num", 7), 7);
    EXPECT_DOUBLE_EQ(rec_num(rec, "f"), 2.9);
    EXPECT_EQ(rec_str(rec, "s"), "x");
    EXPECT_EQ(rec_str(rec, "n", "d"), "d");
    EXPECT_TRUE(rec_bool(rec, "b"));
    EXPECT_FALSE(rec_bool(rec, "n"));
    EXPECT_EQ(rec_arr(rec, "a").size(), 1u);
    EXPECT_TRUE(rec_arr(rec, "o").empty());
    EXPECT_TRUE(rec_obj(rec, "a").is_object());
    Json not_object = Json::array();
    EXPECT_EQ(rec_int(not_object, "n", 4), 4);
}
