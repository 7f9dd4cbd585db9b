// The run's typed state written as JSON and read back: the records keep the exact keys, key order
// and values the run has always written, and a damaged record reads without throwing.

#include "state_fixture.hpp"

#include "content/floor_map.hpp"

#include <gtest/gtest.h>

namespace {

// Order is part of the result: Json hands its keys back in the order they were written, as the
// expected lists, which are not alphabetical, require.
std::vector<std::string> keys_of(const Json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

}  // namespace

TEST(RunStateJson, EnumsAreTheirKeys) {
    const std::pair<RoomType, const char*> rooms[] = {
        {RoomType::none, ""},       {RoomType::start, "start"},       {RoomType::fight, "fight"},
        {RoomType::elite, "elite"}, {RoomType::rest, "rest"},         {RoomType::event, "event"},
        {RoomType::shop, "shop"},   {RoomType::treasure, "treasure"}, {RoomType::guardian, "guardian"},
        {RoomType::boss, "boss"},
    };
    for (const auto& [type, key] : rooms) {
        EXPECT_EQ(Json(type), key);
        EXPECT_EQ(Json(key).get<RoomType>(), type) << key;
        EXPECT_EQ(room_key(type), key);
    }
    // An unknown word, the wrong case or another type reads as none and does not throw.
    for (const Json& odd : {Json("battle"), Json("Fight"), Json(3), Json(nullptr), Json::object()})
        EXPECT_EQ(odd.get<RoomType>(), RoomType::none) << odd.dump();
    // The lookup by key is strict where reading is lenient: "" is what none is written as, yet it
    // names no room here.
    EXPECT_EQ(room_from_key(""), std::nullopt);

    EXPECT_EQ(Json(Mode::tower), "tower");
    EXPECT_EQ(Json(Mode::builder), "builder");
    EXPECT_EQ(Json("builder").get<Mode>(), Mode::builder);
    // An unknown mode reads as tower, so this conversion alone cannot tell a damaged mode; a saved
    // run with the mode "ladder" is refused all the same.
    EXPECT_EQ(Json("castle").get<Mode>(), Mode::tower);

    EXPECT_EQ(Json(Outcome::none), "");
    EXPECT_EQ(Json(Outcome::win), "win");
    EXPECT_EQ(Json(Outcome::lose), "lose");
    EXPECT_EQ(Json("lose").get<Outcome>(), Outcome::lose);
    EXPECT_EQ(Json("draw").get<Outcome>(), Outcome::none);
}

TEST(RunStateJson, MapsWriteTheMapRecordAndReadBack) {
    for (uint64_t seed : {1u, 9u, 77u})
        for (int floor : {1, 5, 10}) {
            Rng rng(seed);
            // Floors divisible by 5 get the boss flag, so of 1, 5 and 10 the first ends in a
            // guardian and the other two in a boss.
            const FloorPlan plan = FloorMap::generate(floor, floor % 5 == 0, rng);
            const Json j = plan;
            EXPECT_EQ(keys_of(j), (std::vector<std::string>{"floor", "nodes", "cur", "visited"}));
            EXPECT_EQ(j["floor"], floor);
            EXPECT_EQ(j["visited"], Json::array({0}));
            for (const Json& n : j["nodes"])
                EXPECT_EQ(keys_of(n), (std::vector<std::string>{"id", "col", "lane", "type", "next", "jx", "jy"}));
            EXPECT_EQ(j["nodes"][0]["type"], "start");
            EXPECT_EQ(j["nodes"].back()["type"], floor % 5 == 0 ? "boss" : "guardian");
            const FloorPlan back = j.get<FloorPlan>();
            EXPECT_EQ(back, plan);
            // The dump is compared as well as the value, since it also catches a change in key
            // order or in how a number is written.
            EXPECT_EQ(Json(back).dump(), j.dump());
        }
    // No run: the empty record, both ways.
    EXPECT_EQ(Json(FloorPlan{}), Json::object());
    EXPECT_TRUE(Json::object().get<FloorPlan>().empty());
}

TEST(RunStateJson, DamagedMapRecordsReadWithoutThrowing) {
    const Json cases[] = {
        Json::parse(R"({"floor": "two", "nodes": 5, "cur": null, "visited": {}})"),
        Json::parse(R"({"nodes": [7, {"id": 0, "type": "lair", "next": ["x", 1.5, 2], "jx": "far"}]})"),
        Json::array({1, 2}),
        Json(),
    };
    for (const Json& j : cases) {
        FloorPlan m;
        EXPECT_NO_THROW(m = j.get<FloorPlan>()) << j.dump();
        // "far" is no number and reads as 0, and a missing jx is 0 too.
        for (const MapNode& n : m.nodes) EXPECT_EQ(n.jx, 0.0);
    }
    // An entry that is no record still takes up its place: 7 becomes a node, which gives a size of
    // 2 and keeps index 1 on the second entry. There the type "lair" reads as none, and of "x",
    // 1.5 and 2 only the whole number stays in next.
    const FloorPlan m = cases[1].get<FloorPlan>();
    ASSERT_EQ(m.nodes.size(), 2u);
    EXPECT_EQ(m.nodes[1].type, RoomType::none);
    EXPECT_EQ(m.nodes[1].next, std::vector<int>{2});
}

TEST(RunStateJson, ShopsWriteTheShopRecordAndReadBack) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    auto g = make_game(dir, files, clock, 5);
    for (Mode mode : {Mode::tower, Mode::builder}) {
        SCOPED_TRACE(std::string(mode_key(mode)));
        if (mode == Mode::builder)
            g->new_builder_run("koi");
        else
            g->new_tower_run();
        // Set before make_shop(), which prices by floor: mending costs 40 + 2 * 3 = 46.
        g->floor_num = 3;
        g->make_shop();
        g->cinders = 1000;
        // The second item is sold so that the record holds both values of sold, with item 0 still
        // unsold.
        ASSERT_TRUE(g->buy(1));
        const Json j = g->shop;
        EXPECT_EQ(keys_of(j), (std::vector<std::string>{"items", "mend", "mended"}));
        EXPECT_EQ(j["mend"], 46);
        EXPECT_EQ(j["mended"], false);
        ASSERT_EQ(j["items"].size(), 3u);
        // A tower's item carries a gift and a builder's an offer; the other key is left out
        // instead of being written empty.
        const std::string what = mode == Mode::builder ? "offer" : "gift";
        for (const Json& item : j["items"]) EXPECT_EQ(keys_of(item), (std::vector<std::string>{"price", "sold", what}));
        EXPECT_EQ(j["items"][1]["sold"], true);
        EXPECT_EQ(j["items"][0]["sold"], false);
        if (mode == Mode::builder) {
            EXPECT_TRUE(j["items"][0]["offer"].contains("kind"));
        }
        const Shop back = j.get<Shop>();
        EXPECT_EQ(back, g->shop);
        EXPECT_EQ(Json(back).dump(), j.dump());
    }
    g->leave_shop();
    EXPECT_EQ(Json(g->shop), Json::object());
    EXPECT_TRUE(Json::object().get<Shop>().empty());
}

