// `gloamwright simulate`: plays many complete runs with the scripted player and prints a balance
// report. Never opens a window or a sound device, and never touches the player's profile.

#include "cli/tools.hpp"

#include "cli/arg_parser.hpp"
#include "data/roster.hpp"
#include "state/run_simulator.hpp"

#include <cstdio>
#include <filesystem>

namespace {

const char* SIMULATE = "gloamwright simulate";

ArgParser simulate_parser() {
    // The keys --sinner accepts come from Roster::ORDER, the same table run_simulate rotates
    // through, so an entry added there reaches both the option and the rotation.
    std::vector<std::string> sinners(Roster::ORDER.begin(), Roster::ORDER.end());
    return ArgParser(
        SIMULATE,
        "Usage: gloamwright simulate --runs N [--mode tower|builder] [--sinner KEY] [--seed S]\n"
        "                            [--policy auto|greedy] [--json] [--user-dir DIR]\n"
        "  Plays N complete runs with a scripted player and reports how they went.\n"
        "  Builder runs use --sinner, or each Sinner in turn when it is not given.\n",
        {
            ArgSpec::whole("--runs", "N", "how many runs to play (default 100)", 1, 1000000),
            ArgSpec::one_of("--mode", "MODE", "tower (default) or builder", {"tower", "builder"}),
            ArgSpec::one_of("--sinner", "KEY", "the Sinner of builder runs", sinners),
            ArgSpec::whole("--seed", "S", "seed of the first run (default 1)", 0, INT64_MAX),
            ArgSpec::one_of("--policy", "POLICY", "auto (default) or greedy", {"auto", "greedy"}),
            ArgSpec::flag("--json", "print the report as JSON"),
            ArgSpec::value(
                "--user-dir", ArgKind::path, "DIR",
                "keep the profile in DIR (an existing folder no game is using) instead of a temporary one"),
        });
}

}  // namespace

int run_simulate(const std::vector<std::string>& args) {
    ArgParser a = simulate_parser();
    if (!a.parse(args)) return a.usage_error(a.error());
    if (a.help()) return a.print_help();
    // The spec's lower bound of 0 for --seed is what lets the signed value be cast to uint64_t
    // below unchanged; a negative one would wrap to a huge seed.
    const int64_t runs = a.integer("--runs", 100), seed = a.integer("--seed", 1);
    const std::string mode = a.text("--mode", "tower");
    const std::string policy_name = a.text("--policy", "auto");
    const std::string sinner = a.text("--sinner");
    const SimPolicy policy = policy_name == "greedy" ? SimPolicy::greedy : SimPolicy::automatic;

    ToolSession session;
    // Must come before game(), which dereferences a pointer that stays null until open succeeds.
    // The seed is handed over once, here; the loop passes none to play_run.
    if (int status = session.open(SIMULATE, a.text("--user-dir"), static_cast<uint64_t>(seed))) return status;
    Game& game = session.game();
    RunSimulator sim(game, policy);
    SimReport report;
    report.mode = mode;
    report.policy = policy_name;
    report.seed = static_cast<uint64_t>(seed);
    try {
        for (int64_t i = 0; i < runs; ++i) {
            // Without --sinner the roster is walked in order and wraps: with a roster of 4, run
            // index 5 gets entry 5 % 4 = 1.
            const std::string who = !sinner.empty() ? sinner : Roster::ORDER[i % Roster::ORDER.size()];
            report.add(sim.play_run(mode, who));
        }
    } catch (const SimCapExceeded& cap) {
        // play_run threw before add was reached, so the failing run is not in the report: with two
        // runs added, the message names run 3. The partial report is not printed.
        std::fprintf(stderr, "%s: run %d: %s\n", SIMULATE, report.runs + 1, cap.what.c_str());
        return 1;
    }
    if (a.has("--json")) {
        std::printf("%s\n", report.to_json().dump(2).c_str());
    } else {
        std::fputs(report.to_text().c_str(), stdout);
    }
    // Output can still fail the command: when finish_output returns false the status is 1 although
    // all runs were played.
    return finish_output(SIMULATE) ? 0 : 1;
}
