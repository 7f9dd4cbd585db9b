/*
 * Drives the battle screen's planning phase through mouse presses and keys, then checks the
 * labels, cards and dice a player sees against the fight's own state. The helpers in the unnamed
 * namespace turn a die or a skill into the button that stands for it, so a test can go from game
 * data to a press. Presses on those buttons write skill and target into the slots, which the tests
 * read back. Setup that no press can reach goes through `logic_for_setup()`, and a screen already
 * drawn then needs `refresh_all()` before its text is compared. Cards pressed right after a change
 * of selection need one step first, because they are laid out a frame later.
 */
#include "battle_fixture.hpp"

#include <cstdio>

#include "combat/db.hpp"
#include "combat/sin.hpp"
#include "ui/ui.hpp"

#include <SDL.h>

#include <cmath>

namespace {

// The unit must have an actor, since `at` does not tolerate a missing key; a die without a button
// on that actor gives null instead, which the tests can assert on.
Button* die_button(Battle* b, Slot* s) {
    Actor* a = b->field_actors().at(s->unit);
    auto it = a->dice.find(s);
    return it == a->dice.end() ? nullptr : it->second;
}

// Children queued for deletion are left out because they can still sit in the child list after the
// screen has replaced them, and counting them would mix old cards with new ones.
size_t shown(const Node* n) {
    size_t k = 0;
    for (const auto& c : n->children())
        if (c->visible() && !c->is_queued_for_deletion()) ++k;
    return k;
}

// Card numbers start at 1, like the number keys. A name that is not there and a node that is no
// button both come back as null.
Button* card(Battle* b, int n) { return dynamic_cast<Button*>(b->cards->find("Card" + std::to_string(n))); }

/// The card of that skill among the selected die's cards, or null.
Button* card_for(Battle* b, const Skill* skill) {
    // The cards follow the order of `card_skills()`, so the skill at index 2 is found under
    // "Card3". Skills are matched by pointer: an equal copy owned by another unit does not match.
    const std::vector<Skill*> list = b->card_skills();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == skill) return card(b, static_cast<int>(i) + 1);
    return nullptr;
}

}  // namespace

TEST_F(BattleTest, OpensWithHudStageAndFirstDieSelected) {
    Battle* b = open_battle();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->planning_open());
    EXPECT_EQ(b->battle().turn, 1);
    EXPECT_EQ(b->field_actors().size(), b->battle().allies.size() + b->battle().enemies.size());
    EXPECT_EQ(b->header->text(), "FLOOR 1 · " + UI::upper(game().floor_name()));
    EXPECT_EQ(b->sub_line->text(), "Battle  ·  Tower  ·  Turn 1");
    ASSERT_NE(b->selected_die(), nullptr);
    // Selection starts at the front of the allied slots, an order other tests rely on when they
    // treat the first slot as the selected one.
    EXPECT_EQ(b->selected_die(), b->battle().ally_slots().front());
    EXPECT_FALSE(b->clash_button->disabled());
    // two options, defense and E.G.O for a built-in ID
    EXPECT_EQ(shown(b->cards), b->card_skills().size());
    EXPECT_GE(shown(b->cards), 2u);
    EXPECT_EQ(h().find("Gifts")->tooltip(), "No gifts yet.");
    EXPECT_NE(b->log_box->visible_text().find("BATTLE — "), std::string::npos);
}

TEST_F(BattleTest, PlacesUnitsByTheFieldRule) {
    // With a 1920 by 1080 field the six allies step left by 138.24 pixels each time, so the first
    // stands nearest the enemies. It stands at y 761.4 and the second 58 pixels higher, at 703.4.
    const auto six = Battle::ally_homes(6, 1920, 1080);
    EXPECT_NEAR(six[0].x - six[1].x, 0.072f * 1920, 0.01);
    EXPECT_FLOAT_EQ(six[0].y, 0.705f * 1080);
    EXPECT_FLOAT_EQ(six[1].y, 0.705f * 1080 - 58);
    // A lone unit takes the middle of its side: x 576 for an ally and x 1344 for an enemy,
    // mirrored about the centre at 960.
    EXPECT_FLOAT_EQ(Battle::ally_homes(1, 1920, 1080)[0].x, 0.3f * 1920);
    EXPECT_FLOAT_EQ(Battle::enemy_homes(1, 1920, 1080)[0].x, 0.7f * 1920);
    const auto two = Battle::enemy_homes(2, 1920, 1080);
    // Enemies spread the other way, to the right, with a wider step of 211.2 pixels for two of
    // them.
    EXPECT_NEAR(two[1].x - two[0].x, 0.11f * 1920, 0.01);
    // Stands in for the lookup of existing pictures. The returned predicate keeps only a view of
    // the name list, whose array lasts to the end of the full expression, so it has to be built
    // inside the call that uses it and not stored.
    auto has = [](std::initializer_list<const char*> names) {
        return [names](const std::string& n) {
            for (const char* x : names)
                if (n == x) return true;
            return false;
        };
    };
    // The number in the picture's name is not the floor itself, as floor 10 finds battle_5. Floor
    // 5 is served by neither battle_1 nor battle_2 and falls back to the plain name.
    EXPECT_EQ(Battle::background_for(10, has({"battle_5"})), "battle_5");
    EXPECT_EQ(Battle::background_for(1, has({"battle_1"})), "battle_1");
    EXPECT_EQ(Battle::background_for(5, has({"battle_1", "battle_2"})), "battle");
}

