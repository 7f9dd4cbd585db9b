// A first climb played without a pointer: once by keyboard events alone, once by game-controller
// events alone, through the real screens from the main menu to the team, onto the map, through a
// fight (one die planned by focusing its card), past a pause, through the interlude and back.

#include "content/floor_map.hpp"
#include "screen_fixture.hpp"
#include "screens/battle/actor.hpp"
#include "screens/battle/battle.hpp"
#include "screens/interlude.hpp"
#include "screens/main_menu/main_menu.hpp"
#include "screens/map/map.hpp"
#include "screens/pause_menu.hpp"
#include "screens/team.hpp"

#include <functional>

namespace {

enum class Device { KEYBOARD, PAD };

class InputOnlyClimb : public ScreenTest, public ::testing::WithParamInterface<Device> {
protected:
    template <class T>
    T* screen() {
        return dynamic_cast<T*>(h().stage().screen());
    }
    bool pad() const { return GetParam() == Device::PAD; }

    void next() {
        if (pad())
            h().press_pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        else
            h().press_key(SDLK_TAB);
    }
    void accept() {
        if (pad())
            h().press_pad(SDL_CONTROLLER_BUTTON_A);
        else
            h().press_key(SDLK_RETURN);
    }
    void back() {
        if (pad())
            h().press_pad(SDL_CONTROLLER_BUTTON_START);
        else
            h().press_key(SDLK_ESCAPE);
    }

    /// Moves the focus onto `target` the way a player would (Tab, or the right shoulder) and
    /// presses it; false when it cannot be reached.
    bool reach_and_press(Node* target) {
        if (!target) return false;
        for (int i = 0; i < 200 && h().stage().focus() != target; ++i) next();
        if (h().stage().focus() != target) return false;
        accept();
        return true;
    }

    /// The press target of a main-menu item, found by its title.
    Node* menu_item(const std::string& title) {
        for (Node* n = h().find_text(title); n; n = n->parent())
            for (auto& c : n->children())
                if (c->name() == "Button" && dynamic_cast<Button*>(c.get())) return c.get();
        return nullptr;
    }

    bool run_until(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += h().step_seconds()) {
            if (done()) return true;
            h().step();
        }
        return done();
    }
};

}  // namespace

TEST_P(InputOnlyClimb, AFirstClimbWithoutThePointer) {
    ASSERT_TRUE(h().open(ScreenId::MainMenu));
    h().run_for(1.5);
    ASSERT_TRUE(reach_and_press(menu_item("CLIMB THE TOWER")));
    ASSERT_TRUE(run_until([&] { return screen<TeamScreen>() != nullptr; }, 3.0)) << "the menu did not lead to the team";

    h().run_for(1.0);
    ASSERT_TRUE(reach_and_press(h().find("Climb")));
    ASSERT_TRUE(run_until([&] { return screen<MapScreen>() != nullptr; }, 3.0)) << "the team did not open the map";
    EXPECT_EQ(game().party.size(), 6u);

    // A pause on the way: opened and resumed by the same device.
    h().run_for(2.0);
    back();
    ASSERT_NE(PauseMenu::find_open(screen<MapScreen>()), nullptr);
    h().step();
    accept();  // RESUME has the focus
    h().step();
    ASSERT_EQ(PauseMenu::find_open(screen<MapScreen>()), nullptr);
    EXPECT_FALSE(h().stage().paused());

    MapScreen* map = screen<MapScreen>();
    int fight = -1;
    for (int id : game().map.choices())
        if (game().map.node(id)->type == RoomType::fight) fight = id;
    ASSERT_GE(fight, 0);
    ASSERT_TRUE(reach_and_press(map->room_button(fight)));
    ASSERT_TRUE(run_until([&] { return screen<Battle>() != nullptr; }, 5.0)) << "the fight room did not open a battle";

    // The first die planned through its card, with the focus; the rest filled and clashed.
    Battle* b = screen<Battle>();
    ASSERT_TRUE(run_until([&] { return b->planning_open(); }, 10.0));
    ASSERT_NE(b->selected_die(), nullptr);
    Slot* first = b->selected_die();
    ASSERT_TRUE(reach_and_press(h().find("Card2")));
    EXPECT_NE(first->skill, nullptr);
    EXPECT_NE(first->target, nullptr);  // an attack aims itself
    bool ended = run_until(
        [&] {
            Battle* bt = screen<Battle>();
            if (!bt) return true;
            if (bt->planning_open()) {
                if (pad()) {
                    h().press_pad(SDL_CONTROLLER_BUTTON_X);
                    h().press_pad(SDL_CONTROLLER_BUTTON_Y);
                } else {
                    h().press_key(SDLK_a);
                    h().press_key(SDLK_SPACE);
                }
            }
            return false;
        },
        900.0);
    ASSERT_TRUE(ended) << "the battle never ended";
    ASSERT_TRUE(run_until([&] { return screen<Interlude>() != nullptr; }, 5.0));
    h().run_for(1.5);

    if (game().last_result == Outcome::win) {
        ASSERT_TRUE(reach_and_press(h().find("Skip") ? h().find("Skip") : h().find("Continue")));
        ASSERT_TRUE(run_until([&] { return screen<MapScreen>() != nullptr; }, 3.0))
            << "the interlude did not lead back";
        EXPECT_EQ(game().floor_num, 1);
    } else {
        ASSERT_TRUE(reach_and_press(h().find("BackToTitle")));
        ASSERT_TRUE(run_until([&] { return screen<MainMenu>() != nullptr; }, 3.0));
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, InputOnlyClimb, ::testing::Values(Device::KEYBOARD, Device::PAD),
                         [](const auto& info) { return info.param == Device::PAD ? "Pad" : "Keyboard"; });

// A whole turn planned with the keys alone: a card, then an enemy die as its target, for every die.
TEST_P(InputOnlyClimb, ATurnPlannedDieByDieWithTheFocus) {
    game().new_tower_run();
    game().new_map();
    ASSERT_TRUE(h().open(ScreenId::Battle));
    Battle* b = screen<Battle>();
    ASSERT_TRUE(run_until([&] { return b->planning_open(); }, 10.0));
    Unit* foe = b->battle().enemies.front();
    Actor* foe_actor = b->field_actors().at(foe);
    ASSERT_FALSE(foe_actor->dice.empty());
    auto [foe_die, foe_button] = *foe_actor->dice.begin();
    int planned = 0;
    for (int guard = 0; guard < 12 && b->selected_die() && !b->selected_die()->skill; ++guard) {
        Slot* die = b->selected_die();
        ASSERT_TRUE(reach_and_press(h().find("Card1")));
        ASSERT_NE(die->skill, nullptr);
        if (die->skill->is_attack()) {
            ASSERT_TRUE(reach_and_press(foe_button));
            EXPECT_EQ(die->target, foe_die);
        }
        ++planned;
    }
    EXPECT_EQ(static_cast<size_t>(planned), b->battle().ally_slots().size());
    // Clash by the device's own key.
    if (pad())
        h().press_pad(SDL_CONTROLLER_BUTTON_Y);
    else
        h().press_key(SDLK_SPACE);
    EXPECT_FALSE(b->planning_open());
}
