/*
 * Draws the interface icons and the desktop icon as vector figures on a 100 x 100 grid, so one
 * design serves any size. A table maps names to drawing functions; Icons::make finds the entry,
 * wraps a new image in a Pen and lets the function draw through it. The Pen scales figures to
 * pixels, adds ink rims and top light, and holds a zoom that the room medallion switches on for
 * what follows. Later figures cover earlier ones, so the order of calls matters inside a drawing.
 * The desktop icon has its own entry point and a simplified form for small sizes.
 */
#include "assetgen/icons.hpp"

#include "assetgen/raster.hpp"

#include <cmath>
#include <functional>
#include <map>

namespace {
constexpr double PI = 3.14159265358979323846;

// The interface palette, and the one dark ink every outline is drawn in.
const Color INK_LINE = Color::hex("140d18");
// These colours are computed when the program starts, so static initialisers in other source files
// must not rely on them being ready.
const Color CREAM = Color::hex("efe7dc");
const Color GOLD = Color::hex("e9b949");
const Color ACCENT = Color::hex("e0284f");
const Color COLD = Color::hex("7fd8ff");
const Color STEEL = Color::hex("b8c4d8");
const Color VIOLET_DARK = Color::hex("241a2d");
const Color HOLLOW = Color::hex("0b0810");

// Icons are designed on a 100 x 100 grid; a pen scales it to the image and keeps the outline
// weight the same for every icon.
class Pen {
public:
    // The raster draws into the caller's image, which therefore has to outlive the pen. k_ is the
    // number of pixels per grid unit: 0.32 for a 32 pixel icon.
    Pen(Image& img, int size) : r_(img), k_(size / 100.0) {}

    // Rim weight in grid units; at 32 pixels it comes to 2.24 pixels.
    static constexpr double LINE = 7.0;

    /// Figure with an ink rim, filled top-lit: lighter at y0, darker at y1 (grid units).
    void ink(const Shape& s, Color c, double y0 = 0, double y1 = 100, double line = LINE) {
        // The figure is zoomed and scaled, but the rim is multiplied by k_ alone, so outlines keep
        // their weight inside a zoomed medallion.
        r_.ink(scaled(s), lit(c, y0, y1), INK_LINE, line * k_);
    }
    void ink(const Path& p, Color c, double y0 = 0, double y1 = 100, double line = LINE) {
        ink(Shape{p}, c, y0, y1, line);
    }
    /// Plain fill without a rim, for details drawn on top of a figure.
    void fill(const Shape& s, Color c) { r_.fill(scaled(s), c); }
    void fill(const Path& p, Color c) { fill(Shape{p}, c); }
    // y0 and y1 are the top and bottom of the shading, in the same unzoomed grid units as the
    // figure; they do not clip anything.
    void fill_lit(const Shape& s, Color c, double y0, double y1) { r_.fill(scaled(s), lit(c, y0, y1)); }
    /// An open ink line of width w (grid units).
    void line(const Path& p, double w, Color c = INK_LINE, bool closed = false) {
        // The stroke becomes an ordinary shape before scaling, so unlike an ink rim its width
        // grows with the zoom: 1.6 is drawn as 1.82 at a zoom of 1.14.
        fill(Raster::stroke(p, w, closed), c);
    }
    /// A soft white gloss: light catching the upper left of a figure.
    void gloss(const Path& p, double alpha = 0.35) { fill(p, Color(1, 1, 1, static_cast<float>(alpha))); }

    /// Later figures drawn enlarged by z about the centre of the grid.
    void zoom(double z) { zoom_ = z; }

