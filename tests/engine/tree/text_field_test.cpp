/*
 * Drives a one-line text field through a harness as a user would, with typed text, key presses and
 * clicks, and checks its text, caret, selection, clipboard use and signals. Each test starts from
 * a fresh fixture that opens a screen holding one field and presses it, so the field has the focus
 * before the test body runs. Key presses and typed text are separate inputs here: text arrives
 * through type_text, while a key press edits, moves or triggers a shortcut.
 */
#include "tree/text_field.hpp"
#include "loop/harness.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FieldFixture : testing::Test {
    Harness h;
    // Not owned: the node lives in the screen that SetUp hands to the harness, so the pointer is
    // good only while that screen exists.
    TextField* field = nullptr;
    std::vector<std::string> changes;

    void SetUp() override {
        auto screen = std::make_unique<Node>();
        field = screen->make<TextField>();
        field->set_rect({100, 100, 400, 40});
        field->text_changed.connect([this](const std::string& t) { changes.push_back(t); });
        h.open(std::move(screen));
        h.press(field);
        // A fatal failure in SetUp makes GoogleTest skip the test body, which would otherwise type
        // into nothing.
        ASSERT_EQ(h.stage().focus(), field);
    }
    void key(SDL_Keycode k, uint16_t mods = 0) { h.press_key(k, mods); }
};

TEST_F(FieldFixture, TypingInsertsAtTheCaretAndEditingKeysMoveAndDelete) {
    h.type_text("Hello");
    EXPECT_EQ(field->text(), "Hello");
    // Two steps back from 5 put the caret at 3, between "Hel" and "lo".
    key(SDLK_LEFT);
    key(SDLK_LEFT);
    h.type_text("X");
    EXPECT_EQ(field->text(), "HelXlo");
    // The caret stands after the X, at 4, so Backspace takes the X and Delete then takes the "l"
    // that follows position 3.
    key(SDLK_BACKSPACE);
    EXPECT_EQ(field->text(), "Hello");
    key(SDLK_DELETE);
    EXPECT_EQ(field->text(), "Helo");
    key(SDLK_HOME);
    key(SDLK_DELETE);
    EXPECT_EQ(field->text(), "elo");
    key(SDLK_BACKSPACE);  // nothing before the caret: no change
    key(SDLK_END);
    key(SDLK_DELETE);  // nothing after it either
    EXPECT_EQ(field->text(), "elo");
    // Keys that change nothing notify nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"Hello", "HelXlo", "Hello", "Helo", "elo"}));
}

TEST_F(FieldFixture, ShiftSelectsAndTypingOrDeletingReplacesTheSelection) {
    h.type_text("abcdef");
    key(SDLK_LEFT, KMOD_LSHIFT);
    key(SDLK_LEFT, KMOD_LSHIFT);
    EXPECT_EQ(field->selected_text(), "ef");
    h.type_text("Z");
    EXPECT_EQ(field->text(), "abcdZ");
    key(SDLK_HOME, KMOD_LSHIFT);  // from the caret to the start
    EXPECT_EQ(field->selected_text(), "abcdZ");
    // The caret is at 0 after Shift+Home, so a plain step right would give 1; collapsing gives 5.
    key(SDLK_RIGHT);  // collapses to the selection's end
    EXPECT_FALSE(field->has_selection());
    EXPECT_EQ(field->caret(), 5u);
    key(SDLK_a, KMOD_LCTRL);
    key(SDLK_BACKSPACE);
    EXPECT_EQ(field->text(), "");
}

TEST_F(FieldFixture, MultiByteCharactersAreEditedWhole) {
    // In UTF-8 these three characters take 1, 2 and 3 bytes, so an edit by single bytes would
    // leave a broken sequence.
    h.type_text("né★");
    key(SDLK_BACKSPACE);
    EXPECT_EQ(field->text(), "né");
    key(SDLK_LEFT);
    key(SDLK_DELETE);
    EXPECT_EQ(field->text(), "n");
}

TEST_F(FieldFixture, MaximumLengthCountsCharactersAndCutsPastes) {
    field->set_max_length(5);
    h.type_text("abc");
    clipboard_set("défghi\nj");
    // Three of the five characters are used, so only "dé" of the paste fits; the result is 5
    // characters but 6 bytes.
    key(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(field->text(), "abcdé");
    h.type_text("x");
    EXPECT_EQ(field->text(), "abcdé");
    // Copy and cut through the clipboard.
    key(SDLK_a, KMOD_LCTRL);
    key(SDLK_x, KMOD_LCTRL);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(clipboard_get(), "abcdé");
    // A paste with line breaks keeps one line.
    clipboard_set("a\tb\r\nc");
    key(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(FieldFixture, PrintableKeysDoNotReachTheScreenWhileTyping) {
    int unhandled = 0;
    h.stage().unhandled_key.connect([&](const InputEvent&) { ++unhandled; });
    key(SDLK_a);
    key(SDLK_SPACE);
    EXPECT_EQ(unhandled, 0);
    // Not a printable key, so it passes through although the field still has the focus.
    key(SDLK_F5);
    EXPECT_EQ(unhandled, 1);
    // Clicking elsewhere drops the focus; keys then reach the screen.
    h.click_at({1000, 800});
    EXPECT_EQ(h.stage().focus(), nullptr);
    key(SDLK_a);
    EXPECT_EQ(unhandled, 2);
    h.type_text("q");
    // Still empty: the key presses above carried no text, and the "q" came when nothing had the
    // focus.
    EXPECT_EQ(field->text(), "");
}

TEST_F(FieldFixture, EnterSubmitsAndSetTextRespectsTheLimit) {
    std::string submitted;
    field->submitted.connect([&](const std::string& t) { submitted = t; });
    field->set_max_length(4);
    field->set_text("Unnamed");
    EXPECT_EQ(field->text(), "Unna");
    key(SDLK_RETURN);
    EXPECT_EQ(submitted, "Unna");
}

// Bright pixels inside the field, right of where the caret stands.
int ink(Harness& h) {
    // Samples every second column of the 20 rows in the middle of the field, so the result is a
    // count to compare, not an area.
    h.render();
    int n = 0;
    for (int y = 110; y < 130; ++y)
        for (int x = 116; x < 400; x += 2)
            if (h.pixel(x, y).r > 0.25f) ++n;
    return n;
}

TEST_F(FieldFixture, PlaceholderShowsOnlyWhileEmpty) {
    ASSERT_TRUE(h.can_draw());
    EXPECT_EQ(ink(h), 0);
    field->set_placeholder("Name this ID");
    EXPECT_GT(ink(h), 10);
    EXPECT_EQ(h.find_text("Name this ID"), nullptr);  // a hint, not the field's text
    h.type_text("Ko");
    int typed = ink(h);
    EXPECT_GT(typed, 0);
    field->set_placeholder("");
    EXPECT_EQ(ink(h), typed);  // with text the placeholder is not drawn at all
}

}  // namespace
