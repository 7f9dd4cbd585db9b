/*
 * Checks the screen that follows a battle: its titles, rewards, heal notes, exit door and the ways
 * on from it. Instead of fighting, a test starts a run and then writes the floor, room and result
 * of a settled battle into game() through open_after, which opens the screen. That order matters,
 * since the run must exist before its outcome is set, and a flag such as the exit door goes in
 * between. The results are read from named nodes and, after a press, from game() and the next
 * screen. Two longer tests open the map, the interlude and the look editor directly.
 */
#include "screens/interlude.hpp"
#include "combat/db.hpp"
#include "combat/unit.hpp"
#include "content/floor_map.hpp"
#include "content/forge.hpp"
#include "content/roster.hpp"
#include "screen_fixture.hpp"
#include "screens/editor/editor.hpp"
#include "screens/map/map.hpp"
#include "tree/button.hpp"

#include <cstdio>
#include <functional>

namespace {

// A missing node gives an empty string, so a comparison with expected words fails with a message
// instead of reading through a null pointer.
std::string text_of(Node* n) { return n ? std::string(n->visible_text()) : std::string(); }

}  // namespace

class InterludeTest : public ScreenTest {
protected:
    /// A settled battle: the run is set up by the caller, then the room, floor and result.
    Interlude* open_after(RoomType room, int floor, Outcome result = Outcome::win) {
        game().floor_num = floor;
        game().room = room;
        game().last_result = result;
        // The figure that the spoils tests expect to see as "+31 cinders".
        game().last_cinders = 31;
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion returns without a value and
        // cannot be used in a function that returns a pointer. The callers assert on the returned
        // pointer instead.
        EXPECT_TRUE(h().open(ScreenId::Interlude));
        h().run_for(0.4);
        return h().find_as<Interlude>("Interlude");
    }
    void hold_every_gift() {
        // Cleared first so that no gift is held twice. With every key of Db::GIFTS held there is
        // nothing left to offer, and the interlude shows its continue button in place of the
        // choices.
        game().gifts.clear();
        for (auto it = Db::GIFTS.begin(); it != Db::GIFTS.end(); ++it) game().gifts.push_back(it.key());
    }
};

TEST_F(InterludeTest, ALostBattleShowsTheEndViewInEachMode) {
    struct Case {
        bool builder;
        const char* title;
        const char* line;
    } cases[] = {
        {false, "THE CLIMB ENDS", "Your team fell on floor 3, Lantern Hall. Tokens earned are yours to keep."},
        {true, "THE BUILD IS LOST", "Koi fell on floor 3 before finding a way out."},
    };
    for (const Case& c : cases) {
        if (c.builder)
            game().new_builder_run("koi");
        else
            game().new_tower_run();
        // A guardian room in both modes: a win here would bring a heal note and a way up, so their
        // absence below comes from the loss.
        ASSERT_NE(open_after(RoomType::guardian, 3, Outcome::lose), nullptr);
        EXPECT_EQ(text_of(h().find("Title")), c.title);
        EXPECT_EQ(text_of(h().find("Line")), c.line);
        EXPECT_EQ(h().find("HealNote"), nullptr);
        EXPECT_EQ(h().find("Continue"), nullptr);
        EXPECT_EQ(h().find("Choices"), nullptr);
        EXPECT_NE(h().find("BackToTitle"), nullptr);
        EXPECT_EQ(text_of(h().find("Tokens")), "Tokens: " + std::to_string(game().tokens));
    }
    // Pressed after the loop, so it acts on the end view of the last case, the builder run;
    // leaving it must clear the run's map.
    h().press("BackToTitle");
    h().step(1);
    EXPECT_TRUE(game().map.empty());
}

TEST_F(InterludeTest, TheTowerWonOnTheLastFloor) {
    game().new_tower_run();
    ASSERT_NE(open_after(RoomType::boss, 10), nullptr);
    EXPECT_EQ(text_of(h().find("Title")), "THE TOWER IS YOURS");
    EXPECT_EQ(text_of(h().find("Line")), "All 10 floors cleared. The Gloamwright's clock stops.");
    EXPECT_EQ(h().find("Choices"), nullptr);
    // Opening the final view must not hand out a gift by itself.
    EXPECT_EQ(game().gifts.size(), 0u);
}

