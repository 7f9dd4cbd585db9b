#pragma once
// One unit standing on the battle field, ally or enemy: its body breathing or bobbing in place, a
// floor shadow with the selection or target ring, and above the body a small HUD (dice of the
// turn, state word, name, HP number and bar with stagger marks, SP, status chips). The battle
// screen moves it about during playback through the motions and poses below; it shows the coins
// of a clash round and the plate of the skill in use, and reports presses and hovers on its dice.
//
// Everything is placed relative to the actor's origin, which is its home point: the feet of the
// body. The actor itself never takes the pointer; only its dice and chips do.

#include "platform/texture.hpp"
#include "tree/button.hpp"
#include "tree/containers.hpp"
#include "tree/node.hpp"
#include "tree/widgets.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

class PuppetRect;
class Skill;
class Unit;
struct Slot;
struct StatusStack;

class Actor : public Node {
public:
    static constexpr Vec2 DEFAULT_BOX{140, 210};

    Actor();
    ~Actor() override;

    // ---- state -----------------------------------------------------------------------------
    Unit* unit = nullptr;                       ///< the unit shown; not owned
    Vec2 home{};                                ///< home point on the field (the feet), in field coordinates
    float dir = 1;                              ///< facing: +1 for allies (facing right), -1 for enemies
    Vec2 box = DEFAULT_BOX;                     ///< size of the body in pixels
    Node* body = nullptr;                       ///< the unit's view, bottom centre at the origin; owned by the actor
    PuppetRect* puppet_view = nullptr;          ///< `body` when it is a puppet, else null
    Column* hud = nullptr;                      ///< dice row, state label, name row, HP bar, status row
    float hud_top = 0;                          ///< y of the HUD's top edge (negative: above the feet)
    static constexpr float PLATE_RISE = 78.0f;  ///< how far above the HUD a skill plate sits
    std::map<const Slot*, Button*> dice;        ///< die of the present turn to its button
    bool selected = false;                      ///< gold ring
    bool targeted = false;                      ///< red ring (selection wins)

    // Named parts of the HUD, found by tests and by the screen.
    Row* dice_row = nullptr;
    Label* state_label = nullptr;
    Label* name_label = nullptr;
    Label* hp_label = nullptr;
    ProgressBar* hp_bar = nullptr;
    Row* status_row = nullptr;
    Row* coin_row = nullptr;      ///< coins of the present clash round, or null
    Node* skill_plate = nullptr;  ///< name plate of the skill in use, or null

    // ---- notifications ---------------------------------------------------------------------
    Signal<Slot*> die_clicked;  ///< one of its dice buttons was pressed
    Signal<Slot*> die_hovered;  ///< the pointer entered one of its dice buttons
    Signal<Slot*> die_left;     ///< the pointer left one of its dice buttons

    // ---- building --------------------------------------------------------------------------
    /// Builds body, HUD and idle motion for `u` (not owned; must outlive the actor) in a body
    /// box of `box` pixels, then refreshes. Call once.
    void setup(Unit* u, Vec2 box = DEFAULT_BOX);
    /// Home and position become p; the drawing order becomes int(p.y / 10), so lower units
    /// stand in front.
    void set_home(Vec2 p);
    /// Replaces the dice buttons with one per die, in the given order, styled with no selection.
    void set_dice(const std::vector<Slot*>& dice);
    /// Restyles every die button (colours, borders, tooltips) for the selected die and the hint
    /// die (the selected die's target); either may be null.
    void style_dice(const Slot* sel, const Slot* hint);
    /// Sets the ring flags.
    void set_highlight(bool sel, bool tgt);
    /// Rewrites HP, SP, chips and the state word from the unit as it stands now (during playback
    /// that is the end of the turn). A fallen unit's HUD vanishes at once and its idle stops.
    void refresh();
    /// HP bar value v and HP number "%d".
    void set_hp(int v);
    /// Fades the HUD in (v) or out over t; always out for a fallen unit.
    void set_hud_visible(bool v, double t = 0.15);
    /// Sets the HUD's opacity at once, ending any fade of it (a fallen unit's HUD stays hidden).
    void set_hud_alpha(float a);

