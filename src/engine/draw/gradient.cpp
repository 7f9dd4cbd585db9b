/*
 * Renders colour ramps into textures. linear and radial each supply a function from a pixel's
 * position to t, and render calls it for the pixels, looks the colour up through sample and
 * uploads the finished bytes. Stops must be in ascending offset order, because sample takes the
 * first pair whose end reaches t.
 */
#include "draw/gradient.hpp"

#include <algorithm>
#include <cmath>

Rgba Gradient::sample(std::span<const GradientStop> stops, float t) {
    if (stops.empty()) return Rgba::transparent();
    t = std::clamp(t, 0.0f, 1.0f);
    // Up to the first stop its colour holds flat, so a single stop fills the whole range.
    if (t <= stops.front().offset) return stops.front().color;
    for (size_t i = 1; i < stops.size(); ++i) {
        const GradientStop &a = stops[i - 1], &b = stops[i];
        if (t <= b.offset) {
            float span = b.offset - a.offset;
            // Stops at 0.2 and 0.6 with t = 0.3 give f = 0.25. The guard avoids dividing by a
            // near-zero span.
            float f = span > 1e-6f ? (t - a.offset) / span : 1.0f;
            return {a.color.r + (b.color.r - a.color.r) * f, a.color.g + (b.color.g - a.color.g) * f,
                    a.color.b + (b.color.b - a.color.b) * f, a.color.a + (b.color.a - a.color.a) * f};
        }
    }
    return stops.back().color;
}

namespace {

template <class Fn>
TextureRef render(int w, int h, std::span<const GradientStop> stops, Fn&& t_of) {
    if (w < 1 || h < 1) return nullptr;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    auto ch = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixel centres: a width of 4 samples 0.125, 0.375, 0.625 and 0.875.
            Vec2 uv{(static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                    (static_cast<float>(y) + 0.5f) / static_cast<float>(h)};
            Rgba c = Gradient::sample(stops, t_of(uv));
            size_t i = (static_cast<size_t>(y) * w + x) * 4;
            px[i] = ch(c.r);
            px[i + 1] = ch(c.g);
            px[i + 2] = ch(c.b);
            px[i + 3] = ch(c.a);
        }
    }
    return Texture::from_rgba(w, h, std::move(px), Filter::LINEAR);
}

}  // namespace

TextureRef Gradient::linear(int w, int h, std::span<const GradientStop> stops, Vec2 from, Vec2 to) {
    Vec2 d = to - from;
    float l2 = d.length_squared();
    // Coinciding end points leave no direction, so t stays 0.
    return render(w, h, stops, [&](Vec2 uv) { return l2 > 1e-12f ? (uv - from).dot(d) / l2 : 0.0f; });
}

TextureRef Gradient::radial(int w, int h, std::span<const GradientStop> stops, Vec2 center, Vec2 edge) {
    // Measured in fractions of each side, so a non-square image gets elliptical rings.
    float r = (edge - center).length();
    return render(w, h, stops, [&](Vec2 uv) { return r > 1e-6f ? (uv - center).length() / r : 0.0f; });
}
