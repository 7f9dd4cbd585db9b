#include "assetgen/soundtrack.hpp"

#include <cmath>
#include <functional>
#include <map>

namespace {

constexpr double LOW_SHELF_DB = -3.0;
constexpr double HIGH_SHELF_DB = 7.0;

using Chord = std::vector<int>;  // MIDI notes, root first

// One piece being written: a tape measured in beats, and the players of the tower's instruments.
struct Desk {
    Tape tape;
    Instruments ins;
    double beat;

    Desk(double bpm, double beats, bool loop, uint64_t seed)
        : tape(beats * 60.0 / bpm, loop), ins(seed), beat(60.0 / bpm) {}

    double at(double b) const { return b * beat; }
    // A player is never exactly on the grid.
    double human(double b, double ms = 5.0) { return at(b) + ins.uniform(-ms, ms) / 1000.0; }
    double vary(double g, double by = 0.12) { return g * ins.uniform(1.0 - by, 1.0 + by); }

    void bell(double b, int midi, double gain, double pan, double ring = 1.0, double bright = 1.0) {
        tape.put(ins.bell(note_hz(midi), ring, bright), human(b, 3), vary(gain), pan);
    }
    void tine(double b, int midi, double gain, double pan, double ring = 1.0) {
        tape.put(ins.tine(note_hz(midi), ring), human(b), vary(gain), pan);
    }
    void tick(double b, bool tock, double gain, double pan, double pitch = 1.0) {
        tape.put(ins.tick(tock, pitch), human(b, 1.5), vary(gain * 1.5, 0.2), pan);
    }
    void pad(double b, double beats, const Chord& c, double gain, double bright = 1.0, double attack = 1.5,
             double release = 2.0) {
        const double dur = at(beats) + release;
        for (size_t i = 0; i < c.size(); ++i) {
            const double pan = c.size() > 1 ? -0.45 + 0.9 * double(i) / double(c.size() - 1) : 0.0;
            tape.put(ins.pad(note_hz(c[i]), dur, attack, release, bright), at(b), gain, pan);
        }
    }
    void bass(double b, int midi, double beats, double gain, double bite = 1.0) {
        tape.put(ins.bass(note_hz(midi), at(beats), bite), human(b, 3), vary(gain, 0.08), 0.0);
    }
    void drum(double b, double f0, double f1, double tau, double gain, double pan = 0.0) {
        tape.put(ins.drum(f0, f1, tau), human(b, 2), vary(gain, 0.08), pan);
    }
    void clank(double b, double hz, double gain, double pan = 0.1, double tau = 0.09) {
        tape.put(ins.clank(hz, tau), human(b, 3), vary(gain), pan);
    }
    void drone(int midi, double gain, double bright = 1.0) {
        tape.put(ins.drone(note_hz(midi), tape.size(), bright), 0.0, gain, 0.0);
    }
    void wind(double hz, int cycles, double gain) {
        Buffer w = ins.wind(tape.seconds(), hz, cycles);
        Buffer w2 = ins.wind(tape.seconds(), hz * 1.3, cycles + 1);
        tape.put(w, w2, 0.0, gain);
    }
};

// Clock ticks on every `step` beats, tick and tock in turn, the first of each beat a little louder.
void clockwork(Desk& d, double beats, double step, double gain, double pan, double pitch = 1.0) {
    int k = 0;
    for (double b = 0; b < beats - 1e-9; b += step, ++k) {
        const bool on_beat = std::fabs(b - std::round(b)) < 1e-6;
        d.tick(b, k % 2 == 1, gain * (on_beat ? 1.0 : 0.7), pan, pitch);
    }
}

// ---- the pieces ----------------------------------------------------------------------------

// The title: the tower at dusk. A great bell tolls over a slow organ, the clock of the hall ticks,
// and a music box remembers a tune.
Tape title() {
    Desk d(60, 64, true, 101);
    const Chord chords[] = {{50, 53, 57}, {46, 50, 53}, {43, 46, 50}, {45, 49, 52}};
    for (int i = 0; i < 8; ++i) {
        const Chord& c = chords[i % 4];
        const double b = i * 8.0;
        d.pad(b, 8, c, 0.085, 0.8, 2.5, 3.0);
        d.pad(b, 8, {c[0] - 12}, 0.09, 0.6, 2.5, 3.0);
        d.bell(b, c[0], 0.34, 0.0, 1.3);
        d.bell(b + 4, c[0] + 7, 0.15, 0.3, 1.0, 0.8);
    }
    clockwork(d, 64, 1.0, 0.05, 0.35, 0.9);
    struct N {
        double b;
        int m;
    };
    const N tune[] = {
        {8, 77},  {9, 74},  {10, 70}, {11, 74}, {12, 77}, {14, 79}, {15, 77},  // Bb
        {16, 74}, {17, 70}, {18, 67}, {19, 70}, {20, 74}, {22, 72}, {23, 70},  // Gm
        {24, 69}, {25, 73}, {26, 76}, {28, 81}, {29, 79}, {30, 76}, {31, 73},  // A
        {32, 74}, {33, 77}, {34, 81}, {36, 86}, {38, 81}, {39, 77},            // Dm
        {40, 77}, {42, 74}, {44, 70}, {46, 74},                                // Bb
        {48, 67}, {49, 70}, {50, 74}, {52, 79}, {54, 77}, {55, 74},            // Gm
        {56, 76}, {58, 73}, {60, 69},                                          // A
    };
    for (const N& n : tune) d.tine(n.b, n.m, 0.16, -0.25);
    const int sparkle[] = {86, 89, 93, 91, 96, 98};
    for (int i = 0; i < 10; ++i)
        d.bell(d.ins.uniform(0, 64), sparkle[d.ins.rng().pick_index(6)], 0.035, d.ins.uniform(-0.8, 0.8), 0.8, 0.6);
    d.wind(480, 3, 0.05);
    d.tape.hall(0.34);
    return std::move(d.tape);
}

// The tower map: the climb between fights. A pocket watch, a slow bass, a music box turning over
// the chords, and now and then a bell from somewhere above.
Tape tower_map() {
    Desk d(72, 80, true, 202);
    const Chord Am = {57, 60, 64}, F = {53, 57, 60}, Dm = {50, 53, 57}, E = {52, 56, 59}, C = {48, 52, 55};
    const Chord prog[] = {Am, F, Dm, E, Am, C, Dm, E, F, E};
    const int shape[2][8] = {{0, 1, 2, 1, 3, 2, 1, -1}, {0, 2, 1, 2, 3, -1, 2, 1}};
    for (int i = 0; i < 10; ++i) {
        const Chord& c = prog[i];
        const double b = i * 8.0;
        d.pad(b, 8, c, 0.06, 0.7, 2.0, 2.5);
        d.bass(b, c[0] - 24, 3.5, 0.22, 0.8);
        d.bass(b + 4, c[0] - 24 + (i % 2 ? 7 : 0), 3.5, 0.18, 0.8);
        if (i % 4 == 0) d.bell(b, c[0] - 12, 0.22, -0.1, 1.2);
        if (i < 2) continue;  // the music box comes in after the opening chords
        for (int bar = 0; bar < 2; ++bar) {
            for (int k = 0; k < 8; ++k) {
                const int idx = shape[bar][k];
                if (idx < 0 || d.ins.uniform(0, 1) < 0.15) continue;
                const int m = idx == 3 ? c[0] + 24 : c[static_cast<size_t>(idx)] + 12;
                d.tine(b + bar * 4 + k * 0.5, m, k == 0 ? 0.11 : 0.08, 0.3 * std::sin(k * 0.8));
            }
        }
        if (d.ins.uniform(0, 1) < 0.7) d.bell(b + 2 + 2 * d.ins.rng().pick_index(3), c[2] + 24, 0.05, 0.6, 0.8, 0.6);
    }
    clockwork(d, 80, 0.5, 0.03, -0.4, 1.1);
    d.wind(420, 4, 0.04);
    d.tape.hall(0.3);
    return std::move(d.tape);
}

// The builder's map: one Sinner alone at the forge. A low drone, a distant anvil, a phrygian
// figure on the tines, a bell that leans on the half step.
Tape builder_map() {
    Desk d(84, 96, true, 303);
    const Chord Em = {52, 55, 59}, F = {53, 57, 60}, Dm = {50, 53, 57}, Am = {57, 60, 64}, G = {55, 59, 62};
    const Chord bars[] = {Em, Em, F, F, Em, Em, Dm, F, Em, Em, F, F, Am, Am, G, F, Em, Em, F, F, Dm, Dm, F, Em};
    d.drone(40, 0.09, 0.7);
    d.drone(47, 0.05, 0.6);
    for (int i = 0; i < 24; ++i) {
        const Chord& c = bars[i];
        const double b = i * 4.0;
        if (i == 0 || !(bars[i - 1] == c)) d.pad(b, 4, c, 0.04, 0.6, 1.0, 1.5);
        d.clank(b, 1150, 0.07, 0.45, 0.12);
        d.clank(b + 2, 880, 0.05, 0.45, 0.12);
        if (i % 4 == 3) d.clank(b + 3.5, 1020, 0.04, 0.45, 0.1);
        const int fig[8] = {c[0], c[2], c[1], c[2], c[0], c[2], c[1], c[2] + 1 - (i % 2)};
        for (int k = 0; k < 8; ++k)
            if (i >= 2) d.tine(b + k * 0.5, fig[k] + 12, k % 4 == 0 ? 0.1 : 0.07, -0.3 + 0.1 * (k % 3));
        if (i % 4 == 0) {
            d.bell(b, 76, 0.14, -0.2 + 0.1 * (i % 8), 1.0, 0.9);
            d.bell(b + 1.5, 77, 0.12, 0.2, 1.0, 0.9);
        }
    }
    clockwork(d, 96, 1.0, 0.035, 0.3, 0.85);
    d.wind(360, 3, 0.035);
    d.tape.hall(0.3);
    return std::move(d.tape);
}

// A fight: the clock runs fast. Kick, a metal back beat, sixteenth ticks, a driving bass, bell
// stabs on the changes and a tune that comes in on the second time round.
Tape battle() {
    Desk d(120, 128, true, 404);
    const Chord prog[] = {{48, 51, 55}, {44, 48, 51}, {41, 44, 48}, {43, 47, 50}};
    const int bass_line[8] = {0, 0, 12, 0, 0, 12, 7, 10};
    struct N {
        double b;
        int m;
    };
    const N tune[] = {{0, 67},  {1, 72},  {2, 74},  {3, 75},    {4, 74},  {5, 72},  {6, 67},  {8, 68},
                      {9, 72},  {10, 75}, {11, 79}, {12.5, 77}, {13, 75}, {14, 72}, {16, 65}, {17, 68},
                      {18, 72}, {19, 77}, {20, 75}, {21, 72},   {22, 68}, {24, 67}, {25, 71}, {26, 74},
                      {27, 77}, {28, 75}, {29, 74}, {30, 71},   {31, 67}};
    for (int cycle = 0; cycle < 4; ++cycle) {
        for (int ch = 0; ch < 4; ++ch) {
            const Chord& c = prog[ch];
            const double b = cycle * 32.0 + ch * 8.0;
            d.pad(b, 8, c, 0.045, 0.8, 0.8, 1.2);
            d.bell(b, c[0] + 12, 0.18, -0.15, 0.7);
            d.bell(b + 4, c[2] + 12, 0.1, 0.25, 0.6);
            for (int k = 0; k < 16; ++k) d.bass(b + k * 0.5, c[0] - 12 + bass_line[k % 8], 0.45, 0.26, 1.3);
            if (cycle % 2 == 0)
                for (int k = 0; k < 16; ++k)
                    if (k % 3 != 2) d.tine(b + k * 0.5, c[static_cast<size_t>(k % 3)] + 24, 0.045, 0.35);
        }
        if (cycle % 2 == 1) {
            for (const N& n : tune) {
                d.bell(cycle * 32.0 + n.b, n.m, 0.13, -0.2, 0.45, 0.8);
                d.tine(cycle * 32.0 + n.b, n.m + 12, 0.05, 0.2);
            }
        }
    }
    for (int bar = 0; bar < 32; ++bar) {
        const double b = bar * 4.0;
        for (double k : {0.0, 1.5, 2.0}) d.drum(b + k, 120, 46, 0.16, 0.5);
        if (bar % 4 == 3) d.drum(b + 3.5, 120, 46, 0.16, 0.4);
        d.clank(b + 1, 1900, 0.2, 0.1);
        d.clank(b + 3, 1900, 0.22, 0.1);
    }
    for (int k = 0; k < 128 * 4; ++k) {
        const bool beat = k % 4 == 0;
        d.tick(k * 0.25, k % 2 == 1, beat ? 0.05 : 0.03, k % 2 ? 0.4 : -0.4, 1.15);
    }
    d.tape.hall(0.2, 0.8);
    return std::move(d.tape);
}

// An elite or a guardian: heavier and closer. A great bell and its tritone, a syncopated kick,
// drum fills, and a motif that climbs.
Tape elite() {
    Desk d(132, 144, true, 505);
    const Chord Dm = {50, 53, 57}, Eb = {51, 55, 58}, A = {45, 49, 52}, Bb = {46, 50, 53}, Gm = {43, 46, 50};
    const Chord prog[] = {Dm, Eb, Dm, A, Bb, Eb, Gm, A, Dm, Eb, Dm, A, Bb, Eb, Gm, A, Dm, A};
    const int bass_line[8] = {0, 0, 12, 0, 1, 0, 12, 7};
    for (int i = 0; i < 18; ++i) {
        const Chord& c = prog[i];
        const double b = i * 8.0;
        d.pad(b, 8, c, 0.045, 0.9, 0.6, 1.0);
        d.bell(b, c[0] - 12 + (c[0] < 48 ? 12 : 0), 0.3, 0.0, 1.1);
        d.bell(b + 2, c[0] + 6 + 12, 0.1, 0.35, 0.7);
        for (int k = 0; k < 16; ++k) d.bass(b + k * 0.5, c[0] - 12 + bass_line[k % 8], 0.45, 0.28, 1.4);
        if (i % 2 == 1) {
            d.bell(b + 4, 69, 0.12, -0.3, 0.5);
            d.bell(b + 5, 70, 0.12, -0.2, 0.5);
            d.bell(b + 6, 74, 0.14, -0.1, 0.6);
        }
    }
    for (int bar = 0; bar < 36; ++bar) {
        const double b = bar * 4.0;
        for (double k : {0.0, 0.75, 1.5, 2.0, 2.75}) d.drum(b + k, 125, 44, 0.17, 0.5);
        d.clank(b + 1, 1650, 0.24, 0.1);
        d.clank(b + 3, 1650, 0.24, 0.1);
        if (bar % 4 == 3) {
            const double toms[] = {200, 170, 140, 115};
            for (int t = 0; t < 4; ++t) d.drum(b + 3 + t * 0.25, toms[t], toms[t] * 0.6, 0.18, 0.3, -0.3 + 0.2 * t);
        }
    }
    for (int k = 0; k < 144 * 4; ++k)
        d.tick(k * 0.25, k % 2 == 1, k % 4 == 0 ? 0.045 : 0.03, k % 2 ? 0.45 : -0.45, 1.05);
    d.tape.hall(0.22, 0.82);
    return std::move(d.tape);
}

// A boss: the Gloamwright's own hour. A gong opens every round, the great bell strikes every bar,
// the organ stands up, the tines run in sixteenths and the bells take the tune.
Tape boss() {
    Desk d(144, 160, true, 606);
    const Chord prog[] = {{47, 50, 54}, {43, 47, 50}, {48, 52, 55}, {42, 46, 49}};
    const int bass_line[8] = {0, 12, 0, 12, 0, 12, 10, 12};
    struct N {
        double b;
        int m;
    };
    const N tune[] = {{0, 78},  {2, 76},  {3, 74},  {4, 73},  {5, 74},  {6, 71},  {8, 74},  {9, 76},
                      {10, 78}, {11, 79}, {12, 78}, {14, 74}, {16, 72}, {17, 76}, {18, 79}, {20, 76},
                      {22, 72}, {24, 73}, {25, 70}, {26, 66}, {28, 70}, {29, 73}, {30, 78}};
    for (int cycle = 0; cycle < 5; ++cycle) {
        d.tape.put(d.ins.gong(88, 1.0), d.at(cycle * 32.0), 0.3, 0.0);
        for (int ch = 0; ch < 4; ++ch) {
            const Chord& c = prog[ch];
            const double b = cycle * 32.0 + ch * 8.0;
            d.pad(b, 8, c, 0.06, 1.25, 0.4, 0.8);
            d.pad(b, 8, {c[0] - 12}, 0.05, 1.0, 0.4, 0.8);
            for (int k = 0; k < 16; ++k) d.bass(b + k * 0.5, c[0] - 12 + bass_line[k % 8], 0.45, 0.27, 1.5);
            for (int k = 0; k < 32; ++k) {
                const int idx[4] = {0, 1, 2, 1};
                d.tine(b + k * 0.25, c[static_cast<size_t>(idx[k % 4])] + 24 + (k % 8 >= 4 ? 12 : 0), 0.035, 0.4);
            }
        }
        if (cycle % 2 == 1 || cycle == 4)
            for (const N& n : tune) d.bell(cycle * 32.0 + n.b, n.m, 0.14, -0.2, 0.5, 0.9);
    }
    for (int bar = 0; bar < 40; ++bar) {
        const double b = bar * 4.0;
        d.bell(b, prog[(bar / 2) % 4][0], 0.24, 0.05, 0.9);
        for (double k : {0.0, 1.0, 2.0, 3.0, 3.5}) d.drum(b + k, 115, 42, 0.15, 0.48);
        d.clank(b + 1, 1500, 0.24, 0.1);
        d.clank(b + 3, 1500, 0.24, 0.1);
        if (bar % 2 == 1) d.clank(b + 3.75, 1750, 0.14, -0.2);
    }
    for (int k = 0; k < 160 * 4; ++k)
        d.tick(k * 0.25, k % 2 == 1, k % 4 == 0 ? 0.04 : 0.026, k % 2 ? 0.45 : -0.45, 1.2);
    d.tape.hall(0.24, 0.84);
    return std::move(d.tape);
}

// The draw: the altar of tokens. Glass bells and a music box in a bright mode, a slow clock and
// air; hopeful, and still the tower's.
Tape draw() {
    Desk d(90, 96, true, 707);
    const Chord F = {53, 57, 60, 64}, GF = {55, 59, 62, 65}, Em7 = {52, 55, 59, 62}, Am = {57, 60, 64},
                Dm7 = {50, 53, 57, 60}, E = {52, 56, 59};
    const Chord prog[] = {F, GF, Em7, Am, F, GF, Dm7, E, F, GF, Em7, Am};
    const int arp[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int i = 0; i < 12; ++i) {
        const Chord& c = prog[i];
        const double b = i * 8.0;
        d.pad(b, 8, c, 0.05, 0.6, 1.5, 2.0);
        d.bass(b, (i % 4 == 1 ? 53 : c[0]) - 12, 7.0, 0.12, 0.5);
        for (int k = 0; k < 16; ++k) {
            const int idx = arp[k % 8];
            const int m = idx >= static_cast<int>(c.size()) ? c[0] + 12 : c[static_cast<size_t>(idx)];
            d.tine(b + k * 0.5, m + 12 + (k >= 8 && i % 2 ? 12 : 0), 0.075, std::sin(k * 0.4 + i));
        }
        d.bell(b, c.back() + 24, 0.06, -0.5, 0.8, 0.6);
        d.bell(b + 6, c[1] + 24, 0.05, 0.5, 0.8, 0.6);
        if (i % 2 == 0) d.bell(b, 41, 0.15, 0.0, 1.2);
    }
    clockwork(d, 96, 1.0, 0.025, 0.0, 0.8);
    d.wind(1100, 5, 0.025);
    d.tape.hall(0.4, 0.86);
    return std::move(d.tape);
}

// The tower cleared: the clock has stopped and the bells ring changes. Six bells hunt through
// every place and come home to rounds, over warm chords.
Tape run_cleared() {
    const int bells[6] = {71, 69, 67, 66, 64, 62};  // treble to tenor
    const double blow = 0.28;                       // seconds between strikes
    // Three courses of plain hunt (the middle one leading with the other swap), an open
    // handstroke lead (one silent blow) before every second row.
    std::vector<std::vector<int>> rows;
    std::vector<int> row = {0, 1, 2, 3, 4, 5};
    for (int course = 0; course < 3; ++course) {
        for (int r = 0; r < 12; ++r) {
            rows.push_back(row);
            const bool cross = (r % 2 == 0) != (course == 1);
            for (size_t p = cross ? 0 : 1; p + 1 < 6; p += 2) std::swap(row[p], row[p + 1]);
        }
        row = {0, 1, 2, 3, 4, 5};
    }
    const int slots = static_cast<int>(rows.size() / 2) * 13;
    const double seconds = slots * blow;
    Desk d(60.0 / blow, slots, true, 808);  // one beat = one blow
    int slot = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r % 2 == 0 && r > 0) ++slot;  // the handstroke gap
        for (int p = 0; p < 6; ++p, ++slot) {
            const int bell = rows[r][static_cast<size_t>(p)];
            d.bell(slot, bells[bell], bell == 5 ? 0.2 : 0.15, -0.6 + 0.24 * bell, 1.1, 0.8);
        }
    }
    const Chord D = {50, 54, 57}, G = {43, 47, 50}, Bm = {47, 50, 54}, A = {45, 49, 52}, Em = {40, 43, 47};
    const Chord prog[] = {D, G, Bm, A, G, D, Em, G, A};
    const double group = seconds / 9.0;
    for (int i = 0; i < 9; ++i) {
        d.pad(group * i / d.beat, group / d.beat, prog[i], 0.06, 0.7, 2.0, 2.5);
        d.bell(group * i / d.beat, prog[i][0] - 12 + (prog[i][0] < 45 ? 12 : 0), 0.16, 0.0, 1.4);
    }
    d.wind(600, 3, 0.03);
    d.tape.hall(0.36, 0.85);
    return std::move(d.tape);
}

