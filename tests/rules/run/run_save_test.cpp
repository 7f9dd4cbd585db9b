// The saved run: written at every stable point, read back whole into a fresh game, kept as it was
// when a save fails at any step, refused whole (and moved aside, the profile untouched) when it is
// damaged, hostile, newer or names an ID the profile lost, and gone when the run ends.

#include "state_fixture.hpp"

#include "combat/battle_logic.hpp"
#include "content/floor_map.hpp"
#include "run/run_save.hpp"
#include "sim/run_simulator.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace {

std::string run_file(const TempDir& dir) { return dir.file("run.json"); }

// The run a game holds, as the file would hold it.
std::string encoded(const Game& g) { return RunSave::encode(g).dump(); }

// Names in the folder that a damaged run file was moved to.
int moved_aside(const TempDir& dir) {
    // rfind(prefix, 0) can match at position 0 alone, so this is a starts-with test:
    // "run.corrupt-1767000000.json" counts and "run.json" does not.
    int n = 0;
    for (const std::string& name : dir.names()) n += name.rfind("run.corrupt-", 0) == 0 ? 1 : 0;
    return n;
}

// Plays a seeded run with the scripted player and keeps the file text of every `every`-th stop.
std::vector<std::string> stops_of(const std::string& mode, uint64_t seed, int every) {
    MemoryFiles files;
    GameSetup setup;
    setup.user_dir = "/u";
    setup.files = &files;
    setup.seed = seed;
    Game g(setup);
    std::vector<std::string> texts;
    int n = 0;
    // Set before play begins, or the first stops would be missed. The lambda holds references to
    // locals, which outlive the play below. at() throws if no run file has been written by the
    // time a stop is announced. With every = 3, stops 0, 3, 6 and so on are kept.
    g.on_stable = [&] {
        if (n++ % every == 0) texts.push_back(files.files.at("/u/run.json"));
    };
    RunSimulator sim(g, SimPolicy::automatic);
    sim.play_run(mode == "builder" ? Mode::builder : Mode::tower, "koi");
    return texts;
}

// A game over `files` that finds the given run file beside an empty profile.
std::unique_ptr<Game> game_with_run(MemoryFiles& files, const std::string& text, uint64_t seed = 99) {
    // The file has to be in place before the Game is made, as the constructor is where a saved run
    // is read. A caller that wants a profile puts it into files first for the same reason.
    files.files["/u/run.json"] = text;
    GameSetup setup;
    setup.user_dir = "/u";
    setup.files = &files;
    setup.seed = seed;
    // A fixed time makes the name of a refused file known in advance: run.corrupt-1767000000.json.
    setup.clock = [] { return int64_t{1767000000}; };
    return std::make_unique<Game>(setup);
}

}  // namespace

TEST(RunSave, EveryStopOfWholeRunsReadsBackIntoAFreshGame) {
    int checked = 0;
    for (const char* mode : {"tower", "builder"}) {
        for (const std::string& text : stops_of(mode, 7, 3)) {
            MemoryFiles files;
            auto g = game_with_run(files, text);
            ASSERT_TRUE(g->has_run()) << mode << ": " << text.substr(0, 200);
            EXPECT_FALSE(g->run_not_restored);
            // The text is parsed and dumped again so that content and key order are compared, not
            // the spacing of the file.
            EXPECT_EQ(encoded(*g), Json::parse(text).dump()) << mode;
            ++checked;
        }
    }
    // Guards against a loop that ran over few or no stops and so proved nothing.
    EXPECT_GT(checked, 40);
}

