#pragma once
// A minimal PNG writer, so that art tools and tests can save images without the engine. The image
// data goes into uncompressed deflate blocks: files are larger than need be but always valid.

#include "art/image.hpp"

#include <cstdint>
#include <string>
#include <vector>

class PngWrite {
public:
    /// The complete PNG file (8-bit RGBA, no interlace) for `img`.
    static std::vector<uint8_t> encode(const Image& img);
    /// Writes encode(img) to `path`; false when the file cannot be written.
    static bool save(const Image& img, const std::string& path);
    /// CRC-32 as PNG chunks use it (polynomial 0xEDB88320).
    static uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0);
    /// Adler-32 as the zlib stream uses it.
    static uint32_t adler32(const uint8_t* data, size_t n);
};
