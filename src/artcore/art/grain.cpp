#include "art/grain.hpp"

#include "art/png_write.hpp"

#include <algorithm>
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

int Grain::at(int x, int y) const {
    // Integers throughout, so that the loader and the generator agree to the level.
    const int64_t centred = int64_t{hash24(x, y, seed)} - (int64_t{1} << 23);
    const int64_t num = centred * spread, den = int64_t{100} << 24;
    return static_cast<int>(num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den));
}

void Grain::apply(uint8_t* rgba, int w, int h, size_t stride) const {
    if (!rgba || spread <= 0) return;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = rgba + static_cast<size_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            const int g = at(x, y);
            uint8_t* p = row + static_cast<size_t>(x) * 4;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::clamp(p[c] + g, 0, 255));
        }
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
