/*
 * Runs the team screen headless by pressing its named nodes, then compares what the labels show
 * with the game state and, for some choices, with the profile file. Most tests follow one path:
 * fill the game's owned, custom or equipped IDs, open the screen, step a column or press a button,
 * and read the result. The filling comes before the opening, so the screen is built from that
 * state. Two tests go on to the map and check that the run received the team and the difficulty
 * chosen here.
 */
#include "screens/team.hpp"
#include "combat/db.hpp"
#include "content/roster.hpp"
#include "screen_fixture.hpp"
#include "screens/editor/editor.hpp"
#include "tree/button.hpp"
#include "tree/rich_text.hpp"
#include "tree/widgets.hpp"

#include <fstream>
#include <sstream>

namespace {

/// A custom ID of `sinner` made from its base record under a new name.
Json custom_record(const std::string& sinner, const std::string& name) {
    // This is a copy, so the shared roster record stays untouched. Every field but the name and
    // the look is still the base ID's.
    Json rec = Roster::ids()[Roster::base_id(sinner)];
    rec["name"] = name;
    rec["look"] = Json::object();
    return rec;
}

Json read_profile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions off, a missing or broken file gives a discarded value instead of a throw, so
    // a caller can test for it with is_discarded().
    return Json::parse(ss.str(), nullptr, false);
}

}  // namespace

class TeamTest : public ScreenTest {
protected:
    TeamScreen* open_team() {
        // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void. If
        // another screen is up the cast gives null, which is why the tests check the result before
        // going on.
        EXPECT_TRUE(h().open(TeamScreen::SCREEN));
        h().run_for(0.5);
        return dynamic_cast<TeamScreen*>(h().stage().screen());
    }
    // Needs the team screen open with a column for this sinner: the label found is used at once,
    // with no null check.
    std::string index_text(const std::string& s) { return h().find_as<Label>("Index_" + s)->text(); }
    std::string id_name(const std::string& s) { return h().find_as<Label>("IdName_" + s)->text(); }
    void press_step(const std::string& s, int d) {
        // Only the sign of d counts: a negative one presses Prev_, anything else Next_. A failed
        // ASSERT leaves this helper only, and the calling test runs on.
        ASSERT_TRUE(h().press((d < 0 ? "Prev_" : "Next_") + s));
        h().step(2);
    }
};

TEST_F(TeamTest, OnlyTheBaseIdShowsOneOfOneAndSteppingKeepsItAndSaves) {
    ASSERT_NE(open_team(), nullptr);
    EXPECT_EQ(index_text("koi"), "1 / 1");
    EXPECT_EQ(id_name("koi"), rec_str(Roster::ids()["koi_base"], "name"));
    // With a single ID both directions wrap onto the same entry, so the label must stay at 1 / 1.
    for (int d : {+1, -1}) {
        press_step("koi", d);
        EXPECT_EQ(index_text("koi"), "1 / 1");
        EXPECT_EQ(game().equipped_id("koi"), "koi_base");
        // Read back after each press, so the equipped ID must already be on disk without any
        // separate save.
        Json saved = read_profile(game().save_path);
        ASSERT_FALSE(saved.is_discarded());
        EXPECT_EQ(rec_str(rec_obj(saved, "equipped"), "koi"), "koi_base");
    }
}

TEST_F(TeamTest, SteppingWrapsBothWaysThroughBaseOwnedAndCustomIds) {
    // Two owned IDs, one custom ID and the base make the four entries counted below.
    game().owned = {"melody_butcher", "melody_ghost"};
    game().custom["custom_melody_1"] = custom_record("melody", "Lamp Eater");
    auto* team = open_team();
    ASSERT_NE(team, nullptr);
    const auto ids = game().ids_for("melody");
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(index_text("melody"), "1 / 4");
    EXPECT_FALSE(h().find("EditLook_melody")->visible());

    // Forwards through every entry and around to the base ID again.
    for (size_t i = 1; i <= ids.size(); ++i) {
        press_step("melody", +1);
        // The remainder gives the wrap: step 1 expects ids[1] and "2 / 4", while step 4 expects
        // ids[0] and "1 / 4".
        const std::string want = ids[i % ids.size()];
        EXPECT_EQ(game().equipped_id("melody"), want);
        EXPECT_EQ(index_text("melody"), std::to_string(i % ids.size() + 1) + " / 4");
    }
    // Back from the base ID lands on the custom ID, marked and editable.
    press_step("melody", -1);
    EXPECT_EQ(game().equipped_id("melody"), "custom_melody_1");
    EXPECT_EQ(id_name("melody"), std::string("Lamp Eater") + TeamScreen::CUSTOM_MARK);
    EXPECT_EQ(index_text("melody"), "4 / 4");
    EXPECT_TRUE(h().find("EditLook_melody")->visible());
    EXPECT_EQ(team->focus(), "melody");
}

