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
    /// A further chunk, written between the header and the image data: `type` is its four
    /// letters, `body` its bytes (the length and CRC are added).
    struct Chunk {
        std::string type;
        std::vector<uint8_t> body;
    };

    /// The complete PNG file (8-bit RGB when every pixel is opaque, else RGBA; no interlace) for `img`.
    /// With `extra` chunks; nothing when a chunk's type is not four letters.
    static std::vector<uint8_t> encode(const Image& img, Effort effort = Effort::SMALL,
                                       const std::vector<Chunk>& extra = {});
    /// The same for `h` rows of `w` RGBA8 pixels, `stride` bytes apart, top row first.
    static std::vector<uint8_t> encode_rgba(const uint8_t* rgba, int w, int h, size_t stride, Effort effort,
                                            const std::vector<Chunk>& extra = {});
    /// Writes encode(img) as the whole of `path` (atomically, every byte and the close checked);
    /// false when the file cannot be written, with `reason` (when given) saying why.
    static bool save(const Image& img, const std::string& path, Effort effort = Effort::SMALL,
                     std::string* reason = nullptr, const std::vector<Chunk>& extra = {});
    /// Writes encode_rgba(...) the same way.
    static bool save_rgba(const uint8_t* rgba, int w, int h, size_t stride, const std::string& path, Effort effort,
                          std::string* reason = nullptr);
    /// CRC-32 as PNG chunks use it (polynomial 0xEDB88320).
    static uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0);
    /// Adler-32 as the zlib stream uses it.
    static uint32_t adler32(const uint8_t* data, size_t n);
};
