/*
 * Pins the fixed tables and key lookups of Sin and Status to exact values. Lookups go from a text
 * key to a title, a hex colour or an index. Unknown keys get a fallback, not an error: "rage"
 * gives a grey, "nope" the index -1.
 */
#include "combat/sin.hpp"
#include "combat/status.hpp"

#include <gtest/gtest.h>

TEST(CombatSin, ResistLabelGrades) {
    struct Case {
        double mult;
        const char* label;
    };
    // The values sit on both sides of each grade's edge: 2.0 is FATAL but 1.99 only Weak, and
    // Normal is met at 1.0, since 0.99 is already Endured.
    const Case cases[] = {
        {3.0, "FATAL"},       {2.0, "FATAL"},        {1.99, "Weak"},       {1.5, "Weak"},
        {1.25, "Vulnerable"}, {1.0, "Normal"},       {0.99, "Endured"},    {0.75, "Endured"},
        {0.5, "Resistant"},   {0.25, "Ineffective"}, {0.0, "Ineffective"},
    };
    for (const Case& c : cases) EXPECT_EQ(Sin::resist_label(c.mult), c.label) << c.mult;
}

TEST(CombatSin, TablesAndLookups) {
    const std::array<std::string, 7> order = {"wrath", "lust", "sloth", "gluttony", "gloom", "pride", "envy"};
    EXPECT_EQ(Sin::ALL, order);
    EXPECT_EQ(Sin::DAMAGE_TYPES[0], "slash");
    EXPECT_EQ(Sin::DAMAGE_TYPES[2], "blunt");
    EXPECT_EQ(Sin::color("gloom"), "3ec7d6");
    EXPECT_EQ(Sin::color("rage"), "bebebe");
    EXPECT_EQ(Sin::title("wrath"), "Wrath");
    EXPECT_EQ(Sin::title("two_word_key"), "Two Word Key");
    EXPECT_EQ(Sin::index("envy"), 6);
    EXPECT_EQ(Sin::index("nope"), -1);
}

TEST(CombatStatus, TablesAndLookups) {
    EXPECT_EQ(Status::title("sinking"), "Sinking");
    EXPECT_EQ(Status::color("burn"), "ff7a1a");
    EXPECT_EQ(Status::color("nope"), "ffffff");
    EXPECT_EQ(Status::INFO.at("haste"), "Next turn, Speed +Potency.");
    EXPECT_EQ(Status::INFO.size(), 9u);
    for (const std::string& k : Status::ONE_TURN) EXPECT_TRUE(Status::is_one_turn(Status::index(k))) << k;
    EXPECT_FALSE(Status::is_one_turn(Status::BLEED));
    EXPECT_EQ(Status::index("protection"), Status::PROTECTION);
}