TEST(RunSave, WrittenAtTheStartAndRemovedWhenTheRunEnds) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    auto g = make_game(dir, files, clock);
    EXPECT_FALSE(file_exists(run_file(dir)));
    g->new_tower_run();
    ASSERT_TRUE(file_exists(run_file(dir)));
    EXPECT_EQ(g->run_at, RunAt::map);

    // Abandoned, lost, and won on the last floor: each removes the file and its backup.
    struct Case {
        const char* name;
        std::function<void(Game&)> end;
    };
    const std::vector<Case> cases = {
        {"abandoned", [](Game& x) { x.end_run(); }},
        {"lost",
         [](Game& x) {
             x.enter_room(x.map.choices().front());
             x.on_battle_end(Outcome::lose);
         }},
        {"won the last floor",
         [](Game& x) {
             // Jumps to the top: the floor is set first, so that new_map() runs for the last
             // floor, and the room is set by hand so that the win counts as the final one.
             x.floor_num = x.floor_total();
             x.new_map();
             x.room = RoomType::guardian;
             x.on_battle_end(Outcome::win);
         }},
    };
    for (const Case& c : cases) {
        g->new_tower_run();
        // The second save is what produces the backup: the run written by new_tower_run() becomes
        // run.json.bak when entering a room writes again.
        g->enter_room(g->map.choices().front());
        ASSERT_TRUE(file_exists(run_file(dir))) << c.name;
        ASSERT_TRUE(file_exists(run_file(dir) + ".bak")) << c.name;
        c.end(*g);
        EXPECT_FALSE(file_exists(run_file(dir))) << c.name;
        EXPECT_FALSE(file_exists(run_file(dir) + ".bak")) << c.name;
        // A fresh game over the same folder must see no run and also report none as lost; a
        // missing file is not a damaged one.
        auto again = make_game(dir, files, clock);
        EXPECT_FALSE(again->has_run()) << c.name;
        EXPECT_FALSE(again->run_not_restored) << c.name;
    }
}

