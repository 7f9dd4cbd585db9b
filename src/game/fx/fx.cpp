/*
 * Finds effects by name and plays them on a layer of their own, and runs the screen shake, the
 * hitstop and the flash. A name resolves to a recipe first, then to a registered effect, then to a
 * module; a recipe goes back through the same lookup for each of its parts. The object owns the
 * layer and the flash until they are handed to an overlay, and reaches them through weak
 * references before and after. Attaching also adds a driver node whose frames call update, which
 * moves the shaken node and ends the hitstops.
 */
#include "fx/fx.hpp"

#include "draw/canvas.hpp"
#include "fx/sfx.hpp"
#include "platform/image_loader.hpp"
#include "tree/screen_stage.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

// ---- shapes and images ------------------------------------------------------------------------

FxShape::FxShape(std::vector<Vec2> pts, Rgba c, float lw)
    : Node("FxShape"), points(std::move(pts)), color(c), line_width(lw) {}

void FxShape::on_draw(Canvas& canvas) {
    if (points.size() < 2) return;
    if (line_width > 0)
        canvas.draw_polyline(points, color, line_width, true);
    else
        canvas.fill_polygon(points, color);
    // Comes after the fill so that the rim lies on top of it. An outline shape skips this, as its
    // line is already the whole shape.
    if (line_width <= 0 && edge.a > 0 && edge_width > 0) canvas.draw_polyline(points, edge, edge_width, true);
}

FxSprite::FxSprite(TextureRef tex, Rgba t) : Node("FxSprite"), texture(std::move(tex)), tint(t) {}

void FxSprite::on_draw(Canvas& canvas) {
    if (!texture) return;
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    const Blend before = canvas.blend();
    canvas.set_blend(additive ? Blend::ADD : Blend::NORMAL);
    // The rectangle is centred on the local origin, so rotation and scale turn about the middle: a
    // 64 x 32 image spans -32..32 by -16..16.
    canvas.draw_texture(*texture, Rect(-w / 2, -h / 2, w, h), tint);
    // Puts back the mode found on entry, so an additive image does not change how later nodes draw
    // on the same canvas.
    canvas.set_blend(before);
}

namespace {

/// The full-screen flash: white, coloured and faded through its modulate.
class FlashRect : public Node {
public:
    FlashRect() : Node("FxFlash") {
        set_size(DESIGN_SIZE);
        set_anchor(Anchor::FULL_RECT);
        set_modulate(Rgba(1, 1, 1, 0));
    }

protected:
    void on_draw(Canvas& canvas) override {
        if (alpha() > 0) canvas.fill_rect(Rect(Vec2(), size()), Rgba::white());
    }
};

/// Runs the effects object's frame from inside the overlay, in game time, and works out the real
/// time from the stage's clock (a hitstop slows the one but not the other).
class FxDriver : public Node {
public:
    FxDriver(Fx& fx, Stage& stage) : Node("FxDriver"), fx_(&fx), stage_(stage), last_real_(stage.real_time()) {
        set_process(true);
    }

    /// The effects object is going away before the overlay does.
    void detach() { fx_ = nullptr; }

    /// A shake moves the screen every frame and a hitstop must end on time: both need every frame.
    Motion motion() const override {
        if (fx_ && (fx_->shaking() || fx_->hitstops_pending() > 0)) return Motion::ACTIVE;
        return Node::motion();
    }

protected:
    void on_process(double dt) override {
        const double now = stage_.real_time();
        // Real time is the difference between two clock readings, so a hitstop of 0.1 s ends after
        // 0.1 real seconds although dt is slowed meanwhile.
        if (fx_) fx_->update(dt, now - last_real_);
        last_real_ = now;
    }

private:
    Fx* fx_;
    Stage& stage_;
    double last_real_;
};

}  // namespace

// ---- modules ---------------------------------------------------------------------------------

std::map<std::string, Fx::Effect, std::less<>>& Fx::_modules() {
    // Built on the first call, so modules may be added from static initialisers elsewhere,
    // whatever order those run in.
    static std::map<std::string, Effect, std::less<>> modules;
    return modules;
}

void Fx::add_module(const std::string& name, Effect play) { _modules()[name] = std::move(play); }

void Fx::remove_module(const std::string& name) { _modules().erase(name); }

// ---- the object ------------------------------------------------------------------------------

