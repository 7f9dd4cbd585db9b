/*
 * Records drawing operations on a sheet and turns them into an image, next to the contour builders
 * that supply the shapes. Builders and recorded operations stay in rig units; rendering measures
 * all recorded shapes first, sizes the image from that, then converts each operation to pixels and
 * paints in recorded order, so later ones cover earlier ones. Boolean operations go through
 * Clipper in scaled integers and come back as solids and holes, and the shading of inked figures
 * relies on them to cut its shadow and rim.
 */
#include "assetgen/puppet_art.hpp"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>

namespace PuppetArt {

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double CLIP = 1000.0;

// The limits start inverted, so the first point sets all four, and a box that met no point fails
// valid().
struct Box {
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    void add(const Shape& s) {
        for (const Path& p : s)
            for (const Pt& v : p) {
                x0 = std::min(x0, v.x);
                y0 = std::min(y0, v.y);
                x1 = std::max(x1, v.x);
                y1 = std::max(y1, v.y);
            }
    }
    bool valid() const { return x1 >= x0 && y1 >= y0; }
};

ClipperLib::Paths to_clip(const Shape& s) {
    ClipperLib::Paths out;
    for (const Path& p : s) {
        ClipperLib::Path q;
        for (const Pt& v : p)
            q.push_back({static_cast<ClipperLib::cInt>(std::llround(v.x * CLIP)),
                         static_cast<ClipperLib::cInt>(std::llround(v.y * CLIP))});
        out.push_back(std::move(q));
    }
    return out;
}

Shape from_clip(const ClipperLib::Paths& paths) {
    Shape out;
    for (const ClipperLib::Path& q : paths) {
        Path p;
        for (const ClipperLib::IntPoint& v : q) p.push_back({v.X / CLIP, v.Y / CLIP});
        out.push_back(ClipperLib::Orientation(q) ? Raster::solid(p) : Raster::hole(p));
    }
    return out;
}

Shape boolean(const Shape& a, const Shape& b, ClipperLib::ClipType type) {
    ClipperLib::Clipper c;
    c.AddPaths(to_clip(a), ClipperLib::ptSubject, true);
    c.AddPaths(to_clip(b), ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    // With the positive rule an area counts when its winding sum is above zero: overlapping solids
    // merge, and a hole cancels the solid around it.
    c.Execute(type, out, ClipperLib::pftPositive, ClipperLib::pftPositive);
    return from_clip(out);
}

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only bend the span. With 0, 0, 10, 10 in one
// coordinate, t = 0.5 gives 5.
Pt catmull(Pt p0, Pt p1, Pt p2, Pt p3, double t) {
    const double t2 = t * t, t3 = t2 * t;
    auto f = [&](double a, double b, double c, double d) {
        return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
    };
    return {f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)};
}

Shape to_pixels(const Shape& s, Pt origin) {
    Shape out;
    out.reserve(s.size());
    for (const Path& p : s) {
        Path q;
        q.reserve(p.size());
        for (const Pt& v : p) q.push_back({(v.x - origin.x) * PX, (v.y - origin.y) * PX});
        out.push_back(std::move(q));
    }
    return out;
}
}  // namespace

// ---- the sheet -----------------------------------------------------------------------------------

void Sheet::ink(const Shape& s, Color c, double line) { ops_.push_back({Kind::INK, s, c, line}); }
void Sheet::fill(const Shape& s, Color c) { ops_.push_back({Kind::FILL, s, c, 0}); }
void Sheet::line(const Path& p, double w, Color c) { ops_.push_back({Kind::FILL, Raster::stroke(p, w), c, 0}); }
void Sheet::gloss(const Shape& s, double alpha) {
    ops_.push_back({Kind::GLOSS, s, Color(1, 1, 1, static_cast<float>(alpha)), 0});
}

