// Kept frames: a frame drawn over the picture of what stayed the same must look exactly as the
// frame drawn in full, whatever changes, moves or lies beneath.
#include "surface_fixture.hpp"

#include "draw/text.hpp"

#include <cstring>
#include <functional>
#include <vector>

namespace {

std::shared_ptr<Texture> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = a;
    }
    return Texture::from_rgba(w, h, std::move(px), Filter::NEAREST);
}

/// A gradient picture, so that a misplaced or rescaled copy would show.
std::shared_ptr<Texture> ramp(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = static_cast<uint8_t>(x * 255 / w), p[1] = static_cast<uint8_t>(y * 255 / h), p[2] = 90, p[3] = 255;
        }
    return Texture::from_rgba(w, h, std::move(px), Filter::LINEAR);
}

}  // namespace

class KeptFramesTest : public SurfaceTest {
protected:
    using Scene = std::function<void(Canvas&, int frame)>;

    /// The picture every scene lies on, drawn opaque over `r`.
    static void lay_back(Canvas& c, Texture& back, const Rect& r) {
        c.set_blend(Blend::NONE);
        c.draw_texture(back, r);
        c.set_blend(Blend::NORMAL);
    }

    std::vector<uint32_t> pixels() {
        SDL_RenderFlush(renderer_);
        std::vector<uint32_t> out(static_cast<size_t>(W) * H);
        for (int y = 0; y < H; ++y)
            std::memcpy(out.data() + static_cast<size_t>(y) * W,
                        static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch,
                        W * 4);
        return out;
    }

    std::vector<uint32_t> draw(Canvas& c, const Scene& scene, int frame) {
        SDL_SetRenderDrawColor(renderer_, 20, 10, 30, 255);
        SDL_RenderClear(renderer_);
        c.begin_frame();
        scene(c, frame);
        c.end_frame();
        return pixels();
    }

    /// Draws `frames` frames of the scene kept and in full; every frame must match to the pixel.
    /// Returns the kept canvas's share of the last frame that the picture stood in for.
    double expect_same(const Scene& scene, int frames) {
        Canvas kept(renderer_);
        kept.set_retained(true);
        double last_kept = 0;
        for (int f = 0; f < frames; ++f) {
            const std::vector<uint32_t> want = draw(*canvas_, scene, f);
            const std::vector<uint32_t> got = draw(kept, scene, f);
            size_t differ = 0, first = 0;
            for (size_t i = 0; i < want.size(); ++i)
                if (want[i] != got[i] && differ++ == 0) first = i;
            EXPECT_EQ(differ, 0u) << "frame " << f << ", first at " << first % W << "," << first / W << ": " << std::hex
                                  << got[first] << " instead of " << want[first];
            last_kept = kept.kept_screens();
        }
        return last_kept;
    }
};

TEST_F(KeptFramesTest, AStillFrameIsKeptAndLooksTheSame) {
    auto back = ramp(64, 48);
    auto icon = solid(8, 8, 250, 200, 40, 160);
    const Scene scene = [&](Canvas& c, int) {
        lay_back(c, *back, Rect{0, 0, W, H});
        StyleBox s;
        s.bg = Rgba(0.1f, 0.1f, 0.2f, 0.7f);
        s.border = Rgba(0.9f, 0.7f, 0.2f, 1.0f);
        s.border_left = s.border_top = s.border_right = s.border_bottom = 2;
        s.radius = 8;
        c.draw_box(s, Rect{20, 20, 200, 150});
        c.draw_texture(*icon, Rect{40, 40, 64, 64});
        c.push_clip(Rect{100, 100, 50, 50});
        c.fill_circle({120, 120}, 40, Rgba(0.2f, 0.8f, 0.3f, 0.5f));
        c.pop_clip();
        c.set_blend(Blend::ADD);
        c.fill_rect(Rect{150, 30, 60, 60}, Rgba(0.3f, 0.1f, 0.0f, 1.0f));
        c.set_blend(Blend::NORMAL);
    };
    const double kept = expect_same(scene, 8);
    EXPECT_GT(kept, 1.1);
    // Once kept, the frame is the picture and nothing else: one opaque screen.
    Canvas c(renderer_);
    c.set_retained(true);
    for (int f = 0; f < 8; ++f) draw(c, scene, f);
    EXPECT_NEAR(c.fill_screens(), 1.0, 0.01);
    EXPECT_EQ(c.draw_calls(), 1);
}