TEST_F(BattleTest, BossesStandOverTheFieldByTheirWeight) {
    // Enemies at the levels their floors give them: an ordinary one keeps its size, an elite grows
    // a little, the floor-5 boss a lot and the floor-10 boss most.
    const auto rat = Db::make_enemy("rat", 3);
    const auto hound = Db::make_enemy("hound", 9);
    const auto warden = Db::make_enemy("bell_warden", 5);
    const auto clock = Db::make_enemy("clockmaker", 10);
    // Both bosses get fixed hit points, so the bounds below do not shift with the totals
    // `make_enemy` would give them.
    warden->max_hp = 707;
    clock->max_hp = 1386;
    auto elite = Db::make_enemy("hound", 5);
    // The prefix in the name is the one thing changed on this hound after it was made at level 5.
    elite->name = "Elite " + elite->name;
    EXPECT_FLOAT_EQ(Battle::weight_scale(*rat), 1.0f);
    EXPECT_LT(Battle::weight_scale(*hound), 1.2f);
    EXPECT_GT(Battle::weight_scale(*elite), 1.05f);
    EXPECT_GT(Battle::weight_scale(*warden), 1.8f);
    // Together with the line above this puts the floor-10 boss over 2.0, and the next line caps it
    // at 2.6.
    EXPECT_GT(Battle::weight_scale(*clock), Battle::weight_scale(*warden) + 0.2f);
    EXPECT_LE(Battle::weight_scale(*clock), 2.6f);
    EXPECT_GT(Battle::box_for(*clock).y, 2 * Battle::box_for(*rat).y);
}

TEST_F(BattleTest, TheChosenSpeedStaysForTheRestOfTheRun) {
    Battle* b = open_battle();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->speed_button->text(), "1x");
    // Two presses go from 1x over 2x to 4x.
    h().press("SpeedButton");
    h().press("SpeedButton");
    EXPECT_EQ(b->playback_speed(), 4.0);
    // Opening again yields another screen, so the pointer must be taken anew; the speed has to
    // come from something that outlives the first one.
    b = open_battle();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->playback_speed(), 4.0);
    EXPECT_EQ(b->speed_button->text(), "4x");
    // A new run starts at the usual speed again.
    game().new_tower_run();
    b = open_battle();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->playback_speed(), 1.0);
}

TEST_F(BattleTest, PopupsOverOneUnitQueueInTimeAndSpace) {
    Battle* b = open_battle();
    ASSERT_NE(b, nullptr);
    const Unit* u = b->battle().enemies.front();
    // New popups are appended to the world's children, so those from this index on are the ones
    // made here, and anything already on the field stays out of the list.
    const size_t before = b->world->children().size();
    for (const char* word : {"STAGGER", "RUPTURE 1", "FATAL 2"}) b->show_popup(u, word, UI::GOLD);
    std::vector<Label*> words;
    for (size_t i = before; i < b->world->children().size(); ++i)
        if (auto* l = dynamic_cast<Label*>(b->world->children()[i].get())) words.push_back(l);
    ASSERT_EQ(words.size(), 3u);
    h().step();
    // The first shows at once; the others wait their turn, each higher than the one before.
    EXPECT_GT(words[0]->alpha(), 0.5f);
    // Exactly zero, not merely faint: a waiting popup must not show at all, or the words would
    // blur into each other.
    EXPECT_EQ(words[1]->alpha(), 0.0f);
    EXPECT_EQ(words[2]->alpha(), 0.0f);
    // Smaller y is higher on screen. The first popup is already playing while the second still
    // waits, hence 20 pixels of slack here and none between the two waiting ones.
    EXPECT_LT(words[1]->position().y, words[0]->position().y + 20);
    EXPECT_LT(words[2]->position().y, words[1]->position().y);
    // Each wait of 0.2 s lets exactly one more word in: the second is up by then and the third is
    // still hidden until about 0.4 s.
    h().run_for(0.2);
    EXPECT_GT(words[1]->alpha(), 0.5f);
    EXPECT_EQ(words[2]->alpha(), 0.0f);
    h().run_for(0.2);
    EXPECT_GT(words[2]->alpha(), 0.5f);
}

