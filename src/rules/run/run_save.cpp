// The run file: what it holds, how it is checked before anything of it is used, and when the game
// writes and removes it.

#include "run/run_save.hpp"

#include "combat/db.hpp"
#include "combat/sin.hpp"
#include "content/floor_map.hpp"
#include "content/roster.hpp"
#include "run/game.hpp"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <set>
#include <type_traits>
#include <utility>

namespace {

// Bounds no real run comes near; beyond them a file is damaged or hostile.
constexpr int64_t CINDERS_LIMIT = 1000000000;
// decode adds the level bonus to each tower unit's level and narrows it to int, so this bound also
// keeps that cast and sum small.
constexpr int64_t LEVEL_LIMIT = 1000;
constexpr int64_t RESOURCE_LIMIT = 1000000;
// Caps the gifts and the events seen, each list on its own.
constexpr size_t LIST_LIMIT = 1000;
constexpr size_t SHOP_LIMIT = 16;

// The one table behind at_key and at_from_key. A new stop needs a row here, or it is written as
// "map" and its own word is refused on reading.
constexpr std::pair<RunAt, const char*> AT_KEYS[] = {
    {RunAt::map, "map"},       {RunAt::room, "room"},     {RunAt::upgrade, "upgrade"},
    {RunAt::battle, "battle"}, {RunAt::reward, "reward"}, {RunAt::door, "door"},
};

// Returns false in every case, so a check can record its reason and leave in one statement. `why`
// may be null when the caller wants only the verdict.
bool fail(std::string* why, const std::string& what) {
    if (why) *why = what;
    return false;
}

// A whole number of the file within [lo, hi]; floats with a fraction are refused.
bool whole_in(const Json& file, const char* key, int64_t lo, int64_t hi, int64_t& out) {
    // The key is looked up before it is indexed, because indexing a const Json with a missing key
    // is undefined. On a value that is not an object, contains gives false, so such a value is
    // refused here too.
    const Json* v = file.contains(key) ? &file[key] : nullptr;
    if (!v || !v->is_number()) return false;
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // A float passes only when it equals its own floor: 3.0 reads as 3, while 3.5 is refused.
        if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
            return false;
        out = static_cast<int64_t>(d);
        return true;
    }
    // Read as signed, an unsigned value above INT64_MAX would wrap to a negative number, so it is
    // turned away before the conversion.
    if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return false;
    out = v->get<int64_t>();
    // `out` is already written when the range check fails, so callers may use it only after a true
    // result.
    return out >= lo && out <= hi;
}

// Reads `key` into a value of the field's own type, and only keeps it when writing it back gives
// the file's value again: a lenient reader that quietly reshapes a bad value never lets it in.
template <class T>
bool take(const Json& file, const char* key, T& out, std::string* why) {
    try {
        // at throws when the key is absent or `file` is no object, and get throws on a kind it
        // cannot convert; the catch below turns both into a plain refusal.
        const Json& v = file.at(key);
        T t = v.template get<T>();
        // For example, 2.5 read into an int gives 2, and 2 written back differs from 2.5, so the
        // value is refused. `out` is assigned only after this comparison and keeps its old value
        // on failure.
        if (Json(t) != v) return fail(why, std::string(key) + " does not read back");
        out = std::move(t);
        return true;
    } catch (const std::exception&) {
        return fail(why, std::string(key) + " is missing or of the wrong kind");
    }
}

// "start" is a valid type for a map node but not for the room being played, so it is refused here
// although FloorMap::ROOMS may hold it.
bool is_room_type(const Json& v) {
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    return s != "start" && FloorMap::ROOMS.contains(s);
}

