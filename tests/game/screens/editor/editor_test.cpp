/*
 * Checks the look editor against a small library of empty folders, so a test decides for itself
 * which options a row offers. The editor is opened on a fresh build or on a stored custom ID, and
 * the look is changed through buttons or direct calls. Results are read from the editor, its
 * labels or the saved record. The data folder has no puppet rig, so the tests judge the look data
 * and not a drawn figure. Edits stay inside the editor until a save, which several tests rely on.
 */
#include "screens/editor/editor.hpp"
#include "art/puppet.hpp"
#include "content/roster.hpp"
#include "screen_fixture.hpp"
#include "tree/button.hpp"
#include "tree/text_field.hpp"
#include "tree/widgets.hpp"
#include "ui_fixture.hpp"

#include <fstream>

namespace {

/// A data folder with an item library made in code: folders are the catalog entries.
struct ItemLibrary : KitDataDir {
    // Creating a folder also creates its parents and accepts one that exists, so entries can be
    // added in any order.
    void item(const std::string& slot, const std::string& name) const {
        std::filesystem::create_directories(path / "art/items" / slot / name);
    }
    // Weapons have one folder for both hands, so a knife added here is offered for arm_f and arm_b
    // alike.
    void weapon(const std::string& name) const { std::filesystem::create_directories(path / "art/weapons" / name); }
    void sinners(const Json& entries) const {
        std::filesystem::create_directories(path / "art");
        // The stream is a temporary, so the file is written out and closed by the end of this
        // statement, before an editor can read it.
        std::ofstream(path / "art/sinners.json") << entries.dump();
    }
};

// The base look behind most expectations here: shirt, cap, a knife in arm_f and a buckler in
// arm_b. These names are not in the library unless a test adds them, so a worn item can lie
// outside the options of its row.
const Json MELODY_LOOK = {{"melody",
                           {{"items", {"hair_front/bob", "top/shirt", "head/cap"}},
                            {"weapons", {{"arm_f", "knife"}, {"arm_b", "buckler"}}},
                            {"tints", {{"hair_front", "a0673a"}, {"hair_back", "a0673a"}}},
                            {"skin", "e8c9ae"}}}};

}  // namespace

// Gives each test its own library, already holding the base look; a test adds the items it needs
// before opening the editor.
class EditorTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        lib_ = std::make_unique<ItemLibrary>();
        lib_->sinners(MELODY_LOOK);
    }
    void TearDown() override {
        // The base fixture goes first, so the data folder still exists while the base is being
        // taken down.
        ScreenTest::TearDown();
        lib_.reset();
    }

    /// Opens the editor on the current build.
    EditorScreen* forge() {
        // A build that is already there is kept, so a test can choose another Sinner or set
        // build.look first and then call this. Only an empty build is replaced by Melody's.
        if (game().build.empty()) game().new_builder_run("melody");
        return open("");
    }
    /// Opens the editor on a custom ID of Melody stored under `key`.
    EditorScreen* edit(const std::string& key, const Json& look = Json::object()) {
        // The record is a copy of the base ID with another name and look. It is written straight
        // into the game, so the editor meets it as something saved earlier.
        Json rec = Roster::ids()["melody_base"];
        rec["name"] = "Lamp Eater";
        rec["look"] = look;
        game().custom[key] = rec;
        return open(key);
    }
    EditorScreen* open(const std::string& key) {
        EXPECT_TRUE(h().open(ScreenRequest(EditorScreen::SCREEN, key)));
        h().run_for(0.4);
        return dynamic_cast<EditorScreen*>(h().stage().screen());
    }
    // This is the display text, such as "Shirt", while current() gives the stored name "shirt".
    std::string value(const std::string& slot) { return h().find_as<Label>("Value_" + slot)->text(); }
    // An empty stage gives an empty string, so a comparison fails instead of following a null
    // pointer.
    std::string screen_name() { return h().stage().screen() ? h().stage().screen()->name() : ""; }

    std::unique_ptr<ItemLibrary> lib_;
};