    // Returns a function that the raster calls with pixel positions. The values it needs are
    // copied in, so it holds no reference to the pen.
    Paint lit(Color c, double y0, double y1) const {
        const double k = k_;
        // Moves the shading limits along with the zoomed figure: at 1.14 a top of 20 becomes 50 -
        // 30 * 1.14 = 15.8.
        y0 = 50 + (y0 - 50) * zoom_;
        y1 = 50 + (y1 - 50) * zoom_;
        return [c, y0, y1, k](double, double y) {
            // The divisor is at least one grid unit, which covers equal or reversed limits.
            // Outside the range the shade stays at its end value.
            const double t = std::clamp((y / k - y0) / std::max(1.0, y1 - y0), 0.0, 1.0);
            // The plain colour appears at the middle. A quarter of the way down, t = 0.25 gives a
            // lightening of 0.28 * 0.25 * 2 = 0.14; at the bottom the darkening reaches 0.32.
            return t < 0.5 ? c.lightened(static_cast<float>(0.28 * (0.5 - t) * 2))
                           : c.darkened(static_cast<float>(0.32 * (t - 0.5) * 2));
        };
    }

private:
    Shape scaled(const Shape& s) const {
        // Zoom first, about the grid's centre, then scale to pixels about the origin. Reversed,
        // the point (50, 50) would no longer be the centre of the picture.
        return Raster::transform(Raster::transform(s, 0, 50, 50, zoom_), 0, 0, 0, k_);
    }
    Raster r_;
    double k_;
    // Applies from the moment it is set until the pen is gone; each icon gets a new pen, so it
    // does not carry over to the next one.
    double zoom_ = 1.0;
};

using R = Raster;

// Takes degrees, while the raster works in radians. The default pivot is the grid's centre, so
// parts turned by the same angle keep their places relative to one another.
Path rot(const Path& p, double deg, double cx = 50, double cy = 50) {
    return R::transform(p, deg * PI / 180.0, cx, cy);
}
Shape rot(const Shape& s, double deg, double cx = 50, double cy = 50) {
    return R::transform(s, deg * PI / 180.0, cx, cy);
}
// With the default scale this is a plain shift; cx and cy matter just as the fixed point of the
// scaling.
Path moved(const Path& p, double dx, double dy, double scale = 1.0, double cx = 50, double cy = 50) {
    return R::transform(p, 0, cx, cy, scale, dx, dy);
}
Shape moved(const Shape& s, double dx, double dy, double scale = 1.0, double cx = 50, double cy = 50) {
    return R::transform(s, 0, cx, cy, scale, dx, dy);
}

// ---- shared figures --------------------------------------------------------------------------

// A flame of three tongues, tip up, filling roughly 20..88 in y.
Path flame(double cx, double base, double h, double w) {
    const double top = base - h;
    Path f;
    // Chains curve segments into one outline. Each segment starts at the point where the one
    // before it ends, so moving a joint means changing it in two neighbouring calls.
    auto add = [&](const Path& seg) { f.insert(f.end(), seg.begin(), seg.end()); };
    add(R::quad({cx, base}, {cx - w * 0.75, base}, {cx - w * 0.55, base - h * 0.45}));
    add(R::quad({cx - w * 0.55, base - h * 0.45}, {cx - w * 0.45, base - h * 0.7}, {cx - w * 0.28, base - h * 0.72}));
    add(R::quad({cx - w * 0.28, base - h * 0.72}, {cx - w * 0.3, base - h * 0.5}, {cx - w * 0.1, base - h * 0.5}));
    // Rises to the main tip. The side tongues stay lower, at 0.72 h on the left and 0.68 h on the
    // right, with notches at about half height between them.
    add(R::quad({cx - w * 0.1, base - h * 0.5}, {cx - w * 0.3, base - h * 0.85}, {cx, top}));
    add(R::quad({cx, top}, {cx + w * 0.35, base - h * 0.7}, {cx + w * 0.22, base - h * 0.45}));
    add(R::quad({cx + w * 0.22, base - h * 0.45}, {cx + w * 0.42, base - h * 0.52}, {cx + w * 0.45, base - h * 0.68}));
    add(R::quad({cx + w * 0.45, base - h * 0.68}, {cx + w * 0.8, base - h * 0.35}, {cx + w * 0.5, base - h * 0.12}));
    add(R::quad({cx + w * 0.5, base - h * 0.12}, {cx + w * 0.3, base}, {cx, base}));
    return R::solid(f);
}

// A teardrop, point up.
Path drop(double cx, double cy, double r, double h) {
    // (cx, cy) is the centre of the round part and h the distance from there up to the point, so
    // the whole drop is h + r tall: a radius of 27 and h of 52 at y = 62 span 10 to 89.
    Path d;
    const Path left = R::quad({cx, cy - h}, {cx - r * 0.35, cy - h * 0.35}, {cx - r, cy});
    d.insert(d.end(), left.begin(), left.end());
    for (int i = 1; i < 24; ++i) {
        // Sweeps the lower half from left to right: at i = 12 the angle is 1.5 PI and the point is
        // (cx, cy + r). Both ends are left to the side curves, which already contain them.
        const double a = PI + PI * i / 24.0;
        d.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
    }
    const Path right = R::quad({cx + r, cy}, {cx + r * 0.35, cy - h * 0.35}, {cx, cy - h});
    d.insert(d.end(), right.begin(), right.end());
    return R::solid(d);
}

// Samples the well-known parametric heart curve, 32 units wide before scaling by s.
Path heart(double cx, double cy, double s) {
    Path h;
    for (int i = 0; i < 96; ++i) {
        const double t = 2 * PI * i / 96.0;
        const double x = 16 * std::pow(std::sin(t), 3);
        // Positive is up here, hence the minus sign when the point is stored. t = 0 gives 5, the
        // dip between the lobes, and t = PI gives -17, the tip; with s = 2.6 and cy = 50 they land
        // at 37 and 94.2.
        const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        h.push_back({cx + x * s, cy - y * s});
    }
    return R::solid(h);
}

// The medallion every map room sits in: a dark disc, a rim in the room's colour.
void medallion(Pen& p, Color c, bool double_rim = false) {
    // The frame itself is drawn at the pen's current zoom, and the function ends by enlarging what
    // comes later. It must therefore run before the picture inside and after anything meant to
    // keep its size.
    p.ink(R::circle(50, 50, 45, 96), VIOLET_DARK, 5, 95);
    p.fill(R::ring(50, 50, 44, 39.5), c.darkened(0.15f));
    p.fill(R::ring(50, 50, 44, 42), c.lightened(0.2f));
    p.fill(Shape{R::arc_band(50, 50, 39.5, 44, PI * 1.05, PI * 1.6)}, Color(1, 1, 1, 0.25f));
    // Overlaps the inner edge of the coloured rim at 39.5, so a dark line separates rim and disc
    // with no gap between them.
    p.fill(R::ring(50, 50, 39.7, 38.3), INK_LINE.at_alpha(0.8f));
    if (double_rim) p.fill(R::ring(50, 50, 36, 34.8), c.at_alpha(0.6f));
    // The picture inside reads better a little larger than drawn.
    p.zoom(1.14);
}

// ---- room icons ------------------------------------------------------------------------------

void map_exit(Pen& p) {
    const Color c = Color::hex("9d8fa8");
    medallion(p, c);
    // An arched doorway with stairs climbing through it.
    Path arch = {{34, 74}, {34, 44}};
    // Half circle of radius 16 about (50, 44), so the crown lies at 28, the value passed as the
    // top of the shading.
    for (int i = 0; i <= 24; ++i) arch.push_back({50 - 16 * std::cos(PI * i / 24), 44 - 16 * std::sin(PI * i / 24)});
    arch.push_back({66, 74});
    p.ink(R::solid(arch), c.lightened(0.35f), 28, 74);
    Path inner = {{40, 74}, {40, 46}};
    for (int i = 0; i <= 24; ++i) inner.push_back({50 - 10 * std::cos(PI * i / 24), 46 - 10 * std::sin(PI * i / 24)});
    inner.push_back({60, 74});
    // The dark opening goes over the frame and under the steps, which are filled next and leave
    // its upper part visible.
    p.fill(R::solid(inner), HOLLOW);
    Path steps = {{40, 74}, {40, 68}, {45, 68}, {45, 62}, {50, 62}, {50, 56}, {55, 56}, {55, 50}, {60, 50}, {60, 74}};
    p.fill(R::solid(steps), c.lightened(0.1f));
    // Repeats the stepped edge of the polygon above as an open line, without the sides and the
    // floor; the two lists have to change together.
    p.line({{40, 68}, {45, 68}, {45, 62}, {50, 62}, {50, 56}, {55, 56}, {55, 50}, {60, 50}}, 1.6);
    p.line({{28, 75}, {72, 75}}, 4.5);
}

void map_fight(Pen& p) {
    const Color c = Color::hex("e8dcc8");
    medallion(p, c);
    // Crossed swords, drawn small enough to sit inside the rim.
    auto small_sword = [&p, c](double deg) {
        // The parts are drawn upright at full grid size, shrunk about the centre by this factor
        // and then turned, so they stay aligned.
        const double s = 0.62;
        Path b = moved({{50, 10}, {55, 20}, {55, 62}, {45, 62}, {45, 20}}, 0, 2, s);
        Path guard = moved(R::rounded(34, 61, 32, 7, 3), 0, 2, s);
        Path grip = moved(R::rect(46.5, 67, 7, 15), 0, 2, s);
        Path pommel = moved(R::circle(50, 85, 5.5, 32), 0, 2, s);
        p.ink(rot(grip, deg), Color::hex("6b4a35"), 55, 75, 5);
        p.ink(rot(pommel, deg), GOLD, 70, 80, 5);
        // The shading limits are not turned with the blade: light still falls from the top of the
        // picture, whichever way the sword leans.
        p.ink(rot(b, deg), c.lightened(0.3f), 25, 65, 5);
        p.fill(rot(moved(Path{{50, 14}, {51.5, 20}, {51.5, 59}, {50, 59}}, 0, 2, s), deg), Color(1, 1, 1, 0.6f));
        // Inked last because it covers the joint between blade and grip.
        p.ink(rot(guard, deg), GOLD, 60, 66, 5);
    };
    // The sword drawn second lies on top where the two cross.
    small_sword(-42);
    small_sword(42);
}

void map_elite(Pen& p) {
    const Color c = Color::hex("ff4d5e");
    medallion(p, c, true);
    // A horned skull.
    Path horn_l = R::solid({{37, 40}, {26, 34}, {20, 20}, {30, 28}, {42, 34}});
    Path horn_r = R::solid({{63, 40}, {74, 34}, {80, 20}, {70, 28}, {58, 34}});
    // Horns go first so that the skull, inked over them, hides their roots.
    p.ink(horn_l, CREAM.darkened(0.1f), 20, 40, 5);
    p.ink(horn_r, CREAM.darkened(0.1f), 20, 40, 5);
    // Cranium and jaw overlap and are passed as one shape, so they are inked in a single call and
    // not as two separate parts.
    Shape skull = {R::circle(50, 47, 15, 64), R::rounded(41, 52, 18, 16, 4)};
    p.ink(skull, CREAM, 32, 68, 5);
    p.fill(R::circle(44, 48, 4.2, 32), c.darkened(0.5f));
    p.fill(R::circle(56, 48, 4.2, 32), c.darkened(0.5f));
    p.fill(R::circle(44, 48, 1.8, 16), c.lightened(0.3f));
    p.fill(R::circle(56, 48, 1.8, 16), c.lightened(0.3f));
    p.fill(R::solid({{50, 53}, {52.5, 58}, {47.5, 58}}), INK_LINE);
    for (int i = 0; i < 3; ++i) p.line({{45.5 + 4.5 * i, 62}, {45.5 + 4.5 * i, 67.5}}, 1.6);
}

void map_rest(Pen& p) {
    const Color c = Color::hex("ffb648");
    medallion(p, c);
    // A candle on a dish.
    p.ink(R::ellipse(50, 72, 18, 5, 48), Color::hex("8a6a4a"), 67, 77, 5);
    Path body = R::solid({{42, 72}, {42, 44}, {45, 42.5}, {50, 44}, {55, 42}, {58, 44}, {58, 72}});
    // Inked after the dish, so the candle's foot stands in front of it.
    p.ink(body, CREAM, 42, 72, 5);
    p.fill(R::solid({{54, 44}, {56.5, 43}, {56.5, 53}, {55, 55}, {54, 53}}), Color(1, 1, 1, 0.7f));
    p.line({{50, 43}, {50, 38}}, 1.8);
    // The drop's round end reaches down to 38.5 and so covers the top of the wick at 38.
    p.ink(drop(50, 32, 6.5, 17), c, 15, 38, 5);
    p.fill(drop(50, 34, 3, 8), Color::hex("fff1c2"));
}

void map_event(Pen& p) {
    const Color c = Color::hex("b48cff");
    medallion(p, c);
    // A question mark, drawn as a thick stroke with an ink edge.
    Path q;
    // Sweeps 1.35 PI from just past the left side over the top and round to the lower right,
    // ending at about (53.4, 48.5), where the tail takes over.
    for (int i = 0; i <= 28; ++i) {
        const double a = PI * 1.05 + PI * 1.35 * i / 28;
        q.push_back({50 + 11 * std::cos(a), 38 + 11 * std::sin(a)});
    }
    const Path tail = R::quad(q.back(), {50, 50}, {50, 58});
    // The tail's first point equals the last one of the arc and is skipped, so the stroke meets no
    // zero-length piece at the joint.
    q.insert(q.end(), tail.begin() + 1, tail.end());
    // The outline is a wider stroke underneath: 13 against 7.5 leaves 2.75 units of ink on either
    // side. Both ink parts are laid before the coloured ones so that neither covers the colour.
    p.fill(R::stroke(q, 13), INK_LINE);
    p.fill(R::circle(50, 70, 6.5, 32), INK_LINE);
    Shape mark = R::stroke(q, 7.5);
    p.fill_lit(mark, c.lightened(0.35f), 25, 60);
    p.fill_lit(Shape{R::circle(50, 70, 3.7, 32)}, c.lightened(0.35f), 66, 74);
}

void map_shop(Pen& p) {
    const Color c = Color::hex("ffd36b");
    medallion(p, c);
    // A tied purse with a coin in front.
    Path sack;
    const Path left = R::quad({44, 38}, {22, 52}, {32, 70});
    const Path bottom = R::quad({32, 70}, {50, 80}, {68, 70});
    const Path right = R::quad({68, 70}, {78, 52}, {56, 38});
    // The three curves run down the left, along the bottom and up the right, end to end; another
    // order would make the outline cross itself.
    for (const Path* seg : {&left, &bottom, &right}) sack.insert(sack.end(), seg->begin(), seg->end());
    p.ink(R::solid(sack), Color::hex("9b6b3f"), 38, 78, 5);
    p.ink(R::solid({{42, 40}, {38, 26}, {46, 31}, {50, 25}, {54, 31}, {62, 26}, {58, 40}}), Color::hex("b8834f"), 25,
          40, 5);
    // The tie sits over the seam between sack and gathered top, so it has to follow both.
    p.ink(R::rounded(41, 37, 18, 5, 2), ACCENT, 37, 42, 4);
    p.ink(R::circle(57, 63, 10, 48), c, 53, 73, 5);
    p.fill(R::ring(57, 63, 7, 5.6), c.darkened(0.35f));
    p.fill(R::star(57, 63, 4.5, 2, 4), c.darkened(0.35f));
}

void map_treasure(Pen& p) {
    const Color c = Color::hex("f2c14e");
    medallion(p, c);
    // A chest with a rounded lid, gold bands and a lock.
    const Color wood = Color::hex("8a4f2e");
    p.ink(R::rect(28, 50, 44, 22), wood, 50, 72, 5);
    Path lid = {{28, 50}, {28, 42}};
    // A flattened half circle, 22 wide and 10 high on each side of (50, 42), which puts the top of
    // the lid at 32.
    for (int i = 0; i <= 16; ++i) lid.push_back({50 - 22 * std::cos(PI * i / 16), 42 - 10 * std::sin(PI * i / 16)});
    lid.push_back({72, 50});
    p.ink(R::solid(lid), wood.lightened(0.15f), 32, 50, 5);
    // The bands run over lid and box alike, so they come after both; the line between the two is
    // then drawn across them.
    p.fill(R::rect(34, 33.5, 5, 38.5), c);
    p.fill(R::rect(61, 33.5, 5, 38.5), c);
    p.line({{28, 50}, {72, 50}}, 2.2);
    p.ink(R::rounded(45, 46, 10, 12, 2), c.lightened(0.2f), 46, 58, 4);
    p.fill(R::circle(50, 51, 1.8, 16), INK_LINE);
    p.fill(R::rect(49.3, 51, 1.4, 4), INK_LINE);
}

void map_guardian(Pen& p) {
    const Color c = Color::hex("ff3d5a");
    // Spikes behind the medallion: the floor's master.
    p.ink(R::star(50, 50, 50, 38, 12, PI / 12), c.darkened(0.35f), 0, 100, 5);
    // Comes after the spikes: the disc of radius 45 hides their inner part and leaves five units
    // of each point showing, and the zoom set here does not enlarge them beyond the image.
    medallion(p, c, true);
    // A crowned, horned mask with burning eyes.
    p.ink(R::solid({{34, 38}, {22, 26}, {24, 14}, {30, 24}, {42, 32}}), CREAM.darkened(0.15f), 14, 38, 5);
    p.ink(R::solid({{66, 38}, {78, 26}, {76, 14}, {70, 24}, {58, 32}}), CREAM.darkened(0.15f), 14, 38, 5);
    Path face = R::solid({{33, 36}, {67, 36}, {68, 52}, {60, 68}, {50, 74}, {40, 68}, {32, 52}});
    p.ink(face, Color::hex("3b2c46").lightened(0.25f), 36, 74, 5);
    // Covers the upper edge of the face as well as the ends of the horns, which is why it follows
    // them.
    p.ink(R::solid({{36, 38}, {38, 26}, {44, 32}, {50, 22}, {56, 32}, {62, 26}, {64, 38}}), GOLD, 22, 38, 5);
    p.fill(R::solid({{38, 47}, {47, 50}, {45, 54}, {39, 52}}), c.lightened(0.1f));
    p.fill(R::solid({{62, 47}, {53, 50}, {55, 54}, {61, 52}}), c.lightened(0.1f));
    p.fill(R::solid({{42, 61}, {58, 61}, {55, 64}, {45, 64}}), INK_LINE);
    p.fill(R::solid({{45, 61}, {47, 66}, {49, 61}}), CREAM);
    p.fill(R::solid({{51, 61}, {53, 66}, {55, 61}}), CREAM);
}

// ---- sins ------------------------------------------------------------------------------------

void sin_wrath(Pen& p, Color c) {
    // The same flame twice; the inner one is lower, narrower and starts higher up, so the dark
    // colour surrounds it on all sides.
    p.ink(flame(50, 90, 80, 62), c, 12, 90);
    p.fill(flame(50, 84, 38, 30), c.lightened(0.45f));
}

void sin_lust(Pen& p, Color c) {
    p.ink(heart(50, 50, 2.6), c, 14, 90);
    p.gloss(R::transform(R::ellipse(34, 34, 9, 5, 32), -0.7, 34, 34));
}

void sin_sloth(Pen& p, Color c) {
    // The crescent is a disc with a second, offset disc cut out of it. The hole reaches beyond the
    // first disc on the upper right, which opens the shape there.
    Shape moon = {R::circle(48, 52, 36, 96), R::hole(R::circle(64, 42, 30, 96))};
    p.ink(moon, c, 16, 88);
    p.line({{66, 60}, {76, 60}, {66, 70}, {76, 70}}, 3.2);
    p.line({{78, 34}, {85, 34}, {78, 41}, {85, 41}}, 2.6);
}

void sin_gluttony(Pen& p, Color c) {
    // An apple with a bite taken out of it.
    Shape apple = {R::circle(40, 58, 25, 72), R::circle(60, 58, 25, 72), R::hole(R::circle(86, 52, 11, 48))};
    p.ink(Shape{R::solid({{49, 34}, {47, 22}, {52, 14}, {55, 16}, {52, 24}, {53, 34}})}, Color::hex("6b4a35"), 14, 34,
          6);
    // Two overlapping circles make the body. The bite, of radius 11 at x = 86, starts at 75 and
    // the fruit ends at 85, so it cuts ten units deep. The stem was inked first, and its foot
    // vanishes behind the fruit.
    p.ink(apple, c, 33, 83);
    p.ink(R::solid(R::quad({54, 26}, {66, 12}, {78, 18})), c.darkened(0.2f), 12, 26, 6);
    p.gloss(R::ellipse(32, 50, 6, 10, 32));
}

void sin_gloom(Pen& p, Color c) {
    p.ink(drop(50, 62, 28, 56), c, 8, 90);
    p.gloss(R::transform(R::ellipse(40, 62, 5, 11, 32), 0.3, 40, 62));
}

void sin_pride(Pen& p, Color c) {
    Path crown = R::solid({{14, 76}, {10, 30}, {32, 50}, {50, 20}, {68, 50}, {90, 30}, {86, 76}});
    p.ink(crown, c, 20, 80);
    p.ink(R::rounded(14, 72, 72, 12, 3), c.darkened(0.15f), 72, 84);
    // The balls sit two units above the crown's three points, the middle one higher like its
    // point.
    for (double x : {10.0, 50.0, 90.0}) p.ink(R::circle(x, x == 50.0 ? 18 : 28, 6, 32), GOLD, 12, 34, 5);
    p.fill(R::star(50, 58, 7, 3, 4), Color(1, 1, 1, 0.75f));
}

void sin_envy(Pen& p, Color c) {
    Path eye;
    const Path top = R::quad({8, 50}, {50, 12}, {92, 50}, 24);
    const Path bottom = R::quad({92, 50}, {50, 88}, {8, 50}, 24);
    eye.insert(eye.end(), top.begin(), top.end());
    // Both corners of the eye are already in the upper lid, so the lower one leaves out its first
    // and last point.
    eye.insert(eye.end(), bottom.begin() + 1, bottom.end() - 1);
    p.ink(R::solid(eye), CREAM.darkened(0.05f), 25, 75);
    p.ink(R::circle(50, 50, 17, 64), c, 33, 67, 5);
    p.fill(R::ellipse(50, 50, 4.5, 12, 32), INK_LINE);
    p.gloss(R::circle(44, 44, 4, 24), 0.7);
}

// ---- coins -----------------------------------------------------------------------------------

void coin(Pen& p, bool heads) {
    p.ink(R::circle(50, 50, 45, 120), GOLD.darkened(0.15f), 5, 95);
    p.fill_lit(Shape{R::circle(50, 50, 37, 120)}, GOLD.lightened(0.1f), 13, 87);
    p.fill(R::ring(50, 50, 37.5, 35.5), INK_LINE.at_alpha(0.55f));
    // Beads lie at radius 41, midway between the inner field, which ends at 37, and the coin's
    // edge at 45.
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * PI * i / 24;
        p.fill(R::circle(50 + 41 * std::cos(a), 50 + 41 * std::sin(a), 1.4, 12), GOLD.darkened(0.45f));
    }
    const Color emboss = GOLD.darkened(0.42f);
    if (heads) {
        // A copy shifted by 1.5 units and half transparent goes underneath and serves as the
        // shadow of the raised star; tails does the same with its moon.
        p.fill(R::star(51.5, 51.5, 26, 10, 8), emboss.at_alpha(0.5f));
        p.fill(R::star(50, 50, 26, 10, 8), emboss);
        p.fill(R::star(50, 50, 19, 8.5, 8), GOLD.lightened(0.45f));
        p.fill(R::circle(50, 50, 6, 32), emboss);
    } else {
        Shape moon = {R::circle(47, 50, 22, 72), R::hole(R::circle(57, 44, 19, 72))};
        p.fill(moved(moon, 1.5, 1.5), emboss.at_alpha(0.5f));
        p.fill(moon, emboss);
        p.fill(R::star(64, 62, 6, 2.5, 4), emboss);
    }
    p.gloss(R::arc_band(50, 50, 38, 44, PI * 1.1, PI * 1.55), 0.45);
}

