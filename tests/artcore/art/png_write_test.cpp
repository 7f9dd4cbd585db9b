/*
 * Encodes images as PNG and reads them back with a small decoder written here, so the encoder is
 * not judged by its own logic; zlib does the inflating. Most tests build a picture, encode it at
 * one or both efforts and compare the decoded chunks and pixels with the input. The rest check
 * size, row stride, extra chunks and what happens when encoding is refused.
 */
#include "art/png_write.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    // PNG stores numbers with the high byte first. The casts come before the shifts because a byte
    // would otherwise be promoted to int, and 128 or more shifted by 24 does not fit there.
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
}  // namespace

TEST(PngWrite, ChecksumsMatchKnownValues) {
    const char* text = "123456789";
    auto p = reinterpret_cast<const uint8_t*>(text);
    EXPECT_EQ(PngWrite::crc32(p, 9), 0xCBF43926u);
    EXPECT_EQ(PngWrite::adler32(p, 9), 0x091E01DEu);
}

namespace {

struct Decoded {
    // Chunk types are kept in file order, repeats included, so tests can check the whole layout at
    // once.
    std::vector<std::string> types;
    uint32_t w = 0, h = 0;
    int color_type = -1;
    std::vector<uint8_t> rgba;  // back to RGBA8 whatever was stored
};

int paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // The order of the comparisons is part of the format: on a tie left wins over above, and above
    // over upper left. For a = 10, b = 20, c = 10 the estimate is 20, so b is chosen.
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Checks every chunk's CRC, inflates the pixel data and undoes the row filters by hand.
Decoded decode(const std::vector<uint8_t>& f) {
    Decoded d;
    EXPECT_EQ(std::memcmp(f.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    size_t at = 8;
    std::vector<uint8_t> z;
    // A chunk takes 12 bytes besides its data: length, type and CRC.
    while (at + 12 <= f.size()) {
        uint32_t len = be32(f, at);
        std::string type(f.begin() + at + 4, f.begin() + at + 8);
        d.types.push_back(type);
        // The CRC covers the type and the data but not the length, hence the start at at + 4 and
        // the four extra bytes.
        EXPECT_EQ(PngWrite::crc32(f.data() + at + 4, len + 4), be32(f, at + 8 + len)) << type;
        if (type == "IHDR") {
            d.w = be32(f, at + 8);
            d.h = be32(f, at + 12);
            // The header data starts at at + 8 with width and height, four bytes each, then the
            // bit depth; the colour type follows at at + 17.
            d.color_type = f[at + 17];
        }
        if (type == "IDAT") z.insert(z.end(), f.begin() + at + 8, f.begin() + at + 8 + len);
        at += 12 + len;
    }
    // Ending exactly at the file size rules out stray bytes after the last chunk.
    EXPECT_EQ(at, f.size());
    const size_t bpp = d.color_type == 2 ? 3 : 4, n = d.w * bpp;
    // Each stored row has one more byte in front, the number of its filter.
    std::vector<uint8_t> raw(d.h * (n + 1));
    uLongf got = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &got, z.data(), z.size()), Z_OK);
    EXPECT_EQ(got, raw.size());
    std::vector<uint8_t> rows(d.h * n);
    for (size_t y = 0; y < d.h; ++y) {
        const uint8_t type = raw[y * (n + 1)];
        EXPECT_LE(type, 4);
        for (size_t i = 0; i < n; ++i) {
            // The neighbours come from rows already restored, not from the raw bytes, and count as
            // 0 beyond the left or top edge. This is why rows and bytes must be handled in order.
            int a = i >= bpp ? rows[y * n + i - bpp] : 0, b = y > 0 ? rows[(y - 1) * n + i] : 0;
            int c = y > 0 && i >= bpp ? rows[(y - 1) * n + i - bpp] : 0;
            int pred = type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : type == 4 ? paeth(a, b, c) : 0;
            // The sum wraps modulo 256, as the filters require.
            rows[y * n + i] = static_cast<uint8_t>(raw[y * (n + 1) + 1 + i] + pred);
        }
    }
    for (size_t p = 0; p < d.w * d.h; ++p) {
        for (size_t k = 0; k < 3; ++k) d.rgba.push_back(rows[p * bpp + k]);
        d.rgba.push_back(bpp == 4 ? rows[p * bpp + 3] : 255);
    }
    return d;
}

// A picture with gradients, noise and hard edges, so that every row filter has something to win.
Image sample(int w, int h, bool with_alpha) {
    Image img(w, h);
    // The fixed seed gives the same picture in every run.
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits keep the noise between 0 and 15, a light ripple over the gradient.
            uint8_t noise = static_cast<uint8_t>(seed >> 28);
            img.set(
                x, y,
                {static_cast<uint8_t>(x * 255 / w), static_cast<uint8_t>((y * 7 + noise) & 255),
                 static_cast<uint8_t>(x > w / 2 ? 200 : 20), static_cast<uint8_t>(with_alpha ? (x + y) & 255 : 255)});
        }
    }
    return img;
}

}  // namespace

