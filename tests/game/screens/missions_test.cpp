/*
 * Drives the missions screen through a headless-style fixture: each test seeds progress stats,
 * opens the screen, advances time and reads labels, buttons and token counts back by node name.
 * Stats are added before opening, so the rows are built from them. A claim changes both the saved
 * game and the rows, so the claim tests compare the token balance with the chip as well as the
 * mission's own labels.
 */
#include "screens/missions.hpp"
#include "content/progress.hpp"
#include "screen_fixture.hpp"
#include "ui_fixture.hpp"

#include <string>
#include <vector>

namespace {

class MissionsTest : public ScreenTest {
protected:
    // The cast yields null if another screen is on the stage, so a caller that uses the result has
    // to check it first.
    MissionsScreen* open() {
        EXPECT_TRUE(h().open(MissionsScreen::SCREEN));
        return dynamic_cast<MissionsScreen*>(h().stage().screen());
    }
    std::string text(const std::string& name) {
        auto* l = h().find_as<Label>(name);
        return l ? l->text() : "<none>";
    }
    std::string chip() { return h().find("TokensChip")->find_as<Label>("Value")->text(); }
    Button* claim_button(const std::string& id) { return h().find_as<Button>("Claim_" + id); }
    // Walks the subtree under the node because a button's caption is looked for as a Label inside
    // it; the match is on the exact text.
    static bool holds_text(Node* n, const std::string& t) {
        bool found = false;
        n->walk([&](Node& e) {
            if (auto* l = dynamic_cast<Label*>(&e); l && l->text() == t) found = true;
        });
        return found;
    }
};

}  // namespace

TEST_F(MissionsTest, TenRowsInTableOrderAndEveryStateCreated) {
    MissionsScreen* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(game().missions.size(), Progress::MISSIONS.size());
    std::vector<std::string> names;
    // Rows already queued for deletion can still be children of the list, so they are skipped to
    // count just the live ones.
    for (const auto& c : s->list->children())
        if (!c->is_queued_for_deletion()) names.push_back(c->name());
    ASSERT_EQ(names.size(), 10u);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], "Mission_" + Progress::MISSIONS[i].id);
    EXPECT_EQ(text("Text_bosses"), "DEFEAT 1 BOSS");
    EXPECT_EQ(text("Progress_bosses"), "0 / 1");
    EXPECT_EQ(text("Reward_tower"), "300");
    // This is the starting balance, which merely equals the tower reward above.
    EXPECT_EQ(chip(), "300");
}

TEST_F(MissionsTest, RowsFadeInOneAfterAnother) {
    open();
    h().run_for(0.1);
    const float first = h().find("Mission_clash")->alpha();
    const float last = h().find("Mission_tower")->alpha();
    EXPECT_GT(first, last);
    // After 0.1 s the last row must still be practically invisible, which fails if all rows fade
    // together; by 0.7 s every row must be fully opaque.
    EXPECT_LT(last, 0.01f);
    h().run_for(0.6);
    for (const Mission& m : Progress::MISSIONS) EXPECT_FLOAT_EQ(h().find("Mission_" + m.id)->alpha(), 1.0f) << m.id;
}

TEST_F(MissionsTest, AMissionOverItsGoalClaimsIntoTheNextRound) {
    KitSounds sounds(app());
    game().add_stat("clash_wins", 37);
    open();
    h().run_for(0.5);
    EXPECT_EQ(text("Progress_clash"), "25 / 25");
    EXPECT_EQ(h().find("Round_clash"), nullptr);  // never claimed: no round label
    ASSERT_FALSE(claim_button("clash")->disabled());
    EXPECT_TRUE(holds_text(claim_button("clash"), "CLAIM"));
    EXPECT_EQ(h().find_as<ProgressBar>("Bar_clash")->ratio(), 1.0);

    // The first round pays 60, taking 300 to 360. The claim replaces the rows, so the checks below
    // find each node again rather than keep a pointer from before the press.
    ASSERT_TRUE(h().press(claim_button("clash")));
    EXPECT_EQ(game().tokens, 360);
    EXPECT_EQ(chip(), "360");
    EXPECT_EQ(sounds.calls.back(), (SoundCall{"coin", -4.0, 0.08}));
    // The extra 12 wins are dropped: the next round counts from the claim.
    EXPECT_EQ(text("Progress_clash"), "0 / 50");
    EXPECT_EQ(text("Text_clash"), "WIN 50 CLASHES");
    EXPECT_EQ(text("Round_clash"), "  ROUND 2");
    EXPECT_EQ(text("Reward_clash"), "90");
    EXPECT_TRUE(claim_button("clash")->disabled());
    EXPECT_TRUE(holds_text(claim_button("clash"), "REWARD"));
    EXPECT_EQ(h().find_as<ProgressBar>("Bar_clash")->ratio(), 0.0);
    EXPECT_EQ(h().find("Round_kills"), nullptr);

    h().run_for(0.5);
    // The old rows are gone; ten fresh ones remain.
    EXPECT_EQ(dynamic_cast<MissionsScreen*>(h().stage().screen())->list->child_count(), 10u);
}

TEST_F(MissionsTest, UnfinishedMissionsCannotBeClaimed) {
    game().add_stat("kills", 14);
    open();
    h().run_for(0.5);
    EXPECT_EQ(text("Progress_kills"), "14 / 15");
    Button* b = claim_button("kills");
    ASSERT_TRUE(b->disabled());
    h().press(b);
    // Calling claim directly bypasses the disabled button, so the screen itself must refuse a
    // mission at 14 of 15 and leave tokens and tier unchanged.
    dynamic_cast<MissionsScreen*>(h().stage().screen())->claim(*Progress::mission("kills"));
    EXPECT_EQ(game().tokens, 300);
    EXPECT_EQ(rec_int(game().missions["kills"], "tier"), 0);
    EXPECT_EQ(text("Progress_kills"), "14 / 15");
}

TEST_F(MissionsTest, SeveralDoneMissionsClaimOneAtATime) {
    game().add_stat("bosses", 1);
    game().add_stat("forged", 3);
    open();
    h().run_for(0.5);
    ASSERT_TRUE(h().press(claim_button("bosses")));
    // Bosses pays 120, so 300 becomes 420; the forge claim then adds 150 for 570.
    EXPECT_EQ(game().tokens, 420);
    EXPECT_EQ(chip(), "420");
    EXPECT_EQ(text("Text_bosses"), "DEFEAT 2 BOSSES");
    EXPECT_EQ(text("Progress_bosses"), "0 / 2");
    h().run_for(0.5);
    // Forging ran ahead of the goal: after its claim the count restarts even though 3 were made.
    ASSERT_TRUE(h().press(claim_button("forge")));
    EXPECT_EQ(game().tokens, 570);
    EXPECT_EQ(chip(), "570");
    EXPECT_EQ(text("Progress_forge"), "0 / 2");
    EXPECT_EQ(text("Round_forge"), "  ROUND 2");
    EXPECT_EQ(text("Round_bosses"), "  ROUND 2");
}

TEST_F(MissionsTest, BackLeadsToTheMainMenu) {
    open();
    ASSERT_TRUE(h().press("Back"));
    // Gives the screen change time to finish before the stage is asked for its current screen.
    h().run_for(0.5);
    ASSERT_NE(h().stage().screen(), nullptr);
    EXPECT_EQ(h().stage().screen()->name(), "MainMenu");
}
