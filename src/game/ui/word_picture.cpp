#include "ui/word_picture.hpp"

#include "draw/canvas.hpp"
#include "draw/text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

bool same(const WordLook& a, const WordLook& b) {
    if (a.text != b.text || a.font != b.font || a.size != b.size || a.outline != b.outline ||
        a.copies.size() != b.copies.size())
        return false;
    for (size_t i = 0; i < a.copies.size(); ++i) {
        const WordCopy &p = a.copies[i], &q = b.copies[i];
        if (p.offset != q.offset || p.fill != q.fill || p.edge != q.edge) return false;
    }
    return true;
}

struct Made {
    WordLook look;
    float scale;
    TextureRef picture;
    Vec2 offset, size;
};

int power_of_two(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// A colour as the canvas hands it to the renderer: whole bytes.
Rgba as_bytes(Rgba c) {
    auto q = [](float v) { return static_cast<float>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)) / 255.0f; };
    return Rgba(q(c.r), q(c.g), q(c.b), q(c.a));
}

struct Quad {
    const Glyph* glyph;
    int x, y;  // top-left, in pixels from the pen origin on the baseline
    Rgba color;
};

int size_now(const WordLook& look) {
    const float scale = text_scale();
    return scale == 1.0f ? look.size : static_cast<int>(std::lround(look.size * scale));
}

// Where a Label's glyph lands, from its pen origin on a whole screen pixel: on the screen a half
// rounds up, whichever side of the origin it lies.
int on_pixel(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

FontRef font_of(const WordLook& look) { return look.font ? look.font : Font::get(); }

}  // namespace

float WordPicture::ascent(const WordLook& look) {
    FontRef font = font_of(look);
    return font ? font->ascent(size_now(look)) : 0.0f;
}

