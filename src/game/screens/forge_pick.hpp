#pragma once
// The screen that starts a builder run: two lines on how the mode works and one card per Sinner
// with its base ID, its kit and the button that sends that Sinner up alone. It changes nothing
// until a button is pressed.

#include "tree/node.hpp"
#include "ui/app.hpp"

#include <string>

class ForgePickScreen : public Screen {
public:
    /// Installs the screen's factory under SCREEN; call once at start-up.
    static void install(App& app);
    static constexpr ScreenId SCREEN = ScreenId::ForgePick;
    static constexpr float CARD_W = 300, CARD_GAP = 6;

    explicit ForgePickScreen(App& app);

    /// The explanation's rich text (the exit floor filled in).
    static std::string explanation();
    /// Starts a builder run for the Sinner and leaves for the map.
    void climb_as(const std::string& sinner);

private:
    void _build_card(Node* row, const std::string& sinner, int i);
};
