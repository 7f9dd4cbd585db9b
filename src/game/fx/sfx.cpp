#include "fx/sfx.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

const std::vector<std::string>& Sfx::EXTENSIONS() {
    static const std::vector<std::string> exts = {"ogg", "wav", "mp3"};
    return exts;
}

const std::map<std::string, std::string>& Sfx::ALIASES() {
    static const std::map<std::string, std::string> aliases = {
        {"clash_win", "coin"},   {"guard", "hit_blunt"}, {"evade", "whoosh"}, {"burn", "fire"},
        {"bleed", "hit_pierce"}, {"die", "stagger"},     {"button", "click"},
    };
    return aliases;
}

Sfx::Sfx(AudioBackend* out, std::string data_dir, Rng* rng) : out_(out), data_dir_(std::move(data_dir)), rng_(rng) {
    if (!rng_) {
        own_rng_ = std::make_unique<Rng>();
        own_rng_->randomize();
        rng_ = own_rng_.get();
    }
}

Sfx::~Sfx() = default;

const Sfx::Entry& Sfx::_entry(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;

    Entry e;
    namespace fs = std::filesystem;
    const fs::path root = fs::path(data_dir_);
    // A name is a plain sound name; anything that could leave the sound folder finds nothing.
    const bool plain = !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                       name.find("..") == std::string::npos;
    for (const std::string& ext : EXTENSIONS()) {
        if (!plain) break;
        std::vector<std::string> candidates = {name + "." + ext};
        for (int i = 1; i <= 9; ++i) candidates.push_back(name + "_" + std::to_string(i) + "." + ext);
        for (const std::string& file : candidates) {
            const std::string rel = std::string(DIR) + file;
            std::error_code ec;
            if (!fs::is_regular_file(root / rel, ec)) continue;
            e.files.push_back(rel);
            if (out_) {
                SampleId handle = out_->load((root / rel).string());
                if (handle >= 0) e.samples.push_back(handle);
            }
        }
    }
    return cache_.emplace(name, std::move(e)).first->second;
}

const std::vector<std::string>& Sfx::files(const std::string& name) { return _entry(name).files; }

void Sfx::play(const std::string& name, double vol_db, double pitch_jitter) {
    if (muted || !out_) return;
    const std::vector<SampleId>* samples = &_entry(name).samples;
    if (samples->empty()) {
        auto alias = ALIASES().find(name);
        if (alias != ALIASES().end()) samples = &_entry(alias->second).samples;
    }
    if (samples->empty()) return;

    const int voice = next_voice_;
    next_voice_ = (next_voice_ + 1) % VOICES;
    const SampleId sample = (*samples)[rng_->pick_index(samples->size())];
    // A jitter of 1 or more could ask for a standstill or a backward speed, which no voice can
    // play; the sound would take a voice and stay silent.
    const double jitter = std::min(std::fabs(pitch_jitter), MAX_JITTER);
    const double speed = 1.0 + (rng_->randf() * 2.0 - 1.0) * jitter;
    out_->play(voice, sample, volume_db + vol_db, speed);
}
