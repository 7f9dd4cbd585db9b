/*
 * Turns sample ids, decibels and speed factors into SDL_mixer calls, and supplies the loading and
 * logging of the backends that need no device. `open` starts SDL audio and hands the running
 * device to `MixerAudio`, whose destructor shuts it down again; if a step fails, the earlier ones
 * are undone and a silent backend is returned. Each backend remembers the answer of `load` per
 * path, with -1 for a failure. In the mixer backend the decoded samples are shared by the voices,
 * while a speed-changed copy belongs to one voice.
 */
#include "platform/audio.hpp"

#include "platform/files.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double MIN_RATE = 0.05;
constexpr double MAX_RATE = 20.0;

// SDL_mixer has no speed control: a voice at another rate plays a resampled copy of the sample,
// kept here until the voice is reused or the backend closes.
class MixerAudio : public AudioBackend {
public:
    MixerAudio(int freq, Uint16 format, int channels) : freq_(freq), format_(format), channels_(channels) {}

    // Playback stops before any chunk is freed, since the mixer reads chunk memory while a channel
    // sounds. The device closes last, after the chunks made for it are gone.
    ~MixerAudio() override {
        Mix_HaltChannel(-1);
        for (Voice& v : voices_) _free_voice(v);
        for (Mix_Chunk* c : samples_) Mix_FreeChunk(c);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // An id is an index into `samples_`, which only grows, so ids stay valid for the backend's
    // lifetime. A failure is remembered too: a file that appears later at the same path still
    // gives -1.
    SampleId load(const std::string& path) override {
        auto it = ids_.find(path);
        if (it != ids_.end()) return it->second;
        SampleId id = -1;
        if (Files::is_file(path)) {
            if (Mix_Chunk* c = Mix_LoadWAV(path.c_str())) {
                samples_.push_back(c);
                id = static_cast<SampleId>(samples_.size() - 1);
            }
        }
        SDL_ClearError();
        ids_[path] = id;
        return id;
    }

    void play(int voice, SampleId sample, double volume_db, double rate) override {
        if (voice < 0 || voice >= VOICES || sample < 0 || sample >= static_cast<int>(samples_.size())) return;
        // Written as a negated test so that a NaN rate is refused along with zero and negative
        // ones.
        if (!(rate > 0) || !std::isfinite(rate) || !std::isfinite(volume_db)) return;
        rate = std::clamp(rate, MIN_RATE, MAX_RATE);
        // The channel must be silent before its voice is freed, because it may still be reading
        // the voice's buffer.
        Mix_HaltChannel(voice);
        Voice& v = voices_[static_cast<size_t>(voice)];
        _free_voice(v);
        Mix_Chunk* src = samples_[static_cast<size_t>(sample)];
        Mix_Chunk* chunk = src;
        if (std::fabs(rate - 1.0) > 1e-6) {
            chunk = _resampled(src, rate, v);
            // When no resampled copy can be made, the sample still plays, at its normal speed.
            if (!chunk) chunk = src;
        }
        // At -6 dB the gain is about 0.501, and 0.501 · 128 rounds to volume 64.
        Mix_Volume(voice, static_cast<int>(std::lround(gain(volume_db) * MIX_MAX_VOLUME)));
        Mix_PlayChannel(voice, chunk, 0);
    }

    void stop(int voice) override {
        if (voice >= 0 && voice < VOICES) Mix_HaltChannel(voice);
    }
    bool playing(int voice) const override { return voice >= 0 && voice < VOICES && Mix_Playing(voice) != 0; }
    bool silent() const override { return false; }

private:
    struct Voice {
        Mix_Chunk* chunk = nullptr;  // owned resampled copy, or null
        std::vector<Uint8> buffer;
    };

    void _free_voice(Voice& v) {
        if (v.chunk) Mix_FreeChunk(v.chunk);  // QuickLoad_RAW chunks do not own their buffer
        v.chunk = nullptr;
        v.buffer.clear();
    }

    // At 44100 Hz and rate 2 the input counts as 88200 Hz, so the output has half as many frames
    // and sounds twice as fast and an octave higher. The result lives in `v`, which must have been
    // freed beforehand.
    Mix_Chunk* _resampled(Mix_Chunk* src, double rate, Voice& v) {
        // Reading the sample as if recorded at freq·rate and converting to freq speeds it up.
        int in_rate = static_cast<int>(std::lround(freq_ * rate));
        if (in_rate <= 0 || freq_ <= 0) return nullptr;
        SDL_AudioStream* st = SDL_NewAudioStream(format_, static_cast<Uint8>(channels_), in_rate, format_,
                                                 static_cast<Uint8>(channels_), freq_);
        if (!st) return nullptr;
        Mix_Chunk* out = nullptr;
        // The flush pushes out the tail that the converter holds back for more input; without it
        // the end of the sound would be missing.
        if (SDL_AudioStreamPut(st, src->abuf, static_cast<int>(src->alen)) == 0 && SDL_AudioStreamFlush(st) == 0) {
            int avail = SDL_AudioStreamAvailable(st);
            if (avail > 0) {
                v.buffer.resize(static_cast<size_t>(avail));
                int got = SDL_AudioStreamGet(st, v.buffer.data(), avail);
                if (got > 0) {
                    // The chunk points straight into `v.buffer`, so the buffer must not be resized
                    // or cleared while the chunk is in use.
                    out = Mix_QuickLoad_RAW(v.buffer.data(), static_cast<Uint32>(got));
                    v.chunk = out;
                }
            }
        }
        SDL_FreeAudioStream(st);
        SDL_ClearError();
        return out;
    }

    int freq_;
    Uint16 format_;
    int channels_;
    std::vector<Mix_Chunk*> samples_;
    std::unordered_map<std::string, SampleId> ids_;
    Voice voices_[VOICES];
};

}  // namespace

