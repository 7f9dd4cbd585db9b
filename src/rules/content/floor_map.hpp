#pragma once
// Maps of one floor: a stairwell, three middle columns of two or three rooms, and the guardian (or
// the boss) at the end, linked left to right. Also the room types and floor names the screens show.

#include "combat/record.hpp"
#include "combat/rng.hpp"
#include "combat/room_type.hpp"
#include "content/floor_plan.hpp"

#include <string>
#include <string_view>
#include <vector>

class FloorMap {
public:
    /// Middle columns; columns run 0 (stairwell) to COLS + 1 (guardian).
    static constexpr int COLS = 3;
    /// Lanes 0 (top), 1 (middle), 2 (bottom).
    static constexpr int LANES = 3;

    /// Room type -> {"name", "desc", "icon"}.
    static const Json ROOMS;
    /// Room type -> map colour, six hex digits.
    static const Json COLORS;
    /// Names of floors 1 to 10.
    static const std::vector<std::string> FLOOR_NAMES;

    /// Name of floor n, clamped to the first and last names.
    static std::string floor_name(int64_t n);

    /// A new map for floor `floor`, the party at the stairwell (cur 0, visited [0]). The draws are
    /// made in a fixed order, so a seed replays the same map.
    static FloorPlan generate(int floor, bool boss_floor, Rng& rng);

    /// The room type's entry of ROOMS: {"name", "desc", "icon"} (empty for none).
    static const Json& info(RoomType type);

private:
    static RoomType _room_type(int col, int floor, Rng& rng);
    static void _link(std::vector<MapNode>& nodes, const std::vector<int>& a, const std::vector<int>& b, Rng& rng);
    static void _tidy(std::vector<MapNode>& nodes, const std::vector<std::vector<int>>& cols, Rng& rng);
};
