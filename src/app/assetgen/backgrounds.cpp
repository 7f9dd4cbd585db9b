/*
 * Paints the game's backdrops from code alone, with no source pictures. A scene function opens a
 * Canvas, lays a vertical gradient first because that overwrites the canvas, then adds glows,
 * shapes, mottling and fog from back to front, so the order of calls is the order of depth. Layers
 * accumulate in one floating-point buffer that Canvas::finish turns into an image, paired with the
 * grain settings instead of applying them. Coordinates are scene units on a 1920 x 1080 layout,
 * converted to pixels inside Canvas. Backgrounds::paint picks the scene by name, and
 * Backgrounds::make also lays the grain on.
 */
#include "assetgen/backgrounds.hpp"

#include "assetgen/raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {
constexpr double PI = 3.14159265358979323846;
// The grain's spread, in hundredths of a level: 3.5 % of full scale from darkest to lightest.
constexpr int GRAIN_SPREAD = 893;

// Working colour without alpha. Nothing clamps the channels while layers pile up, so added light
// may push them above 1 until finish writes the picture.
struct Rgb {
    float r = 0, g = 0, b = 0;
};
// Drops the alpha that Color carries. Some paint callbacks call this for each covered pixel, so
// the string is parsed again every time.
Rgb rgb(const char* hex) {
    const Color c = Color::hex(hex);
    return {c.r, c.g, c.b};
}
// The weight t is not clamped here: 0 gives a, 1 gives b, and values outside that range overshoot.
// Callers that derive t from noise or distance clamp it first where it could leave 0..1.
Rgb mix(Rgb a, Rgb b, double t) {
    const float f = static_cast<float>(t);
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

// Hash-based value noise: fixed numbers, so every build paints the same picture.
double hash(int x, int y, int seed) {
    // The casts to unsigned matter: lattice coordinates can be negative and the products overflow,
    // and unsigned arithmetic wraps around where signed overflow would be undefined.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps the low 24 bits and divides by their largest value, so the result lies in 0..1 with
    // both ends possible.
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}
double value_noise(double x, double y, int seed) {
    // floor, not truncation, keeps the fraction in 0..1 left of zero: x = -0.25 gives cell -1 and
    // fraction 0.75, where a plain cast would give cell 0 and fraction -0.25.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    // Smoothstep easing, flat at both ends so that cell borders show no crease: 0.25 becomes
    // 0.0625 * 2.5 = 0.156.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed);
    const double c = hash(ix, iy + 1, seed), d = hash(ix + 1, iy + 1, seed);
    // Bilinear interpolation multiplied out. At sx = sy = 1 the terms cancel down to d, the far
    // corner.
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}
// Sums octaves of noise, halving the weight and roughly doubling the frequency at each one. Four
// octaves weigh 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375, and dividing by that sum brings the result
// back to 0..1. At least one octave is needed, or the division has nothing to divide by.
double fbm(double x, double y, int seed, int octaves = 4) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * value_noise(x, y, seed + o * 17);
        norm += amp;
        // A factor slightly off 2 keeps the lattices of successive octaves from lining up
        // regularly, which would show as a grid.
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

// A smooth field sampled every STEP pixels and read back bilinearly: broad noise costs a
// sixteenth of its per-pixel price and looks the same.
class Coarse {
public:
    static constexpr int STEP = 4;
    // Two extra samples per axis leave room for at() to read one sample past the cell it is in. A
    // width of 1920 gives 482 columns; the last pixel, 1919, falls in cell 479 and reads columns
    // 479 and 480. The callback receives pixel positions, some of them beyond the image edge.
    template <class F>
    Coarse(int w, int h, F f) : gw_(w / STEP + 2), gh_(h / STEP + 2), v_(static_cast<size_t>(gw_) * gh_) {
        for (int j = 0; j < gh_; ++j)
            for (int i = 0; i < gw_; ++i)
                v_[static_cast<size_t>(j) * gw_ + i] = static_cast<float>(f(i * STEP, j * STEP));
    }
    // Expects a pixel inside the size given to the constructor; there is no bounds check. Pixel 6
    // lies in cell 1 at fraction 0.5, halfway between the samples taken at 4 and 8.
    double at(int x, int y) const {
        const int i = x / STEP, j = y / STEP;
        const double fx = double(x % STEP) / STEP, fy = double(y % STEP) / STEP;
        const auto g = [&](int a, int b) { return double(v_[static_cast<size_t>(b) * gw_ + a]); };
        const double top = g(i, j) + (g(i + 1, j) - g(i, j)) * fx;
        const double bottom = g(i, j + 1) + (g(i + 1, j + 1) - g(i, j + 1)) * fx;
        return top + (bottom - top) * fy;
    }

private:
    // Must stay declared before v_: members are initialised in declaration order, and the size of
    // v_ is computed from these two.
    int gw_, gh_;
    std::vector<float> v_;
};

// A painting in floating point, composited layer by layer and quantised once at the end.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h), mask_(w, h), raster_(mask_) {}

    int w() const { return w_; }
    int h() const { return h_; }
    /// Scene units: every scene is laid out on 1920 x 1080 and scaled to the image.
    double s() const { return w_ / 1920.0; }

    // Fills the whole canvas and discards what was there, so it belongs at the start of a scene.
    // The middle colour sits at the fraction mid_at of the height, which has to lie strictly
    // between 0 and 1 because both it and its complement are divisors.
    void vertical(Rgb top, Rgb mid, Rgb bottom, double mid_at = 0.55) {
        for (int y = 0; y < h_; ++y) {
            const double t = double(y) / (h_ - 1);
            const Rgb c = t < mid_at ? mix(top, mid, t / mid_at) : mix(mid, bottom, (t - mid_at) / (1 - mid_at));
            for (int x = 0; x < w_; ++x) at(x, y) = c;
        }
    }

    /// Adds light falling off from (cx, cy) (scene units) out to radius r.
    void glow(double cx, double cy, double r, Rgb c, double strength, double squash = 1.0) {
        const double k = s();
        // Converted once to pixels, so the loops below work in image coordinates. squash scales
        // the vertical radius alone: a radius of 700 with 0.35 reaches 245 units up and down.
        cx *= k, cy *= k, r *= k;
        // Clipping the box to the image lets a light sit on or beyond the edge, since at() does
        // not check its arguments.
        const int x0 = std::max(0, int(cx - r)), x1 = std::min(w_ - 1, int(cx + r));
        const int y0 = std::max(0, int(cy - r * squash)), y1 = std::min(h_ - 1, int(cy + r * squash));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double dx = (x - cx) / r, dy = (y - cy) / (r * squash);
                const double d = std::sqrt(dx * dx + dy * dy);
                // Skips the corners of the box outside the ellipse. Without this the squared
                // falloff would start growing again past d = 1 and brighten them.
                if (d >= 1) continue;
                // Quadratic falloff: with strength 0.5 the centre gains half of c, and a point
                // halfway out gains 0.5 * 0.25 = 0.125 of it.
                const double f = strength * (1 - d) * (1 - d);
                Rgb& p = at(x, y);
                p.r += static_cast<float>(c.r * f);
                p.g += static_cast<float>(c.g * f);
                p.b += static_cast<float>(c.b * f);
            }
    }

    /// Fills a shape given in scene units, with `paint` deciding each pixel's colour from its
    /// scene position, at opacity `alpha`.
    template <class F>
    void shape(const Shape& sh, double alpha, F paint) {
        // Both axes scale by the width, so circles stay round whatever the image's proportions; a
        // height that is not 9/16 of the width shows less or more of the layout's lower end.
        const double k = s();
        const Raster::Mask m = raster_.mask(Raster::transform(sh, 0, 0, 0, k));
        // Visits the mask's own rectangle and writes through the unchecked at(), so this relies on
        // the mask lying within the canvas even for shapes that run past its edges.
        for (int y = m.y0; y < m.y0 + m.h; ++y)
            for (int x = m.x0; x < m.x0 + m.w; ++x) {
                const float c = m.at(x, y);
                // Uncovered pixels are left before paint runs, which spares the noise lookups many
                // callbacks make.
                if (c <= 0.f) continue;
                // Samples at the pixel's centre, converted back to scene units so that textures
                // keep their layout at any size: at a width of 960, pixel 100 asks for position
                // 201.
                const Rgb col = paint((x + 0.5) / k, (y + 0.5) / k);
                // Edge coverage and opacity multiply: a half-covered pixel at alpha 0.35 takes
                // 17.5 % of the new colour, which keeps outlines smooth.
                at(x, y) = mix(at(x, y), col, c * alpha);
            }
    }
    void shape(const Shape& sh, Rgb c, double alpha = 1.0) {
        shape(sh, alpha, [c](double, double) { return c; });
    }

    /// Multiplies by a cloudy texture: a painted, uneven surface instead of a flat gradient.
    void mottle(double amount, double scale, int seed) {
        const Coarse field(w_, h_, [&](double x, double y) { return fbm(x / (scale * s()), y / (scale * s()), seed); });
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const double n = field.at(x, y);
                // The factor runs from 1 - amount to 1 + amount: with 0.18, noise 0 darkens to
                // 0.82 and noise 1 brightens to 1.18. One factor for the three channels leaves the
                // hue alone.
                const float f = static_cast<float>(1 + amount * (n - 0.5) * 2);
                Rgb& p = at(x, y);
                p.r *= f, p.g *= f, p.b *= f;
            }
    }

    /// A drifting band of fog centred at height y (scene units).
    void fog(double y, double height, Rgb c, double alpha, int seed) {
        const double k = s();
        // Features are stretched almost three times as wide as tall, which makes the noise read as
        // drifting wisps.
        const Coarse field(w_, h_, [&](double px, double py) { return fbm(px / (260 * k), py / (90 * k), seed, 3); });
        for (int py = 0; py < h_; ++py) {
            // height is the reach on either side of y, so the band is twice as thick as the number
            // passed. Rows outside it are skipped whole.
            const double d = (py / k - y) / height;
            if (std::fabs(d) >= 1) continue;
            // Fades the band softly to nothing at its borders: halfway out the factor is 0.75
            // squared, 0.5625.
            const double band = std::pow(1 - d * d, 2);
            for (int px = 0; px < w_; ++px) {
                // The clamp below opens real gaps in the fog: noise under 0.1875 leaves the pixel
                // untouched, 0.5 gives half strength and anything above 0.8125 gives full
                // strength.
                const double n = field.at(px, py);
                at(px, py) = mix(at(px, py), c, alpha * band * std::clamp(n * 1.6 - 0.3, 0.0, 1.0));
            }
        }
    }

    /// Darkens the edges and quantises; the fine grain with `seed` goes on at load time.
    Backgrounds::Painting finish(double vignette, int seed) {
        Image out(w_, h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                // The bright centre sits slightly above the middle, at 46 % of the height, and
                // distances are measured against 62 % of each side.
                const double dx = (x - w_ * 0.5) / (w_ * 0.62), dy = (y - h_ * 0.46) / (h_ * 0.62);
                // The inner half of that radius stays untouched. Level with the centre, the left
                // and right edges reach 0.65 - 0.25 = 0.40, so a vignette of 0.6 leaves 0.76 of
                // the light; the bottom corners hit the clamp and keep 1 - vignette.
                const double v = 1 - vignette * std::clamp(dx * dx + dy * dy - 0.25, 0.0, 1.0);
                const Rgb p = at(x, y);
                out.set_pixel(
                    x, y,
                    Color(static_cast<float>(p.r * v), static_cast<float>(p.g * v), static_cast<float>(p.b * v), 1.f));
            }
        // The seed travels with the picture and no noise is added here, which keeps the stored
        // image smooth.
        return {std::move(out), Grain{static_cast<uint32_t>(seed), GRAIN_SPREAD}};
    }

