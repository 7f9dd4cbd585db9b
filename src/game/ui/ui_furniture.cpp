// The backdrop, shades, embers, the top bar and the two halves of a screen change.
#include <cstdio>
#include <cstdlib>
#include "draw/gradient.hpp"
#include "platform/files.hpp"
#include "platform/image_loader.hpp"
#include "tree/particles.hpp"
#include "tree/screen_stage.hpp"
#include "ui/backdrop_shade.hpp"
#include "ui/stepped_zoom.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

/// Width and height of the area the furniture covers: the parent's when laid out, else the
/// stage's design space.
Vec2 area_of(const Node* parent) {
    if (parent && parent->size().x > 0 && parent->size().y > 0) return parent->size();
    if (const Stage* s = parent ? parent->stage() : nullptr) return s->design_size();
    return DESIGN_SIZE;
}

/// Full-screen placement that follows the parent's size.
template <class T>
T* fill_parent(T* n) {
    n->set_anchor(Anchor::FULL_RECT);
    n->set_rect(Rect(Vec2(), area_of(n->parent())));
    return n;
}

/// The ember holder: re-centres its emission strip below the bottom edge whenever it is resized.
class EmberField : public Node {
public:
    explicit EmberField(int amount) : Node("EmberField") {
        auto* p = make<Particles>(amount);
        p->set_name("Embers");
        // They drift slowly: a screen with nothing else moving may rest at a lower frame rate.
        p->set_ambient(true);
        p->set_lifetime(9.0);
        // Before the first resize the strip sits where a 1600 x 900 view would put it.
        p->set_emission_rect(Vec2(800, 940), Vec2(1000, 10));
        p->set_direction(Vec2(0.15f, -1.0f), 18.0f);
        p->set_gravity(Vec2(0, -6));
        p->set_speed(25, 70);
        p->set_scale(1.5f, 4.0f);
        p->set_color_ramp(
            {{0.0f, Rgba(1, 0.55f, 0.2f, 0)}, {0.2f, Rgba(1, 0.5f, 0.2f, 0.75f)}, {1.0f, Rgba(0.9f, 0.15f, 0.2f, 0)}});
        particles_ = p;
        resized.connect([this] { _fit(); });
    }

    void prerun() { particles_->preprocess(9.0); }
    void set_fade(std::function<float(Vec2)> fade) { particles_->set_fade(std::move(fade)); }

private:
    void _fit() {
        const Vec2 s = size();
        particles_->set_emission_rect(Vec2(s.x / 2, s.y + 30), Vec2(s.x / 2 + 60, 10));
    }
    Particles* particles_;
};

TextureRef vignette_texture(float strength) {
    // One texture per strength: screens ask for the same few again and again.
    static std::vector<std::pair<float, TextureRef>> made;
    for (auto& [s, tex] : made)
        if (s == strength) return tex;
    const GradientStop stops[] = {
        {0.0f, Rgba(0, 0, 0, 0)}, {0.55f, Rgba(0, 0, 0, 0.08f)}, {1.0f, Rgba(0, 0, 0, strength)}};
    TextureRef tex = Gradient::radial(256, 256, stops, Vec2(0.5f, 0.45f), Vec2(1.05f, 1.05f));
    made.emplace_back(strength, tex);
    return tex;
}

/// A shade from one alpha of black at the top to another at the bottom: plain coloured geometry,
/// which an accelerated renderer fills far more cheaply than a stretched gradient picture.
class FadeRect : public Node {
public:
    FadeRect(float top, float bottom) : Node("Fade"), top_(0, 0, 0, top), bottom_(0, 0, 0, bottom) {
        set_mouse_filter(MouseFilter::IGNORE);
    }

protected:
    void on_draw(Canvas& canvas) override { canvas.fill_rect_gradient(Rect({}, size()), top_, bottom_); }

private:
    Rgba top_, bottom_;
};

