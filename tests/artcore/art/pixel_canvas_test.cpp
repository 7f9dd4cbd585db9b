/*
 * Pins down which pixels the drawing calls of PixelCanvas paint, mostly by comparing sets of
 * coordinates on tiny canvases. The shapes come first, then the passes that work on finished
 * paint: shade darkens rim pixels and outline fills clear pixels next to paint. Tests that use
 * both call shade first, so the ring keeps its own colour. The last tests cover the colour and
 * image operations underneath.
 */
#include "art/pixel_canvas.hpp"

#include "art_fixture.hpp"

#include <gtest/gtest.h>

namespace {
const Color RED = Color::hex("ff0000");
const Color BLUE = Color::hex("0000ff");

// Both corners are included: block(0, 0, 1, 0) is two pixels.
PixelSet block(int x0, int y0, int x1, int y1) {
    PixelSet s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}
}  // namespace

TEST(PixelCanvas, NewCanvasIsTransparentAndDefaultsTo32) {
    PixelCanvas c;
    EXPECT_EQ(c.w, 32);
    EXPECT_EQ(c.h, 32);
    EXPECT_EQ(c.img.count_opaque(), 0);
    PixelCanvas d(32, 48);
    EXPECT_EQ(d.img.width(), 32);
    EXPECT_EQ(d.img.height(), 48);
}

TEST(PixelCanvas, PxClipsOutsideAndTruncatesReals) {
    PixelCanvas c(8, 6);
    // Each point lies one step beyond a different edge of the 8 x 6 canvas.
    for (auto [x, y] : {std::pair{-1, 0}, {8, 0}, {0, 6}, {0, -1}}) c.px(x, y, RED);
    EXPECT_EQ(c.img.count_opaque(), 0);
    // Reals are cut, not rounded, so 3.9 lands in column 3.
    c.px(3.9, 2.2, RED);
    EXPECT_EQ(opaque_pixels(c.img), (PixelSet{{3, 2}}));
    c.rect(-2, -2, 4, 3, BLUE);  // clipped to columns 0-1, row 0
    EXPECT_EQ(pixels_of(c.img, BLUE), block(0, 0, 1, 0));
    // A zero width or a negative height paints nothing, which leaves the one red pixel from
    // before.
    c.rect(5, 5, 0, 3, RED);
    c.rect(5, 5, 3, -1, RED);
    EXPECT_EQ(pixels_of(c.img, RED).size(), 1u);
}

TEST(PixelCanvas, EllipsePixelSetsFollowTheCentreRule) {
    struct Case {
        double cx, cy, rx, ry;
        PixelSet want;
    };
    // A pixel is painted when its centre lies in the ellipse. For radius 2 around (16, 16), pixel
    // (14, 15) has its centre 1.5 and 0.5 away, 2.5 squared against 4, and is in; (14, 14) gives
    // 4.5 and is out. So the 4 x 4 square loses its corners.
    PixelSet twelve = block(14, 15, 17, 16);
    for (int x : {15, 16})
        for (int y : {14, 17}) twelve.insert({x, y});
    const Case cases[] = {
        {16, 16, 1.5, 1.5, block(15, 15, 16, 16)},
        {16, 16, 2, 2, twelve},
    };
    for (const Case& k : cases) {
        PixelCanvas c;
        c.ellipse(k.cx, k.cy, k.rx, k.ry, RED);
        EXPECT_EQ(opaque_pixels(c.img), k.want) << k.rx;
    }
    PixelCanvas c;
    // A centre at half a column makes the width odd and the height even: 11 columns, 10 to 20, but
    // 12 rows, 4 to 15. Column 9 is exactly 6 away sideways, and the half row on top of that puts
    // it outside.
    c.ellipse(15.5, 10, 6, 6, RED);
    PixelSet got = opaque_pixels(c.img);
    int minx = 99, maxx = -1, miny = 99, maxy = -1;
    for (auto [x, y] : got) {
        minx = std::min(minx, x), maxx = std::max(maxx, x);
        miny = std::min(miny, y), maxy = std::max(maxy, y);
    }
    EXPECT_EQ(minx, 10);
    EXPECT_EQ(maxx, 20);
    EXPECT_EQ(miny, 4);
    EXPECT_EQ(maxy, 15);
    c.ellipse(5, 5, 0, 3, BLUE);
    EXPECT_TRUE(pixels_of(c.img, BLUE).empty());
}

