/*
 * Builds sounds as mono buffers and lays them on a stereo tape that is then given a hall, tone
 * shaping and a final level. Most sounds are sums of decaying sine partials plus short noise
 * bursts, with their ends faded so they start and stop without clicks. Random phases and noise
 * come from the one generator in Instruments, so the same calls in the same order give the same
 * sound. Hall, tone and master work on the whole tape as it stands, so the notes go on first and
 * master comes last, since its level and ceiling hold only for what is already there.
 */
#include "assetgen/score.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;
constexpr double R = Synth::RATE;
// Partials above this are left out: they would only alias or hiss.
constexpr double TOP_HZ = 15000.0;

// One sine of a struck sound: ratio multiplies the base frequency. In the bell and gong tables tau
// is in seconds before the ring scaling, but in the clank table it multiplies the caller's tau.
struct Partial {
    double ratio, amp, tau;
};

// Adds a decaying sine of `hz` (amplitude amp, time constant tau) into b from sample 0, by
// rotating a phasor: a multiply per sample instead of a sine.
void ring_partial(Buffer& b, double hz, double amp, double tau, double phase = 0.0) {
    // A skipped partial leaves the buffer untouched, but the caller has already drawn its random
    // phase, so the generator moves on just the same and later sounds do not depend on which
    // partials were cut.
    if (hz <= 0 || hz >= TOP_HZ || amp == 0) return;
    // A tau of 0 or less means no decay at all: pad and drone use it for steady tones that they
    // shape themselves.
    const double decay = tau > 0 ? std::exp(-1.0 / (tau * R)) : 1.0;
    const double wr = decay * std::cos(TAU * hz / R), wi = decay * std::sin(TAU * hz / R);
    double zr = amp * std::cos(phase), zi = amp * std::sin(phase);
    // A decaying partial stops once it is 70 dB down: most of a bell's partials die long before
    // its hum does.
    const size_t n = tau > 0 ? std::min(b.size(), Synth::frames(tau * 8.0)) : b.size();
    for (size_t i = 0; i < n; ++i) {
        b[i] += static_cast<float>(zi);
        // The new real part waits in nr because the line for zi still needs the old zr; writing zr
        // first would bend the rotation and make the tone's level drift.
        const double nr = zr * wr - zi * wi;
        zi = zr * wi + zi * wr;
        zr = nr;
    }
}

// The longest time constant's worth of samples to hold a ringing sound to about -60 dB.
size_t ring_frames(double tau, double cap) { return Synth::frames(std::min(cap, tau * 6.9 + 0.05)); }

// Gentle ends: a short rise against clicks at the strike, a fade over the last `tail` seconds.
void edges(Buffer& b, double rise, double tail) {
    const size_t n = b.size();
    // Lengths are cut to the buffer, so a very short sound gets both ramps laid over each other.
    // With a length of 0 the loop never runs and nothing divides by zero.
    const size_t a = std::min(n, Synth::frames(rise));
    for (size_t i = 0; i < a; ++i) b[i] = static_cast<float>(b[i] * double(i) / double(a));
    const size_t f = std::min(n, Synth::frames(tail));
    for (size_t i = 0; i < f; ++i) {
        // The index i counts back from the end, so i = 0 is the last sample with a gain of exactly
        // 0, and the gain climbs to nearly 1 at the start of the tail.
        const double g = 0.5 - 0.5 * std::cos(PI * double(i) / double(f));
        b[n - 1 - i] = static_cast<float>(b[n - 1 - i] * g);
    }
}

// A burst of noise dying with time constant tau, brightened by a one-pole high-pass at hp Hz.
void noise_burst(Buffer& b, Rng& rng, double amp, double tau, double hp) {
    const double k = std::exp(-TAU * hp / R);
    double prev_x = 0, y = 0;
    // After seven time constants the noise is down to exp(-7), about 0.0009 of its start. This
    // length also sets how many numbers are drawn, so changing tau shifts every later random
    // choice.
    const size_t n = std::min(b.size(), Synth::frames(tau * 7));
    for (size_t i = 0; i < n; ++i) {
        const double x = (rng.randf() * 2 - 1) * amp * std::exp(-double(i) / (tau * R));
        y = k * (y + x - prev_x);
        prev_x = x;
        b[i] += static_cast<float>(y);
    }
}