// ---- kinds and damage types --------------------------------------------------------------------

void guard(Pen& p) {
    Path shield;
    const Path right = R::quad({84, 24}, {86, 66}, {50, 92});
    const Path left = R::quad({50, 92}, {14, 66}, {16, 24});
    shield.push_back({16, 16});
    shield.push_back({84, 16});
    // The top corners come first, then the right curve down to the point and the left one up
    // again, which keeps the outline in one direction round the shield.
    shield.insert(shield.end(), right.begin(), right.end());
    shield.insert(shield.end(), left.begin(), left.end());
    p.ink(R::solid(shield), GOLD, 14, 92);
    Path inner;
    const Path r2 = R::quad({76, 28}, {77, 62}, {50, 83});
    const Path l2 = R::quad({50, 83}, {23, 62}, {24, 28});
    inner.push_back({24, 23});
    inner.push_back({76, 23});
    inner.insert(inner.end(), r2.begin(), r2.end());
    inner.insert(inner.end(), l2.begin(), l2.end());
    p.fill_lit(Shape{R::solid(inner)}, STEEL, 22, 84);
    p.fill(R::solid({{46, 23}, {54, 23}, {54, 82}, {50, 84}, {46, 82}}), ACCENT.darkened(0.1f));
    p.fill(R::rect(24, 42, 52, 8), ACCENT.darkened(0.1f));
    p.gloss(R::solid({{27, 26}, {43, 26}, {43, 40}, {27, 40}}), 0.3);
}

