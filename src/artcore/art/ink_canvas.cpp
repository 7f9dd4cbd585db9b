/*
 * Draws figures by turning each request into polygons in units and handing them to _fill_all, the
 * one place that writes pixels. Clipper supplies the geometry in between: offset widens outlines
 * and lines, difference cuts the shaded crescent. Since fills replace what lies beneath, the order
 * of calls decides what stays visible. The shape builders at the end touch no canvas and only
 * return point lists for the drawing methods.
 */
#include "art/ink_canvas.hpp"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

using Point = InkCanvas::Point;
using Poly = InkCanvas::Poly;

namespace {
// Clipper works in integers: units are scaled by this much, and arcs may stray 0.02 units.
constexpr double CLIP_SCALE = 1000.0;
constexpr double ARC_TOLERANCE = 0.02 * CLIP_SCALE;
constexpr double COORD_LIMIT = 1.0e7;  // units; keeps scaled values well inside Clipper's range

// Non-finite coordinates become 0 and large ones are clamped before rounding, as llround has no
// defined result for values an integer cannot hold. A coordinate of 1.25 units becomes 1250.
ClipperLib::Path to_path(const Poly& poly) {
    ClipperLib::Path p;
    p.reserve(poly.size());
    for (const Point& v : poly) {
        double x = std::isfinite(v.x) ? std::clamp(v.x, -COORD_LIMIT, COORD_LIMIT) : 0.0;
        double y = std::isfinite(v.y) ? std::clamp(v.y, -COORD_LIMIT, COORD_LIMIT) : 0.0;
        p.push_back({static_cast<ClipperLib::cInt>(std::llround(x * CLIP_SCALE)),
                     static_cast<ClipperLib::cInt>(std::llround(y * CLIP_SCALE))});
    }
    return p;
}

std::vector<Poly> to_polys(const ClipperLib::Paths& paths) {
    std::vector<Poly> out;
    for (const auto& path : paths) {
        Poly p;
        p.reserve(path.size());
        for (const auto& q : path) p.push_back({q.X / CLIP_SCALE, q.Y / CLIP_SCALE});
        out.push_back(std::move(p));
    }
    return out;
}

// Grows a closed polygon outward by delta, or gives a line a body reaching delta to either side,
// depending on the end type. If Clipper throws, the result is empty and the caller draws nothing.
std::vector<Poly> offset(const Poly& poly, double delta, ClipperLib::EndType end) {
    ClipperLib::ClipperOffset co(2.0, ARC_TOLERANCE);
    ClipperLib::Paths out;
    try {
        co.AddPath(to_path(poly), ClipperLib::jtRound, end);
        co.Execute(out, delta * CLIP_SCALE);
    } catch (const ClipperLib::clipperException&) {
        return {};
    }
    return to_polys(out);
}

// The part of subject outside clip, possibly in several pieces. A hole comes back as a path of its
// own, so the result has to be filled in one _fill_all call to keep it open.
std::vector<Poly> difference(const Poly& subject, const Poly& clip) {
    ClipperLib::Clipper c;
    ClipperLib::Paths out;
    try {
        c.AddPath(to_path(subject), ClipperLib::ptSubject, true);
        c.AddPath(to_path(clip), ClipperLib::ptClip, true);
        c.Execute(ClipperLib::ctDifference, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    } catch (const ClipperLib::clipperException&) {
        return {};
    }
    return to_polys(out);
}

int round_half_away(double v) { return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }
}  // namespace

// The members are set in declaration order, so w and h can read the finished img. With unit = 3, k
// is 6 working pixels per unit.
InkCanvas::InkCanvas(int out_w, int out_h, double unit)
    : img(std::max(0, out_w) * 2, std::max(0, out_h) * 2), k(2.0 * unit), w(img.width()), h(img.height()) {}

Image InkCanvas::finish() const { return img.halved(); }

void InkCanvas::fill(const Poly& poly, Color c) { _fill_all({poly}, c); }

// Puts the edges of all the polygons into one list, then for each row sorts the crossings and
// fills between them in pairs. A single non-finite scaled coordinate abandons the whole fill,
// while a polygon with too few points is merely skipped.
void InkCanvas::_fill_all(const std::vector<Poly>& polys, Color c) {
    struct Edge {
        double x0, y0, x1, y1;
    };
    std::vector<Edge> edges;
    double lo = INFINITY, hi = -INFINITY;
    for (const Poly& poly : polys) {
        if (poly.size() < 3) continue;
        for (size_t i = 0; i < poly.size(); ++i) {
            // Starts each edge at the previous point; for i = 0 that is the last one, which closes
            // the polygon.
            Point a = poly[(i + poly.size() - 1) % poly.size()] * k, b = poly[i] * k;
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
            edges.push_back({a.x, a.y, b.x, b.y});
            lo = std::min({lo, a.y, b.y});
            hi = std::max({hi, a.y, b.y});
        }
    }
    if (edges.empty()) return;
    const Rgba8 p = c.to_rgba8();
    const int y_first = static_cast<int>(std::max(0.0, std::floor(lo)));
    const int y_last = static_cast<int>(std::min(double(h - 1), std::ceil(hi)));
    std::vector<double> xs;
    for (int y = y_first; y <= y_last; ++y) {
        // Rows are sampled at their pixel centres.
        const double sy = y + 0.5;
        xs.clear();
        // Horizontal edges never pass this test, so the division by the height difference cannot
        // be by zero. A closed polygon gives an even number of crossings, even where a vertex lies
        // on the line.
        for (const Edge& e : edges) {
            // An edge counts when exactly one end lies strictly below the sample line.
            if ((e.y0 > sy) != (e.y1 > sy)) xs.push_back(e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0));
        }
        if (xs.size() < 2) continue;
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            double xa = std::max(xs[i], -1.0), xb = std::min(xs[i + 1], double(w) + 1);
            // The span excludes b, so shapes sharing an edge neither overlap nor leave a gap.
            // Crossings at 1.4 and 3.6 give a = 1 and b = 4, filling columns 1 to 3, whose centres
            // lie between them.
            int a = std::max(0, round_half_away(xa)), b = std::min(w, round_half_away(xb));
            for (int x = a; x < b; ++x) img.set(x, y, p);
        }
    }
}