// Freeverb's comb and allpass sections.
struct Comb {
    // A circular delay whose output is fed back through a one-pole low-pass held in store, so each
    // round trip is quieter and duller. The length must not be zero, and feedback must stay below
    // 1 for the tail to die.
    std::vector<float> line;
    size_t pos = 0;
    double store = 0;
    explicit Comb(size_t n) : line(n, 0.f) {}
    double run(double x, double feedback, double damp) {
        // Reading before writing gives a delay of exactly line.size() samples: the slot still
        // holds what was stored one full turn ago.
        const double y = line[pos];
        store = y * (1 - damp) + store * damp;
        line[pos] = static_cast<float>(x + store * feedback);
        pos = (pos + 1) % line.size();
        return y;
    }
};
// Thickens the echoes of the combs without adding a ring of its own. The 0.5 sets how much of the
// delayed sound goes round again.
struct Allpass {
    std::vector<float> line;
    size_t pos = 0;
    explicit Allpass(size_t n) : line(n, 0.f) {}
    double run(double x) {
        const double buf = line[pos];
        line[pos] = static_cast<float>(x + buf * 0.5);
        pos = (pos + 1) % line.size();
        return buf - x;
    }
};

// A second-order filter in direct form. The coefficients must already be divided by a0 and are
// given in the order b0, b1, b2, a1, a2; the histories start at silence, so each channel needs its
// own copy.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value is moved first; the other way round both histories would hold the same
        // sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of the K-weighting used for loudness, at the tape's rate.
std::vector<Biquad> k_weighting() {
    std::vector<Biquad> out;
    {
        // A high shelf. A is the square root of the linear gain, so lows pass at 1 and highs at A
        // * A, here about 1.585 or 4 dB.
        const double G = 3.99984385397, Q = 0.7071752369554193, fc = 1681.974450955533;
        const double A = std::pow(10.0, G / 40.0), w0 = TAU * fc / R, alpha = std::sin(w0) / (2.0 * Q);
        const double c = std::cos(w0), sa = 2.0 * std::sqrt(A) * alpha;
        const double a0 = (A + 1) - (A - 1) * c + sa;
        out.push_back(Biquad{A * ((A + 1) + (A - 1) * c + sa) / a0, -2 * A * ((A - 1) + (A + 1) * c) / a0,
                             A * ((A + 1) + (A - 1) * c - sa) / a0, 2 * ((A - 1) - (A + 1) * c) / a0,
                             ((A + 1) - (A - 1) * c - sa) / a0});
    }
    {
        // A high-pass that removes any constant offset and the deepest bass from the measurement.
        const double Q = 0.5003270373253953, fc = 38.13547087613982;
        const double w0 = TAU * fc / R, alpha = std::sin(w0) / (2.0 * Q), c = std::cos(w0);
        const double a0 = 1 + alpha;
        out.push_back(Biquad{(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0});
    }
    // The order is shelf, then high-pass, each with empty histories; loudness() picks them by
    // index and asks for a new pair for each channel.
    return out;
}
}  // namespace

// Twelve steps double the frequency: 81 gives 880 Hz and 57 gives 220 Hz. Fractions are allowed,
// so 69.5 is a quarter tone above A4.
double note_hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// ---- tape ----------------------------------------------------------------------------------

Tape::Tape(double seconds, bool loop) : loop_(loop) {
    left.assign(seconds > 0 ? Synth::frames(seconds) : 0, 0.f);
    // Both channels must stay the same length: size() looks at left alone, and the loops index
    // right by it.
    right.assign(left.size(), 0.f);
}

