#pragma once
// The context every screen is built with: the game state, the effects, the sound, the update check,
// the player's settings, the music cues and the generator of visual randomness, plus the screens
// installed against their ids. The program makes one and owns what it points at; tests make as many
// as they like, each with its own objects, so nothing here is program-wide.

#include "tree/node.hpp"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Fx;
class Game;
class MusicCues;
class Prefs;
class Rng;
class Sfx;
class Stage;
class Updater;

/// Every screen of the game.
enum class ScreenId { Kit, MainMenu, Battle, Map, Draw, Missions, Interlude, Team, ForgePick, Editor };
inline constexpr size_t SCREEN_COUNT = 10;

/// What to open: a screen and the arguments it opens with.
struct ScreenRequest {
    ScreenId id;
    /// The look editor's ID: the key of the custom ID to edit, "" to forge the run's build.
    std::string id_key;
    /// The player already agreed that a new climb replaces the saved one (the screen need not ask).
    bool new_climb_agreed = false;

    ScreenRequest(ScreenId screen) : id(screen) {}  // NOLINT: a bare id is a request without arguments
    ScreenRequest(ScreenId screen, std::string key) : id(screen), id_key(std::move(key)) {}
};

/// The name the command line and the tools use for a screen.
std::string_view screen_name(ScreenId id);
/// The screen of that name, or nothing.
std::optional<ScreenId> screen_named(std::string_view name);
/// Every id, in declaration order.
const std::array<ScreenId, SCREEN_COUNT>& all_screens();

class App {
public:
    /// The objects a context hands out; the caller owns them and keeps them alive longer than the
    /// context. A part left null is a programming error when a screen asks for it.
    struct Parts {
        Game* game = nullptr;
        Fx* fx = nullptr;
        Sfx* sfx = nullptr;
        Updater* updater = nullptr;
        Prefs* prefs = nullptr;
        MusicCues* music = nullptr;
        Rng* rng = nullptr;
    };
    using Factory = std::function<std::unique_ptr<Node>(App&, const ScreenRequest&)>;
    using SoundHook = std::function<void(const std::string&, double, double)>;

    explicit App(Parts parts);
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Game& game() const;
    Fx& fx() const;
    Sfx& sfx() const;
    Updater& updater() const;
    Prefs& prefs() const;
    MusicCues& music() const;
    /// The generator of visual randomness (never the game's, whose draws replay runs).
    Rng& rng() const;
    /// Whether a part is there; kit tests make contexts without a game or a sound player.
    bool has_game() const { return parts_.game != nullptr; }
    bool has_fx() const { return parts_.fx != nullptr; }
    /// The effects, or null in a context without them (effects are decoration, never required).
    Fx* fx_or_null() const { return parts_.fx; }
    bool has_prefs() const { return parts_.prefs != nullptr; }
    bool has_updater() const { return parts_.updater != nullptr; }
    bool has_music() const { return parts_.music != nullptr; }
    /// What this context hands out (tests make a second context that swaps one part).
    const Parts& parts() const { return parts_; }

    /// Plays a kit sound (name, volume in dB, pitch jitter) through `sound_hook` when set, else
    /// through the sound player, else not at all.
    void play_sound(const std::string& name, double db, double jitter) const;
    /// Replaces the sound player for this context (tests record the kit's sounds with it).
    SoundHook sound_hook;

    // ---- screens ------------------------------------------------------------------------------
    /// Installs (or replaces) the factory of a screen.
    void install(ScreenId id, Factory make);
    bool installed(ScreenId id) const;
    /// The ids that have no factory; start-up refuses to go on unless this is empty.
    std::vector<ScreenId> missing_screens() const;
    /// Stops the program with a message naming every id without a factory (a build that forgot to
    /// install a screen must never reach a player).
    void require_every_screen() const;
    /// A new screen for the request, the listener told. A request for an id without a factory is a
    /// programming error and stops the program, never a screen that takes every click.
    std::unique_ptr<Node> make_screen(const ScreenRequest& request);
    /// Called with the id of every screen make_screen builds: how the music follows the screens.
    void set_screen_listener(std::function<void(ScreenId)> listener) { listener_ = std::move(listener); }

    /// The stage screens open on; null detaches.
    void attach(Stage* stage) { stage_ = stage; }
    Stage* stage() const { return stage_; }
    /// Replaces the current screen of the attached stage with the requested one (at the end of the
    /// frame); does nothing while no stage is attached.
    void open(const ScreenRequest& request);

private:
    Parts parts_;
    std::array<Factory, SCREEN_COUNT> factories_;
    std::function<void(ScreenId)> listener_;
    Stage* stage_ = nullptr;
};

/// The root of a screen: a node that carries the context for everything beneath it. Screens reach
/// their parts through the accessors; widgets beneath a screen reach it with app_of.
class Screen : public Node {
public:
    explicit Screen(App& app, std::string name = "");

    App& app() const { return app_; }

protected:
    Game& game() const { return app_.game(); }
    Fx& fx() const { return app_.fx(); }
    Sfx& sfx() const { return app_.sfx(); }
    Updater& updater() const { return app_.updater(); }
    Prefs& prefs() const { return app_.prefs(); }
    MusicCues& music() const { return app_.music(); }
    Rng& rng() const { return app_.rng(); }
    void play_sound(const std::string& name, double db, double jitter) const { app_.play_sound(name, db, jitter); }

private:
    App& app_;
};

/// The context of the nearest screen at or above `n`, or null when `n` is in no screen.
App* app_of(const Node* n);
