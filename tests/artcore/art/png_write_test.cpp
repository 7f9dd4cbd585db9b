#include "art/png_write.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
}  // namespace

TEST(PngWrite, ChecksumsMatchKnownValues) {
    const char* text = "123456789";
    auto p = reinterpret_cast<const uint8_t*>(text);
    EXPECT_EQ(PngWrite::crc32(p, 9), 0xCBF43926u);
    EXPECT_EQ(PngWrite::adler32(p, 9), 0x091E01DEu);
}

TEST(PngWrite, ChunksAreWellFormedAndCarryEveryByte) {
    // Wide enough that the pixel data needs several stored blocks.
    Image img(300, 70);
    img.set(299, 69, {1, 2, 3, 4});
    std::vector<uint8_t> f = PngWrite::encode(img);
    ASSERT_GT(f.size(), 300u * 70u * 4u);
    EXPECT_EQ(std::memcmp(f.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    size_t at = 8;
    std::vector<std::string> types;
    std::vector<uint8_t> z;
    while (at + 12 <= f.size()) {
        uint32_t len = be32(f, at);
        std::string type(f.begin() + at + 4, f.begin() + at + 8);
        types.push_back(type);
        EXPECT_EQ(PngWrite::crc32(f.data() + at + 4, len + 4), be32(f, at + 8 + len)) << type;
        if (type == "IHDR") {
            EXPECT_EQ(be32(f, at + 8), 300u);
            EXPECT_EQ(be32(f, at + 12), 70u);
        }
        if (type == "IDAT") z.assign(f.begin() + at + 8, f.begin() + at + 8 + len);
        at += 12 + len;
    }
    EXPECT_EQ(at, f.size());
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    // Undo the stored blocks by hand and compare with the image rows.
    std::vector<uint8_t> raw;
    size_t p = 2;
    bool last = false;
    while (!last) {
        last = z[p] & 1;
        size_t len = z[p + 1] | (z[p + 2] << 8);
        ASSERT_EQ((len ^ 0xFFFF), size_t(z[p + 3] | (z[p + 4] << 8)));
        raw.insert(raw.end(), z.begin() + p + 5, z.begin() + p + 5 + len);
        p += 5 + len;
    }
    ASSERT_EQ(raw.size(), 70u * (300u * 4 + 1));
    EXPECT_EQ(PngWrite::adler32(raw.data(), raw.size()), be32(z, p));
    size_t last_px = 69 * (300 * 4 + 1) + 1 + 299 * 4;
    EXPECT_EQ(raw[last_px], 1);
    EXPECT_EQ(raw[last_px + 3], 4);
}
