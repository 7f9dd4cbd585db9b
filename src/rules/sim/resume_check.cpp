/*
 * Plays one seeded run straight through, plays it again up to a randomly picked stable point, and
 * continues that second run in a fresh game from its saved files. The straight play comes first
 * because it both counts the stable points and yields the state to compare with. Everything the
 * second play leaves behind is copied out by its stable-point callback, which then throws to
 * abandon the game.
 */
#include "sim/resume_check.hpp"

#include "run/memory_file_ops.hpp"
#include "run/profile_store.hpp"
#include "run/run_save.hpp"

#include <memory>

namespace {

constexpr const char* FOLDER = "resume-check";
constexpr uint64_t FRESH_SALT = 0x5851f42d4c957f2dULL;  // the fresh game starts on other draws

// Thrown from the stop's stable point, to leave the first game where it stands.
struct Stopped {};

std::unique_ptr<Game> make_game(FileOps& files, uint64_t seed, Difficulty difficulty) {
    GameSetup setup;
    setup.user_dir = FOLDER;
    setup.files = &files;
    setup.seed = seed;
    // A constant clock keeps the time of day from making two plays differ.
    setup.clock = [] { return int64_t{0}; };
    auto g = std::make_unique<Game>(setup);
    g->difficulty = difficulty;
    return g;
}

// The whole text as the content of `path`, the way a save leaves it.
bool put_file(FileOps& files, const std::string& path, const std::string& text) {
    std::string tmp;
    const int fd = files.open_temp(path, tmp);
    if (fd < 0) return false;
    const bool ok = files.write(fd, text.data(), text.size()) == static_cast<long>(text.size());
    // The close comes first in the chain so that the descriptor is released even after a short
    // write; the rename happens only if both succeeded.
    return files.close(fd) && ok && files.rename(tmp, path);
}

}  // namespace

Json ResumeChecker::final_state(const Game& g, const RunOutcome& out) {
    Json state = RunSave::encode(g);
    state["profile"] = g.profile_json();
    state["won"] = out.won;
    state["death_floor"] = out.death_floor;
    state["death_room"] = out.death_room;
    return state;
}

ResumeCheck ResumeChecker::check(Mode mode, const std::string& sinner, uint64_t seed, uint64_t stop_seed,
                                 Difficulty difficulty, SimPolicy policy) {
    ResumeCheck result;
    Json straight;
    {
        MemoryFileOps files;
        auto g = make_game(files, seed, difficulty);
        g->on_stable = [&result] { ++result.stops; };
        RunSimulator sim(*g, policy);
        // The state has to be taken in at_end, since play_run ends the run in the game before it
        // returns.
        sim.at_end = [&](const RunOutcome& out) { straight = final_state(*g, out); };
        sim.play_run(mode, sinner);
    }
    if (result.stops == 0) {
        result.why = "the run reached no stable point";
        return result;
    }
    Rng pick(stop_seed);
    result.stopped_at = static_cast<int>(pick.randi_range(1, result.stops));

    MemoryFileOps first_files;
    auto first = make_game(first_files, seed, difficulty);
    std::string run_text, profile_path = first->save_path, run_path = first->run_path;
    Json profile;
    int seen = 0;
    first->on_stable = [&] {
        // With stopped_at 3, the first two stable points pass and the third goes on to the
        // capture.
        if (++seen < result.stopped_at) return;
        // Run text, profile and position are taken at the same instant, so they describe one
        // moment of the run.
        const auto it = first_files.files().find(run_path);
        run_text = it == first_files.files().end() ? "" : it->second;
        profile = first->profile_json();
        result.at = RunSave::at_key(first->run_at);
        throw Stopped{};
    };
    RunSimulator sim(*first, policy);
    try {
        sim.play_run(mode, sinner);
        result.why = "the second play never reached its stop";
        return result;
    } catch (const Stopped&) {
    }
    first->on_stable = nullptr;

    // A fresh game over files holding only what a player quitting there would have left.
    MemoryFileOps files;
    // Profile and run file must both be in place before the fresh game is made, which is asked for
    // its run right after construction.
    ProfileStore(profile_path, files, [] { return int64_t{0}; }).save(profile);
    if (run_text.empty() || !put_file(files, run_path, run_text)) {
        result.why = "no run file was written at the stop";
        return result;
    }
    // With another seed, a generator state lost from the save would show up as different draws
    // instead of being hidden by equal ones.
    auto fresh = make_game(files, seed ^ FRESH_SALT, difficulty);
    if (!fresh->has_run() || fresh->run_not_restored) {
        result.why = "the run file written at the stop did not load";
        return result;
    }
    Json resumed;
    sim.at_end = [&](const RunOutcome& out) { resumed = final_state(*fresh, out); };
    // The same simulator carries on because its choice generator lives there and not in the run
    // file. The empty outcome is enough: the comparison uses how the run ended, not its earlier
    // counts.
    sim.resume(*fresh, RunOutcome{});
    result.same = resumed == straight;
    if (!result.same) {
        // Names the first differing key in the straight state's order.
        for (const auto& [key, value] : straight.items())
            if (!resumed.contains(key) || resumed[key] != value) {
                result.why = "they differ in \"" + key + "\"";
                break;
            }
    }
    return result;
}
