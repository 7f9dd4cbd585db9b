/*
 * Keeps two copies of the settings: the live one drives the game and the stored one is what gets
 * saved. Each edit snapshots the live copy, runs the caller's function on it and pushes the result
 * to the attached objects and hooks. A player's change also carries the edited fields over to the
 * stored copy, while an override leaves that copy alone.
 */
#include "ui/prefs.hpp"

#include "draw/text.hpp"
#include "fx/fx.hpp"
#include "fx/sfx.hpp"
#include "run/game.hpp"
#include "run/settings_store.hpp"
#include "tree/screen_stage.hpp"
#include "tree/text_field.hpp"

Prefs::Prefs(SettingsStore* store) : store_(store) {
    if (store_) stored_ = store_->load();
    live_ = stored_;
}

Prefs::~Prefs() = default;

void Prefs::override_for_run(const std::function<void(Settings&)>& fn) {
    const Settings before = live_;
    fn(live_);
    _apply(before, false);
}

void Prefs::change(const std::function<void(Settings&)>& fn) {
    const Settings before = live_;
    fn(live_);
    // Only the fields this change touched reach the file, so one the command line overrode stays
    // as the player stored it.
    auto keep = [&](auto Settings::*field) {
        // Say the file holds volume 80 and the command line set 0. When the player then mutes, the
        // volume is 0 before and after, so the stored 80 survives and only the mute is copied.
        if (!(live_.*field == before.*field)) stored_.*field = live_.*field;
    };
    keep(&Settings::master_volume);
    keep(&Settings::effects_volume);
    keep(&Settings::music_volume);
    keep(&Settings::muted);
    keep(&Settings::window_mode);
    keep(&Settings::window);
    keep(&Settings::vsync);
    keep(&Settings::frame_cap);
    keep(&Settings::reduced_effects);
    keep(&Settings::battle_speed);
    keep(&Settings::text_size);
    _apply(before, false);
    save();
}

void Prefs::remember_window(const WindowRect& r) {
    stored_.window = r;
    // Both copies take the rectangle, so a later change() sees no difference in it.
    live_.window = r;
}

// Without a store there is nothing to fail, so this reports success.
bool Prefs::save() { return store_ ? store_->save(stored_) : true; }

void Prefs::attach(Sfx* sfx, Fx* fx, Game* game, Stage* stage) {
    sfx_ = sfx;
    fx_ = fx;
    game_ = game;
    stage_ = stage;
}

// The live record is compared with itself, so no field differs; the flag is what forces every
// setting through.
void Prefs::apply() { _apply(live_, true); }

void Prefs::_apply(const Settings& before, bool all) {
    const Settings& s = live_;
    if (sfx_) {
        sfx_->muted = !s.audible();
        sfx_->volume_db = s.audible() ? s.effects_db() : 0.0;
    }
    // Two percentages make one: master 50 and music 80 give 40. The division is integral and drops
    // the fraction.
    if (on_music) on_music(s.master_volume * s.music_volume / 100, s.muted);
    if (fx_) fx_->reduced = s.reduced_effects;
    if (game_ && (all || s.battle_speed != before.battle_speed)) {
        game_->start_battle_speed = s.battle_speed;
        // Chosen now, it holds for the run under way as well.
        if (!all) game_->battle_speed = s.battle_speed;
    }
    if (all || s.text_size != before.text_size) {
        set_text_scale(s.text_size / 100.0f);
        if (stage_) stage_->refresh_text();
    }
    // The hook is called just for display fields, so moving a volume slider does not touch the
    // window.
    if (on_display &&
        (all || s.window_mode != before.window_mode || s.vsync != before.vsync || s.frame_cap != before.frame_cap))
        on_display(s);
}

bool Prefs::global_key(const InputEvent& ev) {
    if (ev.type != InputType::KEY_DOWN || ev.from_pad()) return false;
    const bool toggle_window = ev.key == SDLK_F11 || (ev.alt() && (ev.key == SDLK_RETURN || ev.key == SDLK_KP_ENTER));
    if (toggle_window) {
        change([](Settings& s) {
            s.window_mode = s.window_mode == WindowMode::FULLSCREEN ? WindowMode::WINDOWED : WindowMode::FULLSCREEN;
        });
        return true;
    }
    if (ev.key == SDLK_m && !ev.ctrl() && !ev.alt()) {
        // Typing a name in a text field must not mute the game.
        if (stage_ && dynamic_cast<TextField*>(stage_->focus())) return false;
        change([](Settings& s) { s.muted = !s.muted; });
        return true;
    }
    return false;
}
