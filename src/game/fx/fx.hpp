#pragma once
// The program-wide effects object: short-lived drawn effects on a layer above every screen, the
// screen shake, the hitstop (a moment of slowed time on heavy hits) and the full-screen flash.
// Screens ask for an effect by name at a point: a recipe (drawn effects, sound, shake, hitstop
// and flash for one game event) or a single drawn effect. Drawn effects prefer a painted image
// from the data folder and fall back to shapes drawn in code.

#include "combat/rng.hpp"
#include "draw/draw_types.hpp"
#include "fx/fx_recipes.hpp"
#include "platform/texture.hpp"
#include "tree/node.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Options of one effect; every field is optional in the sense that the default means "unset".
struct FxOpts {
    std::optional<Rgba> color;  ///< main colour; each effect has its own default
    float scale = 1.0f;         ///< size factor of image effects (vector shapes ignore it)
    float dir = 1.0f;           ///< negative: image effects mirror, slashes and thrusts face left
    bool crit = false;          ///< `hit` only: also play "crit"

    Rgba color_or(Rgba fallback) const { return color ? *color : fallback; }
};

/// A filled polygon, or a closed outline when `line_width` > 0, in local coordinates.
class FxShape : public Node {
public:
    FxShape(std::vector<Vec2> pts, Rgba color, float line_width = 0);
    std::vector<Vec2> points;
    Rgba color;
    float line_width;
    /// A line of this colour around a filled shape (none while clear): what keeps dark ink
    /// visible on the dark backdrops.
    Rgba edge = Rgba::transparent();
    float edge_width = 0;
    void set_line_width(float w) { line_width = w; }
    float get_line_width() const { return line_width; }

protected:
    void on_draw(Canvas& canvas) override;
};

/// An effect image centred on the node's position, drawn with additive blending.
class FxSprite : public Node {
public:
    FxSprite(TextureRef tex, Rgba tint);
    TextureRef texture;
    Rgba tint;
    bool additive = true;

protected:
    void on_draw(Canvas& canvas) override;
};

class Sfx;
class Stage;

class Fx {
public:
    /// Draws one effect on `layer` at `pos` (screen pixels).
    using Effect = std::function<void(Node& layer, Vec2 pos, const FxOpts& opts)>;

    /// Dark ink of underlays, shards and ink bursts.
    static constexpr Rgba INK = Rgba::hex("16101a");
    /// The pale rim and glow given to ink that stands on its own.
    static constexpr Rgba INK_EDGE = Rgba::hex("d8c6ff");
    /// Folder of the effect images inside the data folder; an image is its name + ".png".
    static constexpr std::string_view SPRITE_DIR = "art/fx/sprites/";
    /// Overlay level of the effect layer; the flash lies just above it.
    static constexpr int LAYER_LEVEL = 50;

    /// Effect modules: effects compiled into the game and added by name at start-up, before the
    /// first screen. `has` finds them, and `play` registers one on first use. Replaces any earlier
    /// module of that name.
    static void add_module(const std::string& name, Effect play);
    static void remove_module(const std::string& name);

    /// Builds the effect layer and the flash rectangle and registers the drawn effects. Images
    /// are looked up under `data_dir` + SPRITE_DIR. Visual randomness comes from `rng` (not
    /// owned); null gives Fx its own generator, seeded unpredictably.
    explicit Fx(std::string data_dir, Rng* rng = nullptr);
    ~Fx();
    Fx(const Fx&) = delete;
    Fx& operator=(const Fx&) = delete;

    /// Hands the effect layer (level LAYER_LEVEL) and the flash (just above) to the stage's
    /// overlay, shakes the stage's screen, drives the stage's time scale and runs `update` every
    /// frame from then on.
    void attach(Stage& stage);

    /// Tones everything down: shakes at 0.3, no hitstop, flashes at 0.4 alpha, fewer particles.
    bool reduced = false;

    // ---- wiring to the rest of the program (set once at start-up; tests set recorders) --------
    /// The current screen's root element, or null; the shake moves it.
    std::function<Node*()> screen_root;
    /// Where pixels cost the processor (Stage::pixels_costly), a shake moves only the screen's
    /// element of this name when it has one (its figures): the rest holds still and is not drawn
    /// again every frame of the shake.
    static constexpr const char* SHAKEN = "Shaken";
    /// Sets the program's global time scale.
    std::function<void(double)> set_time_scale;
    /// Plays a sound by name (volume in dB, pitch jitter); unset, the recipes stay silent.
    std::function<void(const std::string&, double, double)> play_sound;
    /// Plays the recipes' sounds through `sfx` (not owned; must outlive this object).
    void set_sfx(Sfx* sfx);

    /// The effect layer (full screen, transparent to the pointer) and the flash above it. Fx
    /// owns both until `take_layer` / `take_flash` hand them to the overlay of the screen system.
    Node& layer() { return *layer_ref_.get(); }
    Node& flash_rect() { return *flash_ref_.get(); }
    std::unique_ptr<Node> take_layer() { return std::move(layer_); }
    std::unique_ptr<Node> take_flash() { return std::move(flash_); }