double AudioBackend::gain(double db) {
    // Positive infinity gives full volume; negative infinity and NaN give silence.
    if (!std::isfinite(db)) return db > 0 ? 1.0 : 0.0;
    // -20 dB gives 0.1, while +20 dB would give 10 and is cut to 1.
    return std::clamp(std::pow(10.0, db / 20.0), 0.0, 1.0);
}

std::unique_ptr<AudioBackend> AudioBackend::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
            // The device may have opened with another rate or channel count than requested, and
            // resampling depends on the real values.
            int freq = 0, channels = 0;
            Uint16 format = 0;
            // A device that reports no rate cannot take streams; treat it as no device.
            if (Mix_QuerySpec(&freq, &format, &channels) != 0 && freq > 0 && channels > 0) {
                // SDL_mixer starts with 8 channels, so without this call voices 8 to 11 could not
                // play.
                Mix_AllocateChannels(VOICES);
                SDL_ClearError();
                return std::make_unique<MixerAudio>(freq, format, channels);
            }
            Mix_CloseAudio();
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SDL_ClearError();
    return std::make_unique<SilentAudio>();
}

SampleId SilentAudio::load(const std::string& path) {
    auto it = ids_.find(path);
    if (it != ids_.end()) return it->second;
    // Ids number the paths asked for so far, misses included: if the first path is missing, it
    // gets -1 and an existing second one gets 1.
    SampleId id = Files::is_file(path) ? static_cast<SampleId>(ids_.size()) : -1;
    ids_[path] = id;
    return id;
}

SampleId RecordingAudio::load(const std::string& path) {
    auto it = ids_.find(path);
    if (it != ids_.end()) return it->second;
    SampleId id = -1;
    // `missing` has to be filled before a path is first loaded, because the answer is then kept in
    // `ids_`.
    if (std::find(missing.begin(), missing.end(), path) == missing.end()) {
        id = static_cast<SampleId>(loaded.size());
        loaded.push_back(path);
    }
    ids_[path] = id;
    return id;
}

void RecordingAudio::play(int voice, SampleId sample, double volume_db, double rate) {
    if (voice < 0 || voice >= VOICES || sample < 0 || sample >= static_cast<SampleId>(loaded.size())) return;
    if (!(rate > 0) || !std::isfinite(rate)) return;
    // Volume and rate are logged exactly as passed, without the limits that the mixer backend
    // applies.
    plays.push_back(Play{voice, sample, loaded[static_cast<size_t>(sample)], volume_db, rate});
}
