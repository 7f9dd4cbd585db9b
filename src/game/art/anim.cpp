/*
 * Builds endless idle tweens from a preset name. Each preset appends steps that run one after
 * another, and position targets are computed from the place the node had when idle() was called,
 * so repeated loops do not drift. Position steps go through axis(), which holds the node weakly.
 */
#include "art/anim.hpp"

#include <functional>

namespace {

constexpr float DEG = 3.14159265358979323846f / 180.0f;

// One coordinate of the position, through typed lambdas that give up once the node is gone.
PropertyTweener<float>& axis(Tween& t, Node* n, bool y, float to, double dur) {
    NodeRef w = n->weak();
    return t.prop<float>(
        [w, y]() -> float {
            Node* p = w.get();
            return p ? (y ? p->position().y : p->position().x) : 0.0f;
        },
        [w, y](const float& v) {
            if (Node* p = w.get()) {
                // The position is read afresh and one coordinate replaced, so changes made
                // elsewhere to the other one survive.
                Vec2 pos = p->position();
                (y ? pos.y : pos.x) = v;
                p->set_position(pos);
            }
        },
        to, dur);
}

}  // namespace

TweenRef Anim::idle(Node* node, std::string_view preset) {
    if (!node) return {};
    const Vec2 base = node->position();
    Tween& t = node->create_tween();
    // Endless, so every branch below must add a step that takes time; a zero-length endless tween
    // is refused.
    t.set_loops(0);
    auto sine = [](Tweener& s) { s.set_trans(Trans::SINE).set_ease(Ease::IN_OUT); };
    if (preset == "bob") {
        sine(axis(t, node, true, base.y - 3, 0.6));
        sine(axis(t, node, true, base.y, 0.6));
    } else if (preset == "breathe") {
        sine(tw::scale(t, node, {1.0f, 1.03f}, 1.1));
        sine(tw::scale(t, node, {1.0f, 1.0f}, 1.1));
    } else if (preset == "sway") {
        // Only the first swing starts from the present rotation; later passes run between the two
        // extremes.
        sine(tw::rotation(t, node, 2.5f * DEG, 1.0));
        sine(tw::rotation(t, node, -2.5f * DEG, 1.0));
    } else if (preset == "float") {
        sine(axis(t, node, true, base.y - 8, 1.2));
        sine(axis(t, node, true, base.y, 1.2));
    } else if (preset == "jitter") {
        // Five moves of 0.05 s and the 0.7 s rest make a pass of 0.95 s.
        for (float dx : {2.0f, -2.0f, 2.0f, -2.0f}) axis(t, node, false, base.x + dx, 0.05).set_trans(Trans::LINEAR);
        axis(t, node, false, base.x, 0.05).set_trans(Trans::LINEAR);
        t.interval(0.7);
    } else if (preset == "bounce") {
        // Slows towards the far point and gathers speed on the way back, like a jump; the squash
        // follows the return.
        axis(t, node, true, base.y - 10, 0.18).set_trans(Trans::QUAD).set_ease(Ease::OUT);
        axis(t, node, true, base.y, 0.18).set_trans(Trans::QUAD).set_ease(Ease::IN);
        tw::scale(t, node, {1.08f, 0.92f}, 0.06).set_trans(Trans::LINEAR);
        tw::scale(t, node, {1.0f, 1.0f}, 0.08).set_trans(Trans::LINEAR);
        t.interval(0.5);
    } else {
        t.interval(1.0);  // "still" and any unknown style: time passes, nothing moves
    }
    return t.shared_from_this();
}
