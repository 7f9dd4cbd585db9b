/*
 * Builds sounds as sample buffers: the generators return a new buffer, and the static functions
 * then shape it in place. The filters share one biquad routine, and normalize measures with
 * peak_db and window_rms_db before calling gain. noise and crackle draw from the object's one
 * random generator, so adding or reordering such calls changes the samples of later ones. room and
 * mix can change length and level, so the limits set by normalize hold only if it runs after them.
 */
#include "assetgen/synth.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;

// Moves by equal ratios, not equal steps: halfway from 100 to 400 is 200, not 250. Both ends must
// be above zero.
double glide(double a, double b, double f) { return a * std::pow(b / a, f); }

// One biquad section (RBJ cookbook), recomputed every 32 samples as the cutoff moves.
enum class Kind { LOW, HIGH, BAND };
// The four history values survive each coefficient update, so the cutoff can move without
// restarting the filter. q is a divisor and must not be zero.
void biquad(Buffer& b, Kind kind, double c0, double c1, double q) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    const size_t n = b.size();
    for (size_t i = 0; i < n; ++i) {
        if (i % 32 == 0) {
            // The 10 Hz floor keeps zero out of glide, and a one-sample buffer uses fraction 0
            // instead of dividing 0 by 0.
            double fc = glide(std::max(c0, 10.0), std::max(c1, 10.0), n > 1 ? double(i) / double(n - 1) : 0.0);
            // Caps the cutoff at 19845 Hz, below half the sample rate, so w stays under pi.
            fc = std::min(fc, Synth::RATE * 0.45);
            const double w = TAU * fc / Synth::RATE, cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
            const double a0 = 1.0 + alpha;
            switch (kind) {
                case Kind::LOW:
                    b0 = (1 - cw) / 2;
                    b1 = 1 - cw;
                    b2 = (1 - cw) / 2;
                    break;
                case Kind::HIGH:
                    b0 = (1 + cw) / 2;
                    b1 = -(1 + cw);
                    b2 = (1 + cw) / 2;
                    break;
                case Kind::BAND:
                    b0 = alpha;
                    b1 = 0;
                    b2 = -alpha;
                    break;
            }
            b0 /= a0;
            b1 /= a0;
            b2 /= a0;
            a1 = -2 * cw / a0;
            a2 = (1 - alpha) / a0;
        }
        const double x = b[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        b[i] = static_cast<float>(y);
    }
}

double to_db(double v) { return v > 0 ? 20.0 * std::log10(v) : -std::numeric_limits<double>::infinity(); }
}  // namespace

// Rounds to the nearest sample: 0.006 s is 264.6, which becomes 265.
size_t Synth::frames(double seconds) { return std::max<size_t>(1, static_cast<size_t>(std::lround(seconds * RATE))); }

Buffer Synth::osc(Wave w, double dur, double f0, double f1) const {
    const size_t n = frames(dur);
    Buffer b(n);
    // Phase is accumulated in cycles, because frequency times time would give the wrong pitch
    // while the frequency moves. It is wrapped to 0..1, the range the wave formulas below expect.
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double f = glide(f0, f1, double(i) / double(n));
        double v = 0.0;
        switch (w) {
            case Wave::SINE: v = std::sin(TAU * phase); break;
            case Wave::TRIANGLE: v = 1.0 - 4.0 * std::fabs(phase - 0.5); break;
            case Wave::SAW: v = 2.0 * phase - 1.0; break;
            case Wave::SQUARE: v = phase < 0.5 ? 1.0 : -1.0; break;
        }
        b[i] = static_cast<float>(v);
        phase += f / RATE;
        phase -= std::floor(phase);
    }
    // Saw and square are bright enough to alias at the top of their sweeps; a gentle low-pass
    // keeps them from sounding like a toy.
    if (w == Wave::SAW || w == Wave::SQUARE) lowpass(b, 9000, 9000);
    return b;
}

