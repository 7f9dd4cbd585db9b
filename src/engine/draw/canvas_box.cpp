// Style boxes: the outline of a rounded, cut or square rectangle, optionally skewed, drawn as a
// shadow, a fill and a border ring with a half-pixel antialiasing fringe along the silhouette.

#include "draw/canvas.hpp"

#include "draw/outline_math.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float CUT_INSET = 2.0f - std::numbers::sqrt2_v<float>;  // how far a cut edge moves per unit of border

enum Side { LEFT, TOP, RIGHT, BOTTOM, BOTH };
constexpr std::array<std::array<int, 2>, 4> CORNER_SIDES = {
    {{LEFT, TOP}, {TOP, RIGHT}, {RIGHT, BOTTOM}, {BOTTOM, LEFT}}};

// Appends the outline clockwise on screen from the top-left corner: per corner `segs` + 1 points
// (one point when segs is 0). With `sides` it also records which side each point belongs to.
void box_outline(const Rect& r, const float rx[4], const float ry[4], int segs, std::vector<Vec2>& out,
                 std::vector<int>* sides) {
    out.clear();
    if (sides) sides->clear();
    const Vec2 centers[4] = {{r.x + rx[0], r.y + ry[0]},
                             {r.right() - rx[1], r.y + ry[1]},
                             {r.right() - rx[2], r.bottom() - ry[2]},
                             {r.x + rx[3], r.bottom() - ry[3]}};
    const float start[4] = {PI, 1.5f * PI, 0.0f, 0.5f * PI};
    for (int k = 0; k < 4; ++k) {
        if (segs == 0) {
            float t = start[k] + PI * 0.25f;
            out.push_back(centers[k] + Vec2{std::cos(t) * rx[k], std::sin(t) * ry[k]});
            if (sides) sides->push_back(BOTH * 8 + k);
            continue;
        }
        for (int j = 0; j <= segs; ++j) {
            float f = static_cast<float>(j) / static_cast<float>(segs);
            float t = start[k] + 0.5f * PI * f;
            out.push_back(centers[k] + Vec2{std::cos(t) * rx[k], std::sin(t) * ry[k]});
            if (sides) {
                int side = f < 0.5f ? CORNER_SIDES[k][0] : f > 0.5f ? CORNER_SIDES[k][1] : BOTH;
                sides->push_back(side * 8 + k);
            }
        }
    }
}

void skew_and_transform(std::vector<Vec2>& pts, float skew, float cy, const Xform& x) {
    for (Vec2& p : pts) {
        p.x += skew * (cy - p.y);
        p = x.apply(p);
    }
}

// The canvas's own rule, so a box's fringe and border meet its fill exactly as other shapes do.
void normals(const std::vector<Vec2>& pts, std::vector<Vec2>& out) {
    outline::miter_normals(pts, outline::signed_area(pts) >= 0 ? 1.0f : -1.0f, out);
}

// `top` blended over `under`, as one colour that gives the same result over anything.
Rgba over(const Rgba& top, const Rgba& under) {
    const float a = top.a + under.a * (1.0f - top.a);
    if (!(a > 0.0f)) return Rgba::transparent();
    const float ku = under.a * (1.0f - top.a);
    return {(top.r * top.a + under.r * ku) / a, (top.g * top.a + under.g * ku) / a, (top.b * top.a + under.b * ku) / a,
            a};
}

// The parts of `outer` outside `hole` (which lies inside it): at most four bands, none overlapping.
int rect_minus(const Rect& outer, const Rect& hole, Rect out[4]) {
    int n = 0;
    auto add = [&](float x0, float y0, float x1, float y1) {
        if (x1 > x0 && y1 > y0) out[n++] = Rect{x0, y0, x1 - x0, y1 - y0};
    };
    add(outer.x, outer.y, outer.right(), hole.y);
    add(outer.x, hole.bottom(), outer.right(), outer.bottom());
    add(outer.x, hole.y, hole.x, hole.bottom());
    add(hole.right(), hole.y, outer.right(), hole.bottom());
    return n;
}

}  // namespace