void evade(Pen& p) {
    // A figure's dodge: a curved arrow swinging aside, with speed streaks.
    Path arc;
    for (int i = 0; i <= 30; ++i) {
        // Follows an ellipse about (58, 66) from the left, over the top, to about (82, 45) on the
        // right.
        const double a = PI * 0.95 + PI * 0.85 * i / 30;
        arc.push_back({58 + 30 * std::cos(a), 66 + 36 * std::sin(a)});
    }
    p.fill(R::stroke(arc, 17), INK_LINE);
    const Pt tip = arc.back();
    // Placed relative to the arc's last point, so the arrowhead follows if the sweep changes.
    Path head = R::solid({{tip.x + 16, tip.y + 2}, {tip.x - 6, tip.y - 14}, {tip.x - 4, tip.y + 14}});
    p.ink(head, COLD, tip.y - 14, tip.y + 14, 6);
    // The coloured shaft comes after the inked head and hides the rim between them, so that both
    // read as one arrow. The wider stroke below leaves 3.5 units of ink on each side.
    p.fill_lit(R::stroke(arc, 10), COLD, 30, 70);
    for (int i = 0; i < 3; ++i) {
        // Streaks start further right and get shorter row by row: 10 to 30, 16 to 32 and 22 to 34.
        const double y = 62 + 9 * i, x0 = 10 + 6 * i;
        p.line({{x0, y}, {x0 + 20 - 4 * i, y}}, 7);
        p.line({{x0, y}, {x0 + 20 - 4 * i, y}}, 3, COLD.lightened(0.3f));
    }
}

