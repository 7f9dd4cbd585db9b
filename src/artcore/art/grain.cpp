#include "art/grain.hpp"

#include "art/png_write.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {
uint32_t hash24(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return h & 0xFFFFFFu;
}

uint32_t get_u32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t BODY = 6;
}  // namespace

int Grain::at(int x, int y) const { return _offset(hash24(x, y, seed)); }

int Grain::_offset(uint32_t hash) const {
    // Integers throughout, so that the loader and the generator agree to the level: the offset is
    // (hash - 2^23) * spread / (100 * 2^24) rounded half up, with a whole number of steps added
    // first so that the division never sees a negative number.
    constexpr uint64_t DEN = uint64_t{100} << 24, LIFT = 64;
    const uint64_t s = static_cast<uint64_t>(std::clamp(spread, 0, MAX_SPREAD));
    const uint64_t num = uint64_t{hash} * s + LIFT * DEN + DEN / 2 - (s << 23);
    return static_cast<int>(num / DEN) - static_cast<int>(LIFT);
}

void Grain::apply(uint8_t* rgba, int w, int h, size_t stride) const {
    if (!rgba || spread <= 0) return;
    // The offset depends only on the hash and climbs in a few steps across its range: a table over
    // the hash's top bits gives it at once, except in the few buckets where a step falls, which
    // are marked and worked out exactly. A backdrop then takes a few milliseconds.
    constexpr int BITS = 12, SHIFT = 24 - BITS, EXACT = INT8_MIN;
    const Grain flat{0, spread};
    std::vector<int8_t> table(size_t{1} << BITS);
    for (size_t b = 0; b < table.size(); ++b) {
        const int lo = flat._offset(static_cast<uint32_t>(b << SHIFT));
        const int hi = flat._offset(static_cast<uint32_t>(((b + 1) << SHIFT) - 1));
        table[b] = static_cast<int8_t>(lo == hi ? lo : EXACT);
    }
    // Each row's offsets go into a buffer laid out like its bytes (alpha gets 0), so that the
    // clamped add runs over plain arrays, which the compiler turns into vector code.
    const size_t n = static_cast<size_t>(std::max(w, 0)) * 4;
    std::vector<int16_t> offsets(n, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t hv = hash24(x, y, seed);
            int g = table[hv >> SHIFT];
            if (g == EXACT) g = _offset(hv);
            int16_t* o = &offsets[static_cast<size_t>(x) * 4];
            o[0] = o[1] = o[2] = static_cast<int16_t>(g);
        }
        uint8_t* row = rgba + static_cast<size_t>(y) * stride;
        for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(std::clamp(row[i] + offsets[i], 0, 255));
    }
}

void Grain::apply(Image& img) const {
    apply(img.data(), img.width(), img.height(), static_cast<size_t>(img.width()) * 4);
}

std::vector<uint8_t> Grain::chunk_body() const {
    const uint16_t s = static_cast<uint16_t>(std::clamp(spread, 0, 0xFFFF));
    return {static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16), static_cast<uint8_t>(seed >> 8),
            static_cast<uint8_t>(seed),       static_cast<uint8_t>(s >> 8),     static_cast<uint8_t>(s)};
}

std::optional<Grain> Grain::find(std::string_view png) {
    const auto* p = reinterpret_cast<const unsigned char*>(png.data());
    const size_t n = png.size();
    if (n < 8 || std::memcmp(p, SIGNATURE, 8) != 0) return std::nullopt;
    // Each chunk: length, type, body, CRC over type and body. The note comes before the pixels;
    // the walk stops there, so a large image costs a few steps.
    for (size_t at = 8; n - at >= 12;) {
        const uint32_t len = get_u32(p + at);
        const unsigned char* type = p + at + 4;
        if (len > n - at - 12) return std::nullopt;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return std::nullopt;
        if (std::memcmp(type, CHUNK, 4) == 0) {
            if (len != BODY || PngWrite::crc32(type, 4 + len) != get_u32(type + 4 + len)) return std::nullopt;
            const unsigned char* b = type + 4;
            Grain g{get_u32(b), (int{b[4]} << 8) | int{b[5]}};
            if (g.spread < 1 || g.spread > MAX_SPREAD) return std::nullopt;
            return g;
        }
        at += 12 + static_cast<size_t>(len);
    }
    return std::nullopt;
}
