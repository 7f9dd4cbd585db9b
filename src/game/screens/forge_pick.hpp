#pragma once
// The screen that starts a builder run: two lines on how the mode works and one card per Sinner
// with its base ID, its kit and the button that sends that Sinner up alone. It changes nothing
// until a button is pressed.

#include "tree/node.hpp"

#include <string>

class ForgePickScreen : public Node {
public:
    /// Registers the screen under SCREEN; call once at start-up.
    static void install();
    static constexpr const char* SCREEN = "forge_pick";
    static constexpr const char* MAP_SCREEN = "map";
    static constexpr float CARD_W = 300, CARD_GAP = 6;

    ForgePickScreen();

    /// The explanation's rich text (the exit floor filled in).
    static std::string explanation();
    /// Starts a builder run for the Sinner and leaves for the map.
    void climb_as(const std::string& sinner);

private:
    void _build_card(Node* row, const std::string& sinner, int i);
};
