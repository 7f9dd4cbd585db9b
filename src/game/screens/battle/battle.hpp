#pragma once
// The screen every fight of a run takes place on. It owns one BattleLogic and alternates two
// phases until the logic has a result: planning (the player gives each allied die a skill and a
// target, battle_planning.cpp) and playback (the turn's records are staged one by one,
// battle_playback.cpp). Opening, stage, HUD, camera, banners and popups live in battle.cpp.
//
// The screen holds no lasting state: the party's units, the run's sin resources and the profile's
// statistics are the only things it changes that outlive it, all inside Game.

#include "combat/battle_logic.hpp"
#include "tree/button.hpp"
#include "tree/containers.hpp"
#include "tree/node.hpp"
#include "tree/rich_text.hpp"
#include "tree/widgets.hpp"
#include "ui/app.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Actor;
class BattleArrows;

class Battle : public Screen {
public:
    /// Installs the screen's factory under SCREEN; call once at start-up.
    static void install(App& app);
    static constexpr ScreenId SCREEN = ScreenId::Battle;

    /// Builds the whole screen over the present run (a tower run is started when there is none,
    /// so that the screen can always be opened) and starts the opening sequence.
    explicit Battle(App& app);
    ~Battle() override;

    // ---- what the player sees ------------------------------------------------------------------
    /// The fight as it stands: units, dice, the plan, turn and result. Only the screen changes it.
    const BattleLogic& battle() const { return logic; }
    /// True while the player can plan the turn; false during the opening, playback and the exit.
    bool planning_open() const { return !busy; }
    /// The allied die being planned, or null.
    Slot* selected_die() const { return selected; }
    /// Every unit's element on the field; owned by `world`.
    const std::map<const Unit*, Actor*>& field_actors() const { return actors; }
    /// Playback speed: 1, 2 or 4.
    double playback_speed() const { return speed_mult; }
    /// The pause key came during playback: the pause menu opens once the present step is over.
    bool pause_pending() const { return pause_wanted; }
    /// Actors away from home, each once, in joining order.
    const std::vector<Actor*>& engaged_actors() const { return engaged; }
    /// The camera's zoom: 1 at rest.
    float camera_zoom() const { return cam_zoom; }
    /// Things the playback showed, in order ("log ...", "popup TEXT", "knockback NAME PX",
    /// "break NAME", "hitstop S", "banner TITLE", "stat NAME").
    const std::vector<std::string>& journal_lines() const { return journal; }

    /// For tests that stage a scene (hit points, resources, a plan the buttons cannot make): the
    /// fight itself. The screen shows such changes from its next refresh_all().
    BattleLogic& logic_for_setup() { return logic; }

    // ---- elements ------------------------------------------------------------------------------
    ImageRect* bg = nullptr;
    Node* world = nullptr;
    Node* fxw = nullptr;
    BattleArrows* arrows = nullptr;
    Label* header = nullptr;
    Label* sub_line = nullptr;
    Row* res_row = nullptr;
    Row* cards = nullptr;
    Panel* info_panel = nullptr;
    RichText* info = nullptr;
    Panel* log_panel = nullptr;
    RichText* log_box = nullptr;
    Button* clash_button = nullptr;
    Button* auto_button = nullptr;
    Button* hint_button = nullptr;
    Button* speed_button = nullptr;
    Node* bottom = nullptr;

    // ---- screen services -----------------------------------------------------------------------
    /// A duration shortened by the playback speed.
    double scaled(double x) const { return x / speed_mult; }
    /// A title strip that slides in, holds and slides out; the task ends when it is gone.
    /// `top_frac` places the strip's top as a fraction of the screen's height.
    Task show_banner(std::string title, std::string sub, Rgba col, double hold = 0.7, float top_frac = 0.36f);
    /// A floating text over the unit's actor; nothing when it has none. Never waited for.
    /// `line` > 0 stacks a text below the first popup of the same moment, so that a hit's
    /// labels never cover its damage number.
    void show_popup(const Unit* u, const std::string& text, Rgba col, int size = 22, bool big = false, int line = 0);
    /// The backdrop's name for a floor, given whether an image of a name exists.
    static std::string background_for(int floor, const std::function<bool(const std::string&)>& exists);
    /// The backdrop's name for a floor among the images the data folder holds.
    static std::string floor_backdrop(int floor);
    /// Home points of n allies (or enemies) on a W x H screen.
    static std::vector<Vec2> ally_homes(int n, float w, float h);
    static std::vector<Vec2> enemy_homes(int m, float w, float h);
    /// How much larger than an ordinary enemy a unit is drawn: 1 for allies and the common run of
    /// enemies, up to 2.6 for the heaviest boss.
    static float weight_scale(const Unit& u);
    /// The actor box of a unit, scaled by its weight.
    static Vec2 box_for(const Unit& u);

    // ---- planning ------------------------------------------------------------------------------
    /// What a press on a die does: an ally's die becomes the selected one; an enemy's die becomes
    /// the target of the selected die when that die attacks (a die with no skill yet first takes
    /// its first option). Nothing while planning is shut.
    void press_die(Slot* die);
    /// "AUTO": lets the logic plan every allied die. Nothing while planning is shut.
    void press_auto();
    /// Redraws header, cards, info, dice and arrows from the logic's present plan.
    void refresh_all();
    /// The selected die's cards in order: its two options, then defense and E.G.O when it has them.
    std::vector<Skill*> card_skills() const;