void ego(Pen& p) {
    const Color c = Color::hex("ff3d8b");
    // A jagged burst around an opened eye.
    Path burst;
    for (int i = 0; i < 28; ++i) {
        const double a = -PI / 2 + 2 * PI * i / 28;
        // Odd points are the notches at 27. Of the even ones, multiples of four reach 47 and the
        // others 39, which gives seven long and seven short spikes in turn.
        const double r = i % 2 ? 27 : (i % 4 == 0 ? 47 : 39);
        burst.push_back({50 + r * std::cos(a), 50 + r * std::sin(a)});
    }
    p.ink(R::solid(burst), c, 5, 95);
    Path eye;
    const Path top = R::quad({24, 50}, {50, 26}, {76, 50}, 20);
    const Path bottom = R::quad({76, 50}, {50, 74}, {24, 50}, 20);
    eye.insert(eye.end(), top.begin(), top.end());
    eye.insert(eye.end(), bottom.begin() + 1, bottom.end() - 1);
    p.ink(R::solid(eye), HOLLOW, 30, 70, 5);
    p.fill(R::circle(50, 50, 10, 48), GOLD);
    p.fill(R::ellipse(50, 50, 2.6, 8.5, 24), INK_LINE);
    p.gloss(R::circle(46, 46, 2.5, 16), 0.8);
}

