/*
 * Turns RGBA8 pixels into the bytes of a complete PNG and hands them to SafeFile for writing. Both
 * save functions end in encode_rgba, which checks its arguments, decides between three and four
 * bytes a pixel, filters the rows, deflates them as one zlib stream and wraps the result in
 * chunks. The encoder signals failure with an empty vector, which the savers turn into a reason; a
 * successful result is never empty, since it starts with the signature.
 */
#include "art/png_write.hpp"

#include "run/safe_file.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {
const std::array<uint32_t, 256>& crc_table() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // One step per bit, lowest bit first. For n = 128 seven plain shifts bring c down to
            // 1, and the eighth step makes t[128] = 0xEDB88320.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Most significant byte first, as PNG stores its integers: 300 is pushed as 0, 0, 1, 44.
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The length counts the body alone, while the CRC covers type and body. Exactly four bytes are
// read from type, so a caller must pass at least that many.
void put_chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& body) {
    put_u32(out, static_cast<uint32_t>(body.size()));
    // Kept as an index because the inserts below may reallocate out and would leave a pointer
    // dangling.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put_u32(out, PngWrite::crc32(out.data() + start, out.size() - start));
}
}  // namespace

// The value is inverted on entry and again on exit, so a result can be passed back as crc to
// continue over the next block; with n = 0 crc comes back unchanged.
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
        // Reducing both sums here keeps b within the upper 16 bits of the result. The single byte
        // 97 gives a = b = 98, hence 0x00620062.
        a %= 65521u;
        b %= 65521u;
    }
    return (b << 16) | a;
}

namespace {

// Returns whichever neighbour is closest to a + b - c. With a = 10, b = 20, c = 12 the estimate is
// 18, the distances are 8, 2 and 6, and b wins. Ties go to a, then b, then c; a decoder uses the
// same order, so changing it would corrupt the picture.
int paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Writes one filtered row (filter byte first) of `n` bytes with `bpp` bytes a pixel into `out`.
void filter_row(int type, const uint8_t* row, const uint8_t* prev, size_t n, int bpp, uint8_t* out) {
    out[0] = static_cast<uint8_t>(type);
    uint8_t* o = out + 1;
    for (size_t i = 0; i < n; ++i) {
        // Neighbours left of the first pixel or above the first row count as 0.
        int a = i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0;
        int b = prev ? prev[i] : 0;
        int c = prev && i >= static_cast<size_t>(bpp) ? prev[i - bpp] : 0;
        int pred = type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : type == 4 ? paeth(a, b, c) : 0;
        // The difference wraps modulo 256 and the decoder's addition wraps back: 5 - 250 is stored
        // as 11, and 250 + 11 gives 5 again.
        o[i] = static_cast<uint8_t>(row[i] - pred);
    }
}

// The filtered rows as the PNG stream wants them. FAST takes the Sub filter everywhere (cheap and
// good on smooth pictures); SMALL tries all five on each row and keeps the one whose bytes look
// smallest (the usual sum-of-magnitudes guess).
std::vector<uint8_t> filtered(const uint8_t* rgba, int w, int h, size_t stride, bool rgb, PngWrite::Effort effort) {
    const int bpp = rgb ? 3 : 4;
    const size_t n = static_cast<size_t>(w) * bpp;
    std::vector<uint8_t> out(static_cast<size_t>(h) * (n + 1));
    std::vector<uint8_t> cur(n), prev(n), best(n + 1), trial(n + 1);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = rgba + static_cast<size_t>(y) * stride;
        if (rgb) {
            for (int x = 0; x < w; ++x)
                std::memcpy(&cur[static_cast<size_t>(x) * 3], src + static_cast<size_t>(x) * 4, 3);
        } else {
            std::memcpy(cur.data(), src, n);
        }
        uint8_t* dst = &out[static_cast<size_t>(y) * (n + 1)];
        const uint8_t* above = y > 0 ? prev.data() : nullptr;
        if (effort == PngWrite::Effort::FAST) {
            filter_row(1, cur.data(), above, n, bpp, dst);
        } else {
            uint64_t best_cost = UINT64_MAX;
            for (int type = 0; type < 5; ++type) {
                filter_row(type, cur.data(), above, n, bpp, trial.data());
                uint64_t cost = 0;
                // Filtered bytes are weighed as signed values, so 255 counts as 1 and 128 as 128:
                // small differences in either direction are cheap.
                for (size_t i = 1; i <= n; ++i) cost += static_cast<uint64_t>(std::abs(static_cast<int8_t>(trial[i])));
                if (cost < best_cost) {
                    best_cost = cost;
                    // The swap keeps the winner without copying. What lands in trial is stale, but
                    // filter_row overwrites all n + 1 bytes on the next try.
                    best.swap(trial);
                }
            }
            std::memcpy(dst, best.data(), n + 1);
        }
        // Prediction works from unfiltered bytes, so the raw row becomes prev; cur is refilled
        // completely on the next pass.
        cur.swap(prev);
    }
    return out;
}

}  // namespace

