// `gloamwright simulate`: plays many complete runs with the scripted player and prints a balance
// report. Never opens a window or a sound device, and never touches the player's profile.

#include "cli/tools.hpp"

#include "cli/sim_args.hpp"
#include "content/roster.hpp"
#include "sim/planner_duel.hpp"
#include "sim/run_simulator.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

namespace {

const char* SIMULATE_USAGE =
    "Usage: gloamwright simulate --runs N [--mode tower|builder] [--sinner KEY] [--seed S]\n"
    "                            [--policy auto|greedy|search] [--difficulty gentle|standard|cruel]\n"
    "                            [--budget TURNS] [--json] [--user-dir DIR] [--jobs J]\n"
    "       gloamwright simulate --table [--runs N] [--seed S] [--budget TURNS] [--jobs J] [--json]\n"
    "       gloamwright simulate --duel [--fights N] [--seed S] [--budget TURNS] [--json]\n"
    "  Plays N complete runs with a scripted player and reports how they went.\n"
    "  Each run has its own seed drawn from S, so J threads give the same report as one.\n"
    "  Builder runs use --sinner, or each Sinner in turn when it is not given.\n"
    "  --budget is the search player's limit in simulated turns for each planned turn.\n"
    "  --table plays N runs for every player and difficulty, in the tower and in each Sinner's\n"
    "  builder run, and prints the win rates. --duel fights the same seeded battles with every\n"
    "  scripted player, N of each kind (default 50).\n";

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

std::optional<SimPolicy> policy_of(const std::string& name) {
    if (name == "auto") return SimPolicy::automatic;
    if (name == "greedy") return SimPolicy::greedy;
    if (name == "search") return SimPolicy::search;
    return std::nullopt;
}

/// What one batch of runs plays.
struct Batch {
    std::string mode = "tower";
    std::string sinner;  ///< "" cycles through the Sinners in builder runs
    SimPolicy policy = SimPolicy::automatic;
    Difficulty difficulty = Difficulty::standard;
    int64_t runs = 100;
    uint64_t seed = 1;
    SearchOptions search;
};

// Plays a batch into `report`; false (with a message) when a profile cannot open or a run trips a
// cap. Every run starts from a fresh game of its own seed, so runs can be played in any order on any
// thread and summed in run order.
bool play_batch(const Batch& b, const std::string& user_dir, int64_t jobs, SimReport& report) {
    std::vector<RunOutcome> outcomes(static_cast<size_t>(b.runs));
    std::vector<std::string> failures(static_cast<size_t>(b.runs));
    std::atomic<int64_t> next{0};
    auto work = [&] {
        for (int64_t i = next++; i < b.runs; i = next++) {
            const size_t k = static_cast<size_t>(i);
            ToolSession session;
            if (!session.open(user_dir, run_seed(b.seed, static_cast<uint64_t>(i)))) {
                failures[k] = "cannot open the profile";
                continue;
            }
            session.game().difficulty = b.difficulty;
            RunSimulator sim(session.game(), b.policy, b.search);
            const std::string who = !b.sinner.empty() ? b.sinner : Roster::ORDER[k % Roster::ORDER.size()];
            try {
                outcomes[k] = sim.play_run(b.mode, who);
            } catch (const SimCapExceeded& cap) {
                failures[k] = cap.what;
            }
        }
    };
    std::vector<std::thread> pool;
    for (int64_t t = 1; t < std::min(jobs, b.runs); ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    report.mode = b.mode;
    report.policy = RunSimulator::policy_name(b.policy);
    report.difficulty = std::string(Difficulties::key(b.difficulty));
    report.seed = b.seed;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        if (!failures[i].empty()) {
            std::fprintf(stderr, "gloamwright simulate: run %zu: %s\n", i + 1, failures[i].c_str());
            return false;
        }
        report.add(outcomes[i]);
    }
    return true;
}

// Every player on every difficulty, in the tower and in each Sinner's builder run: one table of
// win rates.
int play_table(Batch base, int64_t jobs, bool json) {
    Json cells = Json::array();
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line, "win rates over %lld runs a cell (seed %llu, search budget %d turns)\n",
                  static_cast<long long>(base.runs), static_cast<unsigned long long>(base.seed), base.search.budget);
    text += line;
    std::snprintf(line, sizeof line, "%-7s %-9s %7s", "player", "level", "tower");
    text += line;
    for (const std::string& who : Roster::ORDER) {
        std::snprintf(line, sizeof line, " %9s", who.c_str());
        text += line;
    }
    text += "\n";
    for (SimPolicy p : {SimPolicy::automatic, SimPolicy::greedy, SimPolicy::search})
        for (Difficulty d : Difficulties::ALL) {
            std::snprintf(line, sizeof line, "%-7s %-9s", RunSimulator::policy_name(p),
                          std::string(Difficulties::key(d)).c_str());
            text += line;
            for (size_t k = 0; k <= Roster::ORDER.size(); ++k) {
                Batch b = base;
                b.policy = p;
                b.difficulty = d;
                b.mode = k == 0 ? "tower" : "builder";
                b.sinner = k == 0 ? "" : Roster::ORDER[k - 1];
                SimReport r;
                if (!play_batch(b, "", jobs, r)) return 1;
                Json j = r.to_json(false);
                j["sinner"] = b.sinner;
                cells.push_back(j);
                std::snprintf(line, sizeof line, k == 0 ? " %6.1f%%" : " %8.1f%%", r.runs ? 100.0 * r.wins / r.runs : 0.0);
                text += line;
            }
            text += "\n";
        }
    if (json) {
        std::printf("%s\n", cells.dump(2).c_str());
    } else {
        std::fputs(text.c_str(), stdout);
    }
    return 0;
}

}  // namespace