private:
    // Row-major and unchecked; callers keep x and y inside the canvas. The cast comes before the
    // product so that it is computed in size_t.
    Rgb& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
    int w_, h_;
    std::vector<Rgb> px_;
    // Has to be declared before raster_, which is constructed from it.
    Image mask_;
    Raster raster_;
};

using R = Raster;

// ---- shapes of the tower -----------------------------------------------------------------------

// A wall band from x0 to x1 between y_top and y_bottom with `n` arched openings.
Shape arcade(double x0, double x1, double y_top, double y_bottom, int n, double open_frac, double spring) {
    // The wall comes first and the openings are appended as holes in the same shape, so whatever
    // lies behind shows through them.
    Shape s = {R::rect(x0, y_top, x1 - x0, y_bottom - y_top)};
    // For the battle wall, -100 to 2020 in 5 bays makes each bay 424 wide and, at 0.7, each
    // opening 296.8.
    const double bay = (x1 - x0) / n, ow = bay * open_frac;
    for (int i = 0; i < n; ++i) {
        const double cx = x0 + bay * (i + 0.5), r = ow / 2;
        // The hole runs one unit below the wall so that no thin strip remains along its lower
        // edge. The arch peaks at spring - r, so spring must lie more than r below y_top for the
        // wall to stay whole above it.
        Path hole = {{cx - r, y_bottom + 1}, {cx - r, spring}};
        for (int k = 1; k < 24; ++k)
            hole.push_back({cx - r * std::cos(PI * k / 24), spring - r * std::sin(PI * k / 24)});
        // The loop leaves out both ends of the half circle, since this point and the one before
        // the loop already supply them.
        hole.push_back({cx + r, spring});
        hole.push_back({cx + r, y_bottom + 1});
        s.push_back(R::hole(hole));
    }
    return s;
}

