/*
 * Builds the look editor's two columns and carries an edit from a button press to the stored ID.
 * The constructor loads the ID or build, takes a working look from it and cleans it, reads the
 * catalogs, builds the widgets and then calls refresh to fill them. Buttons change look_ through
 * the setters in editor_pickers.cpp, and refresh redraws values, swatches, preview and summary
 * from it. An empty key_ means a build is being forged, which decides the data source, the buttons
 * and what save does. Once leaving_ is set, save, back and press_delete do nothing more.
 */
#include "screens/editor/editor.hpp"

#include "art/puppet.hpp"
#include "art/puppet_rect.hpp"
#include "combat/unit.hpp"
#include "content/roster.hpp"
#include "run/game.hpp"
#include "tree/containers.hpp"
#include "ui/app.hpp"
#include "ui/ui.hpp"
#include "ui/ui_views.hpp"

namespace {

const Rgba SWATCH_EDGE = Rgba::hex("15131a");

std::string capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// Takes a layout-only node out of mouse handling and hands it back with its own type, so the call
// can wrap a make() and still give a Column* or Row*.
template <class T>
T* quiet(T* n) {
    n->set_mouse_filter(MouseFilter::IGNORE);
    return n;
}

}  // namespace

void EditorScreen::install(App& app) {
    // The request's id_key picks the mode: an empty one opens the editor on the build being
    // forged.
    app.install(SCREEN, [](App& a, const ScreenRequest& r) { return std::make_unique<EditorScreen>(a, r.id_key); });
}

EditorScreen::EditorScreen(App& app, std::string key) : Screen(app, "EditorScreen"), key_(std::move(key)) {
    set_size(DESIGN_SIZE);
    rng_.randomize();

    Game& g = game();
    data_ = forging() ? Json(g.build) : g.id_data(key_);
    // Anything but an object becomes an empty one, because refresh assigns a "look" member to a
    // copy of data_.
    if (!data_.is_object()) data_ = Json::object();
    sinner_ = rec_str(data_, "sinner");
    look_ = Puppet::custom_look(sinner_, key_, rec_obj(data_, "look"));
    // Set after custom_look, which supplies the whole layer; reset does the same, so both starting
    // points replace inherited items instead of adding to them.
    look_["replace_items"] = true;
    _clean_look();
    for (const auto& [slot, label] : SLOTS) catalogs_[slot] = Puppet::catalog(slot);
    // Both arm slots share this one catalog; options() maps "arm_f" and "arm_b" to it.
    catalogs_["weapon"] = Puppet::catalog("weapon");
    // set_slot stores a name that safe_component rejects as empty, so such a name left in a list
    // would be a choice that never sticks.
    for (auto& [slot, names] : catalogs_)
        std::erase_if(names, [](const std::string& n) { return !Puppet::safe_component(n); });

    UI::backdrop(this, "", 0.3f);
    UI::top_bar(this, forging() ? "Forge an ID" : "Edit ID",
                "Dress the build: hair, clothes and weapons from the item library. Stats come from the climb.",
                std::nullopt);

    auto* row = add(std::make_unique<Row>(24.0f));
    quiet(row);
    row->set_rect(Rect(40, 112, 1840, 940));
    // Both columns must exist before refresh runs, since it writes through holder_, summary_,
    // values_ and the swatch lists without null checks.
    _build_left(row);
    _build_right(row);

    // The editor opens straight from the forge or the team screen without a fade: it is the
    // same moment continued, not a new place.
    refresh();
}

EditorScreen::~EditorScreen() = default;

// ---- building ---------------------------------------------------------------------------------