void slash(Pen& p) {
    // A broad curved blade and the bright arc it cuts.
    p.fill(Shape{R::arc_band(44, 62, 36, 46, PI * 1.0, PI * 1.78)}, INK_LINE);
    // Lies inside the ink band, 2.5 units narrower at both radii and slightly shorter at both
    // ends, so a rim remains all round.
    p.fill(Shape{R::arc_band(44, 62, 38.5, 43.5, PI * 1.04, PI * 1.74)}, CREAM);
    Path blade;
    const Path edge = R::quad({20, 86}, {30, 34}, {86, 10}, 20);
    const Path back = R::quad({86, 10}, {52, 46}, {38, 88}, 20);
    blade.insert(blade.end(), edge.begin(), edge.end());
    // Edge and back share the tip at (86, 10), which is added once; the outline then closes along
    // the handle end.
    blade.insert(blade.end(), back.begin() + 1, back.end());
    p.ink(R::solid(blade), STEEL, 10, 88);
    p.line(R::quad({28, 78}, {38, 40}, {78, 17}, 16), 2.6, Color(1, 1, 1, 0.7f));
    p.ink(rot(R::rounded(16, 80, 28, 8, 2), -30, 30, 84), GOLD, 78, 90, 5);
    p.ink(rot(R::rect(11, 87, 9, 11), -30, 15, 92), Color::hex("6b4a35"), 84, 98, 5);
}

void pierce(Pen& p) {
    // A broad spear point thrusting to the upper right, with the rush of air behind it.
    // The shaft lies on x + y = 100; the streaks run beside it.
    for (const double k : {-12.0, 12.0}) {
        // Adding k to both coordinates shifts a streak at right angles to the shaft, by about 17
        // units to either side for k = 12.
        const Path streak = {{16 + k, 84 + k}, {32 + k, 68 + k}};
        p.line(streak, 7);
        p.line(streak, 3, CREAM.at_alpha(0.9f));
    }
    Shape head = {R::solid({{50, 2}, {68, 34}, {58, 46}, {58, 54}, {42, 54}, {42, 46}, {32, 34}})};
    p.ink(rot(Shape{R::rect(45.5, 52, 9, 46)}, 45), Color::hex("8a6a4a"), 40, 98);
    p.ink(rot(R::rounded(38, 51, 24, 7, 2), 45), GOLD, 51, 58, 5);
    // The head is inked last because it overlaps the collar, which itself covers the end of the
    // shaft.
    p.ink(rot(head, 45), STEEL, 2, 54);
    p.line(rot(Path{{50, 8}, {50, 50}}, 45), 2.6, Color(1, 1, 1, 0.65f));
}

void blunt(Pen& p) {
    // A war hammer striking down, with an impact star.
    p.ink(R::star(30, 74, 20, 9, 8), Color::hex("ffe9c4"), 54, 94, 5);
    // One angle shared by the hammer's parts, which all turn about the grid's centre; a part given
    // another angle would come off the handle.
    const double deg = -35;
    p.ink(rot(R::rect(46, 36, 8, 58), deg), Color::hex("8a6a4a"), 36, 94);
    p.ink(rot(R::rounded(30, 14, 40, 24, 4), deg), STEEL, 14, 38);
    p.fill(rot(R::rect(33, 17, 34, 5), deg), Color(1, 1, 1, 0.45f));
    p.ink(rot(R::rect(26, 18, 6, 16), deg), STEEL.darkened(0.2f), 18, 34, 5);
    p.ink(rot(R::rect(68, 18, 6, 16), deg), STEEL.darkened(0.2f), 18, 34, 5);
}

// ---- statuses --------------------------------------------------------------------------------

void bleed(Pen& p) {
    const Color c = Color::hex("c0303a");
    p.ink(drop(50, 62, 27, 52), c, 10, 90);
    p.gloss(R::transform(R::ellipse(41, 62, 5, 10, 32), 0.3, 41, 62), 0.45);
    // A second, small drop with a thinner rim, since the standard weight would take up much of its
    // width.
    p.ink(drop(80, 82, 7, 14), c, 68, 90, 5);
}

void burn(Pen& p) {
    const Color c = Color::hex("ff7a1a");
    p.ink(flame(50, 92, 82, 56), c, 12, 92);
    p.fill(flame(50, 88, 44, 30), Color::hex("ffcf4d"));
    p.fill(drop(50, 80, 6, 16), Color::hex("fff1c2"));
}

void rupture(Pen& p) {
    const Color c = Color::hex("4fd1a5");
    // A shard splitting along a crack.
    Path l = R::solid({{50, 8}, {46, 30}, {54, 46}, {44, 62}, {50, 92}, {20, 50}});
    Path r = R::solid({{56, 10}, {84, 50}, {56, 90}, {50, 64}, {60, 46}, {52, 30}});
    // Pushing the halves three units each way opens the crack by six more than the outlines are
    // drawn with.
    p.ink(moved(l, -3, 0), c, 8, 92);
    p.ink(moved(r, 3, 0), c.darkened(0.1f), 8, 92);
    p.gloss(R::solid({{44, 20}, {42, 34}, {30, 50}}), 0.4);
}

