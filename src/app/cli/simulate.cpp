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
#include <filesystem>

namespace {

const char* SIMULATE_USAGE =
    "Usage: gloamwright simulate --runs N [--mode tower|builder] [--sinner KEY] [--seed S]\n"
    "                            [--policy auto|greedy|search] [--difficulty gentle|standard|cruel]\n"
    "                            [--budget TURNS] [--json] [--user-dir DIR]\n"
    "       gloamwright simulate --table [--runs N] [--seed S] [--budget TURNS] [--jobs J] [--json]\n"
    "       gloamwright simulate --duel [--fights N] [--seed S] [--budget TURNS] [--json]\n"
    "  Plays N complete runs with a scripted player and reports how they went.\n"
    "  Builder runs use --sinner, or each Sinner in turn when it is not given.\n"
    "  --budget is the search player's limit in simulated turns for each planned turn.\n"
    "  --table plays N runs for every player, difficulty, the tower and each Sinner's builder run, on J\n"
    "  threads, and prints the win rates. --duel fights the same seeded battles with every scripted\n"
    "  player, N of each kind (default 50).\n";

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

SimPolicy policy_of(const std::string& name) {
    return name == "greedy" ? SimPolicy::greedy : name == "search" ? SimPolicy::search : SimPolicy::automatic;
}

// Plays `runs` runs of one mode, policy and difficulty into `report`; false (with a message) when the
// session cannot open or a run trips a cap. Builder runs cycle through the Sinners unless one is given.
bool play_runs(const std::string& user_dir, const std::string& mode, const std::string& sinner, SimPolicy policy,
               Difficulty difficulty, int64_t runs, uint64_t seed, const SearchOptions& search, SimReport& report) {
    ToolSession session;
    if (!session.open(user_dir, seed)) return false;
    Game& game = session.game();
    game.difficulty = difficulty;
    RunSimulator sim(game, policy, search);
    report.mode = mode;
    report.policy = RunSimulator::policy_name(policy);
    report.difficulty = std::string(Difficulties::key(difficulty));
    report.seed = seed;
    try {
        for (int64_t i = 0; i < runs; ++i) {
            const std::string who = !sinner.empty() ? sinner : Roster::ORDER[i % Roster::ORDER.size()];
            report.add(sim.play_run(mode, who));
        }
    } catch (const SimCapExceeded& cap) {
        std::fprintf(stderr, "gloamwright simulate: run %d: %s\n", report.runs + 1, cap.what.c_str());
        return false;
    }
    return true;
}

// Every player on every difficulty, in the tower and in each Sinner's builder run: one table of
// win rates. Cells are independent games, so they are played on `jobs` threads.
int play_table(int64_t runs, uint64_t seed, const SearchOptions& search, int jobs, bool json) {
    struct Cell {
        SimPolicy policy;
        Difficulty difficulty;
        std::string mode, sinner;
        SimReport report;
        bool ok = false;
    };
    std::vector<Cell> cells;
    for (SimPolicy p : {SimPolicy::automatic, SimPolicy::greedy, SimPolicy::search})
        for (Difficulty d : Difficulties::ALL) {
            cells.push_back({p, d, "tower", "", {}, false});
            for (const std::string& who : Roster::ORDER) cells.push_back({p, d, "builder", who, {}, false});
        }
    // The slowest cells first, so that the threads finish together.
    std::vector<size_t> order(cells.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        auto cost = [&](const Cell& c) { return (c.policy == SimPolicy::search ? 10 : 1) * (c.mode == "tower" ? 6 : 1); };
        return cost(cells[x]) > cost(cells[y]);
    });
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t k; (k = next.fetch_add(1)) < order.size();) {
            Cell& c = cells[order[k]];
            c.ok = play_runs("", c.mode, c.sinner, c.policy, c.difficulty, runs, seed, search, c.report);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 1; i < jobs; ++i) threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads) t.join();
    for (const Cell& c : cells)
        if (!c.ok) return 1;

    if (json) {
        Json out = Json::array();
        for (const Cell& c : cells) {
            Json j = c.report.to_json(false);
            j["sinner"] = c.sinner;
            out.push_back(j);
        }
        std::printf("%s\n", out.dump(2).c_str());
        return 0;
    }
    std::printf("win rates over %lld runs a cell (seed %llu, search budget %d turns)\n", static_cast<long long>(runs),
                static_cast<unsigned long long>(seed), search.budget);
    std::printf("%-7s %-9s %7s", "player", "level", "tower");
    for (const std::string& who : Roster::ORDER) std::printf(" %9s", who.c_str());
    std::printf("\n");
    for (size_t i = 0; i < cells.size(); i += 1 + Roster::ORDER.size()) {
        std::printf("%-7s %-9s", RunSimulator::policy_name(cells[i].policy),
                    std::string(Difficulties::key(cells[i].difficulty)).c_str());
        for (size_t k = 0; k <= Roster::ORDER.size(); ++k) {
            const SimReport& r = cells[i + k].report;
            std::printf(k == 0 ? " %6.1f%%" : " %8.1f%%", r.runs ? 100.0 * r.wins / r.runs : 0.0);
        }
        std::printf("\n");
    }
    return 0;
}