TEST(RunSave, AFailureAtAnyStepOfTheWriteKeepsThePreviousRun) {
    using F = FaultyFiles::Fault;
    struct Case {
        F fault;
        size_t byte_k;
        bool replaced;  // the new run reaches the disk anyway
    };
    // The last three cases still let the new run through: short writes are carried on with until
    // the text is complete, and a failing link or directory fsync does not stop the replacement.
    // The others must leave the old file in place.
    const Case cases[] = {
        {F::open, 0, false},        {F::write_at, 0, false}, {F::write_at, 1, false}, {F::write_at, 200, false},
        {F::write_zero, 0, false},  {F::fsync, 0, false},    {F::close, 0, false},    {F::rename_into_place, 0, false},
        {F::short_writes, 0, true}, {F::link, 0, true},      {F::fsync_dir, 0, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        FaultyFiles files;
        FakeClock clock;
        auto g = make_game(dir, files, clock);
        g->new_tower_run();
        const std::string before = slurp(run_file(dir));
        const std::string expected_before = encoded(*g);
        // Switched on after the first save, so there is a good file to lose, and off again before
        // the folder is reopened, so that loading is not hit by it.
        files.fault = c.fault;
        files.byte_k = c.byte_k;
        g->enter_room(g->map.choices().front());
        const std::string after = encoded(*g);
        files.fault = F::none;
        EXPECT_FALSE(temp_files_left(dir.path)) << static_cast<int>(c.fault);
        auto again = make_game(dir, files, clock, 5);
        ASSERT_TRUE(again->has_run()) << static_cast<int>(c.fault);
        EXPECT_EQ(encoded(*again), c.replaced ? after : expected_before) << static_cast<int>(c.fault);
        if (!c.replaced) {
            EXPECT_EQ(slurp(run_file(dir)), before) << static_cast<int>(c.fault);
        }
    }
}

TEST(RunSave, AFileCutAtEveryLengthLoadsWholeOrIsRefusedWhole) {
    // With every fifth stop kept, index 4 is stop 20 counted from 0; at() throws if the run ended
    // sooner.
    const std::string text = stops_of("builder", 3, 5).at(4);
    const std::string profile =
        R"({"version":1,"tokens":420,"owned":[],"custom":{},"equipped":{},"stats":{},"missions":{}})";
    int refused = 0;
    for (size_t n = 0; n <= text.size(); ++n) {
        MemoryFiles files;
        files.files["/u/profile.json"] = profile;
        auto g = game_with_run(files, text.substr(0, n));
        if (g->has_run()) {
            // Only the whole text, or the whole text short of trailing nothing, is a run.
            EXPECT_EQ(encoded(*g), Json::parse(text).dump()) << n;
            EXPECT_FALSE(g->run_not_restored);
        } else {
            ++refused;
            EXPECT_TRUE(g->run_not_restored) << n;
            EXPECT_TRUE(g->party.empty()) << n;
            EXPECT_EQ(g->cinders, 0) << n;
            EXPECT_FALSE(files.files.count("/u/run.json")) << "moved aside, at " << n;
            EXPECT_EQ(files.files.at("/u/profile.json"), profile) << n;
            EXPECT_EQ(g->tokens, 420) << n;
        }
    }
    // The lengths 0 to size - 1 make exactly size refusals. This counts on the text ending with
    // its closing brace: with a newline after it, the cut one short of the end would load as well
    // and the count would be one too low.
    EXPECT_EQ(refused, static_cast<int>(text.size()));
}

TEST(RunSave, DamagedHostileNewerOrStaleRunsAreRefusedWhole) {
    const Json good = Json::parse(stops_of("tower", 11, 4).at(3));
    ASSERT_EQ(good["mode"], "tower");
    struct Case {
        const char* name;
        std::function<void(Json&)> spoil;
    };
    const std::vector<Case> cases = {
        {"a newer version", [](Json& j) { j["version"] = RunSave::VERSION + 1; }},
        {"no version", [](Json& j) { j.erase("version"); }},
        {"an unknown stop", [](Json& j) { j["at"] = "attic"; }},
        {"an unknown mode", [](Json& j) { j["mode"] = "ladder"; }},
        {"a floor past the top", [](Json& j) { j["floor"] = 11; }},
        {"a gift that does not exist", [](Json& j) { j["gifts"].push_back("no_such_gift"); }},
        {"a party ID the profile lost", [](Json& j) { j["party"][2]["id"] = "custom_koi_1"; }},
        {"a party of five", [](Json& j) { j["party"].erase(j["party"].begin()); }},
        {"HP above the maximum", [](Json& j) { j["party"][0]["hp"] = 100000; }},
        {"negative HP", [](Json& j) { j["party"][0]["hp"] = -3; }},
        {"negative cinders", [](Json& j) { j["cinders"] = -1; }},
        {"cinders as text", [](Json& j) { j["cinders"] = "12"; }},
        {"a huge level bonus", [](Json& j) { j["level_bonus"] = 1e12; }},
        {"a link to a missing room", [](Json& j) { j["map"]["nodes"][0]["next"].push_back(40); }},
        {"a path off the links",
         [](Json& j) {
             j["map"]["visited"] = Json::array({0, 0});
         }},
        {"a map of another floor", [](Json& j) { j["map"]["floor"] = 7; }},
        {"an empty generator",
         [](Json& j) {
             j["rng"] = Json::array({"0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"});
         }},
        {"a short generator", [](Json& j) { j["rng"].erase(j["rng"].begin()); }},
        {"a battle stop in a rest",
         [](Json& j) {
             // "battle" and "rest" are both known values and only the pair is impossible, so
             // checks on single fields would let it pass. The same holds for the reward after a
             // loss below.
             j["at"] = "battle";
             j["room"] = "rest";
         }},
        {"a reward after a loss",
         [](Json& j) {
             j["at"] = "reward";
             j["last_result"] = "lose";
         }},
        {"an unknown sin resource", [](Json& j) { j["resources"]["no_such_sin"] = 3; }},
        {"a list for a record", [](Json& j) { j["map"] = Json::array(); }},
        {"a battle speed of 3", [](Json& j) { j["battle_speed"] = 3; }},
    };
    const std::string profile =
        R"({"version":1,"tokens":77,"owned":[],"custom":{},"equipped":{},"stats":{"kills":4},"missions":{}})";
    {
        // If the unspoilt run did not load, the refusals below would pass for the wrong reason.
        MemoryFiles files;
        auto g = game_with_run(files, good.dump());
        ASSERT_TRUE(g->has_run()) << "the unspoilt file must load";
    }
    for (const Case& c : cases) {
        Json bad = good;
        c.spoil(bad);
        MemoryFiles files;
        files.files["/u/profile.json"] = profile;
        auto g = game_with_run(files, bad.dump());
        EXPECT_FALSE(g->has_run()) << c.name;
        EXPECT_TRUE(g->run_not_restored) << c.name;
        EXPECT_TRUE(g->party.empty()) << c.name;
        EXPECT_TRUE(g->gifts.empty()) << c.name;
        // Floor 1, an empty party and no gifts are the state of a game without a run: nothing read
        // before the damage was found may stay behind.
        EXPECT_EQ(g->floor_num, 1) << c.name;
        EXPECT_FALSE(files.files.count("/u/run.json")) << c.name;
        EXPECT_EQ(files.files.count("/u/run.corrupt-1767000000.json"), 1u) << c.name;
        EXPECT_EQ(files.files.at("/u/profile.json"), profile) << c.name;
        EXPECT_EQ(g->tokens, 77) << c.name;
    }
}

// The build is read through its typed kit: a hand-edited value still loads and plays, while a build
// that cannot make its unit, or holds what the kit cannot hold and so would not be written back as
// it was, refuses the run whole.
TEST(RunSave, ABuildLoadsAsItsKitOrRefusesTheRunWhole) {
    const Json good = Json::parse(stops_of("builder", 3, 5).at(4));
    ASSERT_EQ(good["mode"], "builder");
    ASSERT_FALSE(good["build"].empty());
    {
        // Two values are changed, in the build alone. The party's maximum HP then follows from it,
        // 400 * 1.25 = 500, and writing the run back gives the edited record exactly, keys in the
        // same order.
        Json edited = good;
        edited["build"]["hp"] = 400;
        edited["build"]["speed"][1] = 9;
        MemoryFiles files;
        auto g = game_with_run(files, edited.dump());
        ASSERT_TRUE(g->has_run());
        EXPECT_EQ(g->build.hp, 400);
        EXPECT_EQ(g->build.speed[1], 9);
        EXPECT_EQ(g->party.front()->max_hp, 500);  // 400 x 1.25
        EXPECT_EQ(Json(g->build), edited["build"]);
        EXPECT_EQ(RunSave::encode(*g).dump(), edited.dump());
    }
    struct Case {
        const char* name;
        std::function<void(Json&)> spoil;
    };
    // The last two are well-formed but would not come back as written: 60.5 has no place in a
    // whole-number HP, and "dice" would be dropped at the next save.
    const std::vector<Case> cases = {
        {"a Sinner that does not exist", [](Json& b) { b["sinner"] = "nobody"; }},
        {"no skills", [](Json& b) { b["skills"] = Json::array(); }},
        {"HP as text", [](Json& b) { b["hp"] = "lots"; }},
        {"a list for the build", [](Json& b) { b = Json::array(); }},
        {"no build at all", [](Json& b) { b = Json::object(); }},
        {"half an HP", [](Json& b) { b["hp"] = 60.5; }},
        {"a key the kit does not hold", [](Json& b) { b["dice"] = 4; }},
    };
    for (const Case& c : cases) {
        Json bad = good;
        c.spoil(bad["build"]);
        MemoryFiles files;
        auto g = game_with_run(files, bad.dump());
        EXPECT_FALSE(g->has_run()) << c.name;
        EXPECT_TRUE(g->run_not_restored) << c.name;
        EXPECT_TRUE(g->build.empty()) << c.name;
        EXPECT_TRUE(g->party.empty()) << c.name;
        EXPECT_EQ(files.files.count("/u/run.corrupt-1767000000.json"), 1u) << c.name;
    }
}

TEST(RunSave, ACustomIdDeletedAfterTheSaveRefusesTheRun) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    auto g = make_game(dir, files, clock);
    g->new_builder_run("koi");
    // The ID comes from a build forged in a builder run. That run is ended before the build is
    // equipped and the tower run begun, whose party then carries the ID in third place.
    const std::string key = g->forge_build("Kept", Json::object());
    g->end_run();
    g->equip("koi", key);
    g->new_tower_run();
    // This second save puts the ID into the backup as well as the file, which is why two files are
    // moved aside at the end.
    g->enter_room(g->map.choices().front());
    ASSERT_EQ(g->party[2]->id, key);
    {
        auto kept = make_game(dir, files, clock);
        EXPECT_TRUE(kept->has_run());
    }
    auto editor = make_game(dir, files, clock);
    editor->delete_custom(key);
    const std::string profile = slurp(dir.file("profile.json"));
    auto again = make_game(dir, files, clock);
    EXPECT_FALSE(again->has_run());
    EXPECT_TRUE(again->run_not_restored);
    EXPECT_EQ(moved_aside(dir), 2);  // the file and its backup both named the ID
    EXPECT_EQ(slurp(dir.file("profile.json")), profile);
}

