#include "draw/canvas.hpp"

#include "draw/outline_math.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float PI = std::numbers::pi_v<float>;
using outline::MAX_MITER;
using outline::miter_normals;
using outline::signed_area;
// Antialiasing fades an edge out over one pixel beyond it. Solid up to the true edge keeps shapes
// centred on their geometry on every backend (the software renderer truncates vertex positions,
// so a fringe straddling the edge by half pixels would shift by half a pixel there).
constexpr float FRINGE = 1.0f;

SDL_Color with_alpha(SDL_Color c, uint8_t a) {
    c.a = a;
    return c;
}

int circle_segments(float screen_radius) {
    if (screen_radius <= 0.5f) return 8;
    // Segments short enough that the polygon stays within 0.25 px of the true circle.
    float step = 2.0f * std::acos(std::max(-1.0f, 1.0f - 0.25f / screen_radius));
    int n = static_cast<int>(std::ceil(2.0f * PI / std::max(step, 1e-3f)));
    return std::clamp(n, 12, 160);
}

}  // namespace

Canvas::Canvas(SDL_Renderer* renderer) : renderer_(renderer) {
    // Not 1 x 1: the software renderer takes a single-pixel texture for a plain fill and then
    // ignores additive blending.
    white_ = Texture::from_rgba(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255), Filter::NEAREST);
    verts_.reserve(4096);
    indices_.reserve(8192);
    begin_frame();
}

Canvas::~Canvas() { flush(); }

void Canvas::set_renderer(SDL_Renderer* renderer) {
    flush();
    renderer_ = renderer;
    clip_dirty_ = true;
}

void Canvas::begin_frame() {
    flush();
    xforms_.clear();
    xforms_.push_back(Xform::identity());
    modulates_.clear();
    modulates_.push_back(Rgba::white());
    clips_.clear();
    blend_ = Blend::NORMAL;
    clip_dirty_ = true;
    draw_calls_ = 0;
    vertices_submitted_ = 0;
    fill_blended_ = fill_opaque_ = 0;
    if (renderer_) {
        int w = 0, h = 0;
        SDL_RenderGetLogicalSize(renderer_, &w, &h);
        if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(renderer_, &w, &h);
        if (w > 0 && h > 0) {
            screen_ = Rect{0, 0, static_cast<float>(w), static_cast<float>(h)};
            screen_area_ = static_cast<double>(w) * h;
        }
    }
}

// Each triangle's area, cut down by the share of its bounding box that lies outside the clip: exact
// for the rectangles that make up most of a frame, and close enough for the rest.
void Canvas::_count_fill(Blend blend) {
    Rect bounds = clips_.empty() ? screen_ : clips_.back().intersection(screen_);
    double sum = 0;
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const SDL_FPoint& a = verts_[static_cast<size_t>(indices_[i])].position;
        const SDL_FPoint& b = verts_[static_cast<size_t>(indices_[i + 1])].position;
        const SDL_FPoint& c = verts_[static_cast<size_t>(indices_[i + 2])].position;
        double area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
        if (area <= 0) continue;
        float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
        float y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
        if (x0 >= bounds.x && y0 >= bounds.y && x1 <= bounds.right() && y1 <= bounds.bottom()) {
            sum += area;
            continue;
        }
        double box = static_cast<double>(x1 - x0) * (y1 - y0);
        double in_w = std::min(x1, bounds.right()) - std::max(x0, bounds.x);
        double in_h = std::min(y1, bounds.bottom()) - std::max(y0, bounds.y);
        if (in_w <= 0 || in_h <= 0 || box <= 0) continue;
        sum += area * (in_w * in_h / box);
    }
    (blend == Blend::NONE ? fill_opaque_ : fill_blended_) += sum;
}

void Canvas::flush() {
    if (!indices_.empty() && renderer_ && batch_tex_) {
        if (clip_dirty_) _apply_clip();
        SDL_Texture* t = batch_tex_->sdl_texture(renderer_);
        if (t) {
            SDL_BlendMode want = batch_blend_ == Blend::ADD    ? SDL_BLENDMODE_ADD
                                 : batch_blend_ == Blend::NONE ? SDL_BLENDMODE_NONE
                                                               : SDL_BLENDMODE_BLEND,
                          have;
            // The software renderer turns plain quads into rectangle fills, which use the
            // renderer's own blend mode rather than the texture's.
            SDL_SetRenderDrawBlendMode(renderer_, want);
            if (SDL_GetTextureBlendMode(t, &have) != 0 || have != want) {
                // Some renderers read a texture's blend mode when the queued draws run, not when
                // they are queued: draws made in the old mode must run first.
                SDL_RenderFlush(renderer_);
                SDL_SetTextureBlendMode(t, want);
            }
            SDL_RenderGeometry(renderer_, t, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                               static_cast<int>(indices_.size()));
            ++draw_calls_;
            _count_fill(batch_blend_);
            if (record_) record_->push_back(SubmittedBatch{batch_tex_, batch_blend_, verts_, indices_});
            vertices_submitted_ += static_cast<int>(verts_.size());
        }
    }
    verts_.clear();
    indices_.clear();
    if (clip_dirty_ && renderer_) _apply_clip();
}

