// The actor's poses, movements, coins and skill plate.
#include "art/puppet_rect.hpp"
#include "combat/sin.hpp"
#include "combat/skill.hpp"
#include "combat/unit.hpp"
#include "screens/battle/actor.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The target a named pose gives a body drawn without a puppet. The lean is signed by the actor's
// dir when used, so the attack lean of 0.16 becomes -0.16 where dir is -1.
struct PoseShape {
    float lean;  // rotation, times dir
    Vec2 scale;
};

// A name not listed here, "idle" among them, gives the upright shape, so a misspelt pose
// straightens the body instead of failing.
PoseShape pose_shape(const std::string& name) {
    if (name == "attack") return {0.16f, {1.06f, 0.95f}};
    if (name == "dash") return {0.1f, {1.08f, 0.94f}};
    if (name == "hurt") return {-0.14f, {0.95f, 1.04f}};
    return {0.0f, {1.0f, 1.0f}};
}

// One coordinate of a node's position, leaving the other to whatever else moves it (the idle bob
// moves y while a jolt or a knockback moves x).
PropertyTweener<float>& x_of(Tween& t, Node* n, float to, double dur) {
    // The tween's getter and setter hold a weak reference, so a step that runs after the node is
    // gone reads 0 and writes nothing.
    NodeRef w = n->weak();
    return t.prop<float>([w]() -> float { return w ? w->position().x : 0.0f; },
                         [w](const float& v) {
                             // y is read at the moment of writing, which keeps whatever the idle
                             // bob has just put there.
                             if (Node* p = w.get()) p->set_position({v, p->position().y});
                         },
                         to, dur);
}

// An empty or expired reference is simply skipped, so callers need not check whether the tween
// still exists.
void kill(const TweenRef& r) {
    if (auto t = r.lock()) t->kill();
}

bool running(const TweenRef& r) {
    auto t = r.lock();
    return t && t->is_running();
}

}  // namespace

// ---- poses ---------------------------------------------------------------------------------------

Tween& Actor::_body_tween() {
    // Poses, death, stagger and settling all go through this one slot. The earlier tween is
    // stopped first, because two of them would fight over the body's rotation and scale.
    kill(body_tw_);
    Tween& t = body->create_tween();
    body_tw_ = t.shared_from_this();
    return t;
}

void Actor::pose(const std::string& name, double t) {
    if (!body) return;
    // A puppet handles the pose itself, and the shared body tween is left as it is.
    if (puppet_view) {
        puppet_view->pose(name, t);
        return;
    }
    const PoseShape p = pose_shape(name);
    Tween& tw = _body_tween();
    tw.set_parallel(true);
    tw::rotation(tw, body, p.lean * dir, t);
    tw::scale(tw, body, p.scale, t);
}

// Pausing keeps the reference, so resume_idle can carry on with the same tween. After _kill_idle
// there is nothing left to resume until a new idle is stored.
void Actor::_pause_idle() {
    if (auto t = idle_.lock()) t->pause();
}

void Actor::_kill_idle() {
    kill(idle_);
    idle_.reset();
}

void Actor::resume_idle() {
    // The dead stay still: the idle paused by die_anim is not taken up again here.
    if (!unit || !unit->alive()) return;
    if (auto t = idle_.lock()) t->resume();
}

bool Actor::idle_running() const {
    auto t = idle_.lock();
    return t && t->is_running() && !t->is_paused();
}

bool Actor::moving() const { return running(move_); }

// ---- movements -----------------------------------------------------------------------------------

void Actor::_start_move(Tween& t) { move_ = t.shared_from_this(); }

// Returns the stored reference so that the caller can hand it to until(). The idle is paused here
// and not resumed at the end; resume_idle has to be called for that.
TweenRef Actor::move_to(Vec2 p, double t, const std::string& pose_name, Ease ease) {
    _pause_idle();
    // The pose is reached in at most 0.08 s, or within the whole move if that is shorter: a 0.05 s
    // move poses in 0.05 s. An empty name keeps the current pose.
    if (!pose_name.empty()) pose(pose_name, std::min(0.08, t));
    kill(move_);
    Tween& tw = create_tween();
    tw::position(tw, this, p, t).set_trans(Trans::QUAD).set_ease(ease);
    _start_move(tw);
    return move_;
}