TEST(RunSave, ADamagedFileFallsBackToItsBackup) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    auto g = make_game(dir, files, clock);
    g->new_tower_run();
    // The run as first saved; entering a room makes this state the backup, and it is what the new
    // game must come back to.
    const std::string first = encoded(*g);
    g->enter_room(g->map.choices().front());
    spit(run_file(dir), "{\"version\":1,\"at\":");
    auto again = make_game(dir, files, clock);
    ASSERT_TRUE(again->has_run());
    EXPECT_FALSE(again->run_not_restored);
    EXPECT_EQ(encoded(*again), first);
    EXPECT_EQ(moved_aside(dir), 1);
}

// Quitting in a battle changes nothing: the continued battle is the same fight from its start.
TEST(RunSave, ABattleLeftHalfWayStartsAgainAsTheSameFight) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    auto g = make_game(dir, files, clock, 21);
    g->new_tower_run();
    // The last battle room among the choices is taken. Seed 21 must offer one, and the assertion
    // below stops the test if a changed map generator no longer does.
    int fight = -1;
    for (int id : g->map.choices())
        if (is_battle_room(g->map.node(id)->type)) fight = id;
    ASSERT_GE(fight, 0);
    g->enter_room(fight);
    ASSERT_EQ(g->run_at, RunAt::battle);

    // Plays at most the given number of turns and sums up the outcome. The battle is not reported
    // to on_battle_end(), so the saved run stays at its battle stop and can be opened again.
    auto play = [](Game& game, int turns) {
        BattleLogic b;
        game.start_battle(b);
        for (int t = 0; t < turns && b.result == Outcome::none; ++t) {
            b.begin_turn();
            b.auto_assign();
            b.resolve();
            game.after_turn(b);
        }
        Json seen = Json::array();
        for (const Unit* u : b.allies) seen.push_back(u->hp);
        for (const Unit* u : b.enemies) seen.push_back(Json::array({u->id, u->hp}));
        return Json{{"result", b.result}, {"units", seen}, {"turn", b.turn}};
    };
    const Json whole = play(*g, RunSimulator::TURN_CAP);
    // A second game quits after two turns; its continuation is fought out from the file.
    auto quitter = make_game(dir, files, clock, 5);
    ASSERT_EQ(quitter->run_at, RunAt::battle);
    play(*quitter, 2);
    quitter.reset();
    // Seeds 5 and 6 differ from the first game's 21, so an equal fight has to come from what the
    // file holds.
    auto back = make_game(dir, files, clock, 6);
    ASSERT_TRUE(back->has_run());
    EXPECT_EQ(play(*back, RunSimulator::TURN_CAP), whole);
}

