#pragma once
// The screen of the six Sinners side by side, each in its equipped ID: stepping through the IDs a
// Sinner can wear equips (and saves) at once, a detail panel shows the focused Sinner's ID, a custom
// ID can be re-dressed in the look editor, and the slab at the bottom right starts a tower run. The
// screen keeps only its elements and the focus; every change goes through Game.

#include "combat/record.hpp"
#include "tree/button.hpp"
#include "tree/containers.hpp"
#include "tree/node.hpp"
#include "tree/rich_text.hpp"
#include "tree/widgets.hpp"
#include "ui/app.hpp"

#include <memory>
#include <string>
#include <vector>

class TeamScreen : public Screen {
public:
    /// Installs the screen's factory under SCREEN; call once at start-up.
    static void install(App& app);
    static constexpr ScreenId SCREEN = ScreenId::Team;
    /// Text appended to the name of a custom ID.
    static constexpr const char* CUSTOM_MARK = "  \u270e";

    explicit TeamScreen(App& app);
    ~TeamScreen() override;

    /// The Sinner whose details are shown.
    const std::string& focus() const { return focus_; }
    /// Equips the ID `d` places away from the equipped one in the Sinner's list (wrapping), then
    /// fills its column again and shows its details.
    void step(const std::string& sinner, int d);
    /// Makes the Sinner the focus: its card lit, the detail panel filled from its equipped ID.
    void show_details(const std::string& sinner);
    /// The detail panel's rich text for an ID record (skills, defense, E.G.O, passives, flavor).
    static std::string detail_text(const Json& d);
    /// One skill's lines of the detail text: tag, name, powers and coins, type; then its effects.
    static std::string skill_rows(const std::string& tag, const Json& k);

private:
    /// Everything of one column that filling it changes.
    struct SinnerColumn {
        std::string sinner;
        Panel* card = nullptr;
        Node* figure_slot = nullptr;
        NodeRef figure;
        Label* id_name = nullptr;
        Label* stars = nullptr;
        Label* index = nullptr;
        Button* edit = nullptr;
    };

    void _build_column(Node* row, const std::string& sinner);
    void _build_details(Node* parent);
    void _build_start(Node* parent);
    void _fill(SinnerColumn& c);
    SinnerColumn* _column(const std::string& sinner);
    void _edit_look(const std::string& sinner);
    /// The start button: asks first when a saved climb would be replaced and no one asked yet.
    void _climb();
    void _start_climb();

    bool new_climb_agreed_ = false;  ///< opened after the player agreed to replace the saved climb
    Weak<Node> question_;
    std::vector<SinnerColumn> columns_;
    std::string focus_;
    Label* d_name_ = nullptr;
    Label* d_about_ = nullptr;
    Label* d_id_name_ = nullptr;
    Row* d_stars_ = nullptr;
    Row* d_stats_ = nullptr;
    RichText* d_text_ = nullptr;
};