// Stairs rising from (x, y) by `n` steps of w x h, to the right (dir 1) or left (-1).
Path stairs(double x, double y, int n, double w, double h, int dir, double base) {
    // Starts at the foot so the outline closes into a solid mass down to base. In battle_4, 10
    // steps of 64 x 40 to the left from (600, 820) climb to (-40, 420), and the landing runs on to
    // -168.
    Path p = {{x, base}, {x, y}};
    double cx = x, cy = y;
    for (int i = 0; i < n; ++i) {
        // Tread first, then riser: the first tread lies at the starting height, and the flight
        // gains n * h in total.
        cx += w * dir;
        p.push_back({cx, cy});
        cy -= h;
        p.push_back({cx, cy});
    }
    p.push_back({cx + w * dir * 2, cy});
    p.push_back({cx + w * dir * 2, base});
    return R::solid(p);
}

// Traces one closed outline: down the left side from the top centre, across the mouth and up the
// right side. The right-hand curves are the left ones mirrored and reversed, so a change to one
// side needs the same change on the other. The mouth is w wide and the waist 0.72 w.
Path bell(double cx, double top, double w, double h) {
    Path p;
    const Path left = R::quad({cx, top}, {cx - w * 0.42, top}, {cx - w * 0.36, top + h * 0.6});
    const Path flare_l =
        R::quad({cx - w * 0.36, top + h * 0.6}, {cx - w * 0.4, top + h * 0.9}, {cx - w * 0.5, top + h});
    const Path flare_r =
        R::quad({cx + w * 0.5, top + h}, {cx + w * 0.4, top + h * 0.9}, {cx + w * 0.36, top + h * 0.6});
    const Path right = R::quad({cx + w * 0.36, top + h * 0.6}, {cx + w * 0.42, top}, {cx, top});
    for (const Path* seg : {&left, &flare_l}) p.insert(p.end(), seg->begin(), seg->end());
    p.push_back({cx + w * 0.5, top + h});
    for (const Path* seg : {&flare_r, &right}) p.insert(p.end(), seg->begin(), seg->end());
    return R::solid(p);
}