TEST_F(BattleTest, EnemyDieWithNothingPlannedTakesFirstOptionAndAims) {
    Battle* b = open_battle();
    ASSERT_NE(b, nullptr);
    Slot* mine = b->selected_die();
    ASSERT_NE(mine, nullptr);
    // The die has to be empty, since the press on an enemy die below fills in the first option
    // only because nothing is planned yet.
    ASSERT_EQ(mine->skill, nullptr);
    Slot* foe = b->battle().enemy_slots().front();
    Button* btn = die_button(b, foe);
    ASSERT_NE(btn, nullptr);
    ASSERT_TRUE(h().press(btn));
    EXPECT_EQ(mine->skill, mine->options[0]);
    // The first option depends on the draw, so the target is checked only when it is an attack.
    if (mine->skill->is_attack()) {
        EXPECT_EQ(mine->target, foe);
    }
    // the selection moved on to the next empty die
    const auto dice = b->battle().ally_slots();
    // With a single die there is no next one to move to, which is the case the following test
    // covers.
    if (dice.size() > 1) {
        EXPECT_NE(b->selected_die(), mine);
        EXPECT_EQ(b->selected_die()->skill, nullptr);
    }
}

TEST_F(BattleTest, LastEmptyDieKeepsSelectionAndShowsOdds) {
    Battle* b = open_battle();
    ASSERT_NE(b, nullptr);
    auto dice = b->battle().ally_slots();
    ASSERT_FALSE(dice.empty());
    Slot* last = dice.back();
    // plan every die but the last by hand, with an attack where one is drawn
    for (Slot* s : dice) {
        if (s == last) continue;
        // Planned through the logic and not by presses, so the selection does not wander while the
        // other dice are filled.
        b->logic_for_setup().choose_skill(*s, s->options[0]);
    }
    ASSERT_TRUE(h().press(die_button(b, last)));
    ASSERT_EQ(b->selected_die(), last);
    // make sure the last die's first option is an attack so that it aims
    if (!last->options[0]->is_attack()) std::swap(last->options[0], last->options[1]);
    // Swapping the two options helps only if one of them attacks; if neither does, there is
    // nothing to aim and the test is skipped.
    if (!last->options[0]->is_attack()) GTEST_SKIP() << "no attack drawn for the last die";
    Slot* foe = b->battle().enemy_slots().front();
    ASSERT_TRUE(h().press(die_button(b, foe)));
    // No empty die remains, so the selection stays and the info panel goes on describing this die
    // and its new target.
    EXPECT_EQ(b->selected_die(), last);
    EXPECT_EQ(last->target, foe);
    const std::string info(b->info->visible_text());
    if (b->battle().will_clash(*last))
        EXPECT_NE(info.find("% to win"), std::string::npos) << info;
    else
        EXPECT_NE(info.find("One-sided attack on"), std::string::npos) << info;
}

