#include "art/puppet_rect.hpp"
#include "loop/harness.hpp"
#include "puppet_fixture.hpp"
#include "tree/widgets.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

bool near_rgb(Rgba a, Rgba b) {
    return std::fabs(a.r - b.r) < 0.03f && std::fabs(a.g - b.g) < 0.03f && std::fabs(a.b - b.b) < 0.03f;
}

Rgba probe(Harness& h, Puppet* p, Vec2 rig_point) {
    Vec2 s = p->skeleton_root()->to_global(rig_point);
    return h.pixel(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
}

}  // namespace

// The meshes reach the screen through the view's transform, tinted, and follow the skin.
TEST(PuppetRender, MeshesDrawWhereTheSkinPutsThem) {
    PuppetData data;
    data.standard();
    Harness h;
    ASSERT_TRUE(h.can_draw());
    auto screen = std::make_unique<Node>("Screen");
    auto* bg = screen->make<ColorRect>(Rgba::black());
    bg->set_rect({0, 0, 1920, 1080});
    auto view = PuppetRect::make("koi_base", "koi", {400, 1000});
    ASSERT_NE(view, nullptr);
    view->set_position({700, 40});
    Puppet* p = view->puppet;
    screen->add(std::move(view));
    h.open(std::move(screen));
    h.render();

    const Rgba grey = Rgba::bytes(200, 200, 200);
    const Rgba torso = grey * Rgba::hex("ffffff");  // koi_base's skin is white
    const Rgba arm = grey * Rgba::hex("ff8080");
    EXPECT_TRUE(near_rgb(probe(h, p, {0, -800}), torso));
    EXPECT_TRUE(near_rgb(probe(h, p, {60, -740}), arm));
    EXPECT_TRUE(near_rgb(probe(h, p, {-80, -880}), Rgba::black()));

    // A quarter turn of the upper arm swings the whole arm out to the left of its shoulder.
    p->set_pose("bent", 0);
    h.step();
    h.render();
    EXPECT_TRUE(near_rgb(probe(h, p, {-80, -880}), arm));
    EXPECT_TRUE(near_rgb(probe(h, p, {60, -740}), Rgba::black()));
    EXPECT_TRUE(near_rgb(probe(h, p, {0, -800}), torso));
}