void Canvas::_apply_clip() {
    clip_dirty_ = false;
    if (!renderer_) return;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& c = clips_.back();
    int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    int x1 = static_cast<int>(std::ceil(c.right())), y1 = static_cast<int>(std::ceil(c.bottom()));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

// ---- state --------------------------------------------------------------------------------------

void Canvas::push_transform(const Xform& t) { xforms_.push_back(xforms_.back() * t); }

void Canvas::push_absolute_transform(const Xform& t) { xforms_.push_back(t); }

void Canvas::pop_transform() {
    if (xforms_.size() > 1) xforms_.pop_back();
}

void Canvas::push_clip(const Rect& r) {
    const Xform& x = transform();
    Vec2 c[4] = {x.apply({r.x, r.y}), x.apply({r.right(), r.y}), x.apply({r.right(), r.bottom()}),
                 x.apply({r.x, r.bottom()})};
    float l = c[0].x, t = c[0].y, rr = c[0].x, b = c[0].y;
    for (const Vec2& p : c) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        rr = std::max(rr, p.x);
        b = std::max(b, p.y);
    }
    Rect screen{l, t, rr - l, b - t};
    if (!clips_.empty()) screen = screen.intersection(clips_.back());
    flush();
    clips_.push_back(screen);
    clip_dirty_ = true;
}

void Canvas::pop_clip() {
    if (clips_.empty()) return;
    flush();
    clips_.pop_back();
    clip_dirty_ = true;
}

bool Canvas::clip_rect(Rect& out) const {
    if (clips_.empty()) return false;
    out = clips_.back();
    return true;
}

void Canvas::push_modulate(const Rgba& c) { modulates_.push_back(modulates_.back() * c); }

void Canvas::pop_modulate() {
    if (modulates_.size() > 1) modulates_.pop_back();
}

// ---- batching -----------------------------------------------------------------------------------

void Canvas::_use(Texture* tex, Blend blend) {
    if (!tex) tex = white_.get();
    if (tex != batch_tex_ || blend != batch_blend_ || clip_dirty_) {
        flush();
        batch_tex_ = tex;
        batch_keep_ = tex->weak_from_this().lock();
        batch_blend_ = blend;
        inv_tw_ = 1.0f / static_cast<float>(tex->width());
        inv_th_ = 1.0f / static_cast<float>(tex->height());
    }
}

uint32_t Canvas::_vertex_screen(Vec2 p, const SDL_Color& col, float u, float v) {
    verts_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, col, SDL_FPoint{u, v}});
    return static_cast<uint32_t>(verts_.size() - 1);
}

uint32_t Canvas::_plain(Vec2 p, const SDL_Color& col) {
    // Texture coordinates vary from vertex to vertex: the software renderer treats triangles
    // whose coordinates are all equal as plain fills and then ignores additive blending.
    static constexpr float U[3] = {0.125f, 0.875f, 0.5f}, V[3] = {0.125f, 0.125f, 0.875f};
    auto k = verts_.size() % 3;
    return _vertex_screen(p, col, U[k], V[k]);
}

uint32_t Canvas::_vertex(Vec2 local, const SDL_Color& col, float u, float v) {
    return _vertex_screen(transform().apply(local), col, u, v);
}

void Canvas::_tri(uint32_t i0, uint32_t i1, uint32_t i2) {
    indices_.push_back(static_cast<int>(i0));
    indices_.push_back(static_cast<int>(i1));
    indices_.push_back(static_cast<int>(i2));
}

SDL_Color Canvas::_color(const Rgba& c, float extra_alpha) const {
    auto ch = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return SDL_Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a * extra_alpha)};
}

