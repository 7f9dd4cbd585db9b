#pragma once
// The outlines the vector effects are drawn with, in local coordinates around (0, 0).

#include "combat/rng.hpp"
#include "draw/draw_types.hpp"

#include <vector>

class FxShapes {
public:
    FxShapes() = delete;

    /// Uniform real in [lo, hi) from the visual generator.
    static float rand_range(Rng& rng, float lo, float hi);

    /// A rough circle: 10 points, the i-th at angle 2*pi*i/10 and radius r * [0.75, 1.2).
    static std::vector<Vec2> blob(Rng& rng, float r);
    /// A crescent of 38 points: the outer edge at 19 angles from a0 to a1 bulging by
    /// th * sin(pi*i/18), then the inner edge back at radius r.
    static std::vector<Vec2> crescent(float r, float th, float a0, float a1);
    /// A star of `points` tips (2 * points corners): tips at `outer`, notches at [inner_lo, inner_hi).
    static std::vector<Vec2> star(Rng& rng, int points, float outer, float inner_lo, float inner_hi);
    /// The thrust dart, pointing right.
    static std::vector<Vec2> dart();
    /// A thin spark pointing right, of half-length len.
    static std::vector<Vec2> spark(float len);
    /// A four-point shard with random half-extents.
    static std::vector<Vec2> shard(Rng& rng);
    /// The long bar of the critical burst.
    static std::vector<Vec2> bar();
    /// A streak of the afterimage ring.
    static std::vector<Vec2> streak();
    /// A drop of blood, point up.
    static std::vector<Vec2> drop();
    /// A closed circle outline of `segments` points.
    static std::vector<Vec2> circle(float r, int segments);
};
