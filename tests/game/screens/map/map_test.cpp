#include "screens/map/map.hpp"
#include "combat/db.hpp"
#include "content/events.hpp"
#include "content/floor_map.hpp"
#include "content/forge.hpp"
#include "content/roster.hpp"
#include "screen_fixture.hpp"
#include "tree/button.hpp"
#include "tree/rich_text.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <tuple>

namespace {

/// Sets every room of the current map that is neither the stairwell nor the guardian to `type`.
void retype_middle(FloorPlan& map, RoomType type) {
    for (MapNode& n : map.nodes)
        if (n.type != RoomType::start && !is_guardian_room(n.type)) n.type = type;
}

std::string text_of(Node* n) { return n ? std::string(n->visible_text()) : std::string(); }

float distance(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

/// A builder offer of Forge's passive `name`.
Json passive_offer(const std::string& name) {
    for (const Json& p : Forge::PASSIVES)
        if (rec_str(p, "name") == name)
            return Json{{"kind", "passive"}, {"title", "Passive: " + name}, {"text", p["desc"]}, {"passive", p}};
    return Json::object();
}

}  // namespace

class MapTest : public ScreenTest {
protected:
    MapScreen* open_map(double settle = 0.6) {
        EXPECT_TRUE(h().open(ScreenId::Map));
        h().run_for(settle);
        return h().find_as<MapScreen>("MapScreen");
    }
    int first_choice() { return game().map.choices().front(); }
    /// Saves the frame as NAME_WxH.png into GW_SHOT_DIR when it is set, to look at by eye.
    void shot(const std::string& name) {
        if (const char* dir = std::getenv("GW_SHOT_DIR"))
            h().save_png(std::string(dir) + "/" + name + "_" + std::to_string(frame_width()) + "x" +
                         std::to_string(frame_height()) + ".png");
    }
    /// The colour drawn at a design-space point of the last rendered frame, whatever its size.
    Rgba design_pixel(float x, float y) {
        return h().pixel(static_cast<int>(x * static_cast<float>(frame_width()) / DESIGN_W),
                         static_cast<int>(y * static_cast<float>(frame_height()) / DESIGN_H));
    }
    /// Walks to `id` and closes the rest panel it opens with the heal.
    void walk_and_rest(MapScreen* m, int id) {
        ASSERT_TRUE(h().press(m->room_button(id)));
        h().run_for(0.7);
        ASSERT_TRUE(h().press("Choice:Rest"));
        h().step(1);
        ASSERT_TRUE(h().press("Continue"));
        h().run_for(0.3);
        ASSERT_EQ(game().map.cur, id);
    }
};

TEST_F(MapTest, OpeningStartsATowerRunWithTheEquippedIds) {
    MapScreen* m = open_map();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(game().mode, Mode::tower);
    EXPECT_EQ(game().party.size(), Roster::ORDER.size());
    EXPECT_FALSE(game().map.empty());
    for (const MapNode& n : game().map.nodes) EXPECT_NE(m->room_button(n.id), nullptr);
}

TEST_F(MapTest, RoomsThatCannotBeEnteredDoNothing) {
    game().new_tower_run();
    retype_middle(game().map, RoomType::rest);
    MapScreen* m = open_map();
    ASSERT_NE(m, nullptr);
    // A room two columns away is never linked from the stairwell.
    int far = -1;
    for (const MapNode& n : game().map.nodes)
        if (n.col == 2) far = n.id;
    ASSERT_GE(far, 0);
    EXPECT_FALSE(m->can_enter(far));
    h().press(m->room_button(far));
    h().run_for(0.8);
    EXPECT_EQ(game().map.cur, 0);
    EXPECT_FALSE(m->walking());

    // During a walk a second press (even on a linked room) is ignored.
    const std::vector<int> open = game().map.choices();
    ASSERT_GE(open.size(), 2u);
    h().press(m->room_button(open[0]));
    h().step(2);
    EXPECT_TRUE(m->walking());
    h().press(m->room_button(open[1]));
    h().run_for(0.8);
    EXPECT_FALSE(m->walking());
    EXPECT_EQ(game().map.cur, open[0]);
    ASSERT_NE(m->open_panel(), nullptr);

    // With the rest's panel open nothing under it can be entered.
    const std::vector<int> next = game().map.choices();
    ASSERT_FALSE(next.empty());
    EXPECT_FALSE(m->can_enter(next[0]));
    h().press(m->room_button(next[0]));
    m->walk_to(next[0]);
    h().run_for(0.8);
    EXPECT_EQ(game().map.cur, open[0]);
}

TEST_F(MapTest, EventChoiceWithACostStaysDisabledBelowIt) {
    game().new_tower_run();
    // Leave only an event that has a priced choice unseen, so the pick is certain.
    const Json* priced = nullptr;
    for (const Json& ev : Events::LIST)
        for (const Json& c : ev["choices"])
            if (!priced && rec_int(rec_obj(c, "fx"), "cost") > 0) priced = &ev;
    ASSERT_NE(priced, nullptr);
    for (const Json& ev : Events::LIST)
        if (&ev != priced) game().events_seen.push_back(rec_str(ev, "id"));
    MapScreen* m = open_map();
    ASSERT_NE(m, nullptr);
    int64_t cost = 0;
    std::string label;
    for (const Json& c : (*priced)["choices"])
        if (rec_int(rec_obj(c, "fx"), "cost") > 0) {
            cost = rec_int(rec_obj(c, "fx"), "cost");
            label = rec_str(c, "label");
        }
    game().cinders = cost - 1;
    m->open_event();
    h().run_for(0.3);
    EXPECT_EQ(game().events_seen.back(), rec_str(*priced, "id"));
    auto* b = h().find_as<Button>("Choice:" + label);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->disabled());
    h().press(b);
    h().run_for(0.2);
    EXPECT_EQ(game().cinders, cost - 1);
    EXPECT_EQ(h().find("Result"), nullptr);

