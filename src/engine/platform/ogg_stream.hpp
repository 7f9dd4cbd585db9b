#pragma once
// A streaming Ogg Vorbis decoder: a file is opened once and read in small blocks, so a long piece
// of music never sits decoded in memory. At the end a looping stream starts again at its first
// sample, which is what makes a seamless loop possible.

#include <cstddef>
#include <memory>
#include <string>

class OggStream {
public:
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    /// The stream of the file at `path`, or null when it is missing or is not Ogg Vorbis.
    static std::unique_ptr<OggStream> open(const std::string& path);

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    /// Length in sample frames.
    long long frames() const { return frames_; }
    double seconds() const { return rate_ > 0 ? double(frames_) / rate_ : 0.0; }

    /// Decodes up to `count` frames into `out` as interleaved stereo in -1..1 (mono is copied to
    /// both sides, channels past the second are dropped). With `loop` the stream wraps at its end
    /// and always fills `count`; without it, the number returned falls short at the end.
    size_t read_stereo(float* out, size_t count, bool loop);
    /// True once a stream that does not loop has given its last frame.
    bool ended() const { return ended_; }
    /// Back to the first frame.
    void rewind();

private:
    struct File;
    explicit OggStream(std::unique_ptr<File> f);

    std::unique_ptr<File> file_;
    int rate_ = 0;
    int channels_ = 0;
    long long frames_ = 0;
    bool ended_ = false;
};
