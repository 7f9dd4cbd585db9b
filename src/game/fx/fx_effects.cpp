// The fourteen drawn effects: each tries its painted image first and otherwise draws vector
// shapes that animate and remove themselves.
#include "fx/fx.hpp"
#include "fx/fx_shapes.hpp"

#include <cmath>
#include <numbers>

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// The effect colours the art was tuned for, used when the caller gives none.
const Rgba WHITE = Rgba::white();
const Rgba SMASH = Rgba::hex("ffe9c4");
const Rgba SPARK = Rgba::hex("fff1c2");
const Rgba SHARD = Rgba::hex("d8d0e0");
const Rgba CLASH = Rgba::hex("ffd24d");
const Rgba RING = Rgba::hex("ffcf4d");
const Rgba COLD = Rgba::hex("7fd8ff");
const Rgba MOTE = Rgba::hex("7dff9e");
const Rgba EGO = Rgba::hex("ff3d8b");

// Moves each colour channel the fraction k of its way to 1 and leaves alpha alone: 0.5 with k =
// 0.4 becomes 0.7.
Rgba lighten(Rgba c, float k) { return Rgba(c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a); }
// Like lighten, but alpha moves too, so a half-clear colour becomes more opaque: alpha 0.5 with f
// = 0.55 gives 0.775. Used for image tints.
Rgba toward_white(Rgba c, float f) {
    return Rgba(c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a + (1 - c.a) * f);
}

// Copies the options with the colour fixed, so an effect built from others passes on its own
// default colour instead of getting theirs. Scale, direction and crit stay as given.
FxOpts with_color(const FxOpts& o, Rgba c) {
    FxOpts r = o;
    r.color = c;
    return r;
}

}  // namespace

void Fx::_register_drawn() {
    using Member = void (Fx::*)(Node&, Vec2, const FxOpts&);
    // Paired with FxRecipes::DRAWN by index: the order here must match the names there, and DRAWN
    // may not hold more than these 14 entries. A new drawn effect needs both lists changed
    // together.
    static const Member members[14] = {
        &Fx::_slash,       &Fx::_pierce, &Fx::_impact,     &Fx::_sparks,    &Fx::_shards,
        &Fx::_clash_spark, &Fx::_ring,   &Fx::_crit_burst, &Fx::_ink_burst, &Fx::_afterimage_ring,
        &Fx::_motes,       &Fx::_drops,  &Fx::_embers,     &Fx::_ego_burst,
    };
    for (size_t i = 0; i < FxRecipes::DRAWN.size(); ++i) {
        Member m = members[i];
        register_effect(std::string(FxRecipes::DRAWN[i]),
                        [this, m](Node& layer, Vec2 pos, const FxOpts& o) { (this->*m)(layer, pos, o); });
    }
}

float Fx::_rand(float lo, float hi) { return FxShapes::rand_range(*rng_, lo, hi); }
float Fx::_turn() { return _rand(0, 2 * PI); }

FxShape* Fx::_shape(Node& layer, std::vector<Vec2> pts, Rgba color, Vec2 pos) {
    auto* s = layer.make<FxShape>(std::move(pts), color);
    s->set_position(pos);
    return s;
}

// Runs as a tween of its own beside the node's movement, with its steps one after another: wait,
// fade, remove. The node lives for delay + fade seconds, so callers choose the two to cover their
// movement.
void Fx::_fade_remove(Node* n, double fade, double delay) {
    Tween& t = n->create_tween();
    if (delay > 0) t.interval(delay);
    tw::alpha(t, n, 0.0f, fade);
    // The callback holds a weak reference, so it does nothing if the node has already gone.
    NodeRef w = n->weak();
    t.call([w] {
        if (Node* p = w.get()) p->queue_free();
    });
}

