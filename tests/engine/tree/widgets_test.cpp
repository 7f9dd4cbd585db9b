/*
 * Checks the widgets of the element tree: how labels and buttons size themselves, how rich text
 * parses, scrolls and limits its layout work, how particles and images place themselves, and how a
 * disabled button dims its children. Most tests build a screen, hand it to a harness and then
 * step, render or send input before reading the result; the particle, markup and image tests work
 * without a harness. Two tests cover the harness itself, its element lookup and its saved frames.
 * Tests that read pixels first assert that the harness can draw.
 */
#include "tree/widgets.hpp"
#include "loop/harness.hpp"
#include "tree/button.hpp"
#include "tree/containers.hpp"
#include "tree/particles.hpp"
#include "tree/rich_text.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

TEST(Widgets, LabelAsksForItsTextsSizeAndWrappedLabelsForHeightOnly) {
    Harness h;
    auto screen = std::make_unique<Node>();
    Label* one = screen->make<Label>("Spend tokens on new IDs", 16);
    Label* big = screen->make<Label>("Spend tokens on new IDs", 32);
    Column* col = screen->make<Column>();
    // The column's minimum width gives the wrapped label the 120 px it has to break its text at.
    col->set_min_size({120, 0});
    Label* wrapped = col->make<Label>("Flip coins, win clashes and climb the tower", 16);
    wrapped->set_wrap(true);
    h.open(std::move(screen));
    h.step();
    Vec2 a = one->minimum_size(), b = big->minimum_size();
    EXPECT_GT(a.x, 100);
    // Twice the font size gives about twice the width; the tolerance allows for widths that do not
    // scale exactly.
    EXPECT_NEAR(b.x / a.x, 2.0f, 0.25f);
    EXPECT_GT(b.y, a.y);
    EXPECT_EQ(one->size(), a);  // a free label grows to its text
    EXPECT_EQ(wrapped->size().x, 120);
    EXPECT_GT(wrapped->layout().line_count(), 2);
    EXPECT_GE(col->size().y, wrapped->layout().size().y);
}

TEST(Widgets, ButtonSizeFollowsItsTextAndBoxMargins) {
    Harness h;
    auto screen = std::make_unique<Node>();
    Button* b = screen->make<Button>("CLASH!");
    StyleBox box = StyleBox::flat(Rgba(0.2f, 0.1f, 0.1f), Rgba::transparent(), 0, 0, 0);
    box.margin_left = box.margin_right = 20;
    box.margin_top = box.margin_bottom = 6;
    b->set_all_boxes(box);
    Button* flat = screen->make<Button>("CLASH!");
    flat->set_flat(true);
    // Moved aside so that the two buttons do not overlap and the press lands on the intended one.
    flat->set_position({400, 0});
    h.open(std::move(screen));
    // The flat button leaves out the box margins, so the difference is exactly 20 + 20 across and
    // 6 + 6 down.
    EXPECT_EQ(b->minimum_size().x, flat->minimum_size().x + 40);
    EXPECT_EQ(b->minimum_size().y, flat->minimum_size().y + 12);
    // Both buttons carry this text; the search returns the one added first.
    EXPECT_EQ(h.find_text("CLASH!"), b);
    EXPECT_TRUE(h.press("CLASH!"));
}

TEST(Widgets, RichMarkupMakesBoldItalicAndColourSpans) {
    // A span ends wherever the style changes, which gives six: "Hit ", "Koi", " for ", "12 ",
    // "dmg" and the rest. The italic span sits inside the colour tag and so keeps the colour.
    auto spans = parse_rich_markup("Hit [b]Koi[/b] for [color=e9b949]12 [i]dmg[/i][/color]. [x] [[b]");
    ASSERT_EQ(spans.size(), 6u);
    EXPECT_EQ(spans[0].text, "Hit ");
    EXPECT_TRUE(spans[1].bold);
    EXPECT_EQ(spans[1].text, "Koi");
    EXPECT_FALSE(spans[2].bold);
    EXPECT_TRUE(spans[3].has_color);
    EXPECT_EQ(spans[3].text, "12 ");
    EXPECT_EQ(spans[3].color, Rgba::hex("e9b949"));
    EXPECT_TRUE(spans[4].italic && spans[4].has_color);
    EXPECT_EQ(spans[5].text, ". [x] [b]");  // unknown tags and "[[" stay text
}

