#include "combat/db.hpp"
#include "content/events.hpp"
#include "content/floor_map.hpp"
#include "content/roster.hpp"
#include "tree/button.hpp"
#include "tree/rich_text.hpp"
#include "screens/map/map.hpp"
#include "ui/ui.hpp"
#include "screen_fixture.hpp"

#include <algorithm>
#include <tuple>

namespace {

/// Sets every room of the current map that is neither the stairwell nor the guardian to `type`.
void retype_middle(FloorPlan& map, RoomType type) {
    for (MapNode& n : map.nodes)
        if (n.type != RoomType::start && !is_guardian_room(n.type)) n.type = type;
}

std::string text_of(Node* n) { return n ? std::string(n->visible_text()) : std::string(); }

}  // namespace

class MapTest : public ScreenTest {
protected:
    MapScreen* open_map(double settle = 0.6) {
        EXPECT_TRUE(h().open("map"));
        h().run_for(settle);
        return h().find_as<MapScreen>("MapScreen");
    }
    int first_choice() { return game().map.choices().front(); }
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
        if (c.builder) game().new_builder_run(Roster::ORDER[1]);
        else game().new_tower_run();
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
    const Json build_before = game().build;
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
        if (visited) want = Rgba(0.55f, 0.5f, 0.58f, 0.85f);
        else if (!can && n.col > cur_col) want = Rgba(0.62f, 0.58f, 0.66f, 0.9f), ++checked_ahead;
        else if (!can) want = Rgba(0.3f, 0.27f, 0.33f, 0.7f), ++checked_behind;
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
    auto saved = UI::sound;
    UI::sound = [&heard](const std::string& n, double db, double jitter) { heard.emplace_back(n, db, jitter); };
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
    UI::sound = saved;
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
