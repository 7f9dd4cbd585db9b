// The pause menu: opened by Escape and the pad's Start on the run and collection screens, holding game
// time still, and leading to settings, the help, the title or out of the run.

#include "screens/pause_menu.hpp"
#include "content/floor_map.hpp"
#include "loop/music_player.hpp"
#include "screen_fixture.hpp"
#include "screens/battle/battle.hpp"
#include "screens/main_menu/main_menu.hpp"
#include "screens/map/map.hpp"
#include "tree/theme.hpp"
#include "ui/settings_panel.hpp"

#include <cstdlib>

namespace {

// The tests drive the menu by keys, pad and named controls, then read the result from the stage:
// its focus, its paused flag and its two clocks. Input is often followed by a step, because some
// changes, such as closing the menu, are only looked for a frame later.
class PauseMenuTest : public ScreenTest {
protected:
    // Looks the menu up afresh on the current screen and gives null when none is open, so it also
    // serves as the condition of the waiting loops.
    PauseMenu* pause() { return PauseMenu::find_open(h().stage().screen()); }
    // The run and its map are made before the screen opens, so that it opens on them; the two
    // seconds let its entrance pass. A failed ASSERT here leaves this helper only, not the test
    // that called it.
    void open_run_screen(ScreenId name) {
        game().new_tower_run();
        game().new_map();
        ASSERT_TRUE(h().open(name));
        h().run_for(2.0);
    }
    // Writes a picture only when GW_SHOT_DIR is set, so an ordinary run leaves no files behind.
    // Callers render first.
    void shot(const std::string& name) {
        if (const char* dir = std::getenv("GW_SHOT_DIR")) h().save_png(std::string(dir) + "/" + name);
    }
};

}  // namespace

