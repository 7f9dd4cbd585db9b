/*
 * Works out a thread count from the largest display and puts it in the environment, leaving a
 * value already there alone.
 */
#include "platform/raster_threads.hpp"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace RasterThreads {

int for_pixels(long long pixels, int cpus) {
    constexpr long long SCREEN = 1920LL * 1080LL;
    // Rounds up: 2560 x 1440 pixels come to 7.1, so 8 threads, which the processor count then
    // caps; 4 processors give 4.
    const long long wanted = std::max(2LL, (4 * std::max(0LL, pixels) + SCREEN - 1) / SCREEN);
    return static_cast<int>(std::min<long long>(wanted, std::max(1, cpus)));
}

void choose() {
    if (SDL_getenv(VARIABLE)) return;
    long long largest = 0;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0) largest = std::max(largest, static_cast<long long>(r.w) * r.h);
    }
    SDL_ClearError();
    if (largest <= 0) return;  // no display known: the rasteriser's own choice
    SDL_setenv(VARIABLE, std::to_string(for_pixels(largest, SDL_GetCPUCount())).c_str(), 0);
}

}  // namespace RasterThreads