TEST(Widgets, RichTextLogFollowsTheNewestLineUnlessScrolledBack) {
    Harness h;
    auto screen = std::make_unique<Node>();
    RichText* log = screen->make<RichText>();
    log->set_rect({0, 0, 300, 100});
    log->set_scroll_following(true);
    h.open(std::move(screen));
    for (int i = 0; i < 30; ++i) log->append("[b]Line[/b] " + std::to_string(i) + "\n");
    h.step();
    EXPECT_GT(log->max_scroll(), 0);
    EXPECT_EQ(log->scroll(), log->max_scroll());
    EXPECT_NE(log->visible_text().find("Line 29"), std::string_view::npos);
    // Scrolled back by the wheel, the view stays put when lines arrive.
    h.wheel_at({150, 50}, 2);
    float back = log->scroll();
    EXPECT_LT(back, log->max_scroll());
    log->append("more\n");
    // The new line raises max_scroll but must not move the offset, so the lines being read stay
    // where they are.
    EXPECT_EQ(log->scroll(), back);
    // Its bar drags it back to the end, where it follows again.
    h.stage().input(InputEvent::move({296, 2}));
    // x = 296 is 4 px in from the box's right edge, on the scroll bar. The drag ends at y = 400,
    // far below the 100 px box, so the offset has to be clamped to the end.
    h.stage().input(InputEvent::down({296, 2}));
    h.stage().input(InputEvent::move({296, 400}));
    h.stage().input(InputEvent::up({296, 400}));
    EXPECT_EQ(log->scroll(), log->max_scroll());
    log->append("newest\n");
    // Reaching the end is enough to start following again; nothing here switches it back on.
    EXPECT_EQ(log->scroll(), log->max_scroll());
}

TEST(Widgets, LongLogAppendsInConstantWorkAndDrawsOnlyWhatIsInView) {
    Harness h;
    ASSERT_TRUE(h.can_draw());
    auto screen = std::make_unique<Node>();
    // The log sits under a panel so that it is hidden through its parent and not by its own flag.
    Node* panel = screen->make<Node>();
    RichText* log = panel->make<RichText>();
    log->set_rect({0, 0, 448, 446});
    log->set_scroll_following(true);
    h.open(std::move(screen));

    // Hidden, the log takes its lines without laying any out.
    panel->set_visible(false);
    for (int i = 0; i < 2500; ++i)
        log->append("[b]Koi[/b] coin " + std::to_string(i) + " \u2192 [color=e9b949]4 dmg[/color]\n");
    h.step();
    h.render();
    EXPECT_EQ(log->layouts_done(), 0);

    // Shown, it lays them out once, and from then on each new line costs the same small work
    // whether it is the 10th or the 5,000th.
    panel->set_visible(true);
    h.step();
    h.render();
    const int after_show = log->layouts_done();
    // At least one layout for each of the 2500 lines; the upper bound is two passes with a little
    // slack, 5004.
    EXPECT_GE(after_show, 2500);
    EXPECT_LE(after_show, 2 * 2502);  // once more at most, when the scroll bar first appears
    for (int i = 2500; i < 5000; ++i) {
        const bool measure = i % 500 == 0 || i == 4999;
        // Rendering first settles the layouts still pending from earlier lines, so the difference
        // counted below belongs to this one line.
        if (measure) h.render();
        const int before = log->layouts_done();
        log->append("[b]Koi[/b] coin " + std::to_string(i) + "\n");
        if (measure) {
            h.step();
            h.render();
            EXPECT_LE(log->layouts_done() - before, 2) << "line " << i;
        }
    }
    // The sampled lines alone could miss a costly append between them, so the total for the 2500
    // new lines is bounded too.
    EXPECT_LE(log->layouts_done() - after_show, 2 * 2500);

    // It shows its last line: scrolled to the end, that line drawn, and only the lines in view.
    EXPECT_GT(log->max_scroll(), 5000.0f * 15);
    EXPECT_EQ(log->scroll(), log->max_scroll());
    EXPECT_NE(log->visible_text().find("coin 4999"), std::string_view::npos);
    EXPECT_GT(log->lines_drawn(), 10);
    // With more than 15 px to a line, the 446 px box holds about 30 lines, so 40 leaves some
    // margin while 5000 would fail clearly.
    EXPECT_LT(log->lines_drawn(), 40);
    bool ink = false;
    // Looks for one bright pixel in the bottom 24 rows, roughly the last line, and both loops stop
    // at the first hit.
    for (int y = 446 - 24; y < 446 && !ink; ++y)
        for (int x = 0; x < 120 && !ink; ++x) ink = h.pixel(x, y).r > 0.5f;
    EXPECT_TRUE(ink) << "the newest line is drawn at the bottom of the box";

    // The wheel scrolls it back; the lines in view are drawn there instead.
    h.wheel_at({200, 200}, 40);
    EXPECT_LT(log->scroll(), log->max_scroll());
    h.render();
    EXPECT_GT(log->lines_drawn(), 10);
    EXPECT_LT(log->lines_drawn(), 40);
    // Back to the very top: the first line is in view.
    log->set_scroll(0);
    h.render();
    bool top_ink = false;
    for (int y = 0; y < 20 && !top_ink; ++y)
        for (int x = 0; x < 60 && !top_ink; ++x) top_ink = h.pixel(x, y).r > 0.5f;
    EXPECT_TRUE(top_ink);
}

