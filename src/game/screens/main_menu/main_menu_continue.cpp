// CONTINUE CLIMB at the top of the menu column, the question before a new climb replaces a kept
// one, and the one-time line when a saved climb could not be restored.

#include "screens/main_menu/main_menu.hpp"

#include "content/roster.hpp"
#include "run/game.hpp"
#include "tree/screen_stage.hpp"
#include "ui/app.hpp"
#include "ui/format.hpp"
#include "ui/ui.hpp"

#include <algorithm>

namespace {

constexpr float SHIFT = 100;  // the column rises by one item and its gap to make room

}  // namespace

std::string MainMenu::continue_line(const Game& g) {
    const int standing =
        static_cast<int>(std::count_if(g.party.begin(), g.party.end(), [](const auto& u) { return u->alive(); }));
    if (g.mode == Mode::builder) {
        const std::string who = Roster::sinner_name(rec_str(g.build, "sinner"));
        const int hp = g.party.empty() ? 0 : g.party.front()->hp,
                  max_hp = g.party.empty() ? 0 : g.party.front()->max_hp;
        return fmt("Build an ID \u00b7 %s \u00b7 floor %d of %d \u00b7 %d/%d HP", who.c_str(), g.floor_num,
                   g.floor_total(), hp, max_hp);
    }
    return fmt("Tower climb \u00b7 floor %d of %d \u00b7 %d of %d sinners standing", g.floor_num, g.floor_total(),
               standing, static_cast<int>(g.party.size()));
}

ScreenId MainMenu::continue_screen(const Game& g) {
    switch (g.run_at) {
        case RunAt::battle: return ScreenId::Battle;
        case RunAt::reward:
        case RunAt::door: return ScreenId::Interlude;
        default: return ScreenId::Map;
    }
}

void MainMenu::_build_continue(Node* column) {
    if (!app().has_game()) return;
    Game& g = game();
    if (g.run_not_restored) {
        // Said once: the damaged file is already moved aside, and the next menu no longer knows it.
        g.run_not_restored = false;
        auto* note = column->add(UI::label("The saved climb could not be restored.", 17, UI::DANGER));
        note->set_name("RunNotRestored");
    }
    if (!g.has_run() || !app().installed(continue_screen(g))) return;
    column->set_position(column->position() - Vec2(0, SHIFT));
    const std::string line = continue_line(g);
    const Entry e{"00", "CONTINUE CLIMB", line.c_str(), "map_exit", continue_screen(g), "4fd17a", "ContinueItem"};
    rows.push_back(_build_item(column, e, true));
}

void MainMenu::confirm_new_climb(ScreenId screen) {
    if (confirm_.get() || !app().has_game()) return;
    auto* layer = make<Node>("NewClimbConfirm");
    confirm_ = layer->weak();
    layer->set_z(160);
    layer->set_rect(Rect({}, DESIGN_SIZE));
    layer->set_focus_scope(true);
    auto close = [this] {
        if (Node* c = confirm_.get()) {
            c->hide();
            c->queue_free();
        }
        confirm_.reset();
    };
    layer->set_key_handler([close](const InputEvent& ev) {
        if (ev.key != SDLK_ESCAPE) return false;
        close();
        return true;
    });
    auto* dim = layer->add(std::make_unique<ColorRect>(Rgba(0, 0, 0, 0.7f)));
    dim->set_anchor(Anchor::FULL_RECT);
    dim->set_mouse_filter(MouseFilter::STOP);

    auto* center = layer->make<Center>();
    center->set_anchor(Anchor::FULL_RECT);
    auto* panel = center->make<Panel>();
    panel->set_name("NewClimbPanel");
    panel->set_box(UI::panel_box(UI::at_alpha(Rgba::hex("110c16"), 0.96f), UI::PANEL_L, 12, 30));
    panel->set_mouse_filter(MouseFilter::STOP);
    auto* col = panel->make<Column>(14.0f);
    col->add(UI::heading("START A NEW CLIMB?", 36, UI::INK));
    col->add(UI::rule(UI::DANGER, 640, 3));
    auto* text = col->add(UI::label(
        fmt("Your saved climb (%s) is lost once the new one begins.", continue_line(game()).c_str()), 17, UI::DIM));
    text->set_wrap(true);
    text->set_min_size(Vec2(640, 0));
    auto* row = col->make<Row>(14.0f);
    auto* keep = row->add(UI::button("KEEP IT", Rgba::hex("4fd17a"), 18));
    keep->set_name("KeepSavedClimb");
    keep->set_min_size(Vec2(300, 52));
    keep->pressed.connect(close);
    auto* fresh = row->add(UI::button("NEW CLIMB", UI::DANGER, 18));
    fresh->set_name("StartNewClimb");
    fresh->set_min_size(Vec2(300, 52));
    fresh->pressed.connect([this, close, screen] {
        close();
        UI::go(this, screen);
    });
    if (Stage* st = keep->stage()) st->focus_by_keys(keep);
}