TEST_F(EditorTest, ADollLookStartsFromTheResolvedPuppetLook) {
    game().new_builder_run("melody");
    game().build.look = {{"hair", "bob"}, {"coat", "5b7fd6"}};  // a doll look: no items
    auto* ed = forge();
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->forging());
    const Json& look = ed->look();
    // This flag makes the list of items complete: it takes the place of the inherited items
    // instead of adding to them. Without it, an item removed in the editor would come back from
    // the base look.
    EXPECT_TRUE(rec_bool(look, "replace_items"));
    EXPECT_EQ(look["items"], Json({"hair_front/bob", "top/shirt", "head/cap"}));
    EXPECT_EQ(rec_str(rec_obj(look, "weapons"), "arm_b"), "buckler");
    EXPECT_EQ(ed->skin(), "e8c9ae");
    EXPECT_EQ(ed->hair(), "a0673a");
    EXPECT_EQ(value("top"), "Shirt");
    EXPECT_EQ(value("arm_f"), "Knife");
    // A build is saved as a new ID, so the button says SAVE ID and there is neither Delete nor
    // Back.
    EXPECT_NE(h().find_text("SAVE ID"), nullptr);
    EXPECT_EQ(h().find("Delete"), nullptr);
    EXPECT_EQ(h().find("Back"), nullptr);
    // No rig in this data folder: the card stays empty, and a pose button does nothing.
    EXPECT_EQ(ed->preview(), nullptr);
    EXPECT_EQ(h().find("PreviewHolder")->child_count(), 0u);
    EXPECT_TRUE(h().press("Pose_attack"));
}

TEST_F(EditorTest, AMissingCatalogOffersOnlyTheEmptyValue) {
    auto* ed = forge();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->options("top"), std::vector<std::string>{""});
    // Opening the editor does not force the value into the options: the inherited shirt stays
    // until the first step.
    EXPECT_EQ(ed->current("top"), "shirt");
    // The first pass leaves the unlisted shirt for the empty value. The second steps back within a
    // list of one and wraps onto the same entry.
    for (int d : {+1, -1}) {
        ed->step("top", d);
        h().step();
        EXPECT_EQ(ed->current("top"), "") << d;
        EXPECT_EQ(value("top"), "\u2014");
        // The label alone could hide a leftover, so the look itself must hold no item of the slot.
        for (const Json& item : ed->look()["items"]) EXPECT_NE(Puppet::slot_of(item.get<std::string>()), "top");
    }
    // The inherited item is gone for good: the layer replaces every inherited item.
    EXPECT_TRUE(rec_bool(ed->look(), "replace_items"));
}

TEST_F(EditorTest, SteppingWalksTheOptionsAndWraps) {
    // The cloak is added before the coat, yet the options come out in name order.
    lib_->item("outer", "b_cloak");
    lib_->item("outer", "a_coat");
    lib_->item("top", "shirt");
    lib_->item("top", "vest");
    auto* ed = forge();
    ASSERT_NE(ed, nullptr);
    struct Case {
        const char* slot;
        int d;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"outer", +1, {"a_coat", "b_cloak", "", "a_coat"}},  // optional: empty, a, b, empty
        {"outer", -1, {"", "b_cloak", "a_coat", ""}},
        {"top", +1, {"vest", "shirt", "vest"}},  // required: no empty value
    };
    // The cases share one editor, so each starts where the one before ended. The first leaves
    // outer on a_coat, the second entry, so the first step back gives the empty value and the next
    // wraps to b_cloak.
    for (const auto& c : cases) {
        for (const std::string& want : c.seen) {
            ASSERT_TRUE(h().press((c.d < 0 ? "Prev_" : "Next_") + std::string(c.slot)));
            h().step();
            EXPECT_EQ(ed->current(c.slot), want) << c.slot << " " << c.d;
        }
    }
    // An optional row has the empty value in front of its items, and a required row lists its
    // items alone.
    EXPECT_EQ(ed->options("outer"), (std::vector<std::string>{"", "a_coat", "b_cloak"}));
    EXPECT_EQ(ed->options("top"), (std::vector<std::string>{"shirt", "vest"}));
}

TEST_F(EditorTest, AValueOutsideTheOptionsStepsToTheFirstOrSecondToLast) {
    lib_->item("shoes", "boots");
    lib_->item("shoes", "clogs");
    lib_->item("shoes", "sandals");
    for (int d : {+1, -1}) {
        // A new run in each pass puts the slippers back, since the step has replaced them.
        game().new_builder_run("melody");
        game().build.look = {{"items", {"shoes/slippers"}}};
        auto* ed = forge();
        ASSERT_NE(ed, nullptr);
        ASSERT_EQ(ed->current("shoes"), "slippers");
        ed->step("shoes", d);
        // The results match an index of -1 for a value that is not listed. Forward, -1 + 1 is 0,
        // the boots; back, -1 - 1 is -2, which wraps in a list of three to 1, the clogs.
        EXPECT_EQ(ed->current("shoes"), d > 0 ? "boots" : "clogs");
    }
}

