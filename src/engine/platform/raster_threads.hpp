#pragma once
// How many threads Mesa's software rasteriser (llvmpipe, what machines without a graphics card draw
// with) gets. It starts one per processor; past a few, more threads for frames like this game's mostly
// add the cost of handing the work around: four keep a 1920 x 1080 battle at 60 frames a second with
// two thirds to three quarters of the CPU that fifteen use, and a bare window costs half as much.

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
