// The look editor over the game's own item library: every row steps through real items, and what
// is dressed is what the saved ID wears on the team screen and in battle.

#include "art/puppet.hpp"
#include "art/puppet_rect.hpp"
#include "combat/unit.hpp"
#include "content/roster.hpp"
#include "puppet_data_fixture.hpp"
#include "screen_fixture.hpp"
#include "screens/editor/editor.hpp"
#include "tree/button.hpp"
#include "tree/widgets.hpp"
#include "ui/ui_views.hpp"

#include <algorithm>

namespace {

// Searches depth first, starting with the node itself, and gives null when there is no puppet
// below it. Null input is accepted, so a find() result can be passed straight in.
PuppetRect* first_puppet(Node* n) {
    if (!n) return nullptr;
    if (auto* p = dynamic_cast<PuppetRect*>(n)) return p;
    for (size_t i = 0; i < n->child_count(); ++i)
        if (PuppetRect* p = first_puppet(n->child(i))) return p;
    return nullptr;
}

// Items are stored as slot and name in one string, such as "top/vest", so the caller must pass the
// slot prefix too. The look needs an items key, because a const lookup cannot add a missing one.
bool wears(const Json& look, const std::string& item) {
    const Json& items = look["items"];
    return std::find(items.begin(), items.end(), Json(item)) != items.end();
}

std::vector<std::string> all_slots() {
    std::vector<std::string> out;
    for (const auto& s : EditorScreen::SLOTS) out.emplace_back(s.first);
    for (const auto& s : EditorScreen::WEAPON_SLOTS) out.emplace_back(s.first);
    return out;
}

}  // namespace

// Runs the editor over generated puppet data that lasts for one test.
class EditorPuppetTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        data_ = std::make_unique<GeneratedPuppets>();
    }
    void TearDown() override {
        // The base fixture is taken down before the puppet data is freed, the reverse of SetUp, so
        // the data outlives whatever the base still holds.
        ScreenTest::TearDown();
        data_.reset();
    }
    /// Opens the editor on the custom ID `key`, or on the run's build.
    EditorScreen* open_editor(const std::string& key = "") {
        EXPECT_TRUE(h().open(ScreenRequest(EditorScreen::SCREEN, key)));
        h().run_for(0.4);
        return dynamic_cast<EditorScreen*>(h().stage().screen());
    }
    std::string value(const std::string& slot) { return h().find_as<Label>("Value_" + slot)->text(); }

    std::unique_ptr<GeneratedPuppets> data_;
};

// Follows one look along its whole path: dressed in the editor, saved under a key, worn on the
// team screen and in battle, then reopened and saved again.
TEST_F(EditorPuppetTest, EveryRowStepsRealItemsAndTheSavedIdWearsThem) {
    game().new_builder_run("koi");
    EditorScreen* ed = open_editor();
    ASSERT_NE(ed, nullptr);
    ASSERT_NE(ed->preview(), nullptr);

    // Walk every row through all its options with the › button; each one shows and dresses.
    std::map<std::string, std::string> chosen;
    for (const std::string& slot : all_slots()) {
        SCOPED_TRACE(slot);
        const auto opts = ed->options(slot);
        ASSERT_GE(opts.size(), 4u);
        // As many presses as options make one full round. With four options and a start on the
        // third, the presses show the fourth, first, second and third.
        for (size_t i = 0; i < opts.size(); ++i) {
            ASSERT_TRUE(h().press("Next_" + slot));
            h().step();
            const std::string v = ed->current(slot);
            EXPECT_EQ(value(slot), EditorScreen::value_text(v));
            // The preview is fetched again after each press, so the check does not depend on the
            // node surviving a change of look.
            auto* pr = dynamic_cast<PuppetRect*>(ed->preview());
            ASSERT_NE(pr, nullptr) << v;
            // Empty is a valid choice in an optional row, and it leaves nothing to look for on the
            // puppet.
            if (v.empty()) continue;
            // The puppet keeps weapons apart from clothing, under "w_" plus the slot, so arm_f is
            // found as w_arm_f. Clothing is looked up in the items of the look.
            if (EditorScreen::is_weapon_slot(slot))
                EXPECT_TRUE(pr->puppet->weapons.count("w_" + slot)) << v;
            else
                EXPECT_TRUE(wears(pr->puppet->look, slot + "/" + v)) << v;
        }
        // Leave each row on an item the Sinner's own look does not have: its last option.
        while (ed->current(slot) != opts.back()) {
            ASSERT_TRUE(h().press("Next_" + slot));
            h().step();
        }
        chosen[slot] = opts.back();
    }
    ASSERT_TRUE(h().press("Hair_a77ad6"));
    ASSERT_TRUE(h().press("Skin_d9a27c"));
    h().step();
    ASSERT_TRUE(h().press("Save"));
    h().step(2);

    // The save picks the key itself, so the test asks which ID the Sinner now has equipped instead
    // of assuming a name.
    const std::string key = game().equipped_id("koi");
    ASSERT_TRUE(game().custom.contains(key));
    const Json look = rec_obj(game().custom[key], "look");
    for (const auto& [slot, v] : chosen) {
        if (EditorScreen::is_weapon_slot(slot))
            EXPECT_EQ(rec_str(rec_obj(look, "weapons"), slot), v) << slot;
        else
            EXPECT_TRUE(wears(look, slot + "/" + v)) << slot << "/" << v;
    }
    // Hair colour is stored per slot under tints, while skin is a single value on the look itself.
    EXPECT_EQ(rec_str(rec_obj(look, "tints"), "hair_front"), "a77ad6");
    EXPECT_EQ(rec_str(look, "skin"), "d9a27c");

    // The team screen and the battle show the figure that was dressed.
    ASSERT_EQ(h().stage().screen()->name(), "TeamScreen");
    PuppetRect* on_team = first_puppet(h().find("Column_koi"));
    ASSERT_NE(on_team, nullptr);
    // The battle figure is built straight from the saved record, so no battle has to be started.
    auto unit = Unit::from_id(key, game().custom[key]);
    auto in_battle = UIViews::unit_view(*unit, Vec2(150, 220));
    auto* battle_puppet = dynamic_cast<PuppetRect*>(in_battle.get());
    ASSERT_NE(battle_puppet, nullptr);
    for (PuppetRect* p : {on_team, battle_puppet}) {
        for (const auto& [slot, v] : chosen)
            if (!EditorScreen::is_weapon_slot(slot)) {
                EXPECT_TRUE(wears(p->puppet->look, slot + "/" + v)) << slot;
            }
        EXPECT_EQ(rec_str(p->puppet->look, "skin"), "d9a27c");
    }

    // EDIT LOOK opens on what was saved, and saving again re-dresses the ID.
    ASSERT_TRUE(h().press("EditLook_koi"));
    h().run_for(0.4);
    ed = dynamic_cast<EditorScreen*>(h().stage().screen());
    ASSERT_NE(ed, nullptr);
    // Not forging means the editor holds a stored ID, so the save below rewrites the record under
    // the same key instead of making another.
    EXPECT_FALSE(ed->forging());
    for (const auto& [slot, v] : chosen) EXPECT_EQ(ed->current(slot), v) << slot;
    // The row stood on its last option and has at least four, so one press is sure to give a
    // different top.
    ASSERT_TRUE(h().press("Next_top"));
    const std::string top = ed->current("top");
    ASSERT_TRUE(h().press("Save"));
    h().step(2);
    EXPECT_TRUE(wears(rec_obj(game().custom[key], "look"), "top/" + top));
}

