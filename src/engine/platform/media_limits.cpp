/*
 * Judges image and sound files from their header bytes alone, without decoding any pixels or
 * samples. Both checks first make sure the bytes they need are present, since the small integer
 * readers they share do no bounds checks of their own.
 */
#include "platform/media_limits.hpp"

#include <cstdint>
#include <cstring>

namespace {

// Goes through unsigned char because plain char may be signed, and a byte such as 0x89 would
// otherwise smear ones over the higher bits. The bytes 00 00 20 00 give 8192.
uint32_t be32(std::string_view b, size_t at) {
    auto u = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + k])); };
    return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}

uint32_t le32(std::string_view b, size_t at) {
    auto u = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + k])); };
    return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}

uint16_t le16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

}  // namespace

bool MediaLimits::image_acceptable(std::string_view b) {
    // Signature, then the IHDR chunk, which a PNG must have first: length 13, "IHDR", width, height.
    static constexpr char SIGNATURE[] = "\x89PNG\r\n\x1a\n";
    // 33 bytes are the signature (8) plus a whole IHDR chunk: length 4, type 4, data 13, checksum
    // 4. The reads below end at byte 24; the checksum is not verified.
    if (b.size() < 33 || std::memcmp(b.data(), SIGNATURE, 8) != 0) return false;
    if (be32(b, 8) != 13 || b.substr(12, 4) != "IHDR") return false;
    const uint32_t w = be32(b, 16), h = be32(b, 20);
    // The comparison stays unsigned, so a claimed side of 2^31 or more counts as huge, not
    // negative.
    return w >= 1 && h >= 1 && w <= static_cast<uint32_t>(MAX_IMAGE_SIDE) && h <= static_cast<uint32_t>(MAX_IMAGE_SIDE);
}

bool MediaLimits::sound_acceptable(std::string_view b) {
    if (b.size() > MAX_SOUND_BYTES) return false;
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return true;  // not a WAV
    uint32_t rate = 0, block = 0;
    bool have_fmt = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        // Held in 64 bits so that adding a length near 4 GiB to an offset does not wrap in the
        // bounds check below.
        const uint64_t len = le32(b, at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            if (len < 16 || body + 16 > b.size()) return false;
            const uint16_t channels = le16(b, body + 2);
            rate = le32(b, body + 4);
            block = le16(b, body + 12);
            if (channels == 0 || rate == 0 || block == 0) return false;
            have_fmt = true;
        } else if (id == "data") {
            // The decoder believes this length: it must be there, and not too long to play.
            if (!have_fmt || body + len > b.size()) return false;
            // The first data chunk settles the answer. With 4-byte blocks at 44100 Hz, 176400
            // bytes are 44100 blocks, or 1.0 second.
            return static_cast<double>(len / block) / rate <= MAX_SOUND_SECONDS;
        }
        // RIFF chunks are padded to an even size: a chunk of 5 bytes is followed by one pad byte,
        // so the next header is 6 bytes on.
        at = body + static_cast<size_t>(len) + (len & 1);
    }
    return false;  // a WAV without sample data
}
