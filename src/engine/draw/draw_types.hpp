#pragma once
// Small value types shared by everything that draws: points, rectangles, 2D affine transforms and
// floating-point colours. Header-only so that the element tree can use them without a link step.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

/// A point or a direction in pixels; y grows downward.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float k) const { return {x * k, y * k}; }
    constexpr Vec2 operator/(float k) const { return {x / k, y / k}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float k) {
        x *= k;
        y *= k;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float length_squared() const { return x * x + y * y; }
    /// The unit vector in this direction, or (0, 0) for a zero vector.
    Vec2 normalized() const {
        float l = length();
        return l > 1e-12f ? Vec2{x / l, y / l} : Vec2{};
    }
    /// Turned a quarter to the left on screen (y down): (x, y) -> (y, -x).
    constexpr Vec2 perp() const { return {y, -x}; }
};

/// An axis-aligned rectangle: top-left corner and size, in pixels.
/// The design space every screen is laid out in, in pixels; windows letterbox it.
inline constexpr Vec2 DESIGN_SIZE{1920, 1080};

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    constexpr Rect(Vec2 pos, Vec2 size) : x(pos.x), y(pos.y), w(size.x), h(size.y) {}

    constexpr Vec2 position() const { return {x, y}; }
    constexpr Vec2 size() const { return {w, h}; }
    constexpr float right() const { return x + w; }
    constexpr float bottom() const { return y + h; }
    constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr bool empty() const { return !(w > 0.0f && h > 0.0f); }
    /// True when p lies inside; the right and bottom edges are outside.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    /// Grown by d on every side (shrunk when d is negative).
    constexpr Rect grown(float d) const { return {x - d, y - d, w + 2 * d, h + 2 * d}; }
    /// The overlap of both rectangles; empty (zero size) when they do not meet.
    Rect intersection(const Rect& o) const {
        float l = std::max(x, o.x), t = std::max(y, o.y);
        float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        return {l, t, std::max(0.0f, r - l), std::max(0.0f, b - t)};
    }
    constexpr bool operator==(const Rect&) const = default;
};

/// A 2D affine transform: p' = (a·x + c·y + tx, b·x + d·y + ty). Composition with `*` applies the
/// right-hand transform first, as in matrix products.
struct Xform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr Xform identity() { return {}; }
    static constexpr Xform translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Xform scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    /// Rotation by `radians`, clockwise on screen (y down), which is the usual 2D engine sense.
    static Xform rotate(float radians) {
        float cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    /// The usual node transform: scale and rotate about `pivot`, then move to `pos`.
    static Xform node(Vec2 pos, float rotation, Vec2 scl, Vec2 pivot) {
        return translate(pos + pivot) * rotate(rotation) * scale(scl) * translate(-pivot);
    }

    constexpr Xform operator*(const Xform& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// Applies only the linear part (for directions and sizes).
    constexpr Vec2 apply_vector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr float determinant() const { return a * d - b * c; }
    /// The bounding box of `box` once transformed.
    Rect bounds(const Rect& box) const {
        const Vec2 p[4] = {apply({box.x, box.y}), apply({box.right(), box.y}), apply({box.right(), box.bottom()}),
                           apply({box.x, box.bottom()})};
        float l = p[0].x, r = p[0].x, t = p[0].y, b = p[0].y;
        for (const Vec2& q : p) {
            l = std::min(l, q.x);
            r = std::max(r, q.x);
            t = std::min(t, q.y);
            b = std::max(b, q.y);
        }
        return Rect{l, t, r - l, b - t};
    }
    Rect bounds(Vec2 size) const { return bounds(Rect{0, 0, size.x, size.y}); }
    /// The inverse transform; the identity when this one is singular.
    Xform inverse() const {
        float det = determinant();
        if (std::fabs(det) < 1e-12f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    /// True when the transform only moves (no scale, rotation or shear).
    constexpr bool is_translation() const { return a == 1.0f && b == 0.0f && c == 0.0f && d == 1.0f; }
    constexpr bool operator==(const Xform&) const = default;
};

/// A colour with straight (not premultiplied) alpha, channels normally in 0..1. Channels above 1
/// are allowed in multipliers and make a drawing brighter than its own colours (a white flash).
struct Rgba {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Rgba() = default;
    constexpr Rgba(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Rgba white() { return {1, 1, 1, 1}; }
    static constexpr Rgba black() { return {0, 0, 0, 1}; }
    static constexpr Rgba transparent() { return {0, 0, 0, 0}; }
    static constexpr Rgba bytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    /// Parses "rrggbb" or "rrggbbaa" (an optional leading '#' is skipped); `fallback` on bad text.
    static constexpr Rgba hex(std::string_view text, Rgba fallback = Rgba::white()) {
        if (!text.empty() && text.front() == '#') text.remove_prefix(1);
        if (text.size() != 6 && text.size() != 8) return fallback;
        uint8_t v[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < text.size(); i += 2) {
            int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
            if (hi < 0 || lo < 0) return fallback;
            v[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        return bytes(v[0], v[1], v[2], v[3]);
    }

    /// Channel by channel product, alpha included.
    constexpr Rgba operator*(const Rgba& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Rgba with_alpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr bool operator==(const Rgba&) const = default;
    /// True when any colour channel exceeds 1 (the drawing needs an extra brightening pass).
    constexpr bool overbright() const { return r > 1.0f || g > 1.0f || b > 1.0f; }

private:
    static constexpr int hex_digit(char ch) {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    }
};
