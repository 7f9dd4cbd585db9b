/*
 * Runs an emitter on a fixed pool of particles whose births follow from clock_ alone: each slot
 * has its own moment within a lifetime. _step ages and moves the live slots, then has _spawn
 * restart those whose moment has just passed. on_process feeds it frame time and preprocess many
 * small steps, while on_draw and motion only read the result.
 */
#include "tree/particles.hpp"

#include "draw/canvas.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr float PI_F = 3.14159265358979f;
}

Particles::Particles(int amount) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_amount(amount);
    set_process(true);
}

// Drops the particles in flight and restarts the birth schedule; a negative n gives an empty pool,
// which _step skips.
void Particles::set_amount(int n) {
    parts_.assign(static_cast<size_t>(std::max(0, n)), Particle{});
    clock_ = 0;
}

// The floor keeps lifetime_ positive, since _step and on_draw divide by it.
void Particles::set_lifetime(double s) { lifetime_ = s > 0.001 ? s : 0.001; }

void Particles::set_emission_rect(Vec2 center, Vec2 half_extents) {
    center_ = center;
    half_ = half_extents;
}

void Particles::set_direction(Vec2 dir, float spread_degrees) {
    dir_ = dir.normalized();
    if (dir_ == Vec2{}) dir_ = {1, 0};
    spread_ = spread_degrees;
}

void Particles::set_speed(float lo, float hi) {
    speed_lo_ = lo;
    speed_hi_ = std::max(lo, hi);
}

void Particles::set_scale(float lo, float hi) {
    scale_lo_ = lo;
    scale_hi_ = std::max(lo, hi);
}

// The state must not be zero, because the shifts would keep it there; set_seed turns 0 into 1.
float Particles::_rand() {
    // xorshift64*: visual randomness only, nothing replays it.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    uint64_t v = rng_ * 0x2545F4914F6CDD1Dull;
    // The top 24 bits fit a float exactly, so the largest result stays just below 1.
    return static_cast<float>(v >> 40) / static_cast<float>(1ull << 24);
}

Rgba Particles::color_at(float f) const {
    if (ramp_.empty()) return Rgba::white();
    if (f <= ramp_.front().offset) return ramp_.front().color;
    // Expects stops in ascending offset. Between stops at 0 and 0.5, f = 0.25 gives k = 0.5, an
    // even mix.
    for (size_t i = 1; i < ramp_.size(); ++i) {
        const ColorStop& a = ramp_[i - 1];
        const ColorStop& b = ramp_[i];
        if (f <= b.offset) {
            float k = b.offset > a.offset ? (f - a.offset) / (b.offset - a.offset) : 1.0f;
            return {a.color.r + (b.color.r - a.color.r) * k, a.color.g + (b.color.g - a.color.g) * k,
                    a.color.b + (b.color.b - a.color.b) * k, a.color.a + (b.color.a - a.color.a) * k};
        }
    }
    return ramp_.back().color;
}

void Particles::_spawn(Particle& p) {
    p.alive = true;
    p.age = 0;
    p.pos = {center_.x + (_rand() * 2 - 1) * half_.x, center_.y + (_rand() * 2 - 1) * half_.y};
    float a = std::atan2(dir_.y, dir_.x) + (_rand() * 2 - 1) * spread_ * PI_F / 180.0f;
    float sp = speed_lo_ + (speed_hi_ - speed_lo_) * _rand();
    p.vel = {std::cos(a) * sp, std::sin(a) * sp};
    p.scale = scale_lo_ + (scale_hi_ - scale_lo_) * _rand();
}

void Particles::_step(float dt) {
    if (parts_.empty() || dt <= 0) return;
    const float life = static_cast<float>(lifetime_);
    const double prev = clock_;
    clock_ += dt;
    const size_t n = parts_.size();
    for (size_t i = 0; i < n; ++i) {
        Particle& p = parts_[i];
        if (p.alive) {
            p.age += dt;
            p.vel += gravity_ * dt;
            p.pos += p.vel * dt;
            if (p.age >= life) p.alive = false;
        }
        // Births are spread evenly over one lifetime: particle i is born at phase i / n.
        double phase = life * static_cast<double>(i) / static_cast<double>(n);
        // Births at phase + k·life (k >= 0) that fall in [prev, clock_).
        double k_prev = std::ceil((prev - phase) / life), k_now = std::ceil((clock_ - phase) / life);
        if (emitting_ && k_now > k_prev && k_now >= 1) {
            _spawn(p);
            // The birth fell inside the step, 0.05 s before its end in that example, so the
            // particle starts at that age and already moved. Without this, births would bunch up
            // at frame boundaries.
            float since = static_cast<float>(clock_ - (phase + (k_now - 1) * life));
            p.age = since;
            p.pos += p.vel * since;
        }
    }
}

void Particles::preprocess(double seconds) {
    const float step = 1.0f / 30.0f;
    while (seconds > 0) {
        float dt = static_cast<float>(std::min<double>(step, seconds));
        _step(dt);
        seconds -= dt;
    }
}

void Particles::on_process(double dt) { _step(static_cast<float>(dt)); }

Motion Particles::motion() const {
    // Counts live particles instead of reading emitting_, so an emitter switched off still reports
    // motion until its last particle dies.
    const Motion own = live_count() > 0 ? (ambient_ ? Motion::AMBIENT : Motion::ACTIVE) : Motion::NONE;
    return std::max(own, Node::motion());
}

int Particles::live_count() const {
    int n = 0;
    for (auto& p : parts_) n += p.alive ? 1 : 0;
    return n;
}

void Particles::on_draw(Canvas& canvas) {
    const float life = static_cast<float>(lifetime_);
    // Slow ambient specks may be drawn over what stays the same instead of beneath it.
    canvas.set_floating(ambient_);
    for (const Particle& p : parts_) {
        if (!p.alive) continue;
        // Shortening the lifetime can leave a live particle older than life until the next step,
        // hence the clamp.
        Rgba c = color_at(std::clamp(p.age / life, 0.0f, 1.0f));
        if (fade_) c.a *= fade_(p.pos);
        if (c.a <= 0) continue;
        if (tex_) {
            float w = static_cast<float>(tex_->width()) * p.scale, h = static_cast<float>(tex_->height()) * p.scale;
            canvas.draw_texture(*tex_, {p.pos.x - w * 0.5f, p.pos.y - h * 0.5f, w, h}, c);
        } else {
            float s = p.scale;
            canvas.fill_rect({p.pos.x - s * 0.5f, p.pos.y - s * 0.5f, s, s}, c);
        }
    }
    canvas.set_floating(false);
}
