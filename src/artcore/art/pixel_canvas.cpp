/*
 * Draws hard-edged pixel art straight into an image, with no blending: a pixel is either replaced
 * or left alone. Coordinates arrive as doubles; px, rect and line truncate them to whole pixels,
 * while ellipse and tri test pixel centres against the exact shape. The passes shade and outline
 * work on the alpha of what is already drawn, so they come after the shapes. Run shade before
 * outline to darken the figure's own rim, since afterwards the outline is the rim.
 */
#include "art/pixel_canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Far beyond any canvas, small enough that doubled line errors cannot overflow an int.
constexpr double COORD_LIMIT = 1.0e6;
}  // namespace

PixelCanvas::PixelCanvas(int width, int height) : img(width, height), w(img.width()), h(img.height()) {}

// Truncates toward zero, so -0.5 lands in pixel 0. NaN maps to a place far off the canvas.
int PixelCanvas::_trunc(double v) {
    if (std::isnan(v)) return static_cast<int>(-COORD_LIMIT);
    return static_cast<int>(std::clamp(v, -COORD_LIMIT, COORD_LIMIT));
}

void PixelCanvas::px(double x, double y, Color c) { img.set_pixel(_trunc(x), _trunc(y), c); }

void PixelCanvas::rect(double x, double y, double width, double height, Color c) {
    // Position and size are truncated separately: x = 1.9 with width 2.9 covers columns 1 and 2.
    int x0 = _trunc(x), y0 = _trunc(y), rw = _trunc(width), rh = _trunc(height);
    if (rw <= 0 || rh <= 0) return;
    Rgba8 p = c.to_rgba8();
    int ya = std::max(y0, 0), yb = std::min(y0 + rh, h);
    int xa = std::max(x0, 0), xb = std::min(x0 + rw, w);
    for (int yy = ya; yy < yb; ++yy)
        for (int xx = xa; xx < xb; ++xx) img.set(xx, yy, p);
}

void PixelCanvas::ellipse(double cx, double cy, double rx, double ry, Color c) {
    if (!(rx > 0) || !(ry > 0)) return;
    Rgba8 p = c.to_rgba8();
    // The box gets a pixel of margin because truncation may cut it short; the test below decides
    // which pixels count.
    int xa = std::max(_trunc(cx - rx) - 1, 0), xb = std::min(_trunc(cx + rx) + 1, w - 1);
    int ya = std::max(_trunc(cy - ry) - 1, 0), yb = std::min(_trunc(cy + ry) + 1, h - 1);
    for (int y = ya; y <= yb; ++y) {
        double dy = (y + 0.5 - cy) / ry;
        for (int x = xa; x <= xb; ++x) {
            double dx = (x + 0.5 - cx) / rx;
            if (dx * dx + dy * dy <= 1.0) img.set(x, y, p);
        }
    }
}

// Bresenham's line in whole-number steps, both ends included. From (0,0) to (3,1) it sets (0,0),
// (1,0), (2,1) and (3,1). Points off the canvas are walked through but not drawn.
void PixelCanvas::line(double x0d, double y0d, double x1d, double y1d, Color c) {
    int x0 = _trunc(x0d), y0 = _trunc(y0d), x1 = _trunc(x1d), y1 = _trunc(y1d);
    Rgba8 p = c.to_rgba8();
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        img.set(x0, y0, p);
        if (x0 == x1 && y0 == y1) break;
        // Kept apart from err, which the first branch changes before the second tests; taking both
        // branches makes a diagonal step.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void PixelCanvas::tri(double ax, double ay, double bx, double by, double cx, double cy, Color c) {
    auto edge = [](double p1x, double p1y, double p2x, double p2y, double p3x, double p3y) {
        return (p1x - p3x) * (p2y - p3y) - (p2x - p3x) * (p1y - p3y);
    };
    Rgba8 p = c.to_rgba8();
    int xa = std::max(_trunc(std::min({ax, bx, cx})), 0), xb = std::min(_trunc(std::max({ax, bx, cx})), w - 1);
    int ya = std::max(_trunc(std::min({ay, by, cy})), 0), yb = std::min(_trunc(std::max({ay, by, cy})), h - 1);
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
            double qx = x + 0.5, qy = y + 0.5;
            double e[3] = {edge(qx, qy, ax, ay, bx, by), edge(qx, qy, bx, by, cx, cy), edge(qx, qy, cx, cy, ax, ay)};
            // A centre is inside when the three edge values do not differ in sign, so either
            // winding works. Zero counts as inside, so triangles sharing an edge both paint
            // centres lying on it.
            bool neg = e[0] < 0 || e[1] < 0 || e[2] < 0;
            bool pos = e[0] > 0 || e[1] > 0 || e[2] > 0;
            if (!(neg && pos)) img.set(x, y, p);
        }
}

// Darkens pixels with a fully transparent neighbour below or to the right, as if lit from the
// upper left. With k = 0.25 a level of 200 becomes 150, and a second call darkens the rim again.
void PixelCanvas::shade(double k) {
    const Image snap = img;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba8 s = snap.at(x, y);
            if (s.a == 0) continue;
            // Beyond the edge reads as transparent, so the last row and column are always rim.
            if (snap.at(x, y + 1).a == 0 || snap.at(x + 1, y).a == 0)
                img.set_pixel(x, y, Color::from_rgba8(s).darkened(static_cast<float>(k)));
        }
}

void PixelCanvas::outline(Color c) {
    // Neighbours are read from this copy; otherwise freshly painted pixels would count as figure
    // and the outline would spread right and down.
    const Image snap = img;
    Rgba8 p = c.to_rgba8();
    // Diagonals are left out, so a lone pixel gets four outline pixels and open corners.
    static constexpr int NEIGHBOURS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (snap.at(x, y).a != 0) continue;
            for (const auto& d : NEIGHBOURS) {
                int nx = x + d[0], ny = y + d[1];
                if (!snap.contains(nx, ny)) continue;
                if (snap.at(nx, ny).a > 0) {
                    img.set(x, y, p);
                    break;
                }
            }
        }
}

void PixelCanvas::flip() { img.flip_x(); }
