// `gloamwright inspect`: prints what the rules produce (IDs, maps, encounters, whole battles) as
// text or JSON, without a window.

#include "cli/tools.hpp"

#include "cli/arg_parser.hpp"
#include "combat/battle_logic.hpp"
#include "combat/db.hpp"
#include "content/floor_map.hpp"
#include "content/roster.hpp"
#include "sim/run_simulator.hpp"

#include <algorithm>
#include <cstdio>

namespace {

// Stands at the head of the stderr messages and goes to finish_output, so the subjects all report
// under one name.
const char* INSPECT = "gloamwright inspect";
const char* INSPECT_USAGE =
    "Usage: gloamwright inspect ids [--json]\n"
    "       gloamwright inspect map --floor F [--boss] --seed S\n"
    "       gloamwright inspect encounter --floor F --room TYPE [--solo] --seed S\n"
    "       gloamwright inspect battle --floor F --room TYPE [--solo] --seed S\n"
    "  Rooms: fight, elite, guardian, boss. --solo uses the builder floors and a lone builder unit.\n";

// run_inspect checks the first word against this list and also walks it to find which subject owns
// a misplaced option. A new subject needs an entry here and a branch in inspect_parser.
const std::vector<std::string> SUBJECTS = {"ids", "map", "encounter", "battle"};

// The options each subject takes: what another subject needs is an unknown argument here.
ArgParser inspect_parser(const std::string& what) {
    // run_inspect casts the floor to int and the seed to uint64_t with no check of its own, so it
    // leans on these bounds: a negative seed, for one, would wrap to a huge number.
    const ArgSpec floor = ArgSpec::whole("--floor", "F", "the floor, 1 to 10 (needed)", 1, 10);
    const ArgSpec seed = ArgSpec::whole("--seed", "S", "the seed (needed)", 0, INT64_MAX);
    const ArgSpec room = ArgSpec::one_of("--room", "TYPE", "fight, elite, guardian or boss (needed)",
                                         {"fight", "elite", "guardian", "boss"});
    const ArgSpec solo = ArgSpec::flag("--solo", "the builder floors and a lone builder unit");
    // Stays empty for a word that matches no branch, such as the "" of run_inspect's first parser,
    // which only prints help or a usage error.
    std::vector<ArgSpec> specs;
    if (what == "ids")
        specs = {ArgSpec::flag("--json", "print the list as JSON")};
    else if (what == "map")
        specs = {floor, ArgSpec::flag("--boss", "a boss floor's map"), seed};
    else if (what == "encounter" || what == "battle")
        specs = {floor, room, solo, seed};
    return ArgParser(INSPECT, INSPECT_USAGE, specs);
}

// Gathers the records into one JSON list first and prints either form from it, so the table and
// --json cannot disagree on a value.
int inspect_ids(const ArgParser& a) {
    Json list = Json::array();
    for (const auto& [key, rec] : Roster::ids().items()) {
        list.push_back(Json{{"key", key},
                            {"sinner", rec_str(rec, "sinner")},
                            {"name", rec_str(rec, "name")},
                            {"score", Roster::score(rec)},
                            {"rarity", Roster::rarity(rec)}});
    }
    if (a.has("--json")) {
        std::printf("%s\n", list.dump(2).c_str());
        return finish_output(INSPECT) ? 0 : 1;
    }
    // The column widths here and in the row format below must change together, or the headings
    // drift off their columns.
    std::printf("%-28s %-10s %-34s %6s %s\n", "key", "sinner", "name", "score", "rarity");
    for (const Json& id : list) {
        // The rarity is drawn as that many stars, so 3 prints "***". It must not be negative, as
        // the cast to size_t would ask for an enormous string.
        std::printf("%-28s %-10s %-34s %6d %s\n", id["key"].get<std::string>().c_str(),
                    id["sinner"].get<std::string>().c_str(), id["name"].get<std::string>().c_str(),
                    id["score"].get<int>(), std::string(static_cast<size_t>(id["rarity"].get<int>()), '*').c_str());
    }
    return finish_output(INSPECT) ? 0 : 1;
}

Json unit_json(const Unit& u) {
    return Json{{"key", u.id}, {"name", u.name}, {"max_hp", u.max_hp}, {"level", u.level}, {"dice", u.dice}};
}

}  // namespace