Shape gear(double cx, double cy, double r, int teeth, double turn, double hole_frac = 0.35) {
    Path p;
    const double tooth = r * 0.16;
    for (int i = 0; i < teeth; ++i) {
        // The offsets below are fractions of one tooth's angle: root, rise, flat tip from 0.22 to
        // 0.5, fall, root again. They stop at 0.99 because the next tooth starts at the following
        // whole step.
        const double a = turn + 2 * PI * i / teeth, step = 2 * PI / teeth;
        for (const auto& [off, rad] : std::vector<std::pair<double, double>>{
                 {0.0, r - tooth}, {0.12, r - tooth}, {0.22, r}, {0.5, r}, {0.6, r - tooth}, {0.99, r - tooth}})
            p.push_back({cx + rad * std::cos(a + off * step), cy + rad * std::sin(a + off * step)});
    }
    Shape s = {R::solid(p), R::hole(R::circle(cx, cy, r * hole_frac, 48))};
    // Five lightening holes reach from 0.47 r to 0.73 r, clear of the tooth roots at 0.84 r. A
    // hole_frac of 0.47 or more would run into them; the default is 0.35.
    for (int i = 0; i < 5; ++i) {
        const double a = turn + 2 * PI * i / 5;
        s.push_back(R::hole(R::circle(cx + r * 0.6 * std::cos(a), cy + r * 0.6 * std::sin(a), r * 0.13, 24)));
    }
    return s;
}

void lantern(Canvas& c, double x, double top, double len, double size, Rgb dark, Rgb light, double bright) {
    c.shape(R::stroke({{x, top}, {x, top + len}}, 3), dark);
    const double y = top + len;
    // A wide faint halo and a tight bright one, both laid before the housing so that its dark
    // outline stays crisp against the light.
    c.glow(x, y + size * 0.9, size * 9, light, 0.22 * bright);
    c.glow(x, y + size * 0.9, size * 2.6, light, 0.5 * bright);
    c.shape({R::solid({{x - size * 0.5, y},
                       {x + size * 0.5, y},
                       {x + size * 0.8, y + size * 0.5},
                       {x + size * 0.6, y + size * 1.6},
                       {x - size * 0.6, y + size * 1.6},
                       {x - size * 0.8, y + size * 0.5}})},
            dark);
    c.shape({R::rounded(x - size * 0.42, y + size * 0.45, size * 0.84, size * 0.95, size * 0.2)},
            mix(light, Rgb{1, 1, 1}, 0.3), 0.9);
    // Comes last, because this bar has to cross the bright pane.
    c.shape({R::rect(x - size * 0.06, y + size * 0.4, size * 0.12, size * 1.05)}, dark);
}

// A distant flight of floors: a ghost of a tower interior.
void far_galleries(Canvas& c, Rgb col, int seed, double alpha) {
    for (int row = 0; row < 3; ++row) {
        const double y = 120 + row * 150;
        const int n = 7 + row;
        // The left edge shifts by 0, 30 or 60 units. Three consecutive rows get three different
        // shifts, which, with one more bay per row, keeps the piers from stacking in columns.
        Shape s = arcade(-40 + 30 * ((seed + row) % 3), 1960, y, y + 130, n, 0.62, y + 70);
        c.shape(s, col, alpha * (1 - row * 0.15));
    }
}

// ---- the scenes ----------------------------------------------------------------------------------

Backgrounds::Painting title(int w, int h) {
    Canvas c(w, h);
    c.vertical(rgb("1a1030"), rgb("3a1f3f"), rgb("120a16"), 0.62);
    c.mottle(0.18, 420, 11);
    // A low, huge moon behind the tower, and its haze.
    c.glow(1190, 420, 900, rgb("b0506a"), 0.35);
    c.glow(1190, 420, 330, rgb("f0b890"), 0.5);
    c.shape({R::circle(1190, 420, 210, 160)}, 1.0, [](double x, double y) {
        const double n = fbm(x / 60, y / 60, 5);
        return mix(rgb("e8c8a8"), rgb("b88a80"), std::clamp(n * 1.5 - 0.35, 0.0, 1.0));
    });
    // Laid before the tower so that the haze dims the moon's surroundings while the silhouette in
    // front stays sharp.
    c.fog(600, 160, rgb("6a3a5a"), 0.45, 21);
    // The tower: tiers narrowing to a spire, a clock face, lit windows.
    const Rgb tower = rgb("0d0812");
    // Listed up the left side and down the right, symmetric about x = 1190, the same axis that the
    // moon, the ledges and the clock use.
    Shape t = {R::solid({{1060, 1080},
                         {1070, 520},
                         {1100, 500},
                         {1110, 300},
                         {1150, 270},
                         {1160, 150},
                         {1190, 40},
                         {1220, 150},
                         {1230, 270},
                         {1270, 300},
                         {1280, 500},
                         {1310, 520},
                         {1320, 1080}})};
    c.shape(t, tower);
    c.shape({R::rect(1020, 700, 340, 24), R::rect(1040, 480, 300, 20), R::rect(1090, 290, 200, 16)}, tower);
    c.shape(R::ring(1190, 390, 52, 42), rgb("d8a070"), 0.7);
    c.shape(R::stroke({{1190, 390}, {1190, 356}}, 6), rgb("d8a070"), 0.7);
    c.shape(R::stroke({{1190, 390}, {1214, 404}}, 6), rgb("d8a070"), 0.7);
    for (int i = 0; i < 9; ++i) {
        const double x = 1110 + (i % 3) * 70, y = 560 + (i / 3) * 150;
        // Leaves two of the nine windows dark: i = 3 gives 21 % 5 = 1 and i = 8 gives 56 % 5 = 1.
        if ((i * 7) % 5 == 1) continue;
        c.glow(x + 12, y + 30, 60, rgb("ff9040"), 0.25);
        Path win = {{x, y + 60}, {x, y + 15}};
        for (int k = 1; k < 12; ++k)
            win.push_back({x + 12 - 12 * std::cos(PI * k / 12), y + 15 - 12 * std::sin(PI * k / 12)});
        win.push_back({x + 24, y + 15});
        win.push_back({x + 24, y + 60});
        c.shape({R::solid(win)}, rgb("ffb060"), 0.85);
    }
    // Roofs and broken towers of the lower town on both sides.
    const Rgb town = rgb("140c18");
    Path left = {{0, 1080}, {0, 760}};
    for (int i = 0; i < 14; ++i) {
        // Roof lines vary between 710 and 800 by fixed noise, and houses 1, 5, 9 and 13 stand 120
        // higher as towers.
        const double x = i * 75.0, top = 800 - 90 * fbm(i * 0.7, 1, 3) - (i % 4 == 1 ? 120 : 0);
        left.push_back({x + 5, top});
        left.push_back({x + 37, top - 40});
        left.push_back({x + 70, top});
    }
    left.push_back({1050, 1080});
    c.shape({R::solid(left)}, town);
    Path right = {{1330, 1080}, {1340, 820}};
    for (int i = 0; i < 9; ++i) {
        // Same scheme with a single tower at i = 5. Nine houses of 66 units end at 1934, past the
        // right edge, so no gap opens there.
        const double x = 1340 + i * 66.0, top = 840 - 80 * fbm(i * 0.9, 4, 7) - (i == 5 ? 160 : 0);
        right.push_back({x, top});
        right.push_back({x + 33, top - 36});
        right.push_back({x + 66, top});
    }
    right.push_back({1920, 1080});
    c.shape({R::solid(right)}, town);
    c.fog(930, 150, rgb("3a2038"), 0.7, 33);
    c.glow(700, 1000, 700, rgb("ff5030"), 0.12, 0.35);
    return c.finish(0.55, 1);
}

