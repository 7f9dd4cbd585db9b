// `gloamwright inspect`: prints what the rules produce (IDs, maps, encounters, whole battles) as
// text or JSON, without a window.

#include "cli/tools.hpp"

#include "cli/sim_args.hpp"
#include "combat/battle_logic.hpp"
#include "combat/db.hpp"
#include "content/floor_map.hpp"
#include "content/roster.hpp"
#include "sim/run_simulator.hpp"

#include <cstdio>

namespace {

const char* INSPECT_USAGE =
    "Usage: gloamwright inspect ids [--json]\n"
    "       gloamwright inspect map --floor F [--boss] --seed S\n"
    "       gloamwright inspect encounter --floor F --room TYPE [--solo] --seed S\n"
    "       gloamwright inspect battle --floor F --room TYPE [--solo] --seed S\n"
    "  Rooms: fight, elite, guardian, boss. --solo uses the builder floors and a lone builder unit.\n";

int usage_error(const std::string& error) {
    std::fprintf(stderr, "gloamwright inspect: %s\n\n%s", error.c_str(), INSPECT_USAGE);
    return 2;
}

int inspect_ids(const ToolArgs& a) {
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
        return 0;
    }
    std::printf("%-28s %-10s %-34s %6s %s\n", "key", "sinner", "name", "score", "rarity");
    for (const Json& id : list) {
        std::printf("%-28s %-10s %-34s %6d %s\n", id["key"].get<std::string>().c_str(),
                    id["sinner"].get<std::string>().c_str(), id["name"].get<std::string>().c_str(),
                    id["score"].get<int>(), std::string(static_cast<size_t>(id["rarity"].get<int>()), '*').c_str());
    }
    return 0;
}

Json unit_json(const Unit& u) {
    return Json{{"key", u.id}, {"name", u.name}, {"max_hp", u.max_hp}, {"level", u.level}, {"dice", u.dice}};
}

bool battle_room(const std::string& room) {
    return room == "fight" || room == "elite" || room == "guardian" || room == "boss";
}

}  // namespace

int run_inspect(const std::vector<std::string>& args) {
    if (args.empty()) return usage_error("say what to inspect");
    const std::string what = args[0];
    ToolArgs a;
    std::string error;
    if (!a.parse(std::vector<std::string>(args.begin() + 1, args.end()), {"--floor", "--room", "--seed"},
                 {"--json", "--boss", "--solo"}, error)) {
        return usage_error(error);
    }
    if (what == "ids") return inspect_ids(a);

    int64_t floor = 0, seed = 0;
    if (a.get("--floor").empty()) return usage_error("--floor is needed");
    if (a.get("--seed").empty()) return usage_error("--seed is needed");
    if (!a.get_int("--floor", 1, 1, 10, floor, error) || !a.get_int("--seed", 0, 0, INT64_MAX, seed, error)) {
        return usage_error(error);
    }
    if (what == "map") {
        Rng rng(static_cast<uint64_t>(seed));
        std::printf("%s\n", FloorMap::generate(static_cast<int>(floor), a.has("--boss"), rng).dump(2).c_str());
        return 0;
    }
    if (what != "encounter" && what != "battle") return usage_error("cannot inspect '" + what + "'");
    const std::string room = a.get("--room");
    if (!battle_room(room)) return usage_error("--room is fight, elite, guardian or boss");
    const bool solo = a.has("--solo");
    const Json& floors = solo ? Db::BUILDER_FLOORS : Db::FLOORS;

    if (what == "encounter") {
        Rng rng(static_cast<uint64_t>(seed));
        Json list = Json::array();
        for (const auto& u : Db::encounter(floors, static_cast<int>(floor), room, solo, rng)) list.push_back(unit_json(*u));
        std::printf("%s\n", list.dump(2).c_str());
        return 0;
    }

    // A whole battle: base IDs (or a lone builder unit) against the room's enemies, automatic plans.
    ToolSession session;
    if (!session.open("", static_cast<uint64_t>(seed))) return 1;
    Game& game = session.game();
    if (solo) {
        game.new_builder_run(Roster::ORDER.front());
    } else {
        game.new_tower_run();
        game.party.clear();
        for (const std::string& sinner : Roster::ORDER) {
            const std::string key = Roster::base_id(sinner);
            game.party.push_back(Unit::from_id(key, Roster::ids()[key], Roster::sinner_name(sinner)));
        }
    }
    game.floor_num = static_cast<int>(floor);
    game.room = room;
    RunSimulator sim(game, SimPolicy::automatic);
    int turn = 0;
    try {
        sim.fight([&](const BattleLogic& battle, bool resolved) {
            if (!resolved) ++turn;
            for (const BattleEvent& e : battle.events) {
                Json line = event_to_json(e);
                line["turn"] = turn;
                std::printf("%s\n", line.dump().c_str());
            }
        });
    } catch (const SimCapExceeded& cap) {
        std::fprintf(stderr, "gloamwright inspect: %s\n", cap.what.c_str());
        return 1;
    }
    return 0;
}