// The map as the generator makes it: numbered nodes in columns linking forward only, a current node
// and the path walked to it from the stairwell.
bool map_sound(const Json& map, int64_t floor, std::string* why) {
    if (!map.is_object()) return fail(why, "map is not a record");
    if (rec_int(map, "floor", -1) != floor) return fail(why, "map is of another floor");
    const Json& nodes = rec_arr(map, "nodes");
    // The largest map is a full grid of COLS by LANES plus two nodes, matching the column range
    // below, which runs from 0 to COLS + 1.
    const size_t most = 2 + static_cast<size_t>(FloorMap::COLS * FloorMap::LANES);
    if (nodes.size() < 2 || nodes.size() > most) return fail(why, "map has a wrong number of rooms");
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Json& n = nodes[i];
        int64_t id = -1, col = -1, lane = -1;
        // The ID must equal the node's place in the list. The link and path checks below rely on
        // this, since they use an ID directly as an index.
        if (!n.is_object() || !whole_in(n, "id", 0, 100, id) || id != static_cast<int64_t>(i) ||
            !whole_in(n, "col", 0, FloorMap::COLS + 1, col) || !whole_in(n, "lane", 0, FloorMap::LANES - 1, lane))
            return fail(why, "map room " + std::to_string(i) + " is damaged");
        const std::string type = rec_str(n, "type");
        // The two comparisons must agree: node 0 is "start", and no other node is.
        if (!FloorMap::ROOMS.contains(type) || (i == 0) != (type == "start"))
            return fail(why, "map room " + std::to_string(i) + " has an unknown type");
        if (!n.contains("next") || !n["next"].is_array()) return fail(why, "map room links are damaged");
        for (const Json& to : n["next"]) {
            // A link must point to a higher ID inside the list: in a map of 10 nodes, node 3 may
            // link to 4 through 9. This rules out loops, so a path that follows links can never
            // come back to a room.
            if (!to.is_number_integer() || to.get<int64_t>() <= id ||
                to.get<int64_t>() >= static_cast<int64_t>(nodes.size()))
                return fail(why, "map links lead nowhere");
        }
        for (const char* k : {"jx", "jy"})
            if (!n.contains(k) || !n[k].is_number() || !(std::fabs(n[k].get<double>()) <= 1.0))
                return fail(why, "map room places are damaged");
    }
    int64_t cur = -1;
    if (!whole_in(map, "cur", 0, static_cast<int64_t>(nodes.size()) - 1, cur))
        return fail(why, "map has no current room");
    const Json& visited = rec_arr(map, "visited");
    if (visited.empty() || visited.size() > nodes.size() || visited[0] != 0) return fail(why, "map path is damaged");
    for (size_t i = 1; i < visited.size(); ++i) {
        // The index is known to be good: visited[0] was checked to be 0, and every later entry was
        // found among the links of the one before it in the previous turn of the loop. With a path
        // of 0, 2, 5, node 0 must link to 2 and node 2 to 5.
        const Json& next = nodes[visited[i - 1].get<size_t>()]["next"];
        // The integer check is separate because Json compares numbers by value, so 2.0 would be
        // found among the links as 2.
        if (!visited[i].is_number_integer() || std::find(next.begin(), next.end(), visited[i]) == next.end())
            return fail(why, "map path does not follow the links");
    }
    if (visited.back() != cur) return fail(why, "map path does not end at the current room");
    return true;
}

bool shop_sound(const Json& shop, bool builder, std::string* why) {
    if (!shop.is_object()) return fail(why, "shop is not a record");
    // An empty record means no shop is open. Whether that suits the stop is decided later, in
    // decode.
    if (shop.empty()) return true;
    const Json& items = rec_arr(shop, "items");
    // Only receives the numbers whole_in reads; the range check is what counts here, and the value
    // is dropped.
    int64_t n = 0;
    if (items.size() > SHOP_LIMIT || !whole_in(shop, "mend", 0, CINDERS_LIMIT, n) || !shop.contains("mended") ||
        !shop["mended"].is_boolean())
        return fail(why, "shop is damaged");
    for (const Json& it : items) {
        if (!it.is_object() || !whole_in(it, "price", 0, CINDERS_LIMIT, n) || !it.contains("sold") ||
            !it["sold"].is_boolean())
            return fail(why, "shop item is damaged");
        // The two modes sell different things: a builder's item must carry a non-empty "offer", a
        // tower item must name a known gift.
        if (builder ? rec_obj(it, "offer").empty() : !Db::GIFTS.contains(rec_str(it, "gift")))
            return fail(why, "shop item is unknown");
    }
    return true;
}

// Writes a generator word as 16 lowercase digits with leading zeros, so 255 becomes
// 00000000000000ff. The buffer holds those digits and the closing null. parse_hex64 accepts
// exactly this form.
std::string hex64(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
    return buf;
}

bool parse_hex64(const Json& v, uint64_t& out) {
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    // Sixteen digits of four bits fill the 64-bit word exactly, so the shifts below never push a
    // digit out.
    if (s.size() != 16) return false;
    out = 0;
    for (char c : s) {
        // Only lowercase letters count as digits, as hex64 writes them; anything else gives -1 and
        // refuses the word.
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        // Each digit moves the earlier ones up by four bits: a word ending in 1f goes from 1 to 1
        // * 16 + 15 = 31.
        out = out << 4 | static_cast<uint64_t>(d);
    }
    return true;
}

}  // namespace

