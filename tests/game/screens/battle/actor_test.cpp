/*
 * Drives battle actors, the figures with HUD, dice, coins and skill plate, and checks what they
 * show and where their motions end. The fixture stands one ally and one enemy in a scene; tests
 * change the Unit directly and call refresh() to carry most values over to the HUD. Motions are
 * started and then run for longer than they last before the end state is compared. Discarded nodes
 * go when a frame ends, so checks that something is gone follow a step.
 */
#include "screens/battle/actor.hpp"

#include "art/puppet_rect.hpp"
#include "combat/db.hpp"
#include "combat/sin.hpp"
#include "combat/skill.hpp"
#include "combat/slot.hpp"
#include "combat/status.hpp"
#include "combat/unit.hpp"
#include "content/roster.hpp"
#include "puppet_fixture.hpp"
#include "screen_fixture.hpp"
#include "ui/ui.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Alpha is not compared, so two colours that differ only in opacity count as near.
bool near(Rgba a, Rgba b, float eps = 0.02f) {
    return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps;
}

bool near(Vec2 a, Vec2 b, float eps = 0.5f) { return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps; }

// The visible children of a row, in order (discarded ones are hidden until the frame ends).
std::vector<Node*> shown(Node* row) {
    // The pointers are borrowed from the row, so they must not be used after the row has dropped
    // those children.
    std::vector<Node*> out;
    for (auto& c : row->children())
        if (c->visible() && !c->is_queued_for_deletion()) out.push_back(c.get());
    return out;
}

// The test owns the units, while the scene tree owns the actors and is itself handed to the
// harness. `scene`, `ally` and `enemy` are therefore borrowed pointers, and a unit must outlive
// the actor that reads it.
class ActorTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        const Json& ids = Roster::ids();
        ally_unit = Unit::from_id("koi_base", ids["koi_base"], Roster::sinner_name("koi"));
        enemy_unit = Db::make_enemy("hound", 1);
        auto root = std::make_unique<Node>("ActorScene");
        root->set_size({1920, 1080});
        // Taken before the move below, which leaves `root` empty.
        scene = root.get();
        h().open(std::move(root));
        ally = stand(ally_unit.get(), {600, 800});
        enemy = stand(enemy_unit.get(), {1300, 780});
        h().step();
    }

    Actor* stand(Unit* u, Vec2 home) {
        Actor* a = scene->make<Actor>();
        a->setup(u, Actor::DEFAULT_BOX);
        a->set_home(home);
        return a;
    }

    // Actors key their dice by the address of the slot. The caller must keep the returned slot in
    // a variable that lives as long as the dice and pass that variable's address, not a copy's.
    Slot slot(Unit* u, int die, int speed, Skill* skill = nullptr, Unit* target = nullptr) {
        Slot s;
        s.unit = u;
        s.die = die;
        s.speed = speed;
        s.skill = skill;
        s.target_unit = target;
        return s;
    }

    // First in the container's own order; null for a unit without skills, so callers that
    // dereference it assert first.
    Skill* first_skill(Unit* u) { return u->skills.empty() ? nullptr : u->skills.begin()->second.get(); }

    std::unique_ptr<Unit> ally_unit, enemy_unit;
    Node* scene = nullptr;
    Actor* ally = nullptr;
    Actor* enemy = nullptr;
};

}  // namespace

// ---- building ------------------------------------------------------------------------------------

TEST_F(ActorTest, AllyAndEnemyShowTheirNamesInCapitals) {
    EXPECT_EQ(ally->name_label->text(), UI::upper(ally_unit->name));
    EXPECT_EQ(enemy->name_label->text(), UI::upper(enemy_unit->name));
    // The sign mirrors motions for the two sides: the tilts and pushes checked further down are
    // multiplied by it.
    EXPECT_EQ(ally->dir, 1.0f);
    EXPECT_EQ(enemy->dir, -1.0f);
    // Depth is a tenth of the home y: 800 gives 80 and 780 gives 78.
    EXPECT_EQ(ally->z(), 80);  // lower units stand in front
    EXPECT_EQ(enemy->z(), 78);
    EXPECT_EQ(ally->hp_bar->max_value(), ally_unit->max_hp);
    // rfind from position 0 can match only at the start, so this checks the beginning of the
    // tooltip and leaves the rest open.
    EXPECT_EQ(ally->hp_bar->tooltip().rfind(ally_unit->name + " \u2014 " + ally_unit->id_name, 0), 0u);
}

