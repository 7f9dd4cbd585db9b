// `gloamwright simulate`: plays many complete runs with the scripted player and prints a balance
// report. Never opens a window or a sound device, and never touches the player's profile.

#include "cli/tools.hpp"

#include "cli/arg_parser.hpp"
#include "content/roster.hpp"
#include "sim/planner_duel.hpp"
#include "sim/resume_check.hpp"
#include "sim/run_simulator.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

const char* SIMULATE = "gloamwright simulate";

ArgParser simulate_parser() {
    // The choices for --sinner come from the roster itself, so a key the parser lets through is
    // also one that builder runs can be given.
    std::vector<std::string> sinners(Roster::ORDER.begin(), Roster::ORDER.end());
    return ArgParser(
        SIMULATE,
        "Usage: gloamwright simulate --runs N [--mode tower|builder] [--sinner KEY] [--seed S]\n"
        "                            [--policy auto|greedy|search] [--difficulty gentle|standard|cruel]\n"
        "                            [--budget TURNS] [--json] [--user-dir DIR] [--jobs J]\n"
        "       gloamwright simulate --table [--runs N] [--seed S] [--budget TURNS] [--jobs J] [--json]\n"
        "       gloamwright simulate --duel [--fights N] [--seed S] [--budget TURNS] [--json]\n"
        "       gloamwright simulate --resume-check [--runs N] [--mode MODE] [--seed S] [--jobs J] ...\n"
        "  Plays N complete runs with a scripted player and reports how they went.\n"
        "  Each run has its own seed drawn from S, so J threads give the same report as one.\n"
        "  Builder runs use --sinner, or each Sinner in turn when it is not given.\n"
        "  --budget is the search player's limit in simulated turns for each planned turn.\n"
        "  --table plays N runs for every player and difficulty, in the tower and in each Sinner's\n"
        "  builder run, and prints the win rates. --duel fights the same seeded battles with every\n"
        "  scripted player, N of each kind (default 50).\n"
        "  --resume-check plays every run twice, straight through and stopped at a random stable\n"
        "  point, saved, loaded into a fresh game and finished; it fails naming the first run whose\n"
        "  two endings differ.\n",
        {
            ArgSpec::whole("--runs", "N", "how many runs to play (default 100)", 1, 1000000),
            ArgSpec::one_of("--mode", "MODE", "tower (default) or builder", {"tower", "builder"}),
            ArgSpec::one_of("--sinner", "KEY", "the Sinner of builder runs", sinners),
            ArgSpec::whole("--seed", "S", "the seed the runs' seeds are drawn from (default 1)", 0, INT64_MAX),
            ArgSpec::one_of("--policy", "POLICY", "auto (default), greedy or search", {"auto", "greedy", "search"}),
            ArgSpec::one_of("--difficulty", "LEVEL", "gentle, standard (default) or cruel",
                            {"gentle", "standard", "cruel"}),
            ArgSpec::whole("--budget", "TURNS", "the search player's limit for each planned turn", 1, 10000000),
            ArgSpec::whole("--fights", "N", "with --duel: battles of each kind (default 50)", 1, 100000),
            ArgSpec::flag("--table", "win rates of every player and difficulty"),
            ArgSpec::flag("--duel", "the same seeded battles fought by every scripted player"),
            ArgSpec::flag("--resume-check", "prove that a saved and continued run ends as the straight one"),
            ArgSpec::flag("--json", "print the report as JSON"),
            ArgSpec::value("--user-dir", ArgKind::path, "DIR",
                           "keep the profile in DIR (an existing folder no game is using) instead of in memory"),
            ArgSpec::whole("--jobs", "J", "threads to play on (default 1; not with --user-dir)", 1, 256),
        });
}

