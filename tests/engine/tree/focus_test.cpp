/*
 * Sends keys, pad buttons, stick moves and clicks through a Harness and checks where the stage's
 * focus lands and which buttons count a press. Each test builds its own Grid, whose six buttons
 * stand in tree order row by row, so b[4] is r1c1, the middle of the lower row. Focus and the
 * stick's state carry over from one input to the next, so the order of inputs within a test
 * matters.
 */
#include "loop/harness.hpp"
#include "tree/button.hpp"
#include "tree/theme.hpp"
#include "tree/widgets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 3 x 2 grid of buttons, named "r<row>c<col>", 200 wide with gaps, counting their presses.
struct Grid {
    Harness h;
    std::vector<Button*> b;
    std::vector<int> presses = std::vector<int>(6, 0);
    Grid() {
        auto screen = std::make_unique<Node>("screen");
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) {
                Button* x = screen->make<Button>("B" + std::to_string(row * 3 + col));
                x->set_name("r" + std::to_string(row) + "c" + std::to_string(col));
                x->set_rect({100.0f + col * 300, 100.0f + row * 200, 200, 80});
                const int i = row * 3 + col;
                // The slot holds `this` and adds to `presses`, so a Grid has to stay where it was
                // built: a copy or a move would leave the slots counting into the old one.
                x->pressed.connect([this, i] { ++presses[i]; });
                // The tree owns the buttons. These plain pointers stay good when the screen is
                // moved into the harness below, since that hands over the ownership and leaves the
                // nodes in place.
                b.push_back(x);
            }
        h.open(std::move(screen));
    }
    Node* focus() { return h.stage().focus(); }
};

}  // namespace

TEST(Focus, ArrowsMoveToTheNearestControlInThatDirection) {
    Grid g;
    EXPECT_EQ(g.focus(), nullptr);
    EXPECT_FALSE(g.h.stage().focus_visible());
    struct Step {
        SDL_Keycode key;
        const char* lands;
    };
    const std::vector<Step> steps = {
        {SDLK_DOWN, "r0c0"},                                               // nothing focused: the first control
        {SDLK_RIGHT, "r0c1"}, {SDLK_RIGHT, "r0c2"}, {SDLK_RIGHT, "r0c2"},  // the edge holds
        {SDLK_DOWN, "r1c2"},  {SDLK_LEFT, "r1c1"},  {SDLK_UP, "r0c1"},    {SDLK_UP, "r0c1"},
    };
    for (const Step& s : steps) {
        g.h.press_key(s.key);
        ASSERT_NE(g.focus(), nullptr);
        EXPECT_EQ(g.focus()->name(), s.lands) << SDL_GetKeyName(s.key);
    }
    EXPECT_TRUE(g.h.stage().focus_visible());
}