TEST(PixelCanvas, LineStepsTheSameBothWays) {
    struct Case {
        int x0, y0, x1, y1;
        PixelSet want;
    };
    // The second case is the first one reversed and must give the same set. Stepping that rounded
    // differently by direction would move the jump between columns 1 and 2.
    const Case cases[] = {
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {3, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {2, 2, 2, 2, {{2, 2}}},
        {1, 5, 1, 2, block(1, 2, 1, 5)},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    for (const Case& k : cases) {
        PixelCanvas c(8, 8);
        c.line(k.x0, k.y0, k.x1, k.y1, RED);
        EXPECT_EQ(opaque_pixels(c.img), k.want) << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1;
    }
}

TEST(PixelCanvas, TriangleFillsAlikeInEitherWinding) {
    PixelCanvas cw, ccw;
    cw.tri(2, 2, 20, 5, 8, 18, RED);
    // The last two corners are swapped, which reverses the winding and with it the sign of every
    // edge test.
    ccw.tri(2, 2, 8, 18, 20, 5, RED);
    EXPECT_EQ(opaque_pixels(cw.img), opaque_pixels(ccw.img));
    EXPECT_GT(cw.img.count_opaque(), 60);
    EXPECT_TRUE(is(cw.img, 8, 8, RED));
    EXPECT_FALSE(is(cw.img, 19, 16, RED));

    // A centre exactly on an edge counts as inside: a right triangle along whole pixel edges.
    PixelCanvas edge(8, 8);
    edge.tri(0, 0, 4, 0, 0, 4, RED);
    EXPECT_TRUE(is(edge.img, 0, 0, RED));
    // The centre (3.5, 0.5) lies exactly on the slanted edge, where x + y is 4.
    EXPECT_TRUE(is(edge.img, 3, 0, RED));
    EXPECT_FALSE(is(edge.img, 3, 3, RED));
}

TEST(PixelCanvas, ShadeDarkensOnlyTheLowerAndRightRim) {
    PixelCanvas c(8, 8);
    c.px(3, 3, RED);
    c.shade(0.18f);
    EXPECT_TRUE(is(c.img, 3, 3, RED.darkened(0.18f)));
    c.outline();
    // Only the four direct neighbours get outline; diagonal ones stay clear, hence five opaque
    // pixels in all.
    PixelSet ring = {{2, 3}, {4, 3}, {3, 2}, {3, 4}};
    EXPECT_EQ(pixels_of(c.img, PixelCanvas::OUTLINE), ring);
    EXPECT_EQ(c.img.count_opaque(), 5);

    // A 3 x 3 block: the snapshot keeps darkening from spreading inward.
    PixelCanvas b(8, 8);
    b.rect(1, 1, 3, 3, RED);
    b.shade(0.5);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) {
            // Rim means that the pixel to the right or below is empty, which holds for five of the
            // nine.
            bool rim = x == 3 || y == 3;
            EXPECT_TRUE(is(b.img, x, y, rim ? RED.darkened(0.5f) : RED)) << x << "," << y;
        }
}

TEST(PixelCanvas, EdgePixelsAreRimButGetNoOutlineBeyondTheCanvas) {
    PixelCanvas c(8, 8);
    c.rect(7, 0, 1, 8, BLUE);  // the whole last column
    c.shade();
    // Beyond the canvas counts as empty, so the last column is a rim along its full height.
    for (int y = 0; y < 8; ++y) EXPECT_TRUE(is(c.img, 7, y, BLUE.darkened(0.22f)));
    c.outline(RED);
    EXPECT_EQ(pixels_of(c.img, RED), block(6, 0, 6, 7));
}

TEST(PixelCanvas, TransparentColourErasesAndOutlineRingsTheHole) {
    PixelCanvas c(9, 9);
    c.rect(0, 0, 9, 9, BLUE);
    c.px(4, 4, Color::transparent());
    // Painting replaces the pixel instead of blending, so a transparent colour clears it fully.
    EXPECT_EQ(c.img.at(4, 4), Rgba8{});
    c.outline(RED);
    // The hole itself is the only transparent pixel, so it becomes the outline.
    EXPECT_EQ(pixels_of(c.img, RED), (PixelSet{{4, 4}}));

    // A 12-pixel hole: its rim becomes outline, its 2 x 2 middle touches no paint and stays clear.
    PixelCanvas d(12, 12);
    d.rect(0, 0, 12, 12, BLUE);
    d.ellipse(6, 6, 2, 2, Color::transparent());
    d.outline(RED);
    PixelSet rim = {{5, 4}, {6, 4}, {4, 5}, {7, 5}, {4, 6}, {7, 6}, {5, 7}, {6, 7}};
    EXPECT_EQ(pixels_of(d.img, RED), rim);
    // The ellipse cleared twelve pixels and the outline painted eight of them again, leaving four
    // clear.
    EXPECT_EQ(opaque_pixels(d.img).size(), 144u - 4u);
    for (auto [x, y] : block(5, 5, 6, 6)) EXPECT_EQ(d.img.at(x, y).a, 0) << x << "," << y;
}

TEST(PixelCanvas, FlipMirrorsLeftToRight) {
    PixelCanvas c(5, 2);
    c.px(0, 0, RED);
    c.px(1, 1, BLUE);
    c.flip();
    EXPECT_TRUE(is(c.img, 4, 0, RED));
    EXPECT_TRUE(is(c.img, 3, 1, BLUE));
    // The count shows that the pixels moved from column x to w - 1 - x and left no copy behind.
    EXPECT_EQ(c.img.count_opaque(), 2);
}

TEST(ColorOps, DarkenLightenBlendAndHex) {
    Color c = Color::hex("804020");
    EXPECT_EQ(c.to_hex(), "804020");
    EXPECT_EQ(c.darkened(0.5f).to_rgba8(), (Rgba8{64, 32, 16, 255}));
    // Conversion rounds to the nearest level: 0.75 is 191.25 and gives 191, 0.5 is 127.5 and gives
    // 128.
    EXPECT_EQ(Color(0.5f, 0.f, 1.f).lightened(0.5f).to_rgba8(), (Rgba8{191, 128, 255, 255}));
    // Blending mixes alpha along with the colours.
    EXPECT_EQ(Color(0, 0, 0, 0).blended(0.5f, Color(1, 1, 1, 1)).to_rgba8(), (Rgba8{128, 128, 128, 128}));
    EXPECT_FLOAT_EQ(c.at_alpha(0.25f).a, 0.25f);
    EXPECT_FLOAT_EQ(c.darkened(0.3f).a, 1.f);
    EXPECT_FALSE(Color::parse_hex("12345").has_value());
    EXPECT_FALSE(Color::parse_hex("zz0000").has_value());
    EXPECT_EQ(Color::hex("#00ff00").to_rgba8(), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(Color::hex("00ff0080").to_rgba8(), (Rgba8{0, 255, 0, 128}));
    EXPECT_EQ(Color::hex("nope", Color(1, 0, 0)).to_hex(), "ff0000");
}

TEST(ImageOps, HalvedAveragesBlocksAndScaledRepeats) {
    Image img(4, 2);
    img.set(0, 0, {200, 0, 0, 255});
    img.set(1, 0, {100, 0, 0, 255});
    img.set(0, 1, {0, 0, 0, 255});
    img.set(1, 1, {0, 0, 0, 255});
    Image h = img.halved();
    ASSERT_EQ(h.width(), 2);
    ASSERT_EQ(h.height(), 1);
    // Red is (200 + 100 + 0 + 0) / 4 = 75.
    EXPECT_EQ(h.at(0, 0), (Rgba8{75, 0, 0, 255}));
    EXPECT_EQ(h.at(1, 0), (Rgba8{}));
    Image s = img.scaled(3);
    EXPECT_EQ(s.width(), 12);
    EXPECT_EQ(s.at(2, 2), img.at(0, 0));
    EXPECT_EQ(s.at(3, 2), img.at(1, 0));
    // Reading outside the image gives a clear pixel.
    EXPECT_EQ(img.at(-1, 0), Rgba8{});
}
