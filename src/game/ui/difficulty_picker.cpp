#include "ui/difficulty_picker.hpp"

#include "run/game.hpp"
#include "ui/ui.hpp"

namespace {

const Rgba UNCHOSEN = UI::GREY;

}  // namespace

DifficultyPicker::DifficultyPicker(Game& game) : Column(6.0f), game_(game) {
    set_name("Difficulty");
    row_ = make<Row>(6.0f);
    note_ = add(UI::label("", 20, UI::DIM));
    note_->set_wrap(true);
    // Wrapped at no width its words would stack one a line and stretch whatever holds it.
    note_->set_min_size(Vec2(300, 0));
    note_->set_size(Vec2(300, 0));
    note_->set_name("DifficultyNote");
    _restyle();
}

void DifficultyPicker::choose(Difficulty d) {
    if (game_.difficulty == d) return;
    game_.difficulty = d;
    game_.save_profile();
    _restyle();
}

void DifficultyPicker::_restyle() {
    // Buttons carry their colour in their boxes, so a new choice makes new buttons.
    for (Button* b : buttons_) {
        if (!b) continue;
        b->hide();
        b->queue_free();
    }
    for (Difficulty d : Difficulties::ALL) {
        const bool chosen = d == game_.difficulty;
        auto b = UI::button(UI::upper(std::string(Difficulties::name(d))), chosen ? UI::ACCENT : UNCHOSEN, 20);
        b->set_name("Difficulty_" + std::string(Difficulties::key(d)));
        b->set_size_flags_h(SIZE_EXPAND_FILL);
        b->set_tooltip(std::string(Difficulties::blurb(d)));
        b->pressed.connect(weak().token(), [this, d] { choose(d); });
        buttons_[static_cast<size_t>(d)] = row_->add(std::move(b));
    }
    note_->set_text(std::string(Difficulties::blurb(game_.difficulty)));
}
