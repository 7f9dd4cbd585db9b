/*
 * Builds each sound effect in code by layering short synthesised pieces: tones, filtered noise and
 * struck-metal rings. A recipe function takes a Synth, mixes its layers into a buffer at chosen
 * start times and gains, and usually ends with a room effect. Recipes are looked up by name in a
 * table, and a second list says how many variants of each name to write out. For each sound, a
 * Synth is seeded from the name and variant, the recipe is run, and the result is normalised and
 * trimmed. The two lists are joined only by the name strings, so a new sound needs an entry in
 * both.
 */
#include "assetgen/sounds.hpp"

#include <cmath>
#include <functional>
#include <map>

namespace {
using W = Synth::Wave;

// A struck metal body: a few inharmonic partials, the higher ones dying faster.
Buffer metal(Synth& s, double f, double dur, double tau, const std::vector<double>& ratios, double bright = 1.0) {
    // Starts empty and grows as partials are mixed in, so an empty ratio list gives back an empty
    // buffer.
    Buffer out;
    for (size_t i = 0; i < ratios.size(); ++i) {
        // Each partial sags by 0.2 percent over its length, which keeps the ring from sounding
        // perfectly static.
        Buffer p = s.osc(W::SINE, dur, f * ratios[i], f * ratios[i] * 0.998);
        // Partial i decays with tau / (1 + 0.6 i). With tau 0.18 the first three get 0.18, 0.1125
        // and about 0.082.
        Synth::envelope(p, 0.001, tau / (1.0 + 0.6 * double(i)));
        // Gains fall as 0.62 to the power i, and bright scales all but the fundamental. With
        // bright 1.1 the first three gains are 1.0, 0.682 and about 0.423.
        Synth::mix(out, p, 0.0, std::pow(0.62, double(i)) * (i == 0 ? 1.0 : bright));
    }
    return out;
}

// A low body blow: a sine that drops in pitch fast.
Buffer thump(Synth& s, double f0, double f1, double dur, double tau) {
    // The pitch glides over the whole of dur while tau sets the fade, so with a tau much shorter
    // than dur most of the drop happens when the sound is already quiet.
    Buffer b = s.osc(W::SINE, dur, f0, f1);
    Synth::envelope(b, 0.002, tau);
    return b;
}

// A burst of band-limited noise.
Buffer hiss(Synth& s, double dur, double c0, double c1, double q, double attack, double tau) {
    Buffer b = s.noise(dur);
    // c0 and c1 are the band's centre at the start and end. Equal values hold it still, as in the
    // click of hit_pierce.
    Synth::bandpass(b, c0, c1, q);
    Synth::envelope(b, attack, tau);
    return b;
}

// The variant picks a pitch factor k that moves the main layers together. Variant 1 has k = 0.86,
// so the main sweep runs from 4472 to 1204 Hz. The index wraps, so variant 3 would share variant
// 0's factor but still differ in its noise, because the seed also depends on the variant.
Buffer hit_slash(Synth& s, int v) {
    const double shift[] = {1.0, 0.86, 1.17};
    const double k = shift[v % 3];
    Buffer b;
    // The blade tearing through: a noise band sweeping down fast.
    Synth::mix(b, hiss(s, 0.22, 5200 * k, 1400 * k, 1.4, 0.004, 0.05), 0.0, 1.0);
    // This top layer is not scaled by k, so the initial bite stays the same across variants.
    Synth::mix(b, hiss(s, 0.12, 9000, 4000, 0.9, 0.001, 0.02), 0.0, 0.5);
    // The edge ringing.
    Synth::mix(b, metal(s, 1850 * k, 0.35, 0.09, {1.0, 2.41, 3.93}), 0.012, 0.25);
    Synth::mix(b, thump(s, 180 * k, 70, 0.2, 0.05), 0.0, 0.7);
    Synth::room(b, 0.18, 0.2);
    return b;
}

Buffer hit_pierce(Synth& s, int v) {
    const double shift[] = {1.0, 1.12, 0.9};
    const double k = shift[v % 3];
    Buffer b;
    // A hard point: click, a narrow high bite and a short descending tick.
    Synth::mix(b, hiss(s, 0.03, 7000, 7000, 0.7, 0.0005, 0.004), 0.0, 1.0);
    // The high q and the gain above 1 go together: a narrow band keeps little of the noise, so it
    // needs a lift to be heard beside the click.
    Synth::mix(b, hiss(s, 0.16, 3400 * k, 2200 * k, 4.0, 0.002, 0.035), 0.002, 1.4);
    Buffer tick = s.osc(W::TRIANGLE, 0.12, 2600 * k, 900 * k);
    Synth::envelope(tick, 0.001, 0.025);
    Synth::mix(b, tick, 0.0, 0.45);
    Synth::mix(b, thump(s, 260 * k, 110, 0.12, 0.03), 0.004, 0.5);
    Synth::room(b, 0.15, 0.18);
    return b;
}

Buffer hit_blunt(Synth& s, int v) {
    const double shift[] = {1.0, 0.84, 1.15};
    const double k = shift[v % 3];
    Buffer b;
    Synth::mix(b, thump(s, 150 * k, 42 * k, 0.4, 0.11), 0.0, 1.0);
    Buffer body = s.noise(0.3);
    Synth::lowpass(body, 2200 * k, 240, 1.2);
    Synth::envelope(body, 0.001, 0.06);
    Synth::mix(b, body, 0.0, 1.2);
    Synth::mix(b, hiss(s, 0.05, 3000, 1500, 0.8, 0.0005, 0.008), 0.0, 0.5);
    // Saturation is not linear, so the absolute level of the mix matters here: scaling every layer
    // alike would change the tone, not just the loudness. It comes before the room so that the
    // reverb itself is not distorted.
    Synth::saturate(b, 2.2);
    Synth::room(b, 0.14, 0.2, 0.6);
    return b;
}

Buffer crit(Synth& s) {
    Buffer b;
    Synth::mix(b, thump(s, 110, 32, 0.9, 0.22), 0.0, 1.0);
    Synth::mix(b, hiss(s, 0.3, 6000, 900, 0.9, 0.001, 0.07), 0.0, 1.0);
    // The ring enters 10 ms after the thump and noise, and a second, higher one follows at 30 ms,
    // so the blow is heard before the metal.
    Synth::mix(b, metal(s, 1320, 1.0, 0.35, {1.0, 2.76, 5.40, 8.93}, 0.8), 0.01, 0.35);
    Synth::mix(b, metal(s, 1980, 0.8, 0.25, {1.0, 2.32, 4.25}), 0.03, 0.2);
    Synth::saturate(b, 1.6);
    Synth::room(b, 0.3, 0.5, 0.35);
    return b;
}

// Odd variants are pitched down to 0.89. Both rings move together, which keeps the interval
// between them, while the scrape stays put.
Buffer clash(Synth& s, int v) {
    const double k = v % 2 ? 0.89 : 1.0;
    Buffer b;
    // Steel on steel: a bright inharmonic ring over a scrape.
    Synth::mix(b, metal(s, 940 * k, 0.7, 0.18, {1.0, 2.76, 5.40, 8.93}, 1.1), 0.0, 0.9);
    Synth::mix(b, metal(s, 1270 * k, 0.5, 0.12, {1.0, 3.11, 6.2}), 0.004, 0.5);
    Synth::mix(b, hiss(s, 0.12, 8000, 3000, 1.2, 0.0005, 0.02), 0.0, 0.7);
    Synth::room(b, 0.25, 0.35);
    return b;
}

Buffer clash_win(Synth& s) {
    Buffer b;
    // Two rising chimes, a fifth apart: the clash is won.
    Synth::mix(b, metal(s, 880, 0.9, 0.3, {1.0, 2.0, 3.01, 4.2}, 0.6), 0.0, 0.8);
    // The upper chime starts 90 ms after the lower one and overlaps its ring, so the two are heard
    // as a rise and then as a chord.
    Synth::mix(b, metal(s, 1318.5, 0.9, 0.32, {1.0, 2.0, 3.01, 4.2}, 0.6), 0.09, 0.8);
    Synth::mix(b, hiss(s, 0.08, 9000, 6000, 0.8, 0.001, 0.015), 0.0, 0.4);
    Synth::room(b, 0.3, 0.4);
    return b;
}

Buffer stagger(Synth& s) {
    Buffer b;
    // A guard breaking: a heavy knock, then a sagging, wobbling tone.
    Synth::mix(b, thump(s, 120, 40, 0.5, 0.12), 0.0, 1.0);
    Buffer sag = s.osc(W::SAW, 0.75, 330, 70);
    Buffer sag2 = s.osc(W::SAW, 0.75, 338, 68);
    // The two saws start 8 Hz apart and end 2 Hz apart with their order swapped, so their beating
    // slows as the tone sags. They are joined before the filter, tremolo and envelope so that all
    // three shape them as one voice.
    Synth::mix(sag, sag2, 0.0, 1.0);
    Synth::lowpass(sag, 2400, 300, 2.0);
    Synth::tremolo(sag, 11, 0.6);
    Synth::envelope(sag, 0.01, 0.3);
    Synth::mix(b, sag, 0.03, 0.45);
    Synth::mix(b, hiss(s, 0.35, 4500, 1200, 1.0, 0.001, 0.08), 0.0, 0.6);
    Synth::saturate(b, 1.5);
    Synth::room(b, 0.25, 0.4);
    return b;
}

Buffer panic(Synth& s) {
    Buffer b;
    // A mind slipping: a dissonant cluster that wavers and falls, over a breath of noise.
    const double notes[] = {415.3, 440.0, 466.2, 622.3};
    for (size_t i = 0; i < 4; ++i) {
        Buffer t = s.osc(W::TRIANGLE, 1.1, notes[i], notes[i] * 0.72);
        // Each note wavers at its own rate, 6.0, 7.7, 9.4 and 11.1, so the pulses keep drifting
        // against each other instead of locking together.
        Synth::tremolo(t, 6.0 + 1.7 * double(i), 0.8);
        Synth::swell(t, 0.12, 0.35);
        Synth::mix(b, t, 0.02 * double(i), 0.3);
    }
    Buffer air = s.noise(1.1);
    Synth::bandpass(air, 600, 2400, 2.0);
    Synth::swell(air, 0.3, 0.2);
    Synth::mix(b, air, 0.0, 0.5);
    Synth::room(b, 0.35, 0.4);
    return b;
}

// Returned without a room so that callers can add layers first: evade mixes in its glint and then
// applies one room to the whole. The swell times are fractions of dur, so a shorter whoosh keeps
// its shape.
Buffer whoosh(Synth& s, int v, double dur = 0.42) {
    const double k = v % 2 ? 1.25 : 1.0;
    Buffer b = s.noise(dur);
    Synth::bandpass(b, 380 * k, 2600 * k, 1.6);
    Synth::swell(b, dur * 0.45, 0.0);
    Buffer low = s.noise(dur);
    Synth::lowpass(low, 500, 900, 0.9);
    Synth::swell(low, dur * 0.5, 0.0);
    Synth::mix(b, low, 0.0, 0.6);
    return b;
}

Buffer evade(Synth& s) {
    Buffer b = whoosh(s, 1, 0.3);
    // A light step-away: a quick airy rise and a soft high glint.
    Buffer glint = s.osc(W::SINE, 0.2, 2200, 3300);
    Synth::envelope(glint, 0.02, 0.05);
    Synth::mix(b, glint, 0.12, 0.15);
    Synth::room(b, 0.2, 0.2);
    return b;
}

Buffer guard(Synth& s) {
    Buffer b;
    // A blow caught on a shield: a hollow knock with a short metal ring.
    Buffer knock = s.noise(0.3);
    Synth::bandpass(knock, 420, 300, 3.0);
    Synth::envelope(knock, 0.001, 0.06);
    Synth::mix(b, knock, 0.0, 2.2);
    Synth::mix(b, thump(s, 210, 150, 0.3, 0.07), 0.0, 0.8);
    Synth::mix(b, metal(s, 620, 0.5, 0.14, {1.0, 2.29, 3.87}), 0.002, 0.35);
    Synth::saturate(b, 1.4);
    Synth::room(b, 0.2, 0.25);
    return b;
}

Buffer heal(Synth& s) {
    Buffer b;
    // A soft rising arpeggio with a shimmer.
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i) {
        Buffer t = s.osc(W::SINE, 0.8, notes[i], notes[i]);
        Buffer o = s.osc(W::SINE, 0.8, notes[i] * 2.0, notes[i] * 2.0);
        // The octave is added before the envelope, so it fades with its note.
        Synth::mix(t, o, 0.0, 0.25);
        Synth::envelope(t, 0.02, 0.28);
        Synth::mix(b, t, 0.08 * i, 0.4);
    }
    // Sparkles: tiny high pings scattered over the chord.
    for (int i = 0; i < 9; ++i) {
        const double f = s.uniform(2800, 5200);
        Buffer ping = s.osc(W::SINE, 0.25, f, f * 1.01);
        Synth::envelope(ping, 0.003, 0.05);
        // Pings sit in slots 80 ms apart with at most 40 ms of jitter, so they scatter without
        // changing order. The last one starts between 0.69 and 0.73 s.
        Synth::mix(b, ping, 0.05 + 0.08 * i + s.uniform(0, 0.04), 0.06);
    }
    Synth::room(b, 0.4, 0.5);
    return b;
}