TEST_F(BattleTest, EgoReservationDisablesAnotherUnitsCardUntilReleased) {
    Battle* b = open_battle();
    ASSERT_NE(b, nullptr);
    auto dice = b->battle().ally_slots();
    Slot* first = dice.front();
    Slot* other = nullptr;
    // Ends on the last die that belongs to a different unit; a second die of the same unit would
    // not show a reservation reaching across units.
    for (Slot* s : dice)
        if (s->unit != first->unit) other = s;
    ASSERT_NE(other, nullptr);
    Skill* ego = first->unit->ego();
    ASSERT_NE(ego, nullptr);
    // the other unit carries the same E.G.O, and the resources pay for exactly one
    Skill copy = *ego;
    // The other unit gets its own copy under the same id, so the two cards are different skill
    // objects that compete for one pool.
    other->unit->add_skill(copy);
    other->unit->ego_id = copy.id;
    // Emptied first, then filled with the cost and nothing more. With a cost of 3 in one sin the
    // pool holds 3, so one reservation leaves 0 and a second cannot be paid.
    b->logic_for_setup().res.fill(0);
    for (const auto& [sin, amount] : ego->cost) b->logic_for_setup().res[static_cast<size_t>(Sin::index(sin))] = amount;

    ASSERT_TRUE(h().press(die_button(b, first)));
    h().step();  // the new cards are laid out on the next frame
    ASSERT_TRUE(h().press(card_for(b, first->unit->ego())));
    EXPECT_EQ(first->skill, first->unit->ego());
    const auto& [sin0, amount0] = ego->cost.front();
    Label* count = dynamic_cast<Label*>(b->res_row->find("Res_" + sin0)->find("Count"));
    // The count drops as soon as the card is chosen, before any turn is played.
    EXPECT_EQ(count->text(), "0") << amount0;

    ASSERT_TRUE(h().press(die_button(b, other)));
    // The E.G.O is the last card, so the length of the list is also its number. Only the card's
    // state is read here, not pressed, so no step is needed for the layout.
    const int ego_card = static_cast<int>(b->card_skills().size());
    ASSERT_NE(card(b, ego_card), nullptr);
    EXPECT_TRUE(card(b, ego_card)->disabled());

    ASSERT_TRUE(h().press(die_button(b, first)));
    h().step();  // the new cards are laid out on the next frame
    ASSERT_TRUE(h().press(card_for(b, first->options[0])));
    ASSERT_TRUE(h().press(die_button(b, other)));
    // Choosing an ordinary skill on the first die gives the cost back, and the other unit's card,
    // still under the same number, opens again.
    EXPECT_FALSE(card(b, ego_card)->disabled());
    Label* again = dynamic_cast<Label*>(b->res_row->find("Res_" + sin0)->find("Count"));
    EXPECT_EQ(again->text(), std::to_string(amount0));
}

TEST_F(BattleTest, NumberKeysPickCardsAndSpaceResolves) {
    Battle* b = open_battle();
    ASSERT_NE(b, nullptr);
    Slot* s = b->selected_die();
    ASSERT_NE(s, nullptr);
    h().press_key(SDLK_2);
    EXPECT_EQ(s->skill, s->options[1]);
    // A unit may have no defense skill; its card would be the third, after the two options.
    if (Skill* d = s->unit->defense()) {
        h().press_key(SDLK_3);
        EXPECT_EQ(s->skill, d);
        EXPECT_EQ(s->target, nullptr);  // a guard or an evade aims at nothing
    }
    // Going back from defense to an attack proves that a planned die can be replanned freely with
    // keys alone.
    h().press_key(SDLK_1);
    EXPECT_EQ(s->skill, s->options[0]);
    h().press_key(SDLK_9);  // no card of that number
    EXPECT_EQ(s->skill, s->options[0]);
    h().press_key(SDLK_SPACE);
    EXPECT_FALSE(b->planning_open());
    EXPECT_EQ(shown(b->cards), 0u);
    EXPECT_TRUE(b->clash_button->disabled());
    // planning input is ignored while the turn plays
    Slot* before = b->selected_die();
    h().press_key(SDLK_a);
    // The selection is compared with the one from just before the key, as it need not be the die
    // the test began with.
    EXPECT_EQ(b->selected_die(), before);
}

TEST_F(BattleTest, TurnWithoutAlliedDiceSelectsNothingAndStillResolves) {
    game().new_tower_run();
    // Opened directly, without the fixture's `open_battle`, because the allies must be staggered
    // before the first turn hands out dice.
    ASSERT_TRUE(h().open(ScreenId::Battle));
    Battle* b = battle();
    ASSERT_NE(b, nullptr);
    // the fight is set up; the first turn has not begun yet
    for (Unit* u : b->logic_for_setup().allies) u->stagger_turns = 2;
    for (int i = 0; i < 600 && !b->planning_open(); ++i) h().step();
    ASSERT_TRUE(b->planning_open());
    EXPECT_TRUE(b->battle().ally_slots().empty());
    EXPECT_EQ(b->selected_die(), nullptr);
    EXPECT_EQ(shown(b->cards), 0u);
    EXPECT_EQ(b->info->visible_text(), "");
    ASSERT_TRUE(h().press(b->clash_button));
    EXPECT_FALSE(b->planning_open());
    // The press only starts the turn, so the counter still reads 1; it has moved on once planning
    // opens again.
    EXPECT_EQ(b->battle().turn, 1);
    run_until_planning();
    // The screen is looked up again because it may have changed while the turn ran.
    b = battle();
    ASSERT_NE(b, nullptr);
    EXPECT_GE(b->battle().turn, 2);
}