TEST_F(ActorTest, HudWidthAndPlacementFollowSideAndDice) {
    struct Case {
        bool ally;
        int dice;
        float width;
    };
    // The wide cases take 44 per die: 4 x 44 = 176 and 5 x 44 = 220. With one die a minimum width
    // applies, 132 for an ally and 210 for an enemy.
    for (Case c : {Case{true, 1, 132}, Case{true, 4, 176}, Case{false, 1, 210}, Case{false, 5, 220}}) {
        SCOPED_TRACE(std::to_string(c.dice));
        auto u = c.ally ? Unit::from_id("koi_base", Roster::ids()["koi_base"]) : Db::make_enemy("rat", 1);
        // Set before the actor is built, so the HUD is laid out for this count.
        u->dice = c.dice;
        Actor* a = stand(u.get(), {900, 500});
        h().step();
        EXPECT_FLOAT_EQ(a->hud->size().x, c.width);
        EXPECT_FLOAT_EQ(a->hud->position().x, -c.width / 2);
        // Negative y is up from the actor's feet. For an ally this is -203.7 - 100 = -303.7, and
        // an enemy's HUD starts 10 higher.
        EXPECT_FLOAT_EQ(a->hud_top, -210 * 0.97f - (c.ally ? 100 : 110));
        // The actor is only queued here and goes during the step. Without that step it would
        // outlive `u`, which is destroyed at the end of this round.
        a->queue_free();
        h().step();
    }
}

// ---- refresh -------------------------------------------------------------------------------------

TEST_F(ActorTest, SpTextShowsTheSignedValueInItsBand) {
    struct Case {
        int sp;
        const char* text;
        Rgba col;
    };
    // 20 and 19 pin the upper edge of the bright band: 20 is already inside it and 19 is still
    // dim.
    for (Case c : {Case{20, "SP+20", Rgba::hex("7fd8ff")}, Case{19, "SP+19", UI::DIM}, Case{0, "SP+0", UI::DIM},
                   Case{-20, "SP-20", Rgba::hex("ff6b6b")}}) {
        ally_unit->sp = c.sp;
        ally->refresh();
        // Each refresh rebuilds the row, so the label is looked up anew and not kept from the
        // round before.
        auto* sp = dynamic_cast<Label*>(ally->status_row->find("Sp"));
        ASSERT_NE(sp, nullptr);
        EXPECT_EQ(sp->text(), c.text);
        EXPECT_TRUE(near(sp->color(), c.col)) << c.text;
    }
    ASSERT_FALSE(enemy_unit->uses_sp);
    enemy->refresh();
    EXPECT_EQ(enemy->status_row->find("Sp"), nullptr);
}

TEST_F(ActorTest, StatusRowKeepsTheStatusTableOrderThenShieldThenPower) {
    // Added as poise, bleed, haste but expected as bleed, poise, haste, which shows that the order
    // of adding does not matter.
    ally_unit->add_status("poise", 2, 3);
    ally_unit->add_status("bleed", 3, 2);
    ally_unit->add_status("haste", 1, 1);
    ally_unit->shield = 7;
    ally_unit->perm_power = 2;
    ally->refresh();
    std::vector<std::string> names;
    for (Node* n : shown(ally->status_row)) names.push_back(n->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Sp", "Chip bleed", "Chip poise", "Chip haste", "Chip protection",
                                               "PermPower"}));
    // Bleed shows both numbers given to add_status, 3/2, while haste shows only its first.
    EXPECT_EQ(ally->status_row->find("Chip bleed")->tooltip(), "Bleed 3/2\n" + Status::info("bleed"));
    EXPECT_EQ(ally->status_row->find("Chip haste")->tooltip(), "Haste 1\n" + Status::info("haste"));
    EXPECT_EQ(ally->status_row->find("Chip protection")->tooltip(), "Protection 7\n" + Status::info("protection"));
    EXPECT_EQ(dynamic_cast<Label*>(ally->status_row->find("PermPower"))->text(), "+2P");

    // Refreshing again replaces the chips rather than adding to them.
    ally_unit->remove_status(Status::BLEED);
    ally->refresh();
    // The replaced chips leave the tree at the end of a frame, so the lookup has to come after it.
    h().step();
    EXPECT_EQ(ally->status_row->find("Chip bleed"), nullptr);
    // The six entries from before, less bleed.
    EXPECT_EQ(shown(ally->status_row).size(), 5u);
}

