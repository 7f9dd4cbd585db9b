/*
 * Builds a floor as a layered graph of rooms, drawing from the caller's Rng. The generate method
 * lays out the columns and gives rooms their types, then _link joins neighbouring columns, then
 * _tidy corrects the mix of types without touching the links. The passes share the node vector and
 * a list of node ids per column; an id is also the node's index, so nodes may only be appended.
 * Adding, removing or reordering a draw changes the maps that existing seeds give.
 */
#include "content/floor_map.hpp"

#include <algorithm>
#include <cstdlib>
#include <set>

const Json FloorMap::ROOMS = {
    {"start", {{"name", "Stairwell"}, {"desc", "Where you came in."}, {"icon", "map_exit"}}},
    {"fight",
     {{"name", "Battle"},
      {"desc", "A pack of the tower's creatures.\nCinders, and maybe a gift or an upgrade."},
      {"icon", "map_fight"}}},
    {"elite",
     {{"name", "Elite"}, {"desc", "A tougher, faster pack.\nA sure gift or a strong upgrade."}, {"icon", "map_elite"}}},
    {"rest", {{"name", "Candle Rest"}, {"desc", "Heal, or steel yourselves instead."}, {"icon", "map_rest"}}},
    {"event", {{"name", "Unknown"}, {"desc", "Something strange waits in the dark."}, {"icon", "map_event"}}},
    {"shop", {{"name", "Merchant"}, {"desc", "Trade cinders for gifts, upgrades and mending."}, {"icon", "map_shop"}}},
    {"treasure", {{"name", "Treasure"}, {"desc", "A chest someone left behind."}, {"icon", "map_treasure"}}},
    {"guardian",
     {{"name", "Floor Guardian"},
      {"desc", "Beat it to climb the stairs to the next floor."},
      {"icon", "map_guardian"}}},
    {"boss", {{"name", "Boss"}, {"desc", "The master of this part of the tower."}, {"icon", "map_guardian"}}},
};

const Json FloorMap::COLORS = {
    {"start", "9d8fa8"}, {"fight", "e8dcc8"},    {"elite", "ff4d5e"},    {"rest", "ffb648"}, {"event", "b48cff"},
    {"shop", "ffd36b"},  {"treasure", "f2c14e"}, {"guardian", "ff3d5a"}, {"boss", "ff3d5a"},
};

const std::vector<std::string> FloorMap::FLOOR_NAMES = {
    "The Gutter Vault", "Rust Kennels",   "Lantern Hall", "The Moth Gallery", "The Belfry",
    "Ink Archive",      "Drowned Chapel", "Hound Stair",  "Gear Crypt",       "The Clockface",
};

std::string FloorMap::floor_name(int64_t n) {
    int64_t last = static_cast<int64_t>(FLOOR_NAMES.size());
    // Floor 1 maps to index 0, and numbers outside the table take the nearest end: 0 gives "The
    // Gutter Vault" and 14 gives "The Clockface".
    return FLOOR_NAMES[static_cast<size_t>(std::clamp<int64_t>(n, 1, last) - 1)];
}

namespace {

// Centres the draw on zero: 0.75 becomes 0.33 - 0.22 = 0.11.
double jitter(Rng& rng) { return rng.randf() * 0.44 - 0.22; }

}  // namespace

const Json& FloorMap::info(RoomType type) { return rec_obj(ROOMS, room_key(type)); }

RoomType FloorMap::_room_type(int col, int floor, Rng& rng) {
    if (col == 1) {
        // The first floor opens with fights only, and returns without using a draw.
        if (floor <= 1) return RoomType::fight;
        return rng.randf() < 0.7 ? RoomType::fight : RoomType::event;
    }
    struct Weight {
        RoomType type;
        int w;
    };
    // Weights are relative and need not add up to 100: the base table totals 81, and 106 once both
    // elite and rest are in it.
    std::vector<Weight> table = {
        {RoomType::fight, 44}, {RoomType::event, 22}, {RoomType::shop, 8}, {RoomType::treasure, 7}};
    if (floor >= 2) table.push_back({RoomType::elite, 12});
    if (col == 3) table.push_back({RoomType::rest, 13});
    int total = 0;
    for (const Weight& w : table) total += w.w;
    // Walks the table, taking weights off r until it reaches zero or less. With r = 50, fight
    // leaves 6 and event leaves -16, so the room is an event.
    int64_t r = rng.randi_range(1, total);
    for (const Weight& w : table) {
        r -= w.w;
        if (r <= 0) return w.type;
    }
    return RoomType::fight;
}