TEST_F(InterludeTest, SpoilsNameTheFloorsTokens) {
    // Floor 4 is won at a guardian and pays 10 tokens; floor 5 is won at a boss and pays 50. The
    // cinders are the same in both, as open_after sets them.
    const std::pair<int, const char*> cases[] = {{4, "+31 cinders  \u00b7  +10 tokens"},
                                                 {5, "+31 cinders  \u00b7  +50 tokens"}};
    for (const auto& [floor, spoils] : cases) {
        game().new_tower_run();
        ASSERT_NE(open_after(floor == 5 ? RoomType::boss : RoomType::guardian, floor), nullptr);
        EXPECT_EQ(text_of(h().find("Spoils")), spoils);
        EXPECT_EQ(text_of(h().find("Title")), "FLOOR " + std::to_string(floor) + " CLEARED");
    }
    game().new_tower_run();
    // A plain fight does not clear the floor, so the same floor 4 shows cinders with no token
    // part.
    open_after(RoomType::fight, 4);
    EXPECT_EQ(text_of(h().find("Spoils")), "+31 cinders");
}

TEST_F(InterludeTest, EveryGiftHeldGoesStraightToContinue) {
    for (RoomType room : {RoomType::guardian, RoomType::elite}) {
        game().new_tower_run();
        hold_every_gift();
        ASSERT_NE(open_after(room, 2), nullptr);
        EXPECT_EQ(h().find("Choices"), nullptr) << room_key(room);
        auto* b = h().find_as<Button>("Continue");
        ASSERT_NE(b, nullptr);
        // The label follows the room: a guardian's win leads up a floor, an elite's back to the
        // same map.
        EXPECT_EQ(b->text(), room == RoomType::guardian ? "CLIMB THE STAIRS" : "BACK TO THE MAP");
    }
}

TEST_F(InterludeTest, PickingAGiftThenClimbingTheStairs) {
    game().new_tower_run();
    ASSERT_NE(open_after(RoomType::guardian, 2), nullptr);
    EXPECT_EQ(text_of(h().find("HealNote")), "Climbing the stairs heals 20% HP; the fallen stand back up.");
    Node* row = h().find("Choices");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->child_count(), 3u);
    // The middle of the three cards, so that a handler which took the first or the last one
    // whatever was pressed would fail the name check.
    auto* card = dynamic_cast<Button*>(row->child(1));
    ASSERT_NE(card, nullptr);
    // Copied before the press, because the press leads on to the map and the card belongs to the
    // screen being left.
    const std::string picked = card->name();
    h().press(card);
    h().run_for(0.5);
    ASSERT_EQ(game().gifts.size(), 1u);
    // The run stores a gift's key while the card carries its name, so the key is looked up in
    // Db::GIFTS to compare the two.
    EXPECT_EQ("Card:" + rec_str(rec_obj(Db::GIFTS, game().gifts[0]), "name"), picked);
    EXPECT_EQ(game().floor_num, 3);
    EXPECT_NE(h().find("MapScreen"), nullptr);
}

TEST_F(InterludeTest, BackToTheMapKeepsTheFloor) {
    game().new_tower_run();
    // Leaves no choice to make, so "Continue" is there to press.
    hold_every_gift();
    ASSERT_NE(open_after(RoomType::fight, 2), nullptr);
    h().press("Continue");
    h().run_for(0.5);
    EXPECT_EQ(game().floor_num, 2);
    EXPECT_NE(h().find("MapScreen"), nullptr);
}