Buffer bleed(Synth& s) {
    Buffer b;
    // A wet tear, then two drips.
    Buffer tear = s.noise(0.22);
    Synth::lowpass(tear, 2600, 300, 3.5);
    Synth::envelope(tear, 0.004, 0.06);
    Synth::mix(b, tear, 0.0, 1.0);
    for (int i = 0; i < 2; ++i) {
        // Each drip chirps upwards: 700 to 1500 Hz at 0.16 s, then 950 to 1800 Hz at 0.29 s.
        Buffer drip = s.osc(W::SINE, 0.09, 700.0 + 250 * i, 1500.0 + 300 * i);
        Synth::envelope(drip, 0.002, 0.02);
        Synth::mix(b, drip, 0.16 + 0.13 * i, 0.5);
    }
    Synth::room(b, 0.2, 0.2);
    return b;
}

// A low roar under high crackle, returned without a room because it is both a sound of its own and
// a layer of burn. Each caller applies the room once, after its own mixing.
Buffer fire(Synth& s, double dur) {
    Buffer b;
    Buffer roar = s.noise(dur);
    Synth::lowpass(roar, 700, 400, 0.8);
    Synth::tremolo(roar, 7.0, 0.35);
    Synth::swell(roar, 0.08, dur * 0.35);
    Synth::mix(b, roar, 0.0, 1.6);
    Buffer cr = s.crackle(dur, 38.0);
    Synth::highpass(cr, 1500, 1500);
    Synth::swell(cr, 0.02, dur * 0.5);
    Synth::mix(b, cr, 0.0, 0.55);
    return b;
}

