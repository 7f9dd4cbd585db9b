/*
 * Sets a token balance, opens the draw screen, presses its buttons by node name and steps frames,
 * then compares the widgets with the game record. A draw settles tokens and owned IDs at once,
 * while its cards come out over later frames. Tests therefore look either right after a step, to
 * see the settled balance with no card out, or after finish(), when the reveal is over. Star
 * counts are read from the card labels, so the expected refunds and flares follow from what is on
 * display.
 */
#include "screens/draw.hpp"
#include "content/progress.hpp"
#include "content/roster.hpp"
#include "screen_fixture.hpp"
#include "ui_fixture.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

class DrawTest : public ScreenTest {
protected:
    // The balance goes in before the screen opens, so the first labels and button states are built
    // from it. The result is null if another kind of screen is on the stage.
    DrawScreen* open_with(int64_t tokens) {
        game().tokens = tokens;
        EXPECT_TRUE(h().open(DrawScreen::SCREEN));
        return dynamic_cast<DrawScreen*>(h().stage().screen());
    }
    std::string chip() { return h().find("TokensChip")->find_as<Label>("Value")->text(); }
    // Gives null while no such card is in the tree, which the tests use to show that nothing has
    // been revealed yet.
    Panel* card(int i) { return h().find_as<Panel>("Card" + std::to_string(i)); }
    /// Runs frames until the latest draw has shown all its cards (at most a few seconds).
    void finish(DrawScreen* s) {
        // The cap of 600 frames turns a reveal that never ends into a failed assertion instead of
        // a hang. That assertion leaves this helper only, so the calling test still runs on.
        for (int i = 0; i < 600 && s->revealing(); ++i) h().step();
        ASSERT_FALSE(s->revealing());
    }
    // With the whole pool owned, whatever comes out is a duplicate, so refunds can be checked
    // without knowing the random result.
    void own_whole_pool() { game().owned = Progress::pool(); }
    // A rarity-3 card has nine bytes of text, and 9 / 3 gives 3. This holds only while the label
    // contains nothing but stars.
    static int stars_of(Panel* c) {
        // Each star is one three-byte character.
        return static_cast<int>(c->find_as<Label>("Stars")->text().size() / 3);
    }
};

}  // namespace

// The balances sit on both sides of the two prices: 99 and 100 around a single draw, 999 and 1000
// around ten.
TEST_F(DrawTest, ButtonsFollowTheTokens) {
    struct Case {
        int64_t tokens;
        bool one, ten;
    };
    for (Case c : {Case{99, false, false}, Case{100, true, false}, Case{999, true, false}, Case{1000, true, true},
                   Case{5000, true, true}}) {
        open_with(c.tokens);
        EXPECT_EQ(!h().find_as<Button>("Draw1")->disabled(), c.one) << c.tokens;
        EXPECT_EQ(!h().find_as<Button>("Draw10")->disabled(), c.ten) << c.tokens;
        EXPECT_EQ(chip(), std::to_string(c.tokens));
    }
}

TEST_F(DrawTest, AnUnaffordableDrawChangesNothing) {
    DrawScreen* s = open_with(99);
    h().press("Draw1");
    s->draw(10);  // asked for anyway, past the disabled buttons
    // A second of frames gives a wrongly started reveal time to put a card in the tree before the
    // checks.
    h().run_for(1.0);
    EXPECT_EQ(game().tokens, 99);
    EXPECT_TRUE(game().owned.empty());
    EXPECT_EQ(card(0), nullptr);
    EXPECT_TRUE(h().find("Altar")->visible());
}

TEST_F(DrawTest, InfoLineShowsRatesAndCollection) {
    DrawScreen* s = open_with(300);
    const std::string& text = h().find_as<Label>("Info")->text();
    const int pool = static_cast<int>(Progress::pool().size());
    // Searching backwards from position 0 can match only at the front, so this is a starts-with
    // test.
    EXPECT_EQ(text.rfind("\u2605\u2605\u2605 15%   \u00b7   \u2605\u2605 85%   \u00b7   duplicates refund tokens", 0),
              0u)
        << text;
    EXPECT_NE(text.find("collected 0 / " + std::to_string(pool)), std::string::npos) << text;

    h().press("Draw1");
    finish(s);
    EXPECT_NE(h().find_as<Label>("Info")->text().find("collected 1 / " + std::to_string(pool)), std::string::npos);
}

