#pragma once
// The screen after every battle: the outcome, the spoils and the party, the room's reward (a gift
// in a tower run, an upgrade in a builder run), the exit door of a builder run, and the way on:
// back to the map, up the stairs, to the look editor to forge the build, or to the main menu when
// the run is over. It changes the run only through Game, apart from a chosen gift and the `map`
// field.

#include "combat/record.hpp"
#include "tree/button.hpp"
#include "tree/containers.hpp"
#include "tree/node.hpp"
#include "ui/app.hpp"

#include <memory>
#include <string>

class Interlude : public Screen {
public:
    /// Installs the screen's factory under SCREEN; call once at start-up.
    static void install(App& app);
    static constexpr ScreenId SCREEN = ScreenId::Interlude;

    /// Builds the screen for the battle just settled by Game::on_battle_end (a tower run is
    /// started when there is none, so the screen can always be opened).
    explicit Interlude(App& app);
    ~Interlude() override;

    /// The column everything is placed in.
    Column* column() const { return col_; }
    /// Whether the room just fought was a guardian or boss room.
    bool guardian() const { return guardian_; }

    /// For a guardian, climbs the stairs (advance_floor); then shows the map.
    void move_on();
    /// Leaves to forge the build: the look editor when it exists; until then the build is forged
    /// at once as "Unnamed" in its present look, so that it is never lost, and the main menu opens.
    void forge();
    /// Empties the map and shows the main menu.
    void back_to_title();

private:
    void _title(const std::string& text, Rgba color);
    void _line(const std::string& text, Rgba color);
    void _end_view(const std::string& title, const std::string& line, Rgba color);
    void _spoils();
    void _party_row();
    void _build_panel();
    void _heal_note();
    void _continue_button();
    Button* _choice_card(Node* row, const std::string& title, const std::string& desc, Rgba color);
    /// Cards grow a little under the pointer, from their centre.
    static void _hover_grow(Button* b);
    Button* _skip_button();
    void _tower_reward();
    void _builder_reward();
    void _exit_door_check();
    void _clear();

    Column* col_ = nullptr;
    bool guardian_ = false;
    bool leaving_ = false;
};