TextureRef WordPicture::compose(const WordLook& look, Vec2& offset, Vec2& size) {
    static std::vector<Made> made;
    const float scale = text_scale();
    for (const Made& m : made)
        if (m.scale == scale && same(m.look, look)) {
            offset = m.offset;
            size = m.size;
            return m.picture;
        }
    FontRef font = font_of(look);
    if (!font) return nullptr;
    const int px_size = size_now(look);

    // The glyphs where a Label puts them: pens a sum of advances from the origin, each bitmap on
    // whole pixels; every outline of a copy beneath its fills.
    std::vector<Quad> quads;
    for (const WordCopy& copy : look.copies) {
        const int dx = static_cast<int>(std::lround(copy.offset.x)), dy = static_cast<int>(std::lround(copy.offset.y));
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 0 && !(look.outline > 0)) continue;
            const Rgba col = as_bytes(pass == 0 ? copy.edge : copy.fill);
            if (!(col.a > 0)) continue;
            float pen = 0;
            for (size_t i = 0; i < look.text.size();) {
                const uint32_t cp = utf8_next(look.text, i);
                const Glyph& fill = font->glyph(cp, px_size);
                const Glyph& g = pass == 0 ? font->glyph(cp, px_size, look.outline) : fill;
                if (g.page) quads.push_back(Quad{&g, dx + on_pixel(pen + g.offset.x), dy + on_pixel(g.offset.y), col});
                pen += fill.advance;
            }
        }
    }
    if (quads.empty()) return nullptr;
    int x0 = quads[0].x, y0 = quads[0].y, x1 = x0, y1 = y0;
    for (const Quad& q : quads) {
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x + static_cast<int>(q.glyph->uv.w));
        y1 = std::max(y1, q.y + static_cast<int>(q.glyph->uv.h));
    }
    const int w = x1 - x0, h = y1 - y0;
    if (w < 1 || h < 1) return nullptr;

    // Blended in order into colour premultiplied by coverage, as the renderer blends each quad
    // over the screen.
    std::vector<float> px(static_cast<size_t>(w) * h * 4, 0.0f);
    for (const Quad& q : quads) {
        const Texture& page = *q.glyph->page;
        const std::vector<uint8_t>& src = page.pixels();
        const int pw = page.width();
        const int u0 = static_cast<int>(q.glyph->uv.x), v0 = static_cast<int>(q.glyph->uv.y);
        const int gw = static_cast<int>(q.glyph->uv.w), gh = static_cast<int>(q.glyph->uv.h);
        for (int y = 0; y < gh; ++y) {
            const uint8_t* s = src.data() + (static_cast<size_t>(v0 + y) * pw + u0) * 4;
            float* d = px.data() + (static_cast<size_t>(q.y - y0 + y) * w + (q.x - x0)) * 4;
            for (int x = 0; x < gw; ++x, s += 4, d += 4) {
                const float a = static_cast<float>(s[3]) / 255.0f * q.color.a;
                if (!(a > 0.0f)) continue;
                // The texel's colour multiplied by the quad's, as the renderer modulates it.
                d[0] = q.color.r * (static_cast<float>(s[0]) / 255.0f) * a + d[0] * (1 - a);
                d[1] = q.color.g * (static_cast<float>(s[1]) / 255.0f) * a + d[1] * (1 - a);
                d[2] = q.color.b * (static_cast<float>(s[2]) / 255.0f) * a + d[2] * (1 - a);
                d[3] = a + d[3] * (1 - a);
            }
        }
    }

    // Only the inked part is kept: the clear margin would be blended for nothing.
    auto alpha = [&](int x, int y) {
        return static_cast<int>(std::lround(px[(static_cast<size_t>(y) * w + x) * 4 + 3] * 255.0f));
    };
    int ix0 = w, iy0 = h, ix1 = -1, iy1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alpha(x, y) > 0) {
                ix0 = std::min(ix0, x), ix1 = std::max(ix1, x);
                iy0 = std::min(iy0, y), iy1 = std::max(iy1, y);
            }
    if (ix1 < ix0) return nullptr;
    // The texture's sides are powers of two, the picture in its top-left corner: the software
    // renderer cuts texture coordinates times the size to whole texels, and only then do they
    // come back whole (otherwise it may take one column fewer and stretch the rest over it).
    const int ow = ix1 - ix0 + 1, oh = iy1 - iy0 + 1;
    const int tw = power_of_two(ow), th = power_of_two(oh);
    std::vector<uint8_t> out(static_cast<size_t>(tw) * th * 4);
    std::vector<uint8_t> inked(static_cast<size_t>(tw) * th);
    const Rgba edge = as_bytes(look.copies.front().edge);
    for (size_t i = 0; i < out.size(); i += 4) {
        out[i] = static_cast<uint8_t>(std::lround(edge.r * 255));
        out[i + 1] = static_cast<uint8_t>(std::lround(edge.g * 255));
        out[i + 2] = static_cast<uint8_t>(std::lround(edge.b * 255));
    }
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            const float* p = px.data() + (static_cast<size_t>(iy0 + y) * w + ix0 + x) * 4;
            uint8_t* o = out.data() + (static_cast<size_t>(y) * tw + x) * 4;
            const int a = alpha(ix0 + x, iy0 + y);
            const float c[3] = {a > 0 ? p[0] / p[3] : edge.r, a > 0 ? p[1] / p[3] : edge.g,
                                a > 0 ? p[2] / p[3] : edge.b};
            for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
            o[3] = static_cast<uint8_t>(a);
            inked[static_cast<size_t>(y) * tw + x] = a > 0;
        }
    // A clear texel takes the colour of an inked neighbour, so that smooth scaling blends no other
    // colour into the edge.
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            if (inked[static_cast<size_t>(y) * tw + x]) continue;
            const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= ow || ny[k] >= oh) continue;
                if (!inked[static_cast<size_t>(ny[k]) * tw + nx[k]]) continue;
                std::copy_n(out.data() + (static_cast<size_t>(ny[k]) * tw + nx[k]) * 4, 3,
                            out.data() + (static_cast<size_t>(y) * tw + x) * 4);
                break;
            }
        }
    TextureRef tex = Texture::from_rgba(tw, th, std::move(out), Filter::LINEAR);
    if (!tex) return nullptr;
    offset = Vec2(static_cast<float>(x0 + ix0), static_cast<float>(y0 + iy0));
    size = Vec2(static_cast<float>(ow), static_cast<float>(oh));
    made.push_back(Made{look, scale, tex, offset, size});
    return tex;
}

void draw_word_picture(Canvas& canvas, const WordLook& look, Vec2 origin) {
    Vec2 offset, size;
    TextureRef tex = WordPicture::compose(look, offset, size);
    if (!tex) return;
    const Xform& xf = canvas.transform();
    if (xf.is_translation()) {
        // Whole screen pixels, where a Label puts its pen origin: the picture's texels are then
        // the glyphs' own.
        origin = Vec2(std::round(origin.x + xf.tx) - xf.tx, std::round(origin.y + xf.ty) - xf.ty);
    }
    const Rect part{Vec2(), size};
    canvas.draw_texture(*tex, Rect(origin + offset, size), Rgba::white(), &part);
}

// ---- the elements --------------------------------------------------------------------------------

PictureLabel::PictureLabel(WordLook look) : Label(look.text, look.size), look_(std::move(look)) {
    if (look_.copies.empty()) look_.copies.push_back(WordCopy{});
    set_font(look_.font);
    set_color(look_.copies.back().fill);
    if (look_.outline > 0) set_outline(look_.outline, look_.copies.back().edge);
}

Vec2 PictureLabel::on_content_min_size() const {
    Vec2 reach;
    for (const WordCopy& c : look_.copies) reach = Vec2(std::max(reach.x, c.offset.x), std::max(reach.y, c.offset.y));
    return Label::on_content_min_size() + reach;
}

void PictureLabel::on_draw(Canvas& canvas) {
    if (text() != look_.text || h_align() != HAlign::LEFT || text().find('\n') != std::string::npos) {
        Label::on_draw(canvas);
        return;
    }
    draw_word_picture(canvas, look_, Vec2(0, WordPicture::ascent(look_)));
}