    // ---- playback ------------------------------------------------------------------------------
    /// "CLASH!": resolves the turn and plays it back; nothing while planning is shut or once decided.
    void press_fight();
    /// Counts the player's statistics of a turn's records, once each.
    void count_stats(const std::vector<BattleEvent>& records);
    /// Plays a list of records by the grouping rule; with `finish`, then returns everyone home,
    /// carries the resources over and goes on to the next turn or the end of the battle.
    TaskRef play_records(std::vector<BattleEvent> records, bool finish = true);
    /// The E.G.O moment of an actor: the camera closes in, the field takes `col` and an "E.G.O"
    /// banner with `sub` runs along the top; the task ends once the camera is on its way back.
    Task play_ego(Actor* a, std::string sub, Rgba col);
    /// Every engaged actor goes home and the camera resets; the task ends when the last living one
    /// is home. Nothing when no actor is engaged.
    Task disengage();

protected:
    bool on_unhandled_key(const InputEvent& ev) override;
    void on_process(double dt) override;

private:
    /// When a unit's next popup may show, and how high the present burst has stacked.
    struct PopupLane {
        double free_at = 0;
        int stack = 0;
    };

    // ---- state: the screen's own files are its only writers ----------------------------------
    BattleLogic logic;
    std::map<const Unit*, Actor*> actors;  ///< every unit's element; owned by `world`
    Slot* selected = nullptr;              ///< the allied die being planned
    Slot* hovered = nullptr;               ///< the die under the pointer, if any
    bool busy = true;                      ///< planning input is ignored while set
    bool pause_wanted = false;             ///< the pause key came during playback: pause after the step
    double speed_mult = 1.0;               ///< playback speed: 1, 2 or 4
    std::vector<Actor*> engaged;           ///< actors away from home, each once, in joining order
    float cam_zoom = 1.0f;
    std::vector<std::string> journal;  ///< see journal_lines()

    // ---- screen services -----------------------------------------------------------------------
    /// Waits x seconds of game time, shortened by the playback speed.
    WaitTime _wait(double x) const { return wait(x / speed_mult); }
    /// Moves the camera so that the world point `focus` rests at the screen's focal point.
    void _cam_to(Vec2 focus, float z, double t);
    /// As `_cam_to`, but zooms less, then looks higher, so that the world height `top` (the top of
    /// a tall unit's skill plate) stays on screen below the top row.
    void _cam_frame(Vec2 focus, float z, float top, double t);
    void _cam_reset(double t);
    bool _parallax() const;
    /// Appends one line (rich-text markup) to the log.
    void _log(const std::string& text);
    /// "BATTLE", "ELITE", "FLOOR GUARDIAN" or "BOSS" for the present room.
    std::string _room_title() const;
    /// Rebuilds the sin resource row from what the logic holds free.
    void _refresh_res();
    Task _open();
    Task _intro();
    void _build_hud();
    void _place_units();
    /// Empties a row at once for lookups and layout; the old children are freed at the frame's end.
    static void _clear(Node* n);

    // ---- planning ------------------------------------------------------------------------------
    void _new_turn();
    void _set_controls(bool on);
    void _select_next();
    /// What a press on a skill card does: the selected die takes `skill` and, for an attack with no
    /// target yet, the best target. Nothing while planning is shut, without a selected die or when
    /// refused.
    void _on_card(Skill* skill);
    /// "HINT": replaces the plan with the search planner's, as a plan the player can still change.
    void _on_hint();
    void _on_speed();
    void _refresh_header();
    void _refresh_cards();
    void _refresh_info();
    void _draw_arrows();
    std::unique_ptr<Button> _card(Skill* skill, int number);

    // ---- playback ------------------------------------------------------------------------------
    Task _playback(std::vector<BattleEvent> records, bool finish);
    /// Shows one record; the returned handle ends when what the record holds up is over.
    TaskRef _play(const BattleEvent& e);
    Task _pause(double x);
    Task _guard_tail(Actor* a);
    Task _evade_tail(Actor* a);
    Task _play_clash(BattleEvent e);
    Task _play_hit(BattleEvent e);
    Task _engage(BattleEvent use);
    Task _end_battle();
    void _log_use(const BattleEvent& e);
    Vec2 _strike_spot(const Actor& s, const Actor& d) const;
    void _power(Actor& a, int power, bool winning, Rgba col);
    void _dash_fx(Actor& a, Vec2 to);
    /// Counts the actor as acting this step: it draws above the line and the others' HUDs dim.
    void _engage_actor(Actor* a);
    /// Dims (or with false restores) the HUD of every actor not acting.
    void _dim_bystanders(bool on);
    void _hitstop(double t);
    Actor* _actor(const Unit* u) const;
    static constexpr int ENGAGED_Z = 300;
    static constexpr float BYSTANDER_HUD_ALPHA = 0.35f;
    static constexpr float CLASH_LANE = 46.0f;      ///< how far in front of the lines a clash meets
    static constexpr float EGO_BANNER_TOP = 0.09f;  ///< above every figure

    TweenRef cam_tween_;
    std::string gifts_tooltip_;
    int hitstop_guard_ = 0;
    double clock_ = 0;  ///< game time since the screen opened
    std::map<const Unit*, PopupLane> popup_lanes_;
};
