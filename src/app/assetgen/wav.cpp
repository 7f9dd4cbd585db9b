/*
 * Converts between float samples and the bytes of a 16-bit WAV file. encode writes a fixed 44-byte
 * header and then the samples, building each number from single bytes so the host's byte order
 * does not matter. load reads a whole file into memory and hands it to decode, which walks the
 * chunks until it has a format and then the data.
 */
#include "assetgen/wav.hpp"

#include "run/safe_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
void put_u16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}
void put_tag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
uint32_t get_u32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened first, since shifting it as a signed int could reach the sign bit.
    // Callers must check that four bytes exist.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t get_u16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
}  // namespace

std::vector<uint8_t> Wav::encode(const std::vector<float>& samples, int rate) {
    const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + data_bytes);
    put_tag(out, "RIFF");
    // Counts everything after this field: 100 samples make 200 data bytes, so 236 here and 244 in
    // the file.
    put_u32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, 1);  // mono
    put_u32(out, static_cast<uint32_t>(rate));
    put_u32(out, static_cast<uint32_t>(rate) * 2);
    put_u16(out, 2);
    put_u16(out, 16);
    put_tag(out, "data");
    put_u32(out, data_bytes);
    for (float s : samples) {
        float c = std::clamp(s, -1.f, 1.f);
        // Full scale maps to 32767 on both sides, so -32768 is never written. decode divides by
        // 32768, so 1.0 reads back as about 0.99997.
        auto v = static_cast<int16_t>(std::lround(c * 32767.f));
        put_u16(out, static_cast<uint16_t>(v));
    }
    return out;
}

bool Wav::save(const std::vector<float>& samples, int rate, const std::string& path, std::string* reason) {
    std::vector<uint8_t> bytes = encode(samples, rate);
    return SafeFile::write(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, reason);
}

std::optional<Wav::Sound> Wav::decode(const std::vector<uint8_t>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    Sound s;
    bool have_fmt = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t len = get_u32(b, at + 4);
        const size_t body = at + 8;
        // Comparing with the bytes left, rather than adding len to body, cannot overflow on a huge
        // length.
        if (len > b.size() - body) return std::nullopt;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && len >= 16) {
            if (get_u16(b, body) != 1) return std::nullopt;
            s.channels = get_u16(b, body + 2);
            s.rate = static_cast<int>(get_u32(b, body + 4));
            s.bits = get_u16(b, body + 14);
            if (s.bits != 16 || s.channels < 1) return std::nullopt;
            have_fmt = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0 && have_fmt) {
            const size_t frame = static_cast<size_t>(s.channels) * 2;
            // Steps by whole frames and reads the first two bytes of each, which is the first
            // channel; an incomplete last frame is dropped.
            for (size_t i = 0; i + frame <= len; i += frame)
                s.samples.push_back(static_cast<int16_t>(get_u16(b, body + i)) / 32768.f);
            return s;
        }
        // Chunks are padded to an even length: a 5-byte body at 20 puts the next chunk at 26.
        at = body + len + (len & 1);
    }
    return std::nullopt;
}

std::optional<Wav::Sound> Wav::load(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return decode(bytes);
}
