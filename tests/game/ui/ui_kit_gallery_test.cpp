/*
 * Opens the kit gallery on a headless stage and checks its widgets and its effect replays.
 * GalleryContext supplies an App with the gallery installed, and ScreenHarness opens that screen,
 * runs time and presses keys. The second test shares one Fx between stage and gallery, so the
 * particles a replay spawns can be counted in the effects layer.
 */
#include "screens/kit_gallery.hpp"

#include "combat/rng.hpp"
#include "fx/fx.hpp"
#include "support/screen_harness.hpp"
#include "ui/app.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

namespace {

/// A context holding only the gallery: it needs no game, and brings its own effects when given none.
struct GalleryContext {
    // Must stay above `app`: the parts handed to App point at this member, so it has to outlive
    // the App.
    Rng rng;
    App app;
    explicit GalleryContext(Fx* fx = nullptr)
        : app([this, fx] {
              App::Parts p;
              p.rng = &rng;
              p.fx = fx;
              return p;
          }()) {
        KitGallery::install(app);
    }
};

}  // namespace

TEST(UiKitGallery, ShowsEveryWidgetAndACellPerEffect) {
    GalleryContext ctx;
    ASSERT_TRUE(ctx.app.installed(KitGallery::SCREEN));
    ScreenHarness h;
    h.use(ctx.app);
    ASSERT_TRUE(h.open(KitGallery::SCREEN));
    auto* g = dynamic_cast<KitGallery*>(h.stage().screen());
    ASSERT_NE(g, nullptr);

    EXPECT_EQ(g->names().size(), FxRecipes::DRAWN.size() + FxRecipes::all().size());
    for (const auto& n : g->names()) EXPECT_NE(h.find("Cell_" + n), nullptr) << n;
    auto* locked = h.find_as<Button>("Locked");
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(locked->disabled());
    ASSERT_NE(h.find("BareChip"), nullptr);
    EXPECT_EQ(h.find("BareChip")->child(0)->child_count(), 1u);
    EXPECT_NE(h.find("EmberField"), nullptr);
    EXPECT_NE(h.find_text("INTERFACE KIT"), nullptr);
}

TEST(UiKitGallery, PlaysTheEffectsOnOpeningAndOnEverySpace) {
    ScreenHarness h;
    Fx fx("");
    fx.attach(h.stage());
    GalleryContext ctx(&fx);
    h.use(ctx.app);
    ASSERT_TRUE(h.open(KitGallery::SCREEN));
    auto* g = dynamic_cast<KitGallery*>(h.stage().screen());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->replays(), 0);
    EXPECT_EQ(fx.layer().child_count(), 0u);

    // Steps just past the opening delay, so exactly one automatic play has happened; the key and
    // the button then bring the count to 2 and 3.
    h.run_for(KitGallery::FIRST_PLAY + 0.05);
    EXPECT_EQ(g->replays(), 1);
    EXPECT_GT(fx.layer().child_count(), 50u);
    EXPECT_EQ(h.find("FadeIn"), nullptr);

    // Long enough for the effects to end and leave the layer empty, so the later count above 0 can
    // come only from new replays.
    h.run_for(3.0);
    EXPECT_EQ(fx.layer().child_count(), 0u);
    // The shakes of the recipes leave the screen where it was.
    EXPECT_EQ(g->position(), Vec2());

    h.press_key(SDLK_SPACE);
    EXPECT_EQ(g->replays(), 2);
    ASSERT_TRUE(h.press("Replay"));
    EXPECT_EQ(g->replays(), 3);
    EXPECT_GT(fx.layer().child_count(), 0u);
}
