// Cached layers: a subtree drawn once into a picture of its own and then as one quad, because a
// software rasteriser pays per draw and per vertex on the main thread, and an idle figure only
// moves, scales or turns what it draws.
#include "draw/canvas.hpp"
#include "draw/canvas_internal.hpp"

#include <algorithm>
#include <cmath>

using canvas_internal::hash_bytes;
using canvas_internal::mix;
using canvas_internal::premultiplied_mode;
using canvas_internal::use_blend;

namespace {

// A layer drawn at a scale this close to its picture's uses the picture as it is (breathing and
// small lunges); beyond it, the picture is drawn again at the new scale.
constexpr float SCALE_BAND = 1.15f;
// Frames in a row of changed drawing after which a layer draws straight onto the screen until its
// drawing holds still again: a picture drawn every frame costs more than drawing directly.
constexpr int CHANGING_LIMIT = 3;
// Spare room of a new picture, so that a drawing whose extent varies a little keeps its picture.
constexpr int PICTURE_STEP = 32;
constexpr int MAX_SIDE = 4096;

int round_up(int v) { return (v + PICTURE_STEP - 1) / PICTURE_STEP * PICTURE_STEP; }

// A channel times a multiplier, less `over` (in whole units): 0 for the colour itself, 1 for what a
// multiplier above white leaves over.
uint8_t times(uint8_t c, float m, float over) {
    return static_cast<uint8_t>(std::lround(std::clamp((c / 255.0f * m - over) * 255.0f, 0.0f, 255.0f)));
}

}  // namespace

bool Canvas::layers_supported() {
    if (!layers_enabled_ || !renderer_) return false;
    return layers_answer_.of(renderer_, [this] {
        SDL_RendererInfo info;
        bool ok = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
        if (ok) {
            SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
            ok = t && SDL_SetTextureBlendMode(t, premultiplied_mode(false)) == 0 &&
                 SDL_SetTextureBlendMode(t, premultiplied_mode(true)) == 0;
            if (t) SDL_DestroyTexture(t);
        }
        SDL_ClearError();
        return ok;
    });
}

void Canvas::begin_layer(LayerCache& cache, const Xform& to_screen) {
    flush();  // what is open lies beneath the layer
    if (layer_) end_layer();
    // Shapes are made in design pixels as on the screen (antialiased edges, curve segments and
    // line widths come out the same), then scaled to the output's pixels into the picture.
    layer_out_ = Vec2{1.0f, 1.0f};
    if (renderer_) SDL_RenderGetScale(renderer_, &layer_out_.x, &layer_out_.y);
    const float want = std::clamp(std::sqrt(std::fabs(to_screen.determinant())), 1.0f / 16.0f, 8.0f);
    float k = cache.scale;
    if (!(k > 0.0f) || want > k * SCALE_BAND || want * SCALE_BAND < k) k = want;
    layer_ = &cache;
    layer_xf_ = to_screen;
    layer_scale_ = k;
    layer_saved_clips_.swap(clips_);
    clips_.clear();
    clip_dirty_ = true;
    layer_saved_blend_ = blend_;
    blend_ = Blend::NORMAL;
    xforms_.push_back(Xform::scale({k, k}));
    modulates_.push_back(Rgba::white());
    captured_.clear();
    captured_verts_.clear();
    captured_indices_.clear();
}

void Canvas::_capture() {
    if (!indices_.empty() && batch_tex_) {
        Captured c{batch_tex_,
                   batch_keep_,
                   batch_blend_,
                   !clips_.empty(),
                   clips_.empty() ? Rect{} : clips_.back(),
                   captured_verts_.size(),
                   verts_.size(),
                   captured_indices_.size(),
                   indices_.size()};
        captured_verts_.insert(captured_verts_.end(), verts_.begin(), verts_.end());
        captured_indices_.insert(captured_indices_.end(), indices_.begin(), indices_.end());
        captured_.push_back(std::move(c));
    }
    verts_.clear();
    indices_.clear();
    pieces_.clear();
    clip_dirty_ = false;  // the clip goes along with each batch
}