TEST_F(InterludeTest, BuilderEliteOffersAsIfTwoFloorsHigher) {
    game().new_builder_run("melody");
    // Copied before the screen opens, so that both start from the same random state. The interlude
    // for floor 3 must then draw the same offers, in the same order, as Forge::offers does for
    // floor 3 + 2 = 5. An extra draw from the run's generator before the offers would break the
    // match.
    Rng copy = game().rng;
    ASSERT_NE(open_after(RoomType::elite, 3), nullptr);
    std::vector<Json> expected = Forge::offers(game().build, 5, copy);
    Node* row = h().find("Choices");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->child_count(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(row->child(i)->name(), "Card:" + rec_str(expected[i], "title"));
    EXPECT_EQ(h().find("HealNote"), nullptr);

    // An upgrade taken after an elite goes back to the map on the same floor.
    const Build before = game().build;
    h().press(row->child(0));
    h().run_for(0.5);
    // The first offer must have altered the build itself, not merely closed the choices.
    EXPECT_NE(game().build, before);
    EXPECT_EQ(game().floor_num, 3);
    EXPECT_NE(h().find("MapScreen"), nullptr);
}

TEST_F(InterludeTest, BuilderFightOffersUpgradesSometimes) {
    int offered = 0;
    const int runs = 40;
    for (int i = 0; i < runs; ++i) {
        game().new_builder_run("koi");
        open_after(RoomType::fight, 2);
        if (h().find("Choices"))
            ++offered;
        else
            EXPECT_EQ(text_of(h().find("Continue")), "BACK TO THE MAP");
    }
    // runs / 3 is 13 in integer division, so 14 to 39 offers out of 40 pass. The wide range allows
    // for chance while ruling out both "hardly ever" and "after every fight".
    EXPECT_GT(offered, runs / 3);
    EXPECT_LT(offered, runs);
}

TEST_F(InterludeTest, ExitDoorOnlyAfterAGuardianWithTheDoorOpen) {
    struct Case {
        RoomType room;
        bool door;
        bool shown;
    } cases[] = {{RoomType::guardian, true, true}, {RoomType::guardian, false, false}, {RoomType::elite, true, false}};
    for (const Case& c : cases) {
        game().new_builder_run("scarlet");
        // Set after the new run and before the screen opens. The third case keeps the flag on in
        // an elite room, to show that the flag alone does not bring the door.
        game().exit_door = c.door;
        ASSERT_NE(open_after(c.room, 9), nullptr);
        // The upgrade choice comes before the door, so it has to be skipped first.
        h().press("Skip");
        h().run_for(0.1);
        EXPECT_EQ(h().find("ExitDoor") != nullptr, c.shown) << room_key(c.room) << c.door;
        if (c.shown) {
            // Reads the button's second line of text by its place in the layout, so a change to
            // how the button is nested needs a change here. The number is 9 + 1.
            EXPECT_EQ(text_of(h().find("KeepClimbing")->child(0)->child(1)), "On to floor 10 (boss).");
            h().press("KeepClimbing");
            h().run_for(0.5);
            EXPECT_EQ(game().floor_num, 10);
            // Climbing on uses up the open door; it must not carry over to floor 10.
            EXPECT_FALSE(game().exit_door);
        }
    }
}

TEST_F(InterludeTest, TakingTheExitDoorForgesTheBuild) {
    game().new_builder_run("velvet");
    game().exit_door = true;
    // Counted before the door is taken: opening the editor must not yet add the build to the
    // custom list.
    const size_t customs = game().custom.size();
    ASSERT_NE(open_after(RoomType::guardian, 6), nullptr);
    h().press("Skip");
    h().run_for(0.1);
    ASSERT_NE(h().find("ExitDoor"), nullptr);
    h().press("ExitDoor");
    h().run_for(0.5);
    // The run is over and its map gone, yet the build checked further down has to remain, as the
    // editor works on it.
    EXPECT_TRUE(game().map.empty());
    // The look editor opens on the run's build and forges it.
    auto* editor = dynamic_cast<EditorScreen*>(h().stage().screen());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->forging());
    EXPECT_EQ(game().custom.size(), customs);
    EXPECT_FALSE(game().build.empty());
    EXPECT_EQ(h().find("Interlude"), nullptr);
}

TEST_F(InterludeTest, TopOfTheTowerInBuilderMode) {
    game().new_builder_run("nekomata");
    // The last floor is asked of the game, so this test holds if the tower's height changes.
    ASSERT_NE(open_after(RoomType::boss, game().floor_total()), nullptr);
    EXPECT_EQ(text_of(h().find("Title")), "THE TOP OF THE TOWER");
    EXPECT_NE(h().find("BuildPanel"), nullptr);
    EXPECT_NE(h().find("Forge"), nullptr);
}