Buffer Synth::fm(double dur, double f0, double f1, double ratio, double i0, double i1) const {
    const size_t n = frames(dur);
    Buffer b(n);
    double pc = 0.0, pm = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / double(n);
        const double f = glide(f0, f1, t);
        // The index moves linearly, unlike the pitch, so it may start or end at 0, which glide
        // could not handle.
        const double index = i0 + (i1 - i0) * t;
        b[i] = static_cast<float>(std::sin(TAU * pc + index * std::sin(TAU * pm)));
        pc += f / RATE;
        pm += f * ratio / RATE;
        pc -= std::floor(pc);
        pm -= std::floor(pm);
    }
    return b;
}

Buffer Synth::noise(double dur) {
    Buffer b(frames(dur));
    for (float& s : b) s = static_cast<float>(rng_.randf() * 2.0 - 1.0);
    return b;
}

Buffer Synth::crackle(double dur, double per_second) {
    Buffer b(frames(dur));
    // The chance that a crack starts at a given sample: 441 per second gives 0.01. The actual
    // number of cracks therefore varies.
    const double p = per_second / RATE;
    for (size_t i = 0; i < b.size(); ++i) {
        if (rng_.randf() >= p) continue;
        const double amp = (rng_.randf() < 0.5 ? -1.0 : 1.0) * (0.3 + 0.7 * rng_.randf());
        // Each crack is a few samples of decaying impulse, not a single sample.
        for (size_t k = 0; k < 24 && i + k < b.size(); ++k)
            b[i + k] += static_cast<float>(amp * std::exp(-double(k) / 5.0) * (k % 2 ? -0.6 : 1.0));
    }
    return b;
}

void Synth::lowpass(Buffer& b, double c0, double c1, double q) { biquad(b, Kind::LOW, c0, c1, q); }
void Synth::highpass(Buffer& b, double c0, double c1, double q) { biquad(b, Kind::HIGH, c0, c1, q); }
void Synth::bandpass(Buffer& b, double c0, double c1, double q) { biquad(b, Kind::BAND, c0, c1, q); }

// With attack 0 the rising branch is never taken, so nothing divides by zero and the sound starts
// at full level. tau must not be zero; tau seconds into the decay the level is about 0.37.
void Synth::envelope(Buffer& b, double attack, double tau) {
    const size_t n = b.size();
    const size_t fade = std::min<size_t>(n, frames(0.006));
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / RATE;
        double a = t < attack ? t / attack : std::exp(-(t - attack) / tau);
        if (i >= n - fade) a *= double(n - i) / double(fade);
        b[i] = static_cast<float>(b[i] * a);
    }
}

// In a 1 s buffer with attack 0.1 and hold 0.4, the gain at 0.75 s is 0.25 / 0.5 = 0.5. If attack
// and hold fill the buffer, the release is never reached.
void Synth::swell(Buffer& b, double attack, double hold) {
    const size_t n = b.size();
    const double total = double(n) / RATE;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / RATE;
        double a = 1.0;
        if (t < attack)
            a = t / attack;
        else if (t > attack + hold)
            a = std::max(0.0, (total - t) / std::max(1e-6, total - attack - hold));
        b[i] = static_cast<float>(b[i] * a);
    }
}

void Synth::tremolo(Buffer& b, double rate, double depth) {
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / RATE;
        b[i] = static_cast<float>(b[i] * (1.0 - depth / 2 + depth / 2 * std::sin(TAU * rate * t)));
    }
}

void Synth::saturate(Buffer& b, double drive) {
    // Dividing by this maps full scale back to full scale while quieter samples rise: at drive 2,
    // 0.5 becomes about 0.79. A drive of 0 would divide by zero.
    const double norm = std::tanh(drive);
    for (float& s : b) s = static_cast<float>(std::tanh(drive * s) / norm);
}

void Synth::gain(Buffer& b, double g) {
    for (float& s : b) s = static_cast<float>(s * g);
}

