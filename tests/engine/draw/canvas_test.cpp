#include "surface_fixture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

bool near(const Px& p, int r, int g, int b, int tol = 3) {
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

}  // namespace

using CanvasTest = SurfaceTest;

TEST_F(CanvasTest, BordersHaveTheirOwnWidthOnEachSide) {
    StyleBox s;
    s.bg = Rgba::bytes(0, 0, 255);
    s.border = Rgba::bytes(255, 0, 0);
    s.border_left = 2;
    s.border_top = 4;
    s.border_right = 6;
    s.border_bottom = 8;
    canvas_->draw_box(s, Rect{40, 40, 100, 60});
    struct Edge {
        const char* side;
        int x0, y0, dx, dy, expected;
    };
    // Walk inward from each edge and count red pixels before the fill starts.
    const std::array<Edge, 4> edges = {{{"left", 40, 70, 1, 0, 2},
                                        {"top", 90, 40, 0, 1, 4},
                                        {"right", 139, 70, -1, 0, 6},
                                        {"bottom", 90, 99, 0, -1, 8}}};
    for (const Edge& e : edges) {
        int n = 0;
        while (n < 20 && near(px(e.x0 + e.dx * n, e.y0 + e.dy * n), 255, 0, 0, 10)) ++n;
        EXPECT_EQ(n, e.expected) << e.side;
        EXPECT_TRUE(near(px(e.x0 + e.dx * n, e.y0 + e.dy * n), 0, 0, 255, 10)) << e.side;
        // Outside the box only the one-pixel antialiasing fringe shows, fainter than the border.
        EXPECT_LT(px(e.x0 - e.dx, e.y0 - e.dy).r, 200) << e.side;
        EXPECT_TRUE(near(px(e.x0 - 2 * e.dx, e.y0 - 2 * e.dy), 0, 0, 0, 2)) << e.side;
    }
}

TEST_F(CanvasTest, ZeroWidthSidesShowTheFillUpToTheEdge) {
    StyleBox s;
    s.bg = Rgba::bytes(0, 0, 255);
    s.border = Rgba::bytes(255, 0, 0);
    s.border_left = 5;
    s.border_bottom = 2;
    canvas_->draw_box(s, Rect{40, 40, 100, 60});
    EXPECT_TRUE(near(px(90, 40), 0, 0, 255, 10));   // top row is fill
    EXPECT_TRUE(near(px(139, 70), 0, 0, 255, 10));  // right column is fill
    EXPECT_TRUE(near(px(44, 70), 255, 0, 0, 10));
    EXPECT_TRUE(near(px(45, 70), 0, 0, 255, 10));
    EXPECT_TRUE(near(px(90, 98), 255, 0, 0, 10));
    EXPECT_TRUE(near(px(90, 97), 0, 0, 255, 10));
}

TEST_F(CanvasTest, CutCornersAreStraightDiagonals) {
    StyleBox cut = StyleBox::flat(Rgba::white(), Rgba::transparent(), 0, 20, 0);
    cut.cut_corners = true;
    StyleBox round = StyleBox::flat(Rgba::white(), Rgba::transparent(), 0, 20, 0);
    canvas_->draw_box(cut, Rect{20, 20, 100, 60});
    canvas_->draw_box(round, Rect{180, 20, 100, 60});
    // The cut runs along x + y = 60 from (20, 40) to (40, 20): (26, 26) is outside it but inside
    // the quarter circle of the rounded box.
    EXPECT_TRUE(near(px(26, 26), 0, 0, 0, 8));
    EXPECT_TRUE(near(px(186, 26), 255, 255, 255, 8));
    // Points just inside the diagonal are filled, just outside are not, along its whole length.
    for (int t = 3; t <= 17; t += 2) {
        int x = 20 + t, y = 20 + (20 - t);
        EXPECT_TRUE(near(px(x + 2, y + 2), 255, 255, 255, 8)) << t;
        EXPECT_TRUE(near(px(x - 2, y - 2), 0, 0, 0, 8)) << t;
    }
    // The corner pixel of the box itself is empty; the middle of the top edge is full.
    EXPECT_TRUE(near(px(20, 20), 0, 0, 0, 2));
    EXPECT_TRUE(near(px(70, 20), 255, 255, 255, 8));
}

