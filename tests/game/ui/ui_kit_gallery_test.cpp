#include "screens/kit_gallery.hpp"

#include "loop/harness.hpp"
#include "tree/screen_registry.hpp"
#include "fx/fx.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

TEST(UiKitGallery, ShowsEveryWidgetAndACellPerEffect) {
    KitGallery::install();
    ASSERT_TRUE(has_screen(KitGallery::SCREEN));
    Harness h;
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
    KitGallery::install();
    Harness h;
    Fx fx("");
    fx.attach(h.stage());
    ASSERT_TRUE(h.open(KitGallery::SCREEN));
    auto* g = dynamic_cast<KitGallery*>(h.stage().screen());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->replays(), 0);
    EXPECT_EQ(fx.layer().child_count(), 0u);

    h.run_for(KitGallery::FIRST_PLAY + 0.05);
    EXPECT_EQ(g->replays(), 1);
    EXPECT_GT(fx.layer().child_count(), 50u);
    EXPECT_EQ(h.find("FadeIn"), nullptr);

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