    // At exactly the cost the same choice opens (the same event, once it is unseen again).
    game().events_seen.pop_back();
    game().cinders = cost;
    m->open_event();
    h().run_for(0.3);
    b = h().find_as<Button>("Choice:" + label);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->disabled());
}

TEST_F(MapTest, BuyingWithExactlyThePriceDisablesEverythingElse) {
    game().new_tower_run();
    game().make_shop();
    const int64_t price = game().shop.items[0].price;
    game().cinders = price;
    MapScreen* m = open_map();
    ASSERT_NE(m, nullptr);
    m->open_shop();
    h().run_for(0.3);
    auto* card = h().find_as<Button>("ShopCard0");
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(card->disabled());
    const std::string gift = game().shop.items[0].gift;
    EXPECT_TRUE(h().press(card));
    h().run_for(0.3);
    EXPECT_EQ(game().cinders, 0);
    EXPECT_TRUE(game().shop.items[0].sold);
    ASSERT_FALSE(game().gifts.empty());
    EXPECT_EQ(game().gifts.back(), gift);
    const size_t n = game().shop.items.size();
    for (size_t i = 0; i < n; ++i) {
        auto* c = h().find_as<Button>("ShopCard" + std::to_string(i));
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->disabled()) << i;
    }
    EXPECT_EQ(text_of(h().find_as<Button>("ShopCard0")->find("Footer")), "SOLD");
    auto* mend = h().find_as<Button>("Mending");
    ASSERT_NE(mend, nullptr);
    EXPECT_TRUE(mend->disabled());
    EXPECT_EQ(text_of(h().find("Value")), "0");  // the cinders chip follows at once

    // Leaving empties the stock and closes the panel.
    h().press("Leave");
    h().run_for(0.2);
    EXPECT_TRUE(game().shop.empty());
    EXPECT_EQ(m->open_panel(), nullptr);
}

TEST_F(MapTest, TreasureWithEveryGiftHeldPaysTheBonusPlusForty) {
    game().new_tower_run();
    game().floor_num = 3;
    for (auto it = Db::GIFTS.begin(); it != Db::GIFTS.end(); ++it) game().gifts.push_back(it.key());
    game().cinders = 7;
    MapScreen* m = open_map();
    ASSERT_NE(m, nullptr);
    m->open_treasure();
    h().run_for(0.3);
    EXPECT_EQ(game().cinders, 7 + 20 + 2 * 3 + 40);
    const std::string text = text_of(h().find("TreasureText"));
    EXPECT_EQ(text, "The chest creaks open. Inside: 26 cinders.");
    EXPECT_EQ(game().gifts.size(), Db::GIFTS.size());
}

TEST_F(MapTest, TreasureInATowerRunNamesTheGiftGained) {
    game().new_tower_run();
    MapScreen* m = open_map();
    ASSERT_NE(m, nullptr);
    m->open_treasure();
    h().run_for(0.3);
    ASSERT_EQ(game().gifts.size(), 1u);
    const std::string name = rec_str(rec_obj(Db::GIFTS, game().gifts[0]), "name");
    const std::string text = text_of(h().find("TreasureText"));
    EXPECT_NE(text.find(" and " + name), std::string::npos);
    // The gift's own sentence ends the text: one full stop, never two.
    EXPECT_EQ(text.find(".."), std::string::npos) << text;
    EXPECT_EQ(text.back(), '.');
    // The gift also shows as its card, icon and all.
    Node* card = h().find("TreasureGift");
    ASSERT_NE(card, nullptr);
    EXPECT_NE(card->find("GiftIcon"), nullptr);
    EXPECT_NE(h().find_text(rec_str(rec_obj(Db::GIFTS, game().gifts[0]), "desc")), nullptr);
    h().press("Continue");
    h().run_for(0.2);
    EXPECT_EQ(m->open_panel(), nullptr);
}

TEST_F(MapTest, FloorBannerShowsOncePerFloor) {
    game().new_tower_run();
    open_map(0.3);
    EXPECT_NE(h().find("FloorBanner"), nullptr);
    h().run_for(2.5);
    EXPECT_EQ(h().find("FloorBanner"), nullptr);

    // Back from a fight on the same floor: no banner.
    game().enter_room(first_choice());
    open_map(0.3);
    EXPECT_EQ(h().find("FloorBanner"), nullptr);

    // A new floor shows it again.
    game().advance_floor();
    open_map(0.3);
    EXPECT_NE(h().find("FloorBanner"), nullptr);
}

