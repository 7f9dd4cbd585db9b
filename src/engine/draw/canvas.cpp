#include "draw/canvas.hpp"

#include "draw/canvas_internal.hpp"
#include "draw/gradient.hpp"
#include "draw/outline_math.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

using canvas_internal::hash_bytes;
using canvas_internal::mix;
using canvas_internal::use_blend;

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

Canvas::~Canvas() {
    end_frame();
    _drop_picture();
}

void Canvas::set_renderer(SDL_Renderer* renderer) {
    end_frame();
    _drop_picture();
    picture_failed_ = false;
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
    kept_ = 0;
    frame_.clear();
    frame_verts_.clear();
    frame_indices_.clear();
    changed_all_ = true;
    changed_.clear();
    if (renderer_) {
        SDL_GetRenderDrawColor(renderer_, &clear_.r, &clear_.g, &clear_.b, &clear_.a);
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
double Canvas::_area(const SDL_Vertex* v, const int* idx, size_t n, const Rect& bounds) {
    double sum = 0;
    for (size_t i = 0; i + 2 < n; i += 3) {
        const SDL_FPoint& a = v[static_cast<size_t>(idx[i])].position;
        const SDL_FPoint& b = v[static_cast<size_t>(idx[i + 1])].position;
        const SDL_FPoint& c = v[static_cast<size_t>(idx[i + 2])].position;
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
    return sum;
}

void Canvas::_count_fill(Blend blend) {
    Rect bounds = clips_.empty() ? screen_ : clips_.back().intersection(screen_);
    (blend == Blend::NONE ? fill_opaque_ : fill_blended_) +=
        _area(verts_.data(), indices_.data(), indices_.size(), bounds);
}

void Canvas::flush() {
    if (layer_) {
        _capture();
        return;
    }
    if (retained_) {
        _gather();
        return;
    }
    if (!indices_.empty() && renderer_ && batch_tex_) {
        if (clip_dirty_) _apply_clip();
        SDL_Texture* t = batch_tex_->sdl_texture(renderer_);
        if (t) {
            use_blend(renderer_, t, batch_blend_);
            SDL_RenderGeometry(renderer_, _geometry_texture(batch_tex_, t), verts_.data(),
                               static_cast<int>(verts_.size()), indices_.data(), static_cast<int>(indices_.size()));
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

bool Canvas::_plain_untextured() {
    return plain_answer_.of(renderer_, [this] {
        SDL_RendererInfo info;
        return renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    });
}

SDL_Texture* Canvas::_geometry_texture(const Texture* tex, SDL_Texture* t) {
    // Without a texture the renderer's draw blend mode applies, which use_blend has set alike.
    return tex == white_.get() && _plain_untextured() ? nullptr : t;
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
    Rect screen = transform().bounds(r);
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
    // Each shape is a piece of its own in a kept frame: one moving shape must not make the rest
    // of its batch look changed.
    if (retained_ && !layer_ && (pieces_.empty() || pieces_.back().i != indices_.size()))
        pieces_.push_back(Piece{verts_.size(), indices_.size(), floating_});
}

uint32_t Canvas::_vertex_screen(Vec2 p, const SDL_Color& col, float u, float v) {
    verts_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, col, SDL_FPoint{u, v}});
    return static_cast<uint32_t>(verts_.size() - 1);
}

uint32_t Canvas::_plain(Vec2 p, const SDL_Color& col) {
    // Texture coordinates vary from vertex to vertex: the software renderer treats triangles
    // whose coordinates are all equal as plain fills and then ignores additive blending.
    // Counted from the shape's own first vertex, so that a shape draws the same vertices wherever
    // it falls in its batch (a kept frame compares them).
    static constexpr float U[3] = {0.125f, 0.875f, 0.5f}, V[3] = {0.125f, 0.125f, 0.875f};
    const size_t first = !pieces_.empty() && pieces_.back().v <= verts_.size() ? pieces_.back().v : 0;
    auto k = (verts_.size() - first) % 3;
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

// Draws once in the multiplied colours (one at each end of a gradient); when either is brighter
// than white, draws again additively with the excess, which is how a (3, 3, 3) flash turns a
// picture white.
template <class Fn>
void Canvas::_with_overbright_pair(const Rgba& a, const Rgba& b, Fn&& draw) {
    const Rgba ea = a * modulate(), eb = b * modulate();
    if (!(ea.a > 0.0f) && !(eb.a > 0.0f)) return;
    if (!clips_.empty() && clips_.back().empty()) return;
    draw(ea, eb);
    if ((ea.overbright() || eb.overbright()) && blend_ != Blend::ADD) {
        auto excess = [](const Rgba& e) {
            return Rgba{std::max(0.0f, e.r - 1.0f), std::max(0.0f, e.g - 1.0f), std::max(0.0f, e.b - 1.0f), e.a};
        };
        const Blend was = blend_;
        blend_ = Blend::ADD;
        draw(excess(ea), excess(eb));
        blend_ = was;
    }
}

template <class Fn>
void Canvas::_with_overbright(const Rgba& c, Fn&& draw) {
    _with_overbright_pair(c, c, [&](const Rgba& eff, const Rgba&) { draw(eff); });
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

void Canvas::fill_rect(const Rect& r, const Rgba& c) { fill_rect_gradient(r, c, c); }

void Canvas::fill_rect_gradient(const Rect& r, const Rgba& top, const Rgba& bottom) {
    if (r.empty()) return;
    if (!(top == bottom) && !_plain_untextured()) {
        // The software renderer shades a triangle of varying colour pixel by pixel, slowly, but
        // copies a stretched picture quickly.
        draw_texture(_gradient(top, bottom), r);
        return;
    }
    _with_overbright_pair(top, bottom, [&](const Rgba& t, const Rgba& b) {
        _use(nullptr, blend_ == Blend::NONE && (t.a < 1.0f || b.a < 1.0f) ? Blend::NORMAL : blend_);
        const SDL_Color ct = _color(t), cb = _color(b);
        uint32_t i0 = _plain(transform().apply({r.x, r.y}), ct);
        uint32_t i1 = _plain(transform().apply({r.right(), r.y}), ct);
        uint32_t i2 = _plain(transform().apply({r.right(), r.bottom()}), cb);
        uint32_t i3 = _plain(transform().apply({r.x, r.bottom()}), cb);
        _tri(i0, i1, i2);
        _tri(i0, i2, i3);
    });
}

Texture& Canvas::_gradient(const Rgba& top, const Rgba& bottom) {
    for (const Made& m : gradients_)
        if (m.top == top && m.bottom == bottom) return *m.texture;
    // A screen asks for the same few shades frame after frame.
    if (gradients_.size() >= 32) gradients_.erase(gradients_.begin());
    const GradientStop stops[] = {{0.0f, top}, {1.0f, bottom}};
    gradients_.push_back(Made{top, bottom, Gradient::linear(4, 128, stops, Vec2(0, 0), Vec2(0, 1))});
    return *gradients_.back().texture;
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
            Vec2 corners[4] = {
                {dst.x, dst.y}, {dst.right(), dst.y}, {dst.right(), dst.bottom()}, {dst.x, dst.bottom()}};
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

// ---- kept frames --------------------------------------------------------------------------------

namespace {

// Kept batches must cost this much (in screens of the picture's own copy, see _pixel_cost) before a
// picture stands in for them: the picture itself costs one opaque screen.
constexpr double KEEP_MIN = 1.1;
constexpr float GRID_CELL = 24.0f;  // design pixels a side
constexpr int STABLE_FRAMES = 3;
// Frames the whole kept set must hold still before its picture replaces one of the bottom alone.
constexpr int LONG_STABLE = 30;
// Pieces a partial frame is shown in at most: each costs a call, the fewer the more they cover.
constexpr size_t MAX_CHANGES = 24;

// The clip in whole design pixels, as the screen gets it; in the picture scaled to output pixels as
// the renderer scales a clip (position and size each cut to whole pixels).
SDL_Rect clip_pixels(const Rect& c, float sx, float sy) {
    int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    int x1 = static_cast<int>(std::ceil(c.right())), y1 = static_cast<int>(std::ceil(c.bottom()));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (sx == 1.0f && sy == 1.0f) return r;
    return SDL_Rect{static_cast<int>(r.x * sx), static_cast<int>(r.y * sy), static_cast<int>(r.w * sx),
                    static_cast<int>(r.h * sy)};
}

}  // namespace

void Canvas::set_retained(bool on) {
    flush();
    if (on == retained_) return;
    if (!on) {
        // Whatever was gathered of this frame is drawn as it stands.
        _draw_gathered();
        _drop_picture();
        last_.clear();
        last_hashes_.clear();
        kept_list_.clear();
        last_kept_list_.clear();
        prefix_list_.clear();
        last_prefix_list_.clear();
        picture_list_.clear();
    }
    retained_ = on;
}

void Canvas::end_frame() {
    flush();
    if (!retained_) return;
    _draw_gathered();
}

void Canvas::_gather() {
    if (!indices_.empty() && batch_tex_) {
        if (pieces_.empty() || pieces_.front().i != 0) pieces_.insert(pieces_.begin(), Piece{0, 0, false});
        for (size_t p = 0; p < pieces_.size(); ++p) {
            const size_t v0 = pieces_[p].v, i0 = pieces_[p].i;
            const size_t v1 = p + 1 < pieces_.size() ? pieces_[p + 1].v : verts_.size();
            const size_t i1 = p + 1 < pieces_.size() ? pieces_[p + 1].i : indices_.size();
            if (i1 <= i0) continue;
            Gathered g;
            g.texture = batch_tex_;
            g.keep = batch_keep_;
            g.blend = batch_blend_;
            g.clipped = !clips_.empty();
            g.clip = g.clipped ? clips_.back() : Rect{};
            // Each piece holds its own vertices, numbered from its first.
            g.v0 = frame_verts_.size();
            g.vn = v1 - v0;
            g.i0 = frame_indices_.size();
            g.in = i1 - i0;
            frame_verts_.insert(frame_verts_.end(), verts_.begin() + static_cast<long>(v0),
                                verts_.begin() + static_cast<long>(v1));
            for (size_t i = i0; i < i1; ++i) frame_indices_.push_back(indices_[i] - static_cast<int>(v0));
            g.hash = 0;
            g.fill = 0;
            g.kept = false;
            g.floating = pieces_[p].floating;
            frame_.push_back(std::move(g));
        }
    }
    pieces_.clear();
    verts_.clear();
    indices_.clear();
    // The clip is taken along with each batch; nothing to tell the renderer until it is drawn.
    clip_dirty_ = false;
}

void Canvas::_fade_floating() {
    // What a plain shape lets through at p: one minus its alpha there, which a triangle of
    // vertex colours interpolates linearly.
    auto through = [](const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, SDL_FPoint p) {
        const float d = (b.position.y - c.position.y) * (a.position.x - c.position.x) +
                        (c.position.x - b.position.x) * (a.position.y - c.position.y);
        if (std::fabs(d) < 1e-6f) return 1.0f;
        const float l0 = ((b.position.y - c.position.y) * (p.x - c.position.x) +
                          (c.position.x - b.position.x) * (p.y - c.position.y)) /
                         d;
        const float l1 = ((c.position.y - a.position.y) * (p.x - c.position.x) +
                          (a.position.x - c.position.x) * (p.y - c.position.y)) /
                         d;
        const float l2 = 1.0f - l0 - l1;
        if (l0 < -1e-4f || l1 < -1e-4f || l2 < -1e-4f) return 1.0f;
        const float alpha = (l0 * a.color.a + l1 * b.color.a + l2 * c.color.a) / 255.0f;
        return 1.0f - std::clamp(alpha, 0.0f, 1.0f);
    };
    for (size_t f = 0; f < frame_.size(); ++f) {
        const Gathered& fl = frame_[f];
        if (!fl.floating) continue;
        for (size_t v = fl.v0; v < fl.v0 + fl.vn; ++v) {
            SDL_Vertex& vert = frame_verts_[v];
            const SDL_FPoint p = vert.position;
            float keep = 1.0f;
            for (size_t k = f + 1; k < frame_.size() && keep > 0.0f; ++k) {
                const Gathered& g = frame_[k];
                if (!g.kept || g.blend == Blend::ADD) continue;
                if (p.x < g.bounds.x || p.y < g.bounds.y || p.x > g.bounds.right() || p.y > g.bounds.bottom()) continue;
                // A picture's own alpha is not known here: beneath one, the speck is taken as hidden.
                const bool plain = g.texture == white_.get() && g.blend == Blend::NORMAL;
                const SDL_Vertex* gv = frame_verts_.data() + g.v0;
                for (size_t i = g.i0; i + 2 < g.i0 + g.in; i += 3) {
                    const float pass =
                        through(gv[frame_indices_[i]], gv[frame_indices_[i + 1]], gv[frame_indices_[i + 2]], p);
                    if (pass < 1.0f) keep *= plain ? pass : 0.0f;
                }
            }
            vert.color.a = static_cast<uint8_t>(std::lround(vert.color.a * keep));
        }
    }
}

void Canvas::_submit_pieces(bool into_picture) {
    auto wanted = [&](const Gathered& n) { return into_picture ? n.kept : draw_all_ || !n.kept; };
    auto same_clip = [](const Gathered& a, const Gathered& b) {
        return a.clipped == b.clipped && (!a.clipped || (a.clip.x == b.clip.x && a.clip.y == b.clip.y &&
                                                         a.clip.w == b.clip.w && a.clip.h == b.clip.h));
    };
    // Neighbouring pieces of one texture, blend mode and clip go out as one batch again.
    for (size_t a = 0; a < frame_.size();) {
        const Gathered& g = frame_[a];
        if (!wanted(g)) {
            ++a;
            continue;
        }
        run_verts_.clear();
        run_indices_.clear();
        double fill = 0;
        size_t b = a;
        for (; b < frame_.size(); ++b) {
            const Gathered& n = frame_[b];
            if (!wanted(n) || n.texture != g.texture || n.blend != g.blend || !same_clip(n, g)) break;
            const int base = static_cast<int>(run_verts_.size());
            run_verts_.insert(run_verts_.end(), frame_verts_.begin() + static_cast<long>(n.v0),
                              frame_verts_.begin() + static_cast<long>(n.v0 + n.vn));
            for (size_t i = n.i0; i < n.i0 + n.in; ++i) run_indices_.push_back(frame_indices_[i] + base);
            fill += n.fill;
        }
        _submit(g, fill, into_picture);
        a = b;
    }
}

void Canvas::_submit(const Gathered& g, double fill, bool into_picture) {
    SDL_Texture* t = g.texture->sdl_texture(renderer_);
    if (!t) return;
    // The picture is drawn at output pixels (the renderer's scale is 1 while it is the target).
    const float sx = into_picture ? picture_sx_ : 1.0f, sy = into_picture ? picture_sy_ : 1.0f;
    if (g.clipped) {
        // The picture is drawn at output pixels, the screen in design pixels the renderer scales.
        SDL_Rect r = into_picture ? clip_pixels(g.clip, sx, sy) : clip_pixels(g.clip, 1.0f, 1.0f);
        SDL_RenderSetClipRect(renderer_, &r);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    use_blend(renderer_, t, g.blend);
    const SDL_Vertex* v = run_verts_.data();
    if (into_picture && (sx != 1.0f || sy != 1.0f)) {
        scaled_.assign(run_verts_.begin(), run_verts_.end());
        for (SDL_Vertex& p : scaled_) {
            p.position.x *= sx;
            p.position.y *= sy;
        }
        v = scaled_.data();
    }
    SDL_RenderGeometry(renderer_, _geometry_texture(g.texture, t), v, static_cast<int>(run_verts_.size()),
                       run_indices_.data(), static_cast<int>(run_indices_.size()));
    ++draw_calls_;
    (g.blend == Blend::NONE ? fill_opaque_ : fill_blended_) += fill;
    vertices_submitted_ += static_cast<int>(run_verts_.size());
    if (record_ && !into_picture) record_->push_back(SubmittedBatch{g.texture, g.blend, run_verts_, run_indices_});
}

bool Canvas::_make_picture(int w, int h) {
    if (picture_ && (picture_owner_ != renderer_ || picture_epoch_ != Texture::renderer_epoch())) {
        // Made for a renderer that is gone (and freed it): forget it without touching it.
        if (picture_owner_ == renderer_ && picture_epoch_ == Texture::renderer_epoch()) SDL_DestroyTexture(picture_);
        picture_ = nullptr;
    }
    if (picture_ && picture_w_ == w && picture_h_ == h) return true;
    _drop_picture();
    if (picture_failed_ || w < 1 || h < 1) return false;
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!picture_) {
        // A renderer without drawing into textures draws every frame in full, as before.
        SDL_ClearError();
        picture_failed_ = true;
        return false;
    }
#if SDL_VERSION_ATLEAST(2, 0, 12)
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
#endif
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    picture_owner_ = renderer_;
    picture_epoch_ = Texture::renderer_epoch();
    picture_w_ = w;
    picture_h_ = h;
    picture_list_.clear();
    return true;
}

void Canvas::_drop_picture() {
    if (picture_ && picture_owner_ == renderer_ && picture_epoch_ == Texture::renderer_epoch() && renderer_)
        SDL_DestroyTexture(picture_);
    picture_ = nullptr;
    picture_owner_ = nullptr;
    picture_w_ = picture_h_ = 0;
    picture_list_.clear();
    picture_keep_.clear();
}

void Canvas::_clear_opaque() {
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
}

void Canvas::set_partial(bool on) {
    partial_ = on;
    redraw_all_ = true;
}

void Canvas::_find_changes(float sx, float sy) {
    // Cells of the screen where this frame differs from the last: under whatever is drawn live now
    // and whatever was drawn then that the picture does not hold now.
    const int gw = std::max(1, static_cast<int>(std::ceil(screen_.w / GRID_CELL)));
    const int gh = std::max(1, static_cast<int>(std::ceil(screen_.h / GRID_CELL)));
    change_cells_.assign(static_cast<size_t>(gw) * gh, 0);
    auto mark = [&](const Rect& b) {
        if (!(b.w > 0 && b.h > 0)) return;
        const int x0 = std::clamp(static_cast<int>(b.x / GRID_CELL), 0, gw - 1);
        const int y0 = std::clamp(static_cast<int>(b.y / GRID_CELL), 0, gh - 1);
        const int x1 = std::clamp(static_cast<int>(b.right() / GRID_CELL), 0, gw - 1);
        const int y1 = std::clamp(static_cast<int>(b.bottom() / GRID_CELL), 0, gh - 1);
        for (int y = y0; y <= y1; ++y)
            std::fill(change_cells_.begin() + static_cast<long>(y) * gw + x0,
                      change_cells_.begin() + static_cast<long>(y) * gw + x1 + 1, uint8_t{1});
    };
    in_picture_.clear();
    for (const Gathered& g : frame_) {
        if (g.kept)
            in_picture_.push_back(g.hash);
        else
            mark(g.bounds);
    }
    std::sort(in_picture_.begin(), in_picture_.end());
    for (const Gathered& g : last_)
        if (!std::binary_search(in_picture_.begin(), in_picture_.end(), g.hash)) mark(g.bounds);

    // Runs of changed cells along each row, merged with the same run of the rows below, in the
    // picture's pixels with one to spare all round (the renderer rounds its scaled edges).
    const int pw = picture_w_, ph = picture_h_;
    auto px = [](float v, float s) { return static_cast<int>(std::floor(v * s)); };
    std::vector<std::pair<int, int>> runs;
    std::vector<SDL_Rect> open;  // rects still growing downwards, by their run
    for (int y = 0; y <= gh; ++y) {
        runs.clear();
        for (int x = 0; y < gh && x < gw;) {
            if (!change_cells_[static_cast<size_t>(y) * gw + x]) {
                ++x;
                continue;
            }
            // A gap of a cell is drawn along: fewer pieces for little more area.
            int e = x;
            while (e < gw && (change_cells_[static_cast<size_t>(y) * gw + e] ||
                              (e + 1 < gw && change_cells_[static_cast<size_t>(y) * gw + e + 1])))
                ++e;
            runs.emplace_back(x, e);
            x = e;
        }
        std::vector<SDL_Rect> next;
        for (const SDL_Rect& r : open) {
            auto same = std::find(runs.begin(), runs.end(), std::make_pair(r.x, r.x + r.w));
            if (same != runs.end()) {
                next.push_back(SDL_Rect{r.x, r.y, r.w, r.h + 1});
                runs.erase(same);
            } else {
                changed_.push_back(r);
            }
        }
        for (const auto& [a, b] : runs) next.push_back(SDL_Rect{a, y, b - a, 1});
        open.swap(next);
    }
    // Too many pieces: the neighbours (in reading order) whose joint box adds least are joined.
    std::sort(changed_.begin(), changed_.end(),
              [](const SDL_Rect& a, const SDL_Rect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    auto joined = [](const SDL_Rect& a, const SDL_Rect& b) {
        const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        return SDL_Rect{x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
    };
    auto area_of = [](const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; };
    while (changed_.size() > MAX_CHANGES) {
        size_t best = 0;
        long least = -1;
        for (size_t i = 0; i + 1 < changed_.size(); ++i) {
            const long added =
                area_of(joined(changed_[i], changed_[i + 1])) - area_of(changed_[i]) - area_of(changed_[i + 1]);
            if (least < 0 || added < least) least = added, best = i;
        }
        changed_[best] = joined(changed_[best], changed_[best + 1]);
        changed_.erase(changed_.begin() + static_cast<long>(best) + 1);
    }
    long area = 0;
    for (SDL_Rect& r : changed_) {
        const int x0 = std::max(0, px(static_cast<float>(r.x) * GRID_CELL, sx) - 1);
        const int y0 = std::max(0, px(static_cast<float>(r.y) * GRID_CELL, sy) - 1);
        const int x1 = std::min(pw, px(static_cast<float>(r.x + r.w) * GRID_CELL, sx) + 2);
        const int y1 = std::min(ph, px(static_cast<float>(r.y + r.h) * GRID_CELL, sy) + 2);
        r = SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        area += static_cast<long>(r.w) * r.h;
    }
    std::erase_if(changed_, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
    // Most of the screen: one piece, the screen, costs no more to show. Joined pieces may overlap.
    if (area > static_cast<long>(pw) * ph * 7 / 10) changed_ = {SDL_Rect{0, 0, pw, ph}};
}

double Canvas::_pixel_cost(const Gathered& g) const {
    // A pixel's price beside the picture's own (an opaque copy, unfiltered), as llvmpipe charges:
    // plain colour about half, a filtered picture about double.
    if (g.texture == white_.get()) return 0.5;
    return g.texture->filter() == Filter::LINEAR ? 2.0 : 1.0;
}

void Canvas::_draw_gathered() {
    if (!renderer_) {
        frame_.clear();
        return;
    }
    // What each batch is, where it lies and what it fills.
    std::vector<uint64_t> hashes;
    hashes.reserve(frame_.size());
    for (Gathered& g : frame_) {
        uint64_t h = mix(reinterpret_cast<uintptr_t>(g.texture), g.texture->changes());
        h = mix(h, static_cast<uint64_t>(g.blend) | (g.clipped ? 4u : 0u));
        if (g.clipped) h = hash_bytes(h, &g.clip, sizeof g.clip);
        h = hash_bytes(h, frame_verts_.data() + g.v0, g.vn * sizeof(SDL_Vertex));
        g.hash = hash_bytes(h, frame_indices_.data() + g.i0, g.in * sizeof(int));
        hashes.push_back(g.hash);
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (size_t i = g.v0; i < g.v0 + g.vn; ++i) {
            const SDL_FPoint& p = frame_verts_[i].position;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        Rect area = g.clipped ? g.clip.intersection(screen_) : screen_;
        g.bounds = Rect{x0, y0, x1 - x0, y1 - y0}.intersection(area);
        g.fill = _area(frame_verts_.data() + g.v0, frame_indices_.data() + g.i0, g.in, area);
    }

    // Kept: drawn the same last frame, with nothing drawn live before it beneath it. What lies
    // beneath is told by a coarse grid of the cells live triangles have touched, triangle by
    // triangle: a batch is often many small shapes spread over the screen.
    const int gw = std::max(1, static_cast<int>(std::ceil(screen_.w / GRID_CELL)));
    const int gh = std::max(1, static_cast<int>(std::ceil(screen_.h / GRID_CELL)));
    live_cells_.assign(static_cast<size_t>(gw) * gh, 0);
    auto cells_of = [&](const Gathered& g, size_t t, int& cx0, int& cy0, int& cx1, int& cy1) {
        const SDL_Vertex* v = frame_verts_.data() + g.v0;
        const int* idx = frame_indices_.data() + g.i0 + t;
        const SDL_FPoint& a = v[idx[0]].position;
        const SDL_FPoint& b = v[idx[1]].position;
        const SDL_FPoint& c = v[idx[2]].position;
        float x0 = std::max(std::min({a.x, b.x, c.x}), g.bounds.x),
              x1 = std::min(std::max({a.x, b.x, c.x}), g.bounds.right());
        float y0 = std::max(std::min({a.y, b.y, c.y}), g.bounds.y),
              y1 = std::min(std::max({a.y, b.y, c.y}), g.bounds.bottom());
        if (!(x1 > x0 && y1 > y0)) return false;
        cx0 = std::clamp(static_cast<int>(x0 / GRID_CELL), 0, gw - 1);
        cy0 = std::clamp(static_cast<int>(y0 / GRID_CELL), 0, gh - 1);
        cx1 = std::clamp(static_cast<int>(x1 / GRID_CELL), 0, gw - 1);
        cy1 = std::clamp(static_cast<int>(y1 / GRID_CELL), 0, gh - 1);
        return true;
    };
    kept_list_.clear();
    double kept_fill = 0, kept_cost = 0;
    for (Gathered& g : frame_) {
        if (g.floating) {
            g.kept = false;
            continue;
        }
        bool same = std::binary_search(last_hashes_.begin(), last_hashes_.end(), g.hash);
        int cx0, cy0, cx1, cy1;
        for (size_t t = 0; same && t + 2 < g.in; t += 3) {
            if (!cells_of(g, t, cx0, cy0, cx1, cy1)) continue;
            for (int y = cy0; y <= cy1 && same; ++y)
                for (int x = cx0; x <= cx1; ++x)
                    if (live_cells_[static_cast<size_t>(y) * gw + x]) {
                        same = false;
                        break;
                    }
        }
        g.kept = same;
        if (same) {
            kept_list_.push_back(g.hash);
            kept_fill += g.fill;
            kept_cost += g.fill * _pixel_cost(g);
            continue;
        }
        for (size_t t = 0; t + 2 < g.in; t += 3) {
            if (!cells_of(g, t, cx0, cy0, cx1, cy1)) continue;
            for (int y = cy0; y <= cy1; ++y)
                std::fill(live_cells_.begin() + static_cast<long>(y) * gw + cx0,
                          live_cells_.begin() + static_cast<long>(y) * gw + cx1 + 1, uint8_t{1});
        }
    }
    // The kept batches up to the first live one: what lies at the bottom (a backdrop under moving
    // figures) stays the same while the set of kept batches above changes with every move.
    prefix_list_.clear();
    size_t prefix_end = 0;
    double prefix_fill = 0, prefix_cost = 0;
    for (; prefix_end < frame_.size(); ++prefix_end) {
        const Gathered& g = frame_[prefix_end];
        if (g.floating) continue;
        if (!g.kept) break;
        prefix_list_.push_back(g.hash);
        prefix_fill += g.fill;
        prefix_cost += g.fill * _pixel_cost(g);
    }

    float sx = 1.0f, sy = 1.0f;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    const int pw = static_cast<int>(std::lround(screen_.w * sx)), ph = static_cast<int>(std::lround(screen_.h * sy));
    bool use_picture = false;
    stable_frames_ = kept_list_ == last_kept_list_ ? stable_frames_ + 1 : 0;
    prefix_stable_ = prefix_list_ == last_prefix_list_ ? prefix_stable_ + 1 : 0;
    const bool picture_fits = picture_ && picture_w_ == pw && picture_h_ == ph && picture_owner_ == renderer_ &&
                              picture_epoch_ == Texture::renderer_epoch();
    const bool full_worth = kept_cost >= KEEP_MIN * screen_area_;
    const bool prefix_worth = prefix_cost >= KEEP_MIN * screen_area_;
    // The whole kept set when the picture holds it or it has held still; else the bottom of the
    // frame when that has; a picture of the bottom gives way to one of the whole set only once the
    // set has held still for long, so that the two do not take turns being drawn.
    enum class Keep { NONE, FULL, PREFIX } keep = Keep::NONE;
    bool make = false;
    if (full_worth && picture_fits && picture_list_ == kept_list_) {
        keep = Keep::FULL;
    } else if (prefix_worth && picture_fits && picture_list_ == prefix_list_ && stable_frames_ < LONG_STABLE) {
        keep = Keep::PREFIX;
    } else if (full_worth && stable_frames_ >= STABLE_FRAMES) {
        keep = Keep::FULL;
        make = true;
    } else if (prefix_worth && prefix_stable_ >= STABLE_FRAMES) {
        keep = Keep::PREFIX;
        make = true;
    }
    if (keep == Keep::PREFIX) {
        for (size_t i = prefix_end; i < frame_.size(); ++i) frame_[i].kept = false;
        kept_fill = prefix_fill;
    }
    // Over the same picture as the frame before, only what changed is drawn again; anything else
    // starts from a cleared screen.
    const bool in_part = partial() && !redraw_all_ && last_used_picture_ && keep != Keep::NONE && !make;
    redraw_all_ = false;
    changed_all_ = !in_part;
    changed_.clear();
    if (partial() && !in_part) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        _clear_opaque();
    }
    if (keep != Keep::NONE && make && _make_picture(pw, ph)) {
        // The same batches kept a few frames running: draw them once into the picture (not
        // sooner, or a layer changing every other frame would be drawn twice each time).
        SDL_Texture* target = SDL_GetRenderTarget(renderer_);
        picture_sx_ = sx;
        picture_sy_ = sy;
        if (SDL_SetRenderTarget(renderer_, picture_) == 0) {
            _clear_opaque();
            picture_keep_.clear();
            for (const Gathered& g : frame_)
                if (g.kept) picture_keep_.push_back(g.keep);
            _submit_pieces(true);
            SDL_SetRenderTarget(renderer_, target);
            picture_list_ = keep == Keep::FULL ? kept_list_ : prefix_list_;
            use_picture = true;
            ++pictures_made_;
        } else {
            SDL_ClearError();
            _drop_picture();
            picture_failed_ = true;
        }
    } else if (keep != Keep::NONE && !make) {
        use_picture = true;
    }
    if (use_picture && in_part) {
        _find_changes(sx, sy);
        // The picture where the frame changed, every piece in one call.
        SDL_RenderSetClipRect(renderer_, nullptr);
        scaled_.clear();
        run_indices_.clear();
        const float iw = 1.0f / static_cast<float>(picture_w_), ih = 1.0f / static_cast<float>(picture_h_);
        for (const SDL_Rect& r : changed_) {
            const int base = static_cast<int>(scaled_.size());
            const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
            const float x1 = static_cast<float>(r.x + r.w), y1 = static_cast<float>(r.y + r.h);
            for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x1, y1}, std::pair{x0, y1}})
                scaled_.push_back(SDL_Vertex{{x / sx, y / sy}, {255, 255, 255, 255}, {x * iw, y * ih}});
            for (int i : {0, 1, 2, 0, 2, 3}) run_indices_.push_back(base + i);
            fill_opaque_ += static_cast<double>(r.w) * r.h / (static_cast<double>(sx) * sy);
        }
        if (!scaled_.empty()) {
            SDL_RenderGeometry(renderer_, picture_, scaled_.data(), static_cast<int>(scaled_.size()),
                               run_indices_.data(), static_cast<int>(run_indices_.size()));
            ++draw_calls_;
        }
        kept_ = kept_fill;
    } else if (use_picture) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_Rect dst{0, 0, static_cast<int>(screen_.w), static_cast<int>(screen_.h)};
        SDL_RenderCopy(renderer_, picture_, nullptr, &dst);
        ++draw_calls_;
        fill_opaque_ += screen_area_;
        kept_ = kept_fill;
    }
    last_used_picture_ = use_picture;
    draw_all_ = !use_picture;
    if (use_picture) _fade_floating();
    _submit_pieces(false);
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_dirty_ = true;

    // This frame is the next one's "before".
    std::sort(hashes.begin(), hashes.end());
    last_hashes_.swap(hashes);
    last_kept_list_.swap(kept_list_);
    last_prefix_list_.swap(prefix_list_);
    last_.swap(frame_);  // holds the textures alive as long as their hashes are compared
    frame_.clear();
    frame_verts_.clear();
    frame_indices_.clear();
}
