/*
 * Checks how many raster threads a pixel count and a CPU count lead to, and that choose() puts
 * that number in an environment variable but leaves a value already set there alone.
 */
#include "platform/raster_threads.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(RasterThreads, FourPerFullHdScreenWithinWhatTheMachineHas) {
    struct Case {
        long long pixels;
        int cpus;
        int want;
    };
    // The rows follow one thread per 518,400 pixels, a quarter of full HD, rounded up: 1280 x 720
    // comes to 1.8, so 2. Two is the least, even for no pixels, but the CPU count caps it.
    const Case cases[] = {
        {1920LL * 1080, 16, 4}, {1920LL * 1080 + 1, 16, 5}, {1280LL * 720, 16, 2},
        {2560LL * 1440, 16, 8}, {3840LL * 2160, 32, 16},    {3840LL * 2160, 8, 8},
        {1920LL * 1080, 2, 2},  {1920LL * 1080, 1, 1},      {0, 16, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RasterThreads::for_pixels(c.pixels, c.cpus), c.want) << c.pixels << " pixels, " << c.cpus << " cpus";
}

TEST(RasterThreads, AskedForTheLargestDisplayUnlessThePlayerChose) {
    // A value inherited from the shell would pass for the player's choice.
    unsetenv(RasterThreads::VARIABLE);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Rect r{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &r), 0);
    RasterThreads::choose();
    const char* asked = SDL_getenv(RasterThreads::VARIABLE);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(std::string(asked),
              std::to_string(RasterThreads::for_pixels(static_cast<long long>(r.w) * r.h, SDL_GetCPUCount())));

    ASSERT_EQ(SDL_setenv(RasterThreads::VARIABLE, "7", 1), 0);
    RasterThreads::choose();
    EXPECT_EQ(std::string(SDL_getenv(RasterThreads::VARIABLE)), "7");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    unsetenv(RasterThreads::VARIABLE);
}