    /// Screen point at the centre of that die's button, or body_center() when it is not shown.
    Vec2 die_center(const Slot* die) const;
    /// Screen point 0.45 x box height above the feet.
    Vec2 body_center() const;

    // ---- poses and motions -----------------------------------------------------------------
    /// Body pose "attack", "dash", "hurt" or "idle" over t: passed to a puppet, else a lean and
    /// a squash of the flat image.
    void pose(const std::string& name, double t = 0.08);
    /// Pauses the idle, takes pose `pose_name` (none when empty), stops the running movement and
    /// moves to p over t with quad easing. Returns the movement; wait with `co_await until(...)`.
    TweenRef move_to(Vec2 p, double t, const std::string& pose_name = "dash", Ease ease = Ease::OUT);
    /// Pauses the idle, stops the running movement and pushes the actor px pixels backward.
    TweenRef knockback(float px, double t = 0.14);
    /// Tints the body `colour` at once (channels above 1 over-brighten) and back over t.
    void flash(Rgba colour = Rgba(3, 3, 3), double t = 0.16);
    /// Shakes the body sideways: +a, -a three times, then back; 0.025 s per step.
    void jolt(float amount = 6);
    /// The fall: pose "hurt", HUD hidden, body toppling backward and dimming over t.
    void die_anim(double t = 0.5);
    /// Pose "hurt", then the body tilts back.
    void stagger_anim();
    /// Back to the idle pose over t; a staggered unit stays tilted back. Nothing once fallen.
    void settle(double t = 0.18);
    /// Restarts the paused idle motion of a living unit.
    void resume_idle();
    /// True while the idle motion runs (not paused, not killed).
    bool idle_running() const;
    /// True while a movement or knockback is under way.
    bool moving() const;

    // ---- coins and plate -------------------------------------------------------------------
    /// The coins of one clash round (true = heads) spinning up in `col`; durations / speed.
    void show_coins(const std::vector<bool>& flips, Rgba col, double speed = 1);
    /// Squashes away the last coin not yet broken; nothing without coins.
    void break_coin();
    void clear_coins();
    /// One coin popping over the head, heads tinted from `col`.
    void coin_pop(bool heads, Rgba col);
    /// The skill's name plate sliding in above the HUD (any earlier plate fades out).
    void show_skill(const Skill* skill);
    void hide_skill();

    // ---- shared art ------------------------------------------------------------------------
    /// The drawn 32 x 32 gold coin with a dark rim, made once; used wherever no coin icon exists.
    static TextureRef coin_texture();
    /// The icon `icon_name` ("coin_heads", "coin_tails") when it exists, else the drawn coin.
    static TextureRef coin_image(const std::string& icon_name);
    /// A size x size coin element pivoting on its centre, transparent to the pointer.
    static std::unique_ptr<ImageRect> coin_rect(const std::string& icon_name, float size, Rgba tint = Rgba::white());
    /// Something to co_await for a movement returned by move_to or knockback; ready at once when
    /// it is already over.
    static SignalAwait until(const TweenRef& movement);

    /// The HP bar tooltip: name, " — " and the ID name, then one "name: desc" line per passive.
    static std::string describe(const Unit& u);
    /// The tooltip of a die button.
    static std::string die_tooltip(const Slot& die);
    /// A status chip: icon (or a square in the status colour) and the potency, with a tooltip.
    static std::unique_ptr<Node> status_chip(const std::string& name, const StatusStack& rec,
                                             const std::string& icon_name = "");

protected:
    void on_draw(Canvas& canvas) override;

private:
    void _build_hud();
    void _place_hud();
    Tween& _body_tween();
    void _pause_idle();
    void _kill_idle();
    void _start_move(Tween& t);

    TweenRef idle_;
    TweenRef move_;
    TweenRef body_tw_;
    TweenRef flash_tw_;
    TweenRef jolt_tw_;
    TweenRef hud_tw_;
    Vec2 body_base_{};
    int broken_coins_ = 0;
    std::vector<Slot*> dice_order_;
};