TEST_F(EditorPuppetTest, RandomizeDressesEveryRequiredSlot) {
    game().new_builder_run("nekomata");
    EditorScreen* ed = open_editor();
    ASSERT_NE(ed, nullptr);
    // One random look could fill the required slots by luck, so the check is repeated over twelve.
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(h().press("Randomize"));
        h().step();
        for (const std::string& slot : all_slots())
            if (!EditorScreen::is_optional(slot)) {
                EXPECT_FALSE(ed->current(slot).empty()) << slot;
            }
        auto* pr = dynamic_cast<PuppetRect*>(ed->preview());
        ASSERT_NE(pr, nullptr);
        EXPECT_EQ(rec_str(pr->puppet->look["tints"], "hair_back"), ed->hair());
    }
}

TEST_F(EditorPuppetTest, AnOldCustomIdWithoutItemsShowsItsSinnersBaseLook) {
    // A copy of a base record supplies the fields a custom ID needs, and only the name, flag and
    // look are changed.
    Json rec = Roster::ids()["velvet_base"];
    rec["name"] = "Old Oath";
    rec["custom"] = true;
    rec["look"] = {{"top", "coat"}, {"c1", "5b7fd6"}};  // a doll look from before the puppets
    game().custom["custom_velvet_1"] = rec;
    // Resolving with the Sinner alone gives the base look, which the old record has to fall back
    // on for both items and weapons.
    const Json base = Puppet::resolve_look("velvet");
    auto view = UIViews::id_view("custom_velvet_1", rec, Vec2(190, 280));
    auto* pr = dynamic_cast<PuppetRect*>(view.get());
    ASSERT_NE(pr, nullptr);
    EXPECT_EQ(pr->puppet->look["items"], base["items"]);
    EXPECT_EQ(pr->puppet->look["weapons"], base["weapons"]);

    EditorScreen* ed = open_editor("custom_velvet_1");
    ASSERT_NE(ed, nullptr);
    ASSERT_NE(ed->preview(), nullptr);
    // The editor starts from the same fallback, so the top it reports must be one of the base
    // items.
    EXPECT_TRUE(wears(base, "top/" + ed->current("top"))) << ed->current("top");
}

TEST_F(EditorPuppetTest, PoseButtonsStrikeThePoseAndReturnToIdle) {
    game().new_builder_run("scarlet");
    EditorScreen* ed = open_editor();
    ASSERT_NE(ed, nullptr);
    for (const char* pose : {"attack", "dash", "hurt"}) {
        auto* pr = dynamic_cast<PuppetRect*>(ed->preview());
        ASSERT_NE(pr, nullptr);
        // Vertex positions of all meshes are laid end to end in mesh order. The comparison below
        // walks them in that order with one running index, so it relies on the meshes and their
        // vertex counts staying the same.
        std::vector<Vec2> rest;
        for (PuppetMesh* m : pr->puppet->meshes()) rest.insert(rest.end(), m->pos.begin(), m->pos.end());
        ASSERT_TRUE(h().press(std::string("Pose_") + pose));
        h().run_for(0.2);
        EXPECT_EQ(pr->puppet->cur_pose, pose);
        // The skin is updated by hand so that the positions read next belong to the pose of this
        // moment.
        pr->puppet->update_skin();
        float moved = 0;
        size_t i = 0;
        // The largest distance moved by a single vertex is enough, since a pose may leave much of
        // the body in place.
        for (PuppetMesh* m : pr->puppet->meshes())
            for (Vec2 v : m->pos) moved = std::max(moved, (v - rest[i++]).length());
        EXPECT_GT(moved, 100.0f) << pose;  // rig units: a stance, not a twitch
        // By 0.8 seconds after the press the pose must have ended by itself, and the next pass can
        // take its rest positions from idle.
        h().run_for(0.6);
        EXPECT_EQ(pr->puppet->cur_pose, "idle") << pose;
    }
}
