/*
 * Checks mission goals, rewards and texts per tier, and the pool of drawable IDs with its refunds,
 * against written-out values and the roster.
 */
#include "content/progress.hpp"

#include "content/roster.hpp"

#include <gtest/gtest.h>

// A goal grows by its first value per tier and a reward by half of its first value: kills at tier
// 3 needs 15 x 4 = 60 and pays 50 + 3 x 25 = 125. The text takes the goal, not the tier, and uses
// the singular for 1.
TEST(Progress, GoalsRewardsAndTextsByTier) {
    struct Case {
        const char* id;
        int64_t tier;
        int64_t goal;
        int64_t reward;
        const char* text;
    };
    const Case cases[] = {
        {"bosses", 0, 1, 120, "Defeat 1 boss"},
        {"bosses", 1, 2, 180, "Defeat 2 bosses"},
        {"bosses", 2, 3, 240, "Defeat 3 bosses"},
        {"kills", 0, 15, 50, "Defeat 15 enemies"},
        {"kills", 1, 30, 75, "Defeat 30 enemies"},
        {"kills", 2, 45, 100, "Defeat 45 enemies"},
        {"kills", 3, 60, 125, "Defeat 60 enemies"},
        {"tower", 0, 1, 300, "Clear the whole tower 1 time"},
        {"tower", 1, 2, 450, "Clear the whole tower 2 times"},
        {"forge", 0, 1, 150, "Forge 1 custom ID"},
        {"forge", 4, 5, 450, "Forge 5 custom IDs"},
        {"clash", 0, 25, 60, "Win 25 clashes"},
        {"ego", 1, 6, 105, "Use E.G.O 6 times"},
        {"resonance", 3, 32, 125, "Trigger Resonance 32 times"},
    };
    for (const Case& c : cases) {
        const Mission* m = Progress::mission(c.id);
        // An unknown id gives a null pointer, so the test must stop here before m is dereferenced.
        ASSERT_NE(m, nullptr) << c.id;
        EXPECT_EQ(Progress::goal(*m, c.tier), c.goal) << c.id << " tier " << c.tier;
        EXPECT_EQ(Progress::reward(*m, c.tier), c.reward) << c.id << " tier " << c.tier;
        EXPECT_EQ(Progress::text(*m, Progress::goal(*m, c.tier)), c.text);
    }
    EXPECT_EQ(Progress::mission("nope"), nullptr);
    EXPECT_EQ(Progress::MISSIONS.size(), 10u);
}

TEST(Progress, PoolHoldsEveryDrawableRosterIdInOrder) {
    std::vector<std::string> pool = Progress::pool();
    EXPECT_EQ(pool.size(), 12u);
    std::vector<std::string> expected;
    // Base IDs cannot be drawn: 18 roster records less 6 base ones leave the 12 above.
    for (const auto& [key, rec] : Roster::ids().items())
        if (key.find("_base") == std::string::npos) expected.push_back(key);
    EXPECT_EQ(pool, expected);
    int r2 = 0, r3 = 0;
    for (const std::string& k : pool) {
        int r = Roster::rarity(Roster::ids()[k]);
        r2 += r == 2;
        r3 += r == 3;
    }
    EXPECT_EQ(r2, 6);
    EXPECT_EQ(r3, 6);
    EXPECT_EQ(Progress::refund(2), 30);
    EXPECT_EQ(Progress::refund(3), 100);
    // A rarity without a refund of its own gives 0.
    EXPECT_EQ(Progress::refund(7), 0);
}
