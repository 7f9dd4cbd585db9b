#pragma once
// The first screen and the hub every collection screen returns to: the title over its slowly
// zooming backdrop, the six Sinners in their equipped IDs, the five ways into the game, the tokens,
// the version with the update offer, and the how-to-play overlay. Built from scratch on every
// visit, so every number it shows is the profile's of that moment.

#include "combat/record.hpp"
#include "tree/button.hpp"
#include "tree/containers.hpp"
#include "tree/node.hpp"
#include "tree/rich_text.hpp"
#include "tree/widgets.hpp"
#include "ui/app.hpp"

#include <string>
#include <vector>

class Game;
class Updater;

class MainMenu : public Screen {
public:
    /// Installs the screen's factory under SCREEN; call once at start-up.
    static void install(App& app);
    static constexpr ScreenId SCREEN = ScreenId::MainMenu;
    /// Tooltip of an item whose screen is not in this build yet.
    static constexpr const char* NOT_OPEN = "Not open yet";

    /// One way into the game: where it leads, and how it looks.
    struct Entry {
        const char* num;
        const char* title;
        const char* sub;  ///< the fixed sub-line; the missions and draw items make theirs from the profile
        const char* icon;
        ScreenId screen;
        const char* accent;  ///< rrggbb of its border, number and glow
        const char* name;    ///< element name, for tests
    };
    /// The five items, top to bottom.
    static const std::vector<Entry>& ENTRIES();

    /// Sub-line of the missions item for n claimable missions.
    static std::string missions_line(int n);
    /// Sub-line of the draw item for a token count.
    static std::string draw_line(int64_t tokens);
    /// Text of the update button for a feed record.
    static std::string update_text(const Json& feed);

    /// Sub-line of CONTINUE CLIMB for the run of `g`: its mode, floor and party.
    static std::string continue_line(const Game& g);
    /// The screen a continued run opens on: the map, its battle from the start, or the interlude.
    static ScreenId continue_screen(const Game& g);

    /// The fourteen paragraphs of the help overlay, as rich text.
    static std::string help_text();

    /// Builds the whole screen and starts its opening (fade-in, then the intro).
    explicit MainMenu(App& app);
    ~MainMenu() override;

    // ---- elements the intro and the tests reach ------------------------------------------------
    ImageRect* backdrop_image = nullptr;  ///< null when the title image does not exist
    Node* logo = nullptr;
    Node* lineup = nullptr;
    Node* help = nullptr;             ///< the overlay; hidden until HOW TO PLAY
    Button* update_button = nullptr;  ///< hidden until a newer build is known
    std::vector<Node*> rows;          ///< the five items, then the small-button row

    /// Shows the help overlay with its fade; does nothing while it is already open.
    void show_help();
    /// Fades the help overlay out and then hides it.
    void hide_help();
    /// True from show_help until hide_help is called.
    bool help_open() const { return help_open_; }
    /// Asks before a new climb replaces the saved one; going on leads to `screen`, and the saved run
    /// stays until the new climb really starts.
    void confirm_new_climb(ScreenId screen);
    /// The open question of confirm_new_climb, or null.
    Node* confirm_overlay() const { return confirm_.get(); }
    /// Opens the settings overlay (SETTINGS); nothing when one is open already.
    void open_settings();
    /// The open settings overlay, or null.
    Node* settings_overlay() const { return settings_.get(); }

protected:
    bool on_unhandled_key(const InputEvent& ev) override;

private:
    void _build_lineup();
    void _build_logo();
    void _build_menu();
    /// CONTINUE CLIMB when a run is kept, or the line saying a saved one could not be restored.
    void _build_continue(Node* column);
    Node* _build_item(Node* column, const Entry& e, bool primary);
    void _build_corners();
    void _build_help();
    void _show_update(const Json& feed);
    Task _intro();

    Updater* updater_ = nullptr;  ///< the one subscribed to, when any
    int update_handle_ = 0;
    bool help_open_ = false;
    Weak<Node> settings_;
    Weak<Node> confirm_;
};
