/*
 * Checks the floor maps that FloorMap::generate builds from a floor number, a boss flag and a
 * random generator. The widest test runs each map through check_map, which tests column sizes,
 * room types and offsets and walks the links in both directions. Others pin names, choices and
 * room kinds, and the last compares whole maps with stored listings. A map is a list of rooms in
 * five columns, and a room's id is also its place in the list, so links can be used directly as
 * indices.
 */
#include "content/floor_map.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>

namespace {

// The pointers refer into the map passed in, so it has to outlive the result.
std::vector<const Json*> column(const Json& map, int col) {
    std::vector<const Json*> out;
    for (const Json& n : map["nodes"])
        if (n["col"] == col) out.push_back(&n);
    return out;
}

// Every invariant a map must keep, checked over many seeds and every floor.
void check_map(const Json& map, int floor, bool boss) {
    const Json& nodes = map["nodes"];
    // One start, one last room and three columns of 2 or 3 rooms between them: 1 + 6 + 1 = 8 at
    // least, 1 + 9 + 1 = 11 at most.
    ASSERT_GE(nodes.size(), 8u);
    ASSERT_LE(nodes.size(), 11u);
    EXPECT_EQ(map["floor"], floor);
    EXPECT_EQ(map["cur"], 0);
    EXPECT_EQ(map["visited"], Json::array({0}));
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Json& n = nodes[i];
        // The checks below index nodes by id, which only works while the two agree.
        EXPECT_EQ(n["id"], static_cast<int>(i));
        if (i > 0) {  // ids follow columns, then lanes from the top
            const Json& p = nodes[i - 1];
            EXPECT_TRUE(p["col"] < n["col"] || (p["col"] == n["col"] && p["lane"] < n["lane"]));
        }
        double jx = n["jx"].get<double>(), jy = n["jy"].get<double>();
        EXPECT_LE(std::abs(jx), 0.22);
        EXPECT_LE(std::abs(jy), 0.22);
        int col = n["col"];
        // The first and last columns hold a single room, fixed in the middle lane with no offset.
        if (col == 0 || col == 4) {
            EXPECT_EQ(jx, 0.0);
            EXPECT_EQ(jy, 0.0);
            EXPECT_EQ(n["lane"], 1);
        }
        std::string type = n["type"];
        if (type == "rest") {
            EXPECT_EQ(col, 3);
        }
        if (floor == 1) {
            EXPECT_NE(type, "elite");
        }
        // Links lead exactly one column on, never sideways, back or past a column. That also keeps
        // the recursive walk further down finite.
        for (const Json& j : n["next"]) {
            EXPECT_EQ(nodes[j.get<size_t>()]["col"], col + 1);
        }
        if (col < 4) {
            EXPECT_FALSE(n["next"].empty()) << "node " << i << " leads nowhere";
        }
    }
    EXPECT_EQ(nodes[0]["type"], "start");
    // With ids in column order the last entry is the room that ends the floor.
    EXPECT_EQ(nodes.back()["type"], boss ? "boss" : "guardian");
    EXPECT_EQ(nodes.back()["col"], 4);

    int shops = 0, treasures = 0;
    for (const Json& n : nodes) {
        shops += n["type"] == "shop";
        treasures += n["type"] == "treasure";
    }
    EXPECT_LE(shops, 1);
    EXPECT_LE(treasures, 1);

    // Column 1 needs at least one fight on any floor; on floor 1 it holds nothing else.
    auto first = column(map, 1);
    bool fight = false;
    for (const Json* n : first) {
        fight |= (*n)["type"] == "fight";
        if (floor == 1) {
            EXPECT_EQ((*n)["type"], "fight");
        }
    }
    EXPECT_TRUE(fight);
    for (int c = 1; c <= 3; ++c) {
        auto col = column(map, c);
        EXPECT_GE(col.size(), 2u);
        EXPECT_LE(col.size(), 3u);
    }
    // Entered from the stairwell, and a path on to the guardian from every room of column 1.
    EXPECT_EQ(nodes[0]["next"].size(), first.size());
    // It is a std::function because the lambda calls itself, which it can't do through an auto
    // variable. From column 1 the walk needs three steps to reach column 4.
    std::function<bool(int)> reaches = [&](int id) {
        if (nodes[static_cast<size_t>(id)]["col"] == 4) return true;
        for (const Json& j : nodes[static_cast<size_t>(id)]["next"])
            if (reaches(j.get<int>())) return true;
        return false;
    };
    for (const Json* n : first) {
        EXPECT_TRUE(reaches((*n)["id"].get<int>()));
    }
    // Every room past the stairwell can be entered from the column before.
    std::set<int> entered;
    for (const Json& n : nodes)
        for (const Json& j : n["next"]) entered.insert(j.get<int>());
    // Starts at 1 because no link leads back to the stairwell.
    for (size_t i = 1; i < nodes.size(); ++i) {
        EXPECT_TRUE(entered.count(static_cast<int>(i))) << "node " << i;
    }
}

}  // namespace

