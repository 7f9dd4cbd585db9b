/*
 * Checks the interface kit's colours, style boxes, text, buttons, chips, screen changes and
 * backdrops against fixed expected values. Tests of an element's properties build it and read it
 * back without a stage; those that need a pointer, passing time or drawn pixels move a root into a
 * Harness and step it. The plain screen_root gives a bare Node, while the one taking an App gives
 * a Screen that can play sounds and be replaced. Where pictures matter, KitDataDir must be set up
 * and filled before the kit first looks a name up.
 */
#include "ui/ui.hpp"

#include "ui/backdrop_shade.hpp"

#include "loop/harness.hpp"
#include "tree/particles.hpp"
#include "ui/app.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace {

// Compares channel by channel, so a failure tells which one is off. The small default tolerance
// absorbs float rounding only; a difference of one 8-bit step, about 0.004, still fails.
void expect_rgba_near(Rgba got, Rgba want, float eps = 1e-5f) {
    EXPECT_NEAR(got.r, want.r, eps);
    EXPECT_NEAR(got.g, want.g, eps);
    EXPECT_NEAR(got.b, want.b, eps);
    EXPECT_NEAR(got.a, want.a, eps);
}

/// A bare screen root of the design size.
std::unique_ptr<Node> screen_root(const std::string& name = "Screen") {
    auto root = std::make_unique<Node>(name);
    // Set by hand because several tests never open their root on a stage, yet build bars and
    // backdrops on it.
    root->set_size(Vec2(1920, 1080));
    return root;
}

/// A bare screen of the design size in `app`, so its buttons play their sounds and it can leave.
std::unique_ptr<Screen> screen_root(App& app, const std::string& name) {
    auto root = std::make_unique<Screen>(app, name);
    root->set_size(Vec2(1920, 1080));
    return root;
}

/// A context without game, sound or effects: the kit alone.
App::Parts no_parts() { return {}; }

}  // namespace

TEST(UiColor, OperationsFollowTheirDefinitions) {
    const Rgba c(0.2f, 0.4f, 0.8f, 0.5f);
    // Darkening scales the colour by 1 - amount, so red goes 0.2 * 0.75 = 0.15. Lightening moves
    // it towards white, 0.2 + 0.8 * 0.5 = 0.6. Both keep the alpha.
    expect_rgba_near(UI::darkened(c, 0.25f), Rgba(0.15f, 0.3f, 0.6f, 0.5f));
    expect_rgba_near(UI::lightened(c, 0.5f), Rgba(0.6f, 0.7f, 0.9f, 0.5f));
    // Blending moves all four channels, alpha included: halfway from 0.5 to 1 is 0.75.
    expect_rgba_near(UI::blended(c, 0.5f, Rgba(0, 0, 0, 1)), Rgba(0.1f, 0.2f, 0.4f, 0.75f));
    expect_rgba_near(UI::at_alpha(c, 0.9f), Rgba(0.2f, 0.4f, 0.8f, 0.9f));
    EXPECT_EQ(UI::hex(UI::ACCENT), "e0284f");
    // The hex form has six digits and drops the alpha, so a faint gold reads the same as a solid
    // one.
    EXPECT_EQ(UI::hex(UI::at_alpha(UI::GOLD, 0.1f)), "e9b949");
    // A key without a colour falls back to white instead of failing.
    expect_rgba_near(UI::col("zz"), Rgba::white());
}

