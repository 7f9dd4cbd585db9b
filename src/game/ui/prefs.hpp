#pragma once
// The player's settings while the game runs: the stored record, the one-run overrides of the
// command line, and where each setting takes effect. Changing a setting applies it at once (sound
// levels, mute, reduced effects, text size, the battle's starting speed here; the window, vsync and
// the frame cap through the program's display hook) and saves it. The keys that work everywhere
// (M mutes, F11 and Alt+Enter switch the window mode) are handled here too.

#include "platform/input.hpp"
#include "run/settings.hpp"

#include <functional>
#include <memory>

class Fx;
class Game;
class SettingsStore;
class Sfx;
class Stage;

class Prefs {
public:
    /// Settings read from `store` (not owned; null keeps them in memory only).
    explicit Prefs(SettingsStore* store);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    /// The settings in force (overrides included).
    const Settings& get() const { return live_; }
    /// What is kept in the file: the player's own choices, without this run's overrides.
    const Settings& stored() const { return stored_; }

    /// Overrides a setting for this run only (command-line options); nothing is saved.
    void override_for_run(const std::function<void(Settings&)>& fn);
    /// Changes settings as the player does: applied at once and saved.
    void change(const std::function<void(Settings&)>& fn);
    /// Records the window's place without applying anything (saved at the next save or on exit).
    void remember_window(const WindowRect& r);
    /// Writes the stored settings now; false when the save failed.
    bool save();

    /// Where the settings take effect; each may be null. Set them, then call apply().
    void attach(Sfx* sfx, Fx* fx, Game* game, Stage* stage);
    /// The program's display hook: window mode, vsync and frame cap.
    std::function<void(const Settings&)> on_display;
    /// The music player's hook: volume percent (master times music) and mute.
    std::function<void(int, bool)> on_music;
    /// Applies every setting.
    void apply();

    /// The keys that work on every screen: M (unless text is being typed), F11 and Alt+Enter.
    /// True when it took the key.
    bool global_key(const InputEvent& ev);

private:
    void _apply(const Settings& before, bool all);

    SettingsStore* store_;
    Settings stored_, live_;
    Sfx* sfx_ = nullptr;
    Fx* fx_ = nullptr;
    Game* game_ = nullptr;
    Stage* stage_ = nullptr;
};
