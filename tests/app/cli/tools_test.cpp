// The headless tools, run as a player or designer would run them: through the executable.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A status of -1 means there is no exit status to report: the command could not be started, or a
// signal ended it.
struct Ran {
    int status = -1;
    std::string out;
};

// Runs the executable through the shell and collects its standard output until the pipe closes.
// Error text is thrown away, so the tests here judge a failure by its status alone. args is pasted
// into the command as it stands, so the shell splits it at spaces.
Ran run(const std::string& args) {
    Ran r;
    std::string cmd = std::string(GW_EXECUTABLE) + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // pclose waits for the command and returns a raw wait status, which must be decoded first: on
    // Linux an exit status of 2 arrives as 512.
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

}  // namespace

TEST(Tools, SameSeedSameOutput) {
    for (const char* args :
         {"inspect map --floor 5 --boss --seed 11", "inspect encounter --floor 9 --room elite --seed 4",
          "inspect encounter --floor 3 --room guardian --solo --seed 4",
          "inspect battle --floor 2 --room fight --seed 8", "inspect battle --floor 4 --room elite --solo --seed 8",
          "simulate --runs 3 --seed 5 --json",
          "simulate --runs 2 --mode builder --sinner koi --policy greedy --seed 5"}) {
        // These are two separate processes, so nothing held in memory can carry over from the
        // first to the second.
        Ran a = run(args), b = run(args);
        ASSERT_EQ(a.status, 0) << args;
        EXPECT_FALSE(a.out.empty()) << args;
        // The simulate lines are checked only for success and some output, because their JSON
        // report holds a wall time that changes from run to run. The tests that parse the report
        // compare it with that field removed.
        if (std::string(args).find("simulate") == std::string::npos) {
            EXPECT_EQ(a.out, b.out) << args;
        }
    }
}

// Printed maps and encounters are read by other tools: for these seeds they stay the same, byte for
// byte, whatever the game keeps in memory.
TEST(Tools, InspectPrintsTheSameBytesAsEver) {
    struct Case {
        const char* args;
        const char* file;
    };
    const Case cases[] = {
        {"inspect map --floor 1 --seed 1", "map_floor1_seed1.json"},
        {"inspect map --floor 5 --boss --seed 42", "map_floor5_boss_seed42.json"},
        {"inspect map --floor 9 --seed 1234", "map_floor9_seed1234.json"},
        {"inspect encounter --floor 5 --room elite --seed 1", "encounter_floor5_elite_seed1.json"},
        {"inspect encounter --floor 8 --room fight --seed 5", "encounter_floor8_fight_seed5.json"},
        {"inspect encounter --floor 10 --room boss --solo --seed 5", "encounter_floor10_boss_solo_seed5.json"},
    };
    for (const Case& c : cases) {
        // The expected files come from the source tree by a full path, so the test does not depend
        // on the folder it is started in. Binary mode keeps the comparison byte for byte.
        std::ifstream in(std::string(GW_SOURCE_DIR) + "/tests/app/cli/golden/" + c.file, std::ios::binary);
        ASSERT_TRUE(in) << c.file;
        std::stringstream want;
        want << in.rdbuf();
        const Ran r = run(c.args);
        ASSERT_EQ(r.status, 0) << c.args;
        EXPECT_EQ(r.out, want.str()) << c.args;
    }
}

TEST(Tools, ReportsParseAndAgreeAcrossRepeats) {
    Ran a = run("simulate --runs 3 --seed 21 --json"), b = run("simulate --runs 3 --seed 21 --json");
    // The last argument turns exceptions off: text that is not JSON gives a discarded value, which
    // the assertions below can report.
    auto ja = nlohmann::json::parse(a.out, nullptr, false), jb = nlohmann::json::parse(b.out, nullptr, false);
    ASSERT_FALSE(ja.is_discarded());
    ASSERT_FALSE(jb.is_discarded());
    // Everything but the wall time replays exactly.
    ja.erase("wall_ms_per_run");
    jb.erase("wall_ms_per_run");
    EXPECT_EQ(ja, jb);
    EXPECT_EQ(ja["runs"], 3);
}

