// A run stopped at any stable point, saved, read into a fresh game and finished ends exactly as the
// same run played straight through, in both modes.

#include "sim/resume_check.hpp"

#include "run/memory_file_ops.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>

TEST(ResumeCheck, RunsStoppedAnywhereEndAsTheStraightRun) {
    std::set<std::string> stops;
    for (const char* mode : {"tower", "builder"}) {
        for (uint64_t seed = 1; seed <= 10; ++seed) {
            const ResumeCheck c = ResumeChecker::check(std::string(mode) == "builder" ? Mode::builder : Mode::tower,
                                                       seed % 2 ? "koi" : "velvet", seed, seed * 7919);
            EXPECT_TRUE(c.same) << mode << " seed " << seed << " stopped at " << c.stopped_at << " of " << c.stops
                                << " (" << c.at << "): " << c.why;
            EXPECT_GT(c.stops, 3) << mode << " seed " << seed;
            EXPECT_GE(c.stopped_at, 1);
            EXPECT_LE(c.stopped_at, c.stops);
            stops.insert(c.at);
        }
    }
    // The stops drawn reach more than the map alone.
    EXPECT_GE(stops.size(), 2u);
}

TEST(ResumeCheck, TheComparedStateSeesEveryPartOfTheRun) {
    // Each game keeps its files apart, so that none reads another's saved run.
    GameSetup setup;
    setup.seed = 3;
    MemoryFileOps files;
    setup.files = &files;
    Game g(setup);
    g.new_tower_run();
    const RunOutcome out;
    const Json base = ResumeChecker::final_state(g, out);
    struct Case {
        const char* name;
        std::function<void(Game&)> change;
    };
    const std::vector<Case> cases = {
        {"cinders", [](Game& x) { x.cinders += 1; }},         {"a party HP", [](Game& x) { x.party[3]->hp -= 1; }},
        {"the generator", [](Game& x) { x.rng.next_u64(); }}, {"tokens", [](Game& x) { x.tokens += 1; }},
        {"a gift", [](Game& x) { x.gifts.push_back("x"); }},  {"the map", [](Game& x) { x.map.cur = 1; }},
    };
    for (const Case& c : cases) {
        MemoryFileOps own;
        setup.files = &own;
        Game h(setup);
        h.new_tower_run();
        ASSERT_EQ(ResumeChecker::final_state(h, out), base);
        c.change(h);
        EXPECT_NE(ResumeChecker::final_state(h, out), base) << c.name;
    }
}