TEST_F(ActorTest, StateWordFollowsFallStaggerAndPanicInThatOrder) {
    EXPECT_FALSE(enemy->state_label->visible());
    enemy_unit->panicked = true;
    enemy->refresh();
    EXPECT_EQ(enemy->state_label->text(), "PANIC");
    EXPECT_TRUE(enemy->state_label->visible());
    // Panic is left set here, and stagger is left set when the HP drops to 0 below. Each new word
    // therefore has to win over the earlier states, not merely replace them.
    enemy_unit->stagger_turns = 1;
    enemy->refresh();
    EXPECT_EQ(enemy->state_label->text(), "STAGGERED");
    enemy_unit->hp = 0;
    enemy->refresh();
    EXPECT_EQ(enemy->state_label->text(), "DEFEATED");
}

TEST_F(ActorTest, HpBarTakesRecordValuesUntilRefreshShowsTheUnit) {
    // The unit already holds 30 while the bar is told 55; set_hp changes the display only, so the
    // two differ until the refresh.
    ally_unit->hp = 30;
    ally->set_hp(55);  // a record's HP during playback, ahead of the unit's end-of-turn value
    EXPECT_EQ(ally->hp_bar->value(), 55);
    EXPECT_EQ(ally->hp_label->text(), "55");
    ally->refresh();
    EXPECT_EQ(ally->hp_bar->value(), 30);
    EXPECT_EQ(ally->hp_label->text(), "30");
}

TEST_F(ActorTest, StaggerMarksAreDrawnOverTheBarUntilCrossed) {
    // A mark is a fraction of the bar's length, so 0.5 lies in the middle.
    enemy_unit->stagger_marks = {0.5};
    enemy->refresh();
    h().step();
    h().render();
    ProgressBar* bar = enemy->hp_bar;
    const Vec2 mark = bar->to_global({bar->size().x * 0.5f, bar->size().y * 0.5f});
    // Six pixels to the side must not be gold, or a bar filled with gold would pass as a mark.
    const Vec2 beside = bar->to_global({bar->size().x * 0.5f - 6, bar->size().y * 0.5f});
    EXPECT_TRUE(near(h().pixel(int(mark.x), int(mark.y)), UI::GOLD, 0.08f));
    EXPECT_FALSE(near(h().pixel(int(beside.x), int(beside.y)), UI::GOLD, 0.08f));
    // No refresh follows: the bar reads the marks from the unit each time it is drawn.
    enemy_unit->stagger_marks.clear();
    h().render();
    EXPECT_FALSE(near(h().pixel(int(mark.x), int(mark.y)), UI::GOLD, 0.08f));
}

// ---- dice ----------------------------------------------------------------------------------------