TEST_F(TeamTest, SteppingBackFromBaseWithoutCustomIdsLandsOnLastOwned) {
    game().owned = {"melody_ghost"};
    // Owned IDs of all sinners share one list, so the records are filtered by their sinner field.
    // The base is left out because it is offered without being owned.
    for (const auto& [k, v] : Roster::ids().items())
        if (rec_str(v, "sinner") == "yaksovic" && k != "yaksovic_base") game().owned.push_back(k);
    auto* team = open_team();
    ASSERT_NE(team, nullptr);
    const auto ids = game().ids_for("yaksovic");
    // With the base alone, a step back would land on the base again and prove nothing.
    ASSERT_GE(ids.size(), 2u);
    press_step("yaksovic", -1);
    EXPECT_EQ(game().equipped_id("yaksovic"), ids.back());
    EXPECT_FALSE(h().find("EditLook_yaksovic")->visible());
    EXPECT_EQ(team->focus(), "yaksovic");
}

TEST_F(TeamTest, AnEquippedCustomIdThatWasDeletedShowsTheBaseAtPositionOne) {
    game().custom["custom_scarlet_1"] = custom_record("scarlet", "Red Hour");
    game().equipped["scarlet"] = "custom_scarlet_1";
    // The equipped entry still names the erased key, so the screen has to fall back to the base by
    // itself.
    game().custom.erase("custom_scarlet_1");
    ASSERT_NE(open_team(), nullptr);
    EXPECT_EQ(index_text("scarlet"), "1 / 1");
    EXPECT_EQ(id_name("scarlet"), rec_str(Roster::ids()["scarlet_base"], "name"));
    EXPECT_FALSE(h().find("EditLook_scarlet")->visible());
}

TEST_F(TeamTest, PressingAColumnShowsThatSinnersDetails) {
    auto* team = open_team();
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(team->focus(), "melody");
    EXPECT_EQ(h().find_as<Label>("DetailName")->text(), "MELODY");
    // A press on the figure, not on a button, still reaches the card.
    Rect r = h().find("Figure_velvet")->global_rect();
    h().click_at(r.position() + r.size() * 0.5f);
    h().step();
    EXPECT_EQ(team->focus(), "velvet");
    EXPECT_EQ(h().find_as<Label>("DetailName")->text(), "VELVET");
    EXPECT_EQ(h().find_as<Label>("DetailIdName")->text(), rec_str(Roster::ids()["velvet_base"], "name"));
}

TEST_F(TeamTest, DetailLinesFollowWhatTheIdHas) {
    Json full = Roster::ids()["melody_base"];
    // The base record must have all three parts, or finding their marks in the full text could not
    // be expected.
    ASSERT_FALSE(rec_obj(full, "defense").empty());
    ASSERT_FALSE(rec_obj(full, "ego").empty());
    ASSERT_FALSE(rec_arr(full, "passives").empty());
    full["flavor"] = "Quiet now.";
    const std::string all = TeamScreen::detail_text(full);
    for (const char* part : {"SLASH ", "PIERCE ", "BLUNT ", "S1 \u00b7", "DEF \u00b7", "E.G.O \u00b7", "PASSIVE \u00b7",
                             "[i]", "Quiet now."})
        EXPECT_NE(all.find(part), std::string::npos) << part;

    // Absence comes in several forms: an empty object, a missing key, an empty array and an empty
    // string. Each must drop its line.
    Json bare = full;
    bare["defense"] = Json::object();
    bare.erase("ego");
    bare["passives"] = Json::array();
    bare["flavor"] = "";
    const std::string some = TeamScreen::detail_text(bare);
    for (const char* part : {"DEF \u00b7", "E.G.O \u00b7", "PASSIVE", "[i]"})
        EXPECT_EQ(some.find(part), std::string::npos) << part;
    // The skills were not removed, so their lines must survive.
    EXPECT_NE(some.find("S3 \u00b7"), std::string::npos);

    // The same through the screen: a custom ID without those parts, focused by stepping.
    game().custom["custom_melody_1"] = bare;
    ASSERT_NE(open_team(), nullptr);
    // The custom ID is the last entry, so one step back from the base reaches it.
    press_step("melody", -1);
    const std::string shown(h().find_as<RichText>("DetailText")->visible_text());
    EXPECT_EQ(shown.find("DEF \u00b7"), std::string::npos);
    EXPECT_EQ(shown.find("PASSIVE"), std::string::npos);
    EXPECT_NE(shown.find("S1 \u00b7"), std::string::npos);
}