TweenRef Actor::knockback(float px, double t) {
    _pause_idle();
    kill(move_);
    Tween& tw = create_tween();
    // Measured from where the actor stands now, even in the middle of the move just stopped. With
    // dir 1 and px 40 it ends 40 to the left, against its facing; y is untouched.
    x_of(tw, this, position().x - px * dir, t).set_trans(Trans::EXPO).set_ease(Ease::OUT);
    _start_move(tw);
    return move_;
}

SignalAwait Actor::until(const TweenRef& movement) {
    auto st = std::make_shared<SignalWait>();
    auto t = movement.lock();
    // Checked before waiting, since a movement that is gone or has finished has no later end to
    // announce and the wait would hang.
    if (!t || !t->is_running()) return {st, true};
    t->ended.add_wait(st);
    return {st, false};
}

void Actor::flash(Rgba colour, double t) {
    if (!body) return;
    // The old fade must stop before the new colour is set, or both would drive the body's
    // modulate.
    kill(flash_tw_);
    body->set_modulate(colour);
    Tween& tw = body->create_tween();
    tw::modulate(tw, body, Rgba::white(), t);
    flash_tw_ = tw.shared_from_this();
}

void Actor::jolt(float amount) {
    if (!body) return;
    // A jolt on a jolt starts from the body's rest, not from wherever the first left it.
    const float x0 = running(jolt_tw_) ? body_base_.x : body->position().x;
    // Stopped only after x0 is chosen, because that choice depends on whether the old jolt is
    // still running.
    kill(jolt_tw_);
    Tween& tw = body->create_tween();
    for (int i = 0; i < 3; ++i) {
        x_of(tw, body, x0 + amount, 0.025);
        x_of(tw, body, x0 - amount, 0.025);
    }
    // The last step ends on x0, so the body has no drift. With x0 at 0 and an amount of 6 it goes
    // 6, -6 three times and then 0, seven steps or 0.175 s in all.
    x_of(tw, body, x0, 0.025);
    jolt_tw_ = tw.shared_from_this();
}

void Actor::die_anim(double t) {
    if (!body) return;
    _pause_idle();
    set_hud_visible(false);
    // A flash still fading to white would fight the darkening below over the same modulate.
    kill(flash_tw_);
    const PoseShape hurt = pose_shape("hurt");
    if (puppet_view) puppet_view->pose("hurt", 0.1);
    Tween& tw = _body_tween();
    tw.set_parallel(true);
    // A puppet has its own hurt pose, so the body is squeezed only without one. The fall and the
    // fade apply to both.
    if (!puppet_view) tw::scale(tw, body, hurt.scale, 0.1);
    tw::rotation(tw, body, -0.35f * dir, t).set_trans(Trans::QUAD).set_ease(Ease::IN);
    tw::modulate(tw, body, Rgba(0.35f, 0.3f, 0.4f, 0.35f), t);
}

void Actor::stagger_anim() {
    if (!body) return;
    if (puppet_view) puppet_view->pose("hurt", 0.1);
    const PoseShape hurt = pose_shape("hurt");
    Tween& tw = _body_tween();
    if (!puppet_view) {
        tw::rotation(tw, body, hurt.lean * dir, 0.1);
        // Joins the scale to the rotation before it, so the final lean below starts once both are
        // done.
        tw.parallel();
        tw::scale(tw, body, hurt.scale, 0.1);
    } else {
        // Keeps the timing of the other branch: the puppet gets the same 0.1 s for its hurt pose
        // before the body leans.
        tw.interval(0.1);
    }
    tw::rotation(tw, body, -0.12f * dir, 0.15);
}

void Actor::settle(double t) {
    // Leaves a dead unit in its fallen pose.
    if (!body || !unit || !unit->alive()) return;
    if (puppet_view) puppet_view->pose("idle", t);
    Tween& tw = _body_tween();
    tw.set_parallel(true);
    // A staggered unit comes to rest still leaning back a little; others stand upright.
    tw::rotation(tw, body, unit->staggered() ? -0.1f * dir : 0.0f, t);
    tw::scale(tw, body, {1, 1}, t);
}

// ---- coins ---------------------------------------------------------------------------------------