TEST_F(ActorTest, DiceButtonsShowSpeedsAndReportPressesAndHovers) {
    Skill* k = first_skill(ally_unit.get());
    ASSERT_NE(k, nullptr);
    Slot a = slot(ally_unit.get(), 0, 4, k, enemy_unit.get());
    Slot b = slot(ally_unit.get(), 1, 7);
    ally->set_dice({&a, &b});
    h().step();
    ASSERT_EQ(ally->dice.size(), 2u);
    EXPECT_EQ(ally->dice.at(&a)->text(), "4");
    EXPECT_EQ(ally->dice.at(&b)->text(), "7");
    // The skill and target lines appear only for a slot that has them, and an empty effect text
    // adds no blank line. Slot b has neither, so its tooltip ends after the speed.
    EXPECT_EQ(ally->dice.at(&a)->tooltip(), ally_unit->name + " \u2014 Speed 4\n" + k->name + " (" +
                                                Sin::title(k->sin) + " " + k->dtype + ")  " + k->summary() +
                                                (k->effect_text().empty() ? "" : "\n" + k->effect_text()) +
                                                "\nTarget: " + enemy_unit->name);
    EXPECT_EQ(ally->dice.at(&b)->tooltip(), ally_unit->name + " \u2014 Speed 7");

    std::vector<Slot*> clicked, hovered;
    ally->die_clicked.connect([&](Slot* s) { clicked.push_back(s); });
    ally->die_hovered.connect([&](Slot* s) { hovered.push_back(s); });
    EXPECT_TRUE(h().hover(ally->dice.at(&b)));
    // Pressing moves the pointer onto the die first, so a is reported as hovered as well as
    // clicked, while b is only hovered.
    EXPECT_TRUE(h().press(ally->dice.at(&a)));
    EXPECT_EQ(clicked, std::vector<Slot*>{&a});
    EXPECT_EQ(hovered, (std::vector<Slot*>{&b, &a}));
    EXPECT_TRUE(near(ally->die_center(&a), ally->dice.at(&a)->global_rect().center()));
    // Without a slot the centre of the body stands in, 0.45 of the 210 box height above the feet:
    // 800 - 94.5 = 705.5.
    EXPECT_TRUE(near(ally->die_center(nullptr), ally->body_center()));
    EXPECT_TRUE(near(ally->body_center(), Vec2{600, 800 - 210 * 0.45f}));

    // A unit that cannot act this turn gets an empty dice row.
    ally->set_dice({});
    h().step();
    // The map must empty together with the row, as its entries point at the buttons being removed.
    EXPECT_TRUE(ally->dice.empty());
    EXPECT_TRUE(shown(ally->dice_row).empty());
}

TEST_F(ActorTest, DiceStylingMarksTheSelectedAndTheHintDie) {
    Skill* k = first_skill(ally_unit.get());
    Skill* ek = first_skill(enemy_unit.get());
    Slot a = slot(ally_unit.get(), 0, 4, k);
    Slot empty = slot(ally_unit.get(), 1, 3);
    Slot e = slot(enemy_unit.get(), 0, 5, ek);
    Slot e_blank = slot(enemy_unit.get(), 1, 2);
    ally->set_dice({&a, &empty});
    enemy->set_dice({&e, &e_blank});
    // Both actors receive the same selected and hint slots, and each marks only a die of its own:
    // a belongs to the ally, e to the enemy.
    ally->style_dice(&a, &e);
    enemy->style_dice(&a, &e);
    const Rgba kc = UI::col(Sin::color(k->sin));
    const StyleBox& sel = ally->dice.at(&a)->box(Button::NORMAL);
    EXPECT_TRUE(near(sel.border, UI::WHITE));
    EXPECT_EQ(sel.border_left, 3);
    EXPECT_TRUE(near(sel.bg, UI::darkened(kc, 0.62f)));
    EXPECT_FLOAT_EQ(sel.skew, 0.15f);
    const StyleBox& blank = ally->dice.at(&empty)->box(Button::NORMAL);
    EXPECT_TRUE(near(blank.bg, Rgba::hex("201a26")));
    EXPECT_TRUE(near(blank.border, Rgba::hex("6e6378")));
    // Marked dice have a border of 3, plain ones 2.
    EXPECT_EQ(blank.border_left, 2);
    const StyleBox& hint = enemy->dice.at(&e)->box(Button::NORMAL);
    EXPECT_TRUE(near(hint.border, UI::GOLD));
    EXPECT_EQ(hint.border_left, 3);
    // An enemy die without a skill is still filled, in the darkened grey.
    EXPECT_TRUE(near(enemy->dice.at(&e_blank)->box(Button::NORMAL).bg, UI::darkened(Rgba::hex("6e6378"), 0.62f)));
}

// ---- a fallen unit -------------------------------------------------------------------------------

