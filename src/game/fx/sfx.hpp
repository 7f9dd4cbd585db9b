#pragma once
// The program-wide sound-effect player. Every sound is a short sample played by name; a name maps
// to the sample files found for it in the data folder (numbered variants included), or to the
// files of its alias, or to silence. Twelve voices are used in turn, so the thirteenth overlapping
// sound cuts the oldest one off.

#include "combat/rng.hpp"
#include "platform/audio.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Sfx {
public:
    /// Folder of the sample files inside the data folder.
    static constexpr const char* DIR = "audio/sfx/";
    static constexpr int VOICES = AudioBackend::VOICES;
    /// Extensions tried, in this order.
    static const std::vector<std::string>& EXTENSIONS();
    /// Largest pitch change honoured: a speed never falls below a tenth of normal.
    static constexpr double MAX_JITTER = 0.9;
    /// Sounds played instead when a name has no files of its own (one level deep).
    static const std::map<std::string, std::string>& ALIASES();

    /// Plays through `out` (not owned; null plays nothing) the files under `data_dir` + DIR.
    /// Random picks and pitch changes come from `rng` (not owned), the program's general
    /// generator; null gives the player its own, seeded unpredictably.
    Sfx(AudioBackend* out, std::string data_dir, Rng* rng = nullptr);
    ~Sfx();
    Sfx(const Sfx&) = delete;
    Sfx& operator=(const Sfx&) = delete;

    /// Master offset in decibels added to every sound.
    double volume_db = 0.0;
    /// When true, nothing plays and no voice is used.
    bool muted = false;

    /// Plays the sound `name` at `vol_db` decibels relative to normal, with a random change of
    /// speed and pitch of up to +-pitch_jitter (its size, at most MAX_JITTER). A name without
    /// samples plays nothing.
    void play(const std::string& name, double vol_db = 0.0, double pitch_jitter = 0.08);

    /// The sample files of `name` in lookup order (paths relative to the data folder), looked up
    /// once per name and then remembered, an empty list included.
    const std::vector<std::string>& files(const std::string& name);

    /// The voice the next sound will use.
    int next_voice() const { return next_voice_; }

private:
    struct Entry {
        std::vector<std::string> files;
        std::vector<SampleId> samples;  ///< the files that decoded
    };

    const Entry& _entry(const std::string& name);

    AudioBackend* out_;
    std::string data_dir_;
    Rng* rng_;
    std::unique_ptr<Rng> own_rng_;
    int next_voice_ = 0;
    std::map<std::string, Entry> cache_;
};