void Fx::_slash(Node& layer, Vec2 pos, const FxOpts& o) {
    const Rgba c = o.color_or(WHITE);
    if (sprite("slash_arc", pos, o, _rand(-0.5f, 0.3f), 0.35f, 0.75f, 0.26, toward_white(c, 0.55f))) return;
    float rot = _rand(-0.9f, -0.3f);
    // Half a turn makes the drawn arc face left; the image version is mirrored by its scale
    // instead.
    if (o.dir < 0) rot += PI;
    const auto arc = FxShapes::crescent(46, 16, -1.2f, 1.2f);
    const struct {
        Rgba color;
        Vec2 scale;
    } parts[2] = {{INK, {1.15f, 1.25f}}, {lighten(c, 0.4f), {1, 1}}};
    // The ink copy is made first and is 15 to 25 percent larger, so it shows as a dark border
    // around the light one. Both grow from 0.4 to 1.04 times their own scale in 0.09 s and are
    // gone after 0.22 s.
    for (const auto& p : parts) {
        FxShape* s = _shape(layer, arc, p.color, pos);
        s->set_rotation(rot);
        s->set_scale(p.scale * 0.4f);
        Tween& grow = s->create_tween();
        tw::scale(grow, s, p.scale * (0.4f * 2.6f), 0.09).set_trans(Trans::QUAD).set_ease(Ease::OUT);
        _fade_remove(s, 0.16, 0.06);
    }
}

void Fx::_pierce(Node& layer, Vec2 pos, const FxOpts& o) {
    const Rgba c = o.color_or(WHITE);
    if (sprite("thrust", pos, o, _rand(-0.15f, 0.15f), 0.3f, 0.8f, 0.22, toward_white(c, 0.55f))) return;
    const float dir = o.dir < 0 ? -1.0f : 1.0f;
    for (int i = 0; i < 3; ++i) {
        // Each dart starts 40 pixels behind the point and ends 30 past it, keeping its own random
        // height. For dir < 0 it runs from +40 to -30, and the negative x scale turns it round.
        const Vec2 start = pos + Vec2(-40 * dir, _rand(-18, 18));
        FxShape* s = _shape(layer, FxShapes::dart(), i == 0 ? INK : lighten(c, 0.5f), start);
        // The darts get thinner, 1.0, 0.8 and 0.6 in height; the first is the ink one.
        const float sy = 1.0f - 0.2f * static_cast<float>(i);
        s->set_scale(Vec2(0.3f * dir, sy));
        Tween& move = s->create_tween();
        move.set_parallel();
        tw::position(move, s, Vec2(pos.x + 30 * dir, start.y), 0.08);
        tw::scale(move, s, Vec2(1.1f * dir, sy), 0.08);
        _fade_remove(s, 0.14, 0.05);
    }
}

void Fx::_impact(Node& layer, Vec2 pos, const FxOpts& o) {
    const Rgba c = o.color_or(SMASH);
    if (sprite("smash", pos, o, _rand(-0.4f, 0.4f), 0.3f, 0.7f, 0.24, toward_white(c, 0.4f))) return;
    // One random star shared by both layers, so the coloured copy fits inside its ink underlay:
    // they end at scales 0.8 and 1.2. BACK easing overshoots a little before settling.
    const auto star = FxShapes::star(*rng_, 12, 44, 14, 22);
    const struct {
        Rgba color;
        float scale;
    } parts[2] = {{INK, 0.3f}, {c, 0.2f}};
    for (const auto& p : parts) {
        FxShape* s = _shape(layer, star, p.color, pos);
        s->set_scale(Vec2(p.scale, p.scale));
        Tween& grow = s->create_tween();
        tw::scale(grow, s, Vec2(p.scale * 4, p.scale * 4), 0.1).set_trans(Trans::BACK).set_ease(Ease::OUT);
        _fade_remove(s, 0.15, 0.07);
    }
}

