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
    const Case cases[] = {
        {1920LL * 1080, 16, 4}, {1920LL * 1080 + 1, 16, 5}, {1280LL * 720, 16, 2},
        {2560LL * 1440, 16, 8}, {3840LL * 2160, 32, 16},    {3840LL * 2160, 8, 8},
        {1920LL * 1080, 2, 2},  {1920LL * 1080, 1, 1},      {0, 16, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RasterThreads::for_pixels(c.pixels, c.cpus), c.want) << c.pixels << " pixels, " << c.cpus << " cpus";
}

TEST(RasterThreads, ThePlayersOwnChoiceStands) {
    ASSERT_EQ(SDL_setenv(RasterThreads::VARIABLE, "7", 1), 0);
    RasterThreads::choose();
    EXPECT_EQ(std::string(SDL_getenv(RasterThreads::VARIABLE)), "7");
    unsetenv(RasterThreads::VARIABLE);
}