// A game killed at any moment of play leaves a run file (or none) that loads.
TEST(RunSave, KilledDuringPlayNeverLeavesAnUnreadableRun) {
    TempDir dir;
    // The rounds share one folder, so each child after the first starts from what the killed one
    // before it left. The wait grows from 30 ms in round 0 to 30 + 7 * 17 = 149 ms in round 7, to
    // land the kill at different points of play.
    for (int round = 0; round < 8; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            GameSetup setup;
            setup.user_dir = dir.path;
            setup.seed = static_cast<uint64_t>(round) + 1;
            Game g(setup);
            RunSimulator sim(g, SimPolicy::automatic);
            // There is no end condition: the child plays tower and builder runs in turn until it
            // is killed, and so does not return into the test framework.
            for (int run = 0;; ++run) sim.play_run(run % 2 ? Mode::builder : Mode::tower, "koi");
        }
        ::usleep(static_cast<useconds_t>(30000 + 17000 * round));
        ::kill(child, SIGKILL);
        // waitpid() returns after the child has ended, so the child no longer writes to the folder
        // when the game below opens it.
        int status = 0;
        ::waitpid(child, &status, 0);
        GameSetup setup;
        setup.user_dir = dir.path;
        setup.seed = 1;
        Game g(setup);
        // has_run() is not asserted, since the kill may fall before the first save or between two
        // runs, when there is no file.
        EXPECT_FALSE(g.run_not_restored) << "round " << round;
        EXPECT_EQ(moved_aside(dir), 0) << "round " << round;
    }
}
