#pragma once
// What an image or sound file of the data folder may claim before it is decoded. Decoders allocate
// what a file's header says, so a 69-byte PNG claiming 30,000 x 30,000 pixels, or a WAV claiming
// gigabytes of samples, is refused from its header, and the caller falls back as for a missing file.

#include <cstddef>
#include <string_view>

class MediaLimits {
public:
    /// Widest and tallest image accepted, in pixels: as large as the textures of any renderer the
    /// game runs on.
    static constexpr int MAX_IMAGE_SIDE = 8192;
    /// Longest image file read.
    static constexpr size_t MAX_IMAGE_BYTES = 64u << 20;
    /// Longest sound file read, and the longest sound accepted in seconds (the game's sounds are
    /// effects of a few seconds at most).
    static constexpr size_t MAX_SOUND_BYTES = 16u << 20;
    static constexpr double MAX_SOUND_SECONDS = 60.0;

    /// True for a PNG whose header names a size of 1 to MAX_IMAGE_SIDE pixels on each side. The
    /// game's images are all PNG, so anything else is refused.
    static bool image_acceptable(std::string_view bytes);
    /// For a WAV: true when its format is sound, its sample data is no longer than the file holds
    /// and it lasts at most MAX_SOUND_SECONDS. Other formats (ogg, mp3) are bounded by their file
    /// size alone and pass.
    static bool sound_acceptable(std::string_view bytes);
};
