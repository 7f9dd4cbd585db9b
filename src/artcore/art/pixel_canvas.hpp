#pragma once
// A small raster surface for low-resolution pixel art drawn from code. Every primitive writes whole
// pixels through px (no blending, no anti-aliasing), so a transparent colour erases; the finishing
// passes give every figure the same shaded rim and dark outline.

#include "art/image.hpp"

class PixelCanvas {
public:
    /// Colour of the outline pass when none is given.
    static constexpr Color OUTLINE = Color::hex("140d18");

    /// A transparent canvas of width x height pixels.
    explicit PixelCanvas(int width = 32, int height = 32);

    Image img;
    int w;
    int h;

    // Integer arguments may be given as reals; they are truncated toward zero.

    /// Replaces the pixel (x, y) when it lies on the canvas; otherwise does nothing.
    void px(double x, double y, Color c);
    /// Fills columns x .. x + width - 1 of rows y .. y + height - 1; nothing when a side is <= 0.
    void rect(double x, double y, double width, double height, Color c);
    /// Filled axis-aligned ellipse: every pixel whose centre lies inside or on it. Radii <= 0 draw
    /// nothing.
    void ellipse(double cx, double cy, double rx, double ry, Color c);
    /// One-pixel line with both ends included, stepped by the all-octant error method.
    void line(double x0, double y0, double x1, double y1, Color c);
    /// Filled triangle of either winding: every pixel whose centre is inside or on an edge.
    void tri(double ax, double ay, double bx, double by, double cx, double cy, Color c);

    /// Darkens by k every drawn pixel whose lower or right neighbour is transparent (judged on the
    /// image as it was before the pass).
    void shade(double k = 0.22);
    /// Paints every transparent pixel that touches a drawn one (4-connected, judged before the
    /// pass) in colour c.
    void outline(Color c = OUTLINE);
    /// Mirrors the image left to right.
    void flip();

private:
    static int _trunc(double v);
};
