/*
 * Draws vector shapes into an image with smooth edges and supplies the geometry helpers that build
 * those shapes. A shape is a list of closed contours, and winding direction carries meaning:
 * positive area adds, negative area cuts a hole. Drawing passes through mask(), which works out
 * how much of each pixel is covered, and blend(), which mixes the paint in by that amount. Union
 * and growth are done by Clipper on scaled integers, with the result turned back into contours
 * that keep the winding rule. Outlines are made by filling a grown copy first and the figure
 * itself on top.
 */
#include "assetgen/raster.hpp"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>

namespace {
constexpr double PI = 3.14159265358979323846;
// Vertical samples per pixel; across a row the coverage is exact.
constexpr int SUB = 5;

// A contour side stored with y0 < y1 whatever its original direction; dir remembers that direction
// as the winding step.
struct Edge {
    double x0, y0, x1, y1;
    int dir;
};

// Puts the colour over the pixel, with colours stored unmultiplied by alpha. That is why the sum
// is divided by out_a: opaque red at half coverage on an empty pixel gives pure red with alpha
// 0.5, not a darker red.
void blend(Image& img, int x, int y, Color c, float cov) {
    const float a = c.a * cov;
    if (a <= 0.f) return;
    Color d = img.get_pixel(x, y);
    const float out_a = a + d.a * (1 - a);
    if (out_a <= 0.f) return;
    Color o((c.r * a + d.r * d.a * (1 - a)) / out_a, (c.g * a + d.g * d.a * (1 - a)) / out_a,
            (c.b * a + d.b * d.a * (1 - a)) / out_a, out_a);
    img.set_pixel(x, y, o);
}
}  // namespace