TEST_F(MapTest, GuardianTooltipNamesTheModesGuardians) {
    struct Case {
        bool builder;
        int floor;
    } cases[] = {{false, 1}, {false, 5}, {true, 1}, {true, 3}};
    for (const Case& c : cases) {
        if (c.builder)
            game().new_builder_run(Roster::ORDER[1]);
        else
            game().new_tower_run();
        game().floor_num = c.floor;
        game().new_map();
        MapScreen* m = open_map(0.1);
        ASSERT_NE(m, nullptr);
        int guardian = -1;
        for (const MapNode& n : game().map.nodes)
            if (is_guardian_room(n.type)) guardian = n.id;
        ASSERT_GE(guardian, 0);
        std::string names;
        for (const auto& u : Db::floor_enemies(c.builder ? Db::BUILDER_FLOORS : Db::FLOORS, c.floor))
            names += (names.empty() ? "" : ", ") + u->name;
        const std::string tip = m->room_button(guardian)->tooltip();
        EXPECT_NE(tip.find("\n\nWaiting: " + names), std::string::npos) << tip;
        EXPECT_EQ(tip.rfind("\n\nWaiting: " + names), tip.size() - names.size() - 11);
    }
}

TEST_F(MapTest, BuilderPurchaseChangesTheBuildSummaryAtOnce) {
    game().new_builder_run(Roster::ORDER[0]);
    game().make_shop();
    game().cinders = 1000;
    MapScreen* m = open_map();
    ASSERT_NE(m, nullptr);
    const std::string before = text_of(h().find("BuildSummary"));
    ASSERT_FALSE(before.empty());
    m->open_shop();
    h().run_for(0.3);
    const Build build_before = game().build;
    EXPECT_TRUE(h().press("ShopCard0"));
    h().step(1);
    EXPECT_NE(game().build, build_before);
    EXPECT_NE(text_of(h().find("BuildSummary")), before);
    EXPECT_TRUE(h().find_as<Button>("ShopCard0")->disabled());
}

TEST_F(MapTest, RestHealsOrSteelsButNotBoth) {
    game().new_tower_run();
    game().party[0]->hp = 1;
    game().party[1]->hp = 0;
    MapScreen* m = open_map();
    ASSERT_NE(m, nullptr);
    m->open_rest();
    h().run_for(0.3);
    h().press("Choice:Rest");
    h().step(1);
    EXPECT_GT(game().party[0]->hp, 1);
    EXPECT_EQ(game().party[1]->hp, static_cast<int>(game().party[1]->max_hp * 0.35));
    EXPECT_EQ(h().find("Choice:Steel yourselves"), nullptr);
    EXPECT_EQ(game().level_bonus, 0);
    h().press("Continue");
    h().run_for(0.2);
    EXPECT_EQ(m->open_panel(), nullptr);
}

TEST_F(MapTest, AFullFloorWalkedThroughToTheGuardian) {
    game().new_tower_run();
    retype_middle(game().map, RoomType::treasure);
    MapScreen* m = open_map();
    ASSERT_NE(m, nullptr);
    for (int step = 0; step < 3; ++step) {
        const int id = first_choice();
        ASSERT_TRUE(m->can_enter(id));
        EXPECT_TRUE(h().press(m->room_button(id)));
        h().run_for(0.7);
        EXPECT_EQ(game().map.cur, id);
        ASSERT_NE(m->open_panel(), nullptr) << step;
        h().press("Continue");
        h().run_for(0.3);
        ASSERT_EQ(m->open_panel(), nullptr);
    }
    const int guardian = first_choice();
    EXPECT_EQ(game().map.node(guardian)->type, RoomType::guardian);
    EXPECT_TRUE(h().press(m->room_button(guardian)));
    h().run_for(0.7);
    EXPECT_EQ(game().room, RoomType::guardian);
    EXPECT_EQ(game().map.visited.size(), 5u);
    h().run_for(0.5);
    EXPECT_EQ(h().find("MapScreen"), nullptr);  // handed over to the battle screen
}

TEST_F(MapTest, AbandonEmptiesTheMap) {
    MapScreen* m = open_map();
    ASSERT_NE(m, nullptr);
    h().press("Abandon");
    h().run_for(0.3);
    ASSERT_NE(m->open_panel(), nullptr);
    h().press("Choice:Keep climbing");
    h().run_for(0.2);
    EXPECT_EQ(m->open_panel(), nullptr);
    EXPECT_FALSE(game().map.empty());
    h().press("Abandon");
    h().run_for(0.3);
    h().press("Choice:Abandon");
    h().step(1);
    EXPECT_TRUE(game().map.empty());
    // The map keeps drawing through the fade after its run is gone.
    for (int i = 0; i < 9; ++i) {
        h().step(8);
        h().render();
    }
    EXPECT_EQ(h().find("MapScreen"), nullptr);
}