TEST(FloorMap, InvariantsHoldOverManySeedsAndEveryFloor) {
    for (uint64_t seed = 1; seed <= 120; ++seed)
        for (int floor = 1; floor <= 10; ++floor) {
            // Multiplying by 31 keeps the seeds apart: floors only add 1 to 10, so no two of the
            // 1200 maps share one.
            Rng rng(seed * 31 + static_cast<uint64_t>(floor));
            bool boss = floor == 5 || floor == 10;
            // Storing the plan as Json means the checks read the record form, not the FloorPlan
            // members.
            Json map = FloorMap::generate(floor, boss, rng);
            check_map(map, floor, boss);
            // A failed ASSERT leaves only check_map, not this test, so the result is looked at
            // here. Stopping at the first bad map keeps the log to one seed, floor and dump.
            if (HasFatalFailure() || HasNonfatalFailure()) {
                ADD_FAILURE() << "seed " << seed << " floor " << floor << "\n" << map.dump();
                return;
            }
        }
}

TEST(FloorMap, SameSeedSameMapAndEveryTypeTurnsUp) {
    // Two generators with equal seeds are needed, because generating a map draws from the one it
    // is given.
    Rng a(7), b(7);
    EXPECT_EQ(FloorMap::generate(4, false, a), FloorMap::generate(4, false, b));
    std::set<std::string> seen;
    // Floor 6 is used since floor 1 never has elites. The boss flag is off, so "boss" isn't among
    // the types expected.
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        Rng rng(seed);
        Json map = FloorMap::generate(6, false, rng);
        for (const Json& n : map["nodes"]) seen.insert(n["type"].get<std::string>());
    }
    for (const char* t : {"start", "fight", "elite", "rest", "event", "shop", "treasure", "guardian"})
        EXPECT_TRUE(seen.count(t)) << t;
}

TEST(FloorMap, NamesClampAndChoicesFollowTheCurrentNode) {
    struct Case {
        int64_t n;
        const char* name;
    };
    // Numbers outside 1 to 10 take the nearest end: 0 and -4 get the first name, 11 the last.
    for (Case c : {Case{0, "The Gutter Vault"}, Case{1, "The Gutter Vault"}, Case{5, "The Belfry"},
                   Case{10, "The Clockface"}, Case{11, "The Clockface"}, Case{-4, "The Gutter Vault"}})
        EXPECT_EQ(FloorMap::floor_name(c.n), c.name) << c.n;

    Rng rng(3);
    FloorPlan map = FloorMap::generate(2, false, rng);
    EXPECT_EQ(map.choices(), map.nodes[0].next);
    // The last room has no links, so there is nothing to choose.
    map.cur = static_cast<int>(map.nodes.size()) - 1;
    EXPECT_TRUE(map.choices().empty());
    // An index past the list must give no choices and a null node instead of reading out of
    // bounds.
    map.cur = 99;
    EXPECT_TRUE(map.choices().empty());
    EXPECT_EQ(map.node(-1), nullptr);
    EXPECT_EQ(map.node(99), nullptr);

    for (RoomType t : {RoomType::fight, RoomType::elite, RoomType::guardian, RoomType::boss})
        EXPECT_TRUE(is_battle_room(t));
    for (RoomType t :
         {RoomType::start, RoomType::rest, RoomType::event, RoomType::shop, RoomType::treasure, RoomType::none})
        EXPECT_FALSE(is_battle_room(t));
    // Each room type in the table needs a colour under the same key.
    for (const auto& [type, room] : FloorMap::ROOMS.items()) {
        EXPECT_TRUE(FloorMap::COLORS.contains(type));
        EXPECT_FALSE(room["name"].get<std::string>().empty());
    }
}

