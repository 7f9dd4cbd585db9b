#pragma once
// An antialiased polygon painter over Image: filled shapes with exact horizontal coverage and
// vertical supersampling, strokes built as shapes, and the ink-outlined fill every generated
// icon and scene is drawn with.

#include "art/image.hpp"

#include <functional>
#include <vector>

struct Pt {
    double x = 0, y = 0;
};
/// One closed contour.
using Path = std::vector<Pt>;
/// Contours filled together where their winding is positive: solid contours unite, a reversed
/// one cuts a hole (and adds nothing where it lies outside the solids).
using Shape = std::vector<Path>;
/// The colour of a point of a shape, for gradients and shading.
using Paint = std::function<Color(double x, double y)>;

class Raster {
public:
    /// Paints onto `img` (not owned), which must outlive the painter.
    explicit Raster(Image& img) : img_(img) {}

    /// Coverage 0..1 of a shape over the part of the image its bounding box meets.
    struct Mask {
        int x0 = 0, y0 = 0, w = 0, h = 0;
        std::vector<float> cov;  ///< w * h values, row by row
        float at(int x, int y) const { return cov[static_cast<size_t>(y - y0) * w + (x - x0)]; }
    };
    Mask mask(const Shape& shape) const;
    /// Coverage 0..1 of `shape` for every pixel of the image, row by row.
    std::vector<float> coverage(const Shape& shape) const;
    /// Composites `shape` over the image in `c` (its alpha multiplies the coverage).
    void fill(const Shape& shape, Color c);
    void fill(const Shape& shape, const Paint& paint);
    /// Strokes every contour of `shape` as a closed outline of width `w` in `outline`, then fills
    /// the shape over it: an ink line of w / 2 around the figure.
    void ink(const Shape& shape, Color fill, Color outline, double w);
    void ink(const Shape& shape, const Paint& fill, Color outline, double w);

    // Shape builders. Every contour they return has positive area (see `area`), so shapes made
    // of several of them unite.
    static Path circle(double cx, double cy, double r, int segments = 72);
    static Path ellipse(double cx, double cy, double rx, double ry, int segments = 72);
    static Path rect(double x, double y, double w, double h);
    static Path rounded(double x, double y, double w, double h, double r);
    static Path star(double cx, double cy, double r_out, double r_in, int points, double turn = 0.0);
    /// The arc band between radii r0 and r1 from angle a0 to a1 (radians, y down).
    static Path arc_band(double cx, double cy, double r0, double r1, double a0, double a1, int segments = 48);
    /// A polyline (open unless `closed`) of width w with round joins and caps.
    static Shape stroke(const Path& pts, double w, bool closed = false);
    /// A ring: the outer circle with the inner one as a hole.
    static Shape ring(double cx, double cy, double r_out, double r_in);
    /// The region the shape covers, as clean non-overlapping contours.
    static Shape unite(const Shape& s);
    /// The shape grown by d (shrunk for d < 0) with rounded corners.
    static Shape offset(const Shape& s, double d);
    /// A quadratic curve from a through control c to b, as points.
    static Path quad(Pt a, Pt c, Pt b, int steps = 16);

    /// Contour turned to have positive (`solid`) or negative (`hole`) area.
    static Path solid(Path p);
    static Path hole(Path p);
    /// Signed area by the shoelace formula in image coordinates.
    static double area(const Path& p);
    /// Every point mapped through rotation by `angle` about (cx, cy), then scaled and moved.
    static Path transform(const Path& p, double angle, double cx, double cy, double scale = 1.0, double dx = 0.0,
                          double dy = 0.0);
    static Shape transform(const Shape& s, double angle, double cx, double cy, double scale = 1.0, double dx = 0.0,
                           double dy = 0.0);

private:
    Image& img_;
};