// Draws once in the multiplied colour; when that colour is brighter than white, draws again
// additively with the excess, which is how a (3, 3, 3) flash turns a picture white.
template <class Fn>
void Canvas::_with_overbright(const Rgba& c, Fn&& draw) {
    Rgba eff = c * modulate();
    if (!(eff.a > 0.0f)) return;
    if (!clips_.empty() && clips_.back().empty()) return;
    draw(eff);
    if (eff.overbright() && blend_ != Blend::ADD) {
        Rgba extra{std::max(0.0f, eff.r - 1.0f), std::max(0.0f, eff.g - 1.0f), std::max(0.0f, eff.b - 1.0f), eff.a};
        const Blend was = blend_;
        blend_ = Blend::ADD;
        draw(extra);
        blend_ = was;
    }
}

// ---- shape helpers (screen space) --------------------------------------------------------------

void Canvas::_fill_convex_screen(std::span<const Vec2> pts, const SDL_Color& col, bool aa) {
    size_t n = pts.size();
    if (n < 3) return;
    _use(nullptr, _soft_blend());
    float area = signed_area(pts);
    if (std::fabs(area) < 1e-6f && !aa) return;
    if (!aa) {
        uint32_t base = static_cast<uint32_t>(verts_.size());
        for (const Vec2& p : pts) _plain(p, col);
        for (size_t i = 1; i + 1 < n; ++i) _tri(base, base + i, base + i + 1);
        return;
    }
    float sign = area >= 0 ? 1.0f : -1.0f;
    miter_normals(pts, sign, scratch_d_);
    SDL_Color clear = with_alpha(col, 0);
    uint32_t base = static_cast<uint32_t>(verts_.size());
    for (size_t i = 0; i < n; ++i) {
        _plain(pts[i], col);
        _plain(pts[i] + scratch_d_[i] * FRINGE, clear);
    }
    for (size_t i = 1; i + 1 < n; ++i) _tri(base, base + 2 * i, base + 2 * (i + 1));
    for (size_t i = 0; i < n; ++i) {
        uint32_t a0 = base + 2 * i, a1 = a0 + 1;
        uint32_t b0 = base + 2 * ((i + 1) % n), b1 = b0 + 1;
        _tri(a0, b0, b1);
        _tri(a0, b1, a1);
    }
}

void Canvas::_fringe_screen(std::span<const Vec2> pts, const SDL_Color& col, float out, float in) {
    size_t n = pts.size();
    if (n < 3) return;
    float sign = signed_area(pts) >= 0 ? 1.0f : -1.0f;
    miter_normals(pts, sign, scratch_d_);
    SDL_Color clear = with_alpha(col, 0);
    uint32_t base = static_cast<uint32_t>(verts_.size());
    for (size_t i = 0; i < n; ++i) {
        _plain(pts[i] - scratch_d_[i] * in, col);
        _plain(pts[i] + scratch_d_[i] * out, clear);
    }
    for (size_t i = 0; i < n; ++i) {
        uint32_t a0 = base + 2 * i, a1 = a0 + 1;
        uint32_t b0 = base + 2 * ((i + 1) % n), b1 = b0 + 1;
        _tri(a0, b0, b1);
        _tri(a0, b1, a1);
    }
}

void Canvas::_fill_concave_screen(std::span<const Vec2> pts, const SDL_Color& col, bool aa) {
    size_t n = pts.size();
    if (n < 3) return;
    _use(nullptr, _soft_blend());
    float area = signed_area(pts);
    if (std::fabs(area) < 1e-6f) return;
    float sign = area > 0 ? 1.0f : -1.0f;
    uint32_t base = static_cast<uint32_t>(verts_.size());
    for (const Vec2& p : pts) _plain(p, col);

    // Ear clipping over the remaining vertex ring.
    std::vector<int>& ring = scratch_idx_;
    ring.resize(n);
    for (size_t i = 0; i < n; ++i) ring[i] = static_cast<int>(i);
    auto inside = [](Vec2 p, Vec2 a, Vec2 b, Vec2 c, float s) {
        return (b - a).cross(p - a) * s >= 0 && (c - b).cross(p - b) * s >= 0 && (a - c).cross(p - c) * s >= 0;
    };
    size_t guard = 0;
    size_t i = 0;
    while (ring.size() > 3 && guard < n * n + 8) {
        ++guard;
        size_t m = ring.size();
        int ia = ring[(i + m - 1) % m], ib = ring[i % m], ic = ring[(i + 1) % m];
        Vec2 a = pts[ia], b = pts[ib], c = pts[ic];
        bool ear = (b - a).cross(c - b) * sign > 0;
        if (ear) {
            for (size_t k = 0; k < m && ear; ++k) {
                int ik = ring[k];
                if (ik == ia || ik == ib || ik == ic) continue;
                if (pts[ik] == a || pts[ik] == b || pts[ik] == c) continue;
                if (inside(pts[ik], a, b, c, sign)) ear = false;
            }
        }
        if (ear) {
            _tri(base + ia, base + ib, base + ic);
            ring.erase(ring.begin() + static_cast<long>(i % m));
            if (i >= ring.size()) i = 0;
            guard = 0;
        } else {
            i = (i + 1) % m;
            // A ring with no ear left (self-touching input): give up on the rest gracefully.
            if (guard > m * 2) break;
        }
    }
    if (ring.size() == 3) _tri(base + ring[0], base + ring[1], base + ring[2]);
    if (aa) _fringe_screen(pts, col, FRINGE, 0.0f);
}

