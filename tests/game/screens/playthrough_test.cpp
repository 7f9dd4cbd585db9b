// A newcomer's first climb, pressed through the real screens: from the main menu to the team, onto
// the map, into a fight won or lost by AUTO and CLASH!, through the interlude and on to wherever it
// leads. Each screen has its own tests; this one checks that they hand over to each other.

#include "content/floor_map.hpp"
#include "loop/music_player.hpp"
#include "platform/files.hpp"
#include "screen_fixture.hpp"
#include "screens/battle/battle.hpp"
#include "screens/interlude.hpp"
#include "screens/main_menu/main_menu.hpp"
#include "screens/map/map.hpp"
#include "screens/team.hpp"

#include <cmath>
#include <functional>

namespace {

class PlaythroughTest : public ScreenTest {
protected:
    template <class T>
    T* screen() {
        return dynamic_cast<T*>(h().stage().screen());
    }

    /// Clicks where a player sees this text, whatever element takes the click there.
    bool click_text(const std::string& text) {
        Node* n = h().find_text(text);
        if (!n) return false;
        const Rect r = n->global_rect();
        h().click_at({r.x + r.w / 2, r.y + r.h / 2});
        return true;
    }

    /// Steps frames until `done` holds or `seconds` of game time have passed.
    bool run_until(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += h().step_seconds()) {
            if (done()) return true;
            h().step();
        }
        return done();
    }

    /// Plays the open battle to its end by pressing AUTO and CLASH! whenever planning is open.
    bool win_or_lose_battle() {
        return run_until(
            [&] {
                Battle* b = screen<Battle>();
                if (!b) return true;  // the battle handed over
                if (b->planning_open()) {
                    h().press("AutoButton");
                    h().press("ClashButton");
                }
                return false;
            },
            900.0);
    }
};

}  // namespace

TEST_F(PlaythroughTest, FromTheMenuThroughAFightAndBack) {
    ASSERT_TRUE(h().open(ScreenId::MainMenu));
    h().run_for(1.5);
    ASSERT_TRUE(click_text("CLIMB THE TOWER"));
    ASSERT_TRUE(run_until([&] { return screen<TeamScreen>() != nullptr; }, 3.0)) << "the menu did not lead to the team";

    h().run_for(1.0);
    ASSERT_TRUE(h().press("Climb"));
    ASSERT_TRUE(run_until([&] { return screen<MapScreen>() != nullptr; }, 3.0)) << "the team did not open the map";
    EXPECT_EQ(game().mode, Mode::tower);
    EXPECT_EQ(game().party.size(), 6u);

    // Walk into the first fight the map offers (floor 1's first column always holds one).
    h().run_for(2.0);
    MapScreen* map = screen<MapScreen>();
    int fight = -1;
    for (int id : game().map.choices()) {
        if (game().map.node(id)->type == RoomType::fight) fight = id;
    }
    ASSERT_GE(fight, 0);
    ASSERT_TRUE(h().press(map->room_button(fight)));
    ASSERT_TRUE(run_until([&] { return screen<Battle>() != nullptr; }, 5.0)) << "the fight room did not open a battle";

    ASSERT_TRUE(win_or_lose_battle()) << "the battle never ended";
    ASSERT_TRUE(run_until([&] { return screen<Interlude>() != nullptr; }, 5.0))
        << "the battle did not lead to the interlude";
    ASSERT_NE(game().last_result, Outcome::none);
    h().run_for(1.5);

    if (game().last_result == Outcome::win) {
        // A gift may be offered after a fight: skipping it moves on, as BACK TO THE MAP does.
        ASSERT_TRUE(h().press(h().find("Skip") ? "Skip" : "Continue"));
        ASSERT_TRUE(run_until([&] { return screen<MapScreen>() != nullptr; }, 3.0))
            << "the interlude did not lead back";
        EXPECT_EQ(game().floor_num, 1);
        EXPECT_GT(game().stat("wins") + game().cinders, 0);
    } else {
        ASSERT_TRUE(h().press("BackToTitle"));
        ASSERT_TRUE(run_until([&] { return screen<MainMenu>() != nullptr; }, 3.0));
        EXPECT_TRUE(game().map.empty());
    }
}