void Canvas::draw_box(const StyleBox& s, const Rect& r) {
    if (!(r.w > 0 && r.h > 0) || s.invisible()) return;
    if (!clips_.empty() && clips_.back().empty()) return;
    const Xform& x = transform();
    const float sc = std::max(std::sqrt(std::fabs(x.determinant())), 1e-4f);
    const bool aa = s.antialiased;
    const float edge = aa ? 1.0f : 0.0f;  // width of the fading fringe outside the box, screen pixels
    const float rad = std::clamp(s.radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    const int segs = rad <= 0 ? 1 : s.cut_corners ? 1 : std::clamp(static_cast<int>(std::ceil(rad * sc * 0.5f)), 3, 24);
    const float cy = r.center().y;
    const Rgba& mod = modulate();
    auto col = [&](const Rgba& c, float a = 1.0f) { return _color(c * mod, a); };
    // A shadow straight under a filled box would be painted over everywhere but its fading rim:
    // the fill and the border take its solid middle into their own colour, so the box's area is
    // blended once instead of twice and looks the same.
    const bool merge_shadow = s.shadow.a > 0 && s.bg.a > 0 && s.shadow_offset == Vec2() && blend_ == Blend::NORMAL;
    auto col_over_shadow = [&](const Rgba& c) { return merge_shadow ? _color(over(c * mod, s.shadow * mod)) : col(c); };
    // A displaced shadow under a filled square box is covered by it wherever the two overlap:
    // there the box takes the shadow into its colour, and the shadow's solid middle is drawn only
    // where the box leaves it bare. In the box's unskewed space both are rectangles, the shadow
    // moved by its offset plus the skew's sideways shift at its height.
    const Vec2 shadow_shift{s.shadow_offset.x + s.skew * s.shadow_offset.y, s.shadow_offset.y};
    const Rect under = r.intersection(Rect{r.x + shadow_shift.x, r.y + shadow_shift.y, r.w, r.h});
    const bool split_shadow = s.shadow.a > 0 && s.bg.a > 0 && s.shadow_offset != Vec2() && blend_ == Blend::NORMAL &&
                              rad <= 0 && !under.empty();
    auto quad = [&](const Rect& q, const SDL_Color& c) {
        if (q.empty()) return;
        const uint32_t base = static_cast<uint32_t>(verts_.size());
        const Vec2 corners[4] = {{q.x, q.y}, {q.right(), q.y}, {q.right(), q.bottom()}, {q.x, q.bottom()}};
        for (Vec2 p : corners) {
            p.x += s.skew * (cy - p.y);
            _plain(x.apply(p), c);
        }
        // A fan around the middle: the software renderer takes two triangles that look like a
        // quad for an upright rectangle, which a skewed one is not.
        Vec2 mid = q.center();
        mid.x += s.skew * (cy - mid.y);
        _plain(x.apply(mid), c);
        for (uint32_t k = 0; k < 4; ++k) _tri(base + 4, base + k, base + (k + 1) % 4);
    };
    // Part `q` of the box in colour `c`: over the shadow in the two blended as one, elsewhere plain.
    auto split_piece = [&](const Rect& q, const Rgba& c) {
        quad(q.intersection(under), _color(over(c * mod, s.shadow * mod)));
        Rect bare[4];
        const int nb = rect_minus(r, under, bare);
        for (int i = 0; i < nb; ++i) quad(q.intersection(bare[i]), col(c));
    };

    _use(nullptr, blend_);
    std::vector<Vec2>& pa = scratch_a_;
    std::vector<Vec2>& pb = scratch_b_;
    std::vector<Vec2>& pc = scratch_c_;
    std::vector<Vec2>& nrm = scratch_d_;
    std::vector<int>& sides = scratch_idx_;
    const float radii[4] = {rad, rad, rad, rad};

    // Shadow or glow: the box's shape, displaced, fading out over shadow_size.
    if (s.shadow.a > 0) {
        Rect sr{r.x + s.shadow_offset.x, r.y + s.shadow_offset.y, r.w, r.h};
        box_outline(sr, radii, radii, rad <= 0 ? 0 : segs, pa, nullptr);
        skew_and_transform(pa, s.skew, cy + s.shadow_offset.y, x);
        normals(pa, nrm);
        SDL_Color sc_col = col(s.shadow);
        SDL_Color clear = sc_col;
        clear.a = 0;
        float fade = std::max(s.shadow_size * sc, edge);
        float in = 0.0f;
        uint32_t base = static_cast<uint32_t>(verts_.size());
        size_t n = pa.size();
        for (size_t i = 0; i < n; ++i) {
            _plain(pa[i] - nrm[i] * in, sc_col);
            _plain(pa[i] + nrm[i] * (fade - in), clear);
        }
        if (!merge_shadow && !split_shadow)
            for (size_t i = 1; i + 1 < n; ++i) _tri(base, base + 2 * i, base + 2 * (i + 1));
        for (size_t i = 0; i < n; ++i) {
            uint32_t a0 = base + 2 * i, a1 = a0 + 1, b0 = base + 2 * ((i + 1) % n), b1 = b0 + 1;
            _tri(a0, b0, b1);
            _tri(a0, b1, a1);
        }
        if (split_shadow) {
            Rect bare[4];
            const int nb = rect_minus(Rect{r.x + shadow_shift.x, r.y + shadow_shift.y, r.w, r.h}, under, bare);
            for (int i = 0; i < nb; ++i) quad(bare[i], sc_col);
        }
    }

    const bool has_border =
        s.border.a > 0 && (s.border_left > 0 || s.border_top > 0 || s.border_right > 0 || s.border_bottom > 0);
    float bw[4] = {has_border ? std::max(s.border_left, 0.0f) : 0.0f, has_border ? std::max(s.border_top, 0.0f) : 0.0f,
                   has_border ? std::max(s.border_right, 0.0f) : 0.0f,
                   has_border ? std::max(s.border_bottom, 0.0f) : 0.0f};
    // Borders wider than the box would turn the inner outline inside out.
    if (bw[LEFT] + bw[RIGHT] > r.w) {
        float k = r.w / (bw[LEFT] + bw[RIGHT]);
        bw[LEFT] *= k;
        bw[RIGHT] *= k;
    }
    if (bw[TOP] + bw[BOTTOM] > r.h) {
        float k = r.h / (bw[TOP] + bw[BOTTOM]);
        bw[TOP] *= k;
        bw[BOTTOM] *= k;
    }

    // Outer silhouette one fringe outside the box's edge, and the edge itself, with the side of
    // each point so that the fringe takes the right colour.
    const float e_local = edge / sc;
    auto grown_radius = [&](float d) { return std::max(0.0f, s.cut_corners ? rad + d * CUT_INSET : rad + d); };
    float ro[4];
    std::fill(ro, ro + 4, rad > 0 ? grown_radius(e_local) : 0.0f);
    box_outline(r.grown(e_local), ro, ro, segs, pa, &sides);
    skew_and_transform(pa, s.skew, cy, x);
    box_outline(r, radii, radii, segs, pb, nullptr);
    skew_and_transform(pb, s.skew, cy, x);
    const size_t n = std::min(pa.size(), pb.size());

    // Inner outline: inset by the borders.
    float in_l = bw[LEFT], in_t = bw[TOP], in_r = bw[RIGHT], in_b = bw[BOTTOM];
    Rect inner{r.x + in_l, r.y + in_t, std::max(0.0f, r.w - in_l - in_r), std::max(0.0f, r.h - in_t - in_b)};
    float irx[4], iry[4];
    const float inset_x[4] = {in_l, in_r, in_r, in_l}, inset_y[4] = {in_t, in_t, in_b, in_b};
    for (int k = 0; k < 4; ++k) {
        if (s.cut_corners) {
            float c = std::max(0.0f, rad - (inset_x[k] + inset_y[k]) * 0.5f * CUT_INSET);
            irx[k] = iry[k] = c;
        } else {
            irx[k] = std::max(0.0f, rad - inset_x[k]);
            iry[k] = std::max(0.0f, rad - inset_y[k]);
        }
        irx[k] = std::min(irx[k], inner.w * 0.5f);
        iry[k] = std::min(iry[k], inner.h * 0.5f);
    }
    box_outline(inner, irx, iry, segs, pc, nullptr);
    skew_and_transform(pc, s.skew, cy, x);

    if (split_shadow) {
        split_piece(inner, s.bg);
        if (has_border) {
            Rect bands[4];
            const int nb = rect_minus(r, inner, bands);
            for (int i = 0; i < nb; ++i) split_piece(bands[i], s.border);
        }
    } else {
        if (s.bg.a > 0 && pc.size() >= 3) {
            SDL_Color fill = col_over_shadow(s.bg);
            uint32_t base = static_cast<uint32_t>(verts_.size());
            for (const Vec2& p : pc) _plain(p, fill);
            for (size_t i = 1; i + 1 < pc.size(); ++i) _tri(base, base + i, base + i + 1);
        }
        if (has_border) _ring_between(pb, pc, col_over_shadow(s.border));
    }

    if (aa) {
        // The fringe: solid at the half-pixel inset, clear half a pixel outside.
        SDL_Color bcol = col(s.border), fcol = col(s.bg);
        uint32_t base = static_cast<uint32_t>(verts_.size());
        for (size_t i = 0; i < n; ++i) {
            int side = sides[i] / 8, corner = sides[i] % 8;
            bool bordered;
            if (side == BOTH)
                bordered = bw[CORNER_SIDES[corner][0]] > 0 || bw[CORNER_SIDES[corner][1]] > 0;
            else
                bordered = bw[side] > 0;
            SDL_Color c = bordered ? bcol : fcol;
            _plain(pb[i], c);
            c.a = 0;
            _plain(pa[i], c);
        }
        for (size_t i = 0; i < n; ++i) {
            uint32_t a0 = base + 2 * i, a1 = a0 + 1, b0 = base + 2 * ((i + 1) % n), b1 = b0 + 1;
            _tri(a0, b0, b1);
            _tri(a0, b1, a1);
        }
    }
}