int run_simulate(const std::vector<std::string>& args) {
    ToolArgs a;
    std::string error;
    if (!a.parse(args, {"--runs", "--mode", "--sinner", "--seed", "--policy", "--user-dir", "--budget", "--fights",
                  "--difficulty", "--jobs"},
                 {"--json", "--help", "--duel", "--table"},
                 error)) {
        return usage_error(error);
    }
    if (a.has("--help")) {
        std::fputs(SIMULATE_USAGE, stdout);
        return 0;
    }
    int64_t runs = 0, seed = 0, budget = 0, fights = 0, jobs = 0;
    if (!a.get_int("--runs", 100, 1, 1000000, runs, error) || !a.get_int("--seed", 1, 0, INT64_MAX, seed, error) ||
        !a.get_int("--budget", SearchOptions::DEFAULT_BUDGET, 1, 10000000, budget, error) ||
        !a.get_int("--fights", 50, 1, 100000, fights, error) || !a.get_int("--jobs", 1, 1, 64, jobs, error)) {
        return usage_error(error);
    }
    SearchOptions search;
    search.budget = static_cast<int>(budget);
    if (a.has("--table")) {
        return play_table(runs, static_cast<uint64_t>(seed), search, static_cast<int>(jobs), a.has("--json"));
    }
    if (a.has("--duel")) {
        const DuelTable table =
            PlannerDuel::run({SimPolicy::automatic, SimPolicy::greedy, SimPolicy::search},
                             PlannerDuel::standard_cases(), static_cast<int>(fights), static_cast<uint64_t>(seed), search);
        if (a.has("--json")) {
            std::printf("%s\n", table.to_json().dump(2).c_str());
        } else {
            std::fputs(table.to_text().c_str(), stdout);
        }
        return 0;
    }
    const std::string mode = a.get("--mode", "tower");
    const std::string policy_name = a.get("--policy", "auto");
    const std::string sinner = a.get("--sinner");
    const std::string difficulty_key = a.get("--difficulty", "standard");
    const std::optional<Difficulty> difficulty = Difficulties::from_key(difficulty_key);
    if (!difficulty) return usage_error("--difficulty is gentle, standard or cruel, not '" + difficulty_key + "'");
    if (mode != "tower" && mode != "builder") return usage_error("--mode is tower or builder, not '" + mode + "'");
    if (policy_name != "auto" && policy_name != "greedy" && policy_name != "search") {
        return usage_error("--policy is auto, greedy or search, not '" + policy_name + "'");
    }
    if (!sinner.empty() && !known_sinner(sinner)) return usage_error("no Sinner is called '" + sinner + "'");
    const SimPolicy policy = policy_of(policy_name);

    SimReport report;
    if (!play_runs(a.get("--user-dir"), mode, sinner, policy, *difficulty, runs, static_cast<uint64_t>(seed), search,
                   report)) {
        return 1;
    }
    if (a.has("--json")) {
        std::printf("%s\n", report.to_json().dump(2).c_str());
    } else {
        std::fputs(report.to_text().c_str(), stdout);
    }
    return 0;
}
