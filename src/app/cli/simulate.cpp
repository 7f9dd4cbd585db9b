// `gloamwright simulate`: plays many complete runs with the scripted player and prints a balance
// report. Never opens a window or a sound device, and never touches the player's profile.

#include "cli/tools.hpp"

#include "cli/arg_parser.hpp"
#include "content/roster.hpp"
#include "sim/run_simulator.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

const char* SIMULATE = "gloamwright simulate";

ArgParser simulate_parser() {
    std::vector<std::string> sinners(Roster::ORDER.begin(), Roster::ORDER.end());
    return ArgParser(
        SIMULATE,
        "Usage: gloamwright simulate --runs N [--mode tower|builder] [--sinner KEY] [--seed S]\n"
        "                            [--policy auto|greedy] [--json] [--user-dir DIR] [--jobs J]\n"
        "  Plays N complete runs with a scripted player and reports how they went.\n"
        "  Each run has its own seed drawn from S, so J threads give the same report as one.\n"
        "  Builder runs use --sinner, or each Sinner in turn when it is not given.\n",
        {
            ArgSpec::whole("--runs", "N", "how many runs to play (default 100)", 1, 1000000),
            ArgSpec::one_of("--mode", "MODE", "tower (default) or builder", {"tower", "builder"}),
            ArgSpec::one_of("--sinner", "KEY", "the Sinner of builder runs", sinners),
            ArgSpec::whole("--seed", "S", "the seed the runs' seeds are drawn from (default 1)", 0, INT64_MAX),
            ArgSpec::one_of("--policy", "POLICY", "auto (default) or greedy", {"auto", "greedy"}),
            ArgSpec::flag("--json", "print the report as JSON"),
            ArgSpec::value("--user-dir", ArgKind::path, "DIR",
                           "keep the profile in DIR (an existing folder no game is using) instead of in memory"),
            ArgSpec::whole("--jobs", "J", "threads to play on (default 1; not with --user-dir)", 1, 256),
        });
}

/// The seed of run `i` of a simulation seeded `seed` (SplitMix64 over both, so that neighbouring
/// runs and neighbouring seeds share nothing).
uint64_t run_seed(uint64_t seed, uint64_t i) {
    uint64_t z = seed + 0x9E3779B97F4A7C15ull * (i + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

int run_simulate(const std::vector<std::string>& args) {
    ArgParser a = simulate_parser();
    if (!a.parse(args)) return a.usage_error(a.error());
    if (a.help()) return a.print_help();
    const int64_t runs = a.integer("--runs", 100), seed = a.integer("--seed", 1), jobs = a.integer("--jobs", 1);
    const std::string mode = a.text("--mode", "tower");
    const std::string policy_name = a.text("--policy", "auto");
    const std::string sinner = a.text("--sinner");
    const std::string user_dir = a.text("--user-dir");
    // Runs in one folder would save over each other's profile.
    if (jobs > 1 && !user_dir.empty()) return a.usage_error("--jobs needs the in-memory profile (no --user-dir)");
    const SimPolicy policy = policy_name == "greedy" ? SimPolicy::greedy : SimPolicy::automatic;
    // Held until every run is played: a game started meanwhile would save over the runs' profile.
    FolderLock lock;
    if (!user_dir.empty())
        if (int status = ToolSession::claim_user_dir(SIMULATE, user_dir, lock)) return status;

    // Every run starts from a fresh game of its own seed, so runs can be played in any order on any
    // thread and summed in run order.
    std::vector<RunOutcome> outcomes(static_cast<size_t>(runs));
    std::vector<std::string> failures(static_cast<size_t>(runs));
    std::atomic<int64_t> next{0};
    auto work = [&] {
        for (int64_t i = next++; i < runs; i = next++) {
            const size_t k = static_cast<size_t>(i);
            ToolSession session;
            if (!session.open(user_dir, run_seed(static_cast<uint64_t>(seed), static_cast<uint64_t>(i)))) {
                failures[k] = "cannot open the profile";
                continue;
            }
            RunSimulator sim(session.game(), policy);
            const std::string who = !sinner.empty() ? sinner : Roster::ORDER[k % Roster::ORDER.size()];
            try {
                outcomes[k] = sim.play_run(mode, who);
            } catch (const SimCapExceeded& cap) {
                failures[k] = cap.what;
            }
        }
    };
    {
        // The content tables fill themselves on first use: fill them before any thread reads them.
        ToolSession warm;
        if (!warm.open(user_dir, static_cast<uint64_t>(seed))) return 1;
        (void)Roster::ids();
    }
    std::vector<std::thread> pool;
    for (int64_t t = 1; t < std::min(jobs, runs); ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    SimReport report;
    report.mode = mode;
    report.policy = policy_name;
    report.seed = static_cast<uint64_t>(seed);
    for (size_t i = 0; i < outcomes.size(); ++i) {
        if (!failures[i].empty()) {
            std::fprintf(stderr, "%s: run %zu: %s\n", SIMULATE, i + 1, failures[i].c_str());
            return 1;
        }
        report.add(outcomes[i]);
    }
    if (a.has("--json")) {
        std::printf("%s\n", report.to_json().dump(2).c_str());
    } else {
        std::fputs(report.to_text().c_str(), stdout);
    }
    return finish_output(SIMULATE) ? 0 : 1;
}