TEST_F(MapTest, AbandonFromEveryPanelAndMidWalkFadesToTheMenu) {
    for (RoomType type : {RoomType::rest, RoomType::event, RoomType::shop, RoomType::treasure}) {
        SCOPED_TRACE(std::string(room_key(type)));
        game().new_tower_run();
        retype_middle(game().map, type);
        MapScreen* m = open_map();
        ASSERT_NE(m, nullptr);
        m->walk_to(first_choice());
        h().step(3);
        ASSERT_TRUE(m->walking());
        // Mid-walk the abandon button does nothing.
        h().press("Abandon");
        h().step(1);
        EXPECT_EQ(m->open_panel(), nullptr);
        h().run_for(0.8);
        ASSERT_NE(m->open_panel(), nullptr);
        m->open_abandon();
        h().run_for(0.3);
        ASSERT_TRUE(h().press("Choice:Abandon"));
        for (int i = 0; i < 10; ++i) {
            h().step(9);
            h().render();
        }
        EXPECT_TRUE(game().map.empty());
        EXPECT_EQ(h().find("MapScreen"), nullptr);
        EXPECT_NE(h().find("MainMenu"), nullptr);
    }
}

TEST_F(MapTest, RoomTintsAndPointersFollowTheWalk) {
    game().new_tower_run();
    retype_middle(game().map, RoomType::rest);
    MapScreen* m = open_map();
    ASSERT_NE(m, nullptr);
    const int first = first_choice();
    h().press(m->room_button(first));
    h().run_for(0.7);
    h().press("Choice:Rest");
    h().step(1);
    h().press("Continue");
    h().run_for(0.3);
    ASSERT_EQ(game().map.cur, first);
    ASSERT_EQ(m->open_panel(), nullptr);

    const FloorPlan& map = game().map;
    const std::vector<int> open = map.choices();
    const int cur_col = map.node(first)->col;
    int checked_behind = 0, checked_ahead = 0;
    for (const MapNode& n : map.nodes) {
        const int id = n.id;
        Button* b = m->room_button(id);
        ASSERT_NE(b, nullptr);
        const Rgba tint = b->find_as<ImageRect>("Icon")->tint();
        const bool visited = id == 0 || id == first;
        const bool can = std::find(open.begin(), open.end(), id) != open.end();
        Rgba want = Rgba::white();
        if (visited)
            want = Rgba(0.55f, 0.5f, 0.58f, 0.85f);
        else if (!can && n.col > cur_col)
            want = Rgba(0.62f, 0.58f, 0.66f, 0.9f), ++checked_ahead;
        else if (!can)
            want = Rgba(0.3f, 0.27f, 0.33f, 0.7f), ++checked_behind;
        EXPECT_FLOAT_EQ(tint.r, want.r) << id;
        EXPECT_FLOAT_EQ(tint.a, want.a) << id;
        EXPECT_EQ(b->cursor(), can ? Cursor::HAND : Cursor::ARROW) << id;
        EXPECT_EQ(m->can_enter(id), can) << id;
    }
    EXPECT_GT(checked_behind, 0);  // the other rooms of the column just left
    EXPECT_GT(checked_ahead, 0);
}

TEST_F(MapTest, SoundsOfPointingWalkingAndEnteringAFight) {
    game().new_tower_run();
    for (MapNode& n : game().map.nodes)
        if (n.col == 1) n.type = RoomType::fight;
    MapScreen* m = open_map();
    ASSERT_NE(m, nullptr);
    std::vector<std::tuple<std::string, double, double>> heard;
    auto saved = app().sound_hook;
    app().sound_hook = [&heard](const std::string& n, double db, double jitter) { heard.emplace_back(n, db, jitter); };
    int far = -1;
    for (const MapNode& n : game().map.nodes)
        if (n.col == 3) far = n.id;
    h().hover(m->room_button(far));
    EXPECT_TRUE(heard.empty());
    const int id = first_choice();
    h().hover(m->room_button(id));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_tuple(std::string("click"), -20.0, 0.2));
    h().press(m->room_button(id));
    h().run_for(0.7);
    app().sound_hook = saved;
    std::vector<std::string> names;
    for (const auto& [n, db, j] : heard) {
        names.push_back(n);
        if (n == "whoosh" || n == "clash") {
            EXPECT_EQ(db, -6.0) << n;
        }
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "whoosh"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "clash"), names.end());
    EXPECT_EQ(game().room, RoomType::fight);
}

/// The map as windows of two sizes show it: the design space drawn into 1920 x 1080 and into
/// 1280 x 720 frames.
class MapFrames : public MapTest, public ::testing::WithParamInterface<int> {
protected:
    int frame_width() const override { return GetParam(); }
    int frame_height() const override { return GetParam() * 9 / 16; }
};

INSTANTIATE_TEST_SUITE_P(Sizes, MapFrames, ::testing::Values(1920, 1280),
                         [](const ::testing::TestParamInfo<int>& i) { return "w" + std::to_string(i.param); });

