#pragma once
// The player's settings: sound levels, the window, frame pacing, effects, the battle's starting
// speed and the interface text size. A plain record; reading one from JSON never fails, it takes
// the default for every field that is missing, of the wrong type or out of range.

#include "combat/record.hpp"

#include <optional>
#include <string>
#include <vector>

/// Where the window was and how big, in desktop pixels.
struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowRect&) const = default;
};

enum class WindowMode { WINDOWED, FULLSCREEN };

struct Settings {
    /// Frame caps offered; 0 means no cap.
    static constexpr int FRAME_CAPS[] = {30, 60, 120, 0};
    /// Battle speeds offered.
    static constexpr int BATTLE_SPEEDS[] = {1, 2, 4};
    /// Interface text sizes offered, in percent.
    static constexpr int TEXT_SIZES[] = {100, 115, 130};
    /// Smallest and largest remembered window side; anything else is a damaged value.
    static constexpr int MIN_SIDE = 320;
    static constexpr int MAX_SIDE = 16384;

    int master_volume = 100;   ///< percent, 0..100
    int effects_volume = 100;  ///< percent, 0..100
    int music_volume = 100;    ///< percent, 0..100 (the tracks are already mastered below the effects)
    bool muted = false;
    WindowMode window_mode = WindowMode::WINDOWED;
    /// The windowed size and position last used; none on a first start.
    std::optional<WindowRect> window;
    bool vsync = true;
    int frame_cap = 60;  ///< one of FRAME_CAPS
    bool reduced_effects = false;
    int battle_speed = 1;  ///< one of BATTLE_SPEEDS
    int text_size = 100;   ///< one of TEXT_SIZES

    bool operator==(const Settings&) const = default;

    /// The record as it is stored in settings.json.
    Json to_json() const;
    /// Reads a stored record: every field that is missing, of the wrong type or out of range takes
    /// its default. The keys of spoiled fields (present but unusable) are appended to `spoiled`.
    static Settings from_json(const Json& j, std::vector<std::string>* spoiled = nullptr);

    /// Decibels a sound plays at for the master and effects percentages (muted or 0 %: silence,
    /// which callers take from `audible`).
    double effects_db() const;
    /// Whether effects make any sound at all.
    bool audible() const { return !muted && master_volume > 0 && effects_volume > 0; }
    /// The next entry after `value` in a list of choices, wrapping; the first when it is not there.
    static int step_choice(const int* choices, int count, int value, int dir);
};

/// Decibels of a volume percentage (100 % = 0 dB); -inf below 1 %.
double percent_to_db(int percent);