TEST_F(KeptFramesTest, WhatChangesShowsInTheFrameItChanges) {
    auto back = ramp(64, 48);
    auto tex = solid(4, 4, 200, 40, 40);
    const Scene scene = [&](Canvas& c, int f) {
        lay_back(c, *back, Rect{0, 0, W, H});
        c.fill_rect(Rect{10, 10, 200, 120}, Rgba(0, 0, 0, 0.5f));
        // A colour that changes once the rest has long been kept, and a picture whose pixels do.
        c.fill_rect(Rect{30, 30, 40, 40}, f < 6 ? Rgba(0.9f, 0.2f, 0.2f, 0.8f) : Rgba(0.2f, 0.2f, 0.9f, 0.8f));
        if (f == 8) {
            std::vector<uint8_t> px(4 * 4 * 4, 255);
            tex->update(px.data(), px.size());
        }
        c.draw_texture(*tex, Rect{100, 30, 40, 40});
    };
    expect_same(scene, 12);
}

TEST_F(KeptFramesTest, WhatMovesBeneathStaysBeneath) {
    auto back = ramp(64, 48);
    const Scene scene = [&](Canvas& c, int f) {
        lay_back(c, *back, Rect{0, 0, W, H});
        c.fill_rect(Rect{0, 150, W, 90}, Rgba(0, 0, 0, 0.6f));
        // Moving under a still translucent panel, and moving over one.
        c.fill_circle({40.0f + 12.0f * static_cast<float>(f), 80}, 20, Rgba(1, 1, 1, 1));
        c.fill_rect(Rect{20, 50, 250, 60}, Rgba(0.1f, 0.3f, 0.6f, 0.5f));
        c.fill_rect(Rect{static_cast<float>(10 * f), 170, 30, 30}, Rgba(1, 0.8f, 0, 1));
    };
    expect_same(scene, 10);
}

TEST_F(KeptFramesTest, AStillShapeIsKeptWhateverChangesBeforeItInItsBatch) {
    auto back = ramp(64, 48);
    const Scene scene = [&](Canvas& c, int f) {
        lay_back(c, *back, Rect{0, 0, W, H});
        // A line in the corner that gains a point every frame, then a still panel of the same
        // plain colour batch well clear of it.
        std::vector<Vec2> pts;
        for (int i = 0; i < f + 2; ++i) pts.push_back({5.0f + 4.0f * i, 5.0f + 10.0f * (i % 2)});
        c.draw_polyline(pts, Rgba(1, 0.9f, 0.3f, 1), 2);
        c.fill_rect(Rect{0, 60, W, H - 60}, Rgba(0.1f, 0.2f, 0.5f, 0.6f));
    };
    EXPECT_GT(expect_same(scene, 10), 1.1);
}

TEST_F(KeptFramesTest, AFloatingReadoutOverEverythingLetsTheRestBeKept) {
    auto back = ramp(64, 48);
    const Scene scene = [&](Canvas& c, int f) {
        lay_back(c, *back, Rect{0, 0, W, H});
        c.fill_rect(Rect{0, 60, W, H - 60}, Rgba(0.1f, 0.2f, 0.5f, 0.6f));
        // A readout drawn last that holds still for two frames, then changes (a frame counter):
        // kept now and then, it would keep the set of kept batches from ever settling.
        c.set_floating(true);
        c.fill_rect(Rect{4, 4, 20.0f + static_cast<float>(f / 2 % 3) * 10.0f, 12}, Rgba(0, 0, 0, 0.7f));
        c.set_floating(false);
    };
    EXPECT_GT(expect_same(scene, 12), 1.1);
}

TEST_F(KeptFramesTest, TheBottomIsKeptWhileWhatIsKeptAboveKeepsChanging) {
    auto back = ramp(64, 48);
    const Scene scene = [&](Canvas& c, int f) {
        lay_back(c, *back, Rect{0, 0, W, H});
        // A figure stepping in and out from under a still panel: the panel is kept one frame and
        // live the next, and the whole kept set never holds still.
        c.fill_circle({f % 2 ? 160.0f : 40.0f, 120}, 20, Rgba(1, 1, 1, 1));
        c.fill_rect(Rect{110, 60, 120, 120}, Rgba(0.1f, 0.3f, 0.6f, 0.5f));
    };
    EXPECT_NEAR(expect_same(scene, 10), 1.0, 0.01);
}

TEST_F(KeptFramesTest, AScaledOutputKeepsItsOwnPixels) {
    // Drawn in a design space twice the output's size, as a window smaller than the design is.
    SDL_RenderSetLogicalSize(renderer_, W * 2, H * 2);
    canvas_->begin_frame();
    auto back = ramp(64, 48);
    const Scene scene = [&](Canvas& c, int) {
        lay_back(c, *back, Rect{0, 0, W * 2, H * 2});
        c.fill_rect(Rect{40, 40, 400, 300}, Rgba(0, 0, 0, 0.5f));
        c.push_clip(Rect{61, 61, 201, 99});
        c.fill_circle({150, 110}, 90, Rgba(0.9f, 0.9f, 0.2f, 0.7f));
        c.pop_clip();
    };
    EXPECT_GT(expect_same(scene, 8), 1.1);
}