void Canvas::_polyline_screen(std::span<const Vec2> pts, const Rgba& c, float width, bool closed, bool aa) {
    size_t n = pts.size();
    if (n < 2) return;
    _use(nullptr, _soft_blend());
    SDL_Color col = _color(c, width < 1.0f ? std::max(width, 0.0f) : 1.0f);
    SDL_Color clear = with_alpha(col, 0);
    float core = std::max(width, 1.0f) * 0.5f;
    float fringe = aa ? core + FRINGE : core;

    // Per-point miter normals (left side of the direction of travel).
    std::vector<Vec2>& nrm = scratch_d_;
    nrm.resize(n);
    size_t segs = closed ? n : n - 1;
    auto seg_normal = [&](size_t s) {
        Vec2 d = (pts[(s + 1) % n] - pts[s]).normalized();
        return Vec2{d.y, -d.x};
    };
    for (size_t i = 0; i < n; ++i) {
        Vec2 n0, n1;
        bool has_prev = closed || i > 0, has_next = closed || i + 1 < n;
        if (has_prev) n0 = seg_normal((i + n - 1) % n);
        if (has_next) n1 = seg_normal(i);
        if (!has_prev) n0 = n1;
        if (!has_next) n1 = n0;
        if (n0.length_squared() == 0) n0 = n1;
        if (n1.length_squared() == 0) n1 = n0;
        Vec2 dm = (n0 + n1) * 0.5f;
        float l2 = dm.length_squared();
        if (l2 > 1e-6f) {
            dm = dm * (1.0f / l2);
            float len = dm.length();
            if (len > MAX_MITER) dm = dm * (MAX_MITER / len);
        } else {
            dm = n1;
        }
        nrm[i] = dm;
    }
    uint32_t base = static_cast<uint32_t>(verts_.size());
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = pts[i], d = nrm[i];
        _plain(p + d * fringe, aa ? clear : col);
        _plain(p + d * core, col);
        _plain(p - d * core, col);
        _plain(p - d * fringe, aa ? clear : col);
    }
    for (size_t s = 0; s < segs; ++s) {
        uint32_t a = base + 4 * static_cast<uint32_t>(s), b = base + 4 * static_cast<uint32_t>((s + 1) % n);
        for (uint32_t k = 0; k < 3; ++k) {
            if (!aa && k != 1) continue;
            _tri(a + k, b + k, b + k + 1);
            _tri(a + k, b + k + 1, a + k + 1);
        }
    }
}

void Canvas::_ring_between(std::span<const Vec2> outer, std::span<const Vec2> inner, const SDL_Color& col) {
    size_t n = std::min(outer.size(), inner.size());
    if (n < 2) return;
    uint32_t base = static_cast<uint32_t>(verts_.size());
    for (size_t i = 0; i < n; ++i) {
        _plain(outer[i], col);
        _plain(inner[i], col);
    }
    for (size_t i = 0; i < n; ++i) {
        uint32_t a0 = base + 2 * i, a1 = a0 + 1;
        uint32_t b0 = base + 2 * ((i + 1) % n), b1 = b0 + 1;
        _tri(a0, b0, b1);
        _tri(a0, b1, a1);
    }
}

// ---- public shapes ------------------------------------------------------------------------------

