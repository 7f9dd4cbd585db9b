#pragma once
// A flat box style: fill, per-side borders, rounded or cut corners, horizontal skew, drop shadow
// or glow, and content margins. Drawn antialiased by `Canvas::draw_box`.

#include "draw/draw_types.hpp"

struct StyleBox {
    Rgba bg = Rgba::transparent();      ///< fill colour; transparent draws no fill
    Rgba border = Rgba::transparent();  ///< border colour, the same on every side
    float border_left = 0, border_top = 0, border_right = 0, border_bottom = 0;  ///< pixels
    float radius = 0;                   ///< corner radius (or cut size) in pixels, all four corners
    bool cut_corners = false;           ///< each corner is one straight diagonal segment instead of a curve
    float skew = 0;                     ///< horizontal skew: the top edge moves right by skew·h/2, the bottom left
    Rgba shadow = Rgba::transparent();  ///< drop shadow or glow colour; transparent draws none
    float shadow_size = 0;              ///< how far the shadow fades out beyond the box, in pixels
    Vec2 shadow_offset{};               ///< the shadow's displacement; (0, 0) with a colour makes a glow
    float margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0;  ///< content margins
    bool antialiased = true;

    /// The usual box: fill, one border width on all sides, a corner radius and one content margin.
    static StyleBox flat(Rgba bg, Rgba border = Rgba::transparent(), float border_width = 0, float radius = 4,
                         float pad = 8) {
        StyleBox s;
        s.bg = bg;
        s.border = border;
        s.set_border_width(border_width);
        s.radius = radius;
        s.set_margin(pad);
        return s;
    }

    void set_border_width(float w) { border_left = border_top = border_right = border_bottom = w; }
    void set_margin(float m) { margin_left = margin_top = margin_right = margin_bottom = m; }

    /// The area inside the content margins of a box drawn at `r`.
    Rect content_rect(const Rect& r) const {
        return {r.x + margin_left, r.y + margin_top, r.w - margin_left - margin_right,
                r.h - margin_top - margin_bottom};
    }
    /// The smallest size that holds the margins (content adds to it).
    Vec2 minimum_size() const { return {margin_left + margin_right, margin_top + margin_bottom}; }
    /// True when drawing would put nothing on screen.
    bool invisible() const {
        bool no_border =
            border.a <= 0 || (border_left <= 0 && border_top <= 0 && border_right <= 0 && border_bottom <= 0);
        return bg.a <= 0 && no_border && shadow.a <= 0;
    }
};
