#pragma once
// A drawing surface for smooth, outlined vector figures: polygons in abstract units are filled at
// twice the output resolution, ringed with a dark ink stroke, shaded on the side away from the
// light, and averaged down by `finish`.

#include "art/image.hpp"

#include <vector>

class InkCanvas {
public:
    /// A point in units. Kept inside the class: the engine has its own float point type.
    struct Point {
        double x = 0, y = 0;
        constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
        constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
        constexpr Point operator*(double k) const { return {x * k, y * k}; }
        constexpr bool operator==(const Point&) const = default;
    };
    using Poly = std::vector<Point>;

    /// Colour of outlines, and of strokes unless told otherwise.
    static constexpr Color INK = Color::hex("16101a");

    /// A canvas whose finished image is out_w x out_h pixels, with one unit = `unit` output pixels.
    InkCanvas(int out_w, int out_h, double unit);

    Image img;  ///< the working image, twice the output size
    double k;   ///< working pixels per unit
    int w, h;   ///< working size
    Point light{-1.0, -0.8};

    /// The output image: the working image halved, each pixel the average of a 2 x 2 block.
    Image finish() const;

    /// Scanline fill by the even-odd rule; pixels are replaced, not blended. Fewer than 3 points
    /// draw nothing.
    void fill(const Poly& poly, Color c);
    void flat(const Poly& poly, Color c) { fill(poly, c); }
    /// An ink rim `stroke` units wide (round joins), the fill, then the shaded crescent.
    void shape(const Poly& poly, Color c, double stroke = 1.6, double shadow = 0.22, double depth = 0.0);
    /// A line `width` units thick along the polyline, with round joins and ends, in one colour.
    void stroke(const Poly& points, double width, Color c = INK);
    /// A thick line drawn as an outlined, shaded shape.
    void band(const Poly& points, double width, Color c, double outline = 1.4, double shadow = 0.2);
    /// An outlined, shaded ellipse of radii r.
    void ellipse(Point center, Point r, Color c, double outline = 1.6, double shadow = 0.22);

    // Shape builders, in units.

    /// seg points around an ellipse of radii r, turned by rot radians.
    static Poly ell(Point center, Point r, double rot = 0.0, int seg = 28);
    static Poly rect(double x, double y, double rw, double rh);
    static Poly quad(Point a, Point b, Point c, Point d) { return {a, b, c, d}; }
    static Poly tri(Point a, Point b, Point c) { return {a, b, c}; }
    /// seg + 1 points of the quadratic Bezier from a to b with control point q.
    static Poly curve(Point a, Point q, Point b, int seg = 10);
    /// A zigzag of n teeth: 2n + 1 points from a to b, every odd one pushed by dir * depth.
    static Poly teeth(Point a, Point b, int n, double depth, Point dir = {0, 1});
    /// A pointed lock of hair from the base edge r1-r2 to tip, its middle pushed by bend: 13 points.
    static Poly lock(Point r1, Point r2, Point tip, Point bend = {0, 0});

private:
    /// Fills several polygons together by the even-odd rule, so holes stay open.
    void _fill_all(const std::vector<Poly>& polys, Color c);
    void _shade(const Poly& poly, Color c, double s, double depth);
};