TEST(Tools, SimulateGivesTheSameReportOnAnyNumberOfThreads) {
    // Returns one parsed report without its wall time, ready to compare. The checks inside are
    // EXPECT, since ASSERT returns without a value and so cannot be used in a lambda that returns
    // one.
    auto report = [](const std::string& args) {
        Ran r = run(args);
        EXPECT_EQ(r.status, 0) << args;
        auto j = nlohmann::json::parse(r.out, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << args;
        // Erasing a key from a value that is not an object throws, so a failed parse skips this
        // and is left to the check above.
        if (j.is_object()) j.erase("wall_ms_per_run");
        return j;
    };
    for (const char* base :
         {"simulate --runs 8 --seed 13 --json", "simulate --runs 5 --mode builder --seed 2 --json"}) {
        // The report from one thread is the reference. 8 runs do not divide evenly among 3 jobs,
        // and 5 runs are fewer than 8 jobs, so uneven shares and spare jobs are both covered.
        const auto one = report(std::string(base) + " --jobs 1");
        EXPECT_EQ(report(std::string(base) + " --jobs 3"), one) << base;
        EXPECT_EQ(report(std::string(base) + " --jobs 8"), one) << base;
    }
    // Runs sharing one profile folder would save over each other.
    EXPECT_EQ(run("simulate --runs 2 --jobs 2 --user-dir /tmp").status, 2);
}

TEST(Tools, BattleLinesAreRecordsOfTheirTurn) {
    // The battle log is one JSON object per line, so the loop below cuts at each newline and
    // parses the pieces on their own.
    Ran r = run("inspect battle --floor 1 --room fight --seed 2");
    ASSERT_EQ(r.status, 0);
    int last_turn = 0;
    bool decided = false;
    size_t start = 0;
    while (start < r.out.size()) {
        size_t end = r.out.find('\n', start);
        auto line = nlohmann::json::parse(r.out.substr(start, end - start), nullptr, false);
        ASSERT_FALSE(line.is_discarded());
        ASSERT_TRUE(line.contains("t"));
        // Several lines may share a turn, but turns must not go back: 1, 1, 2 passes and 2, 1
        // fails.
        ASSERT_GE(line["turn"].get<int>(), last_turn);
        last_turn = line["turn"].get<int>();
        // Once set, decided stays set, so the line with the result need not be the last one.
        decided |= line["t"] == "win" || line["t"] == "lose";
        start = end + 1;
    }
    EXPECT_GE(last_turn, 1);
    EXPECT_TRUE(decided);
}

TEST(Tools, BattleLinesTellUnitsOfOneNameApartByIndex) {
    // The third floor's guardian room is hound, rat, rat, moth against the six Sinners in order.
    Ran r = run("inspect battle --floor 3 --room guardian --seed 4");
    ASSERT_EQ(r.status, 0);
    // The order matters: a unit's index is its place in this list, which is how the two rats are
    // told apart.
    const std::vector<std::string> enemies = {"Rust Hound", "Gutter Rat", "Gutter Rat", "Lantern Moth"};
    std::set<int64_t> rats_seen;
    size_t units = 0, start = 0;
    while (start < r.out.size()) {
        size_t end = r.out.find('\n', start);
        auto line = nlohmann::json::parse(r.out.substr(start, end - start), nullptr, false);
        ASSERT_FALSE(line.is_discarded());
        start = end + 1;
        for (const char* key : {"unit", "foe", "target", "a", "b", "winner", "loser", "src", "dst"}) {
            // A line carries only some of these keys, so an absent one is no failure; the count of
            // units below makes sure that some were found.
            if (!line.contains(key)) continue;
            const auto& u = line[key];
            ++units;
            ASSERT_TRUE(u.contains("index")) << u.dump();
            const int64_t i = u["index"].get<int64_t>();
            if (u["side"] == "enemy") {
                // The range is asserted before i is used as a subscript, so an index of 4 ends the
                // test instead of reading past the list.
                ASSERT_GE(i, 0);
                ASSERT_LT(i, 4);
                EXPECT_EQ(u["name"], enemies[static_cast<size_t>(i)]) << u.dump();
                if (u["name"] == "Gutter Rat") rats_seen.insert(i);
            } else {
                // The other side is the party of six, so its indexes run from 0 to 5.
                EXPECT_GE(i, 0);
                EXPECT_LT(i, 6);
            }
        }
    }
    // A log that named no unit at all would otherwise get through the loop without a single check.
    EXPECT_GT(units, 0u);
    EXPECT_EQ(rats_seen, (std::set<int64_t>{1, 2})) << "both rats take part, each under its own index";
}

TEST(Tools, BadArgumentsPrintUsageAndExit2) {
    // Some of these values are wrong in themselves, such as floor 11, one past the last. Others
    // leave something out: inspect map --floor 2 has no seed, and the encounter line has no room.
    for (const char* args :
         {"simulate --runs 0", "simulate --runs x", "simulate --mode castle", "simulate --policy lucky",
          "simulate --sinner nobody", "simulate --bogus", "inspect", "inspect nothing --floor 1 --seed 1",
          "inspect map --floor 11 --seed 1", "inspect map --floor 2", "inspect encounter --floor 2 --seed 1",
          "inspect battle --floor 2 --room rest --seed 1"}) {
        EXPECT_EQ(run(args).status, 2) << args;
    }
}

TEST(Tools, SearchPlayerDifficultiesAndTheDuelFromTheCommandLine) {
    const std::string args =
        "simulate --runs 2 --mode builder --sinner koi --policy search --budget 60 --difficulty cruel --seed 3 --json";
    Ran a = run(args);
    ASSERT_EQ(a.status, 0);
    auto ja = nlohmann::json::parse(a.out, nullptr, false);
    ASSERT_FALSE(ja.is_discarded());
    // On a non-const object the [] operator adds a null for a missing key, so an absent field
    // shows up as a failed comparison.
    EXPECT_EQ(ja["policy"], "search");
    EXPECT_EQ(ja["difficulty"], "cruel");
    // --sinner koi gives both runs to koi, so the count under that name equals --runs.
    EXPECT_EQ(ja["win_rate_by_sinner"]["koi"]["runs"], 2);
    // Only --jobs 2 is added to the first command, so any difference beyond the wall time comes
    // from sharing the work.
    auto jb = nlohmann::json::parse(run(args + " --jobs 2").out, nullptr, false);
    ja.erase("wall_ms_per_run");
    jb.erase("wall_ms_per_run");
    EXPECT_EQ(ja, jb) << "the search player replays by seed on any number of threads";

    Ran duel = run("simulate --duel --fights 1 --budget 30 --json");
    ASSERT_EQ(duel.status, 0);
    auto jd = nlohmann::json::parse(duel.out, nullptr, false);
    ASSERT_FALSE(jd.is_discarded());
    // Even with --fights 1 each of the three players must have fought at least once, or its part
    // of the report would say nothing.
    for (const char* p : {"auto", "greedy", "search"}) EXPECT_GT(jd["total"][p]["fights"].get<int>(), 0) << p;

    for (const char* bad : {"simulate --difficulty hard", "simulate --budget 0", "simulate --table --user-dir /tmp",
                            "simulate --policy searching"}) {
        // searching is refused although search is accepted above, so a policy name has to match as
        // a whole word.
        EXPECT_EQ(run(bad).status, 2) << bad;
    }
}