/// Bilinear sampling positions of one axis: for each output pixel, the two source texels and the
/// weight of the second, for a source of `n` texels laid from `offset` with `scale` output pixels
/// per texel (how a linearly filtered texture is sampled at pixel centres).
struct Taps {
    std::vector<int> i0, i1;
    std::vector<float> t;
};

Taps taps(int out, int n, float offset, float scale) {
    Taps tp;
    tp.i0.resize(static_cast<size_t>(out));
    tp.i1.resize(static_cast<size_t>(out));
    tp.t.resize(static_cast<size_t>(out));
    for (int x = 0; x < out; ++x) {
        float f = (static_cast<float>(x) + 0.5f - offset) / scale - 0.5f;
        float fl = std::floor(f);
        int a = static_cast<int>(fl);
        tp.t[static_cast<size_t>(x)] = f - fl;
        tp.i0[static_cast<size_t>(x)] = std::clamp(a, 0, n - 1);
        tp.i1[static_cast<size_t>(x)] = std::clamp(a + 1, 0, n - 1);
    }
    return tp;
}

/// How much of the colour beneath the vignette lets through at each pixel of a w x h screen, in
/// 1/65536ths: the 256 x 256 gradient stretched over the screen and sampled as the renderer would.
/// Made once per screen size.
const std::vector<uint32_t>& vignette_keep(int w, int h) {
    static int made_w = 0, made_h = 0;
    static std::vector<uint32_t> keep;
    if (made_w == w && made_h == h) return keep;
    const Texture& vig = *vignette_texture(0.85f);
    const std::vector<uint8_t>& vp = vig.pixels();
    const int vw = vig.width();
    const Taps vx = taps(w, vw, 0, static_cast<float>(w) / vw);
    const Taps vy = taps(h, vig.height(), 0, static_cast<float>(h) / vig.height());
    keep.assign(static_cast<size_t>(w) * h, 0);
    std::vector<float> row(static_cast<size_t>(vw));
    for (int y = 0; y < h; ++y) {
        const uint8_t* a = vp.data() + static_cast<size_t>(vy.i0[static_cast<size_t>(y)]) * vw * 4 + 3;
        const uint8_t* b = vp.data() + static_cast<size_t>(vy.i1[static_cast<size_t>(y)]) * vw * 4 + 3;
        const float t = vy.t[static_cast<size_t>(y)];
        for (int i = 0; i < vw; ++i) row[static_cast<size_t>(i)] = a[i * 4] + (b[i * 4] - a[i * 4]) * t;
        uint32_t* out = keep.data() + static_cast<size_t>(y) * w;
        const int* i0 = vx.i0.data();
        const int* i1 = vx.i1.data();
        const float* tx = vx.t.data();
        const float* r = row.data();
        for (int x = 0; x < w; ++x) {
            const float alpha = r[i0[x]] + (r[i1[x]] - r[i0[x]]) * tx[x];
            out[x] = static_cast<uint32_t>((1.0f - alpha * (1.0f / 255.0f)) * 65536.0f + 0.5f);
        }
    }
    made_w = w;
    made_h = h;
    return keep;
}