void Tape::put(const Buffer& mono, double at, double gain, double pan) {
    const double p = std::clamp(pan, -1.0, 1.0);
    // The pan becomes an angle from 0 to a quarter turn. In the middle both gains are cos(PI / 4),
    // about 0.707, so their squares still add up to 1; at -1 the left gets 1 and the right 0.
    const double gl = gain * std::cos((p + 1) * PI / 4), gr = gain * std::sin((p + 1) * PI / 4);
    Buffer l = mono, r = mono;
    for (size_t i = 0; i < mono.size(); ++i) {
        l[i] = static_cast<float>(mono[i] * gl);
        r[i] = static_cast<float>(mono[i] * gr);
    }
    // The gain is already in l and r, so it must not be applied a second time here.
    put(l, r, at, 1.0);
}

void Tape::put(const Buffer& l, const Buffer& r, double at, double gain) {
    const size_t n = size();
    // An empty tape takes no sound, looping or not; on a loop this also keeps the remainder below
    // from dividing by zero.
    if (n == 0) return;
    const long long start = std::llround(at * R);
    const size_t len = std::min(l.size(), r.size());
    if (loop_) {
        long long s = start % static_cast<long long>(n);
        // The remainder keeps the sign of start, so a note just before the beginning needs one
        // turn added: with n = 1000, start = -30 lands on sample 970.
        if (s < 0) s += static_cast<long long>(n);
        size_t idx = static_cast<size_t>(s);
        for (size_t i = 0; i < len; ++i) {
            left[idx] = static_cast<float>(left[idx] + l[i] * gain);
            right[idx] = static_cast<float>(right[idx] + r[i] * gain);
            // The index wraps as often as needed, so a sound longer than the loop adds onto
            // itself.
            if (++idx == n) idx = 0;
        }
        return;
    }
    // Without a loop there is nothing before sample 0: a negative time is moved to 0 and the sound
    // is kept whole, not trimmed.
    const size_t s = static_cast<size_t>(std::max(0LL, start));
    if (s + len > left.size()) {
        left.resize(s + len, 0.f);
        right.resize(s + len, 0.f);
    }
    for (size_t i = 0; i < len; ++i) {
        left[s + i] = static_cast<float>(left[s + i] + l[i] * gain);
        right[s + i] = static_cast<float>(right[s + i] + r[i] * gain);
    }
}

void Tape::hall(double wet, double room, double damp) {
    // Each call lengthens a tape that does not loop, even with wet at 0, so a chosen ending has to
    // be set with end_at afterwards.
    if (!loop_) {
        // Room for the tail to die away inside the file.
        left.resize(left.size() + Synth::frames(2.5), 0.f);
        right.resize(left.size(), 0.f);
    }
    // These delays are counts of samples, so the echo times in seconds depend on Synth::RATE.
    // Their lengths differ so that the combs' resonances do not pile up on the same pitches.
    const size_t combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const size_t alls[] = {556, 441, 341, 225};
    // The right side's delays are each 23 samples longer, which makes the two tails differ and the
    // hall sound wide although both are fed the same mono signal.
    const size_t spread = 23;
    std::vector<Comb> cl, cr;
    std::vector<Allpass> al, ar;
    for (size_t d : combs) {
        cl.emplace_back(d);
        cr.emplace_back(d + spread);
    }
    for (size_t d : alls) {
        al.emplace_back(d);
        ar.emplace_back(d + spread);
    }
    const size_t n = size();
    // The hall goes to separate buffers because a loop's second pass must read the dry tape again,
    // and that pass overwrites the first.
    std::vector<float> out_l(n), out_r(n);
    // A high-pass before the hall keeps the bass out of it: low notes in a long hall only boom.
    const double hp = std::exp(-TAU * 180.0 / R);
    double hp_x = 0, hp_y = 0;
    // The filters and the high-pass keep their state between passes, so the second one starts with
    // the tail of the loop's end already ringing.
    const int passes = loop_ ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            // With a room of 0.84 one comb can gain up to 1 / (1 - 0.84) = 6.25, and eight
            // together up to 50; the small factor keeps that sum in range.
            const double x = (left[i] + right[i]) * 0.015;
            hp_y = hp * (hp_y + x - hp_x);
            hp_x = x;
            double sl = 0, sr = 0;
            for (size_t k = 0; k < cl.size(); ++k) {
                sl += cl[k].run(hp_y, room, damp);
                sr += cr[k].run(hp_y, room, damp);
            }
            // The combs run side by side and are summed, while the allpasses run one after another
            // on that sum.
            for (size_t k = 0; k < al.size(); ++k) {
                sl = al[k].run(sl);
                sr = ar[k].run(sr);
            }
            out_l[i] = static_cast<float>(sl);
            out_r[i] = static_cast<float>(sr);
        }
    }
    const double w = wet * 3.0;
    for (size_t i = 0; i < n; ++i) {
        // Mostly each side's own hall, a little of the other's: wide but not hollow.
        left[i] = static_cast<float>(left[i] + w * (0.85 * out_l[i] + 0.15 * out_r[i]));
        right[i] = static_cast<float>(right[i] + w * (0.85 * out_r[i] + 0.15 * out_l[i]));
    }
    if (!loop_) {
        // The last second fades in a straight line to 0, dry sound included, so whatever is left
        // of the tail does not end in a step.
        const size_t f = std::min(n, Synth::frames(1.0));
        for (size_t i = 0; i < f; ++i) {
            const double g = double(i) / double(f);
            left[n - 1 - i] = static_cast<float>(left[n - 1 - i] * g);
            right[n - 1 - i] = static_cast<float>(right[n - 1 - i] * g);
        }
    }
}

