#pragma once
// Ogg Vorbis encoding of the generated music: stereo float samples in, the bytes of an .ogg file
// out. The same samples and serial number always give the same bytes.

#include <cstdint>
#include <string>
#include <vector>

class OggWriter {
public:
    /// Encodes the two channels (of equal length, in -1..1) at `rate` Hz with Vorbis' variable
    /// bit rate at `quality` (-0.1 .. 1; 0.2 is about 96 kbit/s for stereo). Empty on failure.
    static std::vector<uint8_t> encode(const std::vector<float>& left, const std::vector<float>& right, int rate,
                                       float quality, uint32_t serial);
    /// Writes encode(...) to `path`; false when it cannot be encoded or written.
    static bool save(const std::vector<float>& left, const std::vector<float>& right, int rate, float quality,
                     uint32_t serial, const std::string& path);
};
