#pragma once
// The choice of difficulty before a climb: one button per level, the chosen one lit, and a line on
// what it changes. The choice goes straight into the game and the profile, so the next climb
// offers it again.

#include "combat/difficulty.hpp"
#include "tree/button.hpp"
#include "tree/containers.hpp"
#include "tree/widgets.hpp"

#include <array>

class Game;

class DifficultyPicker : public Column {
public:
    /// A picker over `game` (not owned; it must outlive the picker).
    explicit DifficultyPicker(Game& game);

    /// Takes a difficulty as pressing its button does: stores it in the game, saves the profile
    /// and relights the buttons.
    void choose(Difficulty d);
    /// The button of a difficulty (named "Difficulty_<key>").
    Button* button_for(Difficulty d) const { return buttons_[static_cast<size_t>(d)]; }
    /// The line that says what the chosen difficulty changes.
    Label* note() const { return note_; }

private:
    void _restyle();

    Game& game_;
    Row* row_ = nullptr;
    std::array<Button*, 3> buttons_{};
    Label* note_ = nullptr;
};
