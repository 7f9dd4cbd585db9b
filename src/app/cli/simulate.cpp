// `gloamwright simulate`: plays many complete runs with the scripted player and prints a balance
// report. Never opens a window or a sound device, and never touches the player's profile.

#include "cli/tools.hpp"

#include "cli/sim_args.hpp"
#include "content/roster.hpp"
#include "sim/run_simulator.hpp"

#include <cstdio>
#include <filesystem>

namespace {

const char* SIMULATE_USAGE =
    "Usage: gloamwright simulate --runs N [--mode tower|builder] [--sinner KEY] [--seed S]\n"
    "                            [--policy auto|greedy] [--json] [--user-dir DIR]\n"
    "  Plays N complete runs with a scripted player and reports how they went.\n"
    "  Builder runs use --sinner, or each Sinner in turn when it is not given.\n";

int usage_error(const std::string& error) {
    std::fprintf(stderr, "gloamwright simulate: %s\n\n%s", error.c_str(), SIMULATE_USAGE);
    return 2;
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
    if (!a.parse(args, {"--runs", "--mode", "--sinner", "--seed", "--policy", "--user-dir"}, {"--json", "--help"},
                 error)) {
        return usage_error(error);
    }
    if (a.has("--help")) {
        std::fputs(SIMULATE_USAGE, stdout);
        return 0;
    }
    int64_t runs = 0, seed = 0;
    if (!a.get_int("--runs", 100, 1, 1000000, runs, error) || !a.get_int("--seed", 1, 0, INT64_MAX, seed, error)) {
        return usage_error(error);
    }
    const std::string mode = a.get("--mode", "tower");
    const std::string policy_name = a.get("--policy", "auto");
    const std::string sinner = a.get("--sinner");
    if (mode != "tower" && mode != "builder") return usage_error("--mode is tower or builder, not '" + mode + "'");
    if (policy_name != "auto" && policy_name != "greedy") {
        return usage_error("--policy is auto or greedy, not '" + policy_name + "'");
    }
    if (!sinner.empty() && !known_sinner(sinner)) return usage_error("no Sinner is called '" + sinner + "'");
    const SimPolicy policy = policy_name == "greedy" ? SimPolicy::greedy : SimPolicy::automatic;

    ToolSession session;
    if (!session.open(a.get("--user-dir"), static_cast<uint64_t>(seed))) return 1;
    Game& game = session.game();
    RunSimulator sim(game, policy);
    SimReport report;
    report.mode = mode;
    report.policy = policy_name;
    report.seed = static_cast<uint64_t>(seed);
    try {
        for (int64_t i = 0; i < runs; ++i) {
            const std::string who = !sinner.empty() ? sinner : Roster::ORDER[i % Roster::ORDER.size()];
            report.add(sim.play_run(mode, who));
        }
    } catch (const SimCapExceeded& cap) {
        std::fprintf(stderr, "gloamwright simulate: run %d: %s\n", report.runs + 1, cap.what.c_str());
        return 1;
    }
    if (a.has("--json")) {
        std::printf("%s\n", report.to_json().dump(2).c_str());
    } else {
        std::fputs(report.to_text().c_str(), stdout);
    }
    return 0;
}
