/*
 * Draws a red square over a cleared background in a headless platform and reads one pixel of each
 * back, to show that the frame can be inspected without a display.
 */
#include "platform/platform.hpp"

#include <gtest/gtest.h>

TEST(Platform, HeadlessFrameHoldsWhatWasDrawn) {
    ASSERT_EQ(SDL_Init(0), 0);
    auto p = Platform::open_headless();
    ASSERT_NE(p, nullptr);
    SDL_SetRenderDrawColor(p->renderer(), 0x0b, 0x08, 0x10, 0xff);
    SDL_RenderClear(p->renderer());
    SDL_Rect r{100, 200, 10, 10};
    SDL_SetRenderDrawColor(p->renderer(), 255, 0, 0, 255);
    SDL_RenderFillRect(p->renderer(), &r);
    uint32_t px[2] = {};
    SDL_Rect probe_bg{0, 0, 1, 1}, probe_red{105, 205, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(p->renderer(), &probe_bg, SDL_PIXELFORMAT_ARGB8888, &px[0], 4), 0);
    ASSERT_EQ(SDL_RenderReadPixels(p->renderer(), &probe_red, SDL_PIXELFORMAT_ARGB8888, &px[1], 4), 0);
    EXPECT_EQ(px[0], 0xff0b0810u);
    EXPECT_EQ(px[1], 0xffff0000u);
    // The platform goes before SDL_Quit, so that its renderer is released while SDL is still up.
    p.reset();
    SDL_Quit();
}
