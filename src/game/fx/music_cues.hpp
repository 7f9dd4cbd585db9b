#pragma once
// Which music each screen plays: the one table from a screen (and the place the game is in) to a
// track name, and the stingers of the moments that have one. The music player does the rest; a
// track without a file is silence.

#include "ui/app.hpp"

#include <optional>
#include <string>
#include <vector>

class Game;
class MusicPlayer;

class MusicCues {
public:
    /// The stingers: played once over the track.
    static constexpr const char* VICTORY = "victory";
    static constexpr const char* DEFEAT = "defeat";

    struct Cue {
        ScreenId screen;
        /// The track for the game's present state ("" for silence); `game` may be null.
        std::string (*track)(const Game* game);
    };
    /// Every screen with music of its own.
    static const std::vector<Cue>& TABLE();

    /// The track of `screen` now; nothing for a screen the table does not know, which keeps
    /// whatever plays (an overlay-like screen must not cut the music).
    static std::optional<std::string> track_for(ScreenId screen, const Game* game);

    /// Cues for `player` (not owned; null: every call does nothing).
    explicit MusicCues(MusicPlayer* player) : player_(player) {}

    /// Plays the track of the screen that just opened, if the table names one.
    void follow(ScreenId screen, const Game* game);
    /// Plays the stinger `name` over the track.
    void stinger(const std::string& name);
    /// Ducks the music while a pause menu is open.
    void duck(bool on);
    /// The settings' music volume (0..1; 0 stops the decoder) and mute.
    void set_volume(double volume);
    void set_muted(bool muted);

private:
    MusicPlayer* player_;
};