TEST_P(MapFrames, VisitedRoomsWearAColourNoRoomTypeHas) {
    game().new_tower_run();
    retype_middle(game().map, RoomType::rest);
    MapScreen* m = open_map(2.5);
    ASSERT_NE(m, nullptr);
    const Rgba visited = MapScreen::visited_color();
    for (auto it = FloorMap::COLORS.begin(); it != FloorMap::COLORS.end(); ++it)
        EXPECT_GT(distance(visited, UI::col(it.value().get<std::string>())), 0.5f) << it.key();
    ASSERT_NE(h().find("LegendVisited"), nullptr);
    EXPECT_NE(h().find("LegendVisited")->find("VisitedMark"), nullptr);

    const int first = first_choice();
    walk_and_rest(m, first);
    h().move_pointer(Vec2(5, 1075));
    h().run_for(0.2);
    h().render();
    shot("map_after_walk");
    // The stairwell's ring and the walked link are drawn in that colour, not the elites' red.
    const Vec2 board(MapScreen::BOARD_LEFT, MapScreen::BOARD_TOP);
    const Vec2 a = m->room_center(0), b = m->room_center(first);
    const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    int ring_hits = 0, link_hits = 0;
    for (int deg = 0; deg < 360; deg += 10) {
        const float rad = static_cast<float>(deg) * 3.14159265f / 180.0f;
        for (float r = 46.5f; r <= 49.5f; r += 1.0f) {
            const Rgba p = design_pixel(board.x + a.x + r * std::cos(rad), board.y + a.y + r * std::sin(rad));
            if (distance(p, visited) < 0.35f) {
                ++ring_hits;
                break;
            }
        }
    }
    for (float t = 60; t < len - 60; t += 2) {
        const Rgba p = design_pixel(board.x + a.x + dx / len * t, board.y + a.y + dy / len * t);
        if (distance(p, visited) < 0.35f) ++link_hits;
    }
    EXPECT_GT(ring_hits, 8);
    EXPECT_GT(link_hits, 5);
}