TEST_F(InterludeTest, HealNoteByModeAndFloor) {
    struct Case {
        bool builder;
        int floor;
        const char* note;
    } cases[] = {
        {true, 2, "Climbing the stairs heals 35% HP."},
        {true, 5, "Climbing the stairs heals 100% HP."},
        {false, 2, "Climbing the stairs heals 20% HP; the fallen stand back up."},
    };
    for (const Case& c : cases) {
        if (c.builder)
            game().new_builder_run("yaksovic");
        else
            game().new_tower_run();
        // The room must fit the floor: floor 5 is opened as a boss win, which heals a builder
        // fully, and floor 2 as a guardian win, which heals 35%.
        ASSERT_NE(open_after(game().is_boss_floor(c.floor) ? RoomType::boss : RoomType::guardian, c.floor), nullptr);
        EXPECT_EQ(text_of(h().find("HealNote")), c.note);
    }
}

TEST_F(InterludeTest, AFloorPlayedFromMapToBattleToInterludeAndUpTheStairs) {
    game().new_tower_run();
    // Fixes the rooms by column so that the path is known whichever node is chosen: a fight, two
    // treasures, then the guardian.
    for (MapNode& n : game().map.nodes) {
        if (n.col == 1)
            n.type = RoomType::fight;
        else if (n.col == 2 || n.col == 3)
            n.type = RoomType::treasure;
    }
    // Enters the first room open from the current node and returns its id, or -1 after a recorded
    // failure when the map is not showing.
    auto walk = [&] {
        const int id = game().map.choices().front();
        auto* m = h().find_as<MapScreen>("MapScreen");
        EXPECT_NE(m, nullptr);
        if (!m) return -1;
        h().press(m->room_button(id));
        h().run_for(0.7);
        return id;
    };
    auto settle_win = [&] {
        h().run_for(0.5);
        EXPECT_EQ(h().find("MapScreen"), nullptr);  // the battle screen took over
        // Reports the win directly instead of playing the battle out, then opens the interlude by
        // hand.
        game().on_battle_end(Outcome::win);
        h().open(ScreenId::Interlude);
        h().run_for(0.4);
        // Take no gift: the continue button or the skip button leads on.
        if (!h().press("Continue")) h().press("Skip");
        h().run_for(0.6);
    };

    ASSERT_TRUE(h().open(ScreenId::Map));
    h().run_for(0.6);
    const int fight = walk();
    EXPECT_EQ(game().room, RoomType::fight);
    settle_win();
    ASSERT_NE(h().find("MapScreen"), nullptr);
    // The position is still the fight's node: the floor's map was kept, and with no new floor
    // reached there is no banner.
    EXPECT_EQ(game().map.cur, fight);
    EXPECT_EQ(h().find("FloorBanner"), nullptr);
    // Passes the two treasure columns, 2 and 3, each left by its own "Continue"; the next walk
    // then enters the guardian's room.
    for (int i = 0; i < 2; ++i) {
        walk();
        h().press("Continue");
        h().run_for(0.3);
    }
    walk();
    EXPECT_EQ(game().room, RoomType::guardian);
    settle_win();
    EXPECT_EQ(game().floor_num, 2);
    ASSERT_NE(h().find("MapScreen"), nullptr);
    // A new floor starts again at node 0 and announces itself with the banner.
    EXPECT_EQ(game().map.cur, 0);
    EXPECT_NE(h().find("FloorBanner"), nullptr);
}