void Tape::end_at(double from, double end) {
    if (loop_) return;
    // Both times are held within the tape: an end past its length adds nothing, and a from past
    // the end leaves no fade.
    const size_t n = std::min(size(), Synth::frames(end)), f0 = std::min(n, Synth::frames(from));
    left.resize(n);
    right.resize(n);
    for (size_t i = f0; i < n; ++i) {
        const double g = 0.5 + 0.5 * std::cos(PI * double(i - f0) / double(std::max<size_t>(1, n - f0)));
        left[i] = static_cast<float>(left[i] * g);
        right[i] = static_cast<float>(right[i] * g);
    }
}

void Tape::tone(double low_db, double low_hz, double high_db, double high_hz) {
    auto shelf = [](bool high, double db, double hz) {
        const double A = std::pow(10.0, db / 40.0), w0 = TAU * hz / R, c = std::cos(w0);
        const double alpha = std::sin(w0) / 2.0 * std::sqrt(2.0), sa = 2.0 * std::sqrt(A) * alpha;
        // One formula serves both shelves: the sign flips the cosine terms, which swaps the side
        // that is lifted. At 0 dB A is 1, the numerator equals the denominator and the sound
        // passes unchanged.
        const double sign = high ? 1.0 : -1.0;
        const double a0 = (A + 1) - sign * (A - 1) * c + sa;
        return Biquad{A * ((A + 1) + sign * (A - 1) * c + sa) / a0, -2 * sign * A * ((A - 1) + sign * (A + 1) * c) / a0,
                      A * ((A + 1) + sign * (A - 1) * c - sa) / a0, 2 * sign * ((A - 1) - sign * (A + 1) * c) / a0,
                      ((A + 1) - sign * (A - 1) * c - sa) / a0};
    };
    for (std::vector<float>* ch : {&left, &right}) {
        // New filters for each channel keep the left's history out of the right.
        Biquad lo = shelf(false, low_db, low_hz), hi = shelf(true, high_db, high_hz);
        // Round twice on a loop: the second pass starts from the state the end left.
        const int passes = loop_ ? 2 : 1;
        // Results go to a separate buffer so that a second pass filters the original samples and
        // not already filtered ones.
        std::vector<float> out(ch->size());
        for (int pass = 0; pass < passes; ++pass)
            for (size_t i = 0; i < ch->size(); ++i) out[i] = static_cast<float>(hi.run(lo.run((*ch)[i])));
        *ch = std::move(out);
    }
}