TEST(Widgets, ParticlesPreRunFillTheFieldAndFollowTheirSettings) {
    Particles p(40);
    p.set_lifetime(9);
    p.set_emission_rect({800, 940}, {1000, 10});
    p.set_direction({0.15f, -1}, 18);
    p.set_gravity({0, -6});
    p.set_speed(25, 70);
    p.set_scale(1.5f, 4);
    p.set_color_ramp(
        {{0, Rgba(1, 0.55f, 0.2f, 0)}, {0.2f, Rgba(1, 0.5f, 0.2f, 0.75f)}, {1, Rgba(0.9f, 0.15f, 0.2f, 0)}});
    EXPECT_EQ(p.live_count(), 0);
    // Running one full lifetime ahead gives nearly every one of the 40 slots its birth; the check
    // allows one to be between lives.
    p.preprocess(9);
    EXPECT_GE(p.live_count(), 39);
    for (auto& q : p.particles()) {
        if (!q.alive) continue;
        EXPECT_GE(q.scale, 1.5f);
        EXPECT_LE(q.scale, 4.0f);
        // 950 is the lower edge of the emission strip, 940 + 10. The direction points up and
        // gravity is negative, so nothing falls below it.
        EXPECT_LT(q.pos.y, 950.0f);  // all rise from the strip
        EXPECT_LT(q.vel.y, 0.0f);
    }
    EXPECT_EQ(p.color_at(0.2f), Rgba(1, 0.5f, 0.2f, 0.75f));
    // 0.1 lies halfway between the stops at 0 and 0.2, so alpha is half of 0.75.
    EXPECT_NEAR(p.color_at(0.1f).a, 0.375f, 1e-5);
    EXPECT_EQ(p.color_at(1.0f).a, 0.0f);
}

TEST(Widgets, ParticlesRunOnGameTime) {
    Stage stage;
    stage.set_screen(std::make_unique<Node>());
    Particles* p = stage.screen()->make<Particles>(10);
    p->set_lifetime(1);
    // Equal speed bounds, no spread and no gravity take out the chance, so the distance can be
    // worked out exactly.
    p->set_speed(100, 100);
    p->set_direction({1, 0}, 0);
    p->set_gravity({0, 0});
    stage.frame(0.05);  // first births
    float x0 = p->particles()[0].pos.x;
    stage.set_time_scale(0.05);
    // At a scale of 0.05 this frame is 0.005 s of game time, which moves the particle 0.5 px at
    // speed 100.
    stage.frame(0.1);
    EXPECT_NEAR(p->particles()[0].pos.x - x0, 100 * 0.1f * 0.05f, 1e-3);
}