namespace {

// One line per room: id, column/lane, type, offset to four places and the rooms it leads to.
std::vector<std::string> rooms_of(const Json& map) {
    std::vector<std::string> out;
    for (const Json& n : map["nodes"]) {
        char offset[40];
        // Four places with a forced sign make the text stable to compare; a change smaller than
        // that goes unnoticed.
        std::snprintf(offset, sizeof offset, "%+.4f %+.4f", n["jx"].get<double>(), n["jy"].get<double>());
        std::string line = std::to_string(n["id"].get<int>()) + " " + std::to_string(n["col"].get<int>()) + "/" +
                           std::to_string(n["lane"].get<int>()) + " " + n["type"].get<std::string>() + " " + offset +
                           " >";
        for (const Json& j : n["next"]) line += " " + std::to_string(j.get<int>());
        out.push_back(line);
    }
    return out;
}

}  // namespace

// Seeds replay maps, so the order of the draws is part of the game: these maps must never change.
TEST(FloorMap, SeedsReplayTheExactSameMaps) {
    struct Case {
        int floor;
        bool boss;
        uint64_t seed;
        std::vector<std::string> rooms;
    };
    // Read "4 2/0 shop +0.0228 +0.1903 > 7 8" as room 4 in column 2, lane 0, leading to rooms 7
    // and 8. A column of two rooms may leave any lane free: on floor 4 column 1 uses lanes 0 and
    // 2, column 2 lanes 1 and 2. An added, dropped or reordered draw in the generator would shift
    // the values that follow it.
    const Case cases[] = {
        {1,
         false,
         1,
         {
             "0 0/1 start +0.0000 +0.0000 > 1 2 3",
             "1 1/0 fight +0.0090 +0.0326 > 4 5",
             "2 1/1 fight -0.0478 +0.0868 > 4 5 6",
             "3 1/2 fight -0.1568 -0.1887 > 6",
             "4 2/0 shop +0.0228 +0.1903 > 7 8",
             "5 2/1 fight +0.1904 +0.0744 > 7 8",
             "6 2/2 event +0.1718 -0.1846 > 9",
             "7 3/0 fight -0.1919 -0.0162 > 10",
             "8 3/1 event +0.0487 -0.0661 > 10",
             "9 3/2 event -0.1267 -0.0495 > 10",
             "10 4/1 guardian +0.0000 +0.0000 >",
         }},
        {4,
         false,
         7,
         {
             "0 0/1 start +0.0000 +0.0000 > 1 2",
             "1 1/0 fight +0.2117 +0.2160 > 3",
             "2 1/2 event -0.1933 -0.1740 > 3 4",
             "3 2/1 fight +0.1020 +0.1931 > 5 6",
             "4 2/2 fight -0.0214 +0.0268 > 6 7",
             "5 3/0 shop -0.1511 -0.1612 > 8",
             "6 3/1 treasure +0.0666 +0.0737 > 8",
             "7 3/2 event +0.1098 -0.1633 > 8",
             "8 4/1 guardian +0.0000 +0.0000 >",
         }},
        {5,
         true,
         42,
         {
             "0 0/1 start +0.0000 +0.0000 > 1 2",
             "1 1/0 fight +0.1869 +0.2164 > 3",
             "2 1/1 event +0.0965 +0.1540 > 3 4",
             "3 2/0 fight -0.0921 +0.1325 > 5",
             "4 2/2 fight +0.0929 +0.1662 > 6 7",
             "5 3/0 treasure +0.0913 +0.0914 > 8",
             "6 3/1 fight -0.1412 -0.0281 > 8",
             "7 3/2 elite -0.0818 -0.0048 > 8",
             "8 4/1 boss +0.0000 +0.0000 >",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("floor " + std::to_string(c.floor) + " seed " + std::to_string(c.seed));
        // Each case gets a fresh generator, so its map depends on its own seed and not on the
        // cases before it.
        Rng rng(c.seed);
        EXPECT_EQ(rooms_of(FloorMap::generate(c.floor, c.boss, rng)), c.rooms);
    }
}