    // ---- the registry -----------------------------------------------------------------------
    /// Puts an effect into the registry under `name`, replacing any earlier one.
    void register_effect(const std::string& name, Effect fn);
    /// The registered effects' names in the order they were first registered.
    const std::vector<std::string>& effect_names() const { return order_; }
    /// True for a registered effect, a recipe or an effect module of that name.
    bool has(std::string_view name) const;
    /// Plays the recipe or effect `name` at `pos`; an unknown name does nothing.
    void play(const std::string& name, Vec2 pos, const FxOpts& opts = {});
    /// Plays "hit_" + dtype for slash, pierce and blunt, else "hit_blunt"; then "crit" as well
    /// when opts.crit.
    void hit(std::string_view dtype, Vec2 pos, const FxOpts& opts = {});

    // ---- screen-wide effects ------------------------------------------------------------------
    /// Shakes the current screen root; overlapping shakes merge (the larger amplitude and the
    /// longer time win) around the position the screen had before the first one.
    void shake(double amount, double time = 0.25);
    /// Slows the global time scale to 0.05 for `t` seconds of real time; nothing when reduced.
    void hitstop(double t);
    /// The flash rectangle takes `col` at once and fades to nothing over `t` seconds.
    void flash(Rgba col, double t = 0.18);

    /// One frame: advances the shake by the game time `dt` and the hitstops by the real time
    /// `real_dt`. The main loop calls this every frame, paused or not.
    void update(double dt, double real_dt);

    // ---- images -----------------------------------------------------------------------------
    /// The effect image `name`, or null; each name is looked up once (misses included).
    TextureRef sprite_tex(const std::string& name);
    /// Shows the image `name` centred at `pos`: additive, tinted, rotated by `rot`, growing from
    /// s0 to s1 (times opts.scale, mirrored when opts.dir < 0) while fading out over `t`.
    /// False when there is no such image.
    bool sprite(const std::string& name, Vec2 pos, const FxOpts& opts, float rot = 0, float s0 = 0.5f, float s1 = 1.0f,
                double t = 0.22, Rgba tint = Rgba::white());

    // ---- state, for the screens that need it and for tests ----------------------------------
    double shake_amplitude() const { return shake_amp_; }
    double shake_time_left() const { return shake_left_; }
    /// Where the shaken screen stood before the shake; meaningful while a shake runs.
    Vec2 shake_origin() const { return shake_origin_; }
    bool shaking() const { return static_cast<bool>(shake_target_); }
    /// Hitstops still waiting for their end.
    int hitstops_pending() const { return static_cast<int>(hitstops_.size()); }
    Rng& rng() { return *rng_; }

private:
    void _run_recipe(const FxRecipe& r, Vec2 pos, const FxOpts& opts);
    void _register_drawn();
    float _rand(float lo, float hi);
    float _turn();
    /// A shape on the layer at `pos`; ignores the pointer.
    FxShape* _shape(Node& layer, std::vector<Vec2> pts, Rgba color, Vec2 pos);
    /// Waits `delay`, fades the node out over `fade`, then removes it.
    void _fade_remove(Node* n, double fade, double delay);

    void _slash(Node& layer, Vec2 pos, const FxOpts& o);
    void _pierce(Node& layer, Vec2 pos, const FxOpts& o);
    void _impact(Node& layer, Vec2 pos, const FxOpts& o);
    void _sparks(Node& layer, Vec2 pos, const FxOpts& o);
    void _shards(Node& layer, Vec2 pos, const FxOpts& o);
    void _clash_spark(Node& layer, Vec2 pos, const FxOpts& o);
    void _ring(Node& layer, Vec2 pos, const FxOpts& o);
    void _crit_burst(Node& layer, Vec2 pos, const FxOpts& o);
    void _ink_burst(Node& layer, Vec2 pos, const FxOpts& o);
    void _afterimage_ring(Node& layer, Vec2 pos, const FxOpts& o);
    void _motes(Node& layer, Vec2 pos, const FxOpts& o);
    void _drops(Node& layer, Vec2 pos, const FxOpts& o);
    void _embers(Node& layer, Vec2 pos, const FxOpts& o);
    void _ego_burst(Node& layer, Vec2 pos, const FxOpts& o);

    static std::map<std::string, Effect, std::less<>>& _modules();

    std::string data_dir_;
    Rng* rng_;
    std::unique_ptr<Rng> own_rng_;
    std::unique_ptr<Node> layer_, flash_;
    NodeRef layer_ref_, flash_ref_, driver_ref_;
    std::map<std::string, Effect, std::less<>> registry_;
    std::vector<std::string> order_;
    std::map<std::string, TextureRef, std::less<>> sprites_;

    NodeRef shake_target_;
    Vec2 shake_origin_{};
    double shake_amp_ = 0, shake_left_ = 0;
    std::vector<double> hitstops_;                                ///< real seconds left of each running hitstop
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  ///< for callbacks that outlive us
};
