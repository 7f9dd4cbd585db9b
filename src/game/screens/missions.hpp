#pragma once
// The ten endlessly repeating missions, one row each with its goal, progress and reward; a row
// whose goal is reached pays out through Game::claim. Every fill rebuilds the rows from Game, so
// the screen keeps nothing of its own beyond its elements.

#include "tree/button.hpp"
#include "tree/containers.hpp"
#include "tree/node.hpp"
#include "tree/widgets.hpp"
#include "ui/app.hpp"

#include <memory>
#include <string>

struct Mission;

class MissionsScreen : public Screen {
public:
    /// Installs the screen's factory under SCREEN; call once at start-up.
    static void install(App& app);
    static constexpr ScreenId SCREEN = ScreenId::Missions;
    static constexpr float LIST_WIDTH = 1120;
    /// Seconds between the fades of two rows, and the length of one fade.
    static constexpr double ROW_DELAY = 0.03, ROW_FADE = 0.2;

    /// Builds the screen (creating every missing mission state) and fades it in.
    explicit MissionsScreen(App& app);
    ~MissionsScreen() override;

    /// Replaces the rows with fresh ones from Game and shows the tokens.
    void fill();
    /// Claims mission m when it is done: pays, plays the coin and fills the list again.
    void claim(const Mission& m);

    /// The row of mission m: icon, text and progress, and the claim button.
    std::unique_ptr<Panel> mission_row(const Mission& m);

    // ---- elements ------------------------------------------------------------------------------
    Label* tokens_value = nullptr;  ///< the number inside the tokens chip
    ScrollBox* scroll = nullptr;
    Column* list = nullptr;  ///< the rows, in table order
};
