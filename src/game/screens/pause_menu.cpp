/*
 * Builds the overlay that stops the stage and ducks the music while it is open, and undoes both
 * when it goes. A key handler set on the host screen leads to open, which adds the menu as a
 * child, builds its buttons and pauses the stage; resume or the destructor reverses that. The main
 * list, the abandon question and the help page take turns: a sub-page hides the list, and
 * _back_to_list drops the sub-page and shows the list again. The flag closing_ marks a menu on its
 * way out, so find_open passes over it and resume acts once.
 */
#include "screens/pause_menu.hpp"

#include "fx/music_cues.hpp"
#include "run/game.hpp"
#include "screens/main_menu/main_menu.hpp"
#include "tree/screen_stage.hpp"
#include "ui/app.hpp"
#include "ui/prefs.hpp"
#include "ui/settings_panel.hpp"
#include "ui/ui.hpp"

namespace {

/// The layer behind the menu: it takes every pointer event so nothing beneath reacts.
class Blocker : public ColorRect {
public:
    Blocker() : ColorRect(Rgba(0, 0, 0, 0.7f)) { set_mouse_filter(MouseFilter::STOP); }

protected:
    bool on_gui_input(const InputEvent&) override { return true; }
};

// Nests a full-size Center under the parent and the panel inside it, named for example
// PausePanelCentre and PausePanel. The menu relies on this depth: list_->parent()->parent() climbs
// from column to panel to Center, so a layer added in between would make it hide the wrong node.
Panel* centred_panel(Node* parent, const char* name, float w) {
    auto* centre = parent->make<Center>();
    centre->set_name(std::string(name) + "Centre");
    centre->set_anchor(Anchor::FULL_RECT);
    auto* panel = centre->make<Panel>();
    panel->set_name(name);
    panel->set_box(UI::panel_box(UI::at_alpha(Rgba::hex("110c16"), 0.97f), UI::PANEL_L, 12, 28));
    panel->set_mouse_filter(MouseFilter::STOP);
    panel->set_min_size({w, 0});
    return panel;
}

// The name is what find looks up when the focus returns to a button, so it must match the strings
// handed to _back_to_list.
Button* wide_button(Node* col, const std::string& text, Rgba color, const std::string& name) {
    auto* b = col->add(UI::button(text, color, 20));
    b->set_name(name);
    b->set_min_size({0, 54});
    return b;
}

// A null node, or one outside a stage, is passed over, so the result of find can be handed in
// unchecked.
void focus(Node* n) {
    if (Stage* st = n ? n->stage() : nullptr) st->focus_by_keys(n);
}

}  // namespace

PauseMenu::PauseMenu(bool in_run, App* app) : Node("PauseMenu"), in_run_(in_run), app_(app) {
    set_z(185);
    set_anchor(Anchor::FULL_RECT);
    set_focus_scope(true);
    set_key_handler([this](const InputEvent& ev) { return _key(ev); });
}

PauseMenu::~PauseMenu() {
    // However the menu goes (resumed, or with its screen), game time runs again.
    if (paused_) paused_->set_paused(false);
    // With closing_ set, resume has already released the music; only a menu destroyed while still
    // open has this left to do.
    if (!closing_) _duck(false);
}

// has_music is asked first because App::music aborts when the context lacks that part.
void PauseMenu::_duck(bool on) {
    if (app_ && app_->has_music()) app_->music().duck(on);
}

// Key presses alone count, not releases, and Alt or Ctrl held down rules the press out.
bool PauseMenu::is_pause_key(const InputEvent& ev) {
    if (ev.type != InputType::KEY_DOWN || ev.alt() || ev.ctrl()) return false;
    return ev.key == SDLK_ESCAPE;
}

// Looks at direct children only, which is where open puts the menu.
PauseMenu* PauseMenu::find_open(Node* screen) {
    if (!screen) return nullptr;
    for (auto& c : screen->children())
        if (auto* p = dynamic_cast<PauseMenu*>(c.get()); p && !p->closing_) return p;
    return nullptr;
}

PauseMenu* PauseMenu::open(Node* screen, bool in_run) {
    if (PauseMenu* p = find_open(screen)) return p;
    // The constructor is private, so std::make_unique could not call it. app_of may give null
    // here, which is why later uses of app_ test it.
    auto* p = screen->add(std::unique_ptr<PauseMenu>(new PauseMenu(in_run, app_of(screen))));
    p->set_rect({{}, screen->size()});
    p->_build();
    // Remembered: on its way out the menu is no longer in the tree that leads to the stage.
    p->paused_ = p->stage();
    if (p->paused_) p->paused_->set_paused(true);
    p->_duck(true);
    // Has to follow _build, which creates the button of that name.
    focus(p->find("PauseResume"));
    return p;
}

void PauseMenu::install(Node* screen, bool in_run, std::function<bool()> can_open) {
    // Returning false leaves the event unclaimed, both for other keys and while can_open refuses.
    screen->set_key_handler([screen, in_run, can_open](const InputEvent& ev) {
        if (!is_pause_key(ev)) return false;
        if (can_open && !can_open()) return false;
        open(screen, in_run);
        return true;
    });
}

