#pragma once
// The difficulty of a climb: a few modifiers on the enemies and on what won rooms pay, chosen when
// a climb starts. "Standard" changes nothing, so every table of the game holds as written.

#include <array>
#include <optional>
#include <string_view>

enum class Difficulty { gentle, standard, cruel };

/// What one difficulty changes. The neutral values are those of "Standard".
struct DifficultyMods {
    double enemy_hp = 1.0;      ///< multiplies every enemy's HP multiplier
    int enemy_level = 0;        ///< added to every enemy's level
    int enemy_dice = 0;         ///< added to every enemy's dice (never below 1 die)
    int cinders_percent = 100;  ///< percent of the usual cinders a won room pays (rounded)
};

class Difficulties {
public:
    static constexpr std::array<Difficulty, 3> ALL = {Difficulty::gentle, Difficulty::standard, Difficulty::cruel};

    /// The modifiers of a difficulty.
    static const DifficultyMods& mods(Difficulty d);
    /// "gentle", "standard" or "cruel": the word of files and the command line.
    static std::string_view key(Difficulty d);
    /// "Gentle", "Standard" or "Cruel": the name shown to the player.
    static std::string_view name(Difficulty d);
    /// One line on what the difficulty changes, shown beside its name.
    static std::string_view blurb(Difficulty d);
    /// The difficulty of a key, or nothing for any other word.
    static std::optional<Difficulty> from_key(std::string_view key);
};