TEST_F(CanvasTest, SkewLeansTheBoxWithTheTopToTheRight) {
    StyleBox s = StyleBox::flat(Rgba::white(), Rgba::transparent(), 0, 0, 0);
    s.skew = 0.22f;
    canvas_->draw_box(s, Rect{100, 40, 100, 100});
    // Left edge at height y lies at 100 + 0.22 * (90 - y), the right edge 100 pixels further.
    for (int y : {45, 60, 90, 120, 135}) {
        int left = static_cast<int>(std::lround(100 + 0.22f * (90 - (y + 0.5f))));
        EXPECT_TRUE(near(px(left + 2, y), 255, 255, 255, 8)) << y;
        EXPECT_TRUE(near(px(left - 3, y), 0, 0, 0, 8)) << y;
        EXPECT_TRUE(near(px(left + 97, y), 255, 255, 255, 8)) << y;
        EXPECT_TRUE(near(px(left + 102, y), 0, 0, 0, 8)) << y;
    }
    // Unskewed, the same probes near the top would disagree.
    EXPECT_TRUE(near(px(101, 45), 0, 0, 0, 8));
}

TEST_F(CanvasTest, ShadowFollowsItsOffset) {
    clear(100, 100, 100);
    StyleBox s = StyleBox::flat(Rgba::white(), Rgba::transparent(), 0, 0, 0);
    s.shadow = Rgba::black();
    s.shadow_offset = {10, 6};
    canvas_->draw_box(s, Rect{40, 40, 60, 40});
    EXPECT_TRUE(near(px(60, 60), 255, 255, 255));  // the box covers its own shadow
    EXPECT_TRUE(near(px(105, 84), 0, 0, 0));       // right of and below the box
    EXPECT_TRUE(near(px(55, 83), 0, 0, 0));
    EXPECT_TRUE(near(px(45, 83), 100, 100, 100));   // left of the shadow
    EXPECT_TRUE(near(px(105, 43), 100, 100, 100));  // above the shadow
    EXPECT_TRUE(near(px(111, 60), 100, 100, 100));  // past its right end
}

TEST_F(CanvasTest, TranslucentBoxOverItsShadowBlendsItsAreaOnce) {
    clear(100, 100, 100);
    StyleBox s = StyleBox::flat(Rgba(0, 0, 1, 0.5f), Rgba::transparent(), 0, 0, 0);
    s.shadow = Rgba(0, 0, 0, 0.5f);
    s.shadow_size = 8;
    s.shadow_offset = Vec2();
    canvas_->draw_box(s, Rect{40, 40, 60, 40});
    // The shadow halves the ground, then the half-clear blue goes over it: as two layers would give.
    EXPECT_TRUE(near(px(70, 60), 25, 25, 153));
    EXPECT_TRUE(near(px(70, 40), 25, 25, 153));  // the top row too
    // The box once, the shadow's rim 8 px around it and the half-pixel fringe; not the box twice.
    const double covered = canvas_->blended_screens() * W * H;
    EXPECT_NEAR(covered, 60 * 40 + (76 * 56 - 60 * 40) + (62 * 42 - 60 * 40), 60);
}

TEST_F(CanvasTest, GlowFadesOutwardOverItsSize) {
    StyleBox s = StyleBox::flat(Rgba::bytes(0, 0, 255), Rgba::transparent(), 0, 0, 0);
    s.shadow = Rgba(1, 0, 0, 1);
    s.shadow_size = 10;
    canvas_->draw_box(s, Rect{100, 100, 60, 40});
    int near_edge = red(161, 120), mid = red(165, 120), far = red(169, 120);
    EXPECT_GT(near_edge, mid);
    EXPECT_GT(mid, far);
    EXPECT_GT(near_edge, 180);
    EXPECT_LT(far, 40);
    EXPECT_EQ(red(175, 120), 0);
}

TEST_F(CanvasTest, AdditiveBlendingAddsColours) {
    clear(100, 50, 0);
    canvas_->set_blend(Blend::ADD);
    canvas_->fill_rect(Rect{10, 10, 20, 20}, Rgba::bytes(50, 50, 50));
    canvas_->draw_texture(canvas_->white(), Rect{40, 10, 20, 20}, Rgba::bytes(200, 0, 100));
    canvas_->set_blend(Blend::NORMAL);
    canvas_->fill_rect(Rect{70, 10, 20, 20}, Rgba::bytes(50, 50, 50));
    EXPECT_TRUE(near(px(20, 20), 150, 100, 50));
    EXPECT_TRUE(near(px(50, 20), 255, 50, 100));  // clamps at white
    EXPECT_TRUE(near(px(80, 20), 50, 50, 50));
}

