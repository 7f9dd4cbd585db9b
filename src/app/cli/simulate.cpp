// `gloamwright simulate`: plays many complete runs with the scripted player and prints a balance
// report. Never opens a window or a sound device, and never touches the player's profile.

#include "cli/tools.hpp"

#include "cli/sim_args.hpp"
#include "content/roster.hpp"
#include "sim/run_simulator.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

const char* SIMULATE_USAGE =
    "Usage: gloamwright simulate --runs N [--mode tower|builder] [--sinner KEY] [--seed S]\n"
    "                            [--policy auto|greedy] [--json] [--user-dir DIR] [--jobs J]\n"
    "  Plays N complete runs with a scripted player and reports how they went.\n"
    "  Each run has its own seed drawn from S, so J threads give the same report as one.\n"
    "  Builder runs use --sinner, or each Sinner in turn when it is not given.\n";

int usage_error(const std::string& error) {
    std::fprintf(stderr, "gloamwright simulate: %s\n\n%s", error.c_str(), SIMULATE_USAGE);
    return 2;
}

/// The seed of run `i` of a simulation seeded `seed` (SplitMix64 over both, so that neighbouring
/// runs and neighbouring seeds share nothing).
uint64_t run_seed(uint64_t seed, uint64_t i) {
    uint64_t z = seed + 0x9E3779B97F4A7C15ull * (i + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool known_sinner(const std::string& key) {
    for (const std::string& s : Roster::ORDER) {
        if (s == key) return true;
    }
    return false;
}

}  // namespace

int run_simulate(const std::vector<std::string>& args) {
    ToolArgs a;
    std::string error;
    if (!a.parse(args, {"--runs", "--mode", "--sinner", "--seed", "--policy", "--user-dir", "--jobs"},
                 {"--json", "--help"}, error)) {
        return usage_error(error);
    }
    if (a.has("--help")) {
        std::fputs(SIMULATE_USAGE, stdout);
        return 0;
    }
    int64_t runs = 0, seed = 0, jobs = 1;
    if (!a.get_int("--runs", 100, 1, 1000000, runs, error) || !a.get_int("--seed", 1, 0, INT64_MAX, seed, error) ||
        !a.get_int("--jobs", 1, 1, 256, jobs, error)) {
        return usage_error(error);
    }
    const std::string mode = a.get("--mode", "tower");
    const std::string policy_name = a.get("--policy", "auto");
    const std::string sinner = a.get("--sinner");
    const std::string user_dir = a.get("--user-dir");
    if (mode != "tower" && mode != "builder") return usage_error("--mode is tower or builder, not '" + mode + "'");
    if (policy_name != "auto" && policy_name != "greedy") {
        return usage_error("--policy is auto or greedy, not '" + policy_name + "'");
    }
    if (!sinner.empty() && !known_sinner(sinner)) return usage_error("no Sinner is called '" + sinner + "'");
    // Runs in one folder would save over each other's profile.
    if (jobs > 1 && !user_dir.empty()) return usage_error("--jobs needs the in-memory profile (no --user-dir)");
    const SimPolicy policy = policy_name == "greedy" ? SimPolicy::greedy : SimPolicy::automatic;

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
            std::fprintf(stderr, "gloamwright simulate: run %zu: %s\n", i + 1, failures[i].c_str());
            return 1;
        }
        report.add(outcomes[i]);
    }
    if (a.has("--json")) {
        std::printf("%s\n", report.to_json().dump(2).c_str());
    } else {
        std::fputs(report.to_text().c_str(), stdout);
    }
    return 0;
}
