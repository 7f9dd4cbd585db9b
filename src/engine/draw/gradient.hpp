#pragma once
// Gradient images: colour stops along a line or outward from a centre, rendered once into a
// texture that is then stretched wherever it is needed (vignettes, shades behind bars).

#include "draw/draw_types.hpp"
#include "platform/texture.hpp"

#include <span>
#include <vector>

struct GradientStop {
    float offset;  ///< 0..1 along the gradient
    Rgba color;
};

class Gradient {
public:
    /// The colour at `t` (clamped to 0..1), interpolated linearly between the neighbouring stops;
    /// transparent black with no stops.
    static Rgba sample(std::span<const GradientStop> stops, float t);
    /// A w x h image whose colour runs from `from` to `to` (fractions of the image size):
    /// t is the projection of each pixel centre onto that segment.
    static TextureRef linear(int w, int h, std::span<const GradientStop> stops, Vec2 from = {0, 0}, Vec2 to = {0, 1});
    /// A w x h image with t = distance from `center` ÷ distance from `center` to `edge`, both in
    /// fractions of the image size.
    static TextureRef radial(int w, int h, std::span<const GradientStop> stops, Vec2 center = {0.5f, 0.5f},
                             Vec2 edge = {1.0f, 0.5f});
};
