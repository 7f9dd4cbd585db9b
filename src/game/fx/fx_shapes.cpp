#include "fx/fx_shapes.hpp"

#include <cmath>
#include <numbers>

namespace {
constexpr float PI = std::numbers::pi_v<float>;
}

float FxShapes::rand_range(Rng& rng, float lo, float hi) { return lo + static_cast<float>(rng.randf()) * (hi - lo); }

std::vector<Vec2> FxShapes::blob(Rng& rng, float r) {
    std::vector<Vec2> pts;
    pts.reserve(10);
    for (int i = 0; i < 10; ++i) {
        const float a = 2 * PI * static_cast<float>(i) / 10.0f;
        const float rr = r * rand_range(rng, 0.75f, 1.2f);
        pts.emplace_back(std::cos(a) * rr, std::sin(a) * rr);
    }
    return pts;
}

std::vector<Vec2> FxShapes::crescent(float r, float th, float a0, float a1) {
    std::vector<Vec2> pts;
    pts.reserve(38);
    for (int i = 0; i <= 18; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / 18.0f;
        const float rr = r + th * std::sin(PI * static_cast<float>(i) / 18.0f);
        pts.emplace_back(std::cos(a) * rr, std::sin(a) * rr);
    }
    for (int i = 18; i >= 0; --i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / 18.0f;
        pts.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    return pts;
}

std::vector<Vec2> FxShapes::star(Rng& rng, int points, float outer, float inner_lo, float inner_hi) {
    std::vector<Vec2> pts;
    const int n = points * 2;
    pts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float a = 2 * PI * static_cast<float>(i) / static_cast<float>(n);
        const float rr = (i % 2 == 0) ? outer : rand_range(rng, inner_lo, inner_hi);
        pts.emplace_back(std::cos(a) * rr, std::sin(a) * rr);
    }
    return pts;
}

std::vector<Vec2> FxShapes::dart() { return {{-70, -3}, {30, -9}, {70, 0}, {30, 9}, {-70, 3}}; }

std::vector<Vec2> FxShapes::spark(float len) { return {{-len, -1.5f}, {len, 0}, {-len, 1.5f}}; }

std::vector<Vec2> FxShapes::shard(Rng& rng) {
    const float top = rand_range(rng, 6, 12);
    const float right = rand_range(rng, 4, 8);
    const float bottom = rand_range(rng, 4, 9);
    const float left = rand_range(rng, 3, 7);
    return {{0, -top}, {right, 0}, {0, bottom}, {-left, 0}};
}

std::vector<Vec2> FxShapes::bar() { return {{-260, -4}, {0, -14}, {260, -4}, {260, 4}, {0, 14}, {-260, 4}}; }

std::vector<Vec2> FxShapes::streak() { return {{-30, -1}, {30, -2}, {30, 2}, {-30, 1}}; }

std::vector<Vec2> FxShapes::drop() { return {{0, -7}, {4, 1}, {0, 5}, {-4, 1}}; }

std::vector<Vec2> FxShapes::circle(float r, int segments) {
    std::vector<Vec2> pts;
    pts.reserve(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * PI * static_cast<float>(i) / static_cast<float>(segments);
        pts.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    return pts;
}