TEST_F(EditorTest, EarsAndTailsFollowTheHairColour) {
    lib_->item("head", "cat_ears");
    lib_->item("head", "beret");
    lib_->item("back", "fox_tail");
    auto* ed = forge();
    ASSERT_NE(ed, nullptr);
    // Looks the tint up anew on each call, so it follows the edits between the checks.
    auto tint = [&](const char* slot) { return rec_str(rec_obj(ed->look(), "tints"), slot); };

    // Putting on ears copies the current hair colour into the tint of their slot, with no colour
    // chosen for them.
    ed->set_slot("head", "cat_ears");
    EXPECT_EQ(tint("head"), "a0673a");
    ed->set_slot("back", "fox_tail");
    EXPECT_EQ(tint("back"), "a0673a");
    // One hair swatch must recolour both hair slots and also the ears and tail already worn.
    ASSERT_TRUE(h().press("Hair_c0392b"));
    h().step();
    EXPECT_EQ(ed->hair(), "c0392b");
    EXPECT_EQ(tint("hair_front"), "c0392b");
    EXPECT_EQ(tint("hair_back"), "c0392b");
    EXPECT_EQ(tint("head"), "c0392b");
    EXPECT_EQ(tint("back"), "c0392b");
    // A beret is not hair, so the tint left by the ears has to go with them; otherwise the hat
    // would take the hair colour. The tail keeps its own.
    ed->set_slot("head", "beret");
    EXPECT_FALSE(rec_obj(ed->look(), "tints").contains("head"));
    EXPECT_EQ(tint("back"), "c0392b");
}

TEST_F(EditorTest, SwatchesSetColoursAndMarkTheChosenOne) {
    auto* ed = forge();
    ASSERT_NE(ed, nullptr);
    ASSERT_TRUE(h().press("Skin_7d5336"));
    h().step();
    EXPECT_EQ(ed->skin(), "7d5336");
    // Both swatches are looked up after the step, so the test does not hold on to buttons from
    // before the press.
    auto* on = h().find_as<Button>("Skin_7d5336");
    auto* off = h().find_as<Button>("Skin_ffffff");
    // The chosen swatch is marked by its border, 3 wide against 1 for the others.
    EXPECT_FLOAT_EQ(on->box(Button::NORMAL).border_left, 3.0f);
    EXPECT_FLOAT_EQ(off->box(Button::NORMAL).border_left, 1.0f);
    EXPECT_EQ(on->tooltip(), "#7d5336");
}

TEST_F(EditorTest, AnEmptyOffHandStoresAnEmptyWeaponName) {
    lib_->weapon("knife");
    auto* ed = forge();
    ASSERT_NE(ed, nullptr);
    ASSERT_EQ(ed->current("arm_b"), "buckler");
    // The off-hand may be empty and so offers the empty value; the main hand may not.
    EXPECT_EQ(ed->options("arm_b"), (std::vector<std::string>{"", "knife"}));
    EXPECT_EQ(ed->options("arm_f"), (std::vector<std::string>{"knife"}));
    ed->set_slot("arm_b", "");
    const Json& weapons = rec_obj(ed->look(), "weapons");
    // The key must stay, holding an empty name. If it were removed, resolving the look would bring
    // back the buckler of the base.
    ASSERT_TRUE(weapons.contains("arm_b"));
    EXPECT_EQ(weapons["arm_b"], "");
    // What the puppet would draw: the empty name overrides the base look's off-hand.
    Json resolved = Puppet::resolve_look("melody", "", ed->look());
    // The fallback "missing" tells an absent key from a stored empty name, which would otherwise
    // both read as empty.
    EXPECT_EQ(rec_str(rec_obj(resolved, "weapons"), "arm_b", "missing"), "");
}