TextureRef Actor::coin_texture() {
    // Drawn on the first call and shared by later ones.
    static TextureRef tex = [] {
        constexpr int N = 32;
        std::vector<uint8_t> px(N * N * 4, 0);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                // 15.5 is the middle of pixels 0 to 31, so the disc is symmetric. On row 15, pixel
                // 0 lies about 15.5 away and stays transparent, pixel 2 at about 13.5 is rim, and
                // pixel 3 at about 12.5 is fill.
                const double d = std::hypot(x - 15.5, y - 15.5);
                if (d >= 15) continue;
                uint8_t* p = &px[static_cast<size_t>((y * N + x) * 4)];
                const bool rim = d > 13;
                p[0] = static_cast<uint8_t>(std::lround((rim ? 0.08 : 1.0) * 255));
                p[1] = static_cast<uint8_t>(std::lround((rim ? 0.06 : 0.85) * 255));
                p[2] = static_cast<uint8_t>(std::lround((rim ? 0.08 : 0.4) * 255));
                p[3] = 255;
            }
        return Texture::from_rgba(N, N, std::move(px), Filter::LINEAR);
    }();
    return tex;
}

TextureRef Actor::coin_image(const std::string& icon_name) {
    if (TextureRef t = UI::icon(icon_name)) return t;
    return coin_texture();
}

std::unique_ptr<ImageRect> Actor::coin_rect(const std::string& icon_name, float size, Rgba tint) {
    auto c = std::make_unique<ImageRect>(coin_image(icon_name), Stretch::SCALE);
    c->set_name("Coin");
    c->set_filter(Filter::LINEAR);
    c->set_min_size({size, size});
    c->set_size({size, size});
    // The pivot is in the middle, so narrowing the coin turns it in place instead of pulling it to
    // one side.
    c->set_pivot({size * 0.5f, size * 0.5f});
    c->set_tint(tint);
    c->set_mouse_filter(MouseFilter::IGNORE);
    return c;
}

void Actor::clear_coins() {
    if (coin_row) coin_row->queue_free();
    // The row is freed later, so the pointer is dropped at once, and the count of broken coins
    // starts again for the next row.
    coin_row = nullptr;
    broken_coins_ = 0;
}

void Actor::show_coins(const std::vector<bool>& flips, Rgba col, double speed) {
    clear_coins();
    // speed divides every duration below, so zero or less counts as 1.
    if (speed <= 0) speed = 1;
    const int n = static_cast<int>(flips.size());
    coin_row = make<Row>(2.0f);
    coin_row->set_name("Coins");
    coin_row->set_z(120);
    // Centres the row on the actor: a coin of 28 and a gap of 2 take 30, half of it 15, so three
    // coins start at -45.
    coin_row->set_position({-15.0f * static_cast<float>(n), hud_top - 40});
    const Rgba heads_tint = UI::lightened(col, 0.35f);
    const Rgba tails_tint(0.45f, 0.42f, 0.48f);
    for (int i = 0; i < n; ++i) {
        ImageRect* c = coin_row->add(coin_rect("coin_heads", 28));
        const bool heads = flips[static_cast<size_t>(i)];
        c->set_name(heads ? "CoinHeads" : "CoinTails");
        Tween& tw = c->create_tween();
        // Coins start one after another from the left; at speed 1 the third waits 0.06 s.
        tw.interval(0.03 * i / speed);
        for (int k = 0; k < 2; ++k) {
            tw::scale(tw, c, {0.05f, 1}, 0.05 / speed);
            tw::scale(tw, c, {1, 1}, 0.05 / speed);
        }
        Weak<ImageRect> w = c->weak_as<ImageRect>();
        // The result shows only after the two turns; until then each coin has the heads image
        // without a tint. The weak reference covers a row cleared in the meantime.
        tw.call([w, heads, heads_tint, tails_tint] {
            if (ImageRect* r = w.get()) {
                r->set_texture(coin_image(heads ? "coin_heads" : "coin_tails"));
                r->set_tint(heads ? heads_tint : tails_tint);
            }
        });
        tw::scale(tw, c, {1.25f, 1.25f}, 0.05 / speed);
        tw::scale(tw, c, {1, 1}, 0.08 / speed);
    }
}