TEST(UiBoxes, CardStyleLightsAHotCard) {
    const Rgba col = Rgba::hex("3ec7d6");
    const StyleBox hot = UI::card_style(col, true);
    EXPECT_EQ(hot.border_left, 2);
    EXPECT_EQ(hot.border_right, 2);
    EXPECT_EQ(hot.border_bottom, 2);
    EXPECT_EQ(hot.border_top, 5);
    EXPECT_EQ(hot.border, col);
    // The hot card's shadow is a glow in the card's own colour; with the zero offset checked below
    // it spreads evenly on all sides.
    expect_rgba_near(hot.shadow, UI::at_alpha(col, 0.35f));
    EXPECT_EQ(hot.shadow_size, 14);
    EXPECT_EQ(hot.shadow_offset, Vec2());
    EXPECT_TRUE(hot.cut_corners);
    EXPECT_EQ(hot.radius, 12);
    EXPECT_EQ(hot.margin_left, 12);

    // Without the second argument the card is cold: thinner sides, a dimmed border and a smaller
    // black shadow. The top edge stays 5 wide in both states.
    const StyleBox cold = UI::card_style(col);
    EXPECT_EQ(cold.border_left, 1);
    EXPECT_EQ(cold.border_right, 1);
    EXPECT_EQ(cold.border_bottom, 1);
    EXPECT_EQ(cold.border_top, 5);
    expect_rgba_near(cold.border, UI::darkened(col, 0.35f));
    expect_rgba_near(cold.shadow, Rgba(0, 0, 0, 0.45f));
    EXPECT_EQ(cold.shadow_size, 8);
}

TEST(UiBoxes, ButtonBoxesAreSkewedSlabsWithAThickLeftEdge) {
    const UI::ButtonBoxes b = UI::button_boxes(UI::ACCENT);
    // Rebuilds the expected ground in two steps: keep 22% of the accent, then go 35% of the way to
    // a near-black. For the accent's red, 224 * 0.22 is about 49, and 49 * 0.65 + 13 * 0.35 gives
    // about 37 of 255.
    const Rgba base = UI::blended(UI::darkened(UI::ACCENT, 0.78f), 0.35f, Rgba::hex("0d0a12"));
    expect_rgba_near(b.normal.bg, base);
    expect_rgba_near(b.normal.border, UI::darkened(UI::ACCENT, 0.15f));
    EXPECT_EQ(b.normal.border_left, 5);
    EXPECT_EQ(b.normal.border_bottom, 2);
    EXPECT_EQ(b.normal.border_top, 0);
    EXPECT_EQ(b.normal.border_right, 0);
    EXPECT_FLOAT_EQ(b.normal.skew, 0.22f);
    EXPECT_EQ(b.normal.shadow_offset, Vec2(3, 4));
    EXPECT_EQ(b.normal.margin_left, 20);
    EXPECT_EQ(b.normal.margin_top, 6);

    expect_rgba_near(b.hover.bg, UI::lightened(base, 0.12f));
    // The left edge carries the state: 5 at rest, 8 under the pointer, 3 when disabled.
    EXPECT_EQ(b.hover.border_left, 8);
    EXPECT_EQ(b.pressed.border, Rgba::white());
    EXPECT_EQ(b.disabled.border_left, 3);
    EXPECT_EQ(b.disabled.bg, Rgba::hex("17131b"));
    // Keyboard focus leaves no mark at all, not even a shadow.
    EXPECT_TRUE(b.focus.invisible());
}

TEST(UiBoxes, PanelBoxCutsItsCorners) {
    const StyleBox p = UI::panel_box();
    EXPECT_TRUE(p.cut_corners);
    EXPECT_EQ(p.radius, 10);
    EXPECT_EQ(p.border_top, 1);
    EXPECT_EQ(p.border, UI::LINE);
    EXPECT_EQ(p.margin_bottom, 12);
    expect_rgba_near(p.shadow, Rgba(0, 0, 0, 0.45f));
}

TEST(UiText, HeadingOutlineGrowsWithSize) {
    // The widths follow size / 8 in whole numbers with a floor of 4. The pairs 39/40 and 63/64 sit
    // on either side of a step: 39 / 8 gives 4 and 40 / 8 gives 5, while 16 / 8 would give 2 and
    // is raised to 4.
    const struct { int size, outline; } cases[] = {{16, 4}, {28, 4}, {39, 4}, {40, 5}, {63, 7}, {64, 8}, {100, 12}};
    for (const auto& c : cases) EXPECT_EQ(UI::heading_outline(c.size), c.outline) << c.size;
}