void Fx::_sparks(Node& layer, Vec2 pos, const FxOpts& o) {
    const Rgba c = lighten(o.color_or(SPARK), 0.3f);
    const int n = reduced ? 6 : 12;
    for (int i = 0; i < n; ++i) {
        const float len = _rand(10, 24);
        const float a = _turn();
        FxShape* s = _shape(layer, FxShapes::spark(len), c, pos);
        // The spark is turned to the same angle it flies along, so it points away from the centre.
        s->set_rotation(a);
        const float dist = _rand(40, 90);
        Tween& fly = s->create_tween();
        tw::position(fly, s, pos + Vec2(std::cos(a), std::sin(a)) * dist, 0.25)
            .set_trans(Trans::QUAD)
            .set_ease(Ease::OUT);
        // Gone after 0.27 s, just past the 0.25 s flight, so no spark vanishes in mid-air.
        _fade_remove(s, 0.15, 0.12);
    }
}

void Fx::_shards(Node& layer, Vec2 pos, const FxOpts& o) {
    const Rgba c = o.color_or(SHARD);
    const int n = reduced ? 5 : 10;
    for (int i = 0; i < n; ++i) {
        FxShape* s = _shape(layer, FxShapes::shard(*rng_), i % 3 == 0 ? INK : c, pos);
        // Every third shard is ink (0, 3, 6 and 9 of ten) and gets a pale rim to stay visible on
        // dark backdrops.
        if (i % 3 == 0) {
            s->edge = INK_EDGE;
            s->edge_width = 1.5f;
        }
        const Vec2 v(_rand(-160, 160), _rand(-220, -60));
        Tween& fall = s->create_tween();
        fall.set_parallel();
        // The random velocity only shapes the end point: y ends between 9 above the start (-220 *
        // 0.45 + 90) and 63 below it. EASE IN makes the shard speed up as it falls.
        tw::position(fall, s, pos + v * 0.45f + Vec2(0, 90), 0.5).set_trans(Trans::QUAD).set_ease(Ease::IN);
        tw::rotation(fall, s, _rand(-6, 6), 0.5);
        // In a parallel tween the delay places the fade in the last 0.2 of the 0.5 seconds. The
        // shard is removed once all three tracks have finished.
        tw::alpha(fall, s, 0.0f, 0.2).set_delay(0.3);
        NodeRef w = s->weak();
        fall.finished.connect([w] {
            if (Node* p = w.get()) p->queue_free();
        });
    }
}

void Fx::_clash_spark(Node& layer, Vec2 pos, const FxOpts& o) {
    const Rgba c = o.color_or(CLASH);
    // The burst image decides the branch. With it, the sparks image is added if present; without
    // it, the impact effect takes its place, which may itself use an image. The drawn sparks fly
    // in both cases.
    if (sprite("burst", pos, o, _turn(), 0.25f, 0.6f, 0.2, Rgba::hex("fff1c8"))) {
        sprite("sparks", pos, o, _turn(), 0.3f, 0.75f, 0.3, toward_white(c, 0.3f));
        _sparks(layer, pos, with_color(o, c));
        return;
    }
    _impact(layer, pos, with_color(o, Rgba::hex("fff6d8")));
    _sparks(layer, pos, with_color(o, c));
}

void Fx::_ring(Node& layer, Vec2 pos, const FxOpts& o) {
    const Rgba c = o.color_or(RING);
    if (sprite("ring", pos, o, _turn(), 0.2f, 0.75f, 0.35, c)) return;
    auto* s = layer.make<FxShape>(FxShapes::circle(20, 32), c, 6.0f);
    s->set_position(pos);
    Tween& grow = s->create_tween();
    grow.set_parallel();
    tw::scale(grow, s, Vec2(4, 4), 0.35).set_trans(Trans::CUBIC).set_ease(Ease::OUT);
    // The line thins from 6 to 1 while the ring grows to four times its size, so it seems to
    // spread out and weaken. The fade takes the same 0.35 s with no delay.
    tw::prop(grow, s, &FxShape::get_line_width, &FxShape::set_line_width, 1.0f, 0.35);
    _fade_remove(s, 0.35, 0.0);
}