Backgrounds::Painting map_scene(int w, int h) {
    Canvas c(w, h);
    // An old chart on a dark table: stained paper, faint grid, ink rings where cups stood.
    c.vertical(rgb("2a2030"), rgb("241a28"), rgb("140e18"), 0.5);
    // Two scales of staining: broad patches before the glow, then a fine mottle after it that
    // breaks up the light as well.
    c.mottle(0.3, 300, 41);
    c.glow(960, 520, 1100, rgb("6a4a50"), 0.35, 0.7);
    c.mottle(0.15, 60, 42);
    const Rgb line = rgb("4a3a50");
    for (int i = 0; i <= 24; ++i) c.shape(R::stroke({{i * 80.0, 0}, {i * 80.0, 1080}}, 1.5), line, 0.35);
    for (int i = 0; i <= 14; ++i) c.shape(R::stroke({{0, i * 80.0}, {1920, i * 80.0}}, 1.5), line, 0.35);
    // A compass rose in the corner and the tower's plan ghosted across the page.
    const Rgb inkc = rgb("120a14");
    c.shape({R::star(1660, 830, 150, 30, 4)}, inkc, 0.35);
    // Smaller and turned by an eighth of a circle, so the two four-pointed stars together read as
    // an eight-pointed rose.
    c.shape({R::star(1660, 830, 90, 20, 4, PI / 4)}, inkc, 0.3);
    c.shape(R::ring(1660, 830, 120, 114), inkc, 0.35);
    for (int i = 0; i < 3; ++i) c.shape(R::ring(960, 540, 300 + 140 * i, 294 + 140 * i), inkc, 0.18);
    for (int i = 0; i < 12; ++i) {
        // Twelve spokes at 30 degree steps run from radius 300 to 580, exactly the outer radii of
        // the first and last ring.
        const double a = 2 * PI * i / 12;
        c.shape(R::stroke({{960 + 300 * std::cos(a), 540 + 300 * std::sin(a)},
                           {960 + 580 * std::cos(a), 540 + 580 * std::sin(a)}},
                          3),
                inkc, 0.15);
    }
    c.shape(R::ring(300, 240, 90, 80), rgb("3a2020"), 0.25);
    c.shape(R::ring(1500, 200, 60, 54), rgb("3a2020"), 0.2);
    c.shape(gear(220, 900, 130, 12, 0.2), inkc, 0.22);
    return c.finish(0.7, 2);
}

// The common battle stage: a back wall, a floor, and the light the floor's theme brings.
struct Theme {
    Rgb top, mid, bottom, wall, floor, light;
    // Base number for the scene's noise: stage uses it as it is, floor_plane adds 5, and the
    // scenes pass nearby numbers for their own textures.
    int seed;
};

// Has to run before anything else in a scene, since its gradient repaints the whole canvas.
void stage(Canvas& c, const Theme& t) {
    c.vertical(t.top, t.mid, t.bottom, 0.6);
    c.mottle(0.25, 380, t.seed);
    far_galleries(c, mix(t.mid, t.wall, 0.5), t.seed, 0.35);
}