const char* RunSave::at_key(RunAt at) {
    for (const auto& [a, key] : AT_KEYS)
        if (a == at) return key;
    return "map";
}

bool RunSave::at_from_key(const std::string& key, RunAt& at) {
    for (const auto& [a, k] : AT_KEYS)
        if (key == k) {
            at = a;
            return true;
        }
    return false;
}

std::string RunSave::path_beside(const std::string& profile_path) {
    const size_t slash = profile_path.find_last_of('/');
    // The folder keeps its closing slash, so the file name can be appended directly. A profile
    // path without a slash gives an empty folder and a run file relative to the working directory.
    const std::string folder = slash == std::string::npos ? "" : profile_path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? profile_path : profile_path.substr(slash + 1);
    return folder + (name == Game::TEST_PROFILE_FILE ? TEST_RUN_FILE : RUN_FILE);
}

Json RunSave::encode(const Game& g) {
    Json party = Json::array();
    // Only the ID and the HP of a unit are stored. decode rebuilds the rest from the profile or
    // the build plus the level bonus, so any other lasting change to a unit would be lost unless
    // it is added in both places.
    for (const auto& u : g.party) party.push_back(Json{{"id", u->id}, {"hp", u->hp}});
    Json rng = Json::array();
    for (uint64_t word : g.rng.state()) rng.push_back(hex64(word));
    Json j = Json::object();
    // The keys from here on must match those decode reads. decode refuses a file that lacks one of
    // them, so a field it starts to require makes older files unreadable unless it handles their
    // version.
    j["version"] = VERSION;
    j["at"] = at_key(g.run_at);
    j["mode"] = g.mode;
    j["difficulty"] = std::string(Difficulties::key(g.difficulty));
    j["floor"] = g.floor_num;
    j["party"] = std::move(party);
    j["gifts"] = g.gifts;
    j["last_result"] = g.last_result;
    j["resources"] = g.resources;
    j["build"] = g.build;
    j["exit_door"] = g.exit_door;
    j["map"] = g.map;
    j["room"] = g.room;
    j["cinders"] = g.cinders;
    j["level_bonus"] = g.level_bonus;
    j["events_seen"] = g.events_seen;
    j["shop"] = g.shop;
    j["last_cinders"] = g.last_cinders;
    j["battle_speed"] = g.battle_speed;
    j["rng"] = std::move(rng);
    return j;
}

