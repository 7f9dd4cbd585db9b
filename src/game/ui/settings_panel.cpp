/*
 * Lays the settings overlay over a parent node and ties each row to one field of the player's
 * settings. A row's signal edits the settings through Prefs, which applies and saves them. In the
 * other direction, every processed frame copies the live settings back into the rows, so changes
 * made by the global keys show up too. Both directions identify a field by its row number, so the
 * enum, the order in which rows are added and the two switch functions must agree.
 */
#include "ui/settings_panel.hpp"

#include "tree/screen_stage.hpp"
#include "ui/prefs.hpp"
#include "ui/setting_row.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <iterator>

namespace {

/// The layer behind the panel: it takes every pointer event so nothing beneath reacts.
class Blocker : public ColorRect {
public:
    Blocker() : ColorRect(Rgba(0, 0, 0, 0.72f)) { set_mouse_filter(MouseFilter::STOP); }

protected:
    // Reports each event as handled, so a click on the dimmed area neither reaches the screen
    // below nor closes the panel.
    bool on_gui_input(const InputEvent&) override { return true; }
};

// Finds the position of a value in a table of allowed ones. A value that is not in the table shows
// as the first choice; the setting itself is not altered by that.
template <size_t N>
int index_of(const int (&choices)[N], int v) {
    auto it = std::find(std::begin(choices), std::end(choices), v);
    return it == std::end(choices) ? 0 : static_cast<int>(it - std::begin(choices));
}

// Row order, also the order of rows_.
enum RowId { MASTER, EFFECTS, MUSIC, MUTE, WINDOW, VSYNC, CAP, REDUCED, SPEED, TEXT, ROW_COUNT };

// Turns a settings field into the integer its row shows: a percent, 0 or 1, or a position in a
// table. set_from_row is the way back, so a new row needs a case in both.
int value_of(const Settings& s, int row) {
    switch (row) {
        case MASTER: return s.master_volume;
        case EFFECTS: return s.effects_volume;
        case MUSIC: return s.music_volume;
        case MUTE: return s.muted;
        case WINDOW: return s.window_mode == WindowMode::FULLSCREEN;
        case VSYNC: return s.vsync;
        case CAP: return index_of(Settings::FRAME_CAPS, s.frame_cap);
        case REDUCED: return s.reduced_effects;
        case SPEED: return index_of(Settings::BATTLE_SPEEDS, s.battle_speed);
        case TEXT: return index_of(Settings::TEXT_SIZES, s.text_size);
        default: return 0;
    }
}

void set_from_row(Settings& s, int row, int v) {
    // The index is held within the table. A negative one becomes a huge size_t in the cast and so
    // ends at the last entry.
    auto pick = [v](const auto& choices) {
        return choices[std::clamp<size_t>(static_cast<size_t>(v), 0, std::size(choices) - 1)];
    };
    switch (row) {
        case MASTER: s.master_volume = v; break;
        case EFFECTS: s.effects_volume = v; break;
        case MUSIC: s.music_volume = v; break;
        case MUTE: s.muted = v != 0; break;
        case WINDOW: s.window_mode = v ? WindowMode::FULLSCREEN : WindowMode::WINDOWED; break;
        case VSYNC: s.vsync = v != 0; break;
        case CAP: s.frame_cap = pick(Settings::FRAME_CAPS); break;
        case REDUCED: s.reduced_effects = v != 0; break;
        case SPEED: s.battle_speed = pick(Settings::BATTLE_SPEEDS); break;
        case TEXT: s.text_size = pick(Settings::TEXT_SIZES); break;
        default: break;
    }
}

}  // namespace

// The position is the value: value_of gives 0 for windowed and 1 for fullscreen.
std::vector<std::string> SettingsPanel::window_choices() { return {"WINDOWED", "FULLSCREEN"}; }
// Labels pair with Settings::FRAME_CAPS by position alone, so both need the same length and order.
// The speed and text size labels below depend on their tables in the same way.
std::vector<std::string> SettingsPanel::frame_cap_choices() { return {"30 FPS", "60 FPS", "120 FPS", "UNLIMITED"}; }
std::vector<std::string> SettingsPanel::speed_choices() { return {"1x", "2x", "4x"}; }
std::vector<std::string> SettingsPanel::text_size_choices() { return {"100%", "115%", "130%"}; }

SettingsPanel::SettingsPanel(Prefs& prefs, std::function<void()> on_close)
    : Node("SettingsPanel"), prefs_(prefs), on_close_(std::move(on_close)) {
    set_z(190);
    set_anchor(Anchor::FULL_RECT);
    set_focus_scope(true);
    // Turns on the per-frame call that keeps the rows in step with the settings.
    set_process(true);
    set_key_handler([this](const InputEvent& ev) {
        if (ev.key == SDLK_ESCAPE) {
            close();
            return true;
        }
        return false;
    });
}