void Fx::_crit_burst(Node& layer, Vec2 pos, const FxOpts& o) {
    // The crossed-slash image adds to the bars rather than replacing them.
    sprite("slash_x", pos, o, 0, 0.4f, 0.9f, 0.3, Rgba::hex("ffd9d0"));
    const struct {
        Rgba color;
        float rot, sy;
    } bars[2] = {{INK, -0.5f, 1.0f}, {Rgba::hex("fff4e0"), -0.45f, 0.5f}};
    // The light bar lies at a slightly different angle and half the height, leaving the ink
    // showing round it. Both open sideways from a tenth of their length in 0.07 s.
    for (const auto& b : bars) {
        FxShape* s = _shape(layer, FxShapes::bar(), b.color, pos);
        s->set_rotation(b.rot);
        s->set_scale(Vec2(0.1f, b.sy));
        Tween& open = s->create_tween();
        tw::scale(open, s, Vec2(1.0f, b.sy), 0.07);
        _fade_remove(s, 0.2, 0.08);
    }
    // The ring and bars use fixed colours, so the caller's colour has no effect on this burst.
    _ring(layer, pos, with_color(o, Rgba::hex("ff4040")));
}

void Fx::_ink_burst(Node& layer, Vec2 pos, const FxOpts&) {
    // Ink is as dark as the tower's backdrops: each blob flies over a pale glow of itself and
    // carries a light rim, so the burst reads against the dark.
    for (int i = 0; i < 9; ++i) {
        std::vector<Vec2> pts = FxShapes::blob(*rng_, _rand(8, 18));
        // Takes a copy of the outline, made before the blob moves it away, so the glow has exactly
        // the blob's shape at 1.45 times the size.
        FxShape* glow = _shape(layer, pts, Rgba(INK_EDGE.r, INK_EDGE.g, INK_EDGE.b, 0.3f), pos);
        glow->set_scale(Vec2(1.45f, 1.45f));
        FxShape* s = _shape(layer, std::move(pts), INK, pos);
        s->edge = Rgba(INK_EDGE.r, INK_EDGE.g, INK_EDGE.b, 0.9f);
        s->edge_width = 2.0f;
        const float a = _turn();
        const float dist = _rand(30, 70);
        const Vec2 to = pos + Vec2(std::cos(a), std::sin(a)) * dist;
        Tween& fly = s->create_tween();
        fly.set_parallel();
        tw::position(fly, s, to, 0.3);
        // Shrinking outlasts the 0.3 s flight, so the blob comes to rest and goes on dwindling
        // until 0.5 s. The glow keeps the same target and timing to stay beneath it, and also
        // fades.
        tw::scale(fly, s, Vec2(0.2f, 0.2f), 0.5);
        NodeRef w = s->weak();
        fly.finished.connect([w] {
            if (Node* p = w.get()) p->queue_free();
        });
        Tween& glow_fly = glow->create_tween();
        glow_fly.set_parallel();
        tw::position(glow_fly, glow, to, 0.3);
        tw::scale(glow_fly, glow, Vec2(0.3f, 0.3f), 0.5);
        tw::alpha(glow_fly, glow, 0.0f, 0.5);
        NodeRef gw = glow->weak();
        glow_fly.finished.connect([gw] {
            if (Node* p = gw.get()) p->queue_free();
        });
    }
}

void Fx::_afterimage_ring(Node& layer, Vec2 pos, const FxOpts& o) {
    // The cold colour is filled in here, as the ring would otherwise use its own gold default.
    _ring(layer, pos, with_color(o, o.color_or(COLD)));
    for (int i = 0; i < 4; ++i) {
        const Vec2 at = pos + Vec2(_rand(-30, 30), _rand(-60, 40));
        FxShape* s = _shape(layer, FxShapes::streak(), Rgba(0.6f, 0.9f, 1.0f, 0.8f), at);
        Tween& slide = s->create_tween();
        tw::position(slide, s, at + Vec2(-60, 0), 0.25);
        _fade_remove(s, 0.25, 0.0);
    }
}