// Computes coverage for the part of the image the shape can touch. Each row is sampled on SUB
// lines; the crossings on a line are sorted, and the stretches with positive winding are added up.
// An empty or fully outside shape gives an empty mask.
Raster::Mask Raster::mask(const Shape& shape) const {
    const int W = img_.width(), H = img_.height();
    Mask m;
    std::vector<Edge> edges;
    double xmin = 1e30, xmax = -1e30, ymin = 1e30, ymax = -1e30;
    for (const Path& p : shape) {
        // Fewer than three points enclose no area.
        if (p.size() < 3) continue;
        for (size_t i = 0; i < p.size(); ++i) {
            const Pt a = p[i], b = p[(i + 1) % p.size()];
            xmin = std::min({xmin, a.x, b.x});
            xmax = std::max({xmax, a.x, b.x});
            // A level side never crosses a sample line, and leaving it out also prevents a
            // division by zero when t is computed.
            if (a.y == b.y) continue;
            // Signed so that a contour of positive area winds +1 inside.
            if (a.y < b.y)
                edges.push_back({a.x, a.y, b.x, b.y, -1});
            else
                edges.push_back({b.x, b.y, a.x, a.y, 1});
            ymin = std::min({ymin, a.y, b.y});
            ymax = std::max({ymax, a.y, b.y});
        }
    }
    if (edges.empty()) return m;
    m.x0 = std::clamp(static_cast<int>(std::floor(xmin)), 0, W);
    m.y0 = std::clamp(static_cast<int>(std::floor(ymin)), 0, H);
    // The far edge is exclusive and gets a spare column: x from 2.3 to 5.6 gives x0 = 2 and x1 =
    // 7. Clamping keeps the box inside the image.
    const int x1 = std::clamp(static_cast<int>(std::ceil(xmax)) + 1, 0, W);
    const int y1 = std::clamp(static_cast<int>(std::ceil(ymax)) + 1, 0, H);
    m.w = x1 - m.x0;
    m.h = y1 - m.y0;
    if (m.w <= 0 || m.h <= 0) return Mask{};
    m.cov.assign(static_cast<size_t>(m.w) * m.h, 0.f);
    // Spans are kept in image columns but clipped to the box.
    const double left = m.x0, right = x1;
    // Longer than a row because a span may end exactly at the right border. Its end index is then
    // W, which still has to be a valid slot in both arrays.
    std::vector<double> direct(static_cast<size_t>(W) + 1), diff(static_cast<size_t>(W) + 2);
    std::vector<std::pair<double, int>> xs;
    for (int y = m.y0; y < y1; ++y) {
        std::fill(direct.begin() + m.x0, direct.begin() + x1 + 1, 0.0);
        std::fill(diff.begin() + m.x0, diff.begin() + x1 + 2, 0.0);
        bool any = false;
        for (int k = 0; k < SUB; ++k) {
            // With five samples the lines lie at 0.1, 0.3, 0.5, 0.7 and 0.9 of the pixel's height.
            const double sy = y + (k + 0.5) / SUB;
            xs.clear();
            for (const Edge& e : edges) {
                // The lower bound counts and the upper does not, so a sample line through a corner
                // shared by two sides of a rising or falling run crosses it once, not twice.
                if (sy < e.y0 || sy >= e.y1) continue;
                const double t = (sy - e.y0) / (e.y1 - e.y0);
                xs.push_back({e.x0 + (e.x1 - e.x0) * t, e.dir});
            }
            if (xs.size() < 2) continue;
            std::sort(xs.begin(), xs.end());
            int wind = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                wind += xs[i].second;
                // Only positive winding is painted. Overlapping solids reach 2 and are still
                // painted once, a hole inside a solid returns to 0, and a hole on its own stays
                // negative and draws nothing.
                if (wind <= 0) continue;
                const double a = std::clamp(xs[i].first, left, right);
                const double b = std::clamp(xs[i + 1].first, left, right);
                if (b <= a) continue;
                any = true;
                const int ia = static_cast<int>(a), ib = static_cast<int>(b);
                if (ia == ib) {
                    direct[static_cast<size_t>(ia)] += b - a;
                } else {
                    // The end pixels get their exact fractions, and full pixels between are marked
                    // by a +1 and a -1 in diff. A span from 2.25 to 5.5 adds 0.75 to pixel 2, full
                    // cover to 3 and 4, and 0.5 to pixel 5: 3.25 in total.
                    direct[static_cast<size_t>(ia)] += ia + 1 - a;
                    diff[static_cast<size_t>(ia) + 1] += 1.0;
                    diff[static_cast<size_t>(ib)] -= 1.0;
                    direct[static_cast<size_t>(ib)] += b - ib;
                }
            }
        }
        if (!any) continue;
        double run = 0.0;
        float* out = &m.cov[static_cast<size_t>(y - m.y0) * m.w];
        for (int x = m.x0; x < x1; ++x) {
            // The running sum turns the +1 and -1 marks back into the number of sample lines that
            // cover this pixel fully, so long spans cost no more than short ones.
            run += diff[static_cast<size_t>(x)];
            out[x - m.x0] = static_cast<float>(std::clamp((run + direct[static_cast<size_t>(x)]) / SUB, 0.0, 1.0));
        }
    }
    return m;
}

// Spreads the mask over an array the size of the image, row by row, with zeros outside the shape's
// box.
std::vector<float> Raster::coverage(const Shape& shape) const {
    const int W = img_.width(), H = img_.height();
    std::vector<float> cov(static_cast<size_t>(W) * H, 0.f);
    const Mask m = mask(shape);
    for (int y = m.y0; y < m.y0 + m.h; ++y)
        for (int x = m.x0; x < m.x0 + m.w; ++x) cov[static_cast<size_t>(y) * W + x] = m.at(x, y);
    return cov;
}

void Raster::fill(const Shape& shape, Color c) {
    fill(shape, [c](double, double) { return c; });
}

// The paint function is asked for the colour at the pixel's centre, hence the added halves, and
// only where there is some coverage.
void Raster::fill(const Shape& shape, const Paint& paint) {
    const Mask m = mask(shape);
    for (int y = m.y0; y < m.y0 + m.h; ++y)
        for (int x = m.x0; x < m.x0 + m.w; ++x) {
            const float c = m.at(x, y);
            if (c > 0.f) blend(img_, x, y, paint(x + 0.5, y + 0.5), c);
        }
}

