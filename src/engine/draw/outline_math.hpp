#pragma once
// Geometry of closed outlines shared by the canvas's shapes and its style boxes: one rule for how
// an outline grows, so fills, borders and fringes of every shape meet the same way.

#include "draw/draw_types.hpp"

#include <algorithm>
#include <span>
#include <vector>

namespace outline {

/// Miter joins of sharp corners are capped so that spikes stay short.
inline constexpr float MAX_MITER = 3.0f;

/// Signed area of a closed outline: positive when clockwise on a y-down screen.
inline float signed_area(std::span<const Vec2> pts) {
    float a = 0;
    for (size_t i = 0, n = pts.size(); i < n; ++i) a += pts[i].cross(pts[(i + 1) % n]);
    return a * 0.5f;
}

/// Outward miter normals of a closed outline, scaled so that moving every point by d·normal moves
/// every edge by d. `sign` is +1 for outlines of positive area.
inline void miter_normals(std::span<const Vec2> pts, float sign, std::vector<Vec2>& out) {
    const size_t n = pts.size();
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 p0 = pts[(i + n - 1) % n], p1 = pts[i], p2 = pts[(i + 1) % n];
        Vec2 e0 = (p1 - p0).normalized(), e1 = (p2 - p1).normalized();
        Vec2 n0 = Vec2{e0.y, -e0.x} * sign, n1 = Vec2{e1.y, -e1.x} * sign;
        if (e0.length_squared() == 0) n0 = n1;
        if (e1.length_squared() == 0) n1 = n0;
        Vec2 dm = (n0 + n1) * 0.5f;
        const float l2 = dm.length_squared();
        if (l2 > 1e-6f) {
            dm = dm * std::min(1.0f / l2, MAX_MITER * MAX_MITER);
            const float len = dm.length();
            if (len > MAX_MITER) dm = dm * (MAX_MITER / len);
        } else {
            dm = n1;
        }
        out[i] = dm;
    }
}

}  // namespace outline