/// The shade blended over the composed picture as its strip stretched over its area would be: the
/// strip's texels as the gradient image holds them, sampled linearly at each pixel's centre.
void lay_shade(std::vector<uint8_t>& px, int w, int h, const BackdropShade& shade) {
    constexpr int N = 256;
    float texel[N][4];
    for (int i = 0; i < N; ++i) {
        const Rgba c = Gradient::sample(shade.stops, (static_cast<float>(i) + 0.5f) / N);
        const float v[4] = {c.r, c.g, c.b, c.a};
        for (int k = 0; k < 4; ++k) texel[i][k] = std::round(std::clamp(v[k], 0.0f, 1.0f) * 255.0f);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(shade.area.x)));
    const int x1 = std::min(w, static_cast<int>(std::ceil(shade.area.right())));
    const int y0 = std::max(0, static_cast<int>(std::floor(shade.area.y)));
    const int y1 = std::min(h, static_cast<int>(std::ceil(shade.area.bottom())));
    if (x1 <= x0 || y1 <= y0) return;
    const Taps tx = taps(w, N, shade.area.x, shade.area.w / N);
    std::vector<int> col(static_cast<size_t>(w) * 4);
    for (int x = x0; x < x1; ++x) {
        const float t = tx.t[static_cast<size_t>(x)];
        const float* a = texel[tx.i0[static_cast<size_t>(x)]];
        const float* b = texel[tx.i1[static_cast<size_t>(x)]];
        for (int k = 0; k < 4; ++k)
            col[static_cast<size_t>(x) * 4 + k] = static_cast<int>(std::lround(a[k] + (b[k] - a[k]) * t));
    }
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = px.data() + static_cast<size_t>(y) * w * 4;
        for (int x = x0; x < x1; ++x) {
            const int* c = col.data() + static_cast<size_t>(x) * 4;
            const int a = c[3];
            uint8_t* o = row + static_cast<size_t>(x) * 4;
            for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>((c[k] * a + o[k] * (255 - a) + 127) / 255);
        }
    }
}

/// The whole backdrop as one opaque picture of w x h: the BG colour, the picture (if any) scaled to
/// cover and multiplied by the tint, then darkened by the vignette; what the three layers drawn one
/// over another used to give.
std::vector<uint8_t> compose_backdrop(const Texture* pic, Rgba tint, int w, int h, const BackdropShade* shade) {
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    const uint32_t* keep = vignette_keep(w, h).data();
    // Colours in 1/256ths of a byte from here on.
    const int bg[3] = {static_cast<int>(UI::BG.r * 65280), static_cast<int>(UI::BG.g * 65280),
                       static_cast<int>(UI::BG.b * 65280)};
    const int tn[3] = {static_cast<int>(tint.r * 256 + 0.5f), static_cast<int>(tint.g * 256 + 0.5f),
                       static_cast<int>(tint.b * 256 + 0.5f)};
    int pw = 0, ph = 0;
    Taps px, py;
    const uint8_t* pp = nullptr;
    if (pic) {
        pw = pic->width();
        ph = pic->height();
        const float k = std::max(static_cast<float>(w) / pw, static_cast<float>(h) / ph);
        px = taps(w, pw, (static_cast<float>(w) - pw * k) * 0.5f, k);
        py = taps(h, ph, (static_cast<float>(h) - ph * k) * 0.5f, k);
        pp = pic->pixels().data();
    }
    const bool same_size = pic && pw == w && ph == h;
    std::vector<int> line(static_cast<size_t>(pw) * 4);  // the picture's row, blended between two
    for (int y = 0; y < h; ++y) {
        uint8_t* o = out.data() + static_cast<size_t>(y) * w * 4;
        const uint32_t* kr = keep + static_cast<size_t>(y) * w;
        const uint8_t* direct = same_size ? pp + static_cast<size_t>(y) * w * 4 : nullptr;
        if (pp && !same_size) {
            const uint8_t* r0 = pp + static_cast<size_t>(py.i0[static_cast<size_t>(y)]) * pw * 4;
            const uint8_t* r1 = pp + static_cast<size_t>(py.i1[static_cast<size_t>(y)]) * pw * 4;
            const int t = static_cast<int>(py.t[static_cast<size_t>(y)] * 256);
            int* l = line.data();
            for (int i = 0; i < pw * 4; ++i) l[i] = r0[i] * (256 - t) + r1[i] * t;
        }
        const int* l = line.data();
        const int* i0 = px.i0.data();
        const int* i1 = px.i1.data();
        const float* tx = px.t.data();
        for (int x = 0; x < w; ++x, o += 4) {
            int r = bg[0], g = bg[1], b = bg[2];
            if (pp) {
                int sr, sg, sb, sa;
                if (direct) {
                    const uint8_t* d = direct + x * 4;
                    sr = d[0] << 8, sg = d[1] << 8, sb = d[2] << 8, sa = d[3] << 8;
                } else {
                    const int* pa = l + i0[x] * 4;
                    const int* pb = l + i1[x] * 4;
                    const int t = static_cast<int>(tx[x] * 256), u = 256 - t;
                    sr = (pa[0] * u + pb[0] * t) >> 8, sg = (pa[1] * u + pb[1] * t) >> 8;
                    sb = (pa[2] * u + pb[2] * t) >> 8, sa = (pa[3] * u + pb[3] * t) >> 8;
                }
                const int alpha = sa / 255, rest = 256 - alpha;  // 0..256
                r = (((sr * tn[0]) >> 8) * alpha + r * rest) >> 8;
                g = (((sg * tn[1]) >> 8) * alpha + g * rest) >> 8;
                b = (((sb * tn[2]) >> 8) * alpha + b * rest) >> 8;
            }
            const uint64_t kv = kr[x];
            o[0] = static_cast<uint8_t>(std::min<uint64_t>(((r * kv >> 16) + 128) >> 8, 255));
            o[1] = static_cast<uint8_t>(std::min<uint64_t>(((g * kv >> 16) + 128) >> 8, 255));
            o[2] = static_cast<uint8_t>(std::min<uint64_t>(((b * kv >> 16) + 128) >> 8, 255));
            o[3] = 255;
        }
    }
    if (shade) lay_shade(out, w, h, *shade);
    return out;
}