TEST_F(PauseMenuTest, EscapeOrStartPausesEveryRunAndCollectionScreen) {
    struct Case {
        ScreenId screen;
        // Whether the screen is opened inside a run; this also decides whether the menu must offer
        // PauseAbandon.
        bool run;
        bool by_pad;
    };
    const Case cases[] = {{ScreenId::Map, true, false},       {ScreenId::Interlude, true, true},
                          {ScreenId::Team, false, false},     {ScreenId::Draw, false, true},
                          {ScreenId::Missions, false, false}, {ScreenId::ForgePick, false, true},
                          {ScreenId::Battle, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(screen_name(c.screen));
        if (c.run) {
            open_run_screen(c.screen);
        } else {
            ASSERT_TRUE(h().open(c.screen));
            h().run_for(1.0);
        }
        // The wait is bounded: if planning has not opened after 600 frames, the test goes on and
        // fails at a check instead of hanging.
        if (c.screen == ScreenId::Battle) {
            // Planning opens after the intro.
            for (int i = 0; i < 600 && !dynamic_cast<Battle*>(h().stage().screen())->planning_open(); ++i) h().step();
        }
        ASSERT_EQ(pause(), nullptr);
        if (c.by_pad)
            h().press_pad(SDL_CONTROLLER_BUTTON_START);
        else
            h().press_key(SDLK_ESCAPE);
        ASSERT_NE(pause(), nullptr);
        EXPECT_TRUE(h().stage().paused());
        EXPECT_TRUE(program().music().ducked());
        // Compared as two booleans, so the button must be there during a run and must be missing
        // on a collection screen.
        EXPECT_EQ(h().find("PauseAbandon") != nullptr, c.run);
        EXPECT_EQ(h().stage().focus(), h().find("PauseResume"));
        // Game time stands still; real time goes on.
        const double game_t = h().stage().game_time(), real_t = h().stage().real_time();
        // Half a second of frames passes with the menu open: the game clock must keep the exact
        // value read before, while the real clock moves on.
        h().run_for(0.5);
        EXPECT_DOUBLE_EQ(h().stage().game_time(), game_t);
        EXPECT_GT(h().stage().real_time(), real_t);
        if (c.screen == ScreenId::Map) {
            h().render();
            shot("pause_map.png");
        }
        // Escape (B) resumes.
        if (c.by_pad)
            h().press_pad(SDL_CONTROLLER_BUTTON_B);
        else
            h().press_key(SDLK_ESCAPE);
        h().step();
        EXPECT_EQ(pause(), nullptr);
        EXPECT_FALSE(h().stage().paused());
        EXPECT_FALSE(program().music().ducked());
        // Resuming has to start the game clock again, not only take the menu away.
        h().run_for(0.2);
        EXPECT_GT(h().stage().game_time(), game_t);
    }
}

TEST_F(PauseMenuTest, AbandonAsksFirstThenEndsTheRun) {
    open_run_screen(ScreenId::Map);
    h().press_key(SDLK_ESCAPE);
    ASSERT_NE(pause(), nullptr);
    h().step();
    // Down to ABANDON RUN by keys, then Enter.
    Node* abandon = h().find("PauseAbandon");
    // Six presses at most, so a menu whose focus never reaches the button fails at the next check
    // instead of looping forever.
    for (int i = 0; i < 6 && h().stage().focus() != abandon; ++i) h().press_key(SDLK_DOWN);
    ASSERT_EQ(h().stage().focus(), abandon);
    h().press_key(SDLK_RETURN);
    h().step();
    ASSERT_NE(h().find("PauseAbandonYes"), nullptr);
    ASSERT_NE(h().stage().focus(), nullptr);
    EXPECT_EQ(h().stage().focus()->name(), "PauseAbandonNo");  // the safe answer first
    // Escape steps back out of the question, not out of the menu.
    h().press_key(SDLK_ESCAPE);
    h().step();
    EXPECT_EQ(h().find("PauseAbandonYes"), nullptr);
    ASSERT_NE(pause(), nullptr);
    // Focus returns to the button that asked the question, which is why Enter alone can ask it
    // again below.
    EXPECT_EQ(h().stage().focus(), abandon);
    h().press_key(SDLK_RETURN);
    h().step();
    // The question opens on PauseAbandonNo, so one step up is needed before Enter can confirm.
    h().press_key(SDLK_UP);
    ASSERT_EQ(h().stage().focus(), h().find("PauseAbandonYes"));
    h().press_key(SDLK_RETURN);
    h().run_for(1.0);
    EXPECT_NE(dynamic_cast<MainMenu*>(h().stage().screen()), nullptr);
    // An empty map is the sign that the run is over; reaching the title alone would not show it.
    EXPECT_TRUE(game().map.empty());
    EXPECT_FALSE(h().stage().paused());
}

TEST_F(PauseMenuTest, SettingsAndHelpOpenFromThePauseMenuAndComeBack) {
    open_run_screen(ScreenId::Map);
    h().press_key(SDLK_ESCAPE);
    h().step();
    ASSERT_TRUE(h().press("PauseSettings"));
    h().step();
    ASSERT_NE(h().find("SettingsPanel"), nullptr);
    h().render();
    shot("pause_settings.png");
    h().press_key(SDLK_ESCAPE);  // closes the settings only
    h().step();
    EXPECT_EQ(h().find("SettingsPanel"), nullptr);
    ASSERT_NE(pause(), nullptr);
    // The focus must come back to the button that opened the panel; the Down press below counts on
    // starting from there.
    EXPECT_EQ(h().stage().focus(), h().find("PauseSettings"));

    h().press_key(SDLK_DOWN);
    EXPECT_EQ(h().stage().focus(), h().find("PauseHelp"));
    h().press_key(SDLK_RETURN);
    h().step();
    ASSERT_NE(h().find_text("Keys and buttons."), nullptr);
    // The help is closed by the pad's B, where the settings were closed by Escape, so both ways
    // back are covered.
    h().press_pad(SDL_CONTROLLER_BUTTON_B);
    h().step();
    EXPECT_EQ(h().find("PauseHowTo"), nullptr);
    EXPECT_EQ(h().stage().focus(), h().find("PauseHelp"));
}

TEST_F(PauseMenuTest, DuringPlaybackThePauseWaitsForTheEndOfTheStep) {
    game().new_tower_run();
    game().new_map();
    ASSERT_TRUE(h().open(ScreenId::Battle));
    auto* b = dynamic_cast<Battle*>(h().stage().screen());
    ASSERT_NE(b, nullptr);
    // During the opening the screen is busy: the menu waits for planning to begin.
    h().step(5);
    // Makes sure that five frames are still within the opening; otherwise the key press would open
    // the menu at once and prove nothing about waiting.
    ASSERT_FALSE(b->planning_open());
    h().press_key(SDLK_ESCAPE);
    EXPECT_EQ(pause(), nullptr);
    // The key press is remembered, not dropped: no second press follows, yet the loop below must
    // see the menu open.
    EXPECT_TRUE(b->pause_pending());
    for (int i = 0; i < 900 && !pause(); ++i) h().step();
    ASSERT_NE(pause(), nullptr);
    EXPECT_TRUE(b->planning_open());
    // The request is used up when the menu opens, so resuming does not bring the menu straight
    // back.
    EXPECT_FALSE(b->pause_pending());
    const double t = h().stage().game_time();
    h().run_for(1.0);
    EXPECT_DOUBLE_EQ(h().stage().game_time(), t);
    h().step();
    ASSERT_TRUE(h().press("PauseResume"));
    h().step();
    EXPECT_EQ(pause(), nullptr);

    // During playback: the step under way finishes first.
    h().press_key(SDLK_a);
    h().press_key(SDLK_SPACE);
    h().step();
    // Confirms that the two keys ended planning and the turn is playing, the state this half of
    // the test needs.
    ASSERT_FALSE(b->planning_open());
    if (b->battle().result != Outcome::none) return;  // decided in one turn: nothing more plays
    h().press_key(SDLK_ESCAPE);
    EXPECT_EQ(pause(), nullptr);
    EXPECT_TRUE(b->pause_pending());
    int frames = 0;
    for (; frames < 900 && !pause(); ++frames) h().step();
    ASSERT_NE(pause(), nullptr);
    // The count starts at 0 and grows by one for each frame stepped, so anything above 0 means the
    // menu did not open on the press itself.
    EXPECT_GT(frames, 0);
    const double t2 = h().stage().game_time();
    h().run_for(1.0);
    EXPECT_DOUBLE_EQ(h().stage().game_time(), t2);
}

// Every screen has a control the keys reach first, and the ring around it shows.
TEST_F(PauseMenuTest, TheFocusRingShowsOnEveryScreen) {
    for (ScreenId name : all_screens()) {
        if (name == ScreenId::Kit) continue;  // the gallery is a developer's page without controls
        SCOPED_TRACE(screen_name(name));
        // Each screen gets a fresh run and map, because the list mixes screens that need a run
        // with those that do not.
        game().new_tower_run();
        game().new_map();
        ASSERT_TRUE(h().open(name));
        h().run_for(2.5);
        // Tab is pressed so that the ring is shown as for a player using keys; the check after it
        // relies on this.
        h().press_key(SDLK_TAB);
        Node* f = h().stage().focus();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(h().stage().focus_visible());
        h().render();
        // The ring's top edge, just above the control's middle.
        const Rect r = f->global_rect();
        const int x = static_cast<int>(r.x + r.w / 2);
        // Samples 1.5 pixels inside the outer end of the gap. With a control at y 500 and a gap of
        // 4, say, 500 - 4 + 1.5 = 497.5, cut to row 497.
        const int y = static_cast<int>(r.y - theme().focus_ring_gap + 1.5f);
        // A control whose top edge lies off the 1920 by 1080 picture has no pixel to read, so only
        // the focus checks apply to it.
        if (x >= 0 && x < 1920 && y >= 0 && y < 1080) {
            const Rgba px = h().pixel(x, y);
            // Strong red with a good share of green is enough for the ring's colour; blue is left
            // open.
            EXPECT_GT(px.r, 0.7f) << f->name();
            EXPECT_GT(px.g, 0.55f) << f->name();
        }
        shot("focus_" + std::string(screen_name(name)) + ".png");
    }
}