TEST(Widgets, ImageKeepsItsAspectCentredOrCoversTheElement) {
    std::vector<uint8_t> px(200 * 100 * 4, 255);
    ImageRect img(Texture::from_rgba(200, 100, px.data()), Stretch::KEEP_CENTERED);
    img.set_size({100, 100});
    // The 200 x 100 image is halved to fit the width, and the 50 px left over in height is split
    // into 25 above and below.
    EXPECT_EQ(img.image_rect(), (Rect{0, 25, 100, 50}));
    img.set_stretch(Stretch::COVER);
    // Covering needs the full height of 100, so the width stays 200 and 50 px hang over on each
    // side.
    EXPECT_EQ(img.image_rect(), (Rect{-50, 0, 200, 100}));
    img.set_stretch(Stretch::SCALE);
    EXPECT_EQ(img.image_rect(), (Rect{0, 0, 100, 100}));
}

TEST(Harness, OpensAScreenAndFindsElements) {
    auto s = std::make_unique<Node>("probe_root");
    Button* b = s->make<Button>("GO");
    b->set_name("go");
    Harness h;
    h.open(std::move(s));
    EXPECT_EQ(h.stage().screen()->name(), "probe_root");
    EXPECT_EQ(h.find("go"), h.find_text("GO"));
    // Needed because two failed lookups would both be null and pass the comparison above.
    EXPECT_NE(h.find("go"), nullptr);
}

TEST(Harness, SavesTheFrameAsAPngFile) {
    Harness h;
    ASSERT_TRUE(h.can_draw());
    auto s = std::make_unique<Node>();
    ColorRect* r = s->make<ColorRect>(Rgba(0, 1, 0));
    r->set_rect({10, 20, 30, 40});
    h.open(std::move(s));
    std::string path = (std::filesystem::temp_directory_path() / "gw_harness_frame.png").string();
    ASSERT_TRUE(h.save_png(path));
    SDL_Surface* img = IMG_Load(path.c_str());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, 1920);
    EXPECT_EQ(img->h, 1080);
    // The loader may pick another pixel layout; RGBA32 fixes the byte order, so index 1 is green
    // on any platform.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    // Rows are stepped by pitch, not by width times 4, because a surface may pad its rows.
    auto at = [&](int x, int y) { return static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4; };
    // The rectangle covers x from 10 to 40 and y from 20 to 60.
    EXPECT_GT(at(20, 30)[1], 250);  // inside the green rectangle
    EXPECT_LT(at(5, 5)[1], 5);      // outside it
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(img);
    std::remove(path.c_str());
}

}  // namespace

// Compares the brightness of a white child at one pixel while its button is enabled, disabled and
// enabled again.
TEST(Widgets, ADisabledButtonGreysWhatItHoldsAndGivesItBackWhenEnabled) {
    Harness h;
    ASSERT_TRUE(h.can_draw());
    auto screen = std::make_unique<Node>();
    Button* b = screen->make<Button>();
    b->set_rect({100, 100, 200, 100});
    b->set_all_boxes(StyleBox{});
    ColorRect* title = b->make<ColorRect>(Rgba(1, 1, 1, 1), Vec2(100, 50));
    // The child covers 150 to 250 across and 125 to 175 down on screen, so the sampled pixel (200,
    // 150) is its centre.
    title->set_position({50, 25});
    h.open(std::move(screen));
    auto brightness = [&] {
        // A change of state shows in the pixels only after a new frame is stepped and drawn.
        h.step();
        h.render();
        const Rgba p = h.pixel(200, 150);
        return p.r + p.g + p.b;
    };
    const float enabled = brightness();
    b->set_disabled(true);
    const float disabled = brightness();
    b->set_disabled(false);
    // White adds up to 3 over the three channels, so the enabled child must be drawn at nearly
    // full brightness.
    EXPECT_GT(enabled, 2.9f);
    EXPECT_LT(disabled, 0.6f * enabled);
    // Measured anew after enabling; equality shows that the dimming leaves nothing behind in the
    // child's colour.
    EXPECT_FLOAT_EQ(brightness(), enabled);
}