void EditorScreen::_build_left(Node* parent) {
    const Rgba sc = UIViews::sinner_color(sinner_);
    auto* col = quiet(parent->make<Column>(12.0f));
    col->set_min_size(Vec2(720, 0));

    auto* card = col->add(std::make_unique<Panel>());
    card->set_name("PreviewCard");
    card->set_box(UI::card_style(sc, true));
    card->set_min_size(Vec2(0, 430));
    auto* clip = quiet(card->make<Center>());
    // Clips whatever the puppet draws beyond the card, such as a pose reaching outside its 300 by
    // 400 holder.
    clip->set_clip_children(true);
    holder_ = quiet(clip->make<Node>());
    holder_->set_name("PreviewHolder");
    holder_->set_min_size(Vec2(PREVIEW_W, PREVIEW_H));

    auto* poses = quiet(col->make<Row>(8.0f));
    for (const char* pose : {"attack", "dash", "hurt"}) {
        auto* b = poses->add(UI::button(capitalised(pose), UI::GREY, 20));
        b->set_name(std::string("Pose_") + pose);
        // Looks the puppet up at press time, because refresh replaces it after a change. With no
        // preview the cast gives null and the press does nothing.
        b->pressed.connect([this, p = std::string(pose)] {
            if (auto* pr = dynamic_cast<PuppetRect*>(preview_.get())) pr->pose_beat(p, 0.45);
        });
    }
    auto* rnd = poses->add(UI::button("Randomize", UI::GOLD, 20));
    rnd->set_name("Randomize");
    rnd->pressed.connect([this] { randomize(); });
    auto* rst = poses->add(UI::button("Reset", UI::GREY, 20));
    rst->set_name("Reset");
    rst->pressed.connect([this] { reset(); });

    auto* name_row = quiet(col->make<Row>(4.0f));
    auto* nl = name_row->add(UI::label("Name  ", 20, UI::INK));
    nl->set_size_flags_v(SIZE_SHRINK_CENTER);
    name_ = name_row->make<TextField>();
    name_->set_name("NameField");
    name_->set_max_length(NAME_LIMIT);
    name_->set_placeholder(NAME_PLACEHOLDER);
    name_->set_font_size(20);
    name_->set_size_flags_h(SIZE_EXPAND_FILL);
    const std::string name = rec_str(data_, "name");
    // The stored name "Unnamed" is shown as an empty field so that the placeholder appears. The
    // field is filled only here and read only in save, so Randomize and Reset keep what was typed.
    name_->set_text(name == "Unnamed" ? "" : name);

    auto* panel = col->add(UI::panel());
    panel->set_size_flags_v(SIZE_EXPAND_FILL);
    summary_ = panel->make<RichText>();
    summary_->set_name("Summary");
    summary_->set_font_size(20);
}

void EditorScreen::_build_right(Node* parent) {
    const Rgba sc = UIViews::sinner_color(sinner_);
    auto* panel = parent->add(UI::panel());
    panel->set_size_flags_h(SIZE_EXPAND_FILL);
    auto* col = quiet(panel->make<Column>(8.0f));
    col->add(UI::heading(UI::upper(Roster::sinner_name(sinner_)) + " \u00b7 APPEARANCE", 32, UI::lightened(sc, 0.3f)));
    for (const auto& [slot, label] : SLOTS) _picker_row(col, slot, label);
    for (const auto& [slot, label] : WEAPON_SLOTS) _picker_row(col, slot, label);

    // The list parameter is generic because HAIR and SKIN are arrays of different lengths, 15 and
    // 7, and so of different types.
    auto colour_row = [&](const char* label, auto& list, bool hair) {
        auto* r = quiet(col->make<Row>(6.0f));
        auto* l = r->add(UI::label(label, 20, UI::INK));
        l->set_min_size(Vec2(200, 0));
        l->set_size_flags_v(SIZE_SHRINK_CENTER);
        for (const char* hex : list) _swatch(r, hex, hair);
    };
    colour_row("Hair colour", HAIR, true);
    colour_row("Skin tone", SKIN, false);

    auto* gap = quiet(col->make<Node>());
    gap->set_size_flags_v(SIZE_EXPAND_FILL);
    auto* buttons = quiet(col->make<Row>(12.0f));
    // While forging there is no stored ID to go back to or delete, so delete_ stays null;
    // press_delete checks for that.
    if (!forging()) {
        auto* b = buttons->add(UI::button("Back", UI::GREY, 20));
        b->set_name("Back");
        b->pressed.connect([this] { back(); });
        delete_ = buttons->add(UI::button(DELETE_TEXT, UI::ACCENT, 20));
        delete_->set_name("Delete");
        delete_->pressed.connect([this] { press_delete(); });
    }
    // The expanding spacer takes up the free width and pushes the save button to the right end of
    // the row.
    auto* spacer = quiet(buttons->make<Node>());
    spacer->set_size_flags_h(SIZE_EXPAND_FILL);
    auto* save_b = buttons->add(UI::button(forging() ? "SAVE ID" : "SAVE CHANGES", UI::GOLD, 24));
    save_b->set_name("Save");
    save_b->set_min_size(Vec2(260, 60));
    save_b->pressed.connect([this] { save(); });
}

void EditorScreen::_picker_row(Node* parent, const std::string& slot, const std::string& label) {
    auto* r = quiet(parent->make<Row>(8.0f));
    auto* l = r->add(UI::label(label, 20, UI::INK));
    l->set_min_size(Vec2(200, 0));
    l->set_size_flags_v(SIZE_SHRINK_CENTER);
    auto* prev = r->add(UI::button("\u2039", UI::GREY, 20));
    prev->set_name("Prev_" + slot);
    prev->set_min_size(Vec2(48, 40));
    // The slot is captured by value, since the parameter is a reference that need not outlive this
    // call while the button does.
    prev->pressed.connect([this, slot] { step(slot, -1); });
    auto* v = r->add(UI::label("", 20, UI::INK));
    v->set_name("Value_" + slot);
    // A wide minimum size together with clipped text keeps the arrows in place when a short name
    // gives way to a long one.
    v->set_min_size(Vec2(540, 0));
    v->set_align(HAlign::CENTER);
    v->set_clip_text(true);
    v->set_size_flags_v(SIZE_SHRINK_CENTER);
    // The label starts blank; refresh finds it here by slot and writes the current value.
    values_[slot] = v;
    auto* next = r->add(UI::button("\u203a", UI::GREY, 20));
    next->set_name("Next_" + slot);
    next->set_min_size(Vec2(48, 40));
    next->pressed.connect([this, slot] { step(slot, +1); });
}