TEST_F(ActorTest, FallenUnitKeepsItsHudHiddenAndNeverStandsUp) {
    EXPECT_TRUE(enemy->idle_running());
    enemy_unit->hp = 0;
    enemy->die_anim(0.5);
    // Longer than the 0.5 s fall, so the values read next are final.
    h().run_for(0.6);
    const float fallen_rot = enemy->body->rotation();
    EXPECT_NEAR(fallen_rot, -0.35f * enemy->dir, 1e-4);
    EXPECT_LT(enemy->body->modulate().a, 0.5f);
    enemy->refresh();
    EXPECT_FALSE(enemy->idle_running());
    EXPECT_EQ(enemy->hud->alpha(), 0.0f);

    // On a living unit these three calls would show the HUD, straighten the body and start the
    // idle motion. With HP at 0 none of them may take effect, and the time run afterwards would
    // reveal a motion started by mistake.
    enemy->set_hud_visible(true);
    enemy->settle();
    enemy->resume_idle();
    h().run_for(0.4);
    EXPECT_EQ(enemy->hud->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(enemy->body->rotation(), fallen_rot);
    EXPECT_FALSE(enemy->idle_running());
}

// ---- movements -----------------------------------------------------------------------------------

TEST_F(ActorTest, MovementsEndWhereTheySayAndReturnHome) {
    const Vec2 home = ally->home;
    ally->move_to({900, 760}, 0.2);
    // A movement stops the idle motion, and it stays off until resume_idle() at the end of the
    // test.
    EXPECT_FALSE(ally->idle_running());
    EXPECT_TRUE(ally->moving());
    h().run_for(0.3);
    EXPECT_TRUE(near(ally->position(), {900, 760}));
    EXPECT_FALSE(ally->moving());

    ally->knockback(40);
    // A new movement stops the knockback halfway and wins.
    h().step(2);
    ally->move_to(home, 0.3, "dash", Ease::IN_OUT);
    h().run_for(0.5);
    EXPECT_TRUE(near(ally->position(), home));

    ally->knockback(22, 0.1);
    enemy->knockback(22, 0.1);
    h().run_for(0.2);
    // The push is 22 against the facing direction, so x goes from 600 to 578 and from 1300 to
    // 1322. The actors stay there, since a knockback does not return by itself.
    EXPECT_TRUE(near(ally->position(), home - Vec2{22, 0}));  // allies are pushed left, enemies right
    EXPECT_TRUE(near(enemy->position(), enemy->home + Vec2{22, 0}));

    ally->resume_idle();
    EXPECT_TRUE(ally->idle_running());
}

TEST_F(ActorTest, PosesSettleBackAndAStaggeredUnitStaysTilted) {
    const Vec2 rest = enemy->body->position();
    // Three effects run at once on different properties: the pose turns the body, the jolt shifts
    // it and the flash brightens it. Shift and colour must come back by themselves, while the turn
    // is held until settle().
    enemy->pose("attack", 0.05);
    enemy->jolt(6);
    enemy->flash();
    // Checked before any frame has run: the flash takes effect at once, with a channel above the
    // normal 1.0.
    EXPECT_GT(enemy->body->modulate().r, 1.0f);
    h().run_for(0.25);
    EXPECT_NEAR(enemy->body->rotation(), 0.16f * enemy->dir, 1e-4);
    EXPECT_NEAR(enemy->body->position().x, rest.x, 1e-3);
    EXPECT_TRUE(near(enemy->body->modulate(), Rgba::white()));

    enemy->settle(0.1);
    h().run_for(0.2);
    EXPECT_FLOAT_EQ(enemy->body->rotation(), 0.0f);
    EXPECT_TRUE(near(enemy->body->scale(), {1, 1}, 1e-4f));

    // settle() looks at the unit: with stagger turns left it rests at a tilt of 0.1 instead of
    // upright, a little less than the 0.12 that stagger_anim() ends on.
    enemy_unit->stagger_turns = 1;
    enemy->stagger_anim();
    h().run_for(0.3);
    EXPECT_NEAR(enemy->body->rotation(), -0.12f * enemy->dir, 1e-4);
    enemy->settle(0.1);
    h().run_for(0.2);
    EXPECT_NEAR(enemy->body->rotation(), -0.1f * enemy->dir, 1e-4);
}

// ---- coins and plate -----------------------------------------------------------------------------

TEST_F(ActorTest, DrawnCoinIsAGoldFaceInADarkRim) {
    TextureRef t = Actor::coin_texture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, Actor::coin_texture());  // made once
    ASSERT_EQ(t->width(), 32);
    // Four bytes per pixel, row by row: pixel (16, 2) starts at byte (2 * 32 + 16) * 4 = 320.
    auto px = [&](int x, int y) { return &t->pixels()[static_cast<size_t>((y * 32 + x) * 4)]; };
    EXPECT_EQ(px(16, 16)[0], 255);
    EXPECT_EQ(px(16, 16)[1], 217);
    EXPECT_EQ(px(16, 16)[2], 102);
    // Distances are taken from the middle of the 32 pixels, 15.5, so row 2 is 13.5 away.
    EXPECT_EQ(px(16, 2)[0], 20);  // d = 13.5: the rim
    EXPECT_EQ(px(16, 2)[3], 255);
    EXPECT_EQ(px(0, 0)[3], 0);
    EXPECT_EQ(px(16, 0)[3], 0);  // d = 15.5: outside
    // A missing icon gives the drawn coin; an icon in the data folder wins.
    EXPECT_EQ(Actor::coin_image("no_such_coin"), t);
    for (const char* name : {"coin_heads", "coin_tails"}) {
        TextureRef icon = UI::icon(name);
        // The icons are optional, so this holds whether or not the data folder has them.
        EXPECT_EQ(Actor::coin_image(name), icon ? icon : t) << name;
    }
}