Buffer burn(Synth& s) {
    Buffer b;
    // Catching fire: a rushing ignition into crackle.
    Buffer ign = s.noise(0.35);
    Synth::bandpass(ign, 300, 2800, 1.0);
    Synth::swell(ign, 0.12, 0.05);
    Synth::mix(b, ign, 0.0, 0.9);
    Synth::mix(b, fire(s, 0.6), 0.1, 1.0);
    Synth::room(b, 0.15, 0.2);
    return b;
}

Buffer ego(Synth& s) {
    Buffer b;
    // Something vast waking: a reversed swell into a low chord and a boom.
    const double chord[] = {55.0, 82.41, 110.0, 164.81};
    Buffer pad;
    for (double f : chord) {
        Buffer a = s.osc(W::SAW, 1.5, f, f);
        // A copy 0.6 percent sharp makes each note beat slowly, about 0.33 Hz at 55 Hz and 1 Hz at
        // 164.81 Hz.
        Buffer c = s.osc(W::SAW, 1.5, f * 1.006, f * 1.006);
        Synth::mix(a, c, 0.0, 1.0);
        Synth::mix(pad, a, 0.0, 0.25);
    }
    Synth::lowpass(pad, 200, 2600, 1.4);
    Synth::swell(pad, 0.45, 0.4);
    Synth::mix(b, pad, 0.0, 0.7);
    Buffer rise = s.noise(0.45);
    Synth::bandpass(rise, 300, 5000, 1.2);
    Synth::swell(rise, 0.42, 0.0);
    Synth::mix(b, rise, 0.0, 0.6);
    // The boom and the ring below both land at 0.44 s, just as the 0.45 s noise rise runs out. If
    // the rise changes length, these two offsets must move with it.
    Synth::mix(b, thump(s, 90, 30, 0.9, 0.25), 0.44, 1.0);
    Synth::mix(b, metal(s, 440, 1.0, 0.4, {1.0, 2.76, 5.40}), 0.44, 0.3);
    Synth::saturate(b, 1.3);
    Synth::room(b, 0.35, 0.5, 0.3);
    return b;
}

