#pragma once
// Sound output on a fixed set of voices. `AudioBackend` is the interface the game's sound player
// talks to; `open` gives the SDL_mixer backend when an audio device opens and a silent one
// otherwise; `RecordingAudio` keeps a log of every call for tests.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

/// A decoded sample, or none (-1).
using SampleId = int;

class AudioBackend {
public:
    static constexpr int VOICES = 12;

    virtual ~AudioBackend() = default;

    /// The SDL_mixer backend when the audio device opens, else a silent backend. Needs SDL's
    /// audio subsystem to be startable; never fails.
    static std::unique_ptr<AudioBackend> open();

    /// Decodes an ogg, wav or mp3 file once (later calls with the same path return the same id,
    /// failures included): the sample's id, or -1 when the file is missing or cannot be decoded.
    virtual SampleId load(const std::string& path) = 0;
    /// Plays `sample` on `voice` (0..VOICES-1), cutting off whatever that voice was playing, at
    /// `volume_db` decibels relative to the sample's own level and at `rate` times its speed (and
    /// pitch). Out-of-range voices, unknown samples and rates that are not positive do nothing.
    virtual void play(int voice, SampleId sample, double volume_db, double rate) = 0;
    virtual void stop(int voice) = 0;
    /// True while the voice is sounding.
    virtual bool playing(int voice) const = 0;
    /// True when nothing can ever be heard (no device).
    virtual bool silent() const = 0;

    /// The bytes of a sound file worth decoding: nothing when it is missing, not a regular file,
    /// longer than MediaLimits::MAX_SOUND_BYTES, or a WAV whose header claims more samples than it
    /// holds or than MediaLimits::MAX_SOUND_SECONDS allows.
    static std::optional<std::string> read_sample(const std::string& path);
    /// The linear gain of a decibel value, clamped to 0..1 (the mixer cannot amplify).
    static double gain(double db);
};

/// Accepts everything and plays nothing. `load` still reads and checks the file, so that callers
/// see the same misses as with a real device.
class SilentAudio : public AudioBackend {
public:
    SampleId load(const std::string& path) override;
    void play(int, SampleId, double, double) override {}
    void stop(int) override {}
    bool playing(int) const override { return false; }
    bool silent() const override { return true; }

private:
    std::unordered_map<std::string, SampleId> ids_;
};

/// Records every play and stop; every path loads as a sample unless listed as missing.
class RecordingAudio : public AudioBackend {
public:
    struct Play {
        int voice;
        SampleId sample;
        std::string path;
        double volume_db;
        double rate;
    };

    std::vector<std::string> missing;  ///< paths that fail to load
    std::vector<Play> plays;
    std::vector<int> stops;
    std::vector<std::string> loaded;  ///< paths in the order they were first loaded

    SampleId load(const std::string& path) override;
    void play(int voice, SampleId sample, double volume_db, double rate) override;
    void stop(int voice) override { stops.push_back(voice); }
    bool playing(int) const override { return false; }
    bool silent() const override { return false; }

private:
    std::unordered_map<std::string, SampleId> ids_;
};
