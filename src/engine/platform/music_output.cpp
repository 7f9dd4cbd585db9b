#include "platform/music_output.hpp"

#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/ogg_stream.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// SDL_mixer plays one piece of music at a time, which cannot cross-fade; its music hook is a
// callback of our own instead, mixing any number of streams with their own gliding gains beneath
// the effect voices.
class MixerMusic : public MusicOutput {
public:
    MixerMusic(int freq, Uint16 format, int channels) : freq_(freq), format_(format), channels_(channels) {
        Mix_HookMusic(&MixerMusic::_hook, this);
    }

    ~MixerMusic() override {
        // Mix_HookMusic takes the mixer's lock: once it returns, the callback no longer runs.
        Mix_HookMusic(nullptr, nullptr);
    }

    StreamId start(const std::string& path, bool loop, double gain, double fade) override {
        _reap();
        // Opening reads the headers from disk: done here, never in the audio thread.
        std::unique_ptr<OggStream> ogg = OggStream::open(path);
        // A NaN would pass straight through the clamp in _glide and spoil the gain, so non-finite
        // values are refused before a stream exists.
        if (!ogg || !std::isfinite(gain) || !std::isfinite(fade)) return -1;
        auto s = std::make_unique<Stream>();
        s->ogg = std::move(ogg);
        s->loop = loop;
        // Source frames to advance per output frame: a 44100 Hz file on a 48000 Hz device gives
        // 0.91875.
        s->step = double(s->ogg->rate()) / freq_;
        s->length = s->ogg->seconds();
        std::lock_guard<std::mutex> lock(mu_);
        s->id = next_id_++;
        // The gain is still 0 here, so the glide is a fade-in. It is set before the stream joins
        // the list, and the lock keeps the callback out until both are done.
        _glide(*s, gain, fade, false);
        streams_.push_back(std::move(s));
        return streams_.back()->id;
    }

    void fade(StreamId id, double gain, double seconds, bool then_stop) override {
        if (!std::isfinite(gain) || !std::isfinite(seconds)) return;
        {
            std::lock_guard<std::mutex> lock(mu_);
            // A new glide starts from the gain reached so far and replaces the old one, including
            // its stop: fading back up with `then_stop` false rescues a stream that was fading out
            // to end.
            if (Stream* s = _find(id)) _glide(*s, gain, seconds, then_stop);
        }
        _reap();
    }

    void stop(StreamId id) override {
        {
            std::lock_guard<std::mutex> lock(mu_);
            // Only marked here; the _reap() below takes the lock again, which is why this one must
            // be released first, as the mutex is not recursive.
            if (Stream* s = _find(id)) s->done = true;
        }
        _reap();
    }

    bool active(StreamId id) const override {
        std::lock_guard<std::mutex> lock(mu_);
        const Stream* s = _find(id);
        return s && !s->done;
    }

    double length(StreamId id) const override {
        std::lock_guard<std::mutex> lock(mu_);
        const Stream* s = _find(id);
        return s ? s->length : 0.0;
    }

    int running() const override {
        std::lock_guard<std::mutex> lock(mu_);
        int n = 0;
        for (const auto& s : streams_) n += s->done ? 0 : 1;
        return n;
    }

    bool silent() const override { return false; }

private:
    // Everything the callback needs to continue one piece from buffer to buffer. After a stream
    // joins the list, its fields are touched only under `mu_`.
    struct Stream {
        StreamId id = -1;
        std::unique_ptr<OggStream> ogg;
        bool loop = false;
        bool done = false;
        bool stop_at_target = false;
        double length = 0;
        double gain = 0, target = 0, delta = 0;  // delta: gain change per output frame
        long ramp = 0;                           // output frames left in the glide
        // Resampling when the device runs at another rate: the two source frames around the
        // read position, and how far between them it is.
        double step = 1.0, frac = 0.0;
        float a[2] = {0, 0}, b[2] = {0, 0};
        bool primed = false;
        // Decoded stereo frames waiting to be used; `block_pos` and `block_len` count frames, not
        // floats.
        std::vector<float> block;
        size_t block_pos = 0, block_len = 0;
    };