// Victory: a run of bells up the major chord and a held, ringing close.
Tape victory() {
    Desk d(60, 4.5, false, 909);
    const int run[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        d.tape.put(d.ins.bell(note_hz(run[i]), 0.9, 1.0), 0.12 * i, i == 3 ? 0.34 : 0.28, -0.4 + 0.25 * i);
    d.tape.put(d.ins.bell(note_hz(60), 1.4, 0.9), 0.6, 0.36, 0.0);
    d.tape.put(d.ins.bell(note_hz(67), 1.2, 0.9), 0.6, 0.22, 0.3);
    d.tape.put(d.ins.bell(note_hz(76), 1.0, 0.9), 0.62, 0.18, -0.3);
    d.tape.put(d.ins.drum(110, 40, 0.3), 0.6, 0.45, 0.0);
    for (int m : {48, 55, 60, 64}) d.tape.put(d.ins.pad(note_hz(m), 3.9, 0.25, 2.6, 0.8), 0.6, 0.07, (m % 3 - 1) * 0.4);
    for (int i = 0; i < 6; ++i)
        d.tape.put(d.ins.tine(note_hz(84 + (i % 3) * 4), 0.8), 0.9 + 0.18 * i, 0.05, d.ins.uniform(-0.7, 0.7));
    d.tape.hall(0.32, 0.84);
    d.tape.end_at(5.0, 7.0);
    return std::move(d.tape);
}

// Defeat: the clock runs down and stops under a tolling bell and falling tines.
Tape defeat() {
    Desk d(60, 6.5, false, 1010);
    d.tape.put(d.ins.bell(note_hz(50), 1.5, 0.8), 0.0, 0.42, 0.0);
    d.tape.put(d.ins.bell(note_hz(50), 1.5, 0.7), 2.6, 0.28, 0.0);
    d.tape.put(d.ins.drum(70, 32, 0.5), 0.0, 0.4, 0.0);
    const double fall[][2] = {{0.4, 69}, {1.0, 65}, {1.6, 62}, {2.4, 61}, {3.4, 57}};
    for (const auto& f : fall) d.tape.put(d.ins.tine(note_hz(f[1]), 1.2), f[0], 0.14, -0.3);
    const double ticks[] = {0.0, 0.5, 1.05, 1.7, 2.5, 3.5, 4.8};
    for (int i = 0; i < 7; ++i)
        d.tape.put(d.ins.tick(i % 2 == 1, 0.9 - 0.03 * i), ticks[i], 0.07 * (1.0 - 0.1 * i), 0.3);
    for (int m : {38, 50, 53, 57}) d.tape.put(d.ins.pad(note_hz(m), 6.0, 0.8, 3.5, 0.6), 0.2, 0.07, (m % 3 - 1) * 0.4);
    d.tape.hall(0.4, 0.86);
    d.tape.end_at(6.5, 9.0);
    return std::move(d.tape);
}

const std::map<std::string, std::function<Tape()>>& makers() {
    static const std::map<std::string, std::function<Tape()>> table = {
        {"title", title},
        {"tower_map", tower_map},
        {"builder_map", builder_map},
        {"battle", battle},
        {"elite", elite},
        {"boss", boss},
        {"draw", draw},
        {"run_cleared", run_cleared},
        {"victory", victory},
        {"defeat", defeat},
    };
    return table;
}

}  // namespace

const std::vector<Soundtrack::Piece>& Soundtrack::PIECES() {
    static const std::vector<Piece> list = {
        {"title", true}, {"tower_map", true}, {"builder_map", true}, {"battle", true},   {"elite", true},
        {"boss", true},  {"draw", true},      {"run_cleared", true}, {"victory", false}, {"defeat", false},
    };
    return list;
}

Tape Soundtrack::make(const std::string& name) {
    auto it = makers().find(name);
    if (it == makers().end()) return Tape(0.0, true);
    Tape t = it->second();
    // The instruments are cast dark; the mix wants the bells' shimmer and the ticks to carry
    // over the bass.
    t.tone(LOW_SHELF_DB, 120.0, HIGH_SHELF_DB, 2000.0);
    t.master(LUFS, CEILING_DB);
    return t;
}