void Canvas::end_layer() {
    if (!layer_) return;
    flush();
    LayerCache& cache = *layer_;
    layer_ = nullptr;
    xforms_.pop_back();
    modulates_.pop_back();
    clips_.swap(layer_saved_clips_);
    layer_saved_clips_.clear();
    blend_ = layer_saved_blend_;
    clip_dirty_ = true;
    if (captured_.empty()) return;

    // What the layer draws, in its own pixels, and where.
    const float k = layer_scale_;
    const Vec2 out = layer_out_;
    uint64_t h = mix(0x6c61796572ull, static_cast<uint64_t>(std::lround(k * 4096.0f)));
    h = mix(h, static_cast<uint64_t>(std::lround(out.x * 4096.0f)) << 32 | std::lround(out.y * 4096.0f));
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Captured& c : captured_) {
        h = mix(h, mix(reinterpret_cast<uintptr_t>(c.texture), c.texture->changes()));
        h = mix(h, static_cast<uint64_t>(c.blend) | (c.clipped ? 8u : 0u));
        if (c.clipped) h = hash_bytes(h, &c.clip, sizeof c.clip);
        h = hash_bytes(h, captured_verts_.data() + c.v0, c.vn * sizeof(SDL_Vertex));
        h = hash_bytes(h, captured_indices_.data() + c.i0, c.in * sizeof(int));
        float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
        for (size_t i = c.v0; i < c.v0 + c.vn; ++i) {
            const SDL_FPoint& p = captured_verts_[i].position;
            bx0 = std::min(bx0, p.x), by0 = std::min(by0, p.y), bx1 = std::max(bx1, p.x), by1 = std::max(by1, p.y);
        }
        if (c.clipped) {
            bx0 = std::max(bx0, c.clip.x), by0 = std::max(by0, c.clip.y);
            bx1 = std::min(bx1, c.clip.right()), by1 = std::min(by1, c.clip.bottom());
        }
        if (bx1 <= bx0 || by1 <= by0) continue;
        x0 = std::min(x0, bx0), y0 = std::min(y0, by0), x1 = std::max(x1, bx1), y1 = std::max(y1, by1);
    }
    if (x1 <= x0 || y1 <= y0) return;  // nothing visible
    cache.changing = h == cache.last_hash ? 0 : cache.changing + 1;
    cache.last_hash = h;

    // Brighter than white: every shape gets its own light added, as drawn directly.
    const Rgba eff = modulate();
    if (eff.overbright()) {
        _draw_layer_direct(layer_xf_, k);
        return;
    }
    const bool current = cache.picture && cache.picture->made_for(renderer_) && cache.hash == h && cache.scale == k;
    bool use_picture = current;
    if (!current && cache.changing < CHANGING_LIMIT) {
        // The picture's pixels lie on the output's where the layer stands now, so that a layer at
        // rest is copied pixel for pixel (crisp text); one clear pixel all round lets its edge fade
        // out under filtering as drawn shapes do.
        const Vec2 o = layer_xf_.apply({0.0f, 0.0f});
        layer_frac_ = Vec2{o.x * out.x - std::floor(o.x * out.x), o.y * out.y - std::floor(o.y * out.y)};
        const float px0 = std::floor(x0 * out.x + layer_frac_.x) - 1.0f;
        const float py0 = std::floor(y0 * out.y + layer_frac_.y) - 1.0f;
        const Rect pixels{px0, py0, std::ceil(x1 * out.x + layer_frac_.x) + 1.0f - px0,
                          std::ceil(y1 * out.y + layer_frac_.y) + 1.0f - py0};
        use_picture = _draw_layer_picture(cache, pixels);
        if (use_picture) {
            cache.hash = h;
            cache.scale = k;
            cache.area = Rect{(pixels.x - layer_frac_.x) / (k * out.x), (pixels.y - layer_frac_.y) / (k * out.y),
                              pixels.w / (k * out.x), pixels.h / (k * out.y)};
            cache.pixels = Vec2{pixels.w, pixels.h};
            ++cache.redraws;
        }
    }
    if (!use_picture) {
        _draw_layer_direct(layer_xf_, k);
        return;
    }

    // The picture as one quad through the layer's transform; its colour carries its alpha, so the
    // multiplier goes on premultiplied.
    if (!(eff.a > 0.0f) || (!clips_.empty() && clips_.back().empty())) return;
    const Rect& a = cache.area;
    const Vec2 corner[4] = {layer_xf_.apply({a.x, a.y}), layer_xf_.apply({a.right(), a.y}),
                            layer_xf_.apply({a.right(), a.bottom()}), layer_xf_.apply({a.x, a.bottom()})};
    Texture& pic = *cache.picture;
    const float u1 = cache.pixels.x / static_cast<float>(pic.width());
    const float v1 = cache.pixels.y / static_cast<float>(pic.height());
    _use(&pic, Blend::PREMULTIPLIED);
    const float al = std::clamp(eff.a, 0.0f, 1.0f);
    auto ch = [al](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * al * 255.0f)); };
    const SDL_Color col{ch(eff.r), ch(eff.g), ch(eff.b), static_cast<uint8_t>(std::lround(al * 255.0f))};
    const uint32_t i0 = _vertex_screen(corner[0], col, 0.0f, 0.0f);
    const uint32_t i1 = _vertex_screen(corner[1], col, u1, 0.0f);
    const uint32_t i2 = _vertex_screen(corner[2], col, u1, v1);
    const uint32_t i3 = _vertex_screen(corner[3], col, 0.0f, v1);
    _tri(i0, i1, i2);
    _tri(i0, i2, i3);
}