int run_simulate(const std::vector<std::string>& args) {
    ToolArgs a;
    std::string error;
    if (!a.parse(args,
                 {"--runs", "--mode", "--sinner", "--seed", "--policy", "--user-dir", "--jobs", "--difficulty",
                  "--budget", "--fights"},
                 {"--json", "--help", "--table", "--duel"}, error)) {
        return usage_error(error);
    }
    if (a.has("--help")) {
        std::fputs(SIMULATE_USAGE, stdout);
        return 0;
    }
    int64_t runs = 0, seed = 0, jobs = 1, budget = 0, fights = 0;
    if (!a.get_int("--runs", 100, 1, 1000000, runs, error) || !a.get_int("--seed", 1, 0, INT64_MAX, seed, error) ||
        !a.get_int("--jobs", 1, 1, 256, jobs, error) ||
        !a.get_int("--budget", SearchOptions::DEFAULT_BUDGET, 1, 10000000, budget, error) ||
        !a.get_int("--fights", 50, 1, 100000, fights, error)) {
        return usage_error(error);
    }
    Batch batch;
    batch.runs = runs;
    batch.seed = static_cast<uint64_t>(seed);
    batch.search.budget = static_cast<int>(budget);
    batch.mode = a.get("--mode", "tower");
    batch.sinner = a.get("--sinner");
    const std::string policy_name = a.get("--policy", "auto");
    const std::string difficulty_key = a.get("--difficulty", "standard");
    const std::string user_dir = a.get("--user-dir");
    if (batch.mode != "tower" && batch.mode != "builder") {
        return usage_error("--mode is tower or builder, not '" + batch.mode + "'");
    }
    const std::optional<SimPolicy> policy = policy_of(policy_name);
    if (!policy) return usage_error("--policy is auto, greedy or search, not '" + policy_name + "'");
    batch.policy = *policy;
    const std::optional<Difficulty> difficulty = Difficulties::from_key(difficulty_key);
    if (!difficulty) return usage_error("--difficulty is gentle, standard or cruel, not '" + difficulty_key + "'");
    batch.difficulty = *difficulty;
    if (!batch.sinner.empty() && !known_sinner(batch.sinner)) {
        return usage_error("no Sinner is called '" + batch.sinner + "'");
    }
    // Runs in one folder would save over each other's profile.
    if ((jobs > 1 || a.has("--table")) && !user_dir.empty()) {
        return usage_error("--jobs and --table need the in-memory profile (no --user-dir)");
    }
    {
        // The content tables fill themselves on first use: fill them before any thread reads them.
        ToolSession warm;
        if (!warm.open(user_dir, static_cast<uint64_t>(seed))) return 1;
        (void)Roster::ids();
    }

    if (a.has("--duel")) {
        const DuelTable table = PlannerDuel::run({SimPolicy::automatic, SimPolicy::greedy, SimPolicy::search},
                                                 PlannerDuel::standard_cases(), static_cast<int>(fights),
                                                 batch.seed, batch.search);
        if (a.has("--json")) {
            std::printf("%s\n", table.to_json().dump(2).c_str());
        } else {
            std::fputs(table.to_text().c_str(), stdout);
        }
        return 0;
    }
    if (a.has("--table")) return play_table(batch, jobs, a.has("--json"));

    SimReport report;
    if (!play_batch(batch, user_dir, jobs, report)) return 1;
    if (a.has("--json")) {
        std::printf("%s\n", report.to_json().dump(2).c_str());
    } else {
        std::fputs(report.to_text().c_str(), stdout);
    }
    return 0;
}
