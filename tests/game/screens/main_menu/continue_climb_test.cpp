// A climb continued after quitting, through the real screens: start a climb, win a fight, quit,
// start the game again, CONTINUE CLIMB, and stand on the same floor with the same rooms visited and
// the same party HP. Also: a battle left half-way opens again from its start, a new climb asks
// first, and a saved climb that cannot be restored is said once.

#include "content/floor_map.hpp"
#include "run/game.hpp"
#include "screens/battle/battle.hpp"
#include "screens/interlude.hpp"
#include "screens/main_menu/main_menu.hpp"
#include "screens/map/map.hpp"
#include "screens/team.hpp"
#include "start/program.hpp"
#include "support/screen_harness.hpp"
#include "tree/screen_stage.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace {

class ContinueClimbTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/gw_continue_XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        ASSERT_NE(made, nullptr);
        dir_ = made;
        start();
    }
    void TearDown() override {
        quit();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    /// Starts the program on the test's user folder, as a player starting the game.
    void start() {
        harness_ = std::make_unique<ScreenHarness>();
        ASSERT_TRUE(harness_->can_draw());
        Options opts;
        opts.user_dir = dir_;
        program_ = std::make_unique<Program>(opts, true, seed_);
        program_->attach(harness_->stage());
        harness_->use(program_->app());
    }
    /// Closes the window: whatever the run had not saved is gone.
    void quit() {
        harness_.reset();
        program_.reset();
    }

    ScreenHarness& h() { return *harness_; }
    Game& game() { return program_->game(); }
    template <class T>
    T* screen() {
        return dynamic_cast<T*>(h().stage().screen());
    }
    bool run_until(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += h().step_seconds()) {
            if (done()) return true;
            h().step();
        }
        return done();
    }
    /// Presses the menu item `name` (its invisible button).
    bool press_item(const std::string& name) {
        Node* item = h().find(name);
        return item && h().press(item->find("Button"));
    }
    std::string item_sub(const std::string& name) {
        Node* item = h().find(name);
        auto* l = item ? item->find_as<Label>("Sub") : nullptr;
        return l ? l->text() : "";
    }

    /// From the menu through the team screen onto the map of a new tower climb.
    void start_climb() {
        ASSERT_TRUE(h().open(MainMenu::SCREEN));
        h().run_for(1.2);
        ASSERT_TRUE(press_item("ClimbItem"));
        ASSERT_TRUE(run_until([&] { return screen<TeamScreen>() != nullptr; }, 3.0));
        h().run_for(0.8);
        ASSERT_TRUE(h().press("Climb"));
        ASSERT_TRUE(run_until([&] { return screen<MapScreen>() != nullptr; }, 3.0));
        h().run_for(1.0);
    }
    /// Walks into a fight room from the map and waits for its battle.
    void walk_into_fight() {
        MapScreen* map = screen<MapScreen>();
        ASSERT_NE(map, nullptr);
        int fight = -1;
        for (int id : game().map.choices())
            if (game().map.node(id)->type == RoomType::fight) fight = id;
        ASSERT_GE(fight, 0);
        ASSERT_TRUE(h().press(map->room_button(fight)));
        ASSERT_TRUE(run_until([&] { return screen<Battle>() != nullptr; }, 5.0));
    }
    /// Fills every die and clashes, turn after turn, until the battle hands over to the interlude.
    void fight_it_out() {
        ASSERT_TRUE(run_until(
            [&] {
                Battle* b = screen<Battle>();
                if (!b) return true;
                if (b->planning_open()) {
                    h().press_key(SDLK_a);
                    h().press_key(SDLK_SPACE);
                }
                return false;
            },
            900.0));
        ASSERT_TRUE(run_until([&] { return screen<Interlude>() != nullptr; }, 5.0));
        h().run_for(1.0);
    }
    /// What the map shows of the run.
    Json on_the_map() {
        Json hp = Json::array();
        for (size_t i = 0; i < game().party.size(); ++i) {
            auto* l = h().find_as<Label>("PartyHp" + std::to_string(i));
            hp.push_back(l ? l->text() : "?");
        }
        return Json{{"floor", game().floor_num}, {"visited", game().map.visited}, {"cur", game().map.cur}, {"hp", hp}};
    }

    std::string dir_;
    uint64_t seed_ = 4321;

private:
    std::unique_ptr<ScreenHarness> harness_;
    std::unique_ptr<Program> program_;
};

}  // namespace

TEST_F(ContinueClimbTest, AWonFightIsStillWonAfterQuittingAndContinuing) {
    ASSERT_TRUE(h().open(MainMenu::SCREEN));
    h().run_for(1.2);
    EXPECT_EQ(h().find("ContinueItem"), nullptr);  // nothing saved yet
    start_climb();
    walk_into_fight();
    fight_it_out();
    ASSERT_EQ(game().last_result, Outcome::win);
    ASSERT_TRUE(h().press(h().find("Skip") ? "Skip" : "Continue"));
    ASSERT_TRUE(run_until([&] { return screen<MapScreen>() != nullptr; }, 3.0));
    h().run_for(1.0);
    const Json before = on_the_map();
    ASSERT_EQ(before["visited"].size(), 2u);

    quit();
    start();
    ASSERT_TRUE(h().open(MainMenu::SCREEN));
    h().run_for(1.2);
    ASSERT_NE(h().find("ContinueItem"), nullptr);
    EXPECT_EQ(item_sub("ContinueItem").rfind("Tower climb \u00b7 floor 1 of 10", 0), 0u) << item_sub("ContinueItem");
    ASSERT_TRUE(press_item("ContinueItem"));
    ASSERT_TRUE(run_until([&] { return screen<MapScreen>() != nullptr; }, 3.0));
    h().run_for(1.0);
    EXPECT_EQ(on_the_map(), before);
    EXPECT_EQ(h().find("PanelLayer"), nullptr);  // no room was left open
}

