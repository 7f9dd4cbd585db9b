// One seeded run played twice: once pressed through the real screens, once by the simulator, each
// on its own game with the same seed. The simulator's choices are pressed on the screens, and after
// every room the two games must hold the same state, the random generator included: both ways of
// playing go through the same run operations, with the same draws, for every room type.

#include "content/events.hpp"
#include "content/floor_map.hpp"
#include "screen_fixture.hpp"
#include "screens/battle/battle.hpp"
#include "screens/interlude.hpp"
#include "screens/map/map.hpp"
#include "sim/run_simulator.hpp"

#include <deque>
#include <filesystem>
#include <set>

namespace {

/// Everything a run carries from room to room, and where the generator stands.
Json snapshot(const Game& g) {
    Json party = Json::array();
    for (const auto& u : g.party) {
        party.push_back(Json{{"name", u->name},
                             {"hp", u->hp},
                             {"max_hp", u->max_hp},
                             {"level", u->level},
                             {"dice", u->dice},
                             {"stagger", u->stagger_marks}});
    }
    Rng peek = g.rng;
    return Json{{"mode", g.mode},
                {"floor", g.floor_num},
                {"gifts", g.gifts},
                {"last_result", g.last_result},
                {"resources", g.resources},
                {"build", Json(g.build)},
                {"exit_door", g.exit_door},
                {"map", g.map},
                {"room", g.room},
                {"cinders", g.cinders},
                {"level_bonus", g.level_bonus},
                {"events_seen", g.events_seen},
                {"shop", g.shop},
                {"last_cinders", g.last_cinders},
                {"tokens", g.tokens},
                {"stats", g.stats},
                {"party", party},
                {"rng", peek.next_u64()}};
}

class RunPathsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::filesystem::create_directories(user_dir() + "/sim");
        GameSetup setup;
        setup.user_dir = user_dir() + "/sim";
        setup.seed = 1;
        sim_game_ = std::make_unique<Game>(std::move(setup));
    }
    void TearDown() override {
        sim_game_.reset();
        ScreenTest::TearDown();
    }

    template <class T>
    T* screen() {
        return dynamic_cast<T*>(h().stage().screen());
    }

    bool exists(const std::string& name) { return h().find(name) != nullptr; }

    /// Presses the screens until they have done what the simulator's moves of one room say, and
    /// the screens rest: on the map with no panel open, or on the interlude at the run's end.
    /// Returns false when the run is over on the screens.
    bool follow(std::deque<std::string> moves) {
        for (double t = 0; t < 900.0; t += h().step_seconds()) {
            h().step();
            if (auto* b = screen<Battle>()) {
                for (int i = 0; i < 3 && b->playback_speed() < 4.0; ++i) h().press(b->speed_button);
                if (b->planning_open() && b->battle().result == Outcome::none) {
                    h().press("AutoButton");
                    h().press("ClashButton");
                }
                continue;
            }
            if (screen<Interlude>()) {
                if (exists("BackToTitle") || exists("Forge")) return false;  // lost, or the tower climbed
                if (exists("ExitDoor")) {
                    if (!moves.empty() && moves.front() == "exit door") return false;
                    h().press("KeepClimbing");
                } else if (Node* row = h().find("Choices")) {
                    if (!moves.empty() && moves.front() == "pick 0" && !row->children().empty()) {
                        if (h().press(row->children().front().get())) moves.pop_front();
                    } else {
                        h().press("Skip");
                    }
                } else {
                    h().press("Continue");
                }
                continue;
            }
            auto* m = screen<MapScreen>();
            if (!m || m->walking() || exists("GoCover")) continue;  // walking, or leaving for a battle
            if (!m->open_panel()) {
                const std::vector<int> open = game().map.choices();
                const bool ready = !open.empty() && m->can_enter(open.front());
                if (!ready) continue;
                if (moves.empty()) return true;
                const std::string move = moves.front();
                if (move.rfind("room ", 0) == 0 && h().press(m->room_button(std::stoi(move.substr(5))))) {
                    rooms.insert(game().map.node(std::stoi(move.substr(5)))->type);
                    moves.pop_front();
                }
                continue;
            }
            const std::string move = moves.empty() ? std::string() : moves.front();
            std::string press;
            if (move == "rest")
                press = "Choice:Rest";
            else if (move == "steel")
                press = "Choice:Steel yourselves";
            else if (move == "train")
                press = "Choice:Train";
            else if (move == "mend")
                press = "Mending";
            else if (move.rfind("buy ", 0) == 0)
                press = "ShopCard" + move.substr(4);
            else if (move == "pick 0" && exists("Offer0"))
                press = "Offer0";
            else if (move.rfind("choice ", 0) == 0)
                press = "Choice:" + choice_label(std::stoul(move.substr(7)));
            if (!press.empty()) {
                if (exists(press) && h().press(press)) moves.pop_front();
                continue;
            }
            // What the simulator does without a choice: leave, look inside, read on, or skip.
            for (const char* name : {"Choice:Look inside", "Skip", "Leave", "Continue"}) {
                if (exists(name)) {
                    h().press(name);
                    break;
                }
            }
        }
        ADD_FAILURE() << "the screens did not follow the moves";
        return false;
    }

    /// The label of choice i of the event just met.
    std::string choice_label(size_t i) {
        const std::string id = game().events_seen.empty() ? "" : game().events_seen.back();
        for (const Json& e : Events::LIST)
            if (rec_str(e, "id") == id && i < rec_arr(e, "choices").size()) return rec_str(e["choices"][i], "label");
        return "";
    }

    /// Plays up to `max_rooms` rooms of one run both ways, comparing the games after each room.
    void play_both(Mode mode, uint64_t seed, int max_rooms) {
        game().rng.seed_with(seed);
        sim_game_->rng.seed_with(seed);
        RunSimulator sim(*sim_game_, SimPolicy::automatic);
        sim.start_run(mode, "koi");
        if (mode == Mode::builder)
            game().new_builder_run("koi");
        else
            game().new_tower_run();
        ASSERT_EQ(snapshot(game()).dump(1), snapshot(*sim_game_).dump(1));
        ASSERT_TRUE(h().open(ScreenId::Map));
        RunOutcome out;
        for (int room = 0; room < max_rooms; ++room) {
            const size_t before = sim.moves.size();
            const bool sim_goes_on = sim.play_room(out);
            std::deque<std::string> moves(sim.moves.begin() + static_cast<std::ptrdiff_t>(before), sim.moves.end());
            const bool screens_go_on = follow(moves);
            ASSERT_EQ(snapshot(game()).dump(1), snapshot(*sim_game_).dump(1)) << mode_key(mode) << " room " << room;
            ASSERT_EQ(screens_go_on, sim_goes_on) << mode_key(mode) << " room " << room;
            if (!sim_goes_on) break;
        }
    }

    std::set<RoomType> rooms;  // room types the screens entered

private:
    std::unique_ptr<Game> sim_game_;
};

}  // namespace

TEST_F(RunPathsTest, ScreensAndSimulatorPlayTheSameRun) {
    play_both(Mode::tower, 12, 40);
    play_both(Mode::builder, 5, 40);
    for (RoomType type : {RoomType::fight, RoomType::elite, RoomType::event, RoomType::rest, RoomType::shop,
                          RoomType::treasure, RoomType::guardian})
        EXPECT_TRUE(rooms.count(type)) << "no " << room_key(type) << " room was played; choose other seeds";
}
