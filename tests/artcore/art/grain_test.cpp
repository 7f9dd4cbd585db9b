#include "art/grain.hpp"

#include "art/png_write.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {
std::string as_text(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

Image grey(int w, int h, uint8_t v) {
    Image img(w, h);
    img.fill({v, v, v, 255});
    return img;
}

std::string with_note(const Grain& g, const Image& img = grey(8, 4, 100)) {
    return as_text(PngWrite::encode(img, PngWrite::Effort::FAST, {{Grain::CHUNK, g.chunk_body()}}));
}

// The file with the bytes of its first chunk of type `type` (from the length on) changed by `edit`.
std::string edited(std::string png, const std::string& type, void (*edit)(std::string&, size_t)) {
    const size_t at = png.find(type) - 4;
    edit(png, at);
    return png;
}
}  // namespace

TEST(Grain, NoteComesBackFromThePngItTravelsIn) {
    for (const Grain& g : {Grain{0, 1}, Grain{1, 893}, Grain{0xDEADBEEFu, Grain::MAX_SPREAD}}) {
        const std::string png = with_note(g);
        ASSERT_FALSE(png.empty());
        EXPECT_EQ(Grain::find(png), g);
        // The note sits before the pixels, where a decoder reads it before the image.
        EXPECT_LT(png.find(Grain::CHUNK), png.find("IDAT"));
    }
}

TEST(Grain, MissingOrMalformedNotesAreNoGrain) {
    const std::string good = with_note(Grain{7, 893});
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"a PNG without a note", as_text(PngWrite::encode(grey(8, 4, 100)))},
        {"not a PNG", "grAn and more bytes that are no picture"},
        {"empty", ""},
        {"cut inside the note", good.substr(0, good.find(Grain::CHUNK) + 6)},
        {"cut before the note", good.substr(0, 20)},
        {"a wrong CRC", edited(good, Grain::CHUNK, [](std::string& b, size_t at) { b[at + 4 + 4 + 6] ^= 1; })},
        {"a body of the wrong length", edited(good, Grain::CHUNK, [](std::string& b, size_t at) { b[at + 3] = 5; })},
        {"a length past the end",
         edited(good, Grain::CHUNK, [](std::string& b, size_t at) { b[at] = static_cast<char>(0x7F); })},
        {"no spread", with_note(Grain{7, 0})},
        {"too wide a spread", with_note(Grain{7, Grain::MAX_SPREAD + 1})},
    };
    for (const Case& c : cases) EXPECT_EQ(Grain::find(c.bytes), std::nullopt) << c.what;

    // A note after the image data is not looked for: the walk ends at the pixels.
    std::string late = as_text(PngWrite::encode(grey(8, 4, 100)));
    const std::string note = with_note(Grain{7, 893});
    const size_t n0 = note.find(Grain::CHUNK) - 4;
    late.insert(late.find("IEND") - 4, note.substr(n0, 4 + 4 + 6 + 4));
    EXPECT_EQ(Grain::find(late), std::nullopt);
}

TEST(Grain, OffsetsAreFixedUniformAndAsWideAsTheSpread) {
    const Grain g{3, 893};  // 8.93 levels: whole offsets from -4 to 4
    std::map<int, int> counts;
    double sum = 0, squares = 0;
    const int w = 400, h = 300;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = g.at(x, y);
            ASSERT_EQ(v, g.at(x, y));
            ++counts[v];
            sum += v;
            squares += double(v) * v;
        }
    const double n = double(w) * h, mean = sum / n, sd = std::sqrt(squares / n - mean * mean);
    EXPECT_EQ(counts.begin()->first, -4);
    EXPECT_EQ(counts.rbegin()->first, 4);
    EXPECT_NEAR(mean, 0.0, 0.05);
    // A uniform spread of 8.93 levels has a deviation of 8.93 / sqrt(12) = 2.58 levels.
    EXPECT_NEAR(sd, 8.93 / std::sqrt(12.0), 0.05);
    for (int v = -3; v <= 3; ++v) EXPECT_NEAR(counts[v] / n, 1 / 8.93, 0.01) << v;

    // Another seed gives other grain; a narrow spread stays within a level.
    const Grain other{4, 893}, fine{3, 150};
    int same = 0;
    for (int x = 0; x < 1000; ++x) {
        same += g.at(x, 5) == other.at(x, 5);
        EXPECT_LE(std::abs(fine.at(x, 5)), 1);
    }
    EXPECT_LT(same, 250);
}

TEST(Grain, AddsTheSameOffsetToEveryColourClampedAndLeavesAlpha) {
    const Grain g{9, 893};
    for (const uint8_t base : {uint8_t{0}, uint8_t{2}, uint8_t{128}, uint8_t{253}, uint8_t{255}}) {
        Image img(64, 16);
        img.fill({base, base, base, 200});
        g.apply(img);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const int want = std::clamp(base + g.at(x, y), 0, 255);
                const Rgba8 p = img.at(x, y);
                ASSERT_EQ(p, (Rgba8{uint8_t(want), uint8_t(want), uint8_t(want), 200})) << x << "," << y;
            }
    }
    // No spread leaves the picture alone.
    Image img = grey(8, 8, 77);
    Grain{9, 0}.apply(img);
    EXPECT_EQ(img, grey(8, 8, 77));
}
