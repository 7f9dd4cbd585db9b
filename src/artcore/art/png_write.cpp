#include "art/png_write.hpp"

#include <algorithm>
#include <array>
#include <fstream>

namespace {
const std::array<uint32_t, 256>& crc_table() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void put_chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& body) {
    put_u32(out, static_cast<uint32_t>(body.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put_u32(out, PngWrite::crc32(out.data() + start, out.size() - start));
}
}  // namespace

uint32_t PngWrite::crc32(const uint8_t* data, size_t n, uint32_t crc) {
    const auto& t = crc_table();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = t[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t PngWrite::adler32(const uint8_t* data, size_t n) {
    // 5552 bytes is the longest run for which the sums cannot overflow before the modulo.
    uint32_t a = 1, b = 0;
    while (n > 0) {
        size_t run = std::min<size_t>(n, 5552);
        n -= run;
        while (run--) {
            a += *data++;
            b += a;
        }
        a %= 65521u;
        b %= 65521u;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> PngWrite::encode(const Image& img) {
    const uint32_t w = static_cast<uint32_t>(img.width()), h = static_cast<uint32_t>(img.height());
    // Filter type 0 (none) before every row.
    const size_t row_bytes = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(h) * (row_bytes + 1));
    for (uint32_t y = 0; y < h; ++y) {
        raw.push_back(0);
        const uint8_t* row = img.data() + static_cast<size_t>(y) * row_bytes;
        raw.insert(raw.end(), row, row + row_bytes);
    }
    const size_t blocks = std::max<size_t>(1, (raw.size() + 65534) / 65535);
    const size_t z_size = 2 + raw.size() + 5 * blocks + 4;

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    out.reserve(8 + 25 + 12 + z_size + 12);
    std::vector<uint8_t> ihdr;
    put_u32(ihdr, w);
    put_u32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    put_chunk(out, "IHDR", ihdr);

    // The IDAT chunk is written in place: one copy of the pixel data, not three.
    put_u32(out, static_cast<uint32_t>(z_size));
    const size_t crc_from = out.size();
    out.insert(out.end(), {'I', 'D', 'A', 'T', 0x78, 0x01});
    size_t pos = 0;
    do {
        size_t len = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + len == raw.size();
        out.insert(out.end(), {static_cast<uint8_t>(last ? 1 : 0), static_cast<uint8_t>(len),
                               static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(~len),
                               static_cast<uint8_t>(~len >> 8)});
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                   raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
        pos += len;
    } while (pos < raw.size());
    put_u32(out, adler32(raw.data(), raw.size()));
    put_u32(out, crc32(out.data() + crc_from, out.size() - crc_from));
    put_chunk(out, "IEND", {});
    return out;
}

bool PngWrite::save(const Image& img, const std::string& path) {
    std::vector<uint8_t> bytes = encode(img);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}