void Fx::_motes(Node& layer, Vec2 pos, const FxOpts& o) {
    const Rgba c = o.color_or(MOTE);
    for (int i = 0; i < 10; ++i) {
        const Vec2 at = pos + Vec2(_rand(-40, 40), _rand(-20, 40));
        FxShape* s = _shape(layer, FxShapes::blob(*rng_, 4), c, at);
        Tween& rise = s->create_tween();
        tw::position(rise, s, at - Vec2(0, _rand(50, 100)), 0.8);
        // The wait and the fade add up to the 0.8 s of the rise, so a mote disappears as it
        // reaches the top.
        _fade_remove(s, 0.5, 0.3);
    }
}

void Fx::_drops(Node& layer, Vec2 pos, const FxOpts& o) {
    // The blood image adds to the drops, always at the same size.
    FxOpts img = o;
    img.scale = 0.7f;
    sprite("blood", pos, img, _turn(), 0.3f, 0.6f, 0.35, Rgba(1, 0.35f, 0.35f));
    for (int i = 0; i < 8; ++i) {
        FxShape* s = _shape(layer, FxShapes::drop(), Rgba::hex("b0102a"), pos);
        const Vec2 v(_rand(-80, 80), _rand(-120, -40));
        Tween& fall = s->create_tween();
        // Ends 22 to 54 pixels below the start: y is -120..-40 times 0.4, plus 70. Drops do not
        // fade; they are removed when they land.
        tw::position(fall, s, pos + v * 0.4f + Vec2(0, 70), 0.45).set_trans(Trans::QUAD).set_ease(Ease::IN);
        NodeRef w = s->weak();
        fall.finished.connect([w] {
            if (Node* p = w.get()) p->queue_free();
        });
    }
}

void Fx::_embers(Node& layer, Vec2 pos, const FxOpts&) {
    static const Rgba cycle[3] = {Rgba::hex("ff7a1a"), Rgba::hex("ffcf4d"), Rgba::hex("ff3d1a")};
    for (int i = 0; i < 12; ++i) {
        const Vec2 at = pos + Vec2(_rand(-30, 30), _rand(0, 40));
        // Twelve embers over three colours give four of each.
        FxShape* s = _shape(layer, FxShapes::blob(*rng_, _rand(3, 6)), cycle[i % 3], at);
        // The minus sign sends the embers upward, as y grows downward on the screen.
        const Vec2 drift(_rand(-20, 20), -_rand(60, 120));
        Tween& up = s->create_tween();
        up.set_parallel();
        tw::position(up, s, at + drift, 0.7);
        tw::scale(up, s, Vec2(0.1f, 0.1f), 0.7);
        NodeRef w = s->weak();
        up.finished.connect([w] {
            if (Node* p = w.get()) p->queue_free();
        });
    }
}

void Fx::_ego_burst(Node& layer, Vec2 pos, const FxOpts& o) {
    const FxOpts ring = with_color(o, o.color_or(EGO));
    _ring(layer, pos, ring);
    NodeRef lw = layer.weak();
    for (double delay : {0.08, 0.16}) {
        // The later rings may come due after this object is destroyed but before the layer is.
        // alive_ dies with the object, so its weak pointer shows whether this can still be used;
        // the layer has its own check.
        std::weak_ptr<bool> alive = alive_;
        // The ring options are captured by value, since the caller's options need not exist any
        // more when the delay ends. Together with the first ring, three rings start at 0, 0.08 and
        // 0.16 s.
        layer.after(delay, [this, alive, lw, pos, ring] {
            Node* l = lw.get();
            if (l && !alive.expired()) _ring(*l, pos, ring);
        });
    }
    _ink_burst(layer, pos, o);
}