TEST_F(BattleTest, SpeedButtonCyclesAndWorksWhileBusy) {
    Battle* b = open_battle();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(h().press(b->clash_button));
    ASSERT_FALSE(b->planning_open());
    ASSERT_TRUE(h().press(b->speed_button));
    EXPECT_EQ(b->playback_speed(), 2.0);
    EXPECT_EQ(b->speed_button->text(), "2x");
    h().press(b->speed_button);
    EXPECT_EQ(b->speed_button->text(), "4x");
    // A second of animation lasts a quarter of a second at 4x. The next press wraps round to 1x.
    EXPECT_DOUBLE_EQ(b->scaled(1.0), 0.25);
    h().press(b->speed_button);
    EXPECT_EQ(b->speed_button->text(), "1x");
}

TEST_F(BattleTest, InfoListsTheThreatsNoAllyMeets) {
    Battle* b = open_battle(RoomType::elite);
    ASSERT_NE(b, nullptr);
    Slot* s = b->selected_die();
    ASSERT_NE(s, nullptr);
    // Works out the expected number from the fight itself: enemy attacks aimed at the selected
    // unit, less those some allied die both targets and will clash with. Aiming alone is not
    // enough to count as met.
    auto unopposed = [&] {
        int n = 0;
        for (Slot* es : b->battle().enemy_slots()) {
            if (es->target_unit != s->unit || !es->skill || !es->skill->is_attack()) continue;
            bool met = false;
            for (Slot* as : b->battle().ally_slots())
                if (as->target == es && b->battle().will_clash(*as)) met = true;
            if (!met) ++n;
        }
        return n;
    };
    // Every threat is accounted for, by name or in the count of the rest, and the words stay
    // inside their panel.
    auto lines = [&] {
        // Reads the number back from the panel. A line naming one threat adds 1, "...and 3 more"
        // adds 3 and a line starting "2 attack" adds 2, so those three lines would give 6.
        const std::string text(b->info->visible_text());
        EXPECT_LE(b->info->content_height(), b->info->size().y + 1) << text;
        int n = 0;
        size_t from = 0;
        while (from < text.size()) {
            size_t end = text.find('\n', from);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(from, end - from);
            from = end + 1;
            if (line.find("will hit unopposed.") == std::string::npos) continue;
            int rest = 0;
            // `sscanf` returns 1 as soon as the number is read and does not report whether the
            // words after it match, which is why the line was first searched for its closing
            // phrase.
            if (std::sscanf(line.c_str(), "...and %d more", &rest) == 1 ||
                std::sscanf(line.c_str(), "%d attack", &rest) == 1)
                n += rest;
            else
                ++n;
        }
        return n;
    };
    const int before = unopposed();
    EXPECT_EQ(lines(), before);
    // meet one threat head on: aim the selected die at a die aimed at its unit
    for (Slot* es : b->battle().enemy_slots()) {
        if (es->target_unit != s->unit) continue;
        h().step();  // the new cards are laid out on the next frame
        ASSERT_TRUE(h().press(card_for(b, s->options[0]->is_attack() ? s->options[0] : s->options[1])));
        if (!s->skill || !s->skill->is_attack()) GTEST_SKIP() << "no attack drawn";
        ASSERT_TRUE(h().press(die_button(b, s)));
        // The target is set in the logic behind the screen's back, so the panel shows it only
        // after the refresh.
        b->logic_for_setup().set_target(*s, es);
        b->refresh_all();
        if (b->battle().will_clash(*s)) {
            EXPECT_EQ(unopposed(), before - 1);
            EXPECT_EQ(lines(), unopposed());
        }
        // One met threat is enough; a second would break the comparison with `before - 1`.
        break;
    }
}

TEST_F(BattleTest, GiftsChipCountsAndListsTheGifts) {
    game().new_tower_run();
    std::vector<std::string> keys;
    // Takes whichever two gifts the table lists first, so the test does not depend on particular
    // names.
    for (const auto& [key, gift] : Db::GIFTS.items()) {
        (void)gift;
        if (keys.size() < 2) keys.push_back(key);
    }
    ASSERT_EQ(keys.size(), 2u);
    // Set before the battle opens, since the chip is read without any refresh afterwards.
    game().gifts = keys;
    Battle* b = open_battle();
    ASSERT_NE(b, nullptr);
    Node* chip = h().find("Gifts");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(dynamic_cast<Label*>(chip->find("Value"))->text(), "2");
    const Json& g0 = Db::GIFTS[keys[0]];
    const Json& g1 = Db::GIFTS[keys[1]];
    // One line per gift, in the order the run holds them.
    EXPECT_EQ(chip->tooltip(), rec_str(g0, "name") + " — " + rec_str(g0, "desc") + "\n" + rec_str(g1, "name") + " — " +
                                   rec_str(g1, "desc"));
}