TEST_F(ContinueClimbTest, ABattleLeftHalfWayOpensAgainFromItsStart) {
    // A seed whose first fight lasts more than one turn.
    quit();
    seed_ = 1;
    start();
    start_climb();
    walk_into_fight();
    Battle* b = screen<Battle>();
    ASSERT_TRUE(run_until([&] { return b->planning_open(); }, 10.0));
    Json foes = Json::array();
    for (const Unit* u : b->battle().enemies) foes.push_back(Json::array({u->id, u->hp, u->max_hp}));
    const int first_turn = b->battle().turn;
    // One turn fought, then the window closes.
    ASSERT_TRUE(run_until(
        [&] {
            if (screen<Battle>() != b) return true;
            if (!b->planning_open()) return false;
            if (b->battle().turn > first_turn) return true;
            h().press_key(SDLK_a);
            h().press_key(SDLK_SPACE);
            return false;
        },
        60.0));
    ASSERT_EQ(screen<Battle>(), b) << "the battle ended in its first turn; choose another seed";

    quit();
    start();
    ASSERT_TRUE(h().open(MainMenu::SCREEN));
    h().run_for(1.2);
    ASSERT_TRUE(press_item("ContinueItem"));
    ASSERT_TRUE(run_until([&] { return screen<Battle>() != nullptr; }, 3.0));
    b = screen<Battle>();
    ASSERT_TRUE(run_until([&] { return b->planning_open(); }, 10.0));
    Json again = Json::array();
    for (const Unit* u : b->battle().enemies) again.push_back(Json::array({u->id, u->hp, u->max_hp}));
    EXPECT_EQ(again, foes);
    EXPECT_EQ(b->battle().turn, first_turn);
    for (const auto& u : game().party) EXPECT_EQ(u->hp, u->max_hp) << u->name;  // as the party entered
}

TEST_F(ContinueClimbTest, ANewClimbAsksBeforeTheSavedOneIsReplaced) {
    start_climb();
    const std::string saved = Json(game().map).dump();
    quit();
    start();
    ASSERT_TRUE(h().open(MainMenu::SCREEN));
    h().run_for(1.2);
    for (const char* item : {"ClimbItem", "BuildItem"}) {
        ASSERT_TRUE(press_item(item));
        h().run_for(0.3);
        MainMenu* m = screen<MainMenu>();
        ASSERT_NE(m, nullptr) << item;
        ASSERT_NE(m->confirm_overlay(), nullptr) << item;
        ASSERT_TRUE(h().press("KeepSavedClimb"));
        h().run_for(0.3);
        EXPECT_EQ(m->confirm_overlay(), nullptr) << item;
        EXPECT_EQ(screen<MainMenu>(), m) << item;
    }
    // Through SINNERS & IDS nobody asked yet: the team screen's start asks.
    ASSERT_TRUE(press_item("SinnersItem"));
    ASSERT_TRUE(run_until([&] { return screen<TeamScreen>() != nullptr; }, 3.0));
    h().run_for(0.5);
    ASSERT_TRUE(h().press("Climb"));
    h().run_for(0.3);
    ASSERT_NE(h().find("NewClimbConfirm"), nullptr);
    ASSERT_TRUE(h().press("KeepSavedClimb"));
    h().run_for(0.3);
    EXPECT_EQ(h().find("NewClimbConfirm"), nullptr);
    EXPECT_NE(screen<TeamScreen>(), nullptr);
    EXPECT_EQ(Json(game().map).dump(), saved);

    ASSERT_TRUE(h().open(MainMenu::SCREEN));
    h().run_for(1.2);
    ASSERT_TRUE(press_item("ClimbItem"));
    h().run_for(0.3);
    ASSERT_TRUE(h().press("StartNewClimb"));
    ASSERT_TRUE(run_until([&] { return screen<TeamScreen>() != nullptr; }, 3.0));
    // Nothing is dropped until the new climb starts.
    EXPECT_EQ(Json(game().map).dump(), saved);
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/run.json"));
    // Agreed at the menu: the start does not ask again.
    h().run_for(0.5);
    ASSERT_TRUE(h().press("Climb"));
    h().run_for(0.3);
    EXPECT_EQ(h().find("NewClimbConfirm"), nullptr);
    ASSERT_TRUE(run_until([&] { return screen<MapScreen>() != nullptr; }, 3.0));
    EXPECT_NE(Json(game().map).dump(), saved);
}

TEST_F(ContinueClimbTest, ASavedClimbThatCannotBeRestoredIsSaidOnce) {
    quit();
    { std::ofstream(dir_ + "/run.json") << R"({"version":1,"at":"map","mode":"tower","floor":)"; }
    start();
    ASSERT_TRUE(h().open(MainMenu::SCREEN));
    h().run_for(1.2);
    EXPECT_NE(h().find("RunNotRestored"), nullptr);
    EXPECT_EQ(h().find("ContinueItem"), nullptr);
    ASSERT_TRUE(h().open(MainMenu::SCREEN));
    h().run_for(0.5);
    EXPECT_EQ(h().find("RunNotRestored"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/run.json"));
}
