#pragma once
// One floor's map as the run holds it: the rooms, their links, where the party stands and where it
// has been. Its JSON form is the map record that `inspect map` prints and a run file keeps.

#include "combat/record.hpp"
#include "combat/room_type.hpp"

#include <algorithm>
#include <vector>

/// One room of a floor map.
struct MapNode {
    int id = 0;    ///< index in the map's nodes
    int col = 0;   ///< 0 (stairwell) to 4 (guardian)
    int lane = 0;  ///< 0 (top) to 2 (bottom)
    RoomType type = RoomType::fight;
    std::vector<int> next;      ///< ids of the rooms of the next column that can be entered from here
    double jx = 0.0, jy = 0.0;  ///< offset of the drawn position, a fraction in [-0.22, 0.22]

    bool links_to(int other) const { return std::find(next.begin(), next.end(), other) != next.end(); }
    bool operator==(const MapNode&) const = default;
};

/// A floor's map; empty (no nodes) when there is no run.
struct FloorPlan {
    int floor = 0;               ///< the floor it was made for
    std::vector<MapNode> nodes;  ///< a node's id is its index here
    int cur = 0;                 ///< where the party stands
    std::vector<int> visited;    ///< ids entered, in order; [0] when made

    bool empty() const { return nodes.empty(); }
    /// The node with this id, or null.
    const MapNode* node(int64_t id) const {
        return id < 0 || static_cast<size_t>(id) >= nodes.size() ? nullptr : &nodes[static_cast<size_t>(id)];
    }
    /// Whether the party has entered room `id` on this floor.
    bool was_visited(int64_t id) const { return std::find(visited.begin(), visited.end(), id) != visited.end(); }
    /// Ids of the rooms the party may enter from the current node.
    std::vector<int> choices() const {
        const MapNode* n = node(cur);
        return n ? n->next : std::vector<int>{};
    }
    bool operator==(const FloorPlan&) const = default;
};

// The record forms, key for key in the order the generator always wrote them.
inline void to_json(Json& j, const MapNode& n) {
    j = Json{{"id", n.id},     {"col", n.col}, {"lane", n.lane}, {"type", n.type},
             {"next", n.next}, {"jx", n.jx},   {"jy", n.jy}};
}

/// Reads a node record; keys missing or of the wrong type keep their defaults, so a damaged file
/// never throws.
inline void from_json(const Json& j, MapNode& n) {
    n = MapNode{};
    n.id = static_cast<int>(rec_int(j, "id"));
    n.col = static_cast<int>(rec_int(j, "col"));
    n.lane = static_cast<int>(rec_int(j, "lane"));
    n.type = room_from_key(rec_str(j, "type")).value_or(RoomType::none);
    for (const Json& v : rec_arr(j, "next"))
        if (v.is_number_integer()) n.next.push_back(v.get<int>());
    n.jx = rec_num(j, "jx");
    n.jy = rec_num(j, "jy");
}

/// An empty map is the empty record.
inline void to_json(Json& j, const FloorPlan& m) {
    if (m.empty()) {
        j = Json::object();
        return;
    }
    j = Json{{"floor", m.floor}, {"nodes", m.nodes}, {"cur", m.cur}, {"visited", m.visited}};
}

inline void from_json(const Json& j, FloorPlan& m) {
    m = FloorPlan{};
    m.floor = static_cast<int>(rec_int(j, "floor"));
    for (const Json& n : rec_arr(j, "nodes")) m.nodes.push_back(n.get<MapNode>());
    m.cur = static_cast<int>(rec_int(j, "cur"));
    for (const Json& v : rec_arr(j, "visited"))
        if (v.is_number_integer()) m.visited.push_back(v.get<int>());
}