TEST_F(DrawTest, TenDrawShowsTheBalanceAfterRefundsBeforeAnyCard) {
    own_whole_pool();
    DrawScreen* s = open_with(1000);
    h().press("Draw10");
    h().step();
    // Every result is a duplicate, so the balance is the sum of the refunds.
    EXPECT_GT(game().tokens, 0);
    // The chip already has the final amount one frame after the press, so it does not count up as
    // cards appear.
    EXPECT_EQ(chip(), std::to_string(game().tokens));
    EXPECT_EQ(s->cards_shown(), 0);
    EXPECT_EQ(card(0), nullptr);
    // Both buttons are disabled during the reveal whatever the balance, which keeps a second press
    // from starting a draw on top of this one.
    EXPECT_TRUE(h().find_as<Button>("Draw1")->disabled());
    EXPECT_TRUE(h().find_as<Button>("Draw10")->disabled());

    finish(s);
    int64_t refunds = 0;
    for (int i = 0; i < 10; ++i) {
        Panel* c = card(i);
        ASSERT_NE(c, nullptr) << i;
        // The refund is worked out from the stars on the card, which ties rarity, tag and balance
        // together.
        const int refund = Progress::refund(stars_of(c));
        refunds += refund;
        EXPECT_EQ(c->find_as<Label>("Tag")->text(), "Duplicate  +" + std::to_string(refund) + " tokens") << i;
    }
    // The balance was exactly the price of ten, so 1000 - 1000 leaves nothing but the refunds.
    EXPECT_EQ(refunds, game().tokens);
    const int pool = static_cast<int>(Progress::pool().size());
    EXPECT_NE(
        h().find_as<Label>("Info")->text().find("collected " + std::to_string(pool) + " / " + std::to_string(pool)),
        std::string::npos);
    // Refunds alone never buy the next ten, so the buttons follow the balance again.
    EXPECT_EQ(h().find_as<Button>("Draw1")->disabled(), game().tokens < 100);
    EXPECT_EQ(h().find_as<Button>("Draw10")->disabled(), game().tokens < 1000);
}

TEST_F(DrawTest, NewCardsSayNew) {
    DrawScreen* s = open_with(100);
    h().press("Draw1");
    finish(s);
    Panel* c = card(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->find_as<Label>("Tag")->text(), "NEW!");
    ASSERT_EQ(game().owned.size(), 1u);
    const Json& d = Roster::ids()[game().owned[0]];
    EXPECT_EQ(c->find_as<Label>("Name")->text(), UI::upper(rec_str(d, "name")));
    EXPECT_EQ(c->find_as<Label>("Sinner")->text(), Roster::sinner_name(rec_str(d, "sinner")));
    // A new card pays nothing back, so 100 - 100 leaves 0.
    EXPECT_EQ(chip(), "0");
}

TEST_F(DrawTest, FirstDrawSendsTheCoinOffAndLaterDrawsSkipTheAltar) {
    KitSounds sounds(app());
    DrawScreen* s = open_with(300);
    Node* altar = h().find("Altar");
    Node* coin = h().find("AltarCoin");
    // Screen y grows downwards, so the rising coin has a smaller y than it has at rest.
    const float rest_y = coin->position().y;
    h().press("Draw1");
    h().run_for(0.15);
    EXPECT_LT(coin->position().y, rest_y - 60);  // on its way up
    EXPECT_EQ(s->cards_shown(), 0);              // the altar goes first
    finish(s);
    EXPECT_FALSE(altar->visible());
    ASSERT_NE(card(0), nullptr);
    auto coins = [&] {
        return std::count_if(sounds.calls.begin(), sounds.calls.end(), [](const SoundCall& c) {
            return c == SoundCall{"coin", -4.0, 0.08};
        });
    };
    EXPECT_EQ(coins(), 1);

    // A weak reference shows when the first card is destroyed without keeping it alive.
    NodeRef first = card(0)->weak();
    h().press("Draw1");
    h().step();
    // No altar this time: the new card is there at once and the old one is gone.
    EXPECT_EQ(s->cards_shown(), 1);
    ASSERT_NE(card(0), nullptr);
    EXPECT_FALSE(first);
    EXPECT_EQ(coins(), 1);
    finish(s);
    EXPECT_FALSE(altar->visible());
    EXPECT_EQ(s->grid->child_count(), 1u);  // the earlier card has been freed
}

