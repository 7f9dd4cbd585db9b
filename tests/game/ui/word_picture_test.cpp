/*
 * Compares two ways of drawing the same thing, pixel by pixel and by the area filled: text kept as
 * one picture against ordinary labels, and a zoom that moves in whole texels against a smooth one.
 * frame_of() renders a small tree in its own Harness and copies out the pixels and fill, and
 * compare() or channel_gap() measures the difference. Tests that render first ask a probe Harness
 * whether drawing is possible, and skip if not, because frame_of() does not ask.
 */
#include "ui/word_picture.hpp"

#include "loop/harness.hpp"
#include "ui/stepped_zoom.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Opaque and in one flat colour, so that a pixel that differs from it must have been drawn on.
constexpr Rgba GROUND{0.16f, 0.22f, 0.34f, 1.0f};

// Plain copies, so a Frame stays valid after the Harness that drew it is gone. fill is measured in
// whole screens: a full-screen ground alone counts 1.
struct Frame {
    std::vector<uint32_t> px;
    double fill = 0;
};

/// The screen's pixels with `put` over a plain ground.
template <class Put>
Frame frame_of(Put put) {
    // put runs before open(), while the tree is still owned here. The tree does not outlive the
    // call, so callers copy out texts and sizes inside put and keep no node pointers. Pixels are
    // read after render(), with a row length of 1920 x 4 = 7680 bytes.
    Harness h;
    auto root = std::make_unique<Node>("Screen");
    root->set_size(Vec2(1920, 1080));
    root->make<ColorRect>(GROUND, Vec2(1920, 1080));
    put(*root);
    h.open(std::move(root));
    h.canvas()->set_retained(false);
    h.render();
    Frame f;
    f.fill = h.canvas()->fill_screens();
    f.px.resize(1920 * 1080);
    SDL_RenderReadPixels(h.canvas()->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, f.px.data(), 1920 * 4);
    return f;
}

// Largest difference in blue, green or red; alpha, in the top byte, is left out. The bytes become
// int before subtracting, since an unsigned difference would wrap: 16 against 18 must give 2.
int channel_gap(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int k = 0; k < 24; k += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> k) & 255) - static_cast<int>((b >> k) & 255)));
    return worst;
}

struct Gap {
    int worst = 0;
    size_t inked = 0;  // pixels of the old frame the text changed
};

// The top-left pixel stands for the ground, so nothing may be drawn there. worst covers the whole
// frame, so stray ink away from the text counts too. Both frames must be the same size.
Gap compare(const Frame& was, const Frame& now) {
    Gap g;
    const uint32_t ground = was.px[0];
    for (size_t i = 0; i < was.px.size(); ++i) {
        g.worst = std::max(g.worst, channel_gap(was.px[i], now.px[i]));
        if (was.px[i] != ground) ++g.inked;
    }
    return g;
}

}  // namespace

// ---- text as one picture -------------------------------------------------------------------------

TEST(WordPicture, TheTitleOverItsShadowLooksAsTheTwoOutlinedLabelsDid) {
    Harness probe;
    if (!probe.can_draw()) GTEST_SKIP() << "no headless renderer";
    const Vec2 at{84, 161};
    const Frame was = frame_of([&](Node& root) {
        auto shadow = UI::heading("GLOAMWRIGHT", 132, Rgba::hex("5c0a18"));
        shadow->set_outline(16, Rgba::hex("3a0610"));
        shadow->set_position(at + Vec2(7, 9));
        auto big = UI::heading("GLOAMWRIGHT", 132, UI::ACCENT);
        big->set_outline(16, Rgba::hex("14040a"));
        big->set_position(at);
        // The shadow is added first and so lies beneath. The copies in the WordLook below keep
        // this same back-to-front order.
        root.add(std::move(shadow));
        root.add(std::move(big));
    });
    WordLook look;
    look.text = "GLOAMWRIGHT";
    look.font = UI::title_font();
    look.size = 132;
    look.outline = 16;
    look.copies = {WordCopy{Vec2(7, 9), Rgba::hex("5c0a18"), Rgba::hex("3a0610")},
                   WordCopy{Vec2(), UI::ACCENT, Rgba::hex("14040a")}};
    Vec2 min_size;
    const Frame now = frame_of([&](Node& root) {
        auto* w = root.add(std::make_unique<PictureLabel>(look));
        w->set_position(at);
        min_size = w->minimum_size();
    });
    const Gap g = compare(was, now);
    // Two blank frames would match perfectly, so a good amount of ink has to be present for the
    // gap to mean something.
    EXPECT_GT(g.inked, 60000u);
    EXPECT_LE(g.worst, 3);  // blending rounds once instead of four times
    // One quad over the ink instead of four layers of glyph quads.
    EXPECT_LT(now.fill, was.fill - 0.12);
    // It asks for the room the two labels took.
    const Vec2 label = UI::heading("GLOAMWRIGHT", 132)->minimum_size();
    // The room grows by the shadow's offset only. The label measured here has no outline, so the
    // outline of 16 adds nothing to the size.
    EXPECT_EQ(min_size, label + Vec2(7, 9));
}