/// The composed backdrop of one picture (empty: none) at one brightness and size, shared by every
/// screen that asks for it; the last few stay, and each holds only its GPU copy once drawn.
TextureRef backdrop_texture(const std::string& rel, float dim, int w, int h, const BackdropShade* shade,
                            bool& picture) {
    struct Made {
        std::string key;
        TextureRef tex;
        bool picture;
    };
    static std::vector<Made> made;  // most recent first
    constexpr size_t KEEP = 3;
    // The full path: another data folder (tests make many) holds other pictures under the same name.
    std::string key = Files::data_path(rel) + "|" + rel + "|" + std::to_string(dim) + "|" + std::to_string(w) + "x" +
                      std::to_string(h);
    if (shade) {
        key += "|shade " + std::to_string(shade->area.x) + "," + std::to_string(shade->area.y) + "," +
               std::to_string(shade->area.w) + "," + std::to_string(shade->area.h);
        for (const GradientStop& st : shade->stops)
            key += ":" + std::to_string(st.offset) + "/" + std::to_string(st.color.r) + "/" +
                   std::to_string(st.color.g) + "/" + std::to_string(st.color.b) + "/" + std::to_string(st.color.a);
    }
    for (size_t i = 0; i < made.size(); ++i) {
        if (made[i].key != key) continue;
        std::rotate(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(i),
                    made.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        picture = made.front().picture;
        return made.front().tex;
    }
    // Decoded for this once, not kept: only the composed picture is ever drawn. A file that will
    // not decode leaves the plain backdrop, as a missing one does.
    auto decode = [rel] {
        return Files::data_exists(rel) ? ImageLoader::decode(Files::data_path(rel), Filter::LINEAR) : nullptr;
    };
    TextureRef pic = decode();
    picture = pic != nullptr;
    const Rgba tint = UI::backdrop_tint(dim);
    std::optional<BackdropShade> keep_shade;
    if (shade) keep_shade = *shade;
    TextureRef tex = Texture::from_rgba(w, h, compose_backdrop(pic.get(), tint, w, h, shade), Filter::LINEAR);
    if (!tex) return nullptr;
    tex->drop_pixels_after_upload([decode, tint, w, h, keep_shade] {
        TextureRef again = decode();
        return compose_backdrop(again.get(), tint, w, h, keep_shade ? &*keep_shade : nullptr);
    });
    made.insert(made.begin(), Made{key, tex, picture});
    if (made.size() > KEEP) made.pop_back();
    return tex;
}

/// A black full-screen cover at drawing order 200.
ColorRect* cover(Node* parent, float alpha, MouseFilter filter) {
    auto* c = parent->make<ColorRect>(Rgba::black());
    c->set_name("Cover");
    fill_parent(c);
    c->set_z(200);
    c->set_alpha(alpha);
    c->set_mouse_filter(filter);
    return c;
}

}  // namespace