void Raster::ink(const Shape& shape, Color fill_c, Color outline, double w) {
    ink(
        shape, [fill_c](double, double) { return fill_c; }, outline, w);
}

// Since the figure covers the inner part, the visible rim is w / 2 wide: 4 for a width of 8. A
// paint that is partly transparent lets the outline colour beneath show through.
void Raster::ink(const Shape& shape, const Paint& paint, Color outline, double w) {
    // The figure grown by half the line width, under the figure: its rim shows only outside, and
    // cut-outs that reach past the edge leave no stray line behind.
    fill(offset(shape, w / 2), outline);
    fill(shape, paint);
}

namespace {
// Clipper works on integers, so coordinates keep three decimals: 12.3456 becomes 12346 and returns
// as 12.346.
constexpr double CLIP_SCALE = 1000.0;

ClipperLib::Paths to_clipper(const Shape& shape) {
    ClipperLib::Paths out;
    for (const Path& p : shape) {
        ClipperLib::Path q;
        for (const Pt& v : p)
            q.push_back({static_cast<ClipperLib::cInt>(std::llround(v.x * CLIP_SCALE)),
                         static_cast<ClipperLib::cInt>(std::llround(v.y * CLIP_SCALE))});
        out.push_back(std::move(q));
    }
    return out;
}

// Outer contours and holes are told apart by Clipper's orientation and given the winding that
// mask() expects.
Shape from_clipper(const ClipperLib::Paths& paths) {
    Shape out;
    for (const ClipperLib::Path& q : paths) {
        Path p;
        for (const ClipperLib::IntPoint& v : q) p.push_back({v.X / CLIP_SCALE, v.Y / CLIP_SCALE});
        out.push_back(ClipperLib::Orientation(q) ? Raster::solid(p) : Raster::hole(p));
    }
    return out;
}
}  // namespace

// Merges overlapping contours into plain outlines. The positive fill rule is the one mask() uses,
// so the result covers the same area as the input, apart from rounding.
Shape Raster::unite(const Shape& shape) {
    ClipperLib::Clipper c;
    c.AddPaths(to_clipper(shape), ClipperLib::ptSubject, true);
    ClipperLib::Paths out;
    c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftPositive, ClipperLib::pftPositive);
    return from_clipper(out);
}