Buffer die(Synth& s) {
    Buffer b;
    // A body falling: a thud, a dropping groan, and dust settling.
    Synth::mix(b, thump(s, 95, 34, 0.6, 0.16), 0.0, 1.0);
    Buffer groan = s.osc(W::SAW, 0.9, 220, 55);
    Synth::lowpass(groan, 1200, 160, 1.5);
    Synth::envelope(groan, 0.03, 0.3);
    Synth::mix(b, groan, 0.0, 0.4);
    Buffer dust = s.noise(0.8);
    Synth::lowpass(dust, 1500, 300, 0.8);
    Synth::swell(dust, 0.05, 0.1);
    Synth::mix(b, dust, 0.06, 0.5);
    // A second, lower and softer thud at 0.28 s makes the fall land twice.
    Synth::mix(b, thump(s, 70, 30, 0.35, 0.09), 0.28, 0.6);
    Synth::room(b, 0.3, 0.4);
    return b;
}

Buffer click(Synth& s, int v) {
    const double f[] = {2100, 1650, 2650};
    Buffer b = s.osc(W::SINE, 0.05, f[v % 3], f[v % 3] * 0.8);
    Synth::envelope(b, 0.0008, 0.009);
    Buffer t = s.noise(0.02);
    Synth::highpass(t, 3000, 3000);
    Synth::envelope(t, 0.0003, 0.0025);
    Synth::mix(b, t, 0.0, 0.6);
    // Unlike the pitch table, this layer uses v without wrapping, so it keeps climbing with the
    // variant: 520 to 400 Hz for variant 0, 640 to 480 Hz for variant 2.
    Buffer body = s.osc(W::TRIANGLE, 0.04, 520 + 60 * v, 400 + 40 * v);
    Synth::envelope(body, 0.0008, 0.008);
    Synth::mix(b, body, 0.0, 0.4);
    return b;
}