/// The seed of run `i` of a simulation seeded `seed` (SplitMix64 over both, so that neighbouring
/// runs and neighbouring seeds share nothing).
uint64_t run_seed(uint64_t seed, uint64_t i) {
    // Using i + 1 keeps run 0 of seed 0 away from z = 0, which every later step would leave at 0.
    // The arithmetic wraps at 64 bits by design, and each step can be undone, so two runs of one
    // simulation never get the same seed.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull * (i + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// run_simulate dereferences the result unchecked, which holds while these words match the --policy
// choices in simulate_parser. A new policy has to be added in both places.
std::optional<SimPolicy> policy_of(const std::string& name) {
    if (name == "auto") return SimPolicy::automatic;
    if (name == "greedy") return SimPolicy::greedy;
    if (name == "search") return SimPolicy::search;
    return std::nullopt;
}

/// What one batch of runs plays.
struct Batch {
    // The defaults match those named in the usage text; run_simulate sets the fields again from
    // the arguments, so change both together.
    Mode mode = Mode::tower;
    std::string sinner;  ///< "" cycles through the Sinners in builder runs
    SimPolicy policy = SimPolicy::automatic;
    Difficulty difficulty = Difficulty::standard;
    int64_t runs = 100;
    uint64_t seed = 1;
    SearchOptions search;
};

// Calls `play(k)` for every run index k below `runs`, on up to `jobs` threads; each index once.
void for_each_run(int64_t runs, int64_t jobs, const std::function<void(size_t)>& play) {
    // The counter is the only thing the workers share here. Fetching and raising it is one atomic
    // step, so no two of them can get the same index.
    std::atomic<int64_t> next{0};
    auto work = [&] {
        // `next++` hands out the old value: with 3 runs and 2 workers, 0, 1 and 2 are played, then
        // 3 and 4 each stop a worker. A slow run holds up only its own thread while the others
        // take the remaining indexes.
        for (int64_t i = next++; i < runs; i = next++) play(static_cast<size_t>(i));
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too. With 8 jobs and 2 runs, one extra thread
    // is started; with 1 job, none.
    for (int64_t t = 1; t < std::min(jobs, runs); ++t) pool.emplace_back(work);
    work();
    // The workers use `next`, `runs` and `play` by reference, so they must end before this
    // returns. An exception that leaves `play` on a pool thread would terminate the program, which
    // is why the callers catch SimCapExceeded inside it.
    for (std::thread& t : pool) t.join();
}

// Plays a batch into `report`; false (with a message) when a profile cannot open or a run trips a
// cap. Every run starts from a fresh game of its own seed, so runs can be played in any order on any
// thread and summed in run order.
bool play_batch(const Batch& b, const std::string& user_dir, int64_t jobs, SimReport& report) {
    // One slot for each run, sized before any thread starts. Each thread writes only to the slots
    // of its own indexes, so no lock is needed.
    std::vector<RunOutcome> outcomes(static_cast<size_t>(b.runs));
    std::vector<std::string> failures(static_cast<size_t>(b.runs));
    for_each_run(b.runs, jobs, [&](size_t k) {
        ToolSession session;
        if (!session.open(user_dir, run_seed(b.seed, k))) {
            // Kept as text and printed after the threads have joined, so the message names the
            // first failing run in run order, whichever thread failed first. An empty string means
            // the run went through.
            failures[k] = "cannot open the profile";
            return;
        }
        // The simulator is not told the difficulty; it reaches the run only through the game, so
        // it is set before play_run.
        session.game().difficulty = b.difficulty;
        RunSimulator sim(session.game(), b.policy, b.search);
        // Chosen from the index and not from a shared cursor, so the Sinner of run k is the same
        // for any number of threads.
        const std::string who = !b.sinner.empty() ? b.sinner : Roster::ORDER[k % Roster::ORDER.size()];
        try {
            outcomes[k] = sim.play_run(b.mode, who);
        } catch (const SimCapExceeded& cap) {
            failures[k] = cap.what;
        }
    });

    report.mode = b.mode;
    report.policy = RunSimulator::policy_name(b.policy);
    report.difficulty = std::string(Difficulties::key(b.difficulty));
    report.seed = b.seed;
    // Outcomes are added in run order, not in the order they finished, so the report does not
    // depend on `jobs`. On failure the report already holds the runs before the failed one; both
    // callers drop it then.
    for (size_t i = 0; i < outcomes.size(); ++i) {
        if (!failures[i].empty()) {
            std::fprintf(stderr, "%s: run %zu: %s\n", SIMULATE, i + 1, failures[i].c_str());
            return false;
        }
        report.add(outcomes[i]);
    }
    return true;
}

// Every player on every difficulty, in the tower and in each Sinner's builder run: one table of
// win rates.
int play_table(Batch base, int64_t jobs, bool json) {
    // The JSON cells and the text table are built side by side and one of them is printed at the
    // end, so a batch that fails halfway leaves nothing on stdout.
    Json cells = Json::array();
    std::string text;
    // Reused for each piece of the table; snprintf cuts a piece that is too long instead of
    // writing past the end.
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
            // Column 0 is the tower and column k is the builder run of ORDER[k - 1], hence the <=
            // in the condition.
            for (size_t k = 0; k <= Roster::ORDER.size(); ++k) {
                // Each cell starts from a copy of `base` with the same seed and run count, so run
                // k has the same seed in every cell and the win rates compare like with like.
                Batch b = base;
                b.policy = p;
                b.difficulty = d;
                b.mode = k == 0 ? Mode::tower : Mode::builder;
                b.sinner = k == 0 ? "" : Roster::ORDER[k - 1];
                SimReport r;
                // The cells are played one after another; the threads share out the runs inside a
                // cell.
                if (!play_batch(b, "", jobs, r)) return 1;
                Json j = r.to_json(false);
                j["sinner"] = b.sinner;
                cells.push_back(j);
                // The widths match the heading: 8 characters for the tower and 10 for a Sinner,
                // space and percent sign included. 37 wins in 200 runs print as 18.5%, and a
                // report with no runs prints 0.0% instead of dividing by zero.
                std::snprintf(line, sizeof line, k == 0 ? " %6.1f%%" : " %8.1f%%",
                              r.runs ? 100.0 * r.wins / r.runs : 0.0);
                text += line;
            }
            text += "\n";
        }
    if (json) {
        std::printf("%s\n", cells.dump(2).c_str());
    } else {
        std::fputs(text.c_str(), stdout);
    }
    return finish_output(SIMULATE) ? 0 : 1;
}

// Every run of the batch played straight and resumed from a saved stop; 1 naming the first run
// (in run order) whose two plays end apart.
int resume_check(const Batch& b, int64_t jobs) {
    // Uses the same scheme as play_batch: a slot for each run, filled by the threads and read in
    // run order after they have joined.
    std::vector<ResumeCheck> checks(static_cast<size_t>(b.runs));
    std::vector<std::string> failures(static_cast<size_t>(b.runs));
    for_each_run(b.runs, jobs, [&](size_t k) {
        const uint64_t seed = run_seed(b.seed, k);
        const std::string who = !b.sinner.empty() ? b.sinner : Roster::ORDER[k % Roster::ORDER.size()];
        try {
            // The second seed is drawn from the run's own seed, so it differs from run to run yet
            // comes out the same on every repeat and with any number of threads.
            checks[k] = ResumeChecker::check(b.mode, who, seed, run_seed(seed, 1), b.difficulty, b.policy);
        } catch (const SimCapExceeded& cap) {
            failures[k] = cap.what;
        }
    });
    int64_t stops = 0;
    for (size_t i = 0; i < checks.size(); ++i) {
        const ResumeCheck& c = checks[i];
        // Looked at before c.same, because a run that tripped a cap never filled its ResumeCheck.
        if (!failures[i].empty()) {
            std::fprintf(stderr, "%s: run %zu: %s\n", SIMULATE, i + 1, failures[i].c_str());
            return 1;
        }
        if (!c.same) {
            // The seed is worked out again from the index, so the message shows the very seed that
            // run was played with.
            std::fprintf(stderr,
                         "%s: run %zu (%s, seed %llu) ends otherwise when stopped at stable point %d of %d (%s): %s\n",
                         SIMULATE, i + 1, std::string(mode_key(b.mode)).c_str(),
                         static_cast<unsigned long long>(run_seed(b.seed, i)), c.stopped_at, c.stops, c.at.c_str(),
                         c.why.c_str());
            return 1;
        }
        stops += c.stops;
    }
    std::printf("%lld %s runs resumed from a saved stop end as they end straight through (%lld stable points)\n",
                static_cast<long long>(b.runs), std::string(mode_key(b.mode)).c_str(), static_cast<long long>(stops));
    return finish_output(SIMULATE) ? 0 : 1;
}

}  // namespace