TEST_F(EditorTest, ValueTexts) {
    // Each underscore becomes a space, so two in a row give two spaces. Words get a capital first
    // letter and small letters after it, as RED_scarf shows, and an empty name is shown as a dash.
    const std::pair<const char*, const char*> cases[] = {
        {"long_coat", "Long Coat"}, {"", "\u2014"}, {"cap", "Cap"}, {"RED_scarf", "Red Scarf"}, {"a__b", "A  B"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(EditorScreen::value_text(in), out) << in;
}

TEST_F(EditorTest, SavingAForgedBuildEquipsIt) {
    auto* ed = forge();
    ASSERT_NE(ed, nullptr);
    auto* field = h().find_as<TextField>("NameField");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(field->placeholder(), EditorScreen::NAME_PLACEHOLDER);
    field->insert("A name that runs well past the twenty-eight limit");
    // Text put in at the caret is cut at the limit instead of being refused as a whole.
    EXPECT_EQ(field->text().size(), static_cast<size_t>(EditorScreen::NAME_LIMIT));
    field->set_text("Moth Lantern");
    ed->set_skin("b07a52");
    ASSERT_TRUE(h().press("Save"));
    h().step(2);
    const std::string key = game().equipped_id("melody");
    ASSERT_TRUE(game().custom.contains(key)) << key;
    EXPECT_EQ(rec_str(game().custom[key], "name"), "Moth Lantern");
    EXPECT_EQ(rec_str(rec_obj(game().custom[key], "look"), "skin"), "b07a52");
    // Saving uses the build up, so the same build cannot be saved a second time.
    EXPECT_TRUE(game().build.empty());
    EXPECT_EQ(screen_name(), "TeamScreen");
}

TEST_F(EditorTest, DeleteTakesTwoPresses) {
    ASSERT_NE(edit("custom_melody_1"), nullptr);
    EXPECT_NE(h().find_text("SAVE CHANGES"), nullptr);
    ASSERT_TRUE(h().press("Delete"));
    h().step();
    // The first press only asks for confirmation through the button's own text; the ID is still
    // there until the second.
    EXPECT_EQ(h().find_as<Button>("Delete")->text(), EditorScreen::CONFIRM_TEXT);
    EXPECT_TRUE(game().custom.contains("custom_melody_1"));
    ASSERT_TRUE(h().press("Delete"));
    h().step(2);
    EXPECT_FALSE(game().custom.contains("custom_melody_1"));
    EXPECT_EQ(screen_name(), "TeamScreen");
}

TEST_F(EditorTest, OnePressOfDeleteAndBackKeepsTheIdUntouched) {
    const Json saved_look = {{"items", {"top/vest"}}, {"skin", "d9a27c"}};
    auto* ed = edit("custom_melody_1", saved_look);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(h().find_as<TextField>("NameField")->text(), "Lamp Eater");
    ASSERT_TRUE(h().press("Delete"));
    // The skin is changed after the first press, so Back has both an unconfirmed delete and an
    // unsaved edit to drop.
    ed->set_skin("ffffff");
    ASSERT_TRUE(h().press("Back"));
    h().step(2);
    ASSERT_TRUE(game().custom.contains("custom_melody_1"));
    // The whole look is compared, so whatever the editor fills in on opening must not reach the
    // stored record either.
    EXPECT_EQ(game().custom["custom_melody_1"]["look"], saved_look);
    EXPECT_EQ(screen_name(), "TeamScreen");
}

TEST_F(EditorTest, SavingChangesRenamesAndRedresses) {
    auto* ed = edit("custom_melody_1");
    ASSERT_NE(ed, nullptr);
    h().find_as<TextField>("NameField")->set_text("Blue Hour");
    ed->set_hair("3f9e8f");
    ed->save();
    h().step(2);
    // The record is read under the old key: saving an edited ID changes its name but not where it
    // is stored.
    const Json& rec = game().custom["custom_melody_1"];
    EXPECT_EQ(rec_str(rec, "name"), "Blue Hour");
    EXPECT_EQ(rec_str(rec_obj(rec_obj(rec, "look"), "tints"), "hair_front"), "3f9e8f");
}

TEST_F(EditorTest, UnsafeNamesNeverReachTheLook) {
    // Three of the four items are no plain slot and name: one climbs out of its folder, one is an
    // absolute path and one has a backslash. Only shoes/boots may remain.
    const Json hostile = {{"items", {"top/../../etc", "shoes/boots", "/abs/x", "head/a\\b"}},
                          {"weapons", {{"arm_f", "../knife"}, {"arm_b", ""}}}};
    auto* ed = edit("custom_melody_1", hostile);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->look()["items"], Json({"shoes/boots"}));
    // A refused weapon loses its key as well, since an empty name would mean an empty hand and
    // hide the base weapon.
    EXPECT_FALSE(rec_obj(ed->look(), "weapons").contains("arm_f"));
    ed->set_slot("top", "../up");
    EXPECT_EQ(ed->current("top"), "");
}

TEST_F(EditorTest, RandomizeStaysInsideTheOptions) {
    lib_->item("head", "cat_ears");
    lib_->item("top", "vest");
    lib_->weapon("knife");
    auto* ed = forge();
    ASSERT_NE(ed, nullptr);
    for (int round = 0; round < 8; ++round) {
        ed->randomize();
        for (const auto& [slot, label] : EditorScreen::SLOTS) {
            // Rows without a folder offer only the empty value, so there the random choice has to
            // be empty.
            const auto opts = ed->options(slot);
            EXPECT_NE(std::find(opts.begin(), opts.end(), ed->current(slot)), opts.end()) << slot;
        }
        // A required row with one option leaves nothing to chance: the shirt is not in the library
        // and must give way to the vest.
        EXPECT_EQ(ed->current("top"), "vest");
        EXPECT_EQ(ed->current("arm_f"), "knife");
        const bool ears = ed->current("head") == "cat_ears";
        // The head tint must exist exactly when the ears are worn, so a round without them has to
        // remove what an earlier round set.
        EXPECT_EQ(rec_obj(ed->look(), "tints").contains("head"), ears);
    }
    // Reset returns to the starting look, and so the shirt comes back although it is not among the
    // options.
    ed->reset();
    EXPECT_EQ(ed->current("top"), "shirt");
    EXPECT_EQ(ed->skin(), "e8c9ae");
}

TEST_F(EditorTest, TheNameFieldTakesTypingBackspaceSelectionAndPaste) {
    ASSERT_NE(edit("custom_melody_1"), nullptr);
    auto* field = h().find_as<TextField>("NameField");
    // The press gives the field the keyboard focus, which the keys and typing below depend on.
    ASSERT_TRUE(h().press(field));
    h().press_key(SDLK_END);
    // The two backspaces turn "Lamp Eater" into "Lamp Eat", and typing "mp" then gives "Lamp
    // Eatmp".
    h().press_key(SDLK_BACKSPACE);
    h().press_key(SDLK_BACKSPACE);
    h().type_text("mp");
    EXPECT_EQ(field->text(), "Lamp Eatmp");
    // Everything is selected first, so the typed text replaces the name instead of being added to
    // it.
    h().press_key(SDLK_a, KMOD_LCTRL);
    h().type_text("Ash");
    EXPECT_EQ(field->text(), "Ash");
    clipboard_set(" and a very long tail of words");
    h().press_key(SDLK_v, KMOD_LCTRL);
    // The paste lands behind "Ash" and the joined text is cut, so the expected value is cut from
    // the whole text and not from the clipboard part.
    const std::string want = std::string("Ash and a very long tail of words").substr(0, EditorScreen::NAME_LIMIT);
    EXPECT_EQ(field->text(), want);
    ASSERT_TRUE(h().press("Save"));
    h().step(2);
    EXPECT_EQ(rec_str(game().custom["custom_melody_1"], "name"), want);
}

TEST_F(EditorTest, AForgedIdShowsOnTheTeamScreenAsCustom) {
    // The build is made for another Sinner beforehand, and forge() leaves it alone because it is
    // not empty.
    game().new_builder_run("koi");
    auto* ed = forge();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->sinner(), "koi");
    h().find_as<TextField>("NameField")->set_text("Rain Cutter");
    ASSERT_TRUE(h().press("Save"));
    h().run_for(0.5);
    ASSERT_EQ(screen_name(), "TeamScreen");
    EXPECT_EQ(h().find_as<Label>("IdName_koi")->text(), "Rain Cutter  \u270e");
    // The forged ID joins the list of its Sinner behind the base one, and the column shows it at
    // once because saving equipped it.
    EXPECT_EQ(h().find_as<Label>("Index_koi")->text(), "2 / 2");
    EXPECT_TRUE(h().find("EditLook_koi")->visible());
}