// Covers what lies below horizon completely, so wall and back glow go before it, and water, fog
// and whatever stands in front go after. horizon must be above 1080, the bottom of the layout.
void floor_plane(Canvas& c, const Theme& t, double horizon) {
    c.shape({R::rect(0, horizon, 1920, 1080 - horizon)}, 1.0, [&](double x, double y) {
        const double d = (y - horizon) / (1080 - horizon);
        const double n = fbm(x / 90, y / 40, t.seed + 5);
        // The floor fades into the bottom colour towards the viewer, then takes up to a quarter of
        // the wall colour in streaks.
        return mix(mix(t.floor, t.bottom, d), t.wall, 0.25 * n);
    });
    // Flagstones converging on the centre.
    for (int i = -12; i <= 12; ++i)
        c.shape(R::stroke({{960 + i * 30.0, horizon}, {960 + i * 190.0, 1080}}, 2.5), t.bottom, 0.5);
    for (int j = 1; j < 8; ++j) {
        // The power 1.6 crowds the seams near the horizon for perspective: with horizon 760 the
        // first falls at about 771 and the seventh at about 1018.
        const double y = horizon + (1080 - horizon) * std::pow(j / 8.0, 1.6);
        c.shape(R::stroke({{0, y}, {1920, y}}, 2), t.bottom, 0.45);
    }
    // Drawn after the seams so that this strip hides their upper ends and the join with the wall.
    c.shape({R::rect(0, horizon - 6, 1920, 10)}, t.wall, 0.9);
}

Backgrounds::Painting battle(int w, int h) {
    Canvas c(w, h);
    const Theme t{rgb("1a1222"), rgb("2a1c30"), rgb("0c0810"), rgb("120c16"), rgb("2a2030"), rgb("ff9a50"), 60};
    stage(c, t);
    c.shape(arcade(-100, 2020, 200, 760, 5, 0.7, 420), 1.0,
            [&](double x, double y) { return mix(t.wall, t.mid, 0.3 * fbm(x / 50, y / 50, 61)); });
    c.glow(960, 600, 700, t.light, 0.12, 0.6);
    floor_plane(c, t, 760);
    for (double x : {180.0, 1740.0}) lantern(c, x, 0, 300, 46, rgb("0a070c"), t.light, 1.0);
    c.fog(760, 90, rgb("3a2a40"), 0.5, 62);
    return c.finish(0.6, 3);
}

// Floors 1-2: the vault and kennels below the tower. Sewer arches, water, rusted grates.
Backgrounds::Painting battle_1(int w, int h) {
    Canvas c(w, h);
    const Theme t{rgb("10161a"), rgb("1c2a2c"), rgb("080c0e"), rgb("0c1214"), rgb("1c2624"), rgb("9adf9a"), 70};
    stage(c, t);
    c.shape(arcade(-200, 2120, 120, 800, 3, 0.78, 430), 1.0, [&](double x, double y) {
        const double n = fbm(x / 40, y / 26, 71);  // brick courses
        // The integer part alternates courses of 38 units: y = 400 is in course 10 and adds
        // nothing, y = 440 is in course 11 and adds 0.2.
        return mix(t.wall, rgb("1a2020"), 0.5 * n + 0.2 * (int(y / 38) % 2));
    });
    // The grate at the back of the central tunnel.
    for (int i = 0; i < 9; ++i) c.shape(R::stroke({{800 + i * 40.0, 460}, {800 + i * 40.0, 800}}, 7), rgb("0a0e0e"));
    c.glow(960, 560, 500, t.light, 0.16);
    floor_plane(c, t, 800);
    // A sluggish channel of water with glints.
    c.shape({R::rect(0, 880, 1920, 70)}, 1.0,
            [&](double x, double y) { return mix(rgb("0e1c1e"), rgb("2c4a44"), 0.6 * fbm(x / 120, y / 8, 72)); });
    for (int i = 0; i < 40; ++i) {
        // The second argument of hash picks an independent number for the same glint. The heights
        // span 890 to 940, inside the channel painted from 880 to 950.
        const double x = hash(i, 1, 73) * 1920, y = 890 + hash(i, 2, 73) * 50;
        c.shape(R::stroke({{x, y}, {x + 30 + 40 * hash(i, 3, 73), y}}, 2), rgb("6a9a8a"), 0.35);
    }
    c.fog(820, 120, rgb("2a3c38"), 0.55, 74);
    for (double x : {420.0, 1500.0}) lantern(c, x, 0, 220, 36, rgb("060909"), t.light, 0.8);
    return c.finish(0.6, 4);
}

// Floors 3-4: the lantern hall and the moth gallery. Warm lamps hanging in a tall hall.
Backgrounds::Painting battle_2(int w, int h) {
    Canvas c(w, h);
    const Theme t{rgb("1c1010"), rgb("3a2218"), rgb("0e0808"), rgb("160c0c"), rgb("2c1c16"), rgb("ffb060"), 80};
    stage(c, t);
    // Tall columns.
    for (int i = 0; i < 6; ++i) {
        const double x = 40 + i * 370.0;
        c.shape({R::rect(x, 0, 120, 780), R::rect(x - 20, 740, 160, 40), R::rect(x - 20, 0, 160, 60)}, 1.0,
                [&](double px, double py) { return mix(t.wall, t.mid, 0.35 * fbm(px / 30, py / 90, 81)); });
    }
    c.glow(960, 400, 900, t.light, 0.1, 0.6);
    floor_plane(c, t, 780);
    // Lanterns at many heights; moths around the nearest.
    for (int i = 0; i < 9; ++i) {
        const double x = 120 + i * 215.0, len = 120 + 200 * hash(i, 0, 82);
        lantern(c, x, 0, len, 22 + 14 * hash(i, 1, 82), rgb("0c0606"), t.light, 0.7);
    }
    for (int i = 0; i < 26; ++i) {
        const double x = 300 + 1300 * hash(i, 4, 83), y = 200 + 300 * hash(i, 5, 83);
        // A moth's two wings turn about its body by this angle in opposite senses, so they open
        // like a V at varying widths.
        const double a = hash(i, 6, 83) * PI;
        c.shape({R::transform(R::ellipse(x - 7, y, 8, 4, 16), a, x, y),
                 R::transform(R::ellipse(x + 7, y, 8, 4, 16), -a, x, y)},
                rgb("d8c0a0"), 0.35);
    }
    c.fog(790, 100, rgb("4a2c20"), 0.45, 84);
    return c.finish(0.6, 5);
}