TEST_F(MapTest, ARefusedRoomShakesAndSaysWhy) {
    game().new_tower_run();
    retype_middle(game().map, RoomType::rest);
    MapScreen* m = open_map();
    ASSERT_NE(m, nullptr);
    const int first = first_choice();
    walk_and_rest(m, first);
    const FloorPlan& map = game().map;
    const int cur_col = map.node(first)->col;
    int sibling = -1, far = -1;
    for (const MapNode& n : map.nodes) {
        const int id = n.id;
        if (n.col == cur_col && id != first) sibling = id;
        if (n.col == cur_col + 2 && !m->route_to(id).empty()) far = id;
    }
    ASSERT_GE(sibling, 0);
    ASSERT_GE(far, 0);
    struct Case {
        int id;
        const char* why;
    } cases[] = {{0, "Already visited."},
                 {first, "You are here."},
                 {sibling, "Out of reach: the path never leads back."},
                 {far, "Not linked from here: follow the lit path."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Button* b = m->room_button(c.id);
        ASSERT_NE(b, nullptr);
        const Vec2 rest = b->position();
        EXPECT_EQ(m->blocked_reason(c.id), c.why);
        EXPECT_TRUE(h().press(b));
        float moved = 0;
        for (int i = 0; i < 12; ++i) {
            h().step(1);
            moved = std::max(moved, std::abs(b->position().x - rest.x));
        }
        EXPECT_GT(moved, 2.0f);
        EXPECT_EQ(text_of(h().find("RoomHint")), c.why);
        if (c.id == far) shot("map_refused_room");
        h().run_for(0.4);
        EXPECT_FALSE(m->shaking(c.id));
        EXPECT_EQ(b->position(), rest);
        EXPECT_EQ(game().map.cur, first);
        EXPECT_FALSE(m->walking());
    }
    // The note fades and goes; a room that can be entered has no reason and is walked to.
    h().run_for(1.6);
    EXPECT_EQ(h().find("RoomHint"), nullptr);
    const int next = first_choice();
    EXPECT_EQ(m->blocked_reason(next), "");
    EXPECT_TRUE(h().press(m->room_button(next)));
    h().step(2);
    EXPECT_TRUE(m->walking());
    EXPECT_FALSE(m->shaking(next));
    EXPECT_EQ(h().find("RoomHint"), nullptr);
}

TEST_F(MapTest, HoveringARoomLightsEveryWayToIt) {
    game().new_tower_run();
    MapScreen* m = open_map(2.5);
    ASSERT_NE(m, nullptr);
    const Json map = game().map;  // the map record, as it stands before walking
    // The guardian is reached by every way across the floor.
    int guardian = -1;
    for (const Json& n : map["nodes"])
        if (rec_str(n, "type") == "guardian") guardian = static_cast<int>(rec_int(n, "id"));
    ASSERT_GE(guardian, 0);
    const auto route = m->route_to(guardian);
    ASSERT_FALSE(route.empty());
    // Every lit link continues a way from the current room and leads on to the guardian.
    std::set<int> starts{0}, ends{guardian};
    for (const auto& [a, b] : route) {
        starts.insert(b);
        ends.insert(a);
    }
    for (const auto& [a, b] : route) {
        EXPECT_TRUE(starts.count(a)) << a;
        EXPECT_TRUE(ends.count(b)) << b;
    }
    size_t all_links = 0;
    for (const Json& n : map["nodes"]) all_links += n["next"].size();
    EXPECT_EQ(route.size(), all_links);  // from the stairwell, every link leads to the guardian

    // A room of column 2 is reached only through the rooms linked to it.
    int mid = -1;
    for (const Json& n : map["nodes"])
        if (rec_int(n, "col") == 2) mid = static_cast<int>(rec_int(n, "id"));
    const auto to_mid = m->route_to(mid);
    ASSERT_FALSE(to_mid.empty());
    for (const auto& [a, b] : to_mid) EXPECT_TRUE(a == 0 || b == mid) << a << "->" << b;

    // On screen: the second link of the way turns from a faint dash into a bright line.
    std::pair<int, int> link{-1, -1};
    for (const auto& l : to_mid)
        if (l.first != 0) link = l;
    ASSERT_GE(link.first, 0);
    const Vec2 board(MapScreen::BOARD_LEFT, MapScreen::BOARD_TOP);
    const Vec2 pa = m->room_center(link.first), pb = m->room_center(link.second);
    auto brightest = [&] {
        float best = 0;
        for (float t = 0.35f; t <= 0.65f; t += 0.01f) {
            const Rgba p = design_pixel(board.x + pa.x + (pb.x - pa.x) * t, board.y + pa.y + (pb.y - pa.y) * t);
            best = std::max(best, p.r + p.g);
        }
        return best;
    };
    h().move_pointer(Vec2(5, 1075));
    h().step(1);
    h().render();
    const float before = brightest();
    ASSERT_TRUE(h().hover(m->room_button(mid)));
    EXPECT_EQ(m->hovered_room(), mid);
    h().step(1);
    h().render();
    shot("map_hover_route");
    const float lit = brightest();
    EXPECT_GT(lit, 1.6f);
    EXPECT_GT(lit, before + 0.4f);
    // Leaving the room puts the way out.
    h().move_pointer(Vec2(5, 1075));
    h().step(1);
    EXPECT_EQ(m->hovered_room(), -1);
    h().render();
    EXPECT_LT(brightest(), before + 0.2f);
    // Rooms behind the party lead nowhere from here.
    game().enter_room(first_choice());
    for (const Json& n : map["nodes"])
        if (rec_int(n, "col") <= 1 && rec_int(n, "id") != game().map.cur) {
            EXPECT_TRUE(m->route_to(static_cast<int>(rec_int(n, "id"))).empty()) << rec_int(n, "id");
        }
}

TEST_F(MapTest, GiftsChipFollowsEveryGiftGainedOnTheMap) {
    // Bought at the merchant, and won in an event: the chip's count and tooltip follow at once.
    for (const char* where : {"shop", "event"}) {
        SCOPED_TRACE(where);
        game().new_tower_run();
        MapScreen* m = open_map();
        ASSERT_NE(m, nullptr);
        auto* chip = h().find("GiftsChip");
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(text_of(chip->find("Value")), "0");
        EXPECT_EQ(chip->tooltip(), "No gifts yet. Win elites, open chests and visit merchants.");
        if (std::string(where) == "shop") {
            game().make_shop();
            size_t gift_item = 0;
            while (!game().shop.items[gift_item].is_gift()) ++gift_item;
            game().cinders = game().shop.items[gift_item].price;
            m->open_shop();
            h().run_for(0.3);
            ASSERT_TRUE(h().press("ShopCard" + std::to_string(gift_item)));
        } else {
            for (const Json& ev : Events::LIST)
                if (rec_str(ev, "id") != "bell") game().events_seen.push_back(rec_str(ev, "id"));
            m->open_event();
            h().run_for(0.3);
            ASSERT_TRUE(h().press("Choice:Ring it"));
        }
        h().step(1);
        ASSERT_EQ(game().gifts.size(), 1u);
        const Json& gift = rec_obj(Db::GIFTS, game().gifts[0]);
        EXPECT_EQ(text_of(chip->find("Value")), "1");
        EXPECT_EQ(chip->tooltip(), rec_str(gift, "name") + " \u2014 " + rec_str(gift, "desc"));
    }
}

TEST_P(MapFrames, BuilderPartyPanelShowsTheUnitsOwnNumbers) {
    game().new_builder_run(Roster::ORDER[0]);
    game().cinders = 100;
    game().shop = Json{
        {"items",
         Json::array(
             {Json{{"price", 20}, {"sold", false}, {"offer", passive_offer("Quick Feet")}},
              Json{{"price", 20},
                   {"sold", false},
                   {"offer", Json{{"kind", "stat"}, {"title", "Train"}, {"text", "+15 max HP"}, {"field", "hp"}}}}})},
        {"mend", 30},
        {"mended", false}};
    MapScreen* m = open_map();
    ASSERT_NE(m, nullptr);
    // The panel's lines and its build summary both read the unit that walks the map.
    auto numbers = [&] {
        const Unit& u = *game().party.front();
        EXPECT_EQ(text_of(h().find("PartyHp0")), std::to_string(u.hp) + "/" + std::to_string(u.max_hp));
        const std::string sum = text_of(h().find("BuildSummary"));
        int hp = 0, lo = 0, hi = 0, level = 0;
        const size_t at = sum.find("HP ");
        EXPECT_NE(at, std::string::npos) << sum;
        if (at != std::string::npos) {
            EXPECT_EQ(
                std::sscanf(sum.c_str() + at, "HP %d \xc2\xb7 Speed %d-%d \xc2\xb7 Level %d", &hp, &lo, &hi, &level), 4)
                << sum;
        }
        EXPECT_EQ(hp, u.max_hp);
        EXPECT_EQ(level, u.level);
        return std::make_pair(lo, hi);
    };
    const auto speed = numbers();
    const auto& sp = game().build.speed;
    EXPECT_EQ(speed, std::make_pair(static_cast<int>(sp[0]), static_cast<int>(sp[1])));

    m->open_shop();
    h().run_for(0.3);
    ASSERT_TRUE(h().press("ShopCard0"));  // Quick Feet: +1 Speed in every fight
    h().step(1);
    EXPECT_EQ(numbers(), std::make_pair(speed.first + 1, speed.second + 1));
    const int hp_before = game().party.front()->max_hp;
    ASSERT_TRUE(h().press("ShopCard1"));  // +15 max HP on the record, more on the solo unit
    h().step(1);
    EXPECT_GT(game().party.front()->max_hp, hp_before + 15);
    numbers();
    // The grown panel keeps its frame snug around all of its text, frame after frame, with the
    // merchant open and after leaving.
    auto framed = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            h().step(1);
            Node* panel = h().find("PartyPanel");
            ASSERT_NE(panel, nullptr);
            Node* sum = h().find("BuildSummary");
            ASSERT_NE(sum, nullptr);
            const Rect pr = panel->global_rect(), sr = sum->global_rect();
            ASSERT_GE(pr.y + pr.h, sr.y + sr.h) << "frame " << i;
            ASSERT_LE(pr.y + pr.h, sr.y + sr.h + 24) << "frame " << i;
        }
    };
    framed(20);
    shot("builder_party_after_merchant");
    h().press("Leave");
    framed(30);
    numbers();
    shot("builder_party_after_leaving");
}