TEST(UiText, HeadingDrawsItsOutlineAtThatWidth) {
    // A white "I" on a white ground: only the outline is dark. The outline stroke is centred on
    // the glyph's edge, so the dark run left of the letter is half its width.
    const struct { int size, outline; } cases[] = {{28, 4}, {64, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Harness h;
        // The skip leaves the whole test, not just this size, because GTEST_SKIP returns from the
        // function.
        if (!h.can_draw()) GTEST_SKIP() << "no headless renderer";
        auto root = screen_root();
        root->make<ColorRect>(Rgba::white(), Vec2(1920, 1080));
        auto* l = root->add(UI::heading("I", c.size, Rgba::white()));
        l->set_position(Vec2(200, 200));
        h.open(std::move(root));
        h.render();
        // Scans along the middle row of the label, where the letter's upright stem is crossed.
        const int y = static_cast<int>(200 + l->size().y / 2);
        // -1 stands for not found. The first dark pixel starts the run and the next light one,
        // inside the white letter, ends it; stopping there keeps the outline on the right side out
        // of the measure.
        int first_dark = -1, first_light_after = -1;
        for (int x = 150; x < 400; ++x) {
            const bool dark = h.pixel(x, y).r < 0.5f;
            if (dark && first_dark < 0) first_dark = x;
            if (!dark && first_dark >= 0) {
                first_light_after = x;
                break;
            }
        }
        ASSERT_GE(first_dark, 0);
        // An outline of 8 should show about 4 dark pixels and one of 4 about 2. The tolerance of
        // one pixel covers antialiased edges.
        EXPECT_NEAR(first_light_after - first_dark, c.outline / 2.0, 1.0);
    }
}

TEST(UiText, StarsTakeTheRarityColourClamped) {
    // Only the colour is clamped at the upper end: a count of 5 still writes five stars, in the
    // gold of 3. Zero and negative counts give an empty text in the dim colour.
    const struct {
        int n;
        const char* text;
        Rgba color;
    } cases[] = {
        {-2, "", UI::DIM},
        {0, "", UI::DIM},
        {1, "\u2605", Rgba::hex("b8c4d8")},
        {2, "\u2605\u2605", Rgba::hex("7fd8ff")},
        {3, "\u2605\u2605\u2605", UI::GOLD},
        {5, "\u2605\u2605\u2605\u2605\u2605", UI::GOLD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        auto s = UI::stars(c.n, 20);
        EXPECT_EQ(s->text(), c.text);
        EXPECT_EQ(s->color(), c.color);
        EXPECT_EQ(s->font_size(), 20);
    }
}

TEST(UiButton, DisabledButtonsStaySilentUnderThePointer) {
    Harness h;
    App app(no_parts());
    // Declared after `app` so that it is destroyed first; its destructor clears the hook on the
    // App it refers to.
    KitSounds sounds(app);
    auto root = screen_root(app, "Screen");
    auto* on = root->add(UI::button("ON"));
    on->set_position(Vec2(100, 100));
    auto* off = root->add(UI::button("OFF"));
    off->set_position(Vec2(600, 100));
    off->set_disabled(true);
    h.open(std::move(root));
    EXPECT_GE(on->size().y, 44);

    ASSERT_TRUE(h.hover(on));
    h.step();
    // Entering an enabled button plays the click very softly, at -22; the press further down plays
    // the same sound at -4.
    EXPECT_EQ(sounds.calls, (std::vector<SoundCall>{{"click", -22, 0.2}}));
    ASSERT_TRUE(h.hover(off));
    h.step();
    EXPECT_EQ(sounds.calls.size(), 1u);

    int pressed = 0;
    on->pressed.connect([&] { ++pressed; });
    // The pointer was left on the disabled button, so pressing this one moves it back in first.
    // That adds a hover sound and a press sound to the one already recorded.
    ASSERT_TRUE(h.press(on));
    EXPECT_EQ(pressed, 1);
    ASSERT_EQ(sounds.calls.size(), 3u);  // entering again, then the press
    EXPECT_EQ(sounds.calls.back(), (SoundCall{"click", -4, 0.08}));
    h.press(off);
    EXPECT_EQ(sounds.calls.size(), 3u);
}

TEST(UiScreenChange, AClickDuringGoReachesNothingAndTheScreenIsReplaced) {
    App app(no_parts());
    // Only the map is installed, so the screen found at the end also shows that the first request
    // won over the later one for the draw screen.
    app.install(ScreenId::Map, [](App& a, const ScreenRequest&) { return screen_root(a, "NextScreen"); });
    Harness h;
    app.attach(&h.stage());
    KitSounds sounds(app);
    auto root = screen_root(app, "FirstScreen");
    Node* first = root.get();
    auto* b = root->add(UI::button("GO ON"));
    b->set_position(Vec2(300, 300));
    int pressed = 0;
    b->pressed.connect([&] { ++pressed; });
    h.open(std::move(root));

    ColorRect* cover = UI::go(first, ScreenId::Map, 0.25);
    ASSERT_NE(cover, nullptr);
    // A second request while a change runs hands back the cover already there and does not start
    // another.
    EXPECT_EQ(UI::go(first, ScreenId::Draw, 0.25), cover);  // one change at a time
    EXPECT_EQ(cover->z(), 200);
    // The cover starts fully transparent but takes the pointer at once, which is why the press
    // below fails before anything looks different.
    EXPECT_EQ(cover->alpha(), 0.0f);
    h.step();
    EXPECT_FALSE(h.press(b));
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(sounds.calls.empty());
    EXPECT_GT(cover->alpha(), 0.0f);

    // With the frame stepped above, this stays short of the 0.25 s fade, so the old screen must
    // still be up. The next 0.1 s carries the time past it.
    h.run_for(0.2);
    EXPECT_EQ(h.stage().screen(), first);
    h.run_for(0.1);
    ASSERT_NE(h.stage().screen(), nullptr);
    EXPECT_EQ(h.stage().screen()->name(), "NextScreen");
}

TEST(UiScreenChange, AChangeAskedFromOutsideAScreenIsCaughtAtTheCall) {
    // The threadsafe style runs the death test in a freshly started copy of the test program,
    // which avoids forking a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto loose = screen_root("Loose");  // a plain element, in no screen and so in no context
    EXPECT_DEATH(UI::go(loose.get(), ScreenId::Map), "change to 'map' was asked from outside a screen");
}

TEST(UiScreenChange, FadeInLetsClicksThroughAndRemovesItself) {
    Harness h;
    auto root = screen_root();
    Node* r = root.get();
    auto* b = root->add(UI::button("PRESS"));
    b->set_position(Vec2(300, 300));
    int pressed = 0;
    b->pressed.connect([&] { ++pressed; });
    h.open(std::move(root));

    ColorRect* c = UI::fade_in(r, 0.5);
    EXPECT_EQ(c->alpha(), 1.0f);
    EXPECT_EQ(c->z(), 200);
    h.step();
    // Unlike the cover of a leaving screen, this one lets the press through even while it is
    // almost opaque.
    EXPECT_TRUE(h.press(b));
    EXPECT_EQ(pressed, 1);
    h.run_for(0.25);
    ASSERT_NE(r->find("FadeIn"), nullptr);
    // Half of the 0.5 s has passed, so a linear fade stands near 0.5; the tolerance leaves room
    // for the frame stepped before.
    EXPECT_NEAR(r->find("FadeIn")->alpha(), 0.5f, 0.05f);
    h.run_for(0.3);
    // Looked up by name rather than through `c`, which must not be used once the cover has removed
    // itself.
    EXPECT_EQ(r->find("FadeIn"), nullptr);
}

TEST(UiScreenChange, TopBarBackButtonReplacesTheScreenWithoutAFade) {
    App app(no_parts());
    // No target is given to the bar below, so this installed screen is what its back button leads
    // to by default.
    app.install(ScreenId::MainMenu, [](App& a, const ScreenRequest&) { return screen_root(a, "MenuScreen"); });
    Harness h;
    app.attach(&h.stage());
    auto root = screen_root(app, "Screen");
    Node* r = root.get();
    Row* right = UI::top_bar(r, "Missions", "Claim what you earned");
    ASSERT_NE(right, nullptr);
    right->add(UI::chip("ui_test_no_token", "120", UI::GOLD, "T"));
    h.open(std::move(root));

    auto* title = dynamic_cast<Label*>(r->find("Title"));
    ASSERT_NE(title, nullptr);
    // The bar sets its title in capitals, whatever case the caller passes.
    EXPECT_EQ(title->text(), "MISSIONS");
    ASSERT_NE(r->find("Sub"), nullptr);
    // The caller's row sits at the right end of the bar.
    EXPECT_GT(right->global_rect().right(), 1920 - 24 - 2);

    ASSERT_TRUE(h.press("Back"));
    // Must be checked before the step below, which replaces the screen that `r` points to.
    EXPECT_EQ(r->find("GoCover"), nullptr);
    h.step();
    EXPECT_EQ(h.stage().screen()->name(), "MenuScreen");
}

TEST(UiScreenChange, TopBarWithoutBackHasNoBackButton) {
    auto root = screen_root();
    // The empty subtitle and the missing back target each leave their element out of the tree,
    // rather than adding an empty or hidden one.
    UI::top_bar(root.get(), "Kit", "", std::nullopt);
    EXPECT_EQ(root->find("Back"), nullptr);
    EXPECT_EQ(root->find("Sub"), nullptr);
}

TEST(UiWidgets, ChipShowsItsIconOrFallbackOrOnlyItsValue) {
    KitDataDir data;
    // Written before any chip asks for it, since the kit remembers a failed icon lookup and would
    // not see a file added later.
    data.image("art/ui/icons/ui_test_gem.png");

    auto bare = UI::chip("ui_test_missing_a", "42");
    // A chip is a box holding one row. The value is the row's last child, and an icon or fallback
    // glyph comes before it when there is one.
    Node* row = bare->child(0);
    ASSERT_EQ(row->child_count(), 1u);
    auto* value = dynamic_cast<Label*>(bare->find("Value"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), "42");
    EXPECT_EQ(row->child(0), value);

    auto fb = UI::chip("ui_test_missing_b", "7", UI::GOLD, "\u25c6");
    ASSERT_EQ(fb->child(0)->child_count(), 2u);
    auto* glyph = dynamic_cast<Label*>(fb->child(0)->child(0));
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->text(), "\u25c6");
    EXPECT_EQ(glyph->color(), UI::GOLD);

    auto iconic = UI::chip("ui_test_gem", "3", UI::INK, "\u25c6");
    ASSERT_EQ(iconic->child(0)->child_count(), 2u);
    auto* img = dynamic_cast<ImageRect*>(iconic->child(0)->child(0));
    ASSERT_NE(img, nullptr);
    EXPECT_NE(img->texture(), nullptr);
    // The icon takes a fixed 22 x 22 place although the picture on disk is 8 x 8.
    EXPECT_EQ(img->custom_min_size(), Vec2(22, 22));
}

TEST(UiWidgets, IconMissesAreRememberedForTheRun) {
    KitDataDir data;
    // This first failed lookup is the one remembered. The file written next therefore changes
    // nothing for this name, and a test that reuses the name would inherit the miss.
    EXPECT_EQ(UI::icon("ui_test_late"), nullptr);
    data.image("art/ui/icons/ui_test_late.png");
    EXPECT_EQ(UI::icon("ui_test_late"), nullptr);

    // A missing picture still yields an element with its size and tint, so a layout built around
    // it does not shift.
    auto r = UI::icon_rect("ui_test_late", 48, UI::GOLD);
    EXPECT_EQ(r->texture(), nullptr);
    EXPECT_EQ(r->custom_min_size(), Vec2(48, 48));
    EXPECT_EQ(r->tint(), UI::GOLD);
    EXPECT_EQ(r->mouse_filter(), MouseFilter::IGNORE);
}

TEST(UiWidgets, SinChipUsesTheSinsColourAndTitle) {
    auto c = UI::sin_chip("gloom");
    const StyleBox& b = c->box();
    EXPECT_EQ(b.border, Rgba::hex("3ec7d6"));
    expect_rgba_near(b.bg, UI::darkened(Rgba::hex("3ec7d6"), 0.6f));
    // Takes the row's last child because an icon may or may not come first, depending on the art
    // found in the data folder.
    auto* l = dynamic_cast<Label*>(c->child(0)->child(c->child(0)->child_count() - 1));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->text(), "Gloom");
    EXPECT_GE(l->font_size(), 20);  // readable in the smallest window

    // A second argument replaces the sin's title as the chip's text.
    auto named = UI::sin_chip("wrath", "x3");
    auto* n = dynamic_cast<Label*>(named->child(0)->child(named->child(0)->child_count() - 1));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->text(), "x3");
}

