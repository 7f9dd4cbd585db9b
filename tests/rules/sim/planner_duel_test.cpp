// Head to head: the search player must win more of the same seeded battles than the greedy one.
#include "sim/planner_duel.hpp"

#include <gtest/gtest.h>

namespace {

SearchOptions quick_search() {
    SearchOptions o;
    o.budget = 300;  // a fraction of the default, so the test stays quick in a debug build
    return o;
}

}  // namespace

TEST(PlannerDuel, SearchBeatsGreedyOnTheSameSeededBattles) {
    // Hard rooms of three floors, where the greedy player loses often.
    const std::vector<DuelCase> cases = {
        {4, RoomType::elite, 0.6}, {5, RoomType::boss, 1.0}, {8, RoomType::guardian, 1.0}};
    const DuelTable table = PlannerDuel::run({SimPolicy::greedy, SimPolicy::search}, cases, 20, 1, quick_search());
    ASSERT_EQ(table.scores.size(), cases.size());
    const DuelScore greedy = table.total(0);
    const DuelScore search = table.total(1);
    EXPECT_EQ(greedy.fights, 60);
    EXPECT_EQ(search.fights, 60);
    EXPECT_GT(search.wins, greedy.wins) << table.to_text();
    EXPECT_GE(search.mean_hp_left(), greedy.mean_hp_left()) << table.to_text();
}

TEST(PlannerDuel, SameSeedSameTable) {
    const std::vector<DuelCase> cases = {{2, RoomType::fight, 0.5}};
    const Json a = PlannerDuel::run({SimPolicy::automatic, SimPolicy::search}, cases, 3, 9, quick_search()).to_json();
    const Json b = PlannerDuel::run({SimPolicy::automatic, SimPolicy::search}, cases, 3, 9, quick_search()).to_json();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a["cases"][0]["search"]["fights"], 3);
}