// The same climb with the music on a recorder: each screen's track in order, each change a
// cross-fade, the stinger of the fight's end ducking whatever plays and letting it come back.
TEST_F(PlaythroughTest, EveryScreenOfTheClimbPlaysItsTrack) {
    RecordingMusic out;
    auto file = [](const std::string& name) { return Files::data_path(MusicPlayer::file_of(name)); };
    out.lengths[file("victory")] = 7.0;
    out.lengths[file("defeat")] = 9.0;
    program().music().set_output(&out);

    ASSERT_TRUE(h().open(ScreenId::MainMenu));
    h().run_for(1.5);
    ASSERT_TRUE(click_text("CLIMB THE TOWER"));
    ASSERT_TRUE(run_until([&] { return screen<TeamScreen>() != nullptr; }, 3.0));
    h().run_for(1.0);
    ASSERT_TRUE(h().press("Climb"));
    ASSERT_TRUE(run_until([&] { return screen<MapScreen>() != nullptr; }, 3.0));
    h().run_for(2.0);
    int fight = -1;
    for (int id : game().map.choices())
        if (game().map.node(id)->type == RoomType::fight) fight = id;
    ASSERT_GE(fight, 0);
    ASSERT_TRUE(h().press(screen<MapScreen>()->room_button(fight)));
    ASSERT_TRUE(run_until([&] { return screen<Battle>() != nullptr; }, 5.0));
    ASSERT_TRUE(win_or_lose_battle());
    ASSERT_TRUE(run_until([&] { return screen<Interlude>() != nullptr; }, 5.0));
    const bool won = game().last_result == Outcome::win;
    h().run_for(10.0);  // the stinger rings out
    if (won) {
        ASSERT_TRUE(h().press(h().find("Skip") ? "Skip" : "Continue"));
        ASSERT_TRUE(run_until([&] { return screen<MapScreen>() != nullptr; }, 3.0));
    } else {
        ASSERT_TRUE(h().press("BackToTitle"));
        ASSERT_TRUE(run_until([&] { return screen<MainMenu>() != nullptr; }, 3.0));
    }
    h().run_for(1.0);
    EXPECT_EQ(program().music().track(), won ? "tower_map" : "title");
    program().music().set_output(nullptr);

    using Kind = RecordingMusic::Kind;
    std::vector<std::string> started;
    for (const RecordingMusic::Call& c : out.calls)
        if (c.kind == Kind::START) started.push_back(c.path);
    // The team screen keeps the title's track; the interlude after a won fight is the map's
    // place, and so is the map it leads back to; a lost one leaves the defeat to ring alone.
    const std::vector<std::string> expected =
        won ? std::vector<std::string>{file("title"), file("tower_map"), file("battle"), file("victory"),
                                       file("tower_map")}
            : std::vector<std::string>{file("title"), file("tower_map"), file("battle"), file("defeat"), file("title")};
    EXPECT_EQ(started, expected);

    // Every track after the first fades in over the cross-fade while the one before fades out.
    int loops = 0;
    for (size_t i = 0; i < out.calls.size(); ++i) {
        const RecordingMusic::Call& c = out.calls[i];
        if (c.kind != Kind::START || !c.loop) continue;
        EXPECT_DOUBLE_EQ(c.seconds, MusicPlayer::FADE) << c.path;
        if (loops++ == 0) continue;
        bool faded = false;
        for (size_t j = 0; j < i; ++j) {
            const RecordingMusic::Call& f = out.calls[j];
            if (f.kind == Kind::FADE && f.then_stop && f.gain == 0.0 && f.seconds == MusicPlayer::FADE && j + 1 == i)
                faded = true;
        }
        EXPECT_TRUE(faded) << "no cross-fade into " << c.path;
    }

    // The stinger ducked the battle's track at once and the music came back to full after it.
    const std::string stinger = won ? file("victory") : file("defeat");
    size_t at = 0;
    while (at < out.calls.size() && out.calls[at].path != stinger) ++at;
    ASSERT_LT(at + 1, out.calls.size());
    EXPECT_EQ(out.calls[at + 1].path, file("battle"));
    // Gains are relative to the music volume the settings gave the player.
    const double full = program().music().music_volume() * program().music().music_volume();
    EXPECT_NEAR(out.calls[at + 1].gain, full * std::pow(10.0, MusicPlayer::STINGER_DUCK_DB / 20.0), 1e-9);
    bool returned = false;
    for (size_t j = at + 2; j < out.calls.size(); ++j)
        if (out.calls[j].kind == Kind::FADE && !out.calls[j].then_stop && std::abs(out.calls[j].gain - full) < 1e-9)
            returned = true;
    EXPECT_TRUE(returned || !won) << "the map's track never came back from under the stinger";
}