TEST_P(MapFrames, MerchantKeepsItsGoldRuleAfterAPurchase) {
    game().new_tower_run();
    game().make_shop();
    game().cinders = 1000;
    MapScreen* m = open_map();
    ASSERT_NE(m, nullptr);
    m->open_shop();
    h().run_for(0.3);
    ASSERT_TRUE(h().press("ShopCard0"));
    h().run_for(0.3);
    auto* rule = h().find_as<ColorRect>("PanelRule");
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->color(), UI::GOLD);
    h().render();
    const Rect r = rule->global_rect();
    // A 2-pixel rule is about one row of a small frame: the closest of the rows it covers.
    float nearest = 3;
    for (float y = r.y - 1; y <= r.y + r.h + 1; y += 0.5f)
        nearest = std::min(nearest, distance(design_pixel(r.x + r.w / 2, y), UI::GOLD));
    EXPECT_LT(nearest, 0.25f);
    shot("merchant_after_purchase");
}

TEST_P(MapFrames, SlantedButtonsStayInsideTheirPanels) {
    struct Case {
        const char* name;
        std::function<void(MapScreen*)> open;
    } cases[] = {{"rest", [](MapScreen* m) { m->open_rest(); }},
                 {"merchant", [](MapScreen* m) { m->open_shop(); }},
                 {"abandon", [](MapScreen* m) { m->open_abandon(); }},
                 {"treasure", [](MapScreen* m) { m->open_treasure(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game().new_tower_run();
        game().cinders = 500;
        MapScreen* m = open_map();
        ASSERT_NE(m, nullptr);
        c.open(m);
        h().run_for(0.4);
        shot(std::string("panel_") + c.name);
        Node* panel = h().find("Panel");
        ASSERT_NE(panel, nullptr);
        const Rect pr = panel->global_rect();
        const float pad = static_cast<Panel*>(panel)->box().margin_left;
        int slanted = 0;
        panel->walk([&](Node& n) {
            auto* b = dynamic_cast<Button*>(&n);
            if (!b || !b->is_visible_in_tree()) return;
            const StyleBox& box = b->box(Button::NORMAL);
            if (box.skew == 0) return;
            ++slanted;
            // The slant moves the top edge right and the bottom edge left by skew x height / 2: the
            // shape ends inside the panel's padding like every straight row, and its shadow inside
            // the frame.
            const Rect r = b->global_rect();
            const float lean = box.skew * r.h / 2;
            const float reach = box.shadow_offset.x + box.shadow_size;
            EXPECT_GE(r.x - lean, pr.x + pad - 0.5f) << b->name();
            EXPECT_LE(r.x + r.w + lean, pr.x + pr.w - pad + 0.5f) << b->name();
            EXPECT_LE(r.x + r.w + lean + reach, pr.x + pr.w - 2) << b->name();
        });
        EXPECT_GT(slanted, 0);
    }
}

namespace {

/// Every word the screen shows now, tooltips included, one text a line.
std::string words_on(Node& root) {
    std::string out;
    root.walk([&out](Node& n) {
        if (!n.is_visible_in_tree()) return;
        out += std::string(n.visible_text()) + "\n";
        if (!n.tooltip().empty()) out += n.tooltip() + "\n";
    });
    return out;
}

/// The first word of `text` that speaks to a party, or "".
std::string party_word(const std::string& text) {
    for (const char* w : {"Everyone", "everyone", "Party", "PARTY", "party", "yourselves", "fallen", "Your team",
                          "your team", "each of you"})
        if (text.find(w) != std::string::npos) return w;
    return "";
}

}  // namespace

TEST_F(MapTest, EveryMapTextFollowsTheRunsMode) {
    // Each state in both modes: a tower run speaks to the party, a builder run to its one Sinner.
    struct Case {
        const char* state;
        std::function<void(MapScreen*)> open;
        const char* tower;                // a text the tower run shows
        const char* builder;              // a text the builder run shows ("%s": the Sinner's name)
        RoomType rooms = RoomType::none;  // every middle room of this type, for their tooltips
    } cases[] = {
        {"map and party panel", [](MapScreen*) {}, "PARTY", "BUILD"},
        {"rest rooms", [](MapScreen*) {}, "steel yourselves", "or train instead", RoomType::rest},
        {"fight rooms", [](MapScreen*) {}, "maybe a gift", "maybe an upgrade", RoomType::fight},
        {"elite rooms", [](MapScreen*) {}, "A sure gift", "A strong upgrade", RoomType::elite},
        {"merchant rooms", [](MapScreen*) {}, "gifts and mending", "upgrades and mending", RoomType::shop},
        {"rest", [](MapScreen* m) { m->open_rest(); }, "Everyone heals", "You heal"},
        {"rest taken",
         [this](MapScreen* m) {
             m->open_rest();
             h().run_for(0.3);
             h().press("Choice:Rest");
         },
         "Everyone heals", "You rest by the candles and heal"},
        {"merchant", [](MapScreen* m) { m->open_shop(); }, "Everyone heals", "You heal"},
        {"treasure", [](MapScreen* m) { m->open_treasure(); }, "cinders", "Pick an upgrade"},
        {"abandon", [](MapScreen* m) { m->open_abandon(); }, "Tokens you earned", "%s's build is lost"},
        {"upgrade pick", [](MapScreen* m) { m->open_upgrade("Train"); }, "", "Pick an upgrade for %s"},
    };
    for (const bool builder : {false, true}) {
        for (const Case& c : cases) {
            if (!builder && std::string(c.state) == "upgrade pick") continue;
            SCOPED_TRACE(std::string(builder ? "builder: " : "tower: ") + c.state);
            if (builder)
                game().new_builder_run(Roster::ORDER[2]);
            else
                game().new_tower_run();
            game().cinders = 500;
            if (c.rooms != RoomType::none) retype_middle(game().map, c.rooms);
            MapScreen* m = open_map();
            ASSERT_NE(m, nullptr);
            c.open(m);
            h().run_for(0.4);
            const std::string text = words_on(*m);
            const std::string sinner = Roster::sinner_name(game().build.sinner);
            std::string want = builder ? c.builder : c.tower;
            if (const size_t at = want.find("%s"); at != std::string::npos) want.replace(at, 2, sinner);
            EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
            if (builder) {
                EXPECT_EQ(party_word(text), "") << text;
            }
        }
    }

    // Every event, its choices and what each choice then says, in a builder run.
    game().new_builder_run(Roster::ORDER[2]);
    MapScreen* m = open_map();
    ASSERT_NE(m, nullptr);
    for (const Json& ev : Events::list(true)) {
        for (const Json& choice : ev["choices"]) {
            if (!rec_str(rec_obj(choice, "fx"), "fight").empty()) continue;
            const std::string id = rec_str(ev, "id"), label = rec_str(choice, "label");
            SCOPED_TRACE(id + ": " + label);
            game().cinders = 500;
            game().events_seen.clear();
            for (const Json& other : Events::LIST)
                if (rec_str(other, "id") != id) game().events_seen.push_back(rec_str(other, "id"));
            m->open_event();
            h().run_for(0.3);
            ASSERT_NE(h().find("PanelTitle"), nullptr);
            EXPECT_EQ(text_of(h().find("PanelTitle")), UI::upper(rec_str(ev, "title")));
            EXPECT_EQ(party_word(words_on(*m)), "") << words_on(*m);
            ASSERT_TRUE(h().press("Choice:" + label));
            h().run_for(0.3);
            EXPECT_EQ(party_word(words_on(*m)), "") << words_on(*m);
            m->finish_room();
            h().step(1);
        }
    }
}