TEST(Focus, TabWalksTreeOrderAndWraps) {
    Grid g;
    g.h.press_key(SDLK_TAB);
    EXPECT_EQ(g.focus(), g.b[0]);
    // Five more steps reach the last of the six buttons, and the one after wraps to the first.
    for (int i = 1; i < 6; ++i) g.h.press_key(SDLK_TAB);
    EXPECT_EQ(g.focus(), g.b[5]);
    g.h.press_key(SDLK_TAB);
    EXPECT_EQ(g.focus(), g.b[0]);
    g.h.press_key(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(g.focus(), g.b[5]);
}

TEST(Focus, EnterSpaceAndPadAPressTheFocusedButtonButNotADisabledOne) {
    Grid g;
    g.h.press_key(SDLK_TAB);
    g.h.press_key(SDLK_RETURN);
    g.h.press_key(SDLK_SPACE);
    g.h.press_key(SDLK_KP_ENTER);
    g.h.press_pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(g.presses[0], 4);
    g.b[1]->set_disabled(true);
    g.h.press_key(SDLK_TAB);  // skips the disabled one
    EXPECT_EQ(g.focus(), g.b[2]);
    // Tab passes over the disabled button, so the focus is put there by hand to show that Enter
    // does not press it either.
    g.h.stage().set_focus(g.b[1]);
    g.h.press_key(SDLK_RETURN);
    EXPECT_EQ(g.presses[1], 0);
}

TEST(Focus, PadDpadStickAndShouldersNavigate) {
    Grid g;
    // With nothing focused the first push only picks the first control; the second one moves.
    g.h.press_pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(g.focus(), g.b[0]);
    g.h.press_pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(g.focus(), g.b[1]);
    g.h.press_pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(g.focus(), g.b[2]);
    g.h.press_pad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(g.focus(), g.b[1]);
    // The stick counts once per push: held past the line it does not repeat, back near the
    // centre it re-arms.
    g.h.move_stick(SDL_CONTROLLER_AXIS_LEFTY, 0.9f);
    EXPECT_EQ(g.focus(), g.b[4]);
    g.h.move_stick(SDL_CONTROLLER_AXIS_LEFTY, 1.0f);
    g.h.move_stick(SDL_CONTROLLER_AXIS_LEFTX, 0.2f);
    EXPECT_EQ(g.focus(), g.b[4]);
    g.h.move_stick(SDL_CONTROLLER_AXIS_LEFTY, 0.1f);
    g.h.move_stick(SDL_CONTROLLER_AXIS_LEFTY, -0.8f);
    EXPECT_EQ(g.focus(), g.b[1]);
    // The vertical axis is still pushed to -0.8 here, yet the horizontal push counts: one axis
    // held past the line does not block the other.
    g.h.move_stick(SDL_CONTROLLER_AXIS_LEFTX, -0.7f);
    EXPECT_EQ(g.focus(), g.b[0]);
}

TEST(Focus, AModalScopeKeepsTheFocusAndTheKeysToItself) {
    Grid g;
    int screen_keys = 0;
    // Returning false leaves the key unhandled, so this handler counts keys without using them up.
    g.h.stage().screen()->set_key_handler([&](const InputEvent&) {
        ++screen_keys;
        return false;
    });
    g.h.press_key(SDLK_x);
    EXPECT_EQ(screen_keys, 1);

    Node* modal = g.h.stage().screen()->make<Node>("modal");
    modal->set_focus_scope(true);
    Button* ok = modal->make<Button>("OK");
    ok->set_rect({800, 700, 200, 80});
    Button* no = modal->make<Button>("NO");
    no->set_rect({1100, 700, 200, 80});
    int escapes = 0;
    modal->set_key_handler([&](const InputEvent& ev) {
        if (ev.key != SDLK_ESCAPE) return false;
        ++escapes;
        return true;
    });
    g.h.step();
    g.h.press_key(SDLK_UP);
    EXPECT_EQ(g.focus(), ok);  // the grid beneath is out of reach
    g.h.press_key(SDLK_RIGHT);
    EXPECT_EQ(g.focus(), no);
    g.h.press_key(SDLK_TAB);
    EXPECT_EQ(g.focus(), ok);
    g.h.press_pad(SDL_CONTROLLER_BUTTON_B);
    // The scope's handler turns x down by returning false, and still the key must not go on to the
    // screen. The one escape counted is the pad's B, which arrives as the Escape key.
    g.h.press_key(SDLK_x);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(screen_keys, 1);  // nothing reached the screen while the scope was shown

    modal->hide();
    g.h.step();
    g.h.press_key(SDLK_DOWN);
    EXPECT_EQ(screen_keys, 2);
    ASSERT_NE(g.focus(), nullptr);
    EXPECT_NE(g.focus()->parent(), modal);
}

TEST(Focus, TheRingShowsAfterKeysAndGoesWithTheNextClick) {
    Grid g;
    ASSERT_TRUE(g.h.can_draw());
    const Rect r = g.b[0]->global_rect();
    // A point over the middle of the button's top edge, out by the ring's gap and 1.5 pixels back
    // in, where the ring's stroke is expected.
    const int x = static_cast<int>(r.x + r.w / 2), y = static_cast<int>(r.y - theme().focus_ring_gap + 1.5f);
    g.h.render();
    const Rgba before = g.h.pixel(x, y);
    g.h.press_key(SDLK_TAB);
    g.h.render();
    const Rgba ring = g.h.pixel(x, y);
    EXPECT_GT(ring.r, 0.8f);
    EXPECT_GT(ring.g, 0.6f);
    EXPECT_NE(ring, before);
    // The grid ends at x 900 and y 380, so this click lands on no button.
    g.h.click_at({1700, 1000});
    g.h.render();
    EXPECT_FALSE(g.h.stage().focus_visible());
    EXPECT_EQ(g.h.pixel(x, y), before);
}

TEST(Focus, KeysStartAtTheScreensDefaultControl) {
    for (SDL_Keycode k : {SDLK_TAB, SDLK_DOWN, SDLK_LEFT}) {
        // Each key gets a fresh grid, because the default control is where keys start only while
        // nothing is focused.
        Grid g;
        g.b[4]->set_default_focus(true);
        g.h.press_key(k);
        EXPECT_EQ(g.focus(), g.b[4]) << SDL_GetKeyName(k);
    }
    Grid g;
    g.b[4]->set_default_focus(true);
    g.h.press_pad(SDL_CONTROLLER_BUTTON_A);  // a pad's A with nothing focused finds the control first
    EXPECT_EQ(g.focus(), g.b[4]);
    EXPECT_EQ(g.presses[4], 0);
    g.h.press_pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(g.presses[4], 1);
}

TEST(Focus, AButtonCanLeaveSpaceToItsScreen) {
    Grid g;
    int screen_spaces = 0;
    g.h.stage().screen()->set_key_handler([&](const InputEvent& ev) {
        if (ev.key != SDLK_SPACE) return false;
        ++screen_spaces;
        return true;
    });
    // The focused button now lets Space through to the screen's handler, which returns true to use
    // it up.
    g.b[0]->set_space_presses(false);
    g.h.press_key(SDLK_TAB);
    g.h.press_key(SDLK_SPACE);
    EXPECT_EQ(g.presses[0], 0);
    EXPECT_EQ(screen_spaces, 1);
    g.h.press_key(SDLK_RETURN);  // Enter still presses it
    EXPECT_EQ(g.presses[0], 1);
}
