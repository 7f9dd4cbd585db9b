#pragma once
// Which music each screen plays: the one table from a screen (and the place the game is in) to a
// track name, and the stingers of the moments that have one. The music player does the rest; a
// track without a file is silence.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class Game;

class MusicCues {
public:
    /// The stingers: played once over the track.
    static constexpr const char* VICTORY = "victory";
    static constexpr const char* DEFEAT = "defeat";

    struct Cue {
        const char* screen;
        /// The track for the game's present state ("" for silence); `game` may be null.
        std::string (*track)(const Game* game);
    };
    /// Every screen with music of its own.
    static const std::vector<Cue>& TABLE();

    /// The track of `screen` now; nothing for a screen the table does not know, which keeps
    /// whatever plays (an overlay-like screen must not cut the music).
    static std::optional<std::string> track_for(const std::string& screen, const Game* game);

    /// How stingers reach the music player; set at start-up (unset: no stinger plays).
    static inline std::function<void(const std::string&)> play_stinger;
    /// Plays the stinger `name` the way play_stinger says.
    static void stinger(const std::string& name);
};
