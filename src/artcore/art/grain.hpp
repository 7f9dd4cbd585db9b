#pragma once
// Fine grain over an opaque picture: one offset per pixel, the same on red, green and blue, from a
// hash of the pixel's position. Grain does not compress, so a painted backdrop is stored smooth
// with a small note of its grain in the PNG (an ancillary chunk "grAn", which other viewers skip),
// and the image loader lays the grain back on after decoding. The same note always gives the same
// pixels, on every machine.

#include "art/image.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct Grain {
    /// The chunk type the note travels in.
    static constexpr char CHUNK[5] = "grAn";
    /// Widest spread a note may ask for, in hundredths of a level.
    static constexpr int MAX_SPREAD = 64 * 100;

    uint32_t seed = 0;
    /// Width of the noise in hundredths of one of 256 levels: offsets are uniform over
    /// [-spread/2, +spread/2] levels, rounded to whole levels. 0 is no grain; the widest is
    /// MAX_SPREAD.
    int spread = 0;

    bool operator==(const Grain&) const = default;

    /// The offset, in whole levels, added at pixel (x, y).
    int at(int x, int y) const;
    /// Adds the grain to every pixel's colour (alpha untouched), clamped to 0..255.
    void apply(uint8_t* rgba, int w, int h, size_t stride) const;
    void apply(Image& img) const;

    /// The note's bytes as they stand in the chunk: the seed (4 bytes, big-endian), then the
    /// spread (2 bytes, big-endian).
    std::vector<uint8_t> chunk_body() const;
    /// The note of a PNG file's bytes, found among the chunks before the image data; nothing when
    /// the bytes are not a PNG, carry no note, or the note is malformed (wrong length or CRC, a
    /// spread outside 1..MAX_SPREAD).
    static std::optional<Grain> find(std::string_view png);

private:
    /// The offset for a 24-bit position hash.
    int _offset(uint32_t hash) const;
};