double Tape::loudness() const {
    double sum = 0;
    for (const std::vector<float>* ch : {&left, &right}) {
        std::vector<Biquad> k = k_weighting();
        double ms = 0;
        // A looping tape is heard round and round: its filters start from a first pass.
        const int passes = loop_ ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            // The sum restarts with each pass, so the first one only warms up the filters and the
            // last one is measured.
            ms = 0;
            for (float s : *ch) {
                const double y = k[1].run(k[0].run(s));
                ms += y * y;
            }
        }
        sum += ch->empty() ? 0 : ms / double(ch->size());
    }
    // Silence has no logarithm and gives minus infinity, which master() tests for. A summed mean
    // square of 0.1 gives -0.691 - 10 = -10.691.
    return sum > 0 ? -0.691 + 10.0 * std::log10(sum) : -std::numeric_limits<double>::infinity();
}

void Tape::master(double lufs, double ceiling_db) {
    const double now = loudness();
    // A silent or empty tape stays as it is; the gain toward the target would otherwise be
    // infinite.
    if (!std::isfinite(now)) return;
    // The gain is worked out before the peaks are bent, so a tape with many loud peaks ends a
    // little below the target. Going from -20 to -14 gives a gain of about 2.
    const double g = std::pow(10.0, (lufs - now) / 20.0);
    // A ceiling of -1 dB gives c = 0.891 and a knee of 0.624. A peak of 1.0 then comes out at
    // about 0.861, while samples below the knee are only scaled.
    const double c = std::pow(10.0, ceiling_db / 20.0), knee = 0.7 * c;
    for (std::vector<float>* ch : {&left, &right}) {
        for (float& s : *ch) {
            double x = s * g;
            const double a = std::fabs(x);
            // Above the knee peaks bend smoothly toward the ceiling instead of clipping.
            if (a > knee) x = std::copysign(knee + (c - knee) * std::tanh((a - knee) / (c - knee)), x);
            s = static_cast<float>(x);
        }
    }
}

// ---- instruments ---------------------------------------------------------------------------

Buffer Instruments::_cached(const Key& key, const std::function<Buffer()>& make) {
    constexpr size_t VARIANTS = 3;
    // The key must hold every parameter that shapes the sound, with its first number telling the
    // instruments apart; otherwise different sounds would share one list. Lists are kept as long
    // as the Instruments object lives.
    std::vector<Buffer>& list = cache_[key];
    if (list.size() < VARIANTS) {
        // The first three calls for a key each make a new variant; from the fourth on, one of the
        // three is picked at random. The caller gets a copy and may change it.
        list.push_back(make());
        return list.back();
    }
    return list[rng_.pick_index(list.size())];
}

Buffer Instruments::bell(double hz, double ring, double bright) {
    return _cached({0, hz, ring, bright}, [&] { return _bell(hz, ring, bright); });
}