// A window that shows only what changed: each frame starts from the last one's pixels, and only
// the rectangles it names reach the screen. Both must add up to the frame drawn in full.
TEST_F(KeptFramesTest, APartialFrameDrawsAndShowsWhatChangedAndLooksTheSame) {
    auto back = ramp(64, 48);
    const Scene scene = [&](Canvas& c, int f) {
        lay_back(c, *back, Rect{0, 0, W, H});
        c.fill_rect(Rect{0, 150, W, 90}, Rgba(0, 0, 0, 0.6f));
        c.fill_rect(Rect{20, 20, 120, 60}, Rgba(0.1f, 0.3f, 0.6f, 0.5f));
        // A mark moving under the still panel, one that comes and goes, and a floating readout.
        c.fill_circle({30.0f + 6.0f * static_cast<float>(f), 50}, 10, Rgba(1, 1, 1, 1));
        if (f % 5 < 2) c.fill_rect(Rect{200, 170, 30, 30}, Rgba(1, 0.8f, 0, 1));
        c.set_floating(true);
        c.fill_rect(Rect{250, 4, 20.0f + static_cast<float>(f % 3) * 10.0f, 12}, Rgba(0, 0, 0, 0.7f));
        c.set_floating(false);
    };
    Canvas part(renderer_);
    part.set_retained(true);
    part.set_partial(true);
    // What the window holds: never cleared by the window, and at first not what any frame shows.
    std::vector<uint32_t> held(static_cast<size_t>(W) * H, 0xffff00ffu), shown = held;
    int partial_frames = 0;
    for (int f = 0; f < 16; ++f) {
        const std::vector<uint32_t> want = draw(*canvas_, scene, f);
        std::memcpy(surface_->pixels, held.data(), held.size() * 4);  // the surface's pitch is W * 4
        SDL_SetRenderDrawColor(renderer_, 20, 10, 30, 255);
        part.begin_frame();
        scene(part, f);
        part.end_frame();
        held = pixels();
        EXPECT_EQ(held, want) << "drawn, frame " << f;
        if (part.changed_all()) {
            shown = held;
        } else {
            ++partial_frames;
            long area = 0;
            for (const SDL_Rect& r : part.changed()) {
                area += static_cast<long>(r.w) * r.h;
                for (int y = r.y; y < r.y + r.h; ++y)
                    for (int x = r.x; x < r.x + r.w; ++x)
                        shown[static_cast<size_t>(y) * W + x] = held[static_cast<size_t>(y) * W + x];
            }
            EXPECT_LT(area, W * H / 2) << "frame " << f;
        }
        EXPECT_EQ(shown, want) << "shown, frame " << f;
    }
    EXPECT_GE(partial_frames, 8);
}

TEST_F(KeptFramesTest, TextStaysKeptWhileNewGlyphsArriveInItsAtlas) {
    std::string err;
    ASSERT_TRUE(Font::check_available(&err)) << err;
    auto back = ramp(64, 48);
    TextStyle style;
    style.size = 22;
    TextLayout still, counter;
    still.set_text("Floor 3 - the hall", style);
    // Text that changes every frame, at sizes never drawn before: each frame rasterises new glyphs
    // into the atlas the still text is drawn from.
    const Scene scene = [&](Canvas& c, int f) {
        lay_back(c, *back, Rect{0, 0, W, H});
        c.fill_rect(Rect{0, 0, W, 40}, Rgba(0, 0, 0, 0.6f));
        still.draw_at(c, {10, 8});
        TextStyle grow = style;
        grow.size = 30 + f;
        counter.set_text(std::to_string(f * 7), grow);
        counter.draw_at(c, {120, 120});
    };
    EXPECT_GT(expect_same(scene, 14), 1.1);
    Canvas kept(renderer_);
    kept.set_retained(true);
    for (int f = 14; f < 20; ++f) draw(kept, scene, f);
    const int made = kept.pictures_made();
    for (int f = 20; f < 26; ++f) {
        draw(kept, scene, f);
        // The picture and the counter's few glyphs: the still text's dozen are not drawn again.
        EXPECT_LT(kept.vertices_submitted(), 4 * 8) << "frame " << f;
    }
    EXPECT_EQ(kept.pictures_made(), made);
}
