#pragma once
// A small PNG writer, so that art tools and tests can save images without the engine. Rows are
// filtered and deflated with zlib; an image without any transparent pixel is stored as RGB.

#include "art/image.hpp"

#include <cstdint>
#include <string>
#include <vector>

class PngWrite {
public:
    /// How hard to compress: FAST for screenshots (a frame in a few tens of milliseconds), SMALL
    /// for the files the game ships.
    enum class Effort { FAST, SMALL };

    /// The complete PNG file (8-bit RGB when every pixel is opaque, else RGBA; no interlace) for `img`.
    static std::vector<uint8_t> encode(const Image& img, Effort effort = Effort::SMALL);
    /// The same for `h` rows of `w` RGBA8 pixels, `stride` bytes apart, top row first.
    static std::vector<uint8_t> encode_rgba(const uint8_t* rgba, int w, int h, size_t stride, Effort effort);
    /// Writes encode(img) to `path`; false when the file cannot be written.
    static bool save(const Image& img, const std::string& path, Effort effort = Effort::SMALL);
    /// Writes encode_rgba(...) to `path`; false when the file cannot be written.
    static bool save_rgba(const uint8_t* rgba, int w, int h, size_t stride, const std::string& path, Effort effort);
    /// CRC-32 as PNG chunks use it (polynomial 0xEDB88320).
    static uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0);
    /// Adler-32 as the zlib stream uses it.
    static uint32_t adler32(const uint8_t* data, size_t n);
};