TEST(WordPicture, APictureHeadingLooksAsTheHeadingAndAnswersAsALabel) {
    Harness probe;
    if (!probe.can_draw()) GTEST_SKIP() << "no headless renderer";
    const struct {
        const char* text;
        int size;
        Rgba color;
    } cases[] = {{"CLIMB THE TOWER", 42, UI::WHITE},
                 {"BUILD AN ID", 31, UI::INK},
                 {"SINNERS & IDS", 31, UI::INK},
                 {"COIN DRAW", 31, UI::DIM},
                 {"RUDAZ OF THE", 40, UI::INK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Frame was =
            frame_of([&](Node& root) { root.add(UI::heading(c.text, c.size, c.color))->set_position(Vec2(300, 400)); });
        std::string text;
        Vec2 min_size;
        const Frame now = frame_of([&](Node& root) {
            // Held as a plain Label, so text() and minimum_size() are tested as any other code
            // would call them.
            Label* made = root.add(UI::picture_heading(c.text, c.size, c.color));
            made->set_position(Vec2(300, 400));
            text = made->text();
            min_size = made->minimum_size();
        });
        const Gap g = compare(was, now);
        EXPECT_GT(g.inked, 2000u);
        EXPECT_LE(g.worst, 3);
        EXPECT_LT(now.fill, was.fill);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(min_size, UI::heading(c.text, c.size, c.color)->minimum_size());
    }
}

TEST(WordPicture, ALabelWhoseTextChangedDrawsItsNewText) {
    Harness probe;
    if (!probe.can_draw()) GTEST_SKIP() << "no headless renderer";
    const Frame was = frame_of([&](Node& root) { root.add(UI::heading("LATER", 40))->set_position(Vec2(300, 400)); });
    const Frame now = frame_of([&](Node& root) {
        auto* l = root.add(UI::picture_heading("FIRST", 40));
        l->set_text("LATER");
        l->set_position(Vec2(300, 400));
    });
    // The gap must be 0 here, not just within 3: after set_text() nothing of the picture made for
    // FIRST may remain.
    EXPECT_EQ(compare(was, now).worst, 0);
}

// ---- the stepped zoom ----------------------------------------------------------------------------

namespace {

/// A smooth picture of the design size (a diagonal ramp), so that small shifts stay small.
TextureRef ramp() {
    // One texel sideways or down changes a channel by at most 1, which is why a gap of 3 is enough
    // later. 2998 is 1919 + 1079, so the third channel reaches 255 exactly in the last corner.
    std::vector<uint8_t> px(1920u * 1080u * 4u);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            uint8_t* p = px.data() + (static_cast<size_t>(y) * 1920 + x) * 4;
            p[0] = static_cast<uint8_t>(x * 255 / 1919);
            p[1] = static_cast<uint8_t>(y * 255 / 1079);
            p[2] = static_cast<uint8_t>((x + y) * 255 / 2998);
            p[3] = 255;
        }
    return Texture::from_rgba(1920, 1080, std::move(px), Filter::LINEAR);
}

// One setup for both image types, so a difference between frames comes from the type alone. The
// pivot is off centre, so the picture overflows the four sides unequally.
template <class T>
T* zooming(Node& root, TextureRef tex, float k) {
    auto* img = root.make<T>(tex, Stretch::COVER);
    img->set_size(Vec2(1920, 1080));
    img->set_opaque(true);
    img->set_pivot(Vec2(1190, 432));
    img->set_scale(Vec2(k, k));
    return img;
}

}  // namespace