void Canvas::fill_rect(const Rect& r, const Rgba& c) {
    if (r.empty()) return;
    _with_overbright(c, [&](const Rgba& eff) {
        _use(nullptr, blend_ == Blend::NONE && eff.a < 1.0f ? Blend::NORMAL : blend_);
        SDL_Color col = _color(eff);
        uint32_t a = _plain(transform().apply({r.x, r.y}), col);
        uint32_t b = _plain(transform().apply({r.right(), r.y}), col);
        uint32_t cc = _plain(transform().apply({r.right(), r.bottom()}), col);
        uint32_t d = _plain(transform().apply({r.x, r.bottom()}), col);
        _tri(a, b, cc);
        _tri(a, cc, d);
    });
}

void Canvas::fill_polygon(std::span<const Vec2> pts, const Rgba& c, bool antialiased) {
    if (pts.size() < 3) return;
    std::vector<Vec2>& sp = scratch_a_;
    sp.resize(pts.size());
    const Xform& x = transform();
    for (size_t i = 0; i < pts.size(); ++i) sp[i] = x.apply(pts[i]);
    // Convex outlines take the cheaper fan with an exact half-pixel fringe on both sides.
    float sign = signed_area(sp) >= 0 ? 1.0f : -1.0f;
    bool convex = true;
    for (size_t i = 0, n = sp.size(); i < n && convex; ++i) {
        Vec2 e0 = sp[(i + 1) % n] - sp[i], e1 = sp[(i + 2) % n] - sp[(i + 1) % n];
        if (e0.cross(e1) * sign < -1e-4f) convex = false;
    }
    _with_overbright(c, [&](const Rgba& eff) {
        if (convex)
            _fill_convex_screen(sp, _color(eff), antialiased);
        else
            _fill_concave_screen(sp, _color(eff), antialiased);
    });
}

void Canvas::draw_polyline(std::span<const Vec2> pts, const Rgba& c, float width, bool closed, bool antialiased) {
    if (pts.size() < 2 || !(width > 0)) return;
    std::vector<Vec2>& sp = scratch_a_;
    sp.clear();
    const Xform& x = transform();
    for (const Vec2& p : pts) {
        Vec2 s = x.apply(p);
        if (!sp.empty() && (s - sp.back()).length_squared() < 1e-8f) continue;  // repeated points
        sp.push_back(s);
    }
    if (closed && sp.size() > 2 && (sp.front() - sp.back()).length_squared() < 1e-8f) sp.pop_back();
    if (sp.size() < 2) return;
    float w = width * std::sqrt(std::fabs(x.determinant()));
    _with_overbright(c, [&](const Rgba& eff) { _polyline_screen(sp, eff, w, closed && sp.size() > 2, antialiased); });
}

void Canvas::draw_line(Vec2 a, Vec2 b, const Rgba& c, float width, bool antialiased) {
    Vec2 pts[2] = {a, b};
    draw_polyline(pts, c, width, false, antialiased);
}

void Canvas::fill_ellipse(Vec2 center, Vec2 radii, const Rgba& c) {
    if (!(radii.x > 0 && radii.y > 0)) return;
    float scale = std::sqrt(std::fabs(transform().determinant()));
    int n = circle_segments(std::max(radii.x, radii.y) * scale);
    std::vector<Vec2>& lp = scratch_b_;
    lp.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float t = 2.0f * PI * static_cast<float>(i) / static_cast<float>(n);
        lp[static_cast<size_t>(i)] = center + Vec2{std::cos(t) * radii.x, std::sin(t) * radii.y};
    }
    fill_polygon(lp, c, true);
}

void Canvas::fill_circle(Vec2 center, float radius, const Rgba& c) { fill_ellipse(center, {radius, radius}, c); }

void Canvas::draw_ellipse_outline(Vec2 center, Vec2 radii, float width, const Rgba& c) {
    if (!(radii.x > 0 && radii.y > 0)) return;
    float scale = std::sqrt(std::fabs(transform().determinant()));
    int n = circle_segments(std::max(radii.x, radii.y) * scale);
    std::vector<Vec2>& lp = scratch_b_;
    lp.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float t = 2.0f * PI * static_cast<float>(i) / static_cast<float>(n);
        lp[static_cast<size_t>(i)] = center + Vec2{std::cos(t) * radii.x, std::sin(t) * radii.y};
    }
    draw_polyline(lp, c, width, true, true);
}

void Canvas::draw_ring(Vec2 center, float radius, float width, const Rgba& c) {
    draw_ellipse_outline(center, {radius, radius}, width, c);
}

// ---- images -------------------------------------------------------------------------------------

