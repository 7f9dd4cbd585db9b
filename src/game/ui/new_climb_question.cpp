/*
 * Builds the one-line summary of a saved climb and the modal question that quotes it before a new
 * climb starts. The summary is worked out once, while the layer is built, so the handlers do not
 * hold on to the game. Both buttons and Escape share one closing step, and NEW CLIMB then runs the
 * caller's callback.
 */
#include "ui/new_climb_question.hpp"

#include "content/roster.hpp"
#include "run/game.hpp"
#include "tree/button.hpp"
#include "tree/containers.hpp"
#include "tree/screen_stage.hpp"
#include "tree/widgets.hpp"
#include "ui/format.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <memory>

std::string saved_climb_line(const Game& g) {
    const int standing =
        static_cast<int>(std::count_if(g.party.begin(), g.party.end(), [](const auto& u) { return u->alive(); }));
    if (g.mode == Mode::builder) {
        const std::string who = Roster::sinner_name(g.build.sinner);
        // front() on an empty party would be undefined behaviour, so an empty party reads 0/0 HP.
        const int hp = g.party.empty() ? 0 : g.party.front()->hp,
                  max_hp = g.party.empty() ? 0 : g.party.front()->max_hp;
        return fmt("Build an ID \u00b7 %s \u00b7 floor %d of %d \u00b7 %d/%d HP", who.c_str(), g.floor_num,
                   g.floor_total(), hp, max_hp);
    }
    return fmt("Tower climb \u00b7 floor %d of %d \u00b7 %d of %d sinners standing", g.floor_num, g.floor_total(),
               standing, static_cast<int>(g.party.size()));
}

Node* ask_new_climb(Node* parent, const Game& g, std::function<void()> on_new) {
    auto* layer = parent->make<Node>("NewClimbConfirm");
    layer->set_z(160);
    layer->set_rect(Rect({}, DESIGN_SIZE));
    layer->set_focus_scope(true);
    // The handlers hold this closure and may run after the layer is gone, so it keeps a weak
    // handle and then does nothing. Hiding takes the question off the screen at once, while the
    // freeing is only queued.
    auto close = [life = layer->weak()] {
        if (Node* c = life.get()) {
            c->hide();
            c->queue_free();
        }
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
        fmt("Your saved climb (%s) is lost once the new one begins.", saved_climb_line(g).c_str()), 20, UI::DIM));
    text->set_wrap(true);
    text->set_min_size(Vec2(640, 0));
    auto* row = col->make<Row>(14.0f);
    auto* keep = row->add(UI::button("KEEP IT", Rgba::hex("4fd17a"), 20));
    keep->set_name("KeepSavedClimb");
    keep->set_min_size(Vec2(300, 52));
    keep->pressed.connect(close);
    auto* fresh = row->add(UI::button("NEW CLIMB", UI::DANGER, 20));
    fresh->set_name("StartNewClimb");
    fresh->set_min_size(Vec2(300, 52));
    // The callback is moved into the handler because it has to outlive this call. It may be empty,
    // and then NEW CLIMB just closes the question.
    fresh->pressed.connect([close, on_new = std::move(on_new)] {
        close();
        if (on_new) on_new();
    });
    // The focus starts on the answer that loses nothing. A parent outside any stage gets the layer
    // without a focus.
    if (Stage* st = keep->stage()) st->focus_by_keys(keep);
    return layer;
}
