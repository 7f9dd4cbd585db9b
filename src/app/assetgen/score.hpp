#pragma once
// The instruments and the tape of the game's own music. A tape is a stereo buffer that pieces are
// written onto note by note; a looping tape is circular, so a note that rings past the end
// carries on at the start and the loop joins without a seam. The instruments are the tower's:
// bells, clock ticks, music-box tines, an organ-like pad, a low string bass, drums of wood and
// metal, and wind. Everything is deterministic.

#include "assetgen/synth.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

class Tape {
public:
    /// A tape of `seconds`; `loop` makes it circular, else it lengthens to hold every tail.
    Tape(double seconds, bool loop);

    size_t size() const { return left.size(); }
    bool loop() const { return loop_; }
    double seconds() const { return double(size()) / Synth::RATE; }

    /// Adds a mono sound from `at` seconds, `gain` times, placed at `pan` (-1 left .. 1 right) with
    /// equal power.
    void put(const Buffer& mono, double at, double gain, double pan);
    /// Adds a stereo pair from `at` seconds.
    void put(const Buffer& l, const Buffer& r, double at, double gain);

    /// A stereo hall: long, dark and wide. On a looping tape it runs round twice and keeps the
    /// second pass, so the tail at the end is the one the start hears.
    void hall(double wet, double room = 0.84, double damp = 0.45);
    /// Ends a tape that does not loop at `end` seconds, fading out from `from`.
    void end_at(double from, double end);
    /// Tone: a low shelf of `low_db` below `low_hz` and a high shelf of `high_db` above `high_hz`
    /// (a looping tape is filtered round, so its join stays whole).
    void tone(double low_db, double low_hz, double high_db, double high_hz);
    /// Mastering: scales to `lufs` (ungated loudness, K-weighted) and rounds off any peak above
    /// the ceiling of `ceiling_db` dBFS.
    void master(double lufs, double ceiling_db = -1.0);
    /// The ungated K-weighted loudness of both channels, in LUFS.
    double loudness() const;

    std::vector<float> left, right;

private:
    bool loop_;
};

/// Notes as MIDI numbers (69 = A4 = 440 Hz).
double note_hz(double midi);

class Instruments {
public:
    explicit Instruments(uint64_t seed) : rng_(seed) {}

    /// A cast bell whose strike note is `hz`: hum, prime, minor-third tierce, quint, nominal and
    /// the bright partials above, each pair beating slowly, the high ones dying first. `ring`
    /// scales every decay; `bright` the upper partials.
    Buffer bell(double hz, double ring = 1.0, double bright = 1.0);
    /// A music-box tine: a pure tone with a short bright chirp at the pluck.
    Buffer tine(double hz, double ring = 1.0);
    /// A clock's escapement: `tock` is the lower, softer half of the pair.
    Buffer tick(bool tock, double pitch = 1.0);
    /// A sustained organ-like chord tone of `dur` seconds: a few soft harmonics, two voices a few
    /// cents apart, rising over `attack` and fading over `release`.
    Buffer pad(double hz, double dur, double attack, double release, double bright = 1.0);
    /// A held drone of exactly `frames` samples that joins itself: every partial is tuned (by a
    /// hair) to a whole number of cycles over the length, and its slow swell to whole cycles too.
    Buffer drone(double hz, size_t frames, double bright = 1.0);
    /// A plucked low string of `dur` seconds whose tone closes as it fades.
    Buffer bass(double hz, double dur, double bite = 1.0);
    /// A low drum: a sine that drops from f0 to f1.
    Buffer drum(double f0, double f1, double tau);
    /// A dull metal strike for the back beat: a noise crack over a few inharmonic partials.
    Buffer clank(double hz, double tau = 0.09);
    /// A gong whose shimmer blooms after the strike.
    Buffer gong(double hz, double ring = 1.0);
    /// Wind through the tower: band-limited noise around `hz` whose colour breathes `cycles`
    /// times over its `dur` seconds (a whole number, so it joins at a loop).
    Buffer wind(double dur, double hz, int cycles);

    /// Uniform real in [a, b) from the instruments' generator (for humanising).
    double uniform(double a, double b) { return a + (b - a) * rng_.randf(); }
    Rng& rng() { return rng_; }

private:
    /// Struck sounds are made a few times for each set of parameters and then picked among:
    /// a piece strikes the same bell hundreds of times.
    using Key = std::tuple<int, double, double, double>;
    Buffer _cached(const Key& key, const std::function<Buffer()>& make);
    Buffer _bell(double hz, double ring, double bright);
    Buffer _tine(double hz, double ring);
    Buffer _tick(bool tock, double pitch);
    Buffer _drum(double f0, double f1, double tau);
    Buffer _clank(double hz, double tau);

    Rng rng_;
    std::map<Key, std::vector<Buffer>> cache_;
};