// The order matters: arguments are parsed and checked, the folder is claimed, the content tables
// are filled, and only then are runs played. When several reports are asked for, --duel goes
// before --table and --table before --resume-check.
int run_simulate(const std::vector<std::string>& args) {
    ArgParser a = simulate_parser();
    if (!a.parse(args)) return a.usage_error(a.error());
    if (a.help()) return a.print_help();
    const int64_t seed = a.integer("--seed", 1), jobs = a.integer("--jobs", 1);
    const int64_t fights = a.integer("--fights", 50);
    Batch batch;
    batch.runs = a.integer("--runs", 100);
    batch.seed = static_cast<uint64_t>(seed);
    batch.search.budget = static_cast<int>(a.integer("--budget", SearchOptions::DEFAULT_BUDGET));
    batch.mode = a.text("--mode", "tower") == "builder" ? Mode::builder : Mode::tower;
    batch.sinner = a.text("--sinner");
    // This dereference and the next rely on the parser having refused any word outside its list of
    // choices; the defaults "auto" and "standard" are in those lists.
    batch.policy = *policy_of(a.text("--policy", "auto"));
    batch.difficulty = *Difficulties::from_key(a.text("--difficulty", "standard"));
    const std::string user_dir = a.text("--user-dir");
    // Runs in one folder would save over each other's profile.
    if ((jobs > 1 || a.has("--table")) && !user_dir.empty()) {
        // play_table hands play_batch an empty folder name, so a --user-dir could have no effect
        // there even with a single job.
        return a.usage_error("--jobs and --table need the in-memory profile (no --user-dir)");
    }
    // Held until every run is played: a game started meanwhile would save over the runs' profile.
    FolderLock lock;
    if (!user_dir.empty())
        if (int status = ToolSession::claim_user_dir(SIMULATE, user_dir, lock)) return status;
    {
        // The content tables fill themselves on first use: fill them before any thread reads them.
        ToolSession warm;
        // This session ends with the block, before the first run opens a session of its own.
        if (!warm.open(user_dir, static_cast<uint64_t>(seed))) return 1;
        (void)Roster::ids();
    }

    if (a.has("--duel")) {
        // Only the seed and the search options are taken from the batch, next to --fights; --mode,
        // --sinner, --policy and --difficulty change nothing in a duel.
        const DuelTable table =
            PlannerDuel::run({SimPolicy::automatic, SimPolicy::greedy, SimPolicy::search},
                             PlannerDuel::standard_cases(), static_cast<int>(fights), batch.seed, batch.search);
        if (a.has("--json")) {
            std::printf("%s\n", table.to_json().dump(2).c_str());
        } else {
            std::fputs(table.to_text().c_str(), stdout);
        }
        return finish_output(SIMULATE) ? 0 : 1;
    }
    if (a.has("--table")) return play_table(batch, jobs, a.has("--json"));
    if (a.has("--resume-check")) {
        if (!user_dir.empty()) return a.usage_error("--resume-check keeps its games in memory (no --user-dir)");
        return resume_check(batch, jobs);
    }

    SimReport report;
    // play_batch has already printed which run failed and why, so the exit status is all that is
    // left to give.
    if (!play_batch(batch, user_dir, jobs, report)) return 1;
    if (a.has("--json")) {
        std::printf("%s\n", report.to_json().dump(2).c_str());
    } else {
        std::fputs(report.to_text().c_str(), stdout);
    }
    return finish_output(SIMULATE) ? 0 : 1;
}