void Canvas::draw_texture(Texture& tex, const Rect& dst, const Rgba& tint, const Rect* src, bool flip_h) {
    if (dst.w == 0 || dst.h == 0) return;
    Rect s = src ? *src : Rect{0, 0, static_cast<float>(tex.width()), static_cast<float>(tex.height())};
    if (tex.filter() == Filter::MIPMAP && s.w > 0 && s.h > 0) {
        const Xform& x = transform();
        float sx = std::fabs(dst.w) * std::sqrt(x.a * x.a + x.b * x.b) / s.w;
        float sy = std::fabs(dst.h) * std::sqrt(x.c * x.c + x.d * x.d) / s.h;
        float f = 1.0f;
        Texture& level = tex.level_for(std::max(sx, sy), f);
        if (&level != &tex) {
            Rect ls{s.x * f, s.y * f, s.w * f, s.h * f};
            Vec2 corners[4] = {{dst.x, dst.y}, {dst.right(), dst.y}, {dst.right(), dst.bottom()}, {dst.x, dst.bottom()}};
            if (flip_h) {
                std::swap(corners[0], corners[1]);
                std::swap(corners[2], corners[3]);
            }
            textured_quad(level, corners, ls, tint);
            return;
        }
    }
    Vec2 corners[4] = {{dst.x, dst.y}, {dst.right(), dst.y}, {dst.right(), dst.bottom()}, {dst.x, dst.bottom()}};
    if (flip_h) {
        std::swap(corners[0], corners[1]);
        std::swap(corners[2], corners[3]);
    }
    textured_quad(tex, corners, s, tint);
}

void Canvas::textured_quad(Texture& tex, const Vec2 corners[4], const Rect& src, const Rgba& c) {
    _with_overbright(c, [&](const Rgba& eff) {
        _use(&tex, blend_ == Blend::NONE && eff.a < 1.0f ? Blend::NORMAL : blend_);
        SDL_Color col = _color(eff);
        float u0 = src.x * inv_tw_, v0 = src.y * inv_th_, u1 = src.right() * inv_tw_, v1 = src.bottom() * inv_th_;
        uint32_t a = _vertex(corners[0], col, u0, v0);
        uint32_t b = _vertex(corners[1], col, u1, v0);
        uint32_t cc = _vertex(corners[2], col, u1, v1);
        uint32_t d = _vertex(corners[3], col, u0, v1);
        _tri(a, b, cc);
        _tri(a, cc, d);
    });
}

void Canvas::draw_mesh(Texture* tex, std::span<const Vec2> pos, std::span<const Vec2> uv, std::span<const int> indices,
                       const Rgba& tint) {
    if (pos.empty() || indices.size() < 3) return;
    float uv_factor = 1.0f;
    if (tex && tex->filter() == Filter::MIPMAP && uv.size() >= pos.size()) {
        // The drawn scale, from the first triangle's area on screen against its area in the image.
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            size_t a = static_cast<size_t>(indices[i]), b = static_cast<size_t>(indices[i + 1]),
                   c = static_cast<size_t>(indices[i + 2]);
            if (indices[i] < 0 || indices[i + 1] < 0 || indices[i + 2] < 0 || a >= pos.size() || b >= pos.size() ||
                c >= pos.size())
                continue;
            float tex_area = std::fabs((uv[b] - uv[a]).cross(uv[c] - uv[a]));
            float pos_area = std::fabs((pos[b] - pos[a]).cross(pos[c] - pos[a])) * std::fabs(transform().determinant());
            if (tex_area > 1e-6f) tex = &tex->level_for(std::sqrt(pos_area / tex_area), uv_factor);
            break;
        }
    }
    _with_overbright(tint, [&](const Rgba& eff) {
        _use(tex, blend_ == Blend::NONE && eff.a < 1.0f ? Blend::NORMAL : blend_);
        SDL_Color col = _color(eff);
        uint32_t base = static_cast<uint32_t>(verts_.size());
        for (size_t i = 0; i < pos.size(); ++i) {
            if (tex && i < uv.size())
                _vertex(pos[i], col, uv[i].x * uv_factor * inv_tw_, uv[i].y * uv_factor * inv_th_);
            else
                _plain(transform().apply(pos[i]), col);
        }
        int n = static_cast<int>(pos.size());
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            int a = indices[i], b = indices[i + 1], cc = indices[i + 2];
            if (a < 0 || b < 0 || cc < 0 || a >= n || b >= n || cc >= n) continue;
            _tri(base + static_cast<uint32_t>(a), base + static_cast<uint32_t>(b), base + static_cast<uint32_t>(cc));
        }
    });
}