TEST_F(TeamTest, ClimbStartsATowerRunWithTheEquippedIdsAndOpensTheMap) {
    game().owned = {"melody_ghost"};
    ASSERT_NE(open_team(), nullptr);
    press_step("melody", +1);
    ASSERT_EQ(game().equipped_id("melody"), "melody_ghost");
    ASSERT_TRUE(h().press("Climb"));
    h().run_for(0.6);
    EXPECT_EQ(game().mode, Mode::tower);
    // The party has one unit per sinner in roster order: the stepped ID comes first, and yaksovic,
    // never stepped, brings the base.
    ASSERT_EQ(game().party.size(), Roster::ORDER.size());
    EXPECT_EQ(game().party[0]->id, "melody_ghost");
    EXPECT_EQ(game().party[1]->id, "yaksovic_base");
    ASSERT_NE(h().stage().screen(), nullptr);
    EXPECT_EQ(h().stage().screen()->name(), "MapScreen");
}

TEST_F(TeamTest, TokensChipShowsTheProfilesTokens) {
    game().tokens = 4321;
    ASSERT_NE(open_team(), nullptr);
    auto* chip = h().find("Tokens");
    ASSERT_NE(chip, nullptr);
    // Searched inside the chip, so a "Value" label elsewhere on the screen cannot be picked up.
    EXPECT_EQ(chip->find_as<Label>("Value")->text(), "4321");
}

TEST_F(TeamTest, EditLookOpensTheEditorForTheCustomIdAndTheEditorComesBack) {
    game().custom["custom_nekomata_1"] = custom_record("nekomata", "Bell Thief");
    // Equipped directly, so this column opens on its custom ID with no stepping, while melody's
    // stays on the base and hides its button.
    game().equipped["nekomata"] = "custom_nekomata_1";
    ASSERT_NE(open_team(), nullptr);
    EXPECT_FALSE(h().find("EditLook_melody")->visible());
    ASSERT_TRUE(h().find("EditLook_nekomata")->visible());
    ASSERT_TRUE(h().press("EditLook_nekomata"));
    h().run_for(0.5);
    // The editor opens on the ID whose look was asked for.
    auto* editor = dynamic_cast<EditorScreen*>(h().stage().screen());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->key(), "custom_nekomata_1");
    ASSERT_TRUE(h().press("Back"));
    h().step(2);
    EXPECT_EQ(h().stage().screen()->name(), "TeamScreen");
}

TEST_F(TeamTest, TheDifficultyIsChosenBeforeTheClimbAndRemembered) {
    ASSERT_NE(open_team(), nullptr);
    ASSERT_NE(h().find("Difficulty_standard"), nullptr);
    EXPECT_EQ(game().difficulty, Difficulty::standard);
    EXPECT_EQ(h().find_as<Label>("DifficultyNote")->text(), Difficulties::blurb(Difficulty::standard));
    // The chosen level is lit in the accent colour, the others are not.
    auto centre_red = [&](const char* name) {
        // A step and a fresh render come first, so the pixel shows the state after the latest
        // press. It is taken halfway across and 80% down: a button at (100, 40) sized 200 by 50 is
        // read at (200, 80).
        h().step();
        h().render();
        const Rect r = h().find(name)->global_rect();
        return h().pixel(static_cast<int>(r.x + r.w * 0.5f), static_cast<int>(r.y + r.h * 0.8f)).r;
    };
    // The two buttons are compared with each other, not with a fixed colour. The margin keeps a
    // tiny difference from passing as lit.
    EXPECT_GT(centre_red("Difficulty_standard"), centre_red("Difficulty_cruel") + 0.03f);

    ASSERT_TRUE(h().press("Difficulty_cruel"));
    h().step(2);
    EXPECT_EQ(game().difficulty, Difficulty::cruel);
    EXPECT_EQ(h().find_as<Label>("DifficultyNote")->text(), Difficulties::blurb(Difficulty::cruel));
    EXPECT_GT(centre_red("Difficulty_cruel"), centre_red("Difficulty_standard") + 0.03f);
    EXPECT_EQ(read_profile(game().save_path)["difficulty"], "cruel") << "saved as soon as it is chosen";

    ASSERT_TRUE(h().press("Climb"));
    h().run_for(0.6);
    EXPECT_EQ(game().mode, Mode::tower);
    EXPECT_EQ(game().difficulty, Difficulty::cruel);
    // Setting the room by hand avoids playing up to the guardian. The expected health comes from
    // the same tables at floor 1 on cruel, so the check holds when the numbers are rebalanced.
    game().room = RoomType::guardian;
    EXPECT_EQ(game().current_enemies().front()->max_hp,
              Db::floor_enemies(Db::FLOORS, 1, Difficulty::cruel).front()->max_hp);

    // Back on the team screen the last choice is offered again.
    ASSERT_NE(open_team(), nullptr);
    EXPECT_EQ(h().find_as<Label>("DifficultyNote")->text(), Difficulties::blurb(Difficulty::cruel));
}