TEST_F(ActorTest, ClashCoinsSpinUpBreakAndClear) {
    enemy->break_coin();  // nothing shown: nothing happens
    EXPECT_EQ(enemy->coin_row, nullptr);

    const Rgba col = Rgba::hex("ff0000");
    ally->show_coins({true, false, true}, col, 2.0);
    ASSERT_NE(ally->coin_row, nullptr);
    EXPECT_TRUE(near(ally->coin_row->position(), {-45, ally->hud_top - 40}));
    h().run_for(0.3);
    std::vector<Node*> coins = shown(ally->coin_row);
    ASSERT_EQ(coins.size(), 3u);
    auto tint = [](Node* n) { return dynamic_cast<ImageRect*>(n)->tint(); };
    // A heads coin takes the given colour, lightened; a tails coin is the same grey whatever
    // colour was passed.
    EXPECT_TRUE(near(tint(coins[0]), UI::lightened(col, 0.35f)));
    EXPECT_TRUE(near(tint(coins[1]), Rgba(0.45f, 0.42f, 0.48f)));
    EXPECT_TRUE(near(coins[2]->scale(), {1, 1}, 1e-4f));

    ally->break_coin();
    // Coins break from the right. The last one has not had a frame to fade yet, so this call must
    // know it is already broken and take the middle one.
    ally->break_coin();
    h().run_for(0.2);
    EXPECT_EQ(coins[2]->alpha(), 0.0f);
    EXPECT_EQ(coins[1]->alpha(), 0.0f);
    EXPECT_EQ(coins[0]->alpha(), 1.0f);

    ally->clear_coins();
    h().step();
    EXPECT_EQ(ally->coin_row, nullptr);
    EXPECT_EQ(ally->find("Coins"), nullptr);

    ally->coin_pop(true, col);
    // The popped coin hangs on the actor itself and not in the coin row, so it appears although
    // the row has just been cleared.
    h().run_for(0.1);
    ASSERT_NE(ally->find("PopHeads"), nullptr);
    h().run_for(0.6);
    EXPECT_EQ(ally->find("PopHeads"), nullptr);  // gone once faded
}

TEST_F(ActorTest, SkillPlateSlidesInAboveTheHudAndFadesAway) {
    Skill* k = first_skill(enemy_unit.get());
    ASSERT_NE(k, nullptr);
    enemy->show_skill(k);
    Node* plate = enemy->skill_plate;
    ASSERT_NE(plate, nullptr);
    // The fade starts from fully transparent, so nothing shows before the first frame.
    EXPECT_EQ(plate->alpha(), 0.0f);
    ASSERT_NE(h().find_text(UI::upper(k->name)), nullptr);
    h().run_for(0.2);
    EXPECT_EQ(plate->alpha(), 1.0f);
    EXPECT_TRUE(near(plate->position(), {-plate->size().x / 2, enemy->hud_top - 78}));

    enemy->show_skill(k);  // a second plate replaces the first
    Node* second = enemy->skill_plate;
    // The first plate is being discarded, so its pointer is only compared here and no longer read.
    EXPECT_NE(second, plate);
    enemy->hide_skill();
    // The pointer is cleared at once, while the node stays in the tree until its fade is over. The
    // lookup after 0.3 s also proves that the first plate is gone.
    EXPECT_EQ(enemy->skill_plate, nullptr);
    h().run_for(0.3);
    EXPECT_EQ(enemy->find("SkillPlate"), nullptr);
    EXPECT_EQ(h().find_text(UI::upper(k->name)), nullptr);
}