    Stream* _find(StreamId id) const {
        for (const auto& s : streams_)
            if (s->id == id) return s.get();
        return nullptr;
    }

    void _glide(Stream& s, double gain, double seconds, bool then_stop) {
        s.target = std::clamp(gain, 0.0, 1.0);
        // At least one frame, so that a glide of 0 seconds still passes through the end-of-ramp
        // step in _render, where the target and the stop take effect. Half a second at 48000 Hz is
        // 24000 frames; from 0 to 1 that adds 1/24000 a frame.
        s.ramp = std::max(1L, std::lround(std::max(0.0, seconds) * freq_));
        s.delta = (s.target - s.gain) / double(s.ramp);
        s.stop_at_target = then_stop;
    }

    // Frees finished streams outside the lock: closing a decoder is not the audio thread's job.
    void _reap() {
        // Declared outside the locked block so that the decoders are destroyed after the lock is
        // released. Moving a stream out leaves a null in the list, which the erase then removes.
        std::vector<std::unique_ptr<Stream>> gone;
        {
            std::lock_guard<std::mutex> lock(mu_);
            for (auto& s : streams_)
                if (s->done) gone.push_back(std::move(s));
            streams_.erase(std::remove(streams_.begin(), streams_.end(), nullptr), streams_.end());
        }
    }

    // One source frame; false at the end of a stream that does not loop.
    bool _next_source(Stream& s, float out[2]) {
        if (s.block_pos >= s.block_len) {
            if (s.block.empty()) s.block.resize(2 * 1024);
            s.block_len = s.ogg->read_stereo(s.block.data(), s.block.size() / 2, s.loop);
            s.block_pos = 0;
            if (s.block_len == 0) return false;
        }
        out[0] = s.block[2 * s.block_pos];
        out[1] = s.block[2 * s.block_pos + 1];
        ++s.block_pos;
        return true;
    }

    // Adds up to `frames` output frames of the stream into `mix`; marks the stream done at its end.
    void _render(Stream& s, float* mix, size_t frames) {
        // Interpolation needs two source frames, so the first call loads both; a stream with fewer
        // than two ends without a sound.
        if (!s.primed) {
            if (!_next_source(s, s.a) || !_next_source(s, s.b)) {
                s.done = true;
                return;
            }
            s.primed = true;
        }
        for (size_t i = 0; i < frames; ++i) {
            if (s.ramp > 0) {
                s.gain += s.delta;
                if (--s.ramp == 0) {
                    // Set exactly, since adding `delta` thousands of times leaves a rounding
                    // error.
                    s.gain = s.target;
                    if (s.stop_at_target) {
                        s.done = true;
                        return;
                    }
                }
            }
            const double f = s.frac;
            mix[2 * i] += static_cast<float>(s.gain * (s.a[0] + (s.b[0] - s.a[0]) * f));
            mix[2 * i + 1] += static_cast<float>(s.gain * (s.a[1] + (s.b[1] - s.a[1]) * f));
            // With a step of 0.91875 the position goes 0, 0.91875, then 1.8375, which moves on one
            // source frame and leaves 0.8375. A step above 1 may pass several frames in one turn,
            // hence the loop.
            s.frac += s.step;
            while (s.frac >= 1.0) {
                s.frac -= 1.0;
                s.a[0] = s.b[0];
                s.a[1] = s.b[1];
                if (!_next_source(s, s.b)) {
                    s.done = true;
                    return;
                }
            }
        }
    }

    static void _hook(void* self, Uint8* stream, int len) { static_cast<MixerMusic*>(self)->_mix(stream, len); }

