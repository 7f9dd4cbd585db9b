#pragma once
// A small offline synthesiser for the game's own sound effects: oscillators with pitch sweeps,
// noise, envelopes, swept filters, saturation and a short room, all on plain sample buffers.
// Everything is deterministic: the same seed gives the same samples.

#include "combat/rng.hpp"

#include <cstdint>
#include <vector>

using Buffer = std::vector<float>;

class Synth {
public:
    static constexpr int RATE = 44100;

    enum class Wave { SINE, TRIANGLE, SAW, SQUARE };

    explicit Synth(uint64_t seed) : rng_(seed) {}

    /// Number of samples in `seconds` (at least 1).
    static size_t frames(double seconds);

    /// A tone of `dur` seconds whose frequency glides exponentially from f0 to f1.
    Buffer osc(Wave w, double dur, double f0, double f1) const;
    /// Two-operator FM: a sine carrier gliding f0 -> f1, modulated at ratio times its frequency
    /// with an index gliding i0 -> i1. Inharmonic ratios give bells and metal.
    Buffer fm(double dur, double f0, double f1, double ratio, double i0, double i1) const;
    /// White noise in -1..1 from the synthesiser's own generator.
    Buffer noise(double dur);
    /// Sparse random clicks: `per_second` impulses of random sign and size.
    Buffer crackle(double dur, double per_second);

    /// Resonant filters whose cutoff glides exponentially from c0 to c1 Hz over the buffer.
    static void lowpass(Buffer& b, double c0, double c1, double q = 0.707);
    static void highpass(Buffer& b, double c0, double c1, double q = 0.707);
    static void bandpass(Buffer& b, double c0, double c1, double q = 1.0);

    /// Attack from 0 over `attack` seconds, then exponential decay with time constant `tau`; the
    /// last few milliseconds fade to exact silence so that no file ends in a click.
    static void envelope(Buffer& b, double attack, double tau);
    /// Attack, flat hold, then a linear release to 0 at the end of the buffer.
    static void swell(Buffer& b, double attack, double hold);
    /// Amplitude wobble: 1 - depth/2 + depth/2 * sin(2 pi rate t).
    static void tremolo(Buffer& b, double rate, double depth);
    /// tanh saturation at `drive` (1 = gentle), level kept.
    static void saturate(Buffer& b, double drive);
    /// Multiplies every sample.
    static void gain(Buffer& b, double g);
    /// A short room: a few damped comb filters and allpasses mixed in at `wet`, the buffer
    /// lengthened by `tail` seconds.
    static void room(Buffer& b, double wet, double tail = 0.25, double damp = 0.4);

    /// Adds `src` times `g` into `dst` from `at` seconds, lengthening `dst` as needed.
    static void mix(Buffer& dst, const Buffer& src, double at = 0.0, double g = 1.0);

    /// Scales to a peak of `peak_db` dBFS, or less when the loudest 50 ms would then be louder
    /// than `rms_db` dBFS RMS: short clicks and dense rumbles come out equally loud.
    static void normalize(Buffer& b, double peak_db = -1.0, double rms_db = -12.0);
    /// Drops the near-silent end (below -60 dBFS), keeping a 10 ms fade.
    static void trim(Buffer& b);

    /// Peak and loudest-50-ms RMS of a buffer, in dBFS (-inf for silence).
    static double peak_db(const Buffer& b);
    static double window_rms_db(const Buffer& b, double window = 0.05);
    static double rms_db(const Buffer& b);

    Rng& rng() { return rng_; }
    /// Uniform real in [a, b) from the synthesiser's generator.
    double uniform(double a, double b) { return a + (b - a) * rng_.randf(); }

private:
    Rng rng_;
};
