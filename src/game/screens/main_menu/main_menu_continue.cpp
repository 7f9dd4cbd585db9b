// CONTINUE CLIMB at the top of the menu column, the question before a new climb replaces a kept
// one, and the one-time line when a saved climb could not be restored.

#include "screens/main_menu/main_menu.hpp"

#include "run/game.hpp"
#include "tree/screen_stage.hpp"
#include "ui/app.hpp"
#include "ui/format.hpp"
#include "ui/new_climb_question.hpp"
#include "ui/ui.hpp"

namespace {

constexpr float SHIFT = 100;  // the column rises by one item and its gap to make room

}  // namespace

std::string MainMenu::continue_line(const Game& g) { return saved_climb_line(g); }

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
        auto* note = column->add(UI::label("The saved climb could not be restored.", 20, UI::DANGER));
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
    confirm_ = ask_new_climb(this, game(), [this, screen] {
                   // Agreed here, so the screen it opens does not ask a second time.
                   ScreenRequest request(screen);
                   request.new_climb_agreed = true;
                   UI::go(this, request);
               })->weak();
}
