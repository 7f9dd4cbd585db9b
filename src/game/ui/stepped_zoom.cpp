#include "ui/stepped_zoom.hpp"

#include "draw/canvas.hpp"
#include "tree/screen_stage.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {

bool software(SDL_Renderer* r) {
    static SDL_Renderer* seen = nullptr;
    static bool soft = false;
    if (r != seen) {
        SDL_RendererInfo info{};
        soft = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        seen = r;
    }
    return soft;
}

// A rectangle under a transform without rotation or shear.
Rect mapped(const Xform& x, const Rect& r) {
    const Vec2 p = x.apply({r.x, r.y});
    return Rect{p.x, p.y, r.w * x.a, r.h * x.d};
}

}  // namespace

bool SteppedZoomImage::stepped_parts(const Xform& parent, Vec2 s, const Rect& screen, Rect& src, Rect& dst) const {
    const TextureRef& tex = texture();
    if (!tex || stretch() != Stretch::COVER || rotation() != 0.0f || parent.b != 0.0f || parent.c != 0.0f ||
        parent.a <= 0.0f || parent.d <= 0.0f || !(s.x > 1.0f) || !(s.y > 1.0f))
        return false;
    const Rect img = image_rect();
    const Rect inside = img.intersection({{}, size()});
    if (img.empty() || inside.empty()) return false;
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    auto at = [&](Vec2 k) { return parent * Xform::node(position(), 0.0f, k, pivot()); };

    Rect vis = mapped(at(s), inside).intersection(screen);
    if (vis.empty()) return false;
    // Texels across the visible width at this zoom, made whole: the zoom moves on in steps of one.
    const float across = vis.w * tw / (img.w * parent.a * s.x);
    const float whole = std::max(1.0f, std::round(across));
    const float k = s.x * across / whole;
    const Xform x = at(Vec2(k, k * s.y / s.x));
    const Rect r = mapped(x, img);
    vis = mapped(x, inside).intersection(screen);
    if (vis.empty() || r.empty()) return false;
    const float sx = std::round((vis.x - r.x) * tw / r.w), sy = std::round((vis.y - r.y) * th / r.h);
    const float sh = std::round(vis.h * th / r.h);
    src = Rect{std::clamp(sx, 0.0f, tw - 1), std::clamp(sy, 0.0f, th - 1), 0, 0};
    src.w = std::clamp(whole, 1.0f, tw - src.x);
    src.h = std::clamp(sh, 1.0f, th - src.y);
    dst = vis;
    return true;
}

void SteppedZoomImage::on_draw(Canvas& canvas) {
    const TextureRef& tex = texture();
    if (!tex || !software(canvas.renderer())) {
        ImageRect::on_draw(canvas);
        return;
    }
    const Xform parent = canvas.transform() * local_xform().inverse();
    Rect screen{{}, stage() ? stage()->design_size() : DESIGN_SIZE};
    Rect clip;
    if (canvas.clip_rect(clip)) screen = screen.intersection(clip);
    Rect src, dst;
    if (!stepped_parts(parent, scale(), screen, src, dst)) {
        ImageRect::on_draw(canvas);
        return;
    }
    // The renderer cuts the source rectangle to whole texels: a hair past each edge keeps a float
    // that lands just short of one from losing a whole column. At the texture's own edge the far
    // side stays exactly on it (the renderer takes no texture coordinate past 1).
    constexpr float HAIR = 1.0f / 64.0f;
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    src.x += HAIR;
    src.y += HAIR;
    if (src.right() > tw) src.w = tw - src.x;
    if (src.bottom() > th) src.h = th - src.y;
    const Blend was = canvas.blend();
    if (opaque() && was == Blend::NORMAL) canvas.set_blend(Blend::NONE);
    canvas.push_absolute_transform(Xform::identity());
    canvas.draw_texture(*tex, dst, tint(), &src);
    canvas.pop_transform();
    canvas.set_blend(was);
}