Fx::Fx(std::string data_dir, Rng* rng) : data_dir_(std::move(data_dir)), rng_(rng) {
    if (!rng_) {
        own_rng_ = std::make_unique<Rng>();
        own_rng_->randomize();
        rng_ = own_rng_.get();
    }
    layer_ = std::make_unique<Node>("FxLayer");
    layer_->set_size(DESIGN_SIZE);
    layer_->set_anchor(Anchor::FULL_RECT);
    // Taken while the node is still owned here; it goes on pointing at the node after the
    // unique_ptr has moved to an overlay.
    layer_ref_ = layer_->weak();

    flash_ = std::make_unique<FlashRect>();
    flash_ref_ = flash_->weak();
    _register_drawn();
}

Fx::~Fx() {
    // Effects waiting on the overlay call back into this object; they go with it.
    if (Node* l = layer_ref_.get()) l->queue_free();
    if (Node* f = flash_ref_.get()) f->queue_free();
    if (auto* d = static_cast<FxDriver*>(driver_ref_.get())) {
        // The driver may still get a frame before the queued removal happens, so it must forget
        // this object first. The cast holds because attach is the only place that sets
        // driver_ref_, and it sets it to an FxDriver.
        d->detach();
        d->queue_free();
    }
}

void Fx::attach(Stage& stage) {
    Node* overlay = stage.overlay();
    if (!overlay) return;
    Stage* st = &stage;
    // Asked again at the start of each shake, so the shake follows screen changes. The lambdas
    // keep a bare pointer to the stage, which must therefore outlive their use.
    screen_root = [st]() -> Node* {
        Node* screen = st->screen();
        if (screen && st->pixels_costly())
            if (Node* shaken = screen->find(SHAKEN)) return shaken;
        return screen;
    };
    set_time_scale = [st](double s) { st->set_time_scale(s); };
    // Null when take_layer has already handed the layer to someone else; the same goes for the
    // flash below.
    if (layer_) {
        layer_->set_z(LAYER_LEVEL);
        overlay->add(std::move(layer_));
    }
    if (flash_) {
        flash_->set_z(LAYER_LEVEL + 1);
        overlay->add(std::move(flash_));
    }
    driver_ref_ = overlay->add(std::make_unique<FxDriver>(*this, stage))->weak();
}

void Fx::set_sfx(Sfx* sfx) {
    if (!sfx) {
        play_sound = nullptr;
        return;
    }
    play_sound = [sfx](const std::string& name, double db, double jitter) { sfx->play(name, db, jitter); };
}

void Fx::register_effect(const std::string& name, Effect fn) {
    auto [it, added] = registry_.insert_or_assign(name, std::move(fn));
    (void)it;
    // A replaced effect keeps its first place in the list: registering a, b and then a again
    // leaves a, b.
    if (added) order_.push_back(name);
}

bool Fx::has(std::string_view name) const {
    return FxRecipes::find(name) != nullptr || registry_.find(name) != registry_.end() ||
           _modules().find(name) != _modules().end();
}

void Fx::play(const std::string& name, Vec2 pos, const FxOpts& opts) {
    Node* layer = layer_ref_.get();
    // Without a layer nothing plays, not even the sound or shake of a recipe.
    if (!layer) return;
    if (const FxRecipe* r = FxRecipes::find(name)) {
        _run_recipe(*r, pos, opts);
        return;
    }
    if (auto it = registry_.find(name); it != registry_.end()) {
        Effect fn = it->second;  // the effect may register others while it runs
        fn(*layer, pos, opts);
        return;
    }
    if (auto it = _modules().find(name); it != _modules().end()) {
        // Copied into the registry on first use. From then on the registry entry is found first,
        // so replacing or removing the module no longer changes what this object plays.
        register_effect(name, it->second);
        Effect fn = it->second;
        fn(*layer, pos, opts);
    }
}

void Fx::hit(std::string_view dtype, Vec2 pos, const FxOpts& opts) {
    const bool known = dtype == "slash" || dtype == "pierce" || dtype == "blunt";
    // Any other type falls back to blunt: "slash" plays "hit_slash", while "fire" plays
    // "hit_blunt".
    play(known ? "hit_" + std::string(dtype) : std::string("hit_blunt"), pos, opts);
    if (opts.crit) play("crit", pos, opts);
}

void Fx::_run_recipe(const FxRecipe& r, Vec2 pos, const FxOpts& opts) {
    for (const auto& e : r.effects) play(e, pos, opts);
    if (!r.sound.empty()) {
        if (play_sound) play_sound(r.sound, 0.0, 0.08);
    }
    if (r.shake > 0) shake(r.shake);
    if (r.hitstop > 0) hitstop(r.hitstop);
    if (r.flash) flash(*r.flash);
}

// ---- shake, hitstop, flash -------------------------------------------------------------------