Buffer Instruments::_bell(double hz, double ring, double bright) {
    static const Partial P[] = {
        {0.5, 0.50, 4.0},
        {1.0, 0.65, 2.6},
        {1.19, 0.50, 2.1},
        {1.5, 0.22, 1.5},
        {2.0, 0.55, 1.6},
        {2.51, 0.28, 0.9},
        {2.66, 0.16, 0.7},
        {3.01, 0.20, 0.6},
        {4.16, 0.11, 0.32},
        {5.43, 0.07, 0.2},
        // The clang of the strike: high partials that are gone within a beat.
        {6.79, 0.07, 0.12},
        {8.23, 0.05, 0.09},
        {9.87, 0.04, 0.07},
        {11.6, 0.03, 0.05},
    };
    // Small bells ring shorter than great ones.
    const double scale = ring * std::clamp(std::pow(300.0 / hz, 0.35), 0.45, 1.6);
    // The longest decay in the table is 4.0. A 300 Hz bell at ring 1 would need 4.0 * 6.9 + 0.05 =
    // 27.65 seconds, so the cap cuts it at 14 while the hum still sounds, and the fade in edges()
    // hides the cut.
    Buffer b(ring_frames(4.0 * scale, 14.0), 0.f);
    for (const Partial& p : P) {
        // Partials up to and including ratio 2.0 keep their level, so bright changes the colour
        // but not the body of the bell.
        const double amp = p.amp * (p.ratio > 2.0 ? bright : 1.0);
        const double tau = p.tau * scale;
        const double f = hz * p.ratio;
        // Every partial is a pair a fraction of a hertz apart: the slow beat of a real bell.
        const double beat = 0.35 + 0.25 * p.ratio;
        // At ratio 1 the pair lies 0.6 Hz apart and swells about every 1.7 seconds. With shares of
        // 0.7 and 0.3 the dips never reach silence, and the second voice dies sooner, so the
        // beating calms down.
        ring_partial(b, f, amp * 0.7, tau, uniform(0, TAU));
        ring_partial(b, f + beat, amp * 0.3, tau * 0.9, uniform(0, TAU));
    }
    noise_burst(b, rng_, 0.3 * bright, 0.005, 2500);
    edges(b, 0.0015, 0.3);
    return b;
}

Buffer Instruments::tine(double hz, double ring) {
    return _cached({1, hz, ring, 0}, [&] { return _tine(hz, ring); });
}

Buffer Instruments::_tine(double hz, double ring) {
    // Low tines ring longer within limits: at 220 Hz the root gives 2, which is held to 1.6.
    const double scale = ring * std::clamp(std::sqrt(880.0 / hz), 0.5, 1.6);
    Buffer b(ring_frames(1.4 * scale, 6.0), 0.f);
    ring_partial(b, hz, 0.8, 1.4 * scale, uniform(0, TAU));
    ring_partial(b, hz * 2.0, 0.1, 0.5 * scale, uniform(0, TAU));
    // The two chirp partials have fixed decays, so the pluck stays equally short whatever the
    // ring.
    ring_partial(b, hz * 5.93, 0.3, 0.035, uniform(0, TAU));
    ring_partial(b, hz * 9.8, 0.1, 0.015, uniform(0, TAU));
    edges(b, 0.002, 0.1);
    return b;
}

Buffer Instruments::tick(bool tock, double pitch) {
    return _cached({2, tock ? 1 : 0, pitch, 0}, [&] { return _tick(tock, pitch); });
}

Buffer Instruments::_tick(bool tock, double pitch) {
    // The slowest partial here has a time constant of 0.022 seconds, so 0.16 seconds hold more
    // than seven of them.
    Buffer b(Synth::frames(0.16), 0.f);
    if (tock) {
        ring_partial(b, 1450 * pitch, 0.55, 0.018, uniform(0, TAU));
        ring_partial(b, 2150 * pitch, 0.35, 0.011, uniform(0, TAU));
        ring_partial(b, 880 * pitch, 0.30, 0.022, uniform(0, TAU));
        noise_burst(b, rng_, 0.5, 0.0015, 1200);
    } else {
        ring_partial(b, 2350 * pitch, 0.55, 0.013, uniform(0, TAU));
        ring_partial(b, 3420 * pitch, 0.40, 0.008, uniform(0, TAU));
        ring_partial(b, 5150 * pitch, 0.25, 0.005, uniform(0, TAU));
        noise_burst(b, rng_, 0.6, 0.0012, 2500);
    }
    edges(b, 0.0005, 0.03);
    return b;
}

