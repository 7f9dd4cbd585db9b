/*
 * Drives the pick screen through the fixture's harness, h(). Each test opens the screen, runs time
 * forward so the cards can fade in, then finds nodes by names built from a prefix and a sinner
 * key, such as "Card_koi" or "Climb_koi". What a press did is read back from game() and from the
 * screen then on the stage.
 */
#include "screens/forge_pick.hpp"
#include "content/forge.hpp"
#include "content/roster.hpp"
#include "screen_fixture.hpp"
#include "tree/rich_text.hpp"
#include "tree/widgets.hpp"
#include "ui/ui.hpp"

TEST_F(ScreenTest, ForgePickNamesTheExitFloor) {
    ASSERT_TRUE(h().open(ForgePickScreen::SCREEN));
    h().run_for(0.6);
    auto* text = h().find_as<RichText>("Explanation");
    ASSERT_NE(text, nullptr);
    const std::string shown(text->visible_text());
    EXPECT_NE(shown.find("From floor " + std::to_string(Forge::EXIT_FROM_FLOOR) + " an exit door may appear"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("fall and the build is lost."), std::string::npos);
    // The text check above builds its number from the constant and would follow a change to it;
    // this line pins the value itself.
    EXPECT_EQ(Forge::EXIT_FROM_FLOOR, 5);
}

TEST_F(ScreenTest, ForgePickShowsOneCardPerSinnerWithItsKit) {
    ASSERT_TRUE(h().open(ForgePickScreen::SCREEN));
    h().run_for(0.8);
    for (const auto& s : Roster::ORDER) {
        Node* card = h().find("Card_" + s);
        ASSERT_NE(card, nullptr) << s;
        EXPECT_FLOAT_EQ(card->alpha(), 1.0f) << s;
        auto* kind = h().find_as<Label>("Kind_" + s);
        ASSERT_NE(kind, nullptr);
        const Json& kit = Roster::SINNERS[s]["kit"];
        std::string dtype = kit["dtype"].get<std::string>();
        // Raises the first letter by its offset in ASCII: 's' - 'a' is 18, and 'A' + 18 is 'S'.
        // The kit's dtype must therefore be non-empty and start with a lowercase letter.
        dtype[0] = static_cast<char>(dtype[0] - 'a' + 'A');
        // rfind with position 0 can match at the start alone, so this is a prefix test.
        EXPECT_EQ(kind->text().rfind(dtype + " \u00b7 ", 0), 0u) << kind->text();
        EXPECT_NE(h().find_text("CLIMB AS " + UI::upper(Roster::sinner_name(s))), nullptr);
    }
}

TEST_F(ScreenTest, ForgePickCardsFadeInOneAfterAnother) {
    ASSERT_TRUE(h().open(ForgePickScreen::SCREEN));
    // A moment in mid-fade: the first card must still be below full alpha yet ahead of the last
    // one.
    h().run_for(0.2);
    const float first = h().find("Card_melody")->alpha();
    const float last = h().find("Card_velvet")->alpha();
    EXPECT_GT(first, last);
    EXPECT_LT(first, 1.0f);
}

TEST_F(ScreenTest, ClimbingAsASinnerReplacesAnOldBuildAndOpensTheMap) {
    // A build left behind by a lost run, of another Sinner and with a marker of its own.
    game().new_builder_run("velvet");
    game().build.name = "Left Over";
    ASSERT_TRUE(h().open(ForgePickScreen::SCREEN));
    h().run_for(0.6);
    ASSERT_TRUE(h().press("Climb_koi"));
    h().run_for(0.6);
    EXPECT_EQ(game().mode, Mode::builder);
    EXPECT_EQ(game().build.sinner, "koi");
    EXPECT_NE(game().build.name, "Left Over");
    ASSERT_EQ(game().party.size(), 1u);
    EXPECT_EQ(game().party[0]->sinner, "koi");
    ASSERT_NE(h().stage().screen(), nullptr);
    EXPECT_EQ(h().stage().screen()->name(), "MapScreen");
}

TEST_F(ScreenTest, ForgePickCardLightsUpUnderThePointer) {
    ASSERT_TRUE(h().open(ForgePickScreen::SCREEN));
    h().run_for(0.6);
    auto* card = h().find_as<Panel>("Card_scarlet");
    ASSERT_NE(card, nullptr);
    const float plain = card->box().shadow_size;
    const Rgba plain_border = card->box().border;
    h().hover(h().find("Kind_scarlet"));
    h().step();
    // Either a new shadow size or a new border counts as lit; the checks after this compare the
    // shadow alone.
    const bool changed = card->box().shadow_size != plain || !(card->box().border == plain_border);
    EXPECT_TRUE(changed);
    const float lit = card->box().shadow_size;
    // Onto the card's own button: the card stays lit.
    h().hover(h().find("Climb_scarlet"));
    h().step();
    EXPECT_FLOAT_EQ(card->box().shadow_size, lit);
    h().move_pointer(Vec2(5, 1075));
    h().step();
    EXPECT_FLOAT_EQ(card->box().shadow_size, plain);
}
