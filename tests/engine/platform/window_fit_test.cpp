/*
 * Checks window placement against worked rectangles: a first start centred at 16:9 within a
 * display's usable area, and a remembered place brought back onto one of the displays given. The
 * tests pass rectangles in and compare what comes back, so they open no window.
 */
#include "platform/window_fit.hpp"

#include <gtest/gtest.h>

namespace {
bool same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
}  // namespace

TEST(WindowFit, FirstStartIsTheLargest16By9ThatFitsWithAMargin) {
    struct Case {
        SDL_Rect usable, want;
    };
    // For 1920 x 1040 a margin of 48 leaves 1824 x 944. Height binds, 944 * 16 / 9 gives a width
    // of 1678, and centring puts x at (1920 - 1678) / 2 = 121.
    const Case cases[] = {
        {{0, 0, 1920, 1040}, {121, 48, 1678, 944}},  // height-bound
        {{0, 0, 1280, 680}, {121, 48, 1038, 584}},   // a 1280 x 720 display less its panel
        {{0, 0, 3840, 2160}, {85, 48, 3669, 2064}},
        {{1920, 0, 1280, 1024}, {1920 + 48, 179, 1184, 666}},  // width-bound
    };
    for (const Case& c : cases) {
        SDL_Rect r = WindowFit::first(c.usable);
        // Whole pixels may match 16:9 from one side only: 1678 * 9 / 16 is 943, but 944 * 16 / 9
        // is 1678.
        EXPECT_EQ(r.w * 9 / 16 == r.h || r.h * 16 / 9 == r.w, true) << r.w << "x" << r.h;
        EXPECT_LE(r.w, c.usable.w - 2 * WindowFit::MARGIN);
        EXPECT_LE(r.h, c.usable.h - 2 * WindowFit::MARGIN);
        EXPECT_GE(r.x, c.usable.x + WindowFit::MARGIN - 1);
        EXPECT_GE(r.y, c.usable.y + WindowFit::MARGIN - 1);
        EXPECT_TRUE(same(r, c.want)) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

TEST(WindowFit, ARememberedPlaceIsClampedOntoTheDisplayItOpensOn) {
    const std::vector<SDL_Rect> two = {{0, 0, 1920, 1040}, {1920, 0, 1280, 984}};
    struct Case {
        const char* name;
        SDL_Rect remembered;
        std::vector<SDL_Rect> displays;
        SDL_Rect want;
    };
    // With the second display gone, x 2000 becomes 1920 - 1000 = 920, the furthest right that
    // keeps the window whole. With no displays there is nothing to clamp to, and the place comes
    // back unchanged.
    const std::vector<Case> cases = {
        {"fits as it was", {100, 80, 1280, 720}, two, {100, 80, 1280, 720}},
        {"on the second display", {2000, 100, 1000, 600}, two, {2000, 100, 1000, 600}},
        {"second display unplugged", {2000, 100, 1000, 600}, {two[0]}, {920, 100, 1000, 600}},
        {"too big for the display", {1920, 0, 2560, 1440}, two, {1920, 0, 1280, 984}},
        {"far off to the left", {-5000, -300, 1280, 720}, two, {0, 0, 1280, 720}},
        {"no display known", {-5000, -300, 1280, 720}, {}, {-5000, -300, 1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Rect r = WindowFit::restore(c.remembered, c.displays);
        EXPECT_TRUE(same(r, c.want)) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}