// The subject has to be the first word, because it decides which parser reads the rest.
int run_inspect(const std::vector<std::string>& args) {
    ArgParser top = inspect_parser("");
    if (args.empty()) return top.usage_error("say what to inspect: ids, map, encounter or battle");
    const std::string what = args[0];
    // Compared by hand, since `top` never parses the arguments.
    if (what == "--help") return top.print_help();
    if (std::find(SUBJECTS.begin(), SUBJECTS.end(), what) == SUBJECTS.end())
        return top.usage_error("cannot inspect '" + what + "': say ids, map, encounter or battle");
    ArgParser a = inspect_parser(what);
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // With `inspect ids --floor 3` the ids parser fails on --floor, the map parser knows it, and
    // the message says it does not go with ids. When the fault is something else, such as a bad
    // value, no word matches and the parser's own error is shown.
    if (!a.parse(rest)) {
        // An option of another subject is named as such, not as an unknown word.
        for (const std::string& word : rest)
            for (const std::string& other : SUBJECTS)
                if (!a.knows(word) && inspect_parser(other).knows(word))
                    return a.usage_error(word + " does not go with inspect " + what);
        return a.usage_error(a.error());
    }
    // Answered before the checks for needed options, so `inspect map --help` works without a floor
    // or seed.
    if (a.help()) return a.print_help();
    if (what == "ids") return inspect_ids(a);

    // has() is asked before integer() is called, so the fallback values 1 and 0 below never stand
    // in for a missing option.
    if (!a.has("--floor")) return a.usage_error("--floor is needed");
    if (!a.has("--seed")) return a.usage_error("--seed is needed");
    const int64_t floor = a.integer("--floor", 1), seed = a.integer("--seed", 0);
    if (what == "map") {
        // A new generator made from the seed alone, so the same floor, --boss and seed give the
        // same draws on every call.
        Rng rng(static_cast<uint64_t>(seed));
        const Json map = FloorMap::generate(static_cast<int>(floor), a.has("--boss"), rng);
        std::printf("%s\n", map.dump(2).c_str());
        return finish_output(INSPECT) ? 0 : 1;
    }
    if (!a.has("--room")) return a.usage_error("--room is needed");
    // The parser admits only battle rooms.
    const RoomType room = room_from_key(a.text("--room")).value_or(RoomType::fight);
    const bool solo = a.has("--solo");
    const Json& floors = solo ? Db::BUILDER_FLOORS : Db::FLOORS;

    if (what == "encounter") {
        Rng rng(static_cast<uint64_t>(seed));
        Json list = Json::array();
        for (const auto& u : Db::encounter(floors, static_cast<int>(floor), room, solo, rng))
            list.push_back(unit_json(*u));
        std::printf("%s\n", list.dump(2).c_str());
        return finish_output(INSPECT) ? 0 : 1;
    }

    // A whole battle: base IDs (or a lone builder unit) against the room's enemies, automatic plans.
    ToolSession session;
    // The empty folder name keeps the profile in memory. Here the seed goes into the game, not
    // into a local Rng as for a map or an encounter.
    if (!session.open("", static_cast<uint64_t>(seed))) return 1;
    Game& game = session.game();
    if (solo) {
        game.new_builder_run(Roster::ORDER.front());
    } else {
        game.new_tower_run();
        // Cleared after the run has started, so that the party is exactly one base ID for each
        // Sinner, in roster order.
        game.party.clear();
        for (const std::string& sinner : Roster::ORDER) {
            const std::string key = Roster::base_id(sinner);
            game.party.push_back(Unit::from_id(key, Roster::ids()[key], Roster::sinner_name(sinner)));
        }
    }
    // sim.fight is given no floor or room, so both must be on the game before it is called.
    game.floor_num = static_cast<int>(floor);
    game.room = room;
    RunSimulator sim(game, SimPolicy::automatic);
    int turn = 0;
    try {
        sim.fight([&](const BattleLogic& battle, bool resolved) {
            // A call with `resolved` false opens a new turn and one with true belongs to the same
            // turn: false, true, false number their events 1, 1, 2.
            if (!resolved) ++turn;
            for (const BattleEvent& e : battle.events) {
                Json line = event_to_json(e, battle);
                line["turn"] = turn;
                // One compact object on each line, so the output can be read as a stream, unlike
                // the indented lists of the other subjects.
                std::printf("%s\n", line.dump().c_str());
            }
        });
    } catch (const SimCapExceeded& cap) {
        // Events already printed stay on stdout; the exit status 1 tells a script that the battle
        // is incomplete.
        std::fprintf(stderr, "%s: %s\n", INSPECT, cap.what.c_str());
        return 1;
    }
    return finish_output(INSPECT) ? 0 : 1;
}
