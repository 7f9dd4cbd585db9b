#pragma once
// How many threads Mesa's software rasteriser (llvmpipe, what machines without a graphics card draw
// with) gets. It starts one per processor; for frames like this game's, most of their time goes on
// handing the work around, not on pixels: at 60 frames a second four threads keep a 1920 x 1080
// battle on time with two thirds of the CPU that sixteen use, and a bare window costs half as much.

namespace RasterThreads {

/// The variable the rasteriser reads when the first renderer is made; set, the player's own choice.
inline constexpr const char* VARIABLE = "LP_NUM_THREADS";

/// Threads to draw `pixels` (the largest display's) at full rate on `cpus` processors: four per
/// 1920 x 1080 screen's worth, at least two, never more than the machine has.
int for_pixels(long long pixels, int cpus);

/// Asks for `for_pixels` of the largest display connected now unless the variable is already set.
/// Call after the video subsystem starts and before the first renderer; other drivers ignore it.
void choose();

}  // namespace RasterThreads