TEST_F(InterludeTest, EveryBuildSummaryShowsTheNumbersTheUnitFightsWith) {
    // A builder unit whose numbers all differ from its record's: the solo HP, a speed passive and
    // levels won on the climb.
    struct Case {
        const char* screen;
        const char* summary;
        std::function<void()> open;
    } cases[] = {
        {"map", "BuildSummary", [&] { EXPECT_TRUE(h().open(ScreenId::Map)); }},
        {"interlude", "BuildSummary",
         [&] {
             game().floor_num = 4;
             game().room = RoomType::fight;
             game().last_result = Outcome::win;
             EXPECT_TRUE(h().open(ScreenId::Interlude));
         }},
        {"look editor, forging", "Summary",
         [&] {
             // Ends the run before the editor opens, so the editor forges what the run left; the
             // build and the party must outlast this call, as the checks below read both.
             game().end_run();
             EXPECT_TRUE(h().open(ScreenRequest(EditorScreen::SCREEN, "")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        game().new_builder_run("koi");
        Json quick;
        for (const Json& p : Forge::PASSIVES)
            if (rec_str(p, "name") == "Quick Feet") quick = Json{{"kind", "passive"}, {"passive", p}};
        // A null Json counts as empty, so a renamed passive stops the test here and is not
        // silently left out.
        ASSERT_FALSE(quick.empty());
        game().apply_offer(quick);
        game().add_levels(2);
        // Read after the passive and the levels are applied. The unit must still differ from these
        // values, which shows that such gains are kept outside the build record: speed is one
        // higher at both ends and the level two higher.
        const int record_hp = static_cast<int>(game().build.hp);
        const int record_lo = static_cast<int>(game().build.speed[0]);
        const int record_hi = static_cast<int>(game().build.speed[1]);
        c.open();
        h().run_for(0.4);
        const std::string sum = text_of(h().find(c.summary));
        int hp = 0, lo = 0, hi = 0, level = 0;
        // The summary's own line, not the interlude's "HP now" above it.
        const size_t at = sum.find("\nHP ");
        ASSERT_NE(at, std::string::npos) << sum;
        // at + 1 steps over the newline so that the scan starts at "HP". The result is 4 when all
        // four numbers were read; \xc2\xb7 is the middle dot in UTF-8.
        ASSERT_EQ(
            std::sscanf(sum.c_str() + at + 1, "HP %d \xc2\xb7 Speed %d-%d \xc2\xb7 Level %d", &hp, &lo, &hi, &level), 4)
            << sum;
        ASSERT_FALSE(game().party.empty());
        const Unit& u = *game().party.front();
        EXPECT_EQ(hp, u.max_hp);
        EXPECT_GT(hp, record_hp);
        EXPECT_EQ(lo, record_lo + 1);
        EXPECT_EQ(hi, record_hi + 1);
        EXPECT_EQ(level, u.level);
        EXPECT_EQ(level, static_cast<int>(game().build.level) + 2);
    }
}

TEST_F(InterludeTest, ABuilderInterludeSpeaksToItsOneSinner) {
    struct Case {
        RoomType room;
        Outcome result;
        bool door;
    } cases[] = {{RoomType::elite, Outcome::win, false},
                 {RoomType::guardian, Outcome::win, false},
                 {RoomType::guardian, Outcome::win, true},
                 {RoomType::guardian, Outcome::lose, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(room_key(c.room)) + (c.result == Outcome::win ? " won" : " lost") +
                     (c.door ? " at the door" : ""));
        game().new_builder_run("koi");
        if (c.door) {
            game().exit_door = true;
            // Together with the flag above, this opens the interlude at the door view straight
            // away, with no upgrade to skip.
            game().run_at = RunAt::door;
        }
        ASSERT_NE(open_after(c.room, 3, c.result), nullptr);
        std::string words;
        h().stage().screen()->walk([&words](Node& n) {
            // Hidden nodes are left out, as the player does not see their words. The newline keeps
            // the end of one text and the start of the next from joining into a false match.
            if (n.is_visible_in_tree()) words += std::string(n.visible_text()) + "\n";
        });
        EXPECT_NE(words.find("Koi"), std::string::npos) << words;
        // The search is case-sensitive and matches parts of words, hence both spellings of some.
        // "fallen" would catch the tower mode's heal note turning up in a builder run.
        for (const char* w : {"Everyone", "everyone", "Party", "party", "team", "yourselves", "fallen"})
            EXPECT_EQ(words.find(w), std::string::npos) << w << "\n" << words;
    }
}
