#pragma once
// The game's own music, composed in code from the tower's instruments: a looping piece for each
// place and two short stingers. Every piece is rendered onto a tape and mastered to one loudness,
// below the sound effects.

#include "assetgen/score.hpp"

#include <string>
#include <vector>

class Soundtrack {
public:
    struct Piece {
        std::string name;  ///< the track name the game asks for; the file is name.ogg
        bool loop;         ///< false for a stinger, which plays once
    };

    /// Loudness every piece is mastered to (ungated, K-weighted).
    static constexpr double LUFS = -26.0;
    /// Highest peak of any piece, in dBFS.
    static constexpr double CEILING_DB = -1.0;

    /// Every piece, in a fixed order.
    static const std::vector<Piece>& PIECES();

    /// The piece `name`, mixed and mastered; an empty tape for an unknown name.
    static Tape make(const std::string& name);
};