namespace {

// Only a screen can leave for another; a change asked from outside one is a programming error.
App& context_of(const Node* from, const ScreenRequest& screen) {
    App* app = app_of(from);
    if (!app) {
        std::fprintf(stderr, "gloamwright: a screen change to '%s' was asked from outside a screen\n",
                     std::string(screen_name(screen.id)).c_str());
        std::abort();
    }
    return *app;
}

}  // namespace

void UI::replace_screen(const Node* from, const ScreenRequest& screen) { context_of(from, screen).open(screen); }

Rgba UI::backdrop_tint(float dim) { return Rgba(dim, dim * 0.95f, dim * 1.08f, 1.0f); }

namespace {

ImageRect* make_backdrop(Node* parent, const std::string& art, float dim, bool embers, const BackdropShade* shade) {
    if (!parent) return nullptr;
    std::string rel = std::string(UI::BG_DIR) + art + ".png";
    if (art.empty()) {
        // Screens without their own picture share the battle hall, kept well in the dark.
        rel = std::string(UI::BG_DIR) + "battle.png";
        dim = std::min(dim, 0.28f);
    }
    // The fill, the tinted picture and the vignette as one opaque layer, composed once per
    // picture and size: the renderer fills the screen once instead of three times, blending.
    const Vec2 area = area_of(parent);
    bool picture = false;
    TextureRef tex = backdrop_texture(rel, dim, static_cast<int>(std::lround(area.x)),
                                      static_cast<int>(std::lround(area.y)), shade, picture);
    // The shaded picture is the one that zooms slowly (the title picture settling).
    ImageRect* layer =
        shade ? parent->make<SteppedZoomImage>(tex, Stretch::COVER) : parent->make<ImageRect>(tex, Stretch::COVER);
    layer->set_name(picture ? "BackdropImage" : "Backdrop");
    layer->set_opaque(true);
    layer->set_mouse_filter(MouseFilter::IGNORE);
    fill_parent(layer);
    if (embers) {
        auto field = UI::ember_field();
        if (shade) {
            // The shade used to lie over the embers: where it is dark they stay as dim as it left them.
            std::vector<GradientStop> stops = shade->stops;
            const Rect a = shade->area;
            static_cast<EmberField*>(field.get())->set_fade([stops, a](Vec2 p) {
                if (p.x < a.x || p.y < a.y || p.x >= a.right() || p.y >= a.bottom() || a.w <= 0) return 1.0f;
                return 1.0f - Gradient::sample(stops, (p.x - a.x) / a.w).a;
            });
        }
        parent->add(std::move(field));
        fill_parent(parent->children().back().get());
    }
    return picture ? layer : nullptr;
}

}  // namespace

ImageRect* UI::backdrop(Node* parent, const std::string& art, float dim, bool embers) {
    return make_backdrop(parent, art, dim, embers, nullptr);
}

ImageRect* UIBackdrop::shaded(Node* parent, const std::string& art, float dim, bool embers,
                              const BackdropShade& shade) {
    return make_backdrop(parent, art, dim, embers, &shade);
}