TEST(RunStateJson, ARunsFieldsGoThroughOneRecordAndBack) {
    TempDir dir;
    FaultyFiles files;
    FakeClock clock;
    auto g = make_game(dir, files, clock, 11);
    g->new_builder_run("velvet");
    // Room, shop and result are set one after another without being a real course of play, so that
    // the fields below hold something other than empty values.
    g->enter_room(g->map.choices().front());
    g->open_shop();
    g->on_battle_end(Outcome::win);
    Json j;
    j["mode"] = g->mode;
    j["room"] = g->room;
    j["last_result"] = g->last_result;
    j["map"] = g->map;
    j["shop"] = g->shop;

    auto other = make_game(dir, files, clock, 12);
    // decltype takes the type from the member itself, so the test still reads into the right type
    // if a member's type changes.
    other->mode = j["mode"].get<decltype(other->mode)>();
    other->room = j["room"].get<decltype(other->room)>();
    other->last_result = j["last_result"].get<decltype(other->last_result)>();
    other->map = j["map"].get<decltype(other->map)>();
    other->shop = j["shop"].get<decltype(other->shop)>();
    EXPECT_EQ(other->mode, Mode::builder);
    EXPECT_EQ(other->room, g->room);
    EXPECT_EQ(other->last_result, Outcome::win);
    EXPECT_EQ(other->map, g->map);
    EXPECT_EQ(other->shop, g->shop);
    EXPECT_EQ(j["mode"], "builder");
    EXPECT_EQ(j["last_result"], "win");
}