void InkCanvas::shape(const Poly& poly, Color c, double stroke_w, double shadow, double depth) {
    if (poly.size() < 3) return;
    // The widened polygon is painted solid, and the fill then covers its middle. Only the ring
    // outside the shape stays ink, so this must come first.
    if (stroke_w > 0) _fill_all(offset(poly, stroke_w, ClipperLib::etClosedPolygon), INK);
    fill(poly, c);
    if (shadow > 0) _shade(poly, c, shadow, depth);
}

// Shifts a copy of the polygon toward the light and paints what the copy leaves uncovered, a
// crescent on the far side. The default light moves the copy left and up, so the shade falls at
// the lower right.
void InkCanvas::_shade(const Poly& poly, Color c, double s, double depth) {
    double d = depth;
    if (!(d > 0)) {
        double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
        for (const Point& v : poly) {
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
        // Without a given depth, takes 22% of the shorter side, held to 1..7 units: a 20 x 50
        // shape gets 4.4, a 40 x 40 one 7 instead of 8.8.
        d = std::clamp(std::min(x1 - x0, y1 - y0) * 0.22, 1.0, 7.0);
    }
    const double len = std::hypot(light.x, light.y);
    // A zero light vector has no direction to normalise, so no crescent is drawn.
    if (!(len > 0)) return;
    const Point shift = Point{light.x / len, light.y / len} * d;
    Poly moved;
    moved.reserve(poly.size());
    for (const Point& v : poly) moved.push_back(v + shift);
    const Color shade = c.darkened(static_cast<float>(s)).blended(0.12f, Color::hex("3a2050"));
    _fill_all(difference(poly, moved), shade);
}

void InkCanvas::stroke(const Poly& points, double width, Color c) {
    if (points.empty() || !(width > 0)) return;
    // The offset reaches out on both sides of the line, hence half the width.
    _fill_all(offset(points, width / 2, ClipperLib::etOpenRound), c);
}

void InkCanvas::band(const Poly& points, double width, Color c, double outline, double shadow) {
    if (points.empty() || !(width > 0)) return;
    // The rim is added outside the band: width 4 with outline 1.4 covers 6.8 units across.
    for (const Poly& piece : offset(points, width / 2, ClipperLib::etOpenRound)) shape(piece, c, outline, shadow);
}

void InkCanvas::ellipse(Point center, Point r, Color c, double outline, double shadow) {
    shape(ell(center, r), c, outline, shadow);
}

InkCanvas::Poly InkCanvas::ell(Point center, Point r, double rot, int seg) {
    Poly out;
    if (seg < 1) return out;
    const double cr = std::cos(rot), sr = std::sin(rot);
    for (int i = 0; i < seg; ++i) {
        double a = 2 * std::numbers::pi * i / seg;
        double px = std::cos(a) * r.x, py = std::sin(a) * r.y;
        // The point is scaled by the radii first, then turned, then moved to the centre; turning
        // before scaling would skew the ellipse.
        out.push_back({center.x + px * cr - py * sr, center.y + px * sr + py * cr});
    }
    return out;
}

InkCanvas::Poly InkCanvas::rect(double x, double y, double rw, double rh) {
    return {{x, y}, {x + rw, y}, {x + rw, y + rh}, {x, y + rh}};
}

InkCanvas::Poly InkCanvas::curve(Point a, Point q, Point b, int seg) {
    Poly out;
    if (seg < 1) return {a, b};
    for (int i = 0; i <= seg; ++i) {
        double t = double(i) / seg, u = 1 - t;
        // The three weights add up to 1. At t = 0.5 they are 1/4, 1/2 and 1/4, so the curve is
        // drawn toward q without reaching it.
        out.push_back(a * (u * u) + q * (2 * u * t) + b * (t * t));
    }
    return out;
}

InkCanvas::Poly InkCanvas::teeth(Point a, Point b, int n, double depth, Point dir) {
    Poly out;
    if (n < 1) return {a, b};
    const int count = 2 * n + 1;
    for (int i = 0; i < count; ++i) {
        // For n = 2 the five points lie at 0, 1/4, 1/2, 3/4 and 1 of the way, and points 1 and 3
        // are pushed out. As n is at least 1, the divisor is at least 2.
        Point p = a + (b - a) * (double(i) / (count - 1));
        if (i % 2 == 1) p = p + dir * depth;
        out.push_back(p);
    }
    return out;
}

InkCanvas::Poly InkCanvas::lock(Point r1, Point r2, Point tip, Point bend) {
    const Point m = (r1 + r2) * 0.5;
    // Each side bends through q moved halfway toward its own base corner. With base (0,0)-(4,0),
    // tip (2,10) and no bend, q is (2,5) and the control points are (1,5) and (3,5).
    const Point q = m + (tip - m) * 0.5 + bend;
    Poly out = curve(r1, q + (r1 - m) * 0.5, tip, 6);
    Poly back = curve(tip, q + (r2 - m) * 0.5, r2, 6);
    // Skips the first point of the way back, which is the tip again.
    out.insert(out.end(), back.begin() + 1, back.end());
    return out;
}
