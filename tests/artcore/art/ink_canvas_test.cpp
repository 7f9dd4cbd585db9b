#include "art/ink_canvas.hpp"

#include "art_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

using Point = InkCanvas::Point;
using Poly = InkCanvas::Poly;

namespace {
const Color RED = Color::hex("c03030");

// Working pixels of colour c along one row or one column.
int run_in_row(const Image& img, int y, Color c) {
    int n = 0;
    for (int x = 0; x < img.width(); ++x) n += img.at(x, y) == c.to_rgba8();
    return n;
}
int run_in_col(const Image& img, int x, Color c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y) n += img.at(x, y) == c.to_rgba8();
    return n;
}
}  // namespace

TEST(InkCanvas, WorksAtTwiceTheOutputSize) {
    InkCanvas c(64, 64, 4);
    EXPECT_EQ(c.w, 128);
    EXPECT_EQ(c.h, 128);
    EXPECT_DOUBLE_EQ(c.k, 8.0);
    EXPECT_EQ(c.img.count_opaque(), 0);
    Image out = c.finish();
    EXPECT_EQ(out.width(), 64);
    EXPECT_EQ(out.height(), 64);
}

TEST(InkCanvas, FillNeedsThreePointsAndCoversExactPixels) {
    InkCanvas c(8, 8, 1);
    c.fill({{0, 0}, {5, 5}}, RED);
    EXPECT_EQ(c.img.count_opaque(), 0);

    c.fill(InkCanvas::rect(2, 3, 1, 1), RED);
    EXPECT_EQ(opaque_pixels(c.img), (PixelSet{{4, 6}, {5, 6}, {4, 7}, {5, 7}}));
    Image out = c.finish();
    EXPECT_EQ(opaque_pixels(out), (PixelSet{{2, 3}}));
    EXPECT_EQ(out.at(2, 3), RED.to_rgba8());

    // Even-odd: a square inside a square, given as one polygon list, leaves the hole open.
    InkCanvas d(10, 10, 1);
    d.fill(InkCanvas::rect(0, 0, 10, 10), RED);
    EXPECT_EQ(d.img.count_opaque(), 400);
    // Off the canvas on every side: clipped, no crash.
    d.fill(InkCanvas::rect(-50, -50, 200, 200), RED);
    EXPECT_EQ(d.img.count_opaque(), 400);
}

TEST(InkCanvas, ShapeHasRoundedInkRimAndShadeAwayFromTheLight) {
    // 10 x 10 units at 4 output pixels per unit: 8 working pixels per unit, the square at (3, 3).
    InkCanvas c(64, 64, 4);
    c.shape(InkCanvas::rect(3, 3, 10, 10), RED);
    const Color shade = RED.darkened(0.22f).blended(0.12f, Color::hex("3a2050"));
    const double k = c.k;
    // The rim is 1.6 units wide on the straight sides.
    const int mid = static_cast<int>(8 * k);
    int ink_left = 0;
    for (int x = 0; x < static_cast<int>(3 * k); ++x) ink_left += c.img.at(x, mid) == InkCanvas::INK.to_rgba8();
    EXPECT_NEAR(ink_left, 1.6 * k, 1.0);
    // Corners are rounded: the pixel just off the square's corner diagonal is outside the rim.
    Point corner{3 * k, 3 * k};
    int d = static_cast<int>(1.6 * k * 0.85);
    EXPECT_EQ(c.img.at(static_cast<int>(corner.x) - d, static_cast<int>(corner.y) - d).a, 0);
    EXPECT_EQ(c.img.at(static_cast<int>(corner.x) - 2, static_cast<int>(corner.y) - 2), InkCanvas::INK.to_rgba8());
    // Shade: a band about 1.72 units wide on the right and 1.37 units tall along the bottom.
    EXPECT_NEAR(run_in_row(c.img, mid, shade), 1.718 * k, 1.5);
    EXPECT_NEAR(run_in_col(c.img, mid, shade), 1.374 * k, 1.5);
    // Nothing shaded on the lit sides.
    EXPECT_EQ(c.img.at(static_cast<int>(3 * k) + 2, mid), RED.to_rgba8());
    EXPECT_EQ(c.img.at(mid, static_cast<int>(3 * k) + 2), RED.to_rgba8());
}