void Synth::room(Buffer& b, double wet, double tail, double damp) {
    b.resize(b.size() + frames(tail), 0.f);
    const size_t n = b.size();
    // Mutually prime delays (in samples) so the echoes do not line up into a metallic buzz.
    const size_t combs[] = {1116, 1277, 1422, 1557};
    const size_t alls[] = {556, 341};
    Buffer out(n, 0.f);
    // The combs run in parallel: each reads the dry input and adds its share to out, so b must
    // stay unchanged until the final blend.
    for (size_t d : combs) {
        Buffer line(d, 0.f);
        size_t pos = 0;
        double lp = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double y = line[pos];
            // A one-pole low-pass inside the feedback loop: a larger damp makes high frequencies
            // die sooner. The 0.78 feedback must stay below 1 or the echoes would not fade.
            lp = y * (1 - damp) + lp * damp;
            line[pos] = static_cast<float>(b[i] + lp * 0.78);
            out[i] += static_cast<float>(y * 0.25);
            pos = (pos + 1) % d;
        }
    }
    // These run in series on out, each taking the previous one's result.
    for (size_t d : alls) {
        Buffer line(d, 0.f);
        size_t pos = 0;
        for (size_t i = 0; i < n; ++i) {
            const double buf = line[pos];
            const double y = -out[i] + buf;
            line[pos] = static_cast<float>(out[i] + buf * 0.5);
            out[i] = static_cast<float>(y);
            pos = (pos + 1) % d;
        }
    }
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<float>(b[i] * (1 - wet * 0.5) + out[i] * wet);
    // The tail must die out inside the file.
    const size_t fade = std::min(n, frames(tail));
    for (size_t i = n - fade; i < n; ++i) b[i] = static_cast<float>(b[i] * double(n - i) / double(fade));
}

void Synth::mix(Buffer& dst, const Buffer& src, double at, double g) {
    // A negative start counts as 0; 0.5 s lands on sample 22050.
    const size_t off = static_cast<size_t>(std::lround(std::max(0.0, at) * RATE));
    if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0.f);
    for (size_t i = 0; i < src.size(); ++i) dst[off + i] = static_cast<float>(dst[off + i] + src[i] * g);
}

double Synth::peak_db(const Buffer& b) {
    double p = 0.0;
    for (float s : b) p = std::max(p, double(std::fabs(s)));
    return to_db(p);
}

double Synth::rms_db(const Buffer& b) {
    if (b.empty()) return to_db(0);
    double sum = 0.0;
    for (float s : b) sum += double(s) * s;
    return to_db(std::sqrt(sum / double(b.size())));
}

// Keeps a running sum of squares, adding the newest sample and dropping the one that leaves the
// window. A buffer shorter than the window is measured over its own length, so a short click is
// not diluted by silence.
double Synth::window_rms_db(const Buffer& b, double window) {
    const size_t w = std::min(b.size(), frames(window));
    if (w == 0) return to_db(0);
    double sum = 0.0, best = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        sum += double(b[i]) * b[i];
        if (i >= w) sum -= double(b[i - w]) * b[i - w];
        if (i + 1 >= w) best = std::max(best, sum);
    }
    return to_db(std::sqrt(std::max(0.0, best) / double(w)));
}

void Synth::normalize(Buffer& b, double peak_target, double rms_target) {
    const double p = peak_db(b), r = window_rms_db(b);
    // Silence would need infinite gain, so it is left as it is.
    if (!std::isfinite(p)) return;
    // The smaller gain wins, so neither target is exceeded. A peak of -6 dB and a window RMS of
    // -20 dB allow 5 and 8 dB at the default targets; 5 is used, a factor of about 1.78.
    const double g_db = std::min(peak_target - p, rms_target - r);
    gain(b, std::pow(10.0, g_db / 20.0));
}

void Synth::trim(Buffer& b) {
    const double floor = std::pow(10.0, -60.0 / 20.0);
    size_t end = b.size();
    while (end > 0 && std::fabs(b[end - 1]) < floor) --end;
    const size_t fade = frames(0.01);
    // Keeps up to 441 samples after the last audible one for the fade. When fewer remain, the fade
    // reaches back into the audible part.
    end = std::min(b.size(), end + fade);
    b.resize(std::max<size_t>(end, 1));
    const size_t n = b.size(), f = std::min(n, fade);
    for (size_t i = n - f; i < n; ++i) b[i] = static_cast<float>(b[i] * double(n - i) / double(f));
}