std::unique_ptr<ImageRect> UI::vignette(float strength) {
    auto v = std::make_unique<ImageRect>(vignette_texture(strength), Stretch::SCALE);
    v->set_name("Vignette");
    v->set_anchor(Anchor::FULL_RECT);
    v->set_size(area_of(nullptr));
    v->set_mouse_filter(MouseFilter::IGNORE);
    return v;
}

std::unique_ptr<Node> UI::fade(float top_alpha, float bottom_alpha) {
    return std::make_unique<FadeRect>(top_alpha, bottom_alpha);
}

std::unique_ptr<Node> UI::ember_field(int amount) {
    auto field = std::make_unique<EmberField>(amount);
    field->set_anchor(Anchor::FULL_RECT);
    field->prerun();
    return field;
}

Row* UI::top_bar(Node* parent, const std::string& title, const std::string& sub, std::optional<ScreenId> back) {
    const Vec2 area = area_of(parent);
    auto* shade = parent->add(fade(0.92f, 0.0f));
    shade->set_name("TopShade");
    shade->set_rect(Rect(0, 0, area.x, 110));

    auto* bar = parent->make<Row>(18.0f);
    bar->set_name("TopBar");
    bar->set_rect(Rect(24, 14, area.x - 48, 60));
    // The bar spans the parent's width; follow it when the parent is resized.
    NodeRef sw = shade->weak(), bw = bar->weak();
    Node* owner = parent;  // owns the notification, so it never outlives the listener's target
    parent->resized.connect([owner, sw, bw] {
        const float w = owner->size().x;
        if (Node* s = sw.get()) s->set_size(Vec2(w, 110));
        if (Node* b = bw.get()) b->set_size(Vec2(w - 48, 60));
    });

    if (back) {
        auto* b = bar->add(button("\u2039  BACK", UI::GREY, 20));
        b->set_name("Back");
        b->set_min_size(Vec2(118, 44));
        b->set_size_flags_v(SIZE_SHRINK_CENTER);
        const ScreenId to = *back;
        b->pressed.connect([b, to] {
            replace_screen(b, to);  // the one screen change without a fade
        });
    }
    auto* titles = bar->make<Column>(-4.0f);
    titles->set_size_flags_v(SIZE_SHRINK_CENTER);
    auto* h = titles->add(heading(upper(title), 34));
    h->set_name("Title");
    if (!sub.empty()) titles->add(label(sub, 20, DIM))->set_name("Sub");

    auto* spacer = bar->make<Node>("Spacer");
    spacer->set_size_flags_h(SIZE_EXPAND_FILL);

    auto* right = bar->make<Row>(10.0f);
    right->set_name("TopRight");
    right->set_alignment(Align::END);
    right->set_size_flags_v(SIZE_SHRINK_CENTER);
    return right;
}

ColorRect* UI::fade_in(Node* parent, double t) {
    if (!parent) return nullptr;
    ColorRect* c = cover(parent, 1.0f, MouseFilter::IGNORE);
    c->set_name("FadeIn");
    Tween& tw = c->create_tween();
    tw::alpha(tw, c, 0.0f, t);
    NodeRef w = c->weak();
    tw.call([w] {
        if (Node* n = w.get()) n->queue_free();
    });
    return c;
}

ColorRect* UI::go(Node* from, const ScreenRequest& screen, double t) {
    if (!from) return nullptr;
    context_of(from, screen);  // caught at the call, not when the cover is already black
    // A second request while one is under way (a key pressed twice) must not change screens twice.
    for (const auto& c : from->children())
        if (c->name() == "GoCover" && !c->is_queued_for_deletion()) return static_cast<ColorRect*>(c.get());
    // The cover takes the pointer at once, so nothing beneath can be clicked while it darkens.
    ColorRect* c = cover(from, 0.0f, MouseFilter::STOP);
    c->set_name("GoCover");
    Tween& tw = c->create_tween();
    tw::alpha(tw, c, 1.0f, t);
    tw.call([c, screen] { replace_screen(c, screen); });
    return c;
}