void FloorMap::_link(std::vector<MapNode>& nodes, const std::vector<int>& a, const std::vector<int>& b, Rng& rng) {
    // A column of one room, such as the stairwell or the guardian, links to the whole neighbouring
    // column. Otherwise links span at most one lane, and since such columns hold at least two of
    // the three lanes, no room is left without a way in or out.
    bool full = a.size() == 1 || b.size() == 1;
    for (int i : a)
        for (int j : b) {
            int di = nodes[static_cast<size_t>(i)].lane - nodes[static_cast<size_t>(j)].lane;
            if (full || std::abs(di) <= 1) nodes[static_cast<size_t>(i)].next.push_back(j);
        }
    // Thins out the links. A room keeps at least one exit, and a link goes only if another room of
    // the column still leads to the same target. Earlier removals are already visible here, so the
    // last way into a room stays.
    for (int i : a) {
        std::vector<int>& next = nodes[static_cast<size_t>(i)].next;
        if (next.size() < 2) continue;
        if (rng.randf() > 0.4) continue;
        size_t k = rng.pick_index(next.size());
        int j = next[k];
        bool shared = false;
        for (int other : a)
            if (other != i && nodes[static_cast<size_t>(other)].links_to(j)) shared = true;
        if (shared) next.erase(next.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

void FloorMap::_tidy(std::vector<MapNode>& nodes, const std::vector<std::vector<int>>& cols, Rng& rng) {
    auto at = [&](int id) -> MapNode& { return nodes[static_cast<size_t>(id)]; };
    std::set<RoomType> met;
    // Keeps the first shop and the first treasure in column order; later ones turn into a fight or
    // an event.
    for (int c = 1; c <= COLS; ++c)
        for (int id : cols[static_cast<size_t>(c)]) {
            RoomType type = at(id).type;
            if ((type == RoomType::shop || type == RoomType::treasure) && met.count(type)) {
                type = rng.randf() < 0.6 ? RoomType::fight : RoomType::event;
                at(id).type = type;
            }
            met.insert(type);
        }
    const auto& last = cols[COLS];
    bool has_rest = std::any_of(last.begin(), last.end(), [&](int id) { return at(id).type == RoomType::rest; });
    // The draws happen only when the last column has no rest. The rest can replace whichever room
    // is picked, an elite or a shop included.
    if (!has_rest && rng.randf() < 0.6) at(last[rng.pick_index(last.size())]).type = RoomType::rest;
    const auto& first = cols[1];
    bool has_fight = std::any_of(first.begin(), first.end(), [&](int id) { return at(id).type == RoomType::fight; });
    if (!has_fight) at(first.front()).type = RoomType::fight;  // ids run top lane down
}

FloorPlan FloorMap::generate(int floor, bool boss_floor, Rng& rng) {
    FloorPlan map;
    map.floor = floor;
    std::vector<MapNode>& nodes = map.nodes;
    std::vector<std::vector<int>> cols(COLS + 2);
    nodes.push_back(MapNode{0, 0, 1, RoomType::start, {}, 0.0, 0.0});
    cols[0].push_back(0);
    for (int c = 1; c <= COLS; ++c) {
        std::vector<int> lanes = {0, 1, 2};
        if (rng.randi_range(2, 3) == 2) {
            // Lanes are listed top first, so ids rise from top to bottom within a column, which
            // _tidy relies on.
            static const std::vector<int> pairs[3] = {{0, 1}, {1, 2}, {0, 2}};
            lanes = pairs[rng.pick_index(3)];
        }
        for (int lane : lanes) {
            int id = static_cast<int>(nodes.size());
            RoomType type = _room_type(c, floor, rng);
            double jx = jitter(rng);
            double jy = jitter(rng);
            nodes.push_back(MapNode{id, c, lane, type, {}, jx, jy});
            cols[static_cast<size_t>(c)].push_back(id);
        }
    }
    int last = static_cast<int>(nodes.size());
    nodes.push_back(MapNode{last, COLS + 1, 1, boss_floor ? RoomType::boss : RoomType::guardian, {}, 0.0, 0.0});
    cols[COLS + 1].push_back(last);
    // Linking waits until the nodes exist because it compares their lanes and stores their ids.
    for (int c = 0; c <= COLS; ++c) _link(nodes, cols[static_cast<size_t>(c)], cols[static_cast<size_t>(c) + 1], rng);
    _tidy(nodes, cols, rng);
    map.cur = 0;
    map.visited = {0};
    return map;
}