// Floors 5-6: the belfry and the ink archive. Bells hang in the dark among beams.
Backgrounds::Painting battle_3(int w, int h) {
    Canvas c(w, h);
    const Theme t{rgb("141020"), rgb("2a2238"), rgb("0a0810"), rgb("100c18"), rgb("221c2a"), rgb("c8b0ff"), 90};
    stage(c, t);
    // Timber frames and a great rose window.
    c.glow(960, 330, 420, rgb("8070c0"), 0.35);
    c.shape(R::ring(960, 330, 240, 220), rgb("0c0a12"));
    // The spokes end at radius 230, inside the rim's 220 to 240, so their ends disappear in it;
    // the hub drawn afterwards covers the crossing.
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * PI * i / 12;
        c.shape(R::stroke({{960, 330}, {960 + 230 * std::cos(a), 330 + 230 * std::sin(a)}}, 12), rgb("0c0a12"));
    }
    c.shape({R::circle(960, 330, 50, 48)}, rgb("0c0a12"));
    for (double y : {90.0, 640.0}) c.shape({R::rect(0, y, 1920, 34)}, rgb("0e0a14"));
    for (int i = 0; i < 5; ++i) {
        const double x = i * 480.0;
        c.shape({R::rect(x - 20, 0, 40, 800)}, rgb("0e0a14"));
        // The two braces run from the underside of the upper beam at 124 to the top of the lower
        // one at 640 and meet midway between neighbouring posts.
        c.shape(R::stroke({{x, 124}, {x + 240, 640}}, 22), rgb("0e0a14"));
        c.shape(R::stroke({{x + 480, 124}, {x + 240, 640}}, 22), rgb("0e0a14"));
    }
    // Bells at three sizes, their lips catching light.
    const std::vector<std::tuple<double, double, double>> bells = {
        {300, 180, 240}, {1620, 160, 260}, {720, 110, 150}, {1230, 120, 170}, {960, 560, 110}};
    for (const auto& [x, top, size] : bells) {
        c.shape(R::stroke({{x, 124}, {x, top}}, 8), rgb("0a0810"));
        // Names from a structured binding cannot be captured as such before C++20, hence the
        // copies made in the capture list.
        c.shape({bell(x, top, size, size * 0.95)}, 1.0, [&, x = x, top = top, size = size](double px, double py) {
            const double u = (px - x) / size, v = (py - top) / size;
            // Light comes from the left: at the top, u = -0.5 gives 0.95 and u = 0.5 gives 0.05,
            // and the factor 0.7 then limits how far the metal colour shows.
            return mix(rgb("15101c"), rgb("5a4a3a"), std::clamp(0.5 - u * 0.9 + v * 0.2, 0.0, 1.0) * 0.7);
        });
        c.shape({R::rect(x - size * 0.5, top + size * 0.9, size, size * 0.05)}, rgb("8a7050"), 0.6);
    }
    floor_plane(c, t, 800);
    c.fog(800, 110, rgb("2a2440"), 0.5, 94);
    return c.finish(0.6, 6);
}

// Floors 7-8: the drowned chapel and the hound stair. Flooded aisle, pointed windows, stairs.
Backgrounds::Painting battle_4(int w, int h) {
    Canvas c(w, h);
    const Theme t{rgb("0c1220"), rgb("162438"), rgb("060a10"), rgb("0a101a"), rgb("142030"), rgb("7fc8ff"), 100};
    stage(c, t);
    // Pointed windows with cold light.
    for (int i = 0; i < 5; ++i) {
        const double x = 200 + i * 380.0, top = 140;
        c.glow(x + 70, top + 220, 280, t.light, 0.18);
        Path win = {{x, top + 460}, {x, top + 130}};
        const Path l = R::quad({x, top + 130}, {x, top + 40}, {x + 70, top});
        const Path r = R::quad({x + 70, top}, {x + 140, top + 40}, {x + 140, top + 130});
        win.insert(win.end(), l.begin(), l.end());
        win.insert(win.end(), r.begin(), r.end());
        win.push_back({x + 140, top + 460});
        c.shape({R::solid(win)}, 1.0, [&](double px, double py) {
            return mix(rgb("3a6890"), rgb("101c2c"),
                       std::clamp((py - top) / 460 + 0.3 * fbm(px / 20, py / 20, 101), 0.0, 1.0));
        });
        c.shape(R::stroke({{x + 70, top + 10}, {x + 70, top + 460}}, 8), rgb("0a101a"));
        c.shape(R::stroke({{x, top + 250}, {x + 140, top + 250}}, 8), rgb("0a101a"));
    }
    // The hound stair climbing away on the left.
    c.shape({stairs(600, 820, 10, 64, 40, -1, 1080)}, 1.0,
            [&](double px, double py) { return mix(rgb("0c1420"), rgb("1c2a3c"), 0.5 * fbm(px / 40, py / 40, 102)); });
    // Its banister, posts on every other step.
    c.shape(R::stroke({{600, 730}, {-40, 330}}, 8), rgb("0a101a"));
    for (int i = 0; i <= 10; i += 2) c.shape({R::rect(600 - 64 * i - 3, 730 - 40 * i, 6, 90)}, rgb("0a101a"));
    floor_plane(c, t, 820);
    // Floodwater over the aisle: a dark mirror with streaks of the windows' light.
    c.shape({R::rect(0, 860, 1920, 220)}, 0.75,
            [&](double px, double py) { return mix(rgb("0a1624"), rgb("1e3850"), 0.5 * fbm(px / 200, py / 10, 103)); });
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 6; ++k) {
            // Streaks start up to 60 units to the right of a point 40 units inside each window's
            // left edge, so they lie beneath the windows they reflect.
            const double x = 240 + i * 380.0 + 60 * hash(i, k, 104), y = 880 + k * 30;
            c.shape(R::stroke({{x, y}, {x + 50 + 30 * hash(k, i, 105), y}}, 3), rgb("5a90b8"), 0.3);
        }
    c.fog(840, 130, rgb("1c3048"), 0.5, 106);
    return c.finish(0.6, 7);
}