TEST(SteppedZoom, TheZoomMovesInWholeTexelsOfTheVisibleWidth) {
    TextureRef tex = ramp();
    Node root("Screen");
    root.set_size(Vec2(1920, 1080));
    auto* img = zooming<SteppedZoomImage>(root, tex, 1.0f);
    const Rect screen{0, 0, 1920, 1080};
    Rect src, dst;
    EXPECT_FALSE(img->stepped_parts(Xform::identity(), Vec2(1, 1), screen, src, dst)) << "not zoomed: drawn whole";
    const float zooms[] = {1.0004f, 1.013f, 1.05f, 1.0699f};
    for (float k : zooms) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(img->stepped_parts(Xform::identity(), Vec2(k, k), screen, src, dst));
        EXPECT_EQ(dst.x, 0);
        EXPECT_EQ(dst.y, 0);
        EXPECT_EQ(dst.w, 1920);
        EXPECT_EQ(dst.h, 1080);
        for (float v : {src.x, src.y, src.w, src.h}) EXPECT_EQ(v, std::round(v));
        // At 1.05 the visible width is 1920 / 1.05 = 1828.57, drawn as 1829 texels, so rounding
        // costs at most half a texel. The height can be off by 0.28 from that step plus 0.5 from
        // its own rounding, hence the wider 1.0.
        EXPECT_NEAR(src.w, 1920 / k, 0.5f);
        EXPECT_NEAR(src.h, 1080 / k, 1.0f);
        // The pivot stays where it was on the screen.
        EXPECT_NEAR(src.x + 1190 * src.w / 1920, 1190, 1.0f);
        // Zooms either side of it within the same step draw the same: the frame stays the same.
        const float step = std::round(1920.0f / k);
        Rect src2, dst2, src3, dst3;
        // Visible widths of 1828.7 and 1829.3 both round to 1829, so both zooms must give the same
        // source part.
        ASSERT_TRUE(img->stepped_parts(Xform::identity(), Vec2(1920 / (step - 0.3f), 1920 / (step - 0.3f)), screen,
                                       src2, dst2));
        ASSERT_TRUE(img->stepped_parts(Xform::identity(), Vec2(1920 / (step + 0.3f), 1920 / (step + 0.3f)), screen,
                                       src3, dst3));
        EXPECT_EQ(src2.x, src3.x);
        EXPECT_EQ(src2.y, src3.y);
        EXPECT_EQ(src2.h, src3.h);
        EXPECT_EQ(src3.w, step);
        EXPECT_EQ(src2.w, src3.w);
    }
}

TEST(SteppedZoom, TheSoftwareFrameLooksAsTheSmoothZoomAndCostsOneScreen) {
    Harness probe;
    if (!probe.can_draw()) GTEST_SKIP() << "no headless renderer";
    TextureRef tex = ramp();
    // 1.0 covers the case that is drawn whole, the others the stepped one. Uncut, the picture at
    // 1.066 would fill 1.066 x 1.066 = 1.14 screens, well past the 0.01 allowed below.
    for (float k : {1.0f, 1.021f, 1.066f}) {
        SCOPED_TRACE(k);
        const Frame was = frame_of([&](Node& root) { zooming<ImageRect>(root, tex, k); });
        const Frame now = frame_of([&](Node& root) { zooming<SteppedZoomImage>(root, tex, k); });
        int worst = 0;
        for (size_t i = 0; i < was.px.size(); ++i) worst = std::max(worst, channel_gap(was.px[i], now.px[i]));
        EXPECT_LE(worst, 3);               // the ramp moved by under a texel
        EXPECT_NEAR(now.fill, 2.0, 0.01);  // the ground and the picture, nothing of the overflow
    }
}