TEST_F(CanvasTest, OverbrightMultiplierTurnsAPictureWhite) {
    canvas_->push_modulate(Rgba(3, 3, 3, 1));
    canvas_->fill_rect(Rect{10, 10, 20, 20}, Rgba::bytes(120, 90, 60));
    canvas_->pop_modulate();
    canvas_->push_modulate(Rgba(0.5f, 1, 1, 0.5f));
    canvas_->fill_rect(Rect{40, 10, 20, 20}, Rgba::bytes(200, 200, 200));
    canvas_->pop_modulate();
    // (120, 90, 60) x 3, clamped: a true multiply, not just the clamped multiplier.
    EXPECT_TRUE(near(px(20, 20), 255, 255, 180));
    EXPECT_TRUE(near(px(50, 20), 50, 100, 100));
}

TEST_F(CanvasTest, TransformsAndClipsStack) {
    canvas_->push_transform(Xform::translate({50, 20}));
    canvas_->push_transform(Xform::scale({2, 2}));
    canvas_->fill_rect(Rect{0, 0, 10, 10}, Rgba::white());  // covers 50..70 x 20..40
    canvas_->pop_transform();
    canvas_->push_clip(Rect{0, 50, 15, 100});
    canvas_->fill_rect(Rect{0, 60, 40, 10}, Rgba::bytes(255, 0, 0));  // clipped to x 50..65
    canvas_->pop_clip();
    canvas_->fill_rect(Rect{0, 80, 40, 10}, Rgba::bytes(0, 255, 0));  // no clip any more
    canvas_->pop_transform();
    EXPECT_TRUE(near(px(69, 39), 255, 255, 255));
    EXPECT_TRUE(near(px(71, 39), 0, 0, 0));
    EXPECT_TRUE(near(px(64, 85), 255, 0, 0));
    EXPECT_TRUE(near(px(66, 85), 0, 0, 0));
    EXPECT_TRUE(near(px(85, 105), 0, 255, 0));
}

TEST_F(CanvasTest, ConcavePolygonsKeepTheirNotches) {
    // A "U" shape: the notch between the arms must stay empty.
    std::vector<Vec2> u = {{20, 20}, {40, 20}, {40, 60}, {60, 60}, {60, 20}, {80, 20}, {80, 80}, {20, 80}};
    canvas_->fill_polygon(u, Rgba::white());
    EXPECT_TRUE(near(px(50, 40), 0, 0, 0, 2));
    EXPECT_TRUE(near(px(30, 40), 255, 255, 255, 8));
    EXPECT_TRUE(near(px(70, 40), 255, 255, 255, 8));
    EXPECT_TRUE(near(px(50, 70), 255, 255, 255, 8));
    // The same outline in the other winding draws the same.
    std::vector<Vec2> rev(u.rbegin(), u.rend());
    for (Vec2& p : rev) p.x += 150;
    canvas_->fill_polygon(rev, Rgba::white());
    EXPECT_TRUE(near(px(200, 40), 0, 0, 0, 2));
    EXPECT_TRUE(near(px(180, 40), 255, 255, 255, 8));
}

TEST_F(CanvasTest, LinesAreAsWideAsAskedAndAntialiased) {
    canvas_->draw_line({20, 50}, {200, 50}, Rgba::white(), 6);
    // Solid over y 47 .. 53, fading out over one more pixel on each side.
    for (int y = 47; y <= 52; ++y) EXPECT_GT(red(100, y), 240) << y;
    for (int y : {46, 53}) {
        EXPECT_GT(red(100, y), 60) << y;
        EXPECT_LT(red(100, y), 200) << y;
    }
    EXPECT_EQ(red(100, 44), 0);
    EXPECT_EQ(red(100, 55), 0);
    // A diagonal line has partly covered pixels along its edges.
    canvas_->draw_line({20, 100}, {120, 160}, Rgba::white(), 3);
    int partial = 0;
    for (int y = 95; y < 170; ++y)
        for (int x = 15; x < 125; ++x) {
            int v = red(x, y);
            if (v > 20 && v < 235) ++partial;
        }
    EXPECT_GT(partial, 80);
}