// Grows a shape by d with round corners, or shrinks it when d is negative. The union comes first
// so that overlapping pieces grow as one figure, without inner edges. The distance and the arc
// tolerance are scaled just like the coordinates.
Shape Raster::offset(const Shape& shape, double d) {
    ClipperLib::Clipper c;
    c.AddPaths(to_clipper(shape), ClipperLib::ptSubject, true);
    ClipperLib::Paths united;
    c.Execute(ClipperLib::ctUnion, united, ClipperLib::pftPositive, ClipperLib::pftPositive);
    ClipperLib::ClipperOffset o;
    o.ArcTolerance = 0.05 * CLIP_SCALE;
    o.AddPaths(united, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths out;
    o.Execute(out, d * CLIP_SCALE);
    return from_clipper(out);
}

// The shoelace sum, with its sign kept. It is positive for the order used in rect(): top left, top
// right, bottom right, bottom left, with y pointing down.
double Raster::area(const Path& p) {
    double a = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2.0;
}

Path Raster::solid(Path p) {
    if (area(p) < 0) std::reverse(p.begin(), p.end());
    return p;
}

Path Raster::hole(Path p) {
    if (area(p) > 0) std::reverse(p.begin(), p.end());
    return p;
}

Path Raster::circle(double cx, double cy, double r, int segments) { return ellipse(cx, cy, r, r, segments); }

Path Raster::ellipse(double cx, double cy, double rx, double ry, int segments) {
    Path p;
    for (int i = 0; i < segments; ++i) {
        const double a = 2 * PI * i / segments;
        p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return solid(p);
}

Path Raster::rect(double x, double y, double w, double h) {
    return solid({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

Path Raster::rounded(double x, double y, double w, double h, double r) {
    // A radius larger than half the shorter side is cut down, so r = 30 on a box 20 high becomes
    // 10 and the corners do not cross.
    r = std::min({r, w / 2, h / 2});
    Path p;
    const Pt centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= 8; ++i) {
            // Each corner is a quarter turn in nine points, starting straight up for the top right
            // one. The centres have to stay in this order for the arcs to join into one outline.
            const double a = -PI / 2 + PI / 2 * c + PI / 2 * i / 8;
            p.push_back({centres[c].x + r * std::cos(a), centres[c].y + r * std::sin(a)});
        }
    return solid(p);
}

Path Raster::star(double cx, double cy, double r_out, double r_in, int points, double turn) {
    Path p;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at the top and alternates outer and inner radius, so a five-pointed star has ten
        // vertices; turn rotates it, in radians.
        const double a = turn - PI / 2 + PI * i / points;
        const double r = i % 2 ? r_in : r_out;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return solid(p);
}

Path Raster::arc_band(double cx, double cy, double r0, double r1, double a0, double a1, int segments) {
    Path p;
    for (int i = 0; i <= segments; ++i) {
        const double a = a0 + (a1 - a0) * i / segments;
        p.push_back({cx + r1 * std::cos(a), cy + r1 * std::sin(a)});
    }
    // The inner arc is walked backwards so that the two arcs close into one band instead of
    // crossing.
    for (int i = segments; i >= 0; --i) {
        const double a = a0 + (a1 - a0) * i / segments;
        p.push_back({cx + r0 * std::cos(a), cy + r0 * std::sin(a)});
    }
    return solid(p);
}

// Builds a line from one rectangle per segment and a circle at each point, which gives round ends
// and joins. The pieces overlap, but all are solid, so they fill as one. A single point gives a
// dot.
Shape Raster::stroke(const Path& pts, double w, bool closed) {
    Shape s;
    // Must come before the segment count: with no points, n - 1 would wrap round to a huge number.
    if (pts.empty()) return s;
    const double h = w / 2;
    const int segs = std::clamp(static_cast<int>(h * 2), 10, 40);
    const size_t n = pts.size();
    const size_t count = closed ? n : n - 1;
    for (size_t i = 0; i < count; ++i) {
        const Pt a = pts[i], b = pts[(i + 1) % n];
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // Repeated points have no direction to build a rectangle from, and the circles still cover
        // them.
        if (len < 1e-9) continue;
        const double nx = -dy / len * h, ny = dx / len * h;
        s.push_back(solid({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}));
    }
    for (const Pt& p : pts) s.push_back(circle(p.x, p.y, h, segs));
    return s;
}

// The inner circle winds the other way, so the winding inside it drops to zero and the middle
// stays open.
Shape Raster::ring(double cx, double cy, double r_out, double r_in) {
    return {circle(cx, cy, r_out, 96), hole(circle(cx, cy, r_in, 96))};
}

// Samples a quadratic curve from a to b that is pulled towards c without generally touching it. It
// returns steps + 1 points, both ends included, so steps must be at least 1.
Path Raster::quad(Pt a, Pt c, Pt b, int steps) {
    Path p;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps, u = 1 - t;
        p.push_back({u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y});
    }
    return p;
}

// Rotates and scales about (cx, cy) and then shifts by (dx, dy), so the shift itself is neither
// turned nor scaled. The angle is in radians. The winding is kept, so holes remain holes.
Path Raster::transform(const Path& p, double angle, double cx, double cy, double scale, double dx, double dy) {
    const double c = std::cos(angle), s = std::sin(angle);
    Path out;
    out.reserve(p.size());
    for (const Pt& q : p) {
        const double x = q.x - cx, y = q.y - cy;
        out.push_back({cx + (x * c - y * s) * scale + dx, cy + (x * s + y * c) * scale + dy});
    }
    return out;
}

Shape Raster::transform(const Shape& sh, double angle, double cx, double cy, double scale, double dx, double dy) {
    Shape out;
    for (const Path& p : sh) out.push_back(transform(p, angle, cx, cy, scale, dx, dy));
    return out;
}