TEST(PngWrite, EveryPixelComesBackAtBothEfforts) {
    struct Case {
        bool alpha;
        PngWrite::Effort effort;
        int color_type;
    };
    for (const Case& c : {Case{true, PngWrite::Effort::SMALL, 6}, Case{true, PngWrite::Effort::FAST, 6},
                          Case{false, PngWrite::Effort::SMALL, 2}, Case{false, PngWrite::Effort::FAST, 2}}) {
        const Image img = sample(300, 70, c.alpha);
        Decoded d = decode(PngWrite::encode(img, c.effort));
        EXPECT_EQ(d.types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        EXPECT_EQ(d.w, 300u);
        EXPECT_EQ(d.h, 70u);
        EXPECT_EQ(d.color_type, c.color_type) << "opaque images are stored without alpha";
        ASSERT_EQ(d.rgba.size(), 300u * 70u * 4u);
        // The comparison relies on the image holding its rows as RGBA without gaps.
        EXPECT_EQ(std::memcmp(d.rgba.data(), img.data(), d.rgba.size()), 0);
    }
}

TEST(PngWrite, CompressesAndTheSmallEffortWinsOnSmoothPictures) {
    Image img(512, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x)
            img.set(x, y,
                    {static_cast<uint8_t>(x / 2), static_cast<uint8_t>(y), static_cast<uint8_t>((x + y) / 3), 255});
    const size_t small = PngWrite::encode(img, PngWrite::Effort::SMALL).size();
    const size_t fast = PngWrite::encode(img, PngWrite::Effort::FAST).size();
    // The limit is a quarter of the 393216 bytes that the pixels take at three bytes each.
    EXPECT_LT(fast, 512u * 256u * 3u / 4u);
    EXPECT_LE(small, fast);
    // A row stride wider than the row: only the pixels count.
    std::vector<uint8_t> padded(static_cast<size_t>(256) * (512 * 4 + 16), 7);
    for (int y = 0; y < 256; ++y) std::memcpy(&padded[y * (512 * 4 + 16)], img.data() + y * 512 * 4, 512 * 4);
    EXPECT_EQ(PngWrite::encode_rgba(padded.data(), 512, 256, 512 * 4 + 16, PngWrite::Effort::SMALL),
              PngWrite::encode(img, PngWrite::Effort::SMALL));
}

TEST(PngWrite, ExtraChunksGoBetweenHeaderAndPixelsAndBadTypesAreRefused) {
    const Image img = sample(40, 10, false);
    // The zero in the middle of the first body shows that bodies are written by length, not as C
    // strings.
    const std::vector<PngWrite::Chunk> extra = {{"teXt", {'a', 0, 'b'}}, {"grAn", {1, 2, 3, 4, 5, 6}}};
    const std::vector<uint8_t> f = PngWrite::encode(img, PngWrite::Effort::SMALL, extra);
    Decoded d = decode(f);
    EXPECT_EQ(d.types, (std::vector<std::string>{"IHDR", "teXt", "grAn", "IDAT", "IEND"}));
    ASSERT_EQ(d.rgba.size(), 40u * 10u * 4u);
    EXPECT_EQ(std::memcmp(d.rgba.data(), img.data(), d.rgba.size()), 0);
    // A chunk type is exactly four ASCII letters. One bad type refuses the whole image with an
    // empty result; the chunk is not just skipped.
    for (const char* bad : {"abc", "abcde", "ab1d", "", "IH\nR"})
        EXPECT_TRUE(PngWrite::encode(img, PngWrite::Effort::FAST, {{bad, {}}}).empty()) << bad;
    // Nothing is written for an image that cannot be encoded.
    const std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("gw_png_bad_" + std::to_string(::getpid()));
    std::string reason;
    // The refusal has to reach the caller as false with a reason, and before any file is created
    // under that name.
    EXPECT_FALSE(PngWrite::save(img, p.string(), PngWrite::Effort::FAST, &reason, {{"bad", {}}}));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(std::filesystem::exists(p));
}