TEST_F(CanvasTest, MeshVerticesMovedBetweenFramesMoveThePicture) {
    std::vector<uint8_t> green(16 * 16 * 4);
    for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
    auto tex = Texture::from_rgba(16, 16, green.data(), Filter::NEAREST);
    std::vector<Vec2> pos = {{20, 20}, {60, 20}, {60, 60}, {20, 60}};
    const std::vector<Vec2> uv = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    const std::vector<int> idx = {0, 1, 2, 0, 2, 3};
    canvas_->draw_mesh(tex.get(), pos, uv, idx);
    EXPECT_TRUE(near(px(40, 40), 0, 255, 0));
    EXPECT_TRUE(near(px(110, 40), 0, 0, 0));

    clear(0, 0, 0);
    for (Vec2& p : pos) p.x += 70;  // the next frame: every vertex moved right
    pos[2] = {160, 90};             // and one corner pulled further out
    canvas_->draw_mesh(tex.get(), pos, uv, idx);
    EXPECT_TRUE(near(px(40, 40), 0, 0, 0));
    EXPECT_TRUE(near(px(110, 40), 0, 255, 0));
    EXPECT_TRUE(near(px(145, 78), 0, 255, 0));
    // Bad indices drop their triangle instead of reading past the vertices.
    const std::vector<int> bad = {0, 1, 99};
    canvas_->draw_mesh(tex.get(), pos, uv, bad);
}

TEST_F(CanvasTest, BatchesBreakOnlyOnTextureOrBlendChanges) {
    auto tex = Texture::from_rgba(1, 1, std::vector<uint8_t>{255, 255, 255, 255});
    for (int i = 0; i < 50; ++i) canvas_->fill_rect(Rect{float(i), 0, 1, 1}, Rgba::white());
    StyleBox s = StyleBox::flat(Rgba::white(), Rgba::black(), 1, 4, 0);
    for (int i = 0; i < 20; ++i) canvas_->draw_box(s, Rect{float(i * 10), 20, 8, 8});
    canvas_->fill_circle({50, 100}, 10, Rgba::white());
    canvas_->flush();
    EXPECT_EQ(canvas_->draw_calls(), 1);
    canvas_->draw_texture(*tex, Rect{0, 0, 4, 4});
    canvas_->set_blend(Blend::ADD);
    canvas_->draw_texture(*tex, Rect{0, 0, 4, 4});
    canvas_->flush();
    EXPECT_EQ(canvas_->draw_calls(), 3);
}

TEST_F(CanvasTest, DegenerateShapesDrawNothingOrSomethingButNeverCrash) {
    const float nan = std::nanf("");
    std::vector<std::vector<Vec2>> polys = {
        {},
        {{10, 10}},
        {{10, 10}, {20, 20}},
        {{10, 10}, {20, 10}, {30, 10}},            // collinear
        {{10, 10}, {10, 10}, {10, 10}, {10, 10}},  // one point repeated
        {{10, 10}, {60, 60}, {60, 10}, {10, 60}},  // bow tie (self-crossing)
        {{10, 10}, {nan, 20}, {30, 40}},
        {{-1e9f, -1e9f}, {1e9f, -1e9f}, {1e9f, 1e9f}, {-1e9f, 1e9f}},
    };
    for (const auto& p : polys) {
        canvas_->fill_polygon(p, Rgba::white());
        canvas_->draw_polyline(p, Rgba::white(), 3, true);
        canvas_->draw_polyline(p, Rgba::white(), 0.3f, false);
    }
    canvas_->fill_circle({50, 50}, 0, Rgba::white());
    canvas_->fill_circle({50, 50}, -5, Rgba::white());
    canvas_->draw_ring({50, 50}, 1e6f, 2, Rgba::white());
    StyleBox s = StyleBox::flat(Rgba::white(), Rgba::black(), 500, 900, 0);
    s.shadow = Rgba::black();
    s.shadow_size = 1e4f;
    canvas_->draw_box(s, Rect{10, 10, 4, 4});
    canvas_->draw_box(s, Rect{10, 10, -4, 4});
    canvas_->push_transform(Xform::scale({0, 0}));
    canvas_->draw_box(s, Rect{10, 10, 40, 40});
    canvas_->pop_transform();
    canvas_->pop_transform();  // one pop too many is ignored
    canvas_->pop_clip();
    canvas_->pop_modulate();
    canvas_->push_clip(Rect{500, 500, 10, 10});  // entirely off the surface
    canvas_->fill_rect(Rect{0, 0, 320, 240}, Rgba::white());
    canvas_->pop_clip();
    canvas_->flush();
    EXPECT_EQ(canvas_->transform(), Xform::identity());
}