Buffer fanfare(Synth& s, const std::vector<double>& notes, double step, double tail, W wave) {
    Buffer b;
    for (size_t i = 0; i < notes.size(); ++i) {
        const bool last = i + 1 == notes.size();
        const double len = last ? tail : step * 1.6;
        Buffer t = s.osc(wave, len, notes[i], notes[i]);
        Buffer fifth = s.osc(W::SINE, len, notes[i] * 1.5, notes[i] * 1.5);
        // The fifth is generated for every note but has zero gain until the last, so only the
        // closing note sounds full.
        Synth::mix(t, fifth, 0.0, last ? 0.35 : 0.0);
        Synth::lowpass(t, 3200, last ? 1200 : 2200, 0.8);
        Synth::envelope(t, 0.01, last ? tail * 0.4 : step * 0.8);
        Synth::mix(b, t, step * double(i), 0.5);
    }
    return b;
}

Buffer win(Synth& s) {
    Buffer b = fanfare(s, {392.0, 523.25, 659.25, 783.99}, 0.12, 1.3, W::SQUARE);
    // The offset 0.36 is three steps of 0.12, the moment the last fanfare note starts, and 1568 Hz
    // is an octave above that note. Changing the step or the number of notes means changing this
    // offset too.
    Synth::mix(b, metal(s, 1568, 1.4, 0.5, {1.0, 2.0, 3.0}), 0.36, 0.12);
    Synth::room(b, 0.35, 0.6, 0.3);
    return b;
}

Buffer lose(Synth& s) {
    Buffer b = fanfare(s, {392.0, 369.99, 311.13, 233.08}, 0.3, 1.5, W::TRIANGLE);
    // The drone starts two octaves below the last note, 233.08 Hz, and sinks by about a semitone.
    Buffer drone = s.osc(W::SAW, 2.2, 58.27, 55.0);
    Synth::lowpass(drone, 400, 200, 1.0);
    Synth::swell(drone, 0.4, 0.8);
    Synth::mix(b, drone, 0.0, 0.35);
    Synth::room(b, 0.4, 0.6, 0.5);
    return b;
}

Buffer coin(Synth& s, int v) {
    const double f[] = {2490, 2840, 2210};
    Buffer b;
    // A small coin: two quick pings, the second higher, like a flip and a catch.
    Synth::mix(b, metal(s, f[v % 3], 0.45, 0.11, {1.0, 1.51, 2.63}), 0.0, 0.8);
    // The second ping is about a fourth higher, and the gap widens with the variant: 55, 65 and 75
    // ms.
    Synth::mix(b, metal(s, f[v % 3] * 1.335, 0.5, 0.14, {1.0, 1.51, 2.63}), 0.055 + 0.01 * v, 0.7);
    Synth::mix(b, hiss(s, 0.02, 9000, 9000, 1.0, 0.0003, 0.003), 0.0, 0.5);
    Synth::room(b, 0.15, 0.2);
    return b;
}