Button* EditorScreen::_swatch(Node* parent, const std::string& hex, bool hair) {
    // A plain button, not a kit one: a row of swatches clicking on hover would be noise.
    auto* b = parent->make<Button>();
    b->set_name((hair ? "Hair_" : "Skin_") + hex);
    b->set_min_size(Vec2(28, 28));
    b->set_size_flags_v(SIZE_SHRINK_CENTER);
    b->set_tooltip("#" + hex);
    b->pressed.connect([this, hex, hair] {
        if (hair)
            set_hair(hex);
        else
            set_skin(hex);
        // set_hair and set_skin only change look_, unlike step, randomize and reset, which refresh
        // on their own.
        refresh();
    });
    (hair ? hair_swatches_ : skin_swatches_).emplace_back(b, hex);
    return b;
}

// ---- refresh ----------------------------------------------------------------------------------

void EditorScreen::refresh() {
    for (auto& [slot, label] : values_) label->set_text(value_text(current(slot)));

    auto paint = [](std::vector<std::pair<Button*, std::string>>& list, const std::string& chosen) {
        for (auto& [b, hex] : list) {
            // The match is on the exact text, so a colour outside the palette marks no swatch. The
            // fallback "ffffff" is in SKIN but not in HAIR: a look without hair tints outlines no
            // hair swatch.
            const bool on = hex == chosen;
            b->set_all_boxes(UI::box(UI::col(hex), on ? UI::WHITE : SWATCH_EDGE, on ? 3.0f : 1.0f, 4, 0));
        }
    };
    paint(hair_swatches_, hair());
    paint(skin_swatches_, skin());

    _refresh_preview();

    // Works on a copy, so data_ stays as it was loaded and the unsaved look shows up in the
    // summary only.
    Json shown = data_;
    shown["look"] = look_;
    // A build being forged shows the numbers its unit climbed with, as the map and the interlude do.
    const Game& g = game();
    // The party must be checked for being empty before front() is called on it.
    if (forging() && g.mode == Mode::builder && !g.party.empty()) {
        const UIViews::FieldStats stats = UIViews::field_stats(*g.party.front(), g.mods());
        summary_->set_text(UIViews::id_summary(shown, &stats));
    } else {
        summary_->set_text(UIViews::id_summary(shown));
    }
}

void EditorScreen::_refresh_preview() {
    // The old puppet is queued for freeing and the reference dropped first, so preview_ is empty
    // if no new puppet can be made.
    if (Node* old = preview_.get()) old->queue_free();
    preview_.reset();
    // A build being forged has no key of its own yet, so the Sinner's base ID supplies the rig.
    const std::string rig_key = forging() ? Roster::base_id(sinner_) : key_;
    auto pr = PuppetRect::make(rig_key, sinner_, Vec2(PREVIEW_W, PREVIEW_H), {}, look_);
    if (!pr) return;
    pr->set_name("Preview");
    // The holder owns the puppet and preview_ only refers to it weakly. The name is set earlier
    // because pr is empty after the move.
    preview_ = holder_->add(std::move(pr))->weak();
}

// ---- leaving ----------------------------------------------------------------------------------

void EditorScreen::save() {
    // Without this check a second press before the screen is replaced would forge another ID.
    if (leaving_) return;
    Game& g = game();
    if (forging()) {
        const std::string k = g.forge_build(name_->text(), look_);
        // Only a non-empty key from forge_build is equipped; the screen closes in either case.
        if (!k.empty()) g.equip(sinner_, k);
    } else {
        g.update_custom(key_, name_->text(), look_);
    }
    _leave();
}

void EditorScreen::press_delete() {
    if (leaving_ || forging() || !delete_) return;
    // The button's own text records whether the first press has happened, so no separate flag is
    // kept and changing that text elsewhere would reset the confirmation.
    if (delete_->text() != CONFIRM_TEXT) {
        delete_->set_text(CONFIRM_TEXT);
        return;
    }
    game().delete_custom(key_);
    _leave();
}

void EditorScreen::back() {
    if (leaving_) return;
    _leave();
}

void EditorScreen::_leave() {
    // Set before the screen is replaced, so a save, back or delete press arriving afterwards
    // returns early. It is not cleared again.
    leaving_ = true;
    // The editor hands over at once, without the fade of other screen changes.
    UI::replace_screen(this, ScreenId::Team);
}