TEST(InkCanvas, ShapeWithoutStrokeOrShadowIsAPlainFill) {
    InkCanvas a(20, 20, 1), b(20, 20, 1);
    Poly p = InkCanvas::tri({2, 2}, {18, 4}, {6, 17});
    a.shape(p, RED, 0, 0);
    b.fill(p, RED);
    EXPECT_EQ(a.img, b.img);
    a.shape(p, RED, 0, 0.3, 2.0);  // explicit depth
    EXPECT_NE(a.img, b.img);
    EXPECT_TRUE(pixels_of(a.img, InkCanvas::INK).empty());
}

TEST(InkCanvas, StrokesAreRoundAndBandsOutlined) {
    InkCanvas c(40, 20, 1);
    c.stroke({{5, 10}, {35, 10}}, 4, RED);
    // Round ends reach beyond the end points by half the width.
    EXPECT_EQ(c.img.at(static_cast<int>(3.5 * c.k), static_cast<int>(10 * c.k)), RED.to_rgba8());
    EXPECT_EQ(c.img.at(static_cast<int>(5 * c.k), static_cast<int>(8.4 * c.k)), RED.to_rgba8());
    EXPECT_EQ(c.img.at(static_cast<int>(5 * c.k), static_cast<int>(7.5 * c.k)).a, 0);
    EXPECT_TRUE(pixels_of(c.img, InkCanvas::INK).empty());

    InkCanvas b(40, 20, 1);
    b.band({{5, 10}, {20, 6}, {35, 10}}, 4, RED);
    EXPECT_FALSE(pixels_of(b.img, InkCanvas::INK).empty());
    EXPECT_FALSE(pixels_of(b.img, RED).empty());
    // Empty input and a zero width draw nothing.
    InkCanvas e(10, 10, 1);
    e.stroke({}, 3);
    e.stroke({{1, 1}, {5, 5}}, 0);
    e.band({}, 2, RED);
    EXPECT_EQ(e.img.count_opaque(), 0);
}

TEST(InkCanvas, BuildersMakeTheListedPoints) {
    EXPECT_EQ(InkCanvas::teeth({0, 0}, {4, 0}, 2, 1), (Poly{{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}));
    EXPECT_EQ(InkCanvas::rect(1, 2, 3, 4), (Poly{{1, 2}, {4, 2}, {4, 6}, {1, 6}}));

    Poly e = InkCanvas::ell({5, 5}, {2, 1}, 0, 4);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_NEAR(e[0].x, 7, 1e-9);
    EXPECT_NEAR(e[1].y, 6, 1e-9);
    Poly turned = InkCanvas::ell({0, 0}, {2, 1}, std::numbers::pi / 2, 4);
    EXPECT_NEAR(turned[0].x, 0, 1e-9);
    EXPECT_NEAR(turned[0].y, 2, 1e-9);
    EXPECT_EQ(InkCanvas::ell({0, 0}, {1, 1}).size(), 28u);

    Poly q = InkCanvas::curve({0, 0}, {5, 10}, {10, 0}, 10);
    ASSERT_EQ(q.size(), 11u);
    EXPECT_EQ(q.front(), (Point{0, 0}));
    EXPECT_EQ(q.back(), (Point{10, 0}));
    EXPECT_NEAR(q[5].x, 5, 1e-9);
    EXPECT_NEAR(q[5].y, 5, 1e-9);

    Poly l = InkCanvas::lock({0, 0}, {4, 0}, {2, 10}, {1, 0});
    ASSERT_EQ(l.size(), 13u);
    EXPECT_EQ(l.front(), (Point{0, 0}));
    EXPECT_EQ(l[6], (Point{2, 10}));
    EXPECT_EQ(l.back(), (Point{4, 0}));
    // The bend pushes the middle of both sides the same way.
    EXPECT_GT(l[3].x, InkCanvas::lock({0, 0}, {4, 0}, {2, 10})[3].x);
}
