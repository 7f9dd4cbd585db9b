#pragma once
// A particle emitter: a fixed number of particles, each reborn when its life ends, emitted
// uniformly from a rectangle, sent along a direction within a spread, pulled by gravity, with a
// random speed and scale and a colour ramp over its life. Runs on game time; can be pre-run so
// that it looks full from the first frame.

#include "platform/texture.hpp"
#include "tree/node.hpp"

#include <cstdint>
#include <functional>
#include <vector>

struct ColorStop {
    float offset;  ///< 0 (birth) .. 1 (death)
    Rgba color;
};

class Particles : public Node {
public:
    explicit Particles(int amount = 16);

    void set_amount(int n);
    int amount() const { return static_cast<int>(parts_.size()); }
    void set_lifetime(double s);
    double lifetime() const { return lifetime_; }
    /// Centre and half-extents (local pixels) of the emission rectangle.
    void set_emission_rect(Vec2 center, Vec2 half_extents);
    Vec2 emission_center() const { return center_; }
    Vec2 emission_half_extents() const { return half_; }
    /// Direction of travel (need not be unit length) and spread in degrees either side.
    void set_direction(Vec2 dir, float spread_degrees);
    void set_gravity(Vec2 g) { gravity_ = g; }
    void set_speed(float lo, float hi);
    /// Each particle's side in pixels is a random scale in lo..hi (a square, or the texture
    /// times that scale).
    void set_scale(float lo, float hi);
    /// The colour over each particle's life; empty: white.
    void set_color_ramp(std::vector<ColorStop> stops) { ramp_ = std::move(stops); }
    Rgba color_at(float life_fraction) const;
    void set_texture(TextureRef t) { tex_ = std::move(t); }
    void set_emitting(bool on) { emitting_ = on; }
    /// Slow background drift (embers) that may be shown at a lower frame rate; otherwise live
    /// particles keep the frame rate up.
    void set_ambient(bool on) { ambient_ = on; }
    /// Multiplies each speck's alpha by `fade` of its position (local): what a darker layer
    /// composed beneath would have hidden of it, had that layer been drawn over it.
    void set_fade(std::function<float(Vec2)> fade) { fade_ = std::move(fade); }
    Motion motion() const override;
    bool emitting() const { return emitting_; }
    /// Simulates `seconds` at once (in small steps).
    void preprocess(double seconds);
    void set_seed(uint64_t seed) { rng_ = seed ? seed : 1; }

    /// Live particles now.
    int live_count() const;
    struct Particle {
        Vec2 pos, vel;
        float age = 0, scale = 1;
        bool alive = false;
    };
    const std::vector<Particle>& particles() const { return parts_; }

protected:
    void on_draw(Canvas& canvas) override;
    void on_process(double dt) override;

private:
    void _step(float dt);
    void _spawn(Particle& p);
    float _rand();  // [0, 1)

    std::vector<Particle> parts_;
    double lifetime_ = 1;
    double clock_ = 0;
    Vec2 center_{}, half_{};
    Vec2 dir_{1, 0};
    float spread_ = 0;
    Vec2 gravity_{0, 98};
    float speed_lo_ = 0, speed_hi_ = 0;
    float scale_lo_ = 1, scale_hi_ = 1;
    std::vector<ColorStop> ramp_;
    TextureRef tex_;
    bool emitting_ = true;
    bool ambient_ = false;
    std::function<float(Vec2)> fade_;
    uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};