TEST_F(DrawTest, OneCardInANarrowColumnAndTenInTwoRowsOfFive) {
    // 1100 tokens pay for one draw and then ten: 1100 - 100 leaves the 1000 needed, with no help
    // from a refund.
    DrawScreen* s = open_with(1100);
    h().press("Draw1");
    finish(s);
    h().step();
    EXPECT_EQ(s->grid->columns(), 1);
    EXPECT_FLOAT_EQ(s->grid->size().x, DrawScreen::GRID_NARROW);
    EXPECT_NEAR(card(0)->global_rect().center().x, 960, 1.0);

    h().press("Draw10");
    finish(s);
    h().run_for(0.5);
    EXPECT_EQ(s->grid->columns(), 5);
    EXPECT_FLOAT_EQ(s->grid->size().x, DrawScreen::GRID_WIDE);
    std::vector<Rect> r;
    for (int i = 0; i < 10; ++i) r.push_back(card(i)->global_rect());
    // Cards 0 to 4 form the top row and card i + 5 sits below card i, so card 7 must share its x
    // with card 2.
    for (int i = 1; i < 5; ++i) {
        EXPECT_FLOAT_EQ(r[i].y, r[0].y) << i;
        EXPECT_GT(r[i].x, r[i - 1].x + 260) << i;
        EXPECT_FLOAT_EQ(r[i + 5].x, r[i].x) << i;
    }
    EXPECT_GT(r[5].y, r[0].y + 300);
    EXPECT_GE(r[0].y, DrawScreen::GRID_TOP);
    EXPECT_LE(r[9].y + r[9].h, DrawScreen::GRID_BOTTOM + 1);
    // The midpoint between the left edge of card 0 and the right edge of card 4 is the centre of
    // the row, the same 960 the single card was centred on.
    EXPECT_NEAR((r[0].x + r[4].x + r[4].w) / 2, 960, 1.0);
}

TEST_F(DrawTest, CardsUnfoldAndRareCardsFlare) {
    KitSounds sounds(app());
    DrawScreen* s = open_with(100000);
    Fx* fx = &program().fx();
    // Ten-draws until one holds a rarity-3 card; the odds of never seeing one are negligible.
    int rare = -1;
    for (int attempt = 0; attempt < 8 && rare < 0; ++attempt) {
        // Cleared for each draw, so the sound totals at the end belong to the last draw, whose
        // cards are still on the grid.
        sounds.calls.clear();
        s->draw(10);
        h().step();
        for (int i = 0; i < 600 && s->revealing(); ++i) {
            const int shown = s->cards_shown();
            Panel* c = shown > 0 ? card(shown - 1) : nullptr;
            // The newest card has index shown - 1. A width below half means it has only begun to
            // unfold, which is when its brightness tells rare from common.
            if (c && c->scale().x < 0.5f) {
                // Freshly added: squeezed, and over-bright only when rare.
                EXPECT_GE(c->scale().x, 0.01f);
                const bool hot = stars_of(c) == 3;
                EXPECT_EQ(c->modulate().r > 1.5f, hot) << shown;
                if (hot && rare < 0) {
                    rare = shown - 1;
                    const size_t before = fx->layer().child_count();
                    h().step();
                    h().step();
                    EXPECT_GT(fx->layer().child_count(), before);  // the effect went up over it
                    // Two frames were already stepped above, so the step at the end of the loop
                    // body is skipped.
                    continue;
                }
            }
            h().step();
        }
    }
    ASSERT_GE(rare, 0);
    h().run_for(0.5);
    int wins = 0, clicks = 0;
    for (const SoundCall& c : sounds.calls) {
        if (c.name == "win" && c.db == -10.0) ++wins;
        if (c == SoundCall{"click", -10.0, 0.1}) ++clicks;
    }
    int hot = 0;
    for (int i = 0; i < 10; ++i) {
        Panel* c = card(i);
        ASSERT_NE(c, nullptr);
        EXPECT_FLOAT_EQ(c->scale().x, 1.0f);
        EXPECT_FLOAT_EQ(c->modulate().r, 1.0f);
        if (stars_of(c) == 3) ++hot;
    }
    // A card makes one sound, win for three stars and click otherwise: two rare cards in ten give
    // 2 wins and 8 clicks.
    EXPECT_EQ(wins, hot);
    EXPECT_EQ(clicks, 10 - hot);
}

TEST_F(DrawTest, BackLeadsToTheMainMenuEvenWhileCardsAreShown) {
    DrawScreen* s = open_with(1000);
    h().press("Draw10");
    h().run_for(0.5);
    // Without a reveal still running, Back would be tested on an idle screen only.
    ASSERT_TRUE(s->revealing());
    ASSERT_TRUE(h().press("Back"));
    h().run_for(0.5);
    ASSERT_NE(h().stage().screen(), nullptr);
    EXPECT_EQ(h().stage().screen()->name(), "MainMenu");
    // Leaving before the last card undoes nothing: the whole draw was taken and saved.
    EXPECT_FALSE(game().owned.empty());
    EXPECT_LT(game().tokens, 1000);
}

TEST_F(DrawTest, TheMainMenuLeadsHereAndToTheMissions) {
    for (auto [item, screen] : {std::pair{"DrawItem", "DrawScreen"}, std::pair{"MissionsItem", "MissionsScreen"}}) {
        ASSERT_TRUE(h().open(ScreenId::MainMenu));
        h().run_for(2.0);  // past the menu's opening
        ASSERT_NE(h().find(item), nullptr) << item;
        ASSERT_TRUE(h().press(item)) << item;
        h().run_for(1.0);
        ASSERT_NE(h().stage().screen(), nullptr);
        EXPECT_EQ(h().stage().screen()->name(), screen);
    }
}