TEST(UiWidgets, StatRuleAndBarKeepTheirShapes) {
    auto s = UI::stat("HP", "72", Rgba::hex("6fdc8c"));
    // Laid out by hand because no stage does it here.
    s->run_layout();
    EXPECT_GE(s->minimum_size().x, 70);
    auto* v = dynamic_cast<Label*>(s->find("Value"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->text(), "72");
    EXPECT_EQ(v->h_align(), HAlign::CENTER);

    Row row;
    row.set_size(Vec2(900, 20));
    auto* r = row.add(UI::rule(UI::GOLD, 120, 2));
    auto* spacer = row.make<Node>();
    // The spacer takes all the width left over in the 900 wide row, so a rule that also stretched
    // would no longer measure 120.
    spacer->set_size_flags_h(SIZE_EXPAND_FILL);
    row.run_layout();
    EXPECT_EQ(r->size().x, 120);
    EXPECT_EQ(r->mouse_filter(), MouseFilter::IGNORE);

    auto b = UI::bar(Rgba::hex("6fdc8c"), 18);
    EXPECT_EQ(b->custom_min_size().y, 18);
    EXPECT_EQ(b->fill_box().border_top, 2);
    EXPECT_EQ(b->fill_box().border_left, 0);
    expect_rgba_near(b->fill_box().border, UI::lightened(Rgba::hex("6fdc8c"), 0.35f));
}

namespace {
/// One pixel of the backdrop's composed picture, as bytes.
std::array<int, 4> backdrop_px(const ImageRect* layer, int x, int y) {
    const TextureRef& t = layer->texture();
    const uint8_t* p = &t->pixels()[(static_cast<size_t>(y) * t->width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
}  // namespace

TEST(UiFurniture, BackdropDimsTheImageWithAVioletCast) {
    KitDataDir data;
    data.image("art/bg/battle.png", 32, 18);
    data.image("art/bg/title.png", 32, 18);
    // The picture is (200, 180, 160) everywhere; at the vignette's centre only the tint counts.
    struct Case {
        std::string art;
        float dim;
        Rgba tint;
    };
    // The written-out tints keep red, green and blue at 1 : 0.95 : 1.08, which gives the violet
    // cast: 0.62 * 0.95 = 0.589 and 0.62 * 1.08 = 0.6696. The last case takes its tint from the
    // kit, tying the composed picture to backdrop_tint.
    for (const Case& c :
         {Case{"", 0.55f, Rgba(0.28f, 0.266f, 0.3024f, 1)}, Case{"title", 0.62f, Rgba(0.62f, 0.589f, 0.6696f, 1)},
          Case{"", 0.1f, UI::backdrop_tint(0.1f)}}) {
        SCOPED_TRACE(c.art + " " + std::to_string(c.dim));
        auto root = screen_root();
        ImageRect* layer = UI::backdrop(root.get(), c.art, c.dim, false);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->stretch(), Stretch::COVER);
        EXPECT_EQ(layer->mouse_filter(), MouseFilter::IGNORE);
        EXPECT_TRUE(layer->opaque());
        // One layer: fill, picture and vignette are composed into it; no embers when not asked.
        ASSERT_EQ(root->child_count(), 1u);
        EXPECT_EQ(root->child(0), layer);
        ASSERT_EQ(layer->texture()->width(), 1920);
        ASSERT_EQ(layer->texture()->height(), 1080);
        // The vignette is centred at half the width and 45% of the height, 0.45 * 1080 = 486. With
        // the title's tint, red there is 200 * 0.62 = 124.
        const auto mid = backdrop_px(layer, 960, 486);
        EXPECT_NEAR(mid[0], 200 * c.tint.r, 1.5);
        EXPECT_NEAR(mid[1], 180 * c.tint.g, 1.5);
        EXPECT_NEAR(mid[2], 160 * c.tint.b, 1.5);
        EXPECT_EQ(mid[3], 255);
        // The vignette darkens the corners to about a third of the centre.
        const auto corner = backdrop_px(layer, 0, 1079);
        EXPECT_LT(corner[0], mid[0] * 0.5);
        EXPECT_EQ(corner[3], 255);
    }
}

TEST(UiFurniture, MissingBackdropLeavesFillVignetteAndEmbers) {
    KitDataDir data;
    std::filesystem::create_directories(data.path / "art/bg");
    // This file exists but cannot be decoded, while "nowhere" has no file at all; both must end in
    // the same plain backdrop.
    std::ofstream(data.path / "art/bg/broken.png") << "not a picture";
    for (const std::string art : {"nowhere", "broken"}) {
        auto root = screen_root();
        // The null result means only that no picture was found. The layer is still added, so it is
        // fetched from the root's children below.
        EXPECT_EQ(UI::backdrop(root.get(), art), nullptr);
        ASSERT_EQ(root->child_count(), 2u);
        auto* layer = dynamic_cast<ImageRect*>(root->child(0));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->name(), "Backdrop");
        EXPECT_TRUE(layer->opaque());
        EXPECT_EQ(root->child(1)->name(), "EmberField");
        for (const auto& c : root->children()) EXPECT_EQ(c->mouse_filter(), MouseFilter::IGNORE);
        // The BG colour at the centre, darkened by the vignette towards the edges.
        const auto mid = backdrop_px(layer, 960, 486);
        EXPECT_NEAR(mid[0], 0x0b, 1);
        EXPECT_NEAR(mid[1], 0x08, 1);
        EXPECT_NEAR(mid[2], 0x10, 1);
        // Compares blue because it is the largest of the three dark channels, 16 against 11 and 8,
        // and leaves the most room for a visible drop.
        EXPECT_LT(backdrop_px(layer, 0, 0)[2], mid[2]);
    }
}

TEST(UiFurniture, BackdropCoversTheScreenOnceWithBlendingOff) {
    KitDataDir data;
    data.image("art/bg/title.png", 64, 36);
    Harness h;
    ASSERT_TRUE(h.can_draw());
    auto root = screen_root();
    ImageRect* layer = UI::backdrop(root.get(), "title", 0.62f, false);
    ASSERT_NE(layer, nullptr);
    // Read before the first draw and kept, to compare both with the rendered pixel and with the
    // copy restored afterwards.
    const auto want = backdrop_px(layer, 960, 486);
    h.open(std::move(root));
    h.render();
    const Canvas& cv = *h.canvas();
    // One screenful of opaque pixels, almost nothing blended and a single draw call together show
    // that the layers were composed beforehand and not stacked while drawing.
    EXPECT_NEAR(cv.opaque_screens(), 1.0, 0.01);
    EXPECT_LT(cv.blended_screens(), 0.01);
    EXPECT_EQ(cv.draw_calls(), 1);
    // What the renderer shows is the composed picture.
    const Rgba got = h.pixel(960, 486);
    EXPECT_NEAR(got.r * 255, want[0], 1.5);
    EXPECT_NEAR(got.g * 255, want[1], 1.5);
    EXPECT_NEAR(got.b * 255, want[2], 1.5);
    // Has to come before the read below, because asking for the pixels brings the memory copy
    // back.
    EXPECT_FALSE(layer->texture()->holds_pixels());
    // Its memory copy is let go once it is on the GPU, and comes back when asked for.
    EXPECT_EQ(backdrop_px(layer, 960, 486), want);
}

TEST(UiFurniture, AShadedBackdropIsThePlainOneWithTheShadeLaidOver) {
    KitDataDir data;
    data.image("art/bg/title.png", 64, 36);
    // The shade covers the right half and runs from clear at x = 960 to 80% black at the right
    // edge.
    const BackdropShade shade{Rect(960, 0, 960, 1080), {{0.0f, Rgba(0, 0, 0, 0)}, {1.0f, Rgba(0, 0, 0, 0.8f)}}};
    auto plain_root = screen_root(), shaded_root = screen_root();
    ImageRect* plain = UI::backdrop(plain_root.get(), "title", 0.62f, false);
    // Embers are asked for here but not for the plain one. They form a separate child, so the two
    // composed pictures stay comparable.
    ImageRect* shaded = UIBackdrop::shaded(shaded_root.get(), "title", 0.62f, true, shade);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(shaded, nullptr);
    EXPECT_TRUE(shaded->opaque());
    // Left of the shade nothing changes; across it the picture darkens as the strip's alpha
    // grows (sampled at each pixel's centre from 256 texels, as the drawn strip was).
    struct Case {
        int x;
        float alpha;
    };
    // Halfway across the strip, (1440 - 960) / 960 = 0.5, the alpha is 0.4, so a channel of 100
    // becomes 60. Pixel 959 is the last one left of the strip and must stay unchanged.
    for (const Case& c : {Case{100, 0.0f}, Case{959, 0.0f}, Case{1440, 0.4f}, Case{1919, 0.8f}}) {
        SCOPED_TRACE(c.x);
        const auto a = backdrop_px(plain, c.x, 540);
        const auto b = backdrop_px(shaded, c.x, 540);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(b[k], a[k] * (1.0f - c.alpha), 1.6) << k;
        EXPECT_EQ(b[3], 255);
    }
    EXPECT_EQ(shaded_root->child(1)->name(), "EmberField");
}

TEST(UiFurniture, EmbersAreFullFromTheFirstFrameAndRiseFromBelow) {
    auto root = screen_root();
    root->add(UI::ember_field(40));
    auto* p = dynamic_cast<Particles*>(root->find("Embers"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->amount(), 40);
    // No frame has been stepped yet, so these particles were already alive when the field was
    // built.
    EXPECT_GE(p->live_count(), 30);
    // Resizing the field moves the emitter with it: centred at 1000 / 2 = 500, 30 below the bottom
    // edge at 630, and reaching 60 past each side, 500 + 60 = 560.
    root->child(0)->set_size(Vec2(1000, 600));
    EXPECT_EQ(p->emission_center(), Vec2(500, 630));
    EXPECT_EQ(p->emission_half_extents(), Vec2(560, 10));
}
