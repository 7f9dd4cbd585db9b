#include "content/floor_map.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

std::vector<const Json*> column(const Json& map, int col) {
    std::vector<const Json*> out;
    for (const Json& n : map["nodes"])
        if (n["col"] == col) out.push_back(&n);
    return out;
}

// Every invariant a map must keep, checked over many seeds and every floor.
void check_map(const Json& map, int floor, bool boss) {
    const Json& nodes = map["nodes"];
    ASSERT_GE(nodes.size(), 8u);
    ASSERT_LE(nodes.size(), 11u);
    EXPECT_EQ(map["floor"], floor);
    EXPECT_EQ(map["cur"], 0);
    EXPECT_EQ(map["visited"], Json::array({0}));
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Json& n = nodes[i];
        EXPECT_EQ(n["id"], static_cast<int>(i));
        if (i > 0) {  // ids follow columns, then lanes from the top
            const Json& p = nodes[i - 1];
            EXPECT_TRUE(p["col"] < n["col"] || (p["col"] == n["col"] && p["lane"] < n["lane"]));
        }
        double jx = n["jx"].get<double>(), jy = n["jy"].get<double>();
        EXPECT_LE(std::abs(jx), 0.22);
        EXPECT_LE(std::abs(jy), 0.22);
        int col = n["col"];
        if (col == 0 || col == 4) {
            EXPECT_EQ(jx, 0.0);
            EXPECT_EQ(jy, 0.0);
            EXPECT_EQ(n["lane"], 1);
        }
        std::string type = n["type"];
        if (type == "rest") { EXPECT_EQ(col, 3); }
        if (floor == 1) { EXPECT_NE(type, "elite"); }
        for (const Json& j : n["next"]) { EXPECT_EQ(nodes[j.get<size_t>()]["col"], col + 1); }
        if (col < 4) { EXPECT_FALSE(n["next"].empty()) << "node " << i << " leads nowhere"; }
    }
    EXPECT_EQ(nodes[0]["type"], "start");
    EXPECT_EQ(nodes.back()["type"], boss ? "boss" : "guardian");
    EXPECT_EQ(nodes.back()["col"], 4);

    int shops = 0, treasures = 0;
    for (const Json& n : nodes) {
        shops += n["type"] == "shop";
        treasures += n["type"] == "treasure";
    }
    EXPECT_LE(shops, 1);
    EXPECT_LE(treasures, 1);

    auto first = column(map, 1);
    bool fight = false;
    for (const Json* n : first) {
        fight |= (*n)["type"] == "fight";
        if (floor == 1) { EXPECT_EQ((*n)["type"], "fight"); }
    }
    EXPECT_TRUE(fight);
    for (int c = 1; c <= 3; ++c) {
        auto col = column(map, c);
        EXPECT_GE(col.size(), 2u);
        EXPECT_LE(col.size(), 3u);
    }
    // Entered from the stairwell, and a path on to the guardian from every room of column 1.
    EXPECT_EQ(nodes[0]["next"].size(), first.size());
    std::function<bool(int)> reaches = [&](int id) {
        if (nodes[static_cast<size_t>(id)]["col"] == 4) return true;
        for (const Json& j : nodes[static_cast<size_t>(id)]["next"])
            if (reaches(j.get<int>())) return true;
        return false;
    };
    for (const Json* n : first) { EXPECT_TRUE(reaches((*n)["id"].get<int>())); }
    // Every room past the stairwell can be entered from the column before.
    std::set<int> entered;
    for (const Json& n : nodes)
        for (const Json& j : n["next"]) entered.insert(j.get<int>());
    for (size_t i = 1; i < nodes.size(); ++i) { EXPECT_TRUE(entered.count(static_cast<int>(i))) << "node " << i; }
}

}  // namespace

TEST(FloorMap, InvariantsHoldOverManySeedsAndEveryFloor) {
    for (uint64_t seed = 1; seed <= 120; ++seed)
        for (int floor = 1; floor <= 10; ++floor) {
            Rng rng(seed * 31 + static_cast<uint64_t>(floor));
            bool boss = floor == 5 || floor == 10;
            Json map = FloorMap::generate(floor, boss, rng);
            check_map(map, floor, boss);
            if (HasFatalFailure() || HasNonfatalFailure()) {
                ADD_FAILURE() << "seed " << seed << " floor " << floor << "\n" << map.dump();
                return;
            }
        }
}

TEST(FloorMap, SameSeedSameMapAndEveryTypeTurnsUp) {
    Rng a(7), b(7);
    EXPECT_EQ(FloorMap::generate(4, false, a), FloorMap::generate(4, false, b));
    std::set<std::string> seen;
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
    for (Case c : {Case{0, "The Gutter Vault"}, Case{1, "The Gutter Vault"}, Case{5, "The Belfry"},
                   Case{10, "The Clockface"}, Case{11, "The Clockface"}, Case{-4, "The Gutter Vault"}})
        EXPECT_EQ(FloorMap::floor_name(c.n), c.name) << c.n;

    Rng rng(3);
    Json map = FloorMap::generate(2, false, rng);
    std::vector<int> from_start;
    for (const Json& j : map["nodes"][0]["next"]) from_start.push_back(j);
    EXPECT_EQ(FloorMap::choices(map), from_start);
    map["cur"] = static_cast<int>(map["nodes"].size()) - 1;
    EXPECT_TRUE(FloorMap::choices(map).empty());
    map["cur"] = 99;
    EXPECT_TRUE(FloorMap::choices(map).empty());
    EXPECT_TRUE(FloorMap::node(map, -1).empty());

    for (const char* t : {"fight", "elite", "guardian", "boss"}) { EXPECT_TRUE(FloorMap::is_battle(t)); }
    for (const char* t : {"start", "rest", "event", "shop", "treasure", ""}) { EXPECT_FALSE(FloorMap::is_battle(t)); }
    for (const auto& [type, room] : FloorMap::ROOMS.items()) {
        EXPECT_TRUE(FloorMap::COLORS.contains(type));
        EXPECT_FALSE(room["name"].get<std::string>().empty());
    }
}