TEST_F(BattleTest, HintFillsTheSearchPlanAsAPlanThePlayerCanChange) {
    Battle* b = open_battle(RoomType::elite);
    ASSERT_NE(b, nullptr);
    ASSERT_FALSE(b->hint_button->disabled());
    // A copy of the generator's state before the hint, to be compared after it.
    const Rng before = b->battle().rng;
    // Pixels in the sins' colours in the band the allied arrows bow through, before and after.
    auto sin_pixels = [&] {
        // The step brings the screen up to date and the render draws it; without both, the pixels
        // would belong to an earlier frame.
        h().step();
        h().render();
        int n = 0;
        for (int y = 380; y < 500; y += 3)
            for (int x = 100; x < 1700; x += 3) {
                const Rgba p = h().pixel(x, y);
                for (std::string_view sin : Sin::ALL) {
                    const Rgba c = UI::col(Sin::color(sin));
                    // A tolerance of 0.06 is about 15 levels out of 255, enough for blending at an
                    // edge. The break counts a pixel once even if two colours are close.
                    if (std::fabs(p.r - c.r) < 0.06f && std::fabs(p.g - c.g) < 0.06f && std::fabs(p.b - c.b) < 0.06f) {
                        ++n;
                        break;
                    }
                }
            }
        return n;
    };
    const int unplanned = sin_pixels();
    h().press_key(SDLK_h);
    EXPECT_GT(sin_pixels(), unplanned + 50) << "the hinted aims are drawn as arrows";
    std::vector<Slot*> mine = b->battle().ally_slots();
    ASSERT_FALSE(mine.empty());
    std::vector<std::pair<Skill*, Slot*>> hinted;
    for (Slot* s : mine) {
        ASSERT_NE(s->skill, nullptr) << "every die is planned";
        // Defense or E.G.O may be null in this list, but the planned skill was just asserted not
        // to be, so a null entry cannot match.
        const std::vector<Skill*> cards = {s->options[0], s->options[1], s->unit->defense(), s->unit->ego()};
        EXPECT_NE(std::find(cards.begin(), cards.end(), s->skill), cards.end()) << "a card of the die";
        if (s->skill->is_attack()) {
            ASSERT_NE(s->target, nullptr);
            EXPECT_FALSE(s->target->unit->is_ally);
        }
        hinted.emplace_back(s->skill, s->target);
    }
    // The fight's own generator is untouched, and asking again gives the same plan.
    Rng a = before, c = b->battle().rng;
    // Both sides are copies, so drawing from them leaves the fight's generator where it was. Equal
    // next values mean the search drew its numbers elsewhere.
    EXPECT_EQ(a.next_u64(), c.next_u64());
    ASSERT_TRUE(h().press(b->hint_button));
    for (size_t i = 0; i < mine.size(); ++i) {
        EXPECT_EQ(mine[i]->skill, hinted[i].first);
        EXPECT_EQ(mine[i]->target, hinted[i].second);
    }
    // The hint shows as the player's own plan: the selected die's card is marked and can be changed.
    ASSERT_TRUE(h().press(die_button(b, mine[0])));
    EXPECT_EQ(b->selected_die(), mine[0]);
    // Worked out before the key changes the skill. If the hint chose defense or E.G.O, this is the
    // first option and the key is 1; if it chose the first option, it is the second and the key is
    // 2.
    Skill* other = mine[0]->skill == mine[0]->options[0] ? mine[0]->options[1] : mine[0]->options[0];
    h().press_key(mine[0]->skill == mine[0]->options[0] ? SDLK_2 : SDLK_1);
    EXPECT_EQ(mine[0]->skill, other);
    EXPECT_NE(b->info->visible_text(), "");
    ASSERT_TRUE(h().press(b->clash_button));
    EXPECT_FALSE(b->planning_open());
    EXPECT_TRUE(b->hint_button->disabled());
    h().press_key(SDLK_h);  // ignored while the turn plays
    EXPECT_EQ(mine[0]->skill, other);
}
