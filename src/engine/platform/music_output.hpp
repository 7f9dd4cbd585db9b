#pragma once
// Where music is heard: long pieces streamed from Ogg Vorbis files, each with its own gain that
// glides in the audio thread, so a cross-fade or a duck never clicks. `MusicOutput` is what the
// music player talks to; `open` gives the mixer's output when there is a sound device and a silent
// one otherwise; `RecordingMusic` keeps a log of every call for tests.

#include <map>
#include <memory>
#include <string>
#include <vector>

class AudioBackend;

/// A running piece of music, or none (-1).
using StreamId = int;

class MusicOutput {
public:
    virtual ~MusicOutput() = default;

    /// The mixer's music output when `audio` plays through a device, else a silent output. The
    /// output must go before `audio` closes the device.
    static std::unique_ptr<MusicOutput> open(const AudioBackend& audio);

    /// Starts the file at `path` at gain 0, gliding to `gain` (linear, 0..1) over `fade` seconds;
    /// with `loop` it repeats without a gap, else it ends by itself. -1 when the file is missing or
    /// cannot be decoded.
    virtual StreamId start(const std::string& path, bool loop, double gain, double fade) = 0;
    /// Glides the stream's gain to `gain` over `seconds`; with `then_stop` the stream ends, and its
    /// decoder closes, once there. Unknown streams are ignored.
    virtual void fade(StreamId id, double gain, double seconds, bool then_stop) = 0;
    /// Ends the stream at once.
    virtual void stop(StreamId id) = 0;
    /// True while the stream runs (not ended, stopped or faded out).
    virtual bool active(StreamId id) const = 0;
    /// Seconds of one pass of the stream's file (0 when unknown).
    virtual double length(StreamId id) const = 0;
    /// Streams whose decoders run now.
    virtual int running() const = 0;
    /// True when nothing can ever be heard (no device).
    virtual bool silent() const = 0;
};

/// Plays nothing. `start` still checks that the file exists, so that callers see the same misses
/// as with a device; its streams are never active.
class SilentMusic : public MusicOutput {
public:
    StreamId start(const std::string& path, bool loop, double gain, double fade) override;
    void fade(StreamId, double, double, bool) override {}
    void stop(StreamId) override {}
    bool active(StreamId) const override { return false; }
    double length(StreamId) const override { return 0.0; }
    int running() const override { return 0; }
    bool silent() const override { return true; }

private:
    int next_ = 0;
};

/// Records every call; every path starts unless listed as missing. Streams stay active until they
/// are stopped or faded out with `then_stop`.
class RecordingMusic : public MusicOutput {
public:
    enum class Kind { START, FADE, STOP };
    struct Call {
        Kind kind;
        StreamId id;
        std::string path;  ///< the stream's file
        bool loop = false;
        double gain = 0;
        double seconds = 0;
        bool then_stop = false;
    };

    std::vector<std::string> missing;       ///< paths that fail to start
    std::map<std::string, double> lengths;  ///< seconds of a path's file (unlisted: 0)
    std::vector<Call> calls;

    StreamId start(const std::string& path, bool loop, double gain, double fade) override;
    void fade(StreamId id, double gain, double seconds, bool then_stop) override;
    void stop(StreamId id) override;
    bool active(StreamId id) const override;
    double length(StreamId id) const override;
    int running() const override { return static_cast<int>(live_.size()); }
    bool silent() const override { return false; }

    /// The file of a stream this output started ("" for an unknown id).
    std::string path_of(StreamId id) const;

private:
    std::vector<std::string> paths_;  ///< by stream id
    std::map<StreamId, bool> live_;
};
