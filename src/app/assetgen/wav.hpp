#pragma once
// Reading and writing of plain PCM WAV files: what the generated sounds are stored as, and what
// the generator's tests read back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Wav {
public:
    /// A decoded file: samples of the first channel in -1..1.
    struct Sound {
        int rate = 0;
        int channels = 0;
        int bits = 0;
        std::vector<float> samples;
    };

    /// A mono 16-bit file at `rate` Hz. Samples are clamped to -1..1 and rounded, so the same
    /// samples always give the same bytes.
    static std::vector<uint8_t> encode(const std::vector<float>& samples, int rate);
    /// Writes encode(samples, rate) to `path`; false when the file cannot be written.
    static bool save(const std::vector<float>& samples, int rate, const std::string& path);
    /// Reads a 16-bit PCM file (any channel count, first channel kept); nothing when the bytes
    /// are not such a file.
    static std::optional<Sound> decode(const std::vector<uint8_t>& bytes);
    static std::optional<Sound> load(const std::string& path);
};