void Fx::shake(double amount, double time) {
    if (reduced) amount *= 0.3;
    // Only the first shake records the origin. A later one finds the node already displaced, and
    // recording that position would leave the screen off its place for good.
    if (!shake_target_) {
        Node* root = screen_root ? screen_root() : nullptr;
        if (!root) return;
        shake_target_ = root->weak();
        shake_origin_ = root->position();
        shake_amp_ = 0;
        shake_left_ = 0;
    }
    // The reduced factor is already applied here, so amplitudes compare as they will be shown: 10
    // counts as 3 when reduced.
    shake_amp_ = std::max(shake_amp_, amount);
    shake_left_ = std::max(shake_left_, time);
}

void Fx::hitstop(double t) {
    if (reduced) return;
    hitstops_.push_back(t);
    if (set_time_scale) set_time_scale(0.05);
}

void Fx::flash(Rgba col, double t) {
    Node* f = flash_ref_.get();
    if (!f) return;
    if (reduced) col.a *= 0.4f;
    // A fade still running from an earlier flash would otherwise go on pulling the new colour's
    // alpha down.
    f->kill_tweens();
    f->set_modulate(col);
    Tween& tw = f->create_tween();
    tw::alpha(tw, f, 0.0f, t);
}

void Fx::update(double dt, double real_dt) {
    if (!hitstops_.empty()) {
        bool ended = false;
        for (double& left : hitstops_) {
            left -= real_dt;
            // The small tolerance ends a hitstop whose remainder is only rounding error left by
            // the repeated subtraction.
            if (left <= 1e-9) ended = true;
        }
        std::erase_if(hitstops_, [](double left) { return left <= 1e-9; });
        // The first hitstop to end gives back full speed, even while others still wait.
        if (ended && set_time_scale) set_time_scale(1.0);
    }

    if (!shake_target_) {
        // With no target left, the remaining time and strength are dropped so they cannot leak
        // into the next shake.
        if (shake_left_ > 0 || shake_amp_ > 0) shake_left_ = shake_amp_ = 0;
        return;
    }
    if (shake_left_ <= 0) return;
    Node* target = shake_target_.get();
    shake_left_ -= dt;
    // Maps a random number from 0..1 to -1..1 on each axis, times the current amplitude. An
    // amplitude of 10 gives up to 10 pixels this frame, 8.2 the next and about 6.7 after that.
    Vec2 offset(static_cast<float>((rng_->randf() * 2 - 1) * shake_amp_),
                static_cast<float>((rng_->randf() * 2 - 1) * shake_amp_));
    // Decay per frame, not per second: a hitstop stretches the shake while it still dies away.
    shake_amp_ *= 0.82;
    if (shake_left_ <= 0) {
        offset = Vec2();
        shake_amp_ = 0;
        shake_left_ = 0;
    }
    // Always set from the origin, never added to the current position, so offsets do not pile up.
    // The last frame has a zero offset and puts the node back exactly.
    target->set_position(shake_origin_ + offset);
    if (shake_left_ <= 0) shake_target_.reset();
}

// ---- images ----------------------------------------------------------------------------------

TextureRef Fx::sprite_tex(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    TextureRef tex;
    const std::string path = data_dir_ + "/" + std::string(SPRITE_DIR) + name + ".png";
    std::error_code ec;
    if (!data_dir_.empty() && std::filesystem::is_regular_file(path, ec)) tex = ImageLoader::decode(path);
    // Misses are stored as null too, so a missing file costs one disk check, and a file added
    // later is not noticed by this object.
    sprites_[name] = tex;
    return tex;
}

bool Fx::sprite(const std::string& name, Vec2 pos, const FxOpts& opts, float rot, float s0, float s1, double t,
                Rgba tint) {
    TextureRef tex = sprite_tex(name);
    Node* layer = layer_ref_.get();
    if (!tex || !layer) return false;
    const float k = opts.scale;
    const float mirror = opts.dir < 0 ? -1.0f : 1.0f;
    auto* s = layer->make<FxSprite>(tex, tint);
    s->set_position(pos);
    s->set_rotation(rot);
    // Only x takes the mirror sign, which flips the image left to right without turning it upside
    // down.
    s->set_scale(Vec2(s0 * k * mirror, s0 * k));
    Tween& grow = s->create_tween();
    tw::scale(grow, s, Vec2(s1 * k * mirror, s1 * k), 0.45 * t).set_trans(Trans::EXPO).set_ease(Ease::OUT);
    // Starts at 0.4 t and ends at t, overlapping the end of the growth: for t = 0.22 the image
    // grows for 0.099 s, starts fading at 0.088 s and is gone at 0.22 s.
    _fade_remove(s, 0.6 * t, 0.4 * t);
    return true;
}
