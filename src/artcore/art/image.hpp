#pragma once
// Colours and a plain RGBA8 image: the common currency of every drawing surface. No textures here;
// the engine turns an Image into one.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One stored pixel: r, g, b, a at 8 bits each, not premultiplied.
struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

/// A colour with r, g, b, a in 0..1. The operations return new colours and leave alpha alone
/// unless they say otherwise.
struct Color {
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    /// Parses six hex digits "rrggbb" (opaque) or eight "rrggbbaa"; a leading '#' is tolerated.
    /// Anything else gives nothing.
    static constexpr std::optional<Color> parse_hex(std::string_view s) {
        if (!s.empty() && s.front() == '#') s.remove_prefix(1);
        if (s.size() != 6 && s.size() != 8) return std::nullopt;
        float ch[4] = {0.f, 0.f, 0.f, 1.f};
        for (size_t i = 0; i < s.size() / 2; ++i) {
            int hi = _hex_digit(s[2 * i]), lo = _hex_digit(s[2 * i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            ch[i] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        return Color(ch[0], ch[1], ch[2], ch[3]);
    }

    /// Like parse_hex, but a malformed text yields `fallback` (opaque black by default).
    static constexpr Color hex(std::string_view s, Color fallback = Color(0.f, 0.f, 0.f, 1.f)) {
        auto c = parse_hex(s);
        return c ? *c : fallback;
    }

    static constexpr Color transparent() { return Color(0.f, 0.f, 0.f, 0.f); }

    static Color from_rgba8(Rgba8 p);
    /// Each channel clamped to 0..1 and rounded to the nearest of 256 levels.
    Rgba8 to_rgba8() const;
    /// Six lower-case hex digits rrggbb, without alpha.
    std::string to_hex() const;

    /// r, g, b each multiplied by (1 - k).
    constexpr Color darkened(float k) const { return Color(r * (1 - k), g * (1 - k), b * (1 - k), a); }
    /// r, g, b each moved the fraction k toward 1.
    constexpr Color lightened(float k) const { return Color(r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k, a); }
    /// All four channels moved the fraction f toward `to` (f = 0 keeps this colour, 1 gives `to`).
    constexpr Color blended(float f, Color to) const {
        return Color(r + (to.r - r) * f, g + (to.g - g) * f, b + (to.b - b) * f, a + (to.a - a) * f);
    }
    /// The same colour with alpha replaced.
    constexpr Color at_alpha(float alpha) const { return Color(r, g, b, alpha); }
    /// The largest of r, g, b.
    constexpr float brightness() const { return std::max(r, std::max(g, b)); }

    constexpr bool operator==(const Color&) const = default;

private:
    static constexpr int _hex_digit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
};

/// A width x height grid of RGBA8 pixels, rows top to bottom. Reads outside give transparent
/// black and writes outside are ignored, so callers never need to clip.
class Image {
public:
    Image() = default;
    /// A transparent image; negative sizes are taken as 0.
    Image(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

    /// The pixel at (x, y), or transparent black outside the image.
    Rgba8 at(int x, int y) const {
        if (!contains(x, y)) return {};
        const uint8_t* p = &px_[_index(x, y)];
        return {p[0], p[1], p[2], p[3]};
    }
    /// Replaces the pixel at (x, y); nothing outside the image.
    void set(int x, int y, Rgba8 c) {
        if (!contains(x, y)) return;
        uint8_t* p = &px_[_index(x, y)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    Color get_pixel(int x, int y) const { return Color::from_rgba8(at(x, y)); }
    void set_pixel(int x, int y, Color c) { set(x, y, c.to_rgba8()); }

    /// Raw pixels, 4 bytes per pixel, width * 4 bytes per row, no padding.
    const uint8_t* data() const { return px_.data(); }
    uint8_t* data() { return px_.data(); }
    size_t byte_size() const { return px_.size(); }

    void fill(Rgba8 c);
    /// Mirrors the image left to right.
    void flip_x();
    /// Half the size in both directions (rounded down); each pixel the channel-wise average of a
    /// 2 x 2 block.
    Image halved() const;
    /// Each pixel repeated n x n times (n < 1 is taken as 1): crisp enlargement of pixel art.
    Image scaled(int n) const;
    /// Draws `src` with its top-left at (x, y), composited over this image by its alpha.
    void blit(const Image& src, int x, int y);
    /// Number of pixels whose alpha is not 0.
    int count_opaque() const;

    bool operator==(const Image&) const = default;

private:
    size_t _index(int x, int y) const { return (static_cast<size_t>(y) * w_ + x) * 4; }

    int w_ = 0, h_ = 0;
    std::vector<uint8_t> px_;
};
