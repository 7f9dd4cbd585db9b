/*
 * Converts colours between floats and bytes and carries out the whole-image operations. The pixel
 * work rests on the header's bounds-checked at and set, except in halved and count_opaque, which
 * index the byte buffer directly. Float results, from Color::to_rgba8 and from blit, go through
 * to_byte, so rounding is the same in both.
 */
#include "art/image.hpp"

#include <cmath>

namespace {
// Rounds to the nearest level, so 0.5 gives 127.5 and then 128; out-of-range values stop at 0 or
// 255.
uint8_t to_byte(float v) {
    if (!(v > 0.f)) return 0;  // also catches NaN
    if (v >= 1.f) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.f));
}
}  // namespace

Color Color::from_rgba8(Rgba8 p) { return Color(p.r / 255.f, p.g / 255.f, p.b / 255.f, p.a / 255.f); }

Rgba8 Color::to_rgba8() const { return {to_byte(r), to_byte(g), to_byte(b), to_byte(a)}; }

std::string Color::to_hex() const {
    static const char* digits = "0123456789abcdef";
    Rgba8 p = to_rgba8();
    std::string s;
    for (uint8_t v : {p.r, p.g, p.b}) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

// px_ is sized from the already clamped w_ and h_, which relies on their being declared before it.
Image::Image(int width, int height)
    : w_(std::max(0, width)), h_(std::max(0, height)), px_(static_cast<size_t>(w_) * h_ * 4, 0) {}

void Image::fill(Rgba8 c) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) set(x, y, c);
}

// Stops at half the width, since going further would swap pairs back; at width 5 column 2 stays
// put.
void Image::flip_x() {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_ / 2; ++x) {
            Rgba8 a = at(x, y), b = at(w_ - 1 - x, y);
            set(x, y, b);
            set(w_ - 1 - x, y, a);
        }
}

Image Image::halved() const {
    Image out(w_ / 2, h_ / 2);
    for (int y = 0; y < out.h_; ++y)
        for (int x = 0; x < out.w_; ++x) {
            const uint8_t* q[4] = {&px_[_index(2 * x, 2 * y)], &px_[_index(2 * x + 1, 2 * y)],
                                   &px_[_index(2 * x, 2 * y + 1)], &px_[_index(2 * x + 1, 2 * y + 1)]};
            uint8_t* o = &out.px_[out._index(x, y)];
            for (int ch = 0; ch < 4; ++ch) {
                int sum = q[0][ch] + q[1][ch] + q[2][ch] + q[3][ch];
                // Adding 2 rounds halves up: 10, 10, 11, 11 sum to 42 and give 11.
                o[ch] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    return out;
}

Image Image::scaled(int n) const {
    n = std::max(1, n);
    Image out(w_ * n, h_ * n);
    for (int y = 0; y < out.h_; ++y)
        for (int x = 0; x < out.w_; ++x) out.set(x, y, at(x / n, y / n));
    return out;
}

void Image::blit(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.h_; ++sy)
        for (int sx = 0; sx < src.w_; ++sx) {
            int dx = x + sx, dy = y + sy;
            if (!contains(dx, dy)) continue;
            Rgba8 s = src.at(sx, sy);
            if (s.a == 255) {
                set(dx, dy, s);
                continue;
            }
            if (s.a == 0) continue;
            Rgba8 d = at(dx, dy);
            float sa = s.a / 255.f, da = d.a / 255.f;
            // Cannot be 0 here, because s.a is at least 1, so mix divides safely by it.
            float oa = sa + da * (1 - sa);
            auto mix = [&](uint8_t sc, uint8_t dc) {
                float v = (sc / 255.f * sa + dc / 255.f * da * (1 - sa)) / oa;
                return to_byte(v);
            };
            set(dx, dy, {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), to_byte(oa)});
        }
}

int Image::count_opaque() const {
    int n = 0;
    for (size_t i = 3; i < px_.size(); i += 4) n += px_[i] != 0;
    return n;
}