void Actor::break_coin() {
    if (!coin_row) return;
    const int n = static_cast<int>(coin_row->child_count());
    if (broken_coins_ >= n) return;
    // Breaks from the right: with three coins, indexes 2, 1, 0. A broken coin fades but stays in
    // the row, so the child count holds and this index stays right.
    Node* c = coin_row->child(static_cast<size_t>(n - 1 - broken_coins_));
    ++broken_coins_;
    // Ends a flip that may still be running and would pull the scale back.
    c->kill_tweens();
    Tween& tw = c->create_tween();
    tw.set_parallel(true);
    tw::scale(tw, c, {1.6f, 0.2f}, 0.12);
    tw::alpha(tw, c, 0.0f, 0.12);
}

void Actor::coin_pop(bool heads, Rgba col) {
    const Rgba tint = heads ? UI::lightened(col, 0.35f) : Rgba(0.5f, 0.47f, 0.52f);
    ImageRect* c = add(coin_rect(heads ? "coin_heads" : "coin_tails", 30, tint));
    c->set_name(heads ? "PopHeads" : "PopTails");
    c->set_z(120);
    const Vec2 at{-15, hud_top - 34};
    c->set_position(at);
    Tween& tw = c->create_tween();
    tw::scale(tw, c, {0.1f, 1}, 0.04);
    tw::scale(tw, c, {1, 1}, 0.04);
    // The rise runs alongside the second half of the turn, and the fade follows it: 0.04 + 0.25 +
    // 0.2, about 0.49 s until the coin is freed.
    tw.parallel();
    tw::position(tw, c, {at.x, at.y - 16}, 0.25).set_trans(Trans::QUAD).set_ease(Ease::OUT);
    tw::alpha(tw, c, 0.0f, 0.2);
    Weak<ImageRect> w = c->weak_as<ImageRect>();
    tw.call([w] {
        if (ImageRect* r = w.get()) r->queue_free();
    });
}

// ---- skill plate ---------------------------------------------------------------------------------

void Actor::show_skill(const Skill* skill) {
    // The old plate goes first, so passing null just hides it.
    hide_skill();
    if (!skill) return;
    const Rgba col = UI::col(Sin::color(skill->sin));
    auto plate = std::make_unique<Panel>();
    StyleBox b = UI::slab(UI::darkened(col, 0.55f), col, 6, 0.25f);
    b.margin_top = b.margin_bottom = 2;
    plate->set_box(b);
    plate->set_name("SkillPlate");
    plate->set_z(125);
    plate->set_mouse_filter(MouseFilter::IGNORE);
    auto* row = plate->make<Row>(4.0f);
    const std::string icon = "sin_" + skill->sin;
    if (UI::icon(icon)) {
        auto ic = UI::icon_rect(icon, 22);
        ic->set_size_flags_v(SIZE_SHRINK_CENTER);
        row->add(std::move(ic));
    }
    auto name = UI::label(UI::upper(skill->name), 20, UI::WHITE);
    name->set_font(UI::title_font());
    name->set_size_flags_v(SIZE_SHRINK_CENTER);
    row->add(std::move(name));

    Panel* p = add(std::move(plate));
    // Measured once the icon and name are in, because the centring below needs the final width.
    const Vec2 s = p->minimum_size();
    p->set_size(s);
    const Vec2 place{-s.x * 0.5f, hud_top - PLATE_RISE};
    // Starts 30 short of its place on the side behind the actor, then slides forward as it
    // appears.
    p->set_position({place.x - 30 * dir, place.y});
    p->set_alpha(0);
    Tween& tw = p->create_tween();
    tw.set_parallel(true);
    tw::alpha(tw, p, 1.0f, 0.1);
    tw::position(tw, p, place, 0.14).set_trans(Trans::CUBIC).set_ease(Ease::OUT);
    skill_plate = p;
}

void Actor::hide_skill() {
    Node* p = skill_plate;
    if (!p) return;
    // Forgotten before the fade, so a second call does nothing and show_skill can store a new
    // plate while this one is still fading.
    skill_plate = nullptr;
    p->set_name("");
    // An entrance still running would go on raising the alpha that the fade lowers.
    p->kill_tweens();
    Tween& tw = p->create_tween();
    tw::alpha(tw, p, 0.0f, 0.12);
    NodeRef w = p->weak();
    tw.call([w] {
        if (Node* n = w.get()) n->queue_free();
    });
}
