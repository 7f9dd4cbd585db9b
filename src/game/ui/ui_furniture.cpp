// The backdrop, shades, embers, the top bar and the two halves of a screen change.
#include "platform/files.hpp"
#include "draw/gradient.hpp"
#include "platform/image_loader.hpp"
#include "tree/particles.hpp"
#include "tree/screen_registry.hpp"
#include "tree/screen_stage.hpp"
#include "ui/ui.hpp"

#include <algorithm>

namespace {

/// Width and height of the area the furniture covers: the parent's when laid out, else the
/// stage's design space.
Vec2 area_of(const Node* parent) {
    if (parent && parent->size().x > 0 && parent->size().y > 0) return parent->size();
    if (Stage* s = Stage::current()) return s->design_size();
    return Vec2(1920, 1080);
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
        set_mouse_filter(MouseFilter::IGNORE);
        auto* p = make<Particles>(amount);
        p->set_name("Embers");
        p->set_mouse_filter(MouseFilter::IGNORE);
        p->set_lifetime(9.0);
        // Before the first resize the strip sits where a 1600 x 900 view would put it.
        p->set_emission_rect(Vec2(800, 940), Vec2(1000, 10));
        p->set_direction(Vec2(0.15f, -1.0f), 18.0f);
        p->set_gravity(Vec2(0, -6));
        p->set_speed(25, 70);
        p->set_scale(1.5f, 4.0f);
        p->set_color_ramp({{0.0f, Rgba(1, 0.55f, 0.2f, 0)},
                           {0.2f, Rgba(1, 0.5f, 0.2f, 0.75f)},
                           {1.0f, Rgba(0.9f, 0.15f, 0.2f, 0)}});
        particles_ = p;
        resized.connect([this] { _fit(); });
    }

    void prerun() { particles_->preprocess(9.0); }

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

TextureRef fade_texture(float top, float bottom) {
    static std::vector<std::pair<std::pair<float, float>, TextureRef>> made;
    for (auto& [k, tex] : made)
        if (k.first == top && k.second == bottom) return tex;
    const GradientStop stops[] = {{0.0f, Rgba(0, 0, 0, top)}, {1.0f, Rgba(0, 0, 0, bottom)}};
    TextureRef tex = Gradient::linear(4, 128, stops, Vec2(0, 0), Vec2(0, 1));
    made.emplace_back(std::make_pair(top, bottom), tex);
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

void UI::replace_screen(const std::string& name) {
    if (open_screen) {
        open_screen(name);
        return;
    }
    Stage* stage = Stage::current();
    if (!stage) return;
    if (auto next = make_screen(name)) stage->set_screen(std::move(next));
}

Rgba UI::backdrop_tint(float dim) { return Rgba(dim, dim * 0.95f, dim * 1.08f, 1.0f); }

ImageRect* UI::backdrop(Node* parent, const std::string& art, float dim, bool embers) {
    if (!parent) return nullptr;
    auto* bg = parent->make<ColorRect>(BG);
    bg->set_name("Backdrop");
    bg->set_mouse_filter(MouseFilter::IGNORE);
    fill_parent(bg);

    std::string rel = std::string(BG_DIR) + art + ".png";
    if (art.empty()) {
        // Screens without their own picture share the battle hall, kept well in the dark.
        rel = std::string(BG_DIR) + "battle.png";
        dim = std::min(dim, 0.28f);
    }
    ImageRect* image = nullptr;
    if (Files::data_exists(rel)) {
        if (TextureRef tex = ImageLoader::texture(rel, Filter::LINEAR)) {
            image = parent->make<ImageRect>(tex, Stretch::COVER);
            image->set_name("BackdropImage");
            image->set_tint(backdrop_tint(dim));
            image->set_mouse_filter(MouseFilter::IGNORE);
            fill_parent(image);
        }
    }
    parent->add(vignette());
    fill_parent(parent->children().back().get());
    if (embers) {
        parent->add(ember_field());
        fill_parent(parent->children().back().get());
    }
    return image;
}

std::unique_ptr<ImageRect> UI::vignette(float strength) {
    auto v = std::make_unique<ImageRect>(vignette_texture(strength), Stretch::SCALE);
    v->set_name("Vignette");
    v->set_anchor(Anchor::FULL_RECT);
    v->set_size(area_of(nullptr));
    v->set_mouse_filter(MouseFilter::IGNORE);
    return v;
}

std::unique_ptr<ImageRect> UI::fade(float top_alpha, float bottom_alpha) {
    auto f = std::make_unique<ImageRect>(fade_texture(top_alpha, bottom_alpha), Stretch::SCALE);
    f->set_name("Fade");
    f->set_mouse_filter(MouseFilter::IGNORE);
    return f;
}

std::unique_ptr<Node> UI::ember_field(int amount) {
    auto field = std::make_unique<EmberField>(amount);
    field->set_anchor(Anchor::FULL_RECT);
    field->prerun();
    return field;
}

Row* UI::top_bar(Node* parent, const std::string& title, const std::string& sub, const std::string& back) {
    const Vec2 area = area_of(parent);
    auto* shade = parent->add(fade(0.92f, 0.0f));
    shade->set_name("TopShade");
    shade->set_rect(Rect(0, 0, area.x, 110));

    auto* bar = parent->make<Row>(18.0f);
    bar->set_name("TopBar");
    bar->set_rect(Rect(24, 14, area.x - 48, 60));
    bar->set_mouse_filter(MouseFilter::IGNORE);
    // The bar spans the parent's width; follow it when the parent is resized.
    NodeRef sw = shade->weak(), bw = bar->weak();
    Node* owner = parent;  // owns the notification, so it never outlives the listener's target
    parent->resized.connect([owner, sw, bw] {
        const float w = owner->size().x;
        if (Node* s = sw.get()) s->set_size(Vec2(w, 110));
        if (Node* b = bw.get()) b->set_size(Vec2(w - 48, 60));
    });

    if (!back.empty()) {
        auto* b = bar->add(button("\u2039  BACK", col("6e6378"), 17));
        b->set_name("Back");
        b->set_min_size(Vec2(118, 44));
        b->set_size_flags_v(SIZE_SHRINK_CENTER);
        b->pressed.connect([back] {
            replace_screen(back);  // the one screen change without a fade
        });
    }
    auto* titles = bar->make<Column>(-4.0f);
    titles->set_size_flags_v(SIZE_SHRINK_CENTER);
    titles->set_mouse_filter(MouseFilter::IGNORE);
    auto* h = titles->add(heading(upper(title), 34));
    h->set_name("Title");
    if (!sub.empty()) titles->add(label(sub, 14, DIM))->set_name("Sub");

    auto* spacer = bar->make<Node>("Spacer");
    spacer->set_size_flags_h(SIZE_EXPAND_FILL);
    spacer->set_mouse_filter(MouseFilter::IGNORE);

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

ColorRect* UI::go(Node* from, const std::string& screen, double t) {
    if (!from) return nullptr;
    // A second request while one is under way (a key pressed twice) must not change screens twice.
    for (const auto& c : from->children())
        if (c->name() == "GoCover" && !c->is_queued_for_deletion()) return static_cast<ColorRect*>(c.get());
    // The cover takes the pointer at once, so nothing beneath can be clicked while it darkens.
    ColorRect* c = cover(from, 0.0f, MouseFilter::STOP);
    c->set_name("GoCover");
    Tween& tw = c->create_tween();
    tw::alpha(tw, c, 1.0f, t);
    tw.call([screen] { replace_screen(screen); });
    return c;
}