// Reads everything into locals, checks it, rebuilds the party, and only then moves the values into
// `g`. Cheap checks of single fields come first, since the later ones that tie fields together
// depend on them.
bool RunSave::decode(const Json& file, Game& g, bool commit, std::string* why) {
    if (!file.is_object()) return fail(why, "not a record");
    int64_t version = 0;
    if (!whole_in(file, "version", 1, INT64_MAX, version)) return fail(why, "no version");
    // Judged before any other field, because a later format may give the rest a different meaning.
    if (version > VERSION) return fail(why, "written by a newer build");

    RunAt at = RunAt::map;
    if (!at_from_key(rec_str(file, "at"), at)) return fail(why, "unknown stop");
    // The local takes its type from the field of Game, so it follows when that field's type
    // changes.
    std::decay_t<decltype(g.mode)> mode{};
    if (!take(file, "mode", mode, why)) return false;
    const bool builder = Json(mode) == "builder";
    if (!builder && Json(mode) != "tower") return fail(why, "unknown mode");
    const auto difficulty = Difficulties::from_key(rec_str(file, "difficulty"));
    if (!difficulty) return fail(why, "unknown difficulty");
    const Json& floors = builder ? Db::BUILDER_FLOORS : Db::FLOORS;
    int64_t floor = 0, cinders = 0, level_bonus = 0, last_cinders = 0, speed = 0;
    // Floors are numbered from 1, so the count of floors is itself a valid floor.
    if (!whole_in(file, "floor", 1, static_cast<int64_t>(floors.size()), floor)) return fail(why, "floor out of range");
    if (!whole_in(file, "cinders", 0, CINDERS_LIMIT, cinders) ||
        !whole_in(file, "last_cinders", 0, CINDERS_LIMIT, last_cinders))
        return fail(why, "cinders out of range");
    if (!whole_in(file, "level_bonus", 0, LEVEL_LIMIT, level_bonus)) return fail(why, "level bonus out of range");
    // Leaves the speeds 1, 2 and 4.
    if (!whole_in(file, "battle_speed", 1, 4, speed) || speed == 3) return fail(why, "unknown battle speed");

    std::decay_t<decltype(g.gifts)> gifts;
    std::decay_t<decltype(g.last_result)> last_result{};
    std::decay_t<decltype(g.resources)> resources;
    std::decay_t<decltype(g.build)> build{};
    std::decay_t<decltype(g.map)> map{};
    std::decay_t<decltype(g.room)> room{};
    std::decay_t<decltype(g.events_seen)> events_seen;
    std::decay_t<decltype(g.shop)> shop{};
    bool exit_door = false;
    // Once these have passed, each of these keys is known to exist, which the plain file["..."]
    // lookups below need.
    if (!take(file, "gifts", gifts, why) || !take(file, "last_result", last_result, why) ||
        !take(file, "resources", resources, why) || !take(file, "build", build, why) || !take(file, "map", map, why) ||
        !take(file, "room", room, why) || !take(file, "events_seen", events_seen, why) ||
        !take(file, "shop", shop, why) || !take(file, "exit_door", exit_door, why))
        return false;

    // What the values mean, on their file form, which is the same whatever type holds them.
    const Json& gift_list = file["gifts"];
    std::set<std::string> held;
    if (gift_list.size() > LIST_LIMIT) return fail(why, "too many gifts");
    // insert reports false in `second` for a gift already held, so a repeated gift is refused by
    // the same test as an unknown one.
    for (const Json& k : gift_list)
        if (!k.is_string() || !Db::GIFTS.contains(k.get<std::string>()) || !held.insert(k.get<std::string>()).second)
            return fail(why, "unknown or repeated gift");
    const Json result = file["last_result"];
    if (result != "" && result != "win" && result != "lose") return fail(why, "unknown battle result");
    for (const auto& [sin, n] : file["resources"].items()) {
        if (Sin::index(sin) < 0 || !n.is_number_integer() || n.get<int64_t>() < 0 || n.get<int64_t>() > RESOURCE_LIMIT)
            return fail(why, "unknown or wrong sin resource");
    }
    if (!file["build"].is_object()) return fail(why, "build is not a record");
    if (builder) {
        const std::string sinner = rec_str(file["build"], "sinner");
        if (!Game::buildable(file["build"]) ||
            std::find(Roster::ORDER.begin(), Roster::ORDER.end(), sinner) == Roster::ORDER.end())
            return fail(why, "build cannot make a unit");
    }
    const Json& map_file = file["map"];
    if (!map_sound(map_file, floor, why)) return false;
    if (!is_room_type(file["room"])) return fail(why, "unknown room");
    const Json& events = file["events_seen"];
    if (events.size() > LIST_LIMIT) return fail(why, "too many events");
    for (const Json& e : events)
        if (!e.is_string()) return fail(why, "events seen are damaged");
    if (!shop_sound(file["shop"], builder, why)) return false;

    // The stop must fit the room being played.
    const std::string room_word = file["room"].get<std::string>();
    const std::string node_type(room_key(map.node(map.cur)->type));  // the map is sound: its current room exists
    const bool battle_room = is_battle_room(room);
    // An event can turn into an elite fight, so the room "elite" on an "event" node counts as
    // fought. Any other difference between room and node fits only the map stop.
    const bool fought = battle_room && (room_word == node_type || (node_type == "event" && room_word == "elite"));
    const bool in_room = room_word == node_type && !battle_room;
    bool fits = true;
    // For example, the battle stop on an "event" node with room "elite" and no shop fits, while
    // the same stop with room "rest" does not. An open shop is allowed at the room stop only in a
    // "shop" room.
    switch (at) {
        case RunAt::map: fits = file["shop"].empty(); break;
        case RunAt::room: fits = in_room && (room_word == "shop" || file["shop"].empty()); break;
        case RunAt::upgrade: fits = builder && in_room && room_word != "shop"; break;
        case RunAt::battle: fits = fought && file["shop"].empty(); break;
        case RunAt::reward: fits = fought && result == "win"; break;
        case RunAt::door: fits = fought && result == "win" && builder && exit_door; break;
    }
    if (!fits) return fail(why, "the stop does not fit the room");

    std::array<uint64_t, 4> state{};
    const Json& words = rec_arr(file, "rng");
    if (words.size() != state.size()) return fail(why, "generator state is damaged");
    for (size_t i = 0; i < state.size(); ++i)
        if (!parse_hex64(words[i], state[i])) return fail(why, "generator state is damaged");
    if ((state[0] | state[1] | state[2] | state[3]) == 0) return fail(why, "generator state is empty");

    // The party, rebuilt the way the run made it, from IDs the profile still has.
    const Json& members = rec_arr(file, "party");
    // A builder run has the one built unit; a tower run has as many members as the roster's order
    // has sinners.
    if (members.size() != (builder ? 1 : Roster::ORDER.size())) return fail(why, "party of the wrong size");
    std::vector<std::unique_ptr<Unit>> party;
    for (const Json& m : members) {
        const std::string key = rec_str(m, "id");
        std::unique_ptr<Unit> u;
        if (builder) {
            if (key != "build") return fail(why, "builder party is not the build");
            // The build and the level bonus of the file make the unit, exactly as the run did.
            std::swap(g.build, build);
            // builder_unit works on the game's own build and level bonus, so the file's values are
            // lent to `g` for the call. Both are put back before anything below can return, which
            // keeps a mere check from changing `g`.
            const int kept_bonus = g.level_bonus;
            g.level_bonus = static_cast<int>(level_bonus);
            u = g.builder_unit(Exact(1));
            g.level_bonus = kept_bonus;
            std::swap(g.build, build);
        } else {
            // Ownership is tested first, so the ID's data is looked up only for an ID the profile
            // has.
            if (!g.owns(key) || !Game::buildable(g.id_data(key))) return fail(why, "party ID " + key + " is gone");
            const Json& rec = g.id_data(key);
            u = Unit::from_id(key, rec, Roster::sinner_name(rec_str(rec, "sinner")));
            u->level += static_cast<int>(level_bonus);
        }
        int64_t hp = -1;
        // The upper bound is the HP of the unit just rebuilt, so the unit must exist before its HP
        // can be judged; 0 is accepted.
        if (!u || !whole_in(m, "hp", 0, u->max_hp, hp)) return fail(why, "party HP out of range");
        u->hp = static_cast<int>(hp);
        party.push_back(std::move(u));
    }

    // Every refusal lies above this point. Below it there are only assignments, so a new check
    // belongs above, or a refused file could leave `g` half replaced.
    if (!commit) return true;
    g.run_at = at;
    g.mode = std::move(mode);
    g.difficulty = *difficulty;
    g.floor_num = static_cast<int>(floor);
    g.party = std::move(party);
    g.gifts = std::move(gifts);
    g.last_result = std::move(last_result);
    g.resources = std::move(resources);
    g.build = std::move(build);
    g.exit_door = exit_door;
    g.map = std::move(map);
    g.room = std::move(room);
    g.cinders = cinders;
    g.level_bonus = static_cast<int>(level_bonus);
    g.events_seen = std::move(events_seen);
    g.shop = std::move(shop);
    g.last_cinders = last_cinders;
    g.battle_speed = static_cast<int>(speed);
    g.rng.set_state(state);
    return true;
}