Buffer Instruments::pad(double hz, double dur, double attack, double release, double bright) {
    Buffer b(Synth::frames(dur), 0.f);
    for (int k = 1; k <= 7; ++k) {
        const double amp = std::pow(double(k), -1.7) * (k > 2 ? bright : 1.0) * 0.5;
        // Two voices a few cents apart: the chorus of a slightly out-of-tune organ rank.
        ring_partial(b, hz * k * 1.0023, amp, 0, uniform(0, TAU));
        // The two voices are about 8 cents apart, roughly 1 Hz at 220 Hz, and the gap in hertz
        // grows with k, so the upper harmonics shimmer faster.
        ring_partial(b, hz * k * 0.9977, amp, 0, uniform(0, TAU));
    }
    const size_t n = b.size();
    // The attack gets its time first and the release only what remains, so the two never overlap
    // in a short pad.
    const size_t a = std::min(n, Synth::frames(attack)), r = std::min(n - a, Synth::frames(release));
    for (size_t i = 0; i < a; ++i) b[i] = static_cast<float>(b[i] * (0.5 - 0.5 * std::cos(PI * double(i) / double(a))));
    for (size_t i = 0; i < r; ++i) {
        const double g = 0.5 - 0.5 * std::cos(PI * double(i) / double(r));
        b[n - 1 - i] = static_cast<float>(b[n - 1 - i] * g);
    }
    return b;
}

Buffer Instruments::drone(double hz, size_t frames, double bright) {
    // At least one sample, because whole() divides by the length.
    Buffer b(std::max<size_t>(frames, 1), 0.f);
    const double n = double(b.size());
    // Moves a frequency to the nearest one that fits whole cycles into the buffer, and at least
    // one. Over 10 seconds the steps are 0.1 Hz, so 55.11 becomes 55.1, or 551 cycles.
    auto whole = [&](double f) { return std::max(1.0, std::round(f * n / R)) * R / n; };
    for (int k = 1; k <= 6; ++k) {
        const double amp = std::pow(double(k), -1.6) * (k > 2 ? bright : 1.0) * 0.5;
        ring_partial(b, whole(hz * k * 1.002), amp, 0, uniform(0, TAU));
        ring_partial(b, whole(hz * k * 0.998), amp, 0, uniform(0, TAU));
    }
    const double ph = uniform(0, TAU);
    // Exactly three swells between 0.6 and 1.0 fit the length, so the level also meets at the
    // join.
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<float>(b[i] * (0.8 + 0.2 * std::sin(TAU * 3.0 * double(i) / n + ph)));
    return b;
}

Buffer Instruments::bass(double hz, double dur, double bite) {
    Buffer b(Synth::frames(dur), 0.f);
    for (int k = 1; k <= 9; ++k) {
        // Higher harmonics die sooner, and more so with more bite. With dur and bite at 1 the
        // first has 0.85 seconds and the ninth 0.85 / 5.4, about 0.16.
        const double tau = (0.25 + 0.6 * dur) / (1.0 + 0.55 * (k - 1) * bite);
        ring_partial(b, hz * k, 0.6 / k, tau, uniform(0, 0.3));
    }
    edges(b, 0.004, std::min(0.06, dur * 0.3));
    return b;
}

Buffer Instruments::drum(double f0, double f1, double tau) {
    return _cached({3, f0, f1, tau}, [&] { return _drum(f0, f1, tau); });
}

Buffer Instruments::_drum(double f0, double f1, double tau) {
    Buffer b(ring_frames(tau, 3.0), 0.f);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / R;
        // The pitch falls with its own constant of 35 ms, independent of tau, so a long drum does
        // not slide for longer.
        const double f = f1 + (f0 - f1) * std::exp(-t / 0.035);
        b[i] = static_cast<float>(std::sin(phase) * std::exp(-t / tau));
        // The phase is summed step by step because f changes; a sine of f * t would bend the pitch
        // wrongly.
        phase += TAU * f / R;
    }
    noise_burst(b, rng_, 0.3, 0.002, 900);
    edges(b, 0.0008, 0.05);
    return b;
}

Buffer Instruments::clank(double hz, double tau) {
    return _cached({4, hz, tau, 0}, [&] { return _clank(hz, tau); });
}