TEST_F(CanvasTest, MipmappedImagesAverageWhenDrawnSmall) {
    // A one-pixel checkerboard drawn at an eighth of its size: sampled directly it stays black and
    // white; through its halved copies every pixel is the average grey.
    std::vector<uint8_t> px(64 * 64 * 4, 255);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x + y) % 2) px[(y * 64 + x) * 4] = px[(y * 64 + x) * 4 + 1] = px[(y * 64 + x) * 4 + 2] = 0;
    auto mip = Texture::from_rgba(64, 64, px.data(), Filter::MIPMAP);
    auto plain = Texture::from_rgba(64, 64, px.data(), Filter::NEAREST);
    canvas_->draw_texture(*mip, Rect{10, 10, 8, 8});
    canvas_->draw_texture(*plain, Rect{30, 10, 8, 8});
    int spread_mip = 0, spread_plain = 0;
    for (int y = 10; y < 18; ++y)
        for (int x = 0; x < 8; ++x) {
            spread_mip = std::max(spread_mip, std::abs(red(10 + x, y) - 128));
            spread_plain = std::max(spread_plain, std::abs(red(30 + x, y) - 128));
        }
    EXPECT_LT(spread_mip, 20);
    EXPECT_GT(spread_plain, 100);
    // Meshes pick their level from their size on screen too.
    const std::vector<Vec2> pos = {{50, 10}, {58, 10}, {58, 18}, {50, 18}};
    const std::vector<Vec2> uv = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    const std::vector<int> idx = {0, 1, 2, 0, 2, 3};
    canvas_->draw_mesh(mip.get(), pos, uv, idx);
    int spread_mesh = 0;
    for (int y = 10; y < 18; ++y)
        for (int x = 50; x < 58; ++x) spread_mesh = std::max(spread_mesh, std::abs(red(x, y) - 128));
    EXPECT_LT(spread_mesh, 20);
}

TEST_F(CanvasTest, TranslucentSlabOverItsDisplacedShadowLooksAsTwoLayers) {
    // A skewed, bordered, half-clear box over a shadow set down and right, as the menu's slabs are.
    StyleBox box = StyleBox::flat(Rgba(0.2f, 0.1f, 0.6f, 0.86f), Rgba(0.9f, 0.3f, 0.2f, 1.0f), 0, 0, 0);
    box.border_left = 6;
    box.border_bottom = 2;
    box.skew = 0.12f;
    box.shadow = Rgba(0, 0, 0, 0.5f);
    box.shadow_size = 5;
    box.shadow_offset = {3, 4};
    const Rect r{60, 50, 180, 90};

    // The reference: the shadow alone, then the box without one over it.
    clear(120, 140, 100);
    StyleBox shadow_only = box;
    shadow_only.bg = Rgba::transparent();
    shadow_only.border = Rgba::transparent();
    canvas_->draw_box(shadow_only, r);
    StyleBox no_shadow = box;
    no_shadow.shadow = Rgba::transparent();
    canvas_->draw_box(no_shadow, r);
    canvas_->flush();
    const double two_layers = canvas_->blended_screens();
    std::vector<Px> want;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) want.push_back(px(x, y));

    clear(120, 140, 100);
    canvas_->draw_box(box, r);
    canvas_->flush();
    // The two agree but for rounding; on the software renderer, whose vertices fall on half
    // pixels, a split edge may also move by one pixel along the box's slanted sides.
    int off = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Px a = px(x, y), b = want[static_cast<size_t>(y) * W + x];
            if (std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 2) ++off;
        }
    EXPECT_LE(off, 2 * static_cast<int>(r.h));
    // The shadow's middle is blended only where the box leaves it bare.
    const double saved = (two_layers - canvas_->blended_screens()) * W * H;
    EXPECT_GT(saved, 0.9 * (r.w - 3.5f) * (r.h - 4));
}