void sinking(Pen& p) {
    const Color c = Color::hex("3a7bd5");
    // Something going under: a downward arrow into waves.
    p.ink(R::solid({{40, 8}, {60, 8}, {60, 38}, {74, 38}, {50, 64}, {26, 38}, {40, 38}}), c.lightened(0.2f), 8, 64);
    for (int row = 0; row < 2; ++row) {
        Path wave;
        for (int i = 0; i <= 40; ++i) {
            const double x = 10 + 80.0 * i / 40;
            // Two full waves across the 80 units, each 40 long and four high either way; the
            // second row lies 14 lower.
            wave.push_back({x, 72 + 14 * row + 4 * std::sin(x / 80.0 * 4 * PI)});
        }
        // Ink below, colour on top: 10 against 5 leaves 2.5 units of rim along the wave.
        p.line(wave, 10);
        p.line(wave, 5, c.darkened(0.1f * row));
    }
}

void poise(Pen& p) {
    const Color c = Color::hex("9fd8ff");
    // A sighted aim: a reticle.
    p.ink(R::ring(50, 50, 36, 27), c, 14, 86);
    for (int i = 0; i < 4; ++i) {
        const Path tick = R::rect(46, 4, 8, 22);
        // One upright tick turned in quarter circles. It spans 4 to 26 from the top and so crosses
        // the ring, which lies between 14 and 23 there.
        p.ink(rot(tick, 90 * i), c.lightened(0.2f), 4, 26, 5);
    }
    p.ink(R::circle(50, 50, 8, 32), Color::hex("ff4d6d"), 42, 58, 5);
}

void haste(Pen& p) {
    const Color c = Color::hex("ffe066");
    // Two chevrons pushing forward.
    for (int i = 0; i < 2; ++i) {
        // The second chevron starts 32 units further on and ends at 88. Its notch at 70 stays
        // clear of the first one's tip at 56.
        const double x = 14 + 32 * i;
        p.ink(R::solid({{x, 18}, {x + 18, 18}, {x + 42, 50}, {x + 18, 82}, {x, 82}, {x + 24, 50}}), c, 18, 82);
    }
}

void bind(Pen& p) {
    const Color c = Color::hex("8a8a8a");
    // Two chain links.
    auto link = [&](double cx, double cy, double deg) {
        // The link is a rounded bar with a smaller rounded hole, which leaves 10 units of metal at
        // the ends and 8 along the sides.
        Shape s = {R::rounded(cx - 24, cy - 13, 48, 26, 13), R::hole(R::rounded(cx - 14, cy - 5, 28, 10, 5))};
        p.ink(rot(s, deg, cx, cy), c.lightened(0.15f), cy - 20, cy + 20);
    };
    link(34, 64, -40);
    link(66, 36, -40);
    // A short bar over both links, drawn last, ties them together; its wider, longer ink stroke
    // acts as the rim.
    p.fill(R::stroke(rot(Path{{38, 60}, {62, 40}}, 0), 11), INK_LINE);
    p.fill(R::stroke(rot(Path{{40.5, 58}, {59.5, 42}}, 0), 5.5), c.lightened(0.3f));
}

void power(Pen& p) {
    const Color c = Color::hex("ff4d6d");
    // A rising arrow.
    p.ink(R::solid({{50, 6}, {86, 44}, {64, 44}, {64, 92}, {36, 92}, {36, 44}, {14, 44}}), c, 6, 92);
    p.gloss(R::solid({{50, 16}, {72, 38}, {58, 38}, {58, 60}, {50, 60}}), 0.25);
}

void protection(Pen& p) {
    const Color c = Color::hex("c9b38a");
    // A round buckler with a boss and rivets.
    p.ink(R::circle(50, 50, 42, 96), c, 8, 92);
    p.fill(R::ring(50, 50, 33, 30.5), INK_LINE.at_alpha(0.6f));
    for (int i = 0; i < 8; ++i) {
        // Half a step of offset puts the rivets between the axes. They sit at radius 37, between
        // the inner ring at 33 and the edge at 42.
        const double a = 2 * PI * i / 8 + PI / 8;
        p.fill(R::circle(50 + 37 * std::cos(a), 50 + 37 * std::sin(a), 2.4, 16), c.darkened(0.5f));
    }
    p.ink(R::circle(50, 50, 13, 48), c.lightened(0.3f), 37, 63, 5);
    p.gloss(R::arc_band(50, 50, 20, 29, PI * 1.1, PI * 1.5), 0.35);
}

// ---- the game's own icon -----------------------------------------------------------------------