using Maker = std::function<Buffer(Synth&, int)>;

// Maps each name to its recipe, built once on first use. Recipes without variants are wrapped in
// lambdas that drop the number; for them a different variant changes only the seed.
const std::map<std::string, Maker>& makers() {
    static const std::map<std::string, Maker> table = {
        {"hit_slash", hit_slash},
        {"hit_pierce", hit_pierce},
        {"hit_blunt", hit_blunt},
        {"crit", [](Synth& s, int) { return crit(s); }},
        {"clash", clash},
        {"clash_win", [](Synth& s, int) { return clash_win(s); }},
        {"stagger", [](Synth& s, int) { return stagger(s); }},
        {"panic", [](Synth& s, int) { return panic(s); }},
        {"evade", [](Synth& s, int) { return evade(s); }},
        {"guard", [](Synth& s, int) { return guard(s); }},
        {"heal", [](Synth& s, int) { return heal(s); }},
        {"bleed", [](Synth& s, int) { return bleed(s); }},
        {"burn", [](Synth& s, int) { return burn(s); }},
        {"ego", [](Synth& s, int) { return ego(s); }},
        {"die", [](Synth& s, int) { return die(s); }},
        {"click", click},
        {"win", [](Synth& s, int) { return win(s); }},
        {"lose", [](Synth& s, int) { return lose(s); }},
        {"whoosh",
         [](Synth& s, int v) {
             // A lambda is needed here because a default argument is not part of a function's
             // type, so whoosh could not be stored directly as a two-argument Maker.
             Buffer b = whoosh(s, v);
             Synth::room(b, 0.12, 0.15);
             return b;
         }},
        {"coin", coin},
        {"fire",
         [](Synth& s, int) {
             Buffer b = fire(s, 0.9);
             Synth::room(b, 0.15, 0.2);
             return b;
         }},
    };
    return table;
}

uint64_t seed_of(const std::string& name, int variant) {
    // FNV-1a: a fixed seed per file, independent of the order sounds are made in.
    uint64_t h = 1469598103934665603ull;
    // The cast keeps characters above 127 from being sign-extended into the upper bits where char
    // is signed. The multiplication relies on unsigned wrap-around.
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    // Variant 0 leaves the hash unchanged. Altering the hash or this constant reseeds the sounds
    // and so changes their noise.
    return h ^ (static_cast<uint64_t>(variant) * 0x9E3779B97F4A7C15ull);
}
}  // namespace

// The variant counts match the pitch tables in the recipes, three for those using v % 3 and two
// for those using v % 2, so each file gets its own pitch. The 21 names give 33 files.
const std::vector<Sounds::Recipe>& Sounds::RECIPES() {
    static const std::vector<Recipe> list = {
        {"hit_slash", 3}, {"hit_pierce", 3}, {"hit_blunt", 3}, {"crit", 1},  {"clash", 2}, {"clash_win", 1},
        {"stagger", 1},   {"panic", 1},      {"evade", 1},     {"guard", 1}, {"heal", 1},  {"bleed", 1},
        {"burn", 1},      {"ego", 1},        {"die", 1},       {"click", 3}, {"win", 1},   {"lose", 1},
        {"whoosh", 2},    {"coin", 3},       {"fire", 1},
    };
    return list;
}

Buffer Sounds::make(const std::string& name, int variant) {
    auto it = makers().find(name);
    // A name listed in RECIPES but absent from the table ends up here, so make_all would still
    // list its file, with no samples.
    if (it == makers().end()) return {};
    Synth s(seed_of(name, variant));
    Buffer b = it->second(s, variant);
    // Normalising last makes recipe gains matter only relative to each other, except where a
    // recipe saturates. Trimming then works on the final levels.
    Synth::normalize(b);
    Synth::trim(b);
    return b;
}

std::vector<Sounds::File> Sounds::make_all() {
    std::vector<File> out;
    for (const Recipe& r : RECIPES()) {
        if (r.variants <= 1) {
            out.push_back({r.name + ".wav", make(r.name, 0)});
            continue;
        }
        // File names count from 1 but variants from 0: clash_1.wav is variant 0 and clash_2.wav is
        // variant 1.
        for (int v = 0; v < r.variants; ++v)
            out.push_back({r.name + "_" + std::to_string(v + 1) + ".wav", make(r.name, v)});
    }
    return out;
}