SettingsPanel* SettingsPanel::open(Node* parent, Prefs& prefs, std::function<void()> on_close) {
    // The panel joins the tree before its content is built, so the stage can be found through it
    // afterwards to focus the first row.
    auto* p = parent->add(std::unique_ptr<SettingsPanel>(new SettingsPanel(prefs, std::move(on_close))));
    p->set_rect({{}, parent->size()});
    p->_build();
    if (Stage* st = p->stage(); st && !p->rows_.empty()) st->focus_by_keys(p->rows_.front());
    return p;
}

void SettingsPanel::_build() {
    auto* dim = add(std::make_unique<Blocker>());
    dim->set_anchor(Anchor::FULL_RECT);

    auto* centre = make<Center>();
    centre->set_anchor(Anchor::FULL_RECT);
    auto* panel = centre->make<Panel>();
    panel->set_name("SettingsBox");
    panel->set_box(UI::panel_box(UI::at_alpha(Rgba::hex("110c16"), 0.97f), UI::PANEL_L, 12, 28));
    panel->set_mouse_filter(MouseFilter::STOP);
    auto* col = panel->make<Column>(8.0f);

    auto* head = col->make<Row>(12.0f);
    auto* title = head->add(UI::heading("SETTINGS", 40, UI::INK));
    title->set_size_flags_v(SIZE_SHRINK_CENTER);
    head->make<Node>("Spacer")->set_size_flags_h(SIZE_EXPAND_FILL);
    auto* hint = head->add(UI::label("M mutes · F11 switches the window", 20, UI::DIM));
    hint->set_size_flags_v(SIZE_SHRINK_CENTER);
    col->add(UI::rule(UI::ACCENT, 760, 3));

    // A reference to the live record, not a copy, so it reads the current values while the rows
    // are built.
    const Settings& s = prefs_.get();
    rows_.clear();
    auto add_row = [&](std::unique_ptr<SettingRow> r, int id) {
        SettingRow* raw = col->add(std::move(r));
        // Set before the signal is connected; otherwise filling in a row could count as a player's
        // change and save the settings.
        raw->set_value(value_of(s, id));
        // The handler uses this, so the connection is tied to the panel's weak token.
        raw->changed.connect(weak().token(), [this, id](int v) {
            // Runs first, because it hands the new level to the sound player before the test click
            // is played.
            prefs_.change([id, v](Settings& st) { set_from_row(st, id, v); });
            // A test sound at the new level.
            if (id == MASTER || id == EFFECTS) UI::play_sound(this, "click", 0.0, 0.0);
        });
        rows_.push_back(raw);
    };
    // These calls must follow the RowId order: each row's place in rows_ is later used as its id.
    // Swapping two of them would make _sync show one setting's value in another's row.
    add_row(SettingRow::slider("Master volume", s.master_volume), MASTER);
    add_row(SettingRow::slider("Effects volume", s.effects_volume), EFFECTS);
    add_row(SettingRow::slider("Music volume", s.music_volume), MUSIC);
    add_row(SettingRow::toggle("Mute (M)", s.muted), MUTE);
    add_row(SettingRow::choice("Window (F11)", window_choices(), value_of(s, WINDOW)), WINDOW);
    add_row(SettingRow::toggle("Vsync", s.vsync), VSYNC);
    add_row(SettingRow::choice("Frame cap", frame_cap_choices(), value_of(s, CAP)), CAP);
    add_row(SettingRow::toggle("Reduced effects (no shakes, flashes or hit stops)", s.reduced_effects), REDUCED);
    add_row(SettingRow::choice("Battle starting speed", speed_choices(), value_of(s, SPEED)), SPEED);
    add_row(SettingRow::choice("Interface text size", text_size_choices(), value_of(s, TEXT)), TEXT);

    auto* foot = col->make<Row>(12.0f);
    auto* keys = foot->add(UI::label("Arrows or D-pad: choose · Left / Right: change · Esc or B: back", 20, UI::DIM));
    keys->set_size_flags_v(SIZE_SHRINK_CENTER);
    foot->make<Node>("Spacer")->set_size_flags_h(SIZE_EXPAND_FILL);
    auto* back = foot->add(UI::button("BACK", UI::GREY, 20));
    back->set_name("SettingsBack");
    back->set_min_size({130, 44});
    back->pressed.connect(weak().token(), [this] { close(); });
}

void SettingsPanel::on_process(double) { _sync(); }

void SettingsPanel::_sync() {
    const Settings& s = prefs_.get();
    // show_value emits nothing. With set_value, a change made by a key would come back through the
    // row's signal as a second change and another save.
    for (size_t i = 0; i < rows_.size(); ++i) rows_[i]->show_value(value_of(s, static_cast<int>(i)));
}

void SettingsPanel::close() {
    // Freeing is queued, so Escape and BACK could both arrive before the panel is gone. The flag
    // makes the callback run once.
    if (closing_) return;
    closing_ = true;
    hide();
    queue_free();
    // Called last, when the panel is already hidden and queued for freeing. An empty callback is
    // allowed.
    if (on_close_) on_close_();
}