void PauseMenu::_build() {
    auto* dim = add(std::make_unique<Blocker>());
    dim->set_anchor(Anchor::FULL_RECT);

    Panel* panel = centred_panel(this, "PausePanel", 520);
    auto* col = panel->make<Column>(10.0f);
    list_ = col;
    col->add(UI::heading("PAUSED", 44, UI::INK))->set_size_flags_h(SIZE_SHRINK_CENTER);
    col->add(UI::rule(UI::ACCENT, 460, 3))->set_size_flags_h(SIZE_SHRINK_CENTER);
    wide_button(col, "RESUME", UI::ACCENT, "PauseResume")->pressed.connect(weak().token(), [this] { resume(); });
    wide_button(col, "SETTINGS", UI::GOLD, "PauseSettings")->pressed.connect(weak().token(), [this] {
        open_settings();
    });
    wide_button(col, "HOW TO PLAY", UI::COLD, "PauseHelp")->pressed.connect(weak().token(), [this] { show_help(); });
    if (in_run_)
        wide_button(col, "ABANDON RUN", UI::DANGER, "PauseAbandon")->pressed.connect(weak().token(), [this] {
            ask_abandon();
        });
    wide_button(col, "QUIT TO TITLE", UI::GREY, "PauseTitle")->pressed.connect(weak().token(), [this] {
        _leave(ScreenId::MainMenu);
    });
    wide_button(col, "QUIT GAME", UI::GREY, "PauseQuit")->pressed.connect(weak().token(), [this] {
        if (Stage* st = stage()) st->request_quit();
    });
    col->add(UI::label("Esc / Start: resume", 20, UI::DIM))->set_size_flags_h(SIZE_SHRINK_CENTER);
}

// Steps back one level per press: with the help open, the first Escape returns to the list and the
// second resumes the game.
bool PauseMenu::_key(const InputEvent& ev) {
    if (!is_pause_key(ev)) return false;
    if (confirm_)
        _back_to_list("PauseAbandon");
    else if (help_)
        _back_to_list("PauseHelp");
    else
        resume();
    return true;
}

// Time and music are restored at once instead of waiting for the node's destruction; closing_
// turns a repeated call into a no-op.
void PauseMenu::resume() {
    if (closing_) return;
    closing_ = true;
    if (paused_) paused_->set_paused(false);
    _duck(false);
    hide();
    queue_free();
}

void PauseMenu::_leave(ScreenId screen) {
    // Read before resume queues the menu for removal; the change of screen then starts from the
    // parent, with the stage already running again.
    Node* root = parent();
    resume();
    if (root) UI::go(root, screen);
}

void PauseMenu::_back_to_list(const std::string& focus_name) {
    // Goes through the addresses of the members so that the null reaches them: ask_abandon and
    // show_help refuse to open while their pointer is still set.
    for (Node** sub : {&confirm_, &help_}) {
        if (*sub) {
            (*sub)->hide();
            (*sub)->queue_free();
            *sub = nullptr;
        }
    }
    if (list_) list_->parent()->parent()->show();
    focus(find(focus_name));
}

void PauseMenu::ask_abandon() {
    // Outside a run there is nothing to abandon, and a second call must not stack another
    // question.
    if (!in_run_ || confirm_) return;
    list_->parent()->parent()->hide();
    confirm_ = make<Node>("PauseConfirm");
    confirm_->set_anchor(Anchor::FULL_RECT);
    confirm_->set_rect({{}, size()});
    Panel* panel = centred_panel(confirm_, "AbandonPanel", 620);
    auto* col = panel->make<Column>(10.0f);
    col->add(UI::heading("ABANDON THE CLIMB?", 36, UI::DANGER));
    col->add(UI::rule(UI::DANGER, 560, 3));
    col->add(UI::label("The run ends here. Tokens you earned are kept.", 20, UI::DIM));
    auto* quit = wide_button(col, "ABANDON", UI::DANGER, "PauseAbandonYes");
    quit->pressed.connect(weak().token(), [this] {
        // The plan is emptied before leaving, so the main menu opens with the run's map already
        // gone.
        if (app_ && app_->has_game()) app_->game().map = FloorPlan{};
        _leave(ScreenId::MainMenu);
    });
    auto* stay = wide_button(col, "KEEP CLIMBING", UI::GREY, "PauseAbandonNo");
    stay->pressed.connect(weak().token(), [this] { _back_to_list("PauseAbandon"); });
    // The focus starts on the choice that keeps the run, so ending it takes a deliberate move.
    focus(stay);
}

void PauseMenu::show_help() {
    if (help_) return;
    list_->parent()->parent()->hide();
    help_ = make<Node>("PauseHowTo");
    help_->set_anchor(Anchor::FULL_RECT);
    help_->set_rect({{}, size()});
    Panel* panel = centred_panel(help_, "PauseHelpPanel", 1120);
    // Replaces the minimum height of 0 from centred_panel, so the expanding text below has room
    // under the heading and the rule.
    panel->set_min_size({1120, 860});
    auto* col = panel->make<Column>(12.0f);
    auto* head = col->make<Row>(12.0f);
    head->add(UI::heading("HOW TO PLAY", 40, UI::INK))->set_size_flags_v(SIZE_SHRINK_CENTER);
    head->make<Node>("Spacer")->set_size_flags_h(SIZE_EXPAND_FILL);
    auto* close = head->add(UI::button("CLOSE", UI::GREY, 20));
    close->set_name("PauseHelpClose");
    close->set_min_size({130, 44});
    close->pressed.connect(weak().token(), [this] { _back_to_list("PauseHelp"); });
    col->add(UI::rule(UI::ACCENT, 1060, 3));
    auto* text = col->make<RichText>(MainMenu::help_text());
    text->set_font_size(20);
    text->set_line_spacing(4);
    text->set_size_flags_v(SIZE_EXPAND_FILL);
    text->set_mouse_filter(MouseFilter::STOP);
    focus(close);
}

void PauseMenu::open_settings() {
    Prefs* prefs = app_ && app_->has_prefs() ? &app_->prefs() : nullptr;
    // Without Prefs there is nothing to edit, and a panel that is still open is not opened twice.
    // Only a weak handle is kept, so settings_ does not own the panel.
    if (!prefs || settings_) return;
    settings_ = SettingsPanel::open(this, *prefs, [this] { focus(find("PauseSettings")); })->weak();
}