std::vector<uint8_t> PngWrite::encode_rgba(const uint8_t* rgba, int w, int h, size_t stride, Effort effort,
                                           const std::vector<Chunk>& extra) {
    if (w < 0 || h < 0 || (!rgba && w * h > 0)) return {};
    for (const Chunk& c : extra)
        if (c.type.size() != 4 || !std::all_of(c.type.begin(), c.type.end(), [](char ch) {
                return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
            }))
            return {};
    // One pixel with alpha below 255 is enough to keep the fourth channel; otherwise dropping it
    // loses nothing.
    bool rgb = true;
    for (int y = 0; y < h && rgb; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * stride;
        for (int x = 0; x < w; ++x)
            if (row[static_cast<size_t>(x) * 4 + 3] != 255) {
                rgb = false;
                break;
            }
    }
    std::vector<uint8_t> raw = filtered(rgba, w, h, stride, rgb, effort);

    z_stream zs{};
    const int level = effort == Effort::FAST ? 1 : 9;
    std::vector<uint8_t> z;
    if (deflateInit2(&zs, level, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // With room for deflateBound bytes, a single Z_FINISH call can complete the stream, so no
    // output loop is needed.
    z.resize(deflateBound(&zs, static_cast<uLong>(raw.size())));
    zs.next_in = raw.data();
    zs.avail_in = static_cast<uInt>(raw.size());
    zs.next_out = z.data();
    zs.avail_out = static_cast<uInt>(z.size());
    const int rc = deflate(&zs, Z_FINISH);
    z.resize(zs.total_out);
    deflateEnd(&zs);
    // Checked after deflateEnd so that zlib's memory is released on failure too.
    if (rc != Z_STREAM_END) return {};

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Signature 8, IHDR 4 + 4 + 13 + 4 = 25, then 12 bytes of framing each for IDAT and the empty
    // IEND. Extra chunks are not counted; they just make the vector grow.
    out.reserve(8 + 25 + 12 + z.size() + 12);
    std::vector<uint8_t> ihdr;
    put_u32(ihdr, static_cast<uint32_t>(w));
    put_u32(ihdr, static_cast<uint32_t>(h));
    // 8 bits, RGB or RGBA, deflate, adaptive filters, no interlace.
    ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(rgb ? 2 : 6), 0, 0, 0});
    put_chunk(out, "IHDR", ihdr);
    for (const Chunk& c : extra) put_chunk(out, c.type.c_str(), c.body);
    put_chunk(out, "IDAT", z);
    put_chunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> PngWrite::encode(const Image& img, Effort effort, const std::vector<Chunk>& extra) {
    return encode_rgba(img.data(), img.width(), img.height(), static_cast<size_t>(img.width()) * 4, effort, extra);
}

bool PngWrite::save(const Image& img, const std::string& path, Effort effort, std::string* reason,
                    const std::vector<Chunk>& extra) {
    const std::vector<uint8_t> bytes = encode(img, effort, extra);
    if (bytes.empty()) {
        if (reason) *reason = "cannot encode the image";
        return false;
    }
    return SafeFile::write(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, reason);
}

bool PngWrite::save_rgba(const uint8_t* rgba, int w, int h, size_t stride, const std::string& path, Effort effort,
                         std::string* reason) {
    const std::vector<uint8_t> bytes = encode_rgba(rgba, w, h, stride, effort);
    if (bytes.empty()) {
        if (reason) *reason = "cannot encode the image";
        return false;
    }
    return SafeFile::write(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, reason);
}