// ---- the whole look ------------------------------------------------------------------------------

TEST_F(ActorTest, RingsShowSelectionInGoldAndTargetInRed) {
    ally_unit->add_status("burn", 4, 2);
    ally_unit->sp = 25;
    ally->refresh();
    enemy_unit->add_status("bleed", 2, 3);
    enemy_unit->shield = 5;
    enemy->refresh();
    Slot a = slot(ally_unit.get(), 0, 6, first_skill(ally_unit.get()), enemy_unit.get());
    Slot e1 = slot(enemy_unit.get(), 0, 3, first_skill(enemy_unit.get()), ally_unit.get());
    Slot e2 = slot(enemy_unit.get(), 1, 5, first_skill(enemy_unit.get()), ally_unit.get());
    a.target = &e1;
    ally->set_dice({&a});
    enemy->set_dice({&e1, &e2});
    ally->style_dice(&a, &e1);
    enemy->style_dice(&a, &e1);
    // The first flag marks the selected unit, the second the targeted one.
    ally->set_highlight(true, false);
    enemy->set_highlight(false, true);
    h().run_for(0.5);
    h().render();
    // A point on the ring's outline, a little below its right end, where no body covers it.
    auto on_ring = [](const Actor* act) {
        // The ring is a flat ellipse around the feet, its height 0.22 of its width. At an angle of
        // 0.3 the point lies about 0.96 of the radius to the right and slightly down.
        const float rx = act->box.x * 0.34f;
        return act->position() + Vec2{rx * std::cos(0.3f), rx * 0.22f * std::sin(0.3f)};
    };
    const Vec2 pa = on_ring(ally), pe = on_ring(enemy);
    EXPECT_TRUE(near(h().pixel(int(pa.x), int(pa.y)), UI::GOLD, 0.12f));
    EXPECT_TRUE(near(h().pixel(int(pe.x), int(pe.y)), Rgba::hex("ff6b6b"), 0.12f));
    // Saves a picture to the path in this variable, for looking at by eye. The plate and coins are
    // added after the ring colours have been checked, so they cannot cover those pixels.
    if (const char* shot = std::getenv("GW_ACTOR_SHOT")) {
        ally->show_skill(first_skill(ally_unit.get()));
        enemy->show_coins({true, false, true}, Rgba::hex("e5383b"));
        h().run_for(0.4);
        h().save_png(shot);
    }
    ally->set_highlight(false, false);
    h().render();
    EXPECT_FALSE(near(h().pixel(int(pa.x), int(pa.y)), UI::GOLD, 0.12f));
}

TEST_F(ActorTest, PuppetBodyTakesPosesItselfWhileMotionsMoveItsBox) {
    PuppetData data;
    data.standard();
    auto u = Unit::from_id("koi_base", Roster::ids()["koi_base"], Roster::sinner_name("koi"));
    // The look is given before stand(), so that it is in place when the actor builds its body.
    u->look = Json::parse(R"({"items": ["head/cap"]})");
    Actor* a = stand(u.get(), {900, 700});
    h().step();
    ASSERT_NE(a->puppet_view, nullptr);
    // `body` is the puppet's view here, so the motions that turn or shift `body` move the box
    // around the figure.
    EXPECT_EQ(a->body, a->puppet_view);
    EXPECT_TRUE(near(a->body->position(), {-70, -210}));
    a->pose("attack", 0.05);
    h().run_for(0.1);
    EXPECT_EQ(a->puppet_view->puppet->cur_pose, "attack");
    EXPECT_FLOAT_EQ(a->body->rotation(), 0.0f);  // the figure leans, not its box
    a->stagger_anim();
    h().run_for(0.3);
    // Staggering does both: the figure takes its own pose and the box tilts, by -0.12 since an
    // ally's direction is 1.
    EXPECT_EQ(a->puppet_view->puppet->cur_pose, "hurt");
    EXPECT_NEAR(a->body->rotation(), -0.12f, 1e-4);
}