bool Canvas::_draw_layer_picture(LayerCache& cache, const Rect& pixels) {
    const int w = static_cast<int>(pixels.w), h = static_cast<int>(pixels.h);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (w > MAX_SIDE || h > MAX_SIDE || static_cast<double>(w) * h > 2.0 * std::max(1, ow) * std::max(1, oh))
        return false;
    Texture* pic = cache.picture.get();
    const bool fits = pic && pic->width() >= w && pic->height() >= h &&
                      static_cast<double>(pic->width()) * pic->height() <= 4.0 * round_up(w) * round_up(h);
    if (!fits) {
        cache.picture = Texture::render_target(round_up(w), round_up(h));
        pic = cache.picture.get();
        if (!pic) return false;
    }
    SDL_Texture* t = pic->sdl_texture(renderer_);
    if (!t) {
        SDL_ClearError();
        return false;
    }
    SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, t) != 0) {
        SDL_ClearError();
        return false;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // Drawn over clear pixels with the usual blending, the picture holds premultiplied colour.
    cache.shows.clear();
    for (const Captured& c : captured_) {
        SDL_Texture* ct = c.texture->sdl_texture(renderer_);
        if (!ct) continue;
        if (c.keep) cache.shows.push_back(c.keep);
        const Vec2 out = layer_out_;
        if (c.clipped) {
            // Whole design pixels, then scaled, as the renderer scales a clip on the screen.
            const Vec2 f = layer_frac_;
            const float cx0 = std::floor(c.clip.x) * out.x + f.x - pixels.x;
            const float cy0 = std::floor(c.clip.y) * out.y + f.y - pixels.y;
            const float cx1 = std::ceil(c.clip.right()) * out.x + f.x - pixels.x;
            const float cy1 = std::ceil(c.clip.bottom()) * out.y + f.y - pixels.y;
            SDL_Rect r{static_cast<int>(cx0), static_cast<int>(cy0), std::max(0, static_cast<int>(cx1 - cx0)),
                       std::max(0, static_cast<int>(cy1 - cy0))};
            SDL_RenderSetClipRect(renderer_, &r);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        use_blend(renderer_, ct, c.blend);
        scaled_.assign(captured_verts_.begin() + static_cast<long>(c.v0),
                       captured_verts_.begin() + static_cast<long>(c.v0 + c.vn));
        for (SDL_Vertex& v : scaled_) {
            v.position.x = v.position.x * out.x + layer_frac_.x - pixels.x;
            v.position.y = v.position.y * out.y + layer_frac_.y - pixels.y;
        }
        SDL_RenderGeometry(renderer_, _geometry_texture(c.texture, ct), scaled_.data(),
                           static_cast<int>(scaled_.size()), captured_indices_.data() + c.i0, static_cast<int>(c.in));
        ++draw_calls_;
        vertices_submitted_ += static_cast<int>(c.vn);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, screen);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    clip_dirty_ = true;
    pic->mark_drawn();
    return true;
}

void Canvas::_draw_layer_direct(const Xform& to_screen, float scale) {
    const Xform m = to_screen * Xform::scale({1.0f / scale, 1.0f / scale});
    const Rgba mod = modulate();
    const Blend was = blend_;
    for (const Captured& c : captured_) {
        if (c.clipped) {
            push_absolute_transform(m);
            push_clip(c.clip);
        }
        // A second pass adds what a multiplier brighter than white leaves over (not to light).
        const int passes = mod.overbright() && c.blend != Blend::ADD ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const Blend b = pass == 0 ? c.blend : Blend::ADD;
            blend_ = b;
            _use(c.texture, b);
            const uint32_t base = static_cast<uint32_t>(verts_.size());
            for (size_t i = c.v0; i < c.v0 + c.vn; ++i) {
                SDL_Vertex v = captured_verts_[i];
                const Vec2 p = m.apply({v.position.x, v.position.y});
                v.position = SDL_FPoint{p.x, p.y};
                v.color = pass == 0 ? SDL_Color{times(v.color.r, mod.r, 0.0f), times(v.color.g, mod.g, 0.0f),
                                                times(v.color.b, mod.b, 0.0f), times(v.color.a, mod.a, 0.0f)}
                                    : SDL_Color{times(v.color.r, mod.r, 1.0f), times(v.color.g, mod.g, 1.0f),
                                                times(v.color.b, mod.b, 1.0f), times(v.color.a, mod.a, 0.0f)};
                verts_.push_back(v);
            }
            for (size_t i = c.i0; i < c.i0 + c.in; ++i)
                indices_.push_back(captured_indices_[i] + static_cast<int>(base));
        }
        if (c.clipped) {
            pop_clip();
            pop_transform();
        }
    }
    blend_ = was;
}