// Floors 9-10: the gear crypt and the clockface. Gears turning behind a giant dial.
Backgrounds::Painting battle_5(int w, int h) {
    Canvas c(w, h);
    const Theme t{rgb("1c0c10"), rgb("3a1a18"), rgb("0e0606"), rgb("140808"), rgb("2a1412"), rgb("ff6a3a"), 110};
    stage(c, t);
    c.glow(960, 380, 800, t.light, 0.14, 0.7);
    // The dial, seen from behind: its numerals are the wrong way round in the glass.
    c.shape({R::circle(960, 380, 330, 160)}, 1.0, [&](double px, double py) {
        return mix(
            rgb("5a2a1c"), rgb("24100c"),
            std::clamp(std::hypot(px - 960, py - 380) / 330 + 0.25 * fbm(px / 30, py / 30, 111) - 0.2, 0.0, 1.0));
    });
    c.shape(R::ring(960, 380, 340, 310), rgb("120606"));
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * PI * i / 12;
        // One bar at the twelve o'clock position, turned about the dial's centre. It spans radii
        // 250 to 300, just inside the ring that starts at 310.
        c.shape({R::transform(R::rect(954, 380 - 300, 12, 50), a, 960, 380)}, rgb("120606"));
    }
    c.shape(R::stroke({{960, 380}, {960 - 150, 380 - 170}}, 16), rgb("120606"));
    c.shape(R::stroke({{960, 380}, {960 + 230, 380 + 40}}, 10), rgb("120606"));
    c.shape({R::circle(960, 380, 26, 32)}, rgb("120606"));
    // Gears in front, at the edges, at two depths.
    const std::vector<std::tuple<double, double, double, int, double>> gears = {
        {180, 260, 230, 14, 0.1},  {430, 560, 140, 10, 0.3}, {1720, 300, 260, 16, 0.05},
        {1480, 640, 130, 10, 0.4}, {120, 720, 120, 9, 0.2},  {1840, 760, 150, 11, 0.0}};
    for (size_t i = 0; i < gears.size(); ++i) {
        const auto& [x, y, r, n, turn] = gears[i];
        // Depth follows the position in the list: odd entries are lit fully and even ones at three
        // quarters. Inserting a gear in the middle swaps the shading of those after it.
        const double near = i % 2 ? 1.0 : 0.75;
        c.shape(gear(x, y, r, n, turn), 1.0, [&, x = x, y = y, r = r, near](double px, double py) {
            // Shades along the diagonal: 0.6 r up and left of the centre gives 0.98, the opposite
            // point 0.02.
            const double lit = std::clamp(0.5 - ((px - x) + (py - y)) / (2.5 * r), 0.0, 1.0);
            return mix(rgb("100606"), rgb("4a2418"), lit * 0.6 * near);
        });
    }
    floor_plane(c, t, 820);
    c.fog(820, 110, rgb("3a1a14"), 0.5, 112);
    c.glow(960, 1080, 900, rgb("ff4020"), 0.1, 0.3);
    return c.finish(0.6, 8);
}
}  // namespace

// Built once on first use. A name listed here needs its branch in paint, which compares the same
// strings.
const std::vector<std::string>& Backgrounds::NAMES() {
    static const std::vector<std::string> names = {"title",    "map",      "battle",   "battle_1",
                                                   "battle_2", "battle_3", "battle_4", "battle_5"};
    return names;
}

Backgrounds::Painting Backgrounds::paint(const std::string& name, int width, int height) {
    // Stops before a Canvas is made: a negative side would turn into an enormous buffer size.
    if (width <= 0 || height <= 0) return {};
    if (name == "title") return title(width, height);
    if (name == "map") return map_scene(width, height);
    if (name == "battle") return battle(width, height);
    if (name == "battle_1") return battle_1(width, height);
    if (name == "battle_2") return battle_2(width, height);
    if (name == "battle_3") return battle_3(width, height);
    if (name == "battle_4") return battle_4(width, height);
    if (name == "battle_5") return battle_5(width, height);
    return {};
}

// An unknown name or a size of zero or less arrives here as a default Painting and goes through
// the same steps.
Image Backgrounds::make(const std::string& name, int width, int height) {
    Painting p = paint(name, width, height);
    p.grain.apply(p.picture);
    // The explicit move is needed because a member of a local object is not moved implicitly on
    // return.
    return std::move(p.picture);
}