Buffer Instruments::_clank(double hz, double tau) {
    Buffer b(ring_frames(tau * 2.5, 2.0), 0.f);
    static const Partial P[] = {
        {1.0, 0.5, 1.0}, {1.47, 0.4, 0.8}, {2.09, 0.35, 0.6}, {2.56, 0.3, 0.5}, {3.43, 0.2, 0.35}};
    // The crack carries the beat; the metal under it is a short, dull ring, not a chime.
    for (const Partial& p : P) ring_partial(b, hz * p.ratio, p.amp * 0.4, tau * p.tau * 1.1, uniform(0, TAU));
    // The noise gets its own buffer so that the band-pass colours only the crack and leaves the
    // metal partials alone.
    Buffer crack(b.size(), 0.f);
    noise_burst(crack, rng_, 1.0, tau * 0.5, 400);
    Synth::bandpass(crack, 2600, 1400, 0.9);
    Synth::mix(b, crack, 0.0, 1.4);
    edges(b, 0.0008, 0.05);
    return b;
}

Buffer Instruments::gong(double hz, double ring) {
    static const Partial P[] = {{1.0, 0.7, 5.0},   {1.36, 0.5, 4.0},  {1.72, 0.45, 3.5},
                                {2.13, 0.4, 3.0},  {2.66, 0.35, 2.5}, {3.1, 0.3, 2.0},
                                {3.77, 0.25, 1.6}, {4.5, 0.2, 1.2},   {5.3, 0.15, 0.9}};
    Buffer b(ring_frames(5.0 * ring, 14.0), 0.f);
    for (size_t i = 0; i < std::size(P); ++i) {
        const Partial& p = P[i];
        // Drawn once and shared by both sines below: they cancel at the strike only if their
        // phases match.
        const double ph = uniform(0, TAU);
        const double tau = p.tau * ring;
        // The upper partials bloom a moment after the strike: the difference of a slow and a fast decay.
        const double bloom = 0.02 + 0.08 * double(i);
        // For the fourth partial on, the level follows exp(-t / tau) - exp(-t / bloom): zero at
        // the strike, then rising. Bloom goes from 0.26 to 0.66 seconds up the table, while the
        // first three partials sound at once.
        ring_partial(b, hz * p.ratio, p.amp, tau, ph);
        if (i > 2) ring_partial(b, hz * p.ratio, -p.amp, bloom, ph);
    }
    noise_burst(b, rng_, 0.2, 0.01, 200);
    edges(b, 0.003, 0.5);
    return b;
}

Buffer Instruments::wind(double dur, double hz, int cycles) {
    // The tail past `dur` carries on the same breathing, so laid at the start of a loop of `dur`
    // it overlaps its own beginning: the fades below cross there at equal power.
    const double overlap = 2.0;
    Buffer b(Synth::frames(dur + overlap), 0.f);
    double low = 0, band = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        // The time wraps at dur, so the tail repeats the movement of the beginning. This needs a
        // dur above zero and whole cycles.
        const double t = std::fmod(double(i) / R, dur);
        const double f = hz * (1.0 + 0.45 * std::sin(TAU * cycles * t / dur));
        // One more cycle than the pitch has, so loudness and colour do not rise and fall together.
        const double amp = 0.65 + 0.35 * std::sin(TAU * (cycles + 1) * t / dur + 1.3);
        // A state-variable band-pass whose centre moves every sample.
        const double g = 2.0 * std::sin(PI * std::min(f, R / 6) / R), q = 0.35;
        const double x = rng_.randf() * 2 - 1;
        // The order matters: low takes the previous band, high takes the new low, and band is
        // updated last.
        low += g * band;
        const double high = x - low - q * band;
        band += g * high;
        b[i] = static_cast<float>(band * amp * 0.5);
    }
    const size_t n = b.size(), f = Synth::frames(overlap);
    for (size_t i = 0; i < f && i < n; ++i) {
        // The end uses the same sine mirrored. Where the tail lies over the start, one gain is
        // close to the cosine of the other's angle, so the powers of the two unrelated noises add
        // up to about 1.
        const double a = std::sin(0.5 * PI * double(i) / double(f));
        b[i] = static_cast<float>(b[i] * a);
        b[n - 1 - i] = static_cast<float>(b[n - 1 - i] * a);
    }
    return b;
}