Image Sheet::render(Pt& top_left) const {
    Box all;
    for (const Op& op : ops_) all.add(op.shape);
    if (!all.valid()) {
        top_left = {0, 0};
        return Image(1, 1);
    }
    // The box covers the shapes but not their rims, hence the margin of 15 units. Rounding
    // outwards to whole pixels follows: a left edge at -100 gives -57.5, so pixel -58 and a corner
    // at -116 units.
    const double margin = LINE + 4;
    const double px0 = std::floor((all.x0 - margin) * PX), py0 = std::floor((all.y0 - margin) * PX);
    const double px1 = std::ceil((all.x1 + margin) * PX), py1 = std::ceil((all.y1 + margin) * PX);
    top_left = {px0 / PX, py0 / PX};
    Image img(static_cast<int>(px1 - px0), static_cast<int>(py1 - py0));
    Raster r(img);
    for (const Op& op : ops_) {
        const Shape px = to_pixels(op.shape, top_left);
        if (op.kind != Kind::INK) {
            r.fill(px, op.color);
            continue;
        }
        Box b;
        b.add(op.shape);
        // At least 1, since the ramp divides by both.
        const double w = std::max(1.0, b.x1 - b.x0), h = std::max(1.0, b.y1 - b.y0);
        const Color c = op.color;
        // Lit from the upper left: a soft ramp across the figure...
        const double bx = (b.x0 - top_left.x) * PX, by = (b.y0 - top_left.y) * PX;
        const double bw = w * PX, bh = h * PX;
        Paint ramp = [c, bx, by, bw, bh](double x, double y) {
            // Height counts for more than width. At t = 0.45 the colour is unchanged; before that
            // it is lightened by up to 0.14, after it darkened by up to 0.12.
            const double t = std::clamp(0.3 * (x - bx) / bw + 0.7 * (y - by) / bh, 0.0, 1.0);
            return t < 0.45 ? c.lightened(static_cast<float>(0.14 * (0.45 - t) / 0.45))
                            : c.darkened(static_cast<float>(0.12 * (t - 0.45) / 0.55));
        };
        r.ink(px, ramp, INK, op.width * PX);
        // ...then a cel shadow along the lower right edge and a light rim on the upper left.
        const double d = std::clamp(0.14 * std::min(w, h), 3.0, 22.0);
        r.fill(to_pixels(minus(op.shape, moved(op.shape, -d * 0.55, -d)), top_left), c.darkened(0.2f));
        r.fill(to_pixels(minus(op.shape, moved(op.shape, d * 0.45, d * 0.7)), top_left), Color(1, 1, 1, 0.28f));
    }
    return img;
}

// ---- shapes --------------------------------------------------------------------------------------

Path blob(const std::vector<Pt>& pts, int steps) {
    Path out;
    const size_t n = pts.size();
    if (n < 3) return Path(pts.begin(), pts.end());
    for (size_t i = 0; i < n; ++i) {
        const Pt p0 = pts[(i + n - 1) % n], p1 = pts[i], p2 = pts[(i + 1) % n], p3 = pts[(i + 2) % n];
        // Each span stops short of its end point, which the next span supplies, so no span repeats
        // it: 4 points at 8 steps give 32.
        for (int k = 0; k < steps; ++k) out.push_back(catmull(p0, p1, p2, p3, static_cast<double>(k) / steps));
    }
    return Raster::solid(out);
}

Path curve(const std::vector<Pt>& pts, int steps) {
    Path out;
    const size_t n = pts.size();
    if (n < 2) return Path(pts.begin(), pts.end());
    for (size_t i = 0; i + 1 < n; ++i) {
        // An open curve has no neighbours beyond its ends, so the end points stand in for them.
        const Pt p0 = pts[i ? i - 1 : 0], p1 = pts[i], p2 = pts[i + 1], p3 = pts[std::min(i + 2, n - 1)];
        for (int k = 0; k < steps; ++k) out.push_back(catmull(p0, p1, p2, p3, static_cast<double>(k) / steps));
    }
    out.push_back(pts.back());
    return out;
}

Path limb(Pt a, Pt b, double ra, double rb) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::max(1e-6, std::hypot(dx, dy));
    const double ang = std::atan2(dy, dx);
    // The side lines touch both end circles.
    const double s = std::clamp((ra - rb) / len, -0.99, 0.99);
    // The angle from the axis to the touching points: 90 degrees for equal radii, about 84 for
    // radii 40 and 30 at distance 100. The arc round a takes the side away from b, and the arc
    // round b the side away from a.
    const double off = std::acos(s);
    Path p;
    const int seg = 20;
    for (int i = 0; i <= seg; ++i) {
        const double t = ang + off + (2 * PI - 2 * off) * i / seg;
        p.push_back({a.x + ra * std::cos(t), a.y + ra * std::sin(t)});
    }
    for (int i = 0; i <= seg; ++i) {
        const double t = ang - off + 2 * off * i / seg;
        p.push_back({b.x + rb * std::cos(t), b.y + rb * std::sin(t)});
    }
    return Raster::solid(p);
}

Path mirror(const Path& p) {
    Path q;
    q.reserve(p.size());
    for (const Pt& v : p) q.push_back({-v.x, v.y});
    return Raster::solid(q);
}

Shape mirror(const Shape& s) {
    // Mirroring turns every winding round; reversing the points turns it back, so solids stay
    // solid and holes stay holes.
    Shape out;
    for (const Path& p : s) {
        Path q(p.rbegin(), p.rend());
        for (Pt& v : q) v.x = -v.x;
        out.push_back(std::move(q));
    }
    return out;
}

Shape minus(const Shape& a, const Shape& b) { return boolean(a, b, ClipperLib::ctDifference); }
Shape intersect(const Shape& a, const Shape& b) { return boolean(a, b, ClipperLib::ctIntersection); }

Shape moved(const Shape& s, double dx, double dy) { return Raster::transform(s, 0, 0, 0, 1.0, dx, dy); }
Path moved(const Path& p, double dx, double dy) { return Raster::transform(p, 0, 0, 0, 1.0, dx, dy); }
Path turned(const Path& p, double deg, double cx, double cy) { return Raster::transform(p, deg * PI / 180, cx, cy); }
Shape turned(const Shape& s, double deg, double cx, double cy) { return Raster::transform(s, deg * PI / 180, cx, cy); }

}  // namespace PuppetArt
