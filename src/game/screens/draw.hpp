#pragma once
// The coin draw: the player spends tokens on one or ten IDs at a time. Game does the drawing, the
// refunds and the saving; this screen asks for a draw and reveals what came back as cards, one
// after another. Until the first draw of a visit an altar with a spinning coin fills the middle;
// the first draw sends the coin flying and the altar never returns during that visit.

#include "combat/record.hpp"
#include "tree/button.hpp"
#include "tree/containers.hpp"
#include "tree/node.hpp"
#include "tree/widgets.hpp"
#include "ui/app.hpp"

#include <memory>
#include <string>
#include <vector>

class DrawScreen : public Screen {
public:
    /// Installs the screen's factory under SCREEN; call once at start-up.
    static void install(App& app);
    static constexpr ScreenId SCREEN = ScreenId::Draw;

    /// Where the results grid lies (design pixels) and how wide it is for ten cards and for one.
    static constexpr float GRID_TOP = 128, GRID_BOTTOM = 930;
    static constexpr float GRID_WIDE = 1400, GRID_NARROW = 420;
    static constexpr int GRID_COLUMNS = 5;
    /// The altar's centre; its glow and coin sit COIN_RISE above it.
    static constexpr float ALTAR_X = 960, ALTAR_Y = 540, COIN_RISE = 70, COIN_SIZE = 220;
    /// Seconds between two cards, and after a rarity-3 card.
    static constexpr double REVEAL_GAP = 0.12, REVEAL_GAP_RARE = 0.45;

    /// Builds the screen over the present profile and fades it in.
    explicit DrawScreen(App& app);
    ~DrawScreen() override;

    /// Shows the tokens, the rates and the collection, and enables the draw buttons the tokens
    /// pay for.
    void refresh();
    /// Draws n IDs (1 or 10) and starts revealing them. Nothing happens when the tokens do not
    /// cover it, or while an earlier draw is still being revealed.
    void draw(int n);
    /// The info line's text for the present profile.
    std::string info_text() const;
    /// True from a draw until its last card is shown.
    bool revealing() const { return revealing_; }
    /// Cards shown so far of the latest draw.
    int cards_shown() const { return cards_shown_; }

    // ---- elements ------------------------------------------------------------------------------
    Label* tokens_value = nullptr;  ///< the number inside the tokens chip
    Label* info = nullptr;
    Node* altar = nullptr;  ///< glow and coin; hidden after the first draw
    ImageRect* coin = nullptr;
    Grid* grid = nullptr;
    Button* draw_one = nullptr;
    Button* draw_ten = nullptr;

private:
    /// The card of one draw result: the ID on its stage, its stars, name, Sinner and tag.
    std::unique_ptr<Panel> _card(const Json& result, bool single) const;
    void _build_altar();
    void _build_buttons();
    std::unique_ptr<Button> _draw_button(const std::string& title, int cost, Rgba col) const;
    void _fly_off();
    Task _reveal(std::vector<Json> results, bool after_altar);

    bool revealing_ = false;
    bool altar_gone_ = false;
    int cards_shown_ = 0;
    TweenRef bob_;  ///< the coin's endless bobbing, stopped by the fly-off
};
