// Dark ink effects drawn over the darkest backdrop still show: their rim and glow are light.

#include "fx/fx.hpp"
#include "screen_fixture.hpp"
#include "tree/widgets.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

float luminance(Rgba c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

}  // namespace

TEST_F(ScreenTest, InkBurstsStandOutOnABlackBackdrop) {
    for (const char* effect : {"panic", "die"}) {
        SCOPED_TRACE(effect);
        auto dark = std::make_unique<ColorRect>(Rgba::hex("0b0810"), Vec2(1920, 1080));
        dark->set_name("Dark");
        h().open(std::move(dark));
        app().fx().play(effect, Vec2(960, 540));
        h().step(6);
        h().render();
        float brightest = 0;
        int lit = 0;
        for (int y = 440; y < 640; y += 2)
            for (int x = 860; x < 1060; x += 2) {
                const float l = luminance(h().pixel(x, y));
                brightest = std::max(brightest, l);
                lit += l > 0.3f;
            }
        // The ink itself is darker than 0.07; only its rim and glow can be this light.
        EXPECT_GT(brightest, 0.5f);
        EXPECT_GT(lit, 20);
        h().run_for(1.5);
    }
}
