#pragma once
// The screen a run is walked on: the floor's rooms on a board, the links between them, the party
// marker on the current room, and every room that is not a fight (rest, event, merchant, treasure)
// played in a panel over the board. Fights hand over to the battle screen. All lasting state lives
// in Game; the screen keeps only its elements, the walking flag, the open panel and a pulse clock.
// Board and path drawing live in map_board.cpp, the room panels in map_panels.cpp.

#include "combat/record.hpp"
#include "content/floor_plan.hpp"
#include "tree/button.hpp"
#include "tree/containers.hpp"
#include "tree/node.hpp"
#include "tree/widgets.hpp"
#include "ui/app.hpp"
#include "ui/ui_views.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class PuppetRect;
class Unit;

class MapScreen : public Screen {
public:
    /// Installs the screen's factory under SCREEN; call once at start-up.
    static void install(App& app);
    static constexpr ScreenId SCREEN = ScreenId::Map;

    static constexpr float ROOM = 96;
    static constexpr float BIG_ROOM = 150;
    static constexpr float MARKER_W = 84;
    static constexpr float MARKER_H = 120;
    static constexpr double WALK_TIME = 0.55;
    static constexpr double BATTLE_FADE = 0.35;
    /// Where the board sits inside the screen: left, top, right and bottom margins.
    static constexpr float BOARD_LEFT = 300, BOARD_TOP = 120, BOARD_RIGHT = 40, BOARD_BOTTOM = 90;
    /// A builder run's panel carries the build's summary as well: it is wider, and the board
    /// starts further right.
    static constexpr float SOLO_BOARD_LEFT = 480;
    /// The party panel's width in a tower run and in a builder run.
    static constexpr float PARTY_W = 250, SOLO_PARTY_W = 430;
    /// The board's left margin in this run.
    float board_left() const { return board_left_; }

    /// Builds the screen over the present run; a tower run with the equipped IDs is started when
    /// there is none, so the screen can always be opened.
    explicit MapScreen(App& app);
    ~MapScreen() override;

    // ---- state ---------------------------------------------------------------------------------
    bool walking() const { return walking_; }
    /// The open panel's holder, or null.
    Node* open_panel() const { return panel_.get(); }
    /// Whether pressing room `id` would walk there now.
    bool can_enter(int id) const;
    /// The button of room `id` (named "Room<id>"), or null before the rooms are placed.
    Button* room_button(int id) const;
    /// Centre of room `id` in board space.
    Vec2 room_center(int id) const;
    /// The seconds the pulse clock has counted.
    double pulse() const { return t_; }
    /// The colour of the rings on visited rooms and of walked links (its own, apart from every
    /// room type's).
    static Rgba visited_color();
    /// The room the pointer is on, or -1.
    int hovered_room() const { return hovered_; }
    /// The links (from, to) of every way from the current room to room `id`, lit while the
    /// pointer is on it; empty when `id` cannot be reached from here.
    std::vector<std::pair<int, int>> route_to(int id) const;
    /// Why pressing room `id` does nothing now, or "" when it can be entered.
    std::string blocked_reason(int id) const;
    /// Whether room `id` is still shaking from a refused press.
    bool shaking(int id) const { return shake_.count(id) > 0; }
    /// The HP, speed and level unit `u` fights with in this run.
    UIViews::FieldStats field_stats(const Unit& u) const;

    /// Walks to room `id` when it can be entered; otherwise nothing happens.
    void walk_to(int id);
    /// Opens the panel of a non-battle room type (after entering it).
    void open_room(RoomType type);

    // ---- panels (map_panels.cpp) ----------------------------------------------------------------
    void open_rest();
    void open_event();
    void open_shop();
    void open_treasure();
    /// The builder's upgrade pick of the room being played (Game::room_upgrades), under `title`.
    void open_upgrade(const std::string& title);
    void open_abandon();
    /// Closes the panel and refreshes the cinders chip, the party panel and the room tints.
    void finish_room();

    /// Draws the links and halos (called by the path layer under the rooms).
    void draw_paths(Canvas& canvas);

protected:
    void on_process(double dt) override;

private:
    // map.cpp
    void _build_top_bar();
    std::string _gift_text() const;
    void _refresh_chips();
    void _refresh_party();
    void _build_legend();
    void _show_banner();
    void _after_first_frame();
    void _reopen_room();

    // map_board.cpp
    void _build_board();
    void _place_rooms();
    void _make_rooms();
    void _make_marker();
    void _restyle_rooms();
    /// Shakes room `id` and says beside it why it cannot be entered.
    void _refuse(int id);
    void _shake_rooms(double dt);
    Vec2 _room_spot(int id) const;
    /// A ring in the visited colour, for the legend.
    static std::unique_ptr<Node> _visited_mark(float size);
    std::string _room_tooltip(const MapNode& node) const;
    Vec2 _marker_spot(int id) const;
    float _room_size(const MapNode& node) const;

    // map_panels.cpp
    /// A modal holder over the screen with the panel's heading; returns the panel's column.
    Column* _panel(const std::string& title, const std::string& icon, Rgba color, float width = 820);
    void _close_panel();
    /// A full-width choice of a title over a description.
    Button* _choice(Column* col, const std::string& title, const std::string& desc, Rgba color = Rgba::hex("6e6378"));
    Button* _continue(Column* col);
    /// Removes every button of the panel and shows `markup` (rich text) in gold, then CONTINUE.
    void _result(const std::string& markup);
    /// One card of an offer or a gift.
    Button* _card(Node* row, const std::string& title, const std::string& text, Rgba color, const std::string& footer,
                  Vec2 min_size);
    void _build_shop();

    Node* board_ = nullptr;
    Node* rooms_layer_ = nullptr;
    Node* marker_ = nullptr;
    PuppetRect* puppet_ = nullptr;
    Node* party_col_ = nullptr;
    Label* cinders_value_ = nullptr;
    Label* gifts_value_ = nullptr;
    Node* gifts_chip_ = nullptr;
    NodeRef hint_;
    std::map<int, double> shake_;  ///< rooms shaking, with the seconds they have shaken
    int hovered_ = -1;
    Node* top_right_ = nullptr;
    NodeRef panel_;
    Column* panel_col_ = nullptr;
    std::map<int, Button*> rooms_;
    bool walking_ = false;
    bool placed_ = false;
    double t_ = 0;
    float board_left_ = BOARD_LEFT;
    float party_w_ = PARTY_W;
};