// ---- when the game writes it ---------------------------------------------------------------------

bool Game::save_run() {
    if (!has_run() || !run_store_) return false;
    return run_store_->save(RunSave::encode(*this));
}

bool Game::load_run() {
    if (!run_store_) return false;
    // Looked up before load, which may move a damaged file aside and so hide that there ever was
    // one.
    const bool there = files_->exists(run_path) || files_->exists(run_path + ".bak");
    bool refused = false;
    // The store calls this for an object it has parsed. The check runs without commit, and a
    // refusal makes the store treat the file as damaged and try the backup.
    const Json file = run_store_->load([this, &refused](const Json& j) {
        std::string why;
        if (RunSave::decode(j, *this, false, &why)) return true;
        std::fprintf(stderr, "run: saved climb not restored: %s\n", why.c_str());
        refused = true;
        return false;
    });
    // The accepted object is decoded a second time, now with commit, and this is the step that
    // changes the game.
    const bool restored = file.is_object() && RunSave::decode(file, *this, true);
    // A file that was there but could not be used has been moved aside; the menu says so once.
    if (!restored && (there || refused)) run_not_restored = true;
    return restored;
}

void Game::drop_saved_run() {
    if (run_store_) run_store_->remove();
}

// The stop is set first because encode writes run_at into the file. The save comes before the
// callback, so on_stable runs after the attempt to write. The result of save_run is not used: a
// failed save does not hold up the game.
void Game::_stable(RunAt at) {
    run_at = at;
    if (run_saving) save_run();
    if (on_stable) on_stable();
}

// decode accepts a map stop only with an empty shop, so the shop must be cleared before this is
// called or the saved run will be refused on loading.
void Game::leave_room() { _stable(RunAt::map); }

// decode accepts this stop only for a builder run with a won battle and exit_door set, so those
// must hold before the call.
void Game::wait_at_door() { _stable(RunAt::door); }