    void _mix(Uint8* stream, int len) {
        const int sample_bytes = SDL_AUDIO_BITSIZE(format_) / 8;
        if (len <= 0 || sample_bytes <= 0 || channels_ <= 0) return;
        // A frame is one sample for each channel: 4096 bytes of 16-bit stereo make 1024 frames.
        const size_t frames = static_cast<size_t>(len) / (static_cast<size_t>(sample_bytes) * channels_);
        std::lock_guard<std::mutex> lock(mu_);
        mix_.assign(2 * frames, 0.f);
        bool any = false;
        for (auto& s : streams_) {
            if (s->done) continue;
            _render(*s, mix_.data(), frames);
            any = true;
        }
        if (!any) return;
        for (size_t i = 0; i < frames; ++i) {
            const float l = mix_[2 * i], r = mix_[2 * i + 1];
            for (int c = 0; c < channels_; ++c) {
                // Mono gets the average of both sides; with more than two channels, even ones
                // repeat the left and odd ones the right.
                const float v = channels_ == 1 ? 0.5f * (l + r) : (c % 2 == 0 ? l : r);
                const size_t at = i * static_cast<size_t>(channels_) + static_cast<size_t>(c);
                if (format_ == AUDIO_F32SYS) {
                    float* out = reinterpret_cast<float*>(stream) + at;
                    *out = std::clamp(*out + v, -1.f, 1.f);
                } else {
                    Sint16* out = reinterpret_cast<Sint16*>(stream) + at;
                    // Added to what the buffer already holds, in a wider type, so that a sum such
                    // as 30000 + 10000 is clamped to 32767 instead of wrapping to a negative
                    // value.
                    const long x = std::lround(double(*out) + double(v) * 32767.0);
                    *out = static_cast<Sint16>(std::clamp(x, -32768L, 32767L));
                }
            }
        }
    }

    int freq_;
    Uint16 format_;
    int channels_;
    mutable std::mutex mu_;
    std::vector<std::unique_ptr<Stream>> streams_;
    std::vector<float> mix_;
    StreamId next_id_ = 0;
};

}  // namespace

std::unique_ptr<MusicOutput> MusicOutput::open(const AudioBackend& audio) {
    if (!audio.silent()) {
        int freq = 0, channels = 0;
        Uint16 format = 0;
        // Only the two sample formats the effects device is opened with are mixed into.
        if (Mix_QuerySpec(&freq, &format, &channels) != 0 && freq > 0 && channels > 0 &&
            (format == AUDIO_S16SYS || format == AUDIO_F32SYS))
            return std::make_unique<MixerMusic>(freq, format, channels);
    }
    // Keeps an error left by the failed query from showing up in a later SDL_GetError.
    SDL_ClearError();
    return std::make_unique<SilentMusic>();
}

StreamId SilentMusic::start(const std::string& path, bool, double, double) {
    // A miss uses up no id.
    return Files::is_file(path) ? next_++ : -1;
}

StreamId RecordingMusic::start(const std::string& path, bool loop, double gain, double fade) {
    if (std::find(missing.begin(), missing.end(), path) != missing.end()) return -1;
    // The id is the index in `paths_`, which never shrinks, so ids are not reused and path_of()
    // and length() still answer for a stream that has ended.
    const StreamId id = static_cast<StreamId>(paths_.size());
    paths_.push_back(path);
    live_[id] = true;
    calls.push_back(Call{Kind::START, id, path, loop, gain, fade, false});
    return id;
}

void RecordingMusic::fade(StreamId id, double gain, double seconds, bool then_stop) {
    if (!live_.count(id)) return;
    calls.push_back(Call{Kind::FADE, id, path_of(id), false, gain, seconds, then_stop});
    // Taken as ended at once, without waiting for `seconds` to pass; a plain fade leaves the
    // stream live.
    if (then_stop) live_.erase(id);
}

void RecordingMusic::stop(StreamId id) {
    if (!live_.count(id)) return;
    calls.push_back(Call{Kind::STOP, id, path_of(id), false, 0, 0, false});
    live_.erase(id);
}

// Being in the map is what counts: entries are erased at the end, never set to false.
bool RecordingMusic::active(StreamId id) const { return live_.count(id) > 0; }

double RecordingMusic::length(StreamId id) const {
    auto it = lengths.find(path_of(id));
    return it == lengths.end() ? 0.0 : it->second;
}

std::string RecordingMusic::path_of(StreamId id) const {
    return id >= 0 && id < static_cast<StreamId>(paths_.size()) ? paths_[static_cast<size_t>(id)] : std::string();
}