// The desktop icon: a lone tower against the dusk, a crescent moon, in a gold-rimmed disc. Below 48
// pixels the fine details (glow, window frames, stars, gloss) are left out so the tower still reads.
void app_icon(Pen& p, bool small) {
    const Color sky = Color::hex("3a2456");
    const Color stone = Color::hex("8f84a8");
    const Color roof = ACCENT.darkened(0.2f);
    const Color window = Color::hex("ffcf6b");
    p.ink(R::circle(50, 50, 46, 120), sky, 4, 96, small ? 9 : Pen::LINE);
    if (!small) {
        // The last light of the day low on the horizon behind the tower.
        p.fill(R::circle(45, 72, 26, 72), ACCENT.at_alpha(0.18f));
        p.fill(R::circle(45, 74, 16, 72), GOLD.at_alpha(0.2f));
        for (const Pt& star : {Pt{24, 30}, Pt{32, 20}, Pt{76, 50}, Pt{20, 48}})
            p.fill(R::star(star.x, star.y, 2.6, 0.9, 4), CREAM.at_alpha(0.8f));
    }
    const Shape moon = {R::circle(66, 30, 10, 64), R::hole(R::circle(70.5, 26.5, 8.5, 64))};
    // Fills a widened copy below the moon to serve as its outline, thinner than the standard rim
    // so that the crescent is not swallowed; the small form gets a slightly heavier one.
    p.fill(R::offset(moon, small ? 2.6 : 1.8), INK_LINE);
    p.fill_lit(moon, CREAM, 20, 40);

    // The tower: a tapering keep under a steep roof, its windows lit.
    const Path body = R::solid({{35.5, 80}, {37.5, 37}, {52.5, 37}, {54.5, 80}});
    // Inked before the roof, whose lower edge at 39 covers the top of the walls at 37.
    p.ink(body, stone, 36, 80, small ? 8 : Pen::LINE);
    if (small) {
        p.fill(R::rounded(41.5, 46, 7, 11, 3), window);
    } else {
        const Pt windows[] = {{45, 47}, {41.2, 60}, {48.8, 60}};
        for (const Pt& w : windows) {
            // Frame and pane share a centre, and the pane is 1.2 units smaller on every side, so
            // the frame shows as an even line.
            p.fill(R::rounded(w.x - 3.1, w.y - 4.8, 6.2, 9.6, 3), INK_LINE);
            p.fill(R::rounded(w.x - 1.9, w.y - 3.6, 3.8, 7.2, 1.9), window);
        }
        p.gloss(R::solid({{39, 39}, {41.5, 39}, {40, 74}, {37.5, 74}}), 0.2);
    }
    p.ink(R::solid({{33, 39}, {45, 9}, {57, 39}}), roof, 9, 39, small ? 8 : Pen::LINE);
    if (!small) p.gloss(R::solid({{45, 13}, {46.5, 17.5}, {37.5, 37}, {35.5, 37}}), 0.25);

    // The hill the tower stands on, cut to the disc.
    Path hill;
    for (int i = 0; i <= 40; ++i) {
        // Runs along the bottom of the disc from about (84, 74) on the right to (16, 74) on the
        // left. The radius of 41.5 equals the inner edge of the gold rim drawn later, so the hill
        // ends beneath its border.
        const double a = PI * (0.2 + 0.6 * i / 40.0);
        hill.push_back({50 + 41.5 * std::cos(a), 50 + 41.5 * std::sin(a)});
    }
    const Path crest = R::quad(hill.back(), {45, 65}, hill.front());
    // The crest starts and ends on points the arc already has, so both are dropped to avoid
    // repeats in the outline.
    hill.insert(hill.end(), crest.begin() + 1, crest.end() - 1);
    p.fill_lit(Shape{R::solid(hill)}, Color::hex("1c1226"), 66, 92);
    p.fill(R::stroke(crest, small ? 3.5 : 2.2), INK_LINE);

    // The gold rim over the edge of it all.
    p.fill(R::ring(50, 50, 46, 41.5), GOLD.darkened(0.15f));
    p.fill(R::ring(50, 50, 46, 44), GOLD.lightened(0.2f));
    p.fill(R::ring(50, 50, 42, 40.8), INK_LINE.at_alpha(0.8f));
    if (!small) p.gloss(R::arc_band(50, 50, 41.5, 46, PI * 1.05, PI * 1.6), 0.3);
}

using Drawer = std::function<void(Pen&)>;

// The single list of named icons, in the order in which NAMES reports them. To add an icon, add
// its drawing function and an entry here.
const std::vector<std::pair<std::string, Drawer>>& drawers() {
    // Filled by a lambda on the first call and kept for the rest of the run, so the references
    // handed out stay valid.
    static const std::vector<std::pair<std::string, Drawer>> table = [] {
        std::vector<std::pair<std::string, Drawer>> t = {
            {"map_exit", map_exit},         {"map_fight", map_fight},       {"map_elite", map_elite},
            {"map_rest", map_rest},         {"map_event", map_event},       {"map_shop", map_shop},
            {"map_treasure", map_treasure}, {"map_guardian", map_guardian},
        };
        // Each sin's emblem in its own colour.
        const std::vector<std::tuple<std::string, std::string, void (*)(Pen&, Color)>> sins = {
            {"wrath", "e5383b", sin_wrath},       {"lust", "ff8c2e", sin_lust},   {"sloth", "f2d03b", sin_sloth},
            {"gluttony", "8bd346", sin_gluttony}, {"gloom", "3ec7d6", sin_gloom}, {"pride", "3d6fe0", sin_pride},
            {"envy", "a050e0", sin_envy},
        };
        for (const auto& [key, hex, fn] : sins) {
            const Color c = Color::hex(hex);
            // Copied to an ordinary variable because a structured binding cannot be captured by a
            // lambda before C++20. Capturing by value also matters: the sins list is gone once the
            // table is built.
            auto draw = fn;
            t.push_back({"sin_" + key, [c, draw](Pen& p) { draw(p, c); }});
        }
        t.push_back({"coin_heads", [](Pen& p) { coin(p, true); }});
        t.push_back({"coin_tails", [](Pen& p) { coin(p, false); }});
        t.push_back({"guard", guard});
        t.push_back({"evade", evade});
        t.push_back({"ego", ego});
        t.push_back({"slash", slash});
        t.push_back({"pierce", pierce});
        t.push_back({"blunt", blunt});
        for (const auto& [key, fn] : std::vector<std::pair<std::string, Drawer>>{{"bleed", bleed},
                                                                                 {"burn", burn},
                                                                                 {"rupture", rupture},
                                                                                 {"sinking", sinking},
                                                                                 {"poise", poise},
                                                                                 {"haste", haste},
                                                                                 {"bind", bind},
                                                                                 {"power", power},
                                                                                 {"protection", protection}})
            t.push_back({key, fn});
        return t;
    }();
    return table;
}
}  // namespace

// Collected from the table, so a name reported here is one that make can draw.
const std::vector<std::string>& Icons::NAMES() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& d : drawers()) n.push_back(d.first);
        return n;
    }();
    return names;
}

// Searches the table from the front, which is enough for a list this short. The name has to match
// exactly, including the sin_ or map_ prefix.
Image Icons::make(const std::string& name, int size) {
    for (const auto& [key, draw] : drawers()) {
        if (key != name) continue;
        Image img(size, size);
        Pen pen(img, size);
        // The pen writes straight into img, so nothing has to be copied back before returning it.
        draw(pen);
        return img;
    }
    // An unknown name gives a default image and no error; callers have to check for it.
    return {};
}

const std::vector<int>& Icons::APP_SIZES() {
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

// The desktop icon is not in the table, so neither NAMES nor make knows it. The size decides the
// form: anything below SMALL_APP_ICON gets thicker outlines and fewer details.
Image Icons::make_app(int size) {
    Image img(size, size);
    Pen pen(img, size);
    app_icon(pen, size < SMALL_APP_ICON);
    return img;
}
